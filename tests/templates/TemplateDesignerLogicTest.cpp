#include "DesignFixture.h"

#include "templates/TemplateDesignerLogic.h"

using namespace slipcraft;

namespace {

// The designer's edits on the cheque template, ZDA and ZDB labelled in its dictionary.
class TemplateDesignTest : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        addItem({QStringLiteral("ZDA"), QStringLiteral("收款人")});
        addItem({QStringLiteral("ZDB"), QStringLiteral("金额")});
        addItem({QStringLiteral("ZDC"), QStringLiteral("用途")});
        design.setTemplate(kTemplate, QStringLiteral("支票"));
    }

    // The column of ZDA and ZDB, "a,b".
    QString both(const QString& column)
    {
        return stored(QStringLiteral("ZDA"), column) + QLatin1Char(',') + stored(QStringLiteral("ZDB"), column);
    }

    TemplateDesign design{db()};
};

struct ToolCase {
    const char* name;
    BatchTool tool;
    const char* column;
    const char* after; // ZDA's and ZDB's value
    const char* status;
};

std::string toolCaseName(const ::testing::TestParamInfo<ToolCase>& info)
{
    return info.param.name;
}

} // namespace

class BatchToolTest : public TemplateDesignTest, public ::testing::WithParamInterface<ToolCase> {};

// Each tool changes the one column of every selected item as one step that undo takes
// back whole, and says how many items it changed. ZDA stands at 100,200 (30 × 50), ZDB
// at 300,260 (8 × 0); the step is 1 mm.
TEST_P(BatchToolTest, ChangesEverySelectedItemInOneStep)
{
    const ToolCase& c = GetParam();
    addRow({QStringLiteral("ZDA"), 100, 200, 30, 50});
    addRow({QStringLiteral("ZDB"), 300, 260, 8, 0});
    design.selection().add(QStringLiteral("ZDA"));
    design.selection().add(QStringLiteral("ZDB"));
    const QString column = QString::fromLatin1(c.column);
    const QString before = both(column);

    const DesignEdit edit = design.apply(c.tool, 10);
    EXPECT_TRUE(edit.kept);
    EXPECT_TRUE(edit.redraw);
    EXPECT_EQ(edit.message, QString());
    EXPECT_EQ(edit.status, QString::fromUtf8(c.status));
    EXPECT_EQ(both(column), QString::fromLatin1(c.after));

    ASSERT_TRUE(design.history().undo());
    EXPECT_EQ(both(column), before);
    EXPECT_FALSE(design.history().canUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BatchToolTest,
    ::testing::Values(
        ToolCase{"AlignLeft", BatchTool::AlignLeft, "CtlX", "100,100", "2批量修改最左对齐成功！"},
        ToolCase{"AlignRight", BatchTool::AlignRight, "CtlX", "300,300", "2批量修改最右对齐成功！"},
        ToolCase{"AlignTop", BatchTool::AlignTop, "CtlY", "200,200", "2批量修改距最顶对齐成功！"},
        ToolCase{"AlignBottom", BatchTool::AlignBottom, "CtlY", "260,260", "2批量修改距最底对齐成功！"},
        ToolCase{"Widest", BatchTool::Widest, "CtlW", "30,30", "2批量修改等量宽度（最宽）成功！"},
        ToolCase{"Tallest", BatchTool::Tallest, "CtlH", "50,50", "2批量修改等量高度（最高）成功！"},
        ToolCase{"Narrowest", BatchTool::Narrowest, "CtlW", "8,8", "2个批量修改等量宽度(最窄)成功！"},
        // No height to copy: the default one.
        ToolCase{"ShortestWithoutAHeight", BatchTool::Shortest, "CtlH", "40,40", "2个批量修改等量高度(最矮)成功！"},
        ToolCase{"Wider", BatchTool::Wider, "CtlW", "40,18", "2个批量加宽成功！"},
        ToolCase{"NarrowerOnlyWhereWideEnough", BatchTool::Narrower, "CtlW", "20,8", "ZDB的CtlW更新失败！ 1个批量减宽成功！"},
        ToolCase{"Taller", BatchTool::Taller, "CtlH", "60,10", "2个批量加高成功！"},
        ToolCase{"ShorterOnlyWhereTallEnough", BatchTool::Shorter, "CtlH", "40,0", "ZDB的CtlH更新失败！ 1个批量减高成功！"}),
    toolCaseName);

// A press selects the item alone, or in multi mode adds it or takes it away again; only
// an item selected alone shows its fields. Items are listed by their labels.
TEST_F(TemplateDesignTest, PressesSelectAloneOrAddAndRemove)
{
    DesignSelection& selection = design.selection();
    EXPECT_EQ(selection.press(QStringLiteral("ZDA"), false), QStringLiteral("ZDA"));
    EXPECT_EQ(selection.press(QStringLiteral("ZDB"), false), QStringLiteral("ZDB"));
    EXPECT_EQ(selection.entries(), QStringList{QStringLiteral("金额=ZDB")});
    EXPECT_EQ(selection.press(QStringLiteral("ZDA"), true), QString());
    EXPECT_EQ(selection.items(), (QStringList{QStringLiteral("ZDB"), QStringLiteral("ZDA")}));
    EXPECT_EQ(selection.only(), QString());
    // Letter case does not tell items apart.
    EXPECT_EQ(selection.press(QStringLiteral("zdb"), true), QString());
    EXPECT_EQ(selection.only(), QStringLiteral("ZDA"));

    EXPECT_EQ(selection.invert({QStringLiteral("ZDA"), QStringLiteral("ZDB"), QStringLiteral("ZDC")}),
              (QStringList{QStringLiteral("ZDB"), QStringLiteral("ZDC")}));
    EXPECT_EQ(selection.entries(), (QStringList{QStringLiteral("金额=ZDB"), QStringLiteral("用途=ZDC")}));
    // An item the dictionary does not know is listed as an error.
    selection.add(QStringLiteral("ZDX"));
    EXPECT_EQ(selection.entries().last(), QStringLiteral("错误=ZDX"));
}

// Moving the selected items is one step; an item without a layout row is told, and the
// arrow keys pass such items over in silence.
TEST_F(TemplateDesignTest, MovesAreOneStepAndTellItemsThatCannotMove)
{
    addRow({QStringLiteral("ZDA"), 100, 200});
    addRow({QStringLiteral("ZDB"), 300, 260});
    for (const char* item : {"ZDA", "ZDB", "ZDX"})
        design.selection().add(QString::fromLatin1(item));

    const DesignEdit moved = design.moveSelected(QStringLiteral("CtlX"), -5);
    EXPECT_TRUE(moved.kept);
    EXPECT_EQ(moved.message, QStringLiteral("修改错误！ZDX"));
    EXPECT_EQ(both(QStringLiteral("CtlX")), QStringLiteral("95,295"));
    EXPECT_EQ(design.history().undoText(), QStringLiteral("移动"));

    const DesignEdit nudged = design.nudgeSelected(0, 1, true);
    EXPECT_TRUE(nudged.kept);
    EXPECT_EQ(nudged.message, QString());
    EXPECT_EQ(both(QStringLiteral("CtlY")), QStringLiteral("210,270"));

    ASSERT_TRUE(design.history().undo());
    ASSERT_TRUE(design.history().undo());
    EXPECT_EQ(both(QStringLiteral("CtlX")) + QLatin1Char(';') + both(QStringLiteral("CtlY")), QStringLiteral("100,300;200,260"));
}

// What the status line and the user hear of the batch edits that have nothing to work on
// or nothing to go by.
TEST_F(TemplateDesignTest, BatchEditsSayWhenThereIsNothingToDo)
{
    design.selection().add(QStringLiteral("ZDX"));
    EXPECT_EQ(design.apply(BatchTool::AlignLeft, 10).status, QStringLiteral("影响了0个项目！"));
    EXPECT_EQ(design.setFontName(QStringLiteral("  ")).message, QStringLiteral("字体必须选择"));
    EXPECT_EQ(design.spread(QStringLiteral("CtlX"), 40).message, QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！"));
    EXPECT_EQ(design.spread(QStringLiteral("CtlY"), 40).message, QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！"));
    EXPECT_EQ(design.setFontSize(12).status, QStringLiteral("影响了0个项目！"));
    EXPECT_FALSE(design.history().canUndo());
}

// The status line after an undo names the designer's own field captions.
TEST_F(TemplateDesignTest, UndoTellsTheFieldByItsCaption)
{
    addRow({QStringLiteral("ZDA"), 100, 200});
    EXPECT_EQ(design.storeColumns(QStringLiteral("ZDA"), {{QStringLiteral("CtlX"), QStringLiteral("120")},
                                                          {QStringLiteral("CtlLH"), QStringLiteral("60")}})
                  .status,
              QStringLiteral("ZDA:CtlX=120,CtlLH=60属性保存成功~"));
    EXPECT_EQ(describeChanges(design.history().undoChanges(), printLayoutCaptions()),
              QStringLiteral("ZDA 行高 60 → 0，距左 120 → 100"));
}

/*
 * Exercises the template design helpers against a test database. The helpers covered are: unit and
 * pixel scaling, building the labels a design picture draws for an item, loading printable items,
 * and single or batch column edits on CKControl rows. Also covered are item groups, paper size
 * limits, the adjustment settings dialog's load and save, drag and nudge limits, fitting a page to
 * a view, and LayoutHistory's undo and redo with its change descriptions. The fixture supplies one
 * template, kTemplate, and helpers: addItem fills the item dictionary, addRow adds layout rows,
 * and stored reads a column expression back. Each test builds its own rows, so results depend only
 * on what the test adds.
 */
#include "DesignFixture.h"

#include "templates/LayoutDesign.h"
#include "templates/LayoutHistory.h"

using namespace slipcraft;

namespace {

class LayoutDesignTest : public DesignFixture {
protected:
    // Flattens each label to name@x,y:text so whole label lists compare as strings, covering
    // position, naming and text in one check.
    QStringList names(const QList<DesignLabel>& labels)
    {
        QStringList result;
        for (const DesignLabel& label : labels)
            result << label.name + QLatin1Char('@') + QString::number(label.rect.x()) + QLatin1Char(',')
                          + QString::number(label.rect.y()) + QLatin1Char(':') + label.text;
        return result;
    }
};

} // namespace

// One scale for both axes: 200 mm on 400 pixels is half a millimetre a pixel.
TEST_F(LayoutDesignTest, ScaleConvertsBothWays)
{
    // At 400 pixels for 2000 units, 100 units map to 20 pixels and back. 13 units give 2.6 pixels,
    // which rounds to 3.
    const DesignScale scale = designScale(2000, 400);
    EXPECT_EQ(scale.GetPixByMMCent(100), 20);
    EXPECT_EQ(scale.GetPixByMMCent(13), 3); // 2.6 pixels
    EXPECT_EQ(scale.GetMMCentByPix(20), 100);
    // 2540 units is 254 mm, that is 10 inches, so at 96 dots per inch and zoom 100 the page is 960
    // pixels wide; zoom 50 halves it to 480.
    EXPECT_EQ(pageAreaWidth(2540, 96, 100), 960);
    EXPECT_EQ(pageAreaWidth(2540, 96, 50), 480);
}

TEST_F(LayoutDesignTest, ItemsAreDrawnPlainBrokenOrInCells)
{
    // At this scale the item's x 100 and y 200 land at pixel 10,20, where every expected label
    // starts.
    const DesignScale scale = designScale(2000, 200); // a millimetre a pixel
    PrintLayoutItem item;
    item.name = QStringLiteral("ZDSKR");
    item.label = QStringLiteral("收款人");
    item.x = 100;
    item.y = 200;
    item.screenWidth = 80;
    item.screenHeight = 20;
    struct Case {
        const char* label;
        QString initValue, sample, breakNum, fitParam;
        QStringList expected;
    };
    // Text is chosen from the trimmed initial value first, then the sample, then the label. A
    // break count splits the text into labels suffixed L0, L1 and so on, 5 pixels apart, with no
    // suffix when it fits one line. A cell width above 25 gives each character its own label
    // suffixed R1, R2 and so on: with 26, positions 10, 12.6 and 15.2 round to 10, 13 and 15.
    const Case cases[] = {
        {"label when nothing else", {}, {}, {}, {}, {"ZDSKR@10,20:收款人"}},
        {"sample before label", {}, QStringLiteral("样本"), {}, {}, {"ZDSKR@10,20:样本"}},
        {"initial value first", QStringLiteral(" 初值 "), QStringLiteral("样本"), {}, {}, {"ZDSKR@10,20:初值"}},
        {"broken lines five mm apart", QStringLiteral("一二三四五"), {}, QStringLiteral("2"), {},
         {"ZDSKRL0@10,20:一二", "ZDSKRL1@10,25:三四", "ZDSKRL2@10,30:五"}},
        {"one line needs no break", QStringLiteral("一二"), {}, QStringLiteral("2"), {}, {"ZDSKR@10,20:一二"}},
        {"cells of 2.5 mm are plain", QStringLiteral("123"), {}, {}, QStringLiteral("25"), {"ZDSKR@10,20:123"}},
        {"cells above 2.5 mm", QStringLiteral("123"), {}, {}, QStringLiteral("26"),
         {"ZDSKRR1@10,20:1", "ZDSKRR2@13,20:2", "ZDSKRR3@15,20:3"}},
    };
    for (const Case& c : cases) {
        PrintLayoutItem row = item;
        row.initValue = c.initValue;
        row.sample = c.sample;
        row.breakNum = c.breakNum;
        row.fitParam = c.fitParam;
        EXPECT_EQ(names(designLabels(row, scale)), c.expected) << c.label;
    }
    // With no initial value, sample or label there is nothing to draw, so no label is produced.
    item.label.clear();
    EXPECT_TRUE(designLabels(item, scale).isEmpty());
}

TEST_F(LayoutDesignTest, LoadsPrintableItemsAndFillsMissingSizes)
{
    addItem({QStringLiteral("ZDA"), QStringLiteral("甲"), QStringLiteral("TEXT"), 1, 1});
    addItem({QStringLiteral("ZDB"), QStringLiteral("乙"), QStringLiteral("TEXT"), 1, 5});
    addItem({QStringLiteral("ZDC"), QStringLiteral("丙"), QStringLiteral("TEXT"), 0, 3});
    addItem({QStringLiteral("ZDD"), QStringLiteral("丁"), QStringLiteral("TEXT"), 1, 4});
    // ZDC is dropped because its dictionary entry is not printable, and ZDD because its row has
    // needPrint 0. This leaves ZDB, with dictionary order 5, ahead of ZDA with order 1.
    addRow({QStringLiteral("zda"), 10, 10, 0, 0}); // stored in another case
    addRow({QStringLiteral("ZDB"), 10, 10, 300, 50});
    addRow({QStringLiteral("ZDC")});
    Row hidden{QStringLiteral("ZDD")};
    hidden.needPrint = 0;
    addRow(hidden);
    const QList<PrintLayoutItem> items = loadPrintLayoutItems(db(), kTemplate, QStringLiteral("支票"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].name, QStringLiteral("ZDB")); // highest dictionary order first
    EXPECT_EQ(items[1].label, QStringLiteral("甲"));

    // 100 × 20 screen pixels at 0.5 mm a pixel: 50 × 10 mm.
    const DesignScale scale = designScale(2000, 400);
    // ZDA's stored width and height are 0, so its print size is filled from its 100 × 20 screen
    // size: 50 × 10 mm, returned as 500 × 100 units. ZDB already has a size, so nothing is filled.
    EXPECT_EQ(missingPrintSize(items[1], scale), QSize(500, 100));
    EXPECT_EQ(missingPrintSize(items[0], scale), std::nullopt);
    // The optional name filter matches regardless of case and narrows the load to one item.
    EXPECT_EQ(loadPrintLayoutItems(db(), kTemplate, QStringLiteral("支票"), QStringLiteral("zdb")).size(), 1);
}

TEST_F(LayoutDesignTest, OneColumnIsStoredOnlyOnASingleRowThatDiffers)
{
    addRow({QStringLiteral("ZDA"), 100});
    addRow({QStringLiteral("ZDB")});
    addRow({QStringLiteral("zdb")});
    // Both the item name and the column name match regardless of case. Writing the same value
    // again reports Unchanged, which lets a caller skip an undo step.
    EXPECT_EQ(saveItemColumn(db(), kTemplate, QStringLiteral("zda"), QStringLiteral("ctlx"), QStringLiteral("120")),
              ColumnSave::Saved);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("120"));
    EXPECT_EQ(saveItemColumn(db(), kTemplate, QStringLiteral("ZDA"), QStringLiteral("CtlX"), QStringLiteral("120")),
              ColumnSave::Unchanged);
    // ZDB and zdb are two rows for one name, so the save refuses to pick one and reports
    // Duplicate.
    EXPECT_EQ(saveItemColumn(db(), kTemplate, QStringLiteral("ZDB"), QStringLiteral("CtlX"), QStringLiteral("1")),
              ColumnSave::Duplicate);
    EXPECT_EQ(saveItemColumn(db(), kTemplate, QStringLiteral("ZDX"), QStringLiteral("CtlX"), QStringLiteral("1")),
              ColumnSave::Missing);
    // A column argument that is not a single column name is refused with an exception before
    // anything is written.
    EXPECT_THROW(saveItemColumn(db(), kTemplate, QStringLiteral("ZDA"), QStringLiteral("CtlX=0, CtlY"), QStringLiteral("1")),
                 std::invalid_argument);
}

TEST_F(LayoutDesignTest, BatchToolsChangeEachSelectedItem)
{
    addRow({QStringLiteral("ZDA"), 100, 40, 30, 40});
    addRow({QStringLiteral("ZDB"), 160, 20, 5, 0});
    addRow({QStringLiteral("ZDC"), 130, 90, 0, 0});
    addRow({QStringLiteral("ZDOTHER"), 999, 999, 999, 999});
    const QStringList all{QStringLiteral("ZDA"), QStringLiteral("ZDB"), QStringLiteral("ZDC")};

    // The last argument chooses the largest value instead of the smallest. Names without rows are
    // ignored, and when none are left there is no extreme.
    EXPECT_EQ(itemsExtreme(db(), kTemplate, all, QStringLiteral("CtlX"), false), 100);
    EXPECT_EQ(itemsExtreme(db(), kTemplate, all, QStringLiteral("CtlY"), true), 90);
    EXPECT_EQ(itemsExtreme(db(), kTemplate, {QStringLiteral("ZDNONE")}, QStringLiteral("CtlY"), true), std::nullopt);
    EXPECT_EQ(setItemsColumn(db(), kTemplate, all, QStringLiteral("CtlFontSize"), 12), 3);

    // Narrowing only where the width exceeds the step.
    const BatchChange narrowed = growItems(db(), kTemplate, {QStringLiteral("ZDA"), QStringLiteral("ZDB")},
                                           QStringLiteral("CtlW"), -5);
    EXPECT_EQ(narrowed.changed, 1);
    EXPECT_EQ(narrowed.unchanged, QStringList{QStringLiteral("ZDB")});
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlW")), QStringLiteral("25"));
    EXPECT_EQ(growItems(db(), kTemplate, all, QStringLiteral("CtlH"), 5).changed, 3);
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlH")), QStringLiteral("5"));

    // The first item keeps its x of 100, and the others follow it at steps of 40 in list order,
    // not in their old positions: ZDB goes to 140 and ZDC to 180. The count is the 2 rows moved.
    EXPECT_EQ(distributeItems(db(), kTemplate, all, QStringLiteral("CtlX"), 40), 2);
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlX")), QStringLiteral("140"));
    EXPECT_EQ(stored(QStringLiteral("ZDC"), QStringLiteral("CtlX")), QStringLiteral("180"));
    // A single unknown name refuses the whole spread, so nothing is written.
    EXPECT_EQ(distributeItems(db(), kTemplate, {QStringLiteral("ZDNONE"), QStringLiteral("ZDA")}, QStringLiteral("CtlX"), 40),
              std::nullopt);

    // moveItems returns the names it found no row for. The other rows move, and rows not named,
    // such as ZDOTHER, keep their values.
    EXPECT_EQ(moveItems(db(), kTemplate, {QStringLiteral("ZDA"), QStringLiteral("ZDNONE")}, QStringLiteral("CtlY"), -5),
              QStringList{QStringLiteral("ZDNONE")});
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY")), QStringLiteral("35"));
    EXPECT_EQ(stored(QStringLiteral("ZDOTHER"), QStringLiteral("CtlX")), QStringLiteral("999"));
}

TEST_F(LayoutDesignTest, GroupsSelectByGroupOrLabelPattern)
{
    addItem({QStringLiteral("ZDA"), QStringLiteral("数量1"), QStringLiteral("TEXT"), 1, 2, QStringLiteral("明细")});
    addItem({QStringLiteral("ZDB"), QStringLiteral("数量2"), QStringLiteral("TEXT"), 1, 1, QStringLiteral("明细")});
    addItem({QStringLiteral("ZDC"), QStringLiteral("数100%"), QStringLiteral("TEXT"), 1, 3, QStringLiteral("金额")});
    addItem({QStringLiteral("ZDD"), QStringLiteral("数量3"), QStringLiteral("TEXT"), 0, 4, QStringLiteral("明细")});
    // Groups come only from printable items; 明细 still appears because ZDA and ZDB are printable.
    EXPECT_EQ(itemGroups(db(), QStringLiteral("支票")), (QStringList{QStringLiteral("明细"), QStringLiteral("金额")}));
    // Group members come in ascending dictionary order, so ZDB with order 1 precedes ZDA with
    // order 2. The non-printable ZDD is left out.
    EXPECT_EQ(groupItems(db(), QStringLiteral("支票"), QStringLiteral("明细")),
              (QStringList{QStringLiteral("ZDB"), QStringLiteral("ZDA")}));
    EXPECT_EQ(groupItems(db(), QStringLiteral("支票"), QStringLiteral("数量*")),
              (QStringList{QStringLiteral("ZDB"), QStringLiteral("ZDA")}));
    // A pattern with * matches labels, and % in it is taken literally: 数100% matches while 数量1
    // does not.
    EXPECT_EQ(groupItems(db(), QStringLiteral("支票"), QStringLiteral("*%")), QStringList{QStringLiteral("ZDC")});
}

TEST_F(LayoutDesignTest, PaperSizeLimits)
{
    struct Case {
        double width, height;
        const char* refusal;
        const char* stored;
    };
    // Width is limited to 30 cm and height to 32 cm. When both are too large the height refusal is
    // given. A refused size keeps the stored 2000 × 1000, and 21.555 cm is rounded to 2156.
    const Case cases[] = {
        {23.0, 32.0, "", "2300,3200"},
        {23.0, 32.1, "失败，票据最高不能大于32厘米。", "2000,1000"},
        {30.1, 12.0, "失败，票据最宽不能大于30厘米。", "2000,1000"},
        {30.1, 40.0, "失败，票据最高不能大于32厘米。", "2000,1000"},
        {21.555, 9.99, "", "2156,999"},
    };
    for (const Case& c : cases) {
        // The stored size is reset before each case, so each case checks its own effect only.
        db().execute(QStringLiteral("update ckTypeTable set PWidth=2000, PHeight=1000"));
        const PaperSave saved = savePaperSize(db(), kTemplate, c.width, c.height);
        EXPECT_EQ(saved.refusal, QString::fromUtf8(c.refusal)) << c.width << "×" << c.height;
        EXPECT_EQ(db().scalar(QStringLiteral("select PWidth || ',' || PHeight from ckTypeTable")).toString(),
                  QString::fromUtf8(c.stored));
    }
    // An unknown template stores nothing and says so through stored.
    EXPECT_FALSE(savePaperSize(db(), 99, 20, 10).stored);
}

TEST_F(LayoutDesignTest, AdjustmentSettingsCreateUpdateOrLeaveTheRow)
{
    addItem({QStringLiteral("ZDA"), QStringLiteral("甲"), QStringLiteral("CHECKBOX")});
    EXPECT_EQ(loadItemSettings(db(), kTemplate, QStringLiteral("ZDA")), std::nullopt);
    ItemSettings settings;
    settings.x = 120;
    settings.y = 80;
    settings.srcX = 33;
    settings.srcW = 60;
    settings.srcH = 30;
    settings.hidden = true;
    settings.initValue = QStringLiteral(" V ");
    settings.breakFontSize = 8;
    // A new row takes its type CHECKBOX and its name from the dictionary. The test expects SrcW
    // and SrcH of 100/20 rather than the given 60/30, both visibility flags 0 for a hidden item,
    // font 宋体, the trimmed value V and the break font size 8.
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("zda"), QStringLiteral("甲"), settings), SettingsSave::Inserted);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlName || '/' || CtlCName || '/' || CtlType || '/' || SrcW || "
                                                           "'/' || SrcH || '/' || NeedPrint || NeedShow || '/' || "
                                                           "CtlFontName || '/' || InitValue || '/' || BreakFontSize || '/' || "
                                                           "BreakNum || '/' || FitParam")),
              QStringLiteral("ZDA/甲/CHECKBOX/100/20/00/宋体/V/8//"));

    std::optional<ItemSettings> loaded = loadItemSettings(db(), kTemplate, QStringLiteral("ZDA"));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->hidden);
    EXPECT_FALSE(loaded->breaking);
    // Empty BreakNum and FitParam load as the dialog's defaults, a break count of 60 and a cell
    // width of 20, while breaking and cells stay off.
    EXPECT_EQ(loaded->breakCount, 60);
    EXPECT_EQ(loaded->cellWidth, 20);
    // A new row keeps the break font size field; saving without line breaking clears it.
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, *loaded), SettingsSave::Updated);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("BreakFontSize")), QStringLiteral("0"));
    loaded = loadItemSettings(db(), kTemplate, QStringLiteral("ZDA"));
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, *loaded), SettingsSave::Unchanged);
    loaded->breaking = true;
    loaded->breakCount = 12;
    loaded->cells = true;
    loaded->cellWidth = 45;
    loaded->hidden = false;
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, *loaded), SettingsSave::Updated);
    // Turning on breaking and cells stores their counts, and showing the item sets both flags to
    // 1. The count check proves every save reused the one row.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("BreakNum || '/' || FitParam || '/' || NeedPrint || NeedShow")),
              QStringLiteral("12/45/11"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from CKControl")).toInt(), 1);
}

// Given the fields as they were shown, a save writes only what changed since: the
// defaults the fields show for a row's empty columns stay out of the row.
TEST_F(LayoutDesignTest, SavingWritesOnlyTheFieldsChangedSinceShown)
{
    // The stored line height is 0, and the dialog shows it as 50.
    addRow({QStringLiteral("ZDA"), 100, 200}); // line height 0 shows as 50
    const std::optional<ItemSettings> shown = loadItemSettings(db(), kTemplate, QStringLiteral("ZDA"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->lineHeight, 50);
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, *shown, &*shown), SettingsSave::Unchanged);
    ItemSettings moved = *shown;
    moved.x = 130;
    // Passing the settings as they were shown limits the write to x, so CtlLH keeps its stored 0
    // instead of getting the shown 50.
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, moved, &*shown), SettingsSave::Updated);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || '/' || CtlLH")), QStringLiteral("130/0"));
    // Without them every field is written.
    EXPECT_EQ(saveItemSettings(db(), kTemplate, QStringLiteral("ZDA"), {}, moved), SettingsSave::Updated);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || '/' || CtlLH")), QStringLiteral("130/50"));
}

TEST_F(LayoutDesignTest, FreeTickTitlesAreCleaned)
{
    struct Case {
        const char* typed;
        const char* clean;
    };
    // Cleaning trims spaces around each title and turns the full-width comma into ASCII. It drops
    // parentheses of both widths along with the characters ', %, * and ?; input made only of
    // parentheses cleans to an empty string.
    const Case cases[] = {
        {" 现金，转账 , 其他（备注） ", "现金,转账,其他备注"},
        {"a'b%c*d?e", "abcde"},
        {"()（）", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanTickTitles(QString::fromUtf8(c.typed)), QString::fromUtf8(c.clean)) << c.typed;
}

TEST_F(LayoutDesignTest, KeyboardAndArrowLimits)
{
    const QSize picture(800, 400);
    // A point is kept 10 pixels inside the picture: 385 + 10 gives 395 and 388 + 10 gives 398,
    // both held at 400 − 10 = 390; 12 − 10 = 2 is raised to 10.
    EXPECT_EQ(keptOnPicture({100, 385}, {0, 10}, picture), QPoint(100, 390));
    EXPECT_EQ(keptOnPicture({100, 388}, {0, 10}, picture), QPoint(100, 390));
    EXPECT_EQ(keptOnPicture({12, 12}, {-10, -10}, picture), QPoint(10, 10));
    // A nudge is refused when the result would be below 0 or above 3510; 9 − 10 and 3501 + 10 fall
    // outside, while 0 and 3510 are allowed.
    EXPECT_EQ(nudgedPrintPosition(9, -10), std::nullopt);
    EXPECT_EQ(nudgedPrintPosition(10, -10), 0);
    EXPECT_EQ(nudgedPrintPosition(3500, 10), 3510);
    EXPECT_EQ(nudgedPrintPosition(3501, 10), std::nullopt);
}

// Undo writes back the rows as they were, removes rows a change created, and redo
// writes the change again; a change that alters nothing is no step.
TEST_F(LayoutDesignTest, HistoryUndoesAndRedoesRowChanges)
{
    addRow({QStringLiteral("ZDA"), 100, 40});
    LayoutHistory history(db());
    // Each step names the rows to snapshot before the change runs; record returns true only when
    // those rows differ afterwards.
    EXPECT_TRUE(history.record(QStringLiteral("move"), {templateItemRows(kTemplate, {QStringLiteral("ZDA")})}, [&] {
        moveItems(db(), kTemplate, {QStringLiteral("ZDA")}, QStringLiteral("CtlX"), 50);
    }));
    // ZDA's x is already 150 after the move of 50, so this change alters nothing and no step is
    // recorded.
    EXPECT_FALSE(history.record(QStringLiteral("nothing"), {templateItemRows(kTemplate, {QStringLiteral("ZDA")})}, [&] {
        saveItemColumn(db(), kTemplate, QStringLiteral("ZDA"), QStringLiteral("CtlX"), QStringLiteral("150"));
    }));
    ItemSettings created;
    created.x = 7;
    // ZDB has no row before the change, so undoing this step deletes the row the save creates.
    EXPECT_TRUE(history.record(QStringLiteral("create"), {templateItemRows(kTemplate, {QStringLiteral("ZDB")})}, [&] {
        saveItemSettings(db(), kTemplate, QStringLiteral("ZDB"), QStringLiteral("乙"), created);
    }));
    EXPECT_TRUE(history.record(QStringLiteral("paper"), {templateRow(kTemplate)}, [&] { savePaperSize(db(), kTemplate, 20, 9); }));
    EXPECT_EQ(history.undoText(), QStringLiteral("paper"));

    EXPECT_TRUE(history.undo());
    EXPECT_EQ(db().scalar(QStringLiteral("select PHeight from ckTypeTable")).toInt(), 1000);
    EXPECT_TRUE(history.undo());
    // The stored helper reads "missing" when the row does not exist, so this shows that undo
    // removed the created row.
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlX")), QStringLiteral("missing"));
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("100"));
    // Only three steps were recorded, so a fourth undo has nothing to undo and returns false.
    EXPECT_FALSE(history.undo());

    EXPECT_TRUE(history.redo());
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlX")), QStringLiteral("7"));
    EXPECT_EQ(history.redoText(), QStringLiteral("paper"));

    // A new change drops what could have been redone.
    EXPECT_TRUE(history.record(QStringLiteral("again"), {templateItemRows(kTemplate, {QStringLiteral("ZDA")})}, [&] {
        moveItems(db(), kTemplate, {QStringLiteral("ZDA")}, QStringLiteral("CtlY"), 1);
    }));
    EXPECT_FALSE(history.canRedo());

    // Undo puts back only the columns its step changed: a later edit elsewhere stays.
    db().execute(QStringLiteral("update CKControl set CtlFontSize=14 where CtlName='ZDA'"));
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY || '/' || CtlFontSize")), QStringLiteral("40/14"));
    EXPECT_TRUE(history.redo());

    // A change that fails leaves the rows and the history as they were.
    EXPECT_THROW(history.record(QStringLiteral("broken"), {templateItemRows(kTemplate, {QStringLiteral("ZDA")})}, [&] {
        moveItems(db(), kTemplate, {QStringLiteral("ZDA")}, QStringLiteral("CtlX"), 1);
        throw DatabaseError(QStringLiteral("disk full"));
    }),
                 DatabaseError);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    EXPECT_EQ(history.undoText(), QStringLiteral("again"));
}

// The status line after an undo or redo names each changed row's item and field, with
// the value the move leaves behind after the arrow.
TEST_F(LayoutDesignTest, AnUndoOrRedoSaysWhatItChanges)
{
    addRow({QStringLiteral("ZDOUTCOMP"), 650, 40});
    addRow({QStringLiteral("ZDA"), 100, 40});
    const QHash<QString, QString> captions{{QStringLiteral("CtlX"), QStringLiteral("距左")},
                                           {QStringLiteral("CtlY"), QStringLiteral("距顶")},
                                           {QStringLiteral("PWidth"), QStringLiteral("宽度")}};
    LayoutHistory history(db());
    // describeChanges turns a step's row changes into the status line, using captions for column
    // names that have them.
    const auto describeUndo = [&] { return describeChanges(history.undoChanges(), captions); };
    const auto describeRedo = [&] { return describeChanges(history.redoChanges(), captions); };
    EXPECT_EQ(describeUndo(), QString());

    history.record(QStringLiteral("x"), {templateItemRows(kTemplate, {QStringLiteral("ZDOUTCOMP")})}, [&] {
        saveItemColumn(db(), kTemplate, QStringLiteral("ZDOUTCOMP"), QStringLiteral("CtlX"), QStringLiteral("700"));
    });
    // An undo reads from the current value to the value it restores, 700 → 650; redo reads the
    // other way.
    EXPECT_EQ(describeUndo(), QStringLiteral("ZDOUTCOMP 距左 700 → 650"));
    history.undo();
    EXPECT_EQ(describeRedo(), QStringLiteral("ZDOUTCOMP 距左 650 → 700"));
    history.redo();

    // Several columns of one row; a column without caption by its name; no value reads
    // "空", and a change that reads the same (no value to an empty one) is left out.
    history.record(QStringLiteral("xy"), {templateItemRows(kTemplate, {QStringLiteral("ZDA")})}, [&] {
        db().execute(QStringLiteral("update CKControl set CtlX=110, CtlY=30, BreakNum='', FitParam='40' "
                                    "where CtlName='ZDA'"));
    });
    // Columns of one row are joined with a full-width comma. A column without a caption shows its
    // name, FitParam, and a restored empty value reads 空. BreakNum goes from no value to an empty
    // string, which reads the same, so it is left out.
    EXPECT_EQ(describeUndo(), QStringLiteral("ZDA 距左 110 → 100，距顶 30 → 40，FitParam 40 → 空"));

    // A row made by the change goes again; the template row is named by its template.
    ItemSettings created;
    history.record(QStringLiteral("create"), {templateItemRows(kTemplate, {QStringLiteral("ZDB")})}, [&] {
        saveItemSettings(db(), kTemplate, QStringLiteral("ZDB"), QStringLiteral("乙"), created);
    });
    EXPECT_EQ(describeUndo(), QStringLiteral("ZDB 删除设置"));
    history.undo();
    EXPECT_EQ(describeRedo(), QStringLiteral("ZDB 添加设置"));
    history.redo();
    history.record(QStringLiteral("paper"), {templateRow(kTemplate)}, [&] { savePaperSize(db(), kTemplate, 21, 10); });
    // The template row is named by its bill type with the template name in parentheses, followed
    // by the captioned PWidth change 2100 → 2000.
    EXPECT_EQ(describeUndo(), QStringLiteral("支票（测试） 宽度 2100 → 2000"));

    // Many rows: the first three, then how many there are.
    for (const char* name : {"ZDC", "ZDD"})
        addRow({QString::fromLatin1(name), 10, 10});
    const QStringList four{QStringLiteral("ZDOUTCOMP"), QStringLiteral("ZDA"), QStringLiteral("ZDC"), QStringLiteral("ZDD")};
    history.record(QStringLiteral("move"), {templateItemRows(kTemplate, four)},
                   [&] { moveItems(db(), kTemplate, four, QStringLiteral("CtlY"), 5); });
    // With four rows only the first three are described. The third, ZDC, is moved back from 15 to
    // 10, and 等4项 gives the total.
    EXPECT_TRUE(describeUndo().endsWith(QStringLiteral("ZDC 距顶 15 → 10 等4项"))) << describeUndo().toStdString();
}

// The page or picture fitted to a view keeps its proportions and stays inside it.
TEST_F(LayoutDesignTest, FittingToAViewKeepsTheWholeFormInIt)
{
    // 240 × 80 mm in 900 × 600 pixels: the width decides.
    const int width = fittedPageWidth(2400, 800, QSize(900, 600));
    // For 2400 × 800 in 900 × 600 the full width fits, since its height is only 300 pixels.
    EXPECT_EQ(width, 900);
    EXPECT_EQ(designScale(2400, width).GetPixByMMCent(800), 300);
    // 210 × 297 mm in the same view: the height decides.
    const int upright = fittedPageWidth(2100, 2970, QSize(900, 600));
    // For the upright page the width returned is the largest whose height still fits in 600: one
    // pixel wider reaches or passes it.
    EXPECT_LE(designScale(2100, upright).GetPixByMMCent(2970), 600);
    EXPECT_GE(designScale(2100, upright + 1).GetPixByMMCent(2970), 600);

    // The zoom is the smaller of the two ratios: 480/960 = 0.5 against 400/320 = 1.25, and 315/630
    // = 0.5 against 800/891. An empty picture gets zoom 1 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(fittedZoom(QSize(960, 320), QSize(480, 400)), 0.5);
    EXPECT_DOUBLE_EQ(fittedZoom(QSize(630, 891), QSize(315, 800)), 0.5);
    EXPECT_DOUBLE_EQ(fittedZoom(QSize(0, 0), QSize(800, 600)), 1.0);
}

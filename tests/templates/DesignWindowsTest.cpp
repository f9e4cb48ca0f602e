/*
 * Drives the template designer (TfmTemplateDesigner) and the fill-form adjustment window
 * (TfmCheckDesign) through their widgets, found by object name, and checks both what the widgets
 * show and what the layout rows in the database hold. Each fixture adds items in SetUp; each test
 * adds layout rows with addRow, opens a window pinned to a zoom, then clicks, types, presses keys
 * or drags, and reads columns back through stored(), which takes an SQL expression. failWrites
 * installs a trigger so that later CKControl updates abort, which lets the failure paths run.
 * Modal windows are driven from a zero-delay timer queued before the call that opens them and
 * blocks.
 */
#include "DesignFixture.h"
#include "PdfReader.h"
#include "WindowProbe.h"

#include "entry/BillForm.h"
#include "entry/BillKind.h"
#include "entry/InputValue.h"
#include "platform/RegistryStore.h"
#include "frontends/MainMDI.h"
#include "entry/TestPage.h"
#include "platform/IniFile.h"
#include "platform/printing/PdfPrinter.h"
#include "templates/Catalogue.h"
#include "templates/CheckDesign.h"
#include "templates/TemplateDesigner.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

using namespace slipcraft;

namespace {

// Fixture shared by the designer tests and, through CheckDesignTest, by the adjustment tests.
// SetUp puts ZDA and ZDB in group 甲组 and leaves ZDC without a group; the batch test depends on
// that split when it selects by group. The helpers open the designer at a fixed zoom and find
// labels on its page.
class DesignWindowsTest : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        addItem({QStringLiteral("ZDA"), QStringLiteral("收款人"), QStringLiteral("TEXT"), 1, 3, QStringLiteral("甲组")});
        addItem({QStringLiteral("ZDB"), QStringLiteral("金额"), QStringLiteral("TEXT"), 1, 2, QStringLiteral("甲组")});
        addItem({QStringLiteral("ZDC"), QStringLiteral("用途"), QStringLiteral("TEXT"), 1, 1});
    }

    // Makes every update of the layout rows fail, as a full disk would.
    void failWrites()
    {
        // The trigger fires before any UPDATE on CKControl, so every such update fails while
        // inserts and reads still work. Nothing drops it, so it stays in force for the rest of the
        // test. It must be installed after the window has loaded what it needs.
        db().execute(QStringLiteral("create trigger no_writes before update on CKControl "
                                    "begin select raise(abort, 'disk is full'); end"));
    }

    // At 100%, whatever the view: positions on the page read as the scale rule says.
    std::unique_ptr<TfmTemplateDesigner> openDesigner()
    {
        auto designer = std::make_unique<TfmTemplateDesigner>(context);
        // The template is set before show, so the first paint already has the template's items.
        designer->setCheckTypeID(kTemplate);
        designer->show();
        // Pinning 100% keeps label pixel positions from depending on the fitted zoom the designer
        // picks for itself when it opens.
        chooseZoom(*designer, 100);
        return designer;
    }

    // Selects the combo entry whose item data equals percent. findData returns -1 for an unknown
    // value, and setCurrentIndex(-1) then clears the selection instead of choosing a zoom.
    static void chooseZoom(const QWidget& window, int percent)
    {
        auto* zoom = child<QComboBox>(window, "cbZoom");
        zoom->setCurrentIndex(zoom->findData(percent));
    }

    static DesignerPage* page(const QWidget& window) { return child<DesignerPage>(window, "imgPage"); }

    // Returns the centre of the item's first label so a click lands inside it. EXPECT_FALSE does
    // not stop the test, so an empty list yields a null point rather than calling first() on an
    // empty list.
    static QPoint labelCentre(const QWidget& window, const QString& item)
    {
        const QList<DesignLabel> labels = page(window)->itemLabels(item);
        EXPECT_FALSE(labels.isEmpty()) << item.toStdString();
        return labels.isEmpty() ? QPoint() : labels.first().rect.center();
    }
};

} // namespace

// The page shows each printable item at its print position; an item without a printed
// size is given the one it is drawn at.
TEST_F(DesignWindowsTest, DesignerPaintsTheItemsAtScale)
{
    // The row's first five values are item, print X, print Y, print width and print height, and
    // the last four are the screen box (the adjustment test reads 40,60,120,22 back as a
    // geometry). ZDA has no print size (0, 0), so it is drawn at its screen size of 120 × 24, and
    // that size is what ends up stored as CtlW and CtlH.
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 10, 10, 120, 24});
    // The row names ZDB in lower case and still counts as one of the two painted labels.
    addRow({QStringLiteral("zdb"), 500, 300, 300, 60});
    Row hidden{QStringLiteral("ZDC"), 700, 700, 100, 50};
    // With needPrint at 0, ZDC is neither painted nor listed, which leaves two labels and two list
    // entries.
    hidden.needPrint = 0;
    addRow(hidden);
    auto designer = openDesigner();
    EXPECT_EQ(child<QLabel>(*designer, "lbTitle")->text(), QStringLiteral("【支票（测试）】打印设置"));
    // The paper width is shown in centimetres, so 20.0 is the 200 mm that the page width below is
    // based on.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*designer, "edtPaperWidth")->value(), 20.0);

    // 200 mm at 96 dpi fill 756 pixels.
    EXPECT_EQ(page(*designer)->width(), 756);
    const QList<DesignLabel> labels = page(*designer)->labels();
    ASSERT_EQ(labels.size(), 2);
    const DesignLabel a = page(*designer)->itemLabels(QStringLiteral("ZDA")).value(0);
    EXPECT_EQ(a.text, QStringLiteral("收款人"));
    // At 100% the label's top-left is the print position converted by GetPixByMMCent.
    EXPECT_EQ(a.rect.topLeft(), QPoint(designer->GetPixByMMCent(100), designer->GetPixByMMCent(200)));
    EXPECT_EQ(a.rect.size(), QSize(120, 24));
    // The size that was filled in is written back in stored units, so 120 px and 24 px are stored
    // as GetMMCentByPix of each.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlW || 'x' || CtlH")),
              QStringLiteral("%1x%2").arg(designer->GetMMCentByPix(120)).arg(designer->GetMMCentByPix(24)));

    // Collects the text of every entry in the item list; each entry ends in "=" followed by the
    // item name.
    const QStringList entries = [&] {
        QStringList list;
        auto* items = child<QListWidget>(*designer, "lstItems");
        for (int i = 0; i < items->count(); ++i)
            list << items->item(i)->text();
        return list;
    }();
    EXPECT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries.first().endsWith(QStringLiteral("=ZDA")));

    // Zooming keeps the scale rule.
    child<QComboBox>(*designer, "cbZoom")->setCurrentIndex(4); // 50%
    // Half the zoom halves the page, from 756 to 378 pixels.
    EXPECT_EQ(page(*designer)->width(), 378);
    // GetPixByMMCent follows the current zoom, so the same call still gives the label's position
    // after zooming.
    EXPECT_EQ(page(*designer)->itemLabels(QStringLiteral("ZDA")).value(0).rect.topLeft(),
              QPoint(designer->GetPixByMMCent(100), designer->GetPixByMMCent(200)));
}

TEST_F(DesignWindowsTest, DesignerStoresEachFieldOfTheSelectedItem)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    auto designer = openDesigner();
    // A click at the label's centre selects that item and loads its fields.
    QTest::mouseClick(page(*designer), Qt::LeftButton, {}, labelCentre(*designer, QStringLiteral("ZDA")));
    EXPECT_EQ(designer->selectedItems(), QStringList{QStringLiteral("ZDA")});
    auto* x = child<QSpinBox>(*designer, "edtCtlX");
    EXPECT_EQ(x->value(), 100);

    // Changing the spin box stores the value straight away, with no separate save, and the status
    // line and page follow.
    x->setValue(150);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    EXPECT_EQ(designer->statusText(), QStringLiteral("ZDA:CtlX=150属性保存成功~"));
    EXPECT_EQ(page(*designer)->itemLabels(QStringLiteral("ZDA")).value(0).rect.x(), designer->GetPixByMMCent(150));

    // The same value again stores nothing and leaves the status bar.
    designer->setProperty("probe", true);
    // Saving the value the row already holds is a no-op: the status text stays as the previous
    // save left it.
    designer->ASaveCtlDataField(QStringLiteral("ZDA"), QStringLiteral("CtlX"), QStringLiteral("150"));
    EXPECT_EQ(designer->statusText(), QStringLiteral("ZDA:CtlX=150属性保存成功~"));

    struct Case {
        const char* check;
        const char* column;
        const char* stored;
    };
    child<QCheckBox>(*designer, "ckBold")->setChecked(true);
    child<QCheckBox>(*designer, "ckBreak")->setChecked(true);
    child<QSpinBox>(*designer, "edtBreakNum")->setValue(12);
    // Each case pairs a column with the value the settings above should have stored.
    const Case cases[] = {{"bold", "Bold", "1"}, {"break count", "BreakNum", "12"}, {"line height", "CtlLH", "50"}};
    for (const Case& c : cases)
        EXPECT_EQ(stored(QStringLiteral("ZDA"), QString::fromLatin1(c.column)), QString::fromLatin1(c.stored)) << c.check;
    // The break checkbox's caption changes with its state.
    EXPECT_EQ(child<QCheckBox>(*designer, "ckBreak")->text(), QStringLiteral("需换行,超过     汉字换行打印."));
    child<QCheckBox>(*designer, "ckBreak")->setChecked(false);
    // Unchecking break clears BreakNum, which stored() then returns as an empty string.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("BreakNum")), QString());
    EXPECT_EQ(child<QCheckBox>(*designer, "ckBreak")->text(), QStringLiteral("无需换行打印."));

    // The sample text is the bill type's, for every template.
    child<QComboBox>(*designer, "cbTestData")->setEditText(QStringLiteral(" 样本 "));
    click(*designer, "btUpdateTest");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("更新成功！"));
    EXPECT_EQ(db().scalar(QStringLiteral("select CtlData from NameDict where CtlName='ZDA'")).toString(), QStringLiteral("样本"));
}

// A change that cannot be written is told, and the field shows what is stored.
TEST_F(DesignWindowsTest, DesignerNeverKeepsAChangeThatFailed)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    addRow({QStringLiteral("ZDB"), 100, 300, 300, 50});
    // ZDB now has two layout rows (ZDB and zdb), so saving ZDB is refused as a duplicate.
    addRow({QStringLiteral("zdb"), 100, 400, 300, 50});
    auto designer = openDesigner();
    designer->selectItem(QStringLiteral("ZDB"));
    auto* x = child<QSpinBox>(*designer, "edtCtlX");
    x->setValue(130);
    EXPECT_EQ(designer->statusText(), QStringLiteral("保存出错,同一个项目多条记录=！ZDB,1"));
    // After the refused save the field goes back to the stored 100.
    EXPECT_EQ(x->value(), 100);

    designer->selectItem(QStringLiteral("ZDA"));
    // The trigger goes in after ZDA is selected, so loading it still works and only the write at
    // 185 fails.
    failWrites();
    x->setValue(170);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("保存错误"))) << messages.texts().last().toStdString();
    // Like the duplicate case, a failed write puts the field and the row back to the stored 100.
    EXPECT_EQ(x->value(), 100);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("100"));
}

TEST_F(DesignWindowsTest, DesignerDragsMovesAndUndoes)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    auto designer = openDesigner();
    DesignerPage* sheet = page(*designer);
    const QPoint from = labelCentre(*designer, QStringLiteral("ZDA"));
    // Press, move and release make one drag of 20 by 10 pixels.
    QTest::mousePress(sheet, Qt::LeftButton, {}, from);
    QTest::mouseMove(sheet, from + QPoint(20, 10));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, from + QPoint(20, 10));
    // Pixels become stored units through GetMMCentByPix; with 5 units per 0.5 mm and 96 dpi, 20 px
    // come to about 53 units. The tolerance of 3 allows for rounding of the dragged position.
    const int x = 100 + designer->GetMMCentByPix(20);
    const int y = 200 + designer->GetMMCentByPix(10);
    EXPECT_NEAR(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")).toInt(), x, 3);
    EXPECT_NEAR(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY")).toInt(), y, 3);
    // Keeps the stored position after the drag, as "x,y", for the steps below to compare against.
    const QString dragged = stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY"));

    // btRight moves by one step of 5 units.
    click(*designer, "btRight"); // one step: 0.5 mm
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")).toInt(), dragged.section(',', 0, 0).toInt() + 5);
    // The arrow key only reaches the page when the page has focus.
    sheet->setFocus();
    // Shift+Up moves 10 units toward the top, which lowers CtlY.
    QTest::keyClick(sheet, Qt::Key_Up, Qt::ShiftModifier); // 1 mm
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY")).toInt(), dragged.section(',', 1, 1).toInt() - 10);

    // Undo runs newest first: these two undo the key move and then the button move, which brings
    // back the dragged position and the field.
    designer->undo();
    designer->undo();
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY")), dragged);
    EXPECT_EQ(child<QSpinBox>(*designer, "edtCtlX")->value(), dragged.section(',', 0, 0).toInt());
    // The third undo reverses the drag itself, back to the row's 100,200, and the label follows.
    designer->undo();
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY")), QStringLiteral("100,200"));
    EXPECT_EQ(sheet->itemLabels(QStringLiteral("ZDA")).value(0).rect.x(), designer->GetPixByMMCent(100));
    // Redo reapplies only the drag, the last step that was undone.
    designer->redo();
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY")), dragged);
}

TEST_F(DesignWindowsTest, DesignerBatchToolsWorkOnSeveralItems)
{
    // The widths of 30, 5 and 40 make ZDB too narrow for btNarrower, so it is refused there.
    addRow({QStringLiteral("ZDA"), 100, 200, 30, 50});
    addRow({QStringLiteral("ZDB"), 300, 260, 5, 50});
    addRow({QStringLiteral("ZDC"), 500, 330, 40, 50});
    auto designer = openDesigner();
    // Multi-select mode lets the group combo select several items at once.
    child<QRadioButton>(*designer, "rbMulti")->setChecked(true);
    child<QComboBox>(*designer, "cbGroup")->setCurrentText(QStringLiteral("甲组"));
    // setCurrentText does not emit textActivated, which Qt only emits on a user's choice, so the
    // signal is emitted here by hand to select the group.
    emit child<QComboBox>(*designer, "cbGroup")->textActivated(QStringLiteral("甲组"));
    // The selection holds only the 甲组 items, ZDB before ZDA, and this order matters for the spread
    // below.
    EXPECT_EQ(designer->selectedItems(), (QStringList{QStringLiteral("ZDB"), QStringLiteral("ZDA")}));
    EXPECT_TRUE(child<QTabWidget>(*designer, "panelBatch")->isVisible());

    // ZDA narrows by 5, from 30 to 25. ZDB, already at 5, is reported as failed and keeps its
    // width, so the status counts one success.
    click(*designer, "btNarrower");
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlW")), QStringLiteral("25"));
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlW")), QStringLiteral("5"));
    EXPECT_TRUE(designer->statusText().contains(QStringLiteral("ZDB的CtlW更新失败！")));
    EXPECT_TRUE(designer->statusText().endsWith(QStringLiteral("1个批量减宽成功！")));

    // Both selected items take the topmost Y, 200 from ZDA rather than ZDB's 260; ZDC, not
    // selected, keeps 330.
    click(*designer, "btAlignTop");
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY")), QStringLiteral("200"));
    EXPECT_EQ(stored(QStringLiteral("ZDB"), QStringLiteral("CtlY")), QStringLiteral("200"));
    EXPECT_EQ(stored(QStringLiteral("ZDC"), QStringLiteral("CtlY")), QStringLiteral("330"));

    // Clicking a third item on the page adds it; the distribution runs in selection order.
    QTest::mouseClick(page(*designer), Qt::LeftButton, {}, labelCentre(*designer, QStringLiteral("ZDC")));
    // In selection order ZDB, ZDA, ZDC, the first item keeps its X of 300 and the other two are
    // placed at 340 and 380, so the status counts two changes.
    click(*designer, "btSpreadX");
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("340"));
    EXPECT_EQ(stored(QStringLiteral("ZDC"), QStringLiteral("CtlX")), QStringLiteral("380"));
    EXPECT_EQ(designer->statusText(), QStringLiteral("2个等宽分布修改成功！"));
}

TEST_F(DesignWindowsTest, DesignerSavesThePaperSizeWithinItsLimits)
{
    auto designer = openDesigner();
    auto* width = child<QDoubleSpinBox>(*designer, "edtPaperWidth");
    auto* height = child<QDoubleSpinBox>(*designer, "edtPaperHeight");
    width->setValue(21.5);
    height->setValue(32.1);
    // 32.1 cm is over the 32 cm height limit, so nothing is saved and a message says so.
    click(*designer, "btSavePaper");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("失败，票据最高不能大于32厘米。"));
    height->setValue(32.0);
    click(*designer, "btSavePaper");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("底图实际长和宽保存成功！"));
    // 21.5 cm and 32.0 cm are stored in tenths of a millimetre, as 2150 and 3200.
    EXPECT_EQ(db().scalar(QStringLiteral("select PWidth || 'x' || PHeight from ckTypeTable")).toString(), QStringLiteral("2150x3200"));
    EXPECT_EQ(page(*designer)->width(), pageAreaWidth(2150, 96, 100));
}

// A template changed in the designer prints with the new position, to a tenth of a millimetre.
TEST_F(DesignWindowsTest, DesignerChangesReachThePrintedPage)
{
    addRow({QStringLiteral("ZDA"), 300, 200, 300, 50});
    QTemporaryDir dir;
    // Prints the test page to a PDF in the temporary directory and returns where the word 收款人
    // starts, in millimetres. ADD_FAILURE does not stop the test, so a missing word yields (0, 0).
    const auto printedAt = [&](const QString& name) {
        PdfPrinter printer(dir.path());
        printer.setOutputFile(dir.filePath(name));
        // An empty string from printTestPage means the print succeeded.
        EXPECT_EQ(printTestPage(context, kTemplate, printer), QString());
        for (const pdfreader::Word& word : pdfreader::words(dir.filePath(name)))
            if (word.text == QStringLiteral("收款人"))
                return QPointF(word.xMin, word.yMin) / pdfreader::kPointsPerMm;
        ADD_FAILURE() << "item not printed";
        return QPointF();
    };
    const QPointF before = printedAt(QStringLiteral("before.pdf"));
    auto designer = openDesigner();
    designer->selectItem(QStringLiteral("ZDA"));
    // Going from 300 to 345 adds 45 units, which is 4.5 mm to the right.
    child<QSpinBox>(*designer, "edtCtlX")->setValue(345);
    // Going from 200 to 180 moves the item 2.0 mm up, which shows as a drop in the PDF's y.
    child<QSpinBox>(*designer, "edtCtlY")->setValue(180);
    const QPointF after = printedAt(QStringLiteral("after.pdf"));
    EXPECT_NEAR(after.x() - before.x(), 4.5, 0.1);
    EXPECT_NEAR(after.y() - before.y(), -2.0, 0.1);
}

// ---- The fill-form layout adjustment ----------------------------------------------

namespace {

// Adds a shape, a tick box and an image item on top of the designer fixture's text items, to check
// which kinds get a control.
class CheckDesignTest : public DesignWindowsTest {
protected:
    void SetUp() override
    {
        DesignWindowsTest::SetUp();
        addItem({QStringLiteral("ZDBOX"), QStringLiteral("方框"), QStringLiteral("SHAPE")});
        addItem({QStringLiteral("DEFCHECK0"), QStringLiteral("勾选1"), QStringLiteral("CHECKBOX")});
        addItem({QStringLiteral("ZDPIC"), QStringLiteral("图片"), QStringLiteral("IMAGE")});
    }

    // At 100%: the controls stand at their screen boxes.
    std::unique_ptr<TfmCheckDesign> openAdjustment()
    {
        // Unlike the designer, the adjustment window takes its template in the constructor.
        auto window = std::make_unique<TfmCheckDesign>(context, kTemplate);
        window->show();
        chooseZoom(*window, 100);
        return window;
    }
};

} // namespace

TEST_F(CheckDesignTest, OneControlPerItemAtItsScreenBox)
{
    // The row names zda in lower case, yet its control is named ZDA and sits at the screen box
    // 40,60,120,22.
    addRow({QStringLiteral("zda"), 100, 200, 0, 0, 40, 60, 120, 22});
    Row hidden{QStringLiteral("ZDB"), 0, 0, 0, 0, 200, 60, 80, 20};
    hidden.needPrint = 0;
    addRow(hidden);
    // DEFCHECK0 becomes a QCheckBox captioned with the first of the template's comma-separated
    // titles.
    addRow({QStringLiteral("DEFCHECK0"), 0, 0, 0, 0, 300, 100, 70, 20});
    db().execute(QStringLiteral("update ckTypeTable set CheckBoxs='现金,转账'"));
    auto window = openAdjustment();
    ASSERT_TRUE(window->hasTemplate());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("票据设计调整（支票-测试）,ID=1"));

    QWidget* a = window->designControl(QStringLiteral("ZDA"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objectName(), QStringLiteral("ZDA"));
    EXPECT_EQ(a->geometry(), QRect(40, 60, 120, 22));
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(window->designControl(QStringLiteral("ZDB"))->isHidden());
    // An item with no layout row still gets a control, but the control is hidden.
    EXPECT_TRUE(window->designControl(QStringLiteral("ZDC"))->isHidden()); // no layout row
    EXPECT_NE(dynamic_cast<QWidget*>(window->designControl(QStringLiteral("ZDBOX"))), nullptr);
    // The image item gets no control at all, while the shape item gets a widget.
    EXPECT_EQ(window->designControl(QStringLiteral("ZDPIC")), nullptr);
    auto* tick = qobject_cast<QCheckBox*>(window->designControl(QStringLiteral("DEFCHECK0")));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->text(), QStringLiteral("现金"));
    EXPECT_EQ(child<QLabel>(*window, "imgForm")->size(), QSize(800, 400));
}

TEST_F(CheckDesignTest, SelectingAnItemWithoutALayoutRowCreatesIt)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22});
    auto window = openAdjustment();
    // Items are chosen by their caption, not their item name.
    window->selectLabel(QStringLiteral("收款人"));
    EXPECT_EQ(child<QSpinBox>(*window, "edtCtlX")->value(), 100);
    EXPECT_EQ(window->statusText(), QStringLiteral("当前调整:收款人  ZDA"));

    // Selecting an item with no row creates one with CtlX 100, a 100 × 20 screen box and NeedPrint
    // 0.
    window->selectLabel(QStringLiteral("用途"));
    EXPECT_EQ(stored(QStringLiteral("ZDC"), QStringLiteral("CtlX || '/' || SrcW || 'x' || SrcH || '/' || NeedPrint")),
              QStringLiteral("100/100x20/0"));
    EXPECT_EQ(window->selectedItem(), QStringLiteral("ZDC"));
}

TEST_F(CheckDesignTest, FieldsAndKeysMoveTheScreenBoxAndThePrintPosition)
{
    addRow({QStringLiteral("ZDA"), 100, 9, 0, 0, 40, 385, 120, 22});
    auto window = openAdjustment();
    window->selectLabel(QStringLiteral("收款人"));
    QWidget* a = window->designControl(QStringLiteral("ZDA"));
    window->activateWindow();
    // Key shortcuts only reach the window once it is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Ctrl+Shift+Down 5 pixels above the limit stops at the picture's height − 10.
    QTest::keyClick(window.get(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(a->y(), 390);
    EXPECT_EQ(child<QSpinBox>(*window, "edtSrcY")->value(), 390);
    // Shift+Right widens the box by one pixel.
    QTest::keyClick(window.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(a->width(), 121);
    // saveItem writes the moved screen box into the row as SrcY and SrcW.
    window->saveItem(true);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("SrcY || ',' || SrcW")), QStringLiteral("390,121"));

    // "↑" needs more than 0.9 mm to move.
    click(*window, "btPrintUp");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("测量数值不可能小于0，请查看打印参数示意图原理~"));
    // Once CtlY is 10, the up button can take off a full 10 units, which lands at 0.
    child<QSpinBox>(*window, "edtCtlY")->setValue(10);
    click(*window, "btPrintUp");
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlY")), QStringLiteral("0"));
    EXPECT_EQ(window->messageText(), QStringLiteral("【收款人】项目打印位置上移了1毫米!"));

    // Hidden items print nothing and show nothing.
    child<QCheckBox>(*window, "ckHidden")->setChecked(true);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("NeedPrint || NeedShow")), QStringLiteral("00"));
    EXPECT_TRUE(a->isHidden());

    // The hidden state was already stored at 390, so btSave finds nothing to write.
    click(*window, "btSave");
    EXPECT_EQ(messages.texts().last(), QStringLiteral("' 收款人' 打印细节没有变动！"));
}

TEST_F(CheckDesignTest, DraggingSavesAndUndoPutsTheBoxBack)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22});
    auto window = openAdjustment();
    QWidget* a = window->designControl(QStringLiteral("ZDA"));
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    // The move event is built by hand so that it carries the held left button in its buttons; only
    // then does the control treat it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), a->mapToGlobal(QPointF(35, 25)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(a, &move);
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(35, 25));
    // The drag of 30 by 20 pixels moves the box from 40,60 to 70,80 and stores that.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("SrcX || ',' || SrcY")), QStringLiteral("70,80"));
    EXPECT_TRUE(window->messageText().startsWith(QStringLiteral("拖动了【收款人】")));

    // Undo restores the row, the control's position and the field together.
    window->undo();
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("SrcX || ',' || SrcY")), QStringLiteral("40,60"));
    EXPECT_EQ(window->designControl(QStringLiteral("ZDA"))->pos(), QPoint(40, 60));
    EXPECT_EQ(child<QSpinBox>(*window, "edtSrcX")->value(), 40);
    window->redo();
    EXPECT_EQ(window->designControl(QStringLiteral("ZDA"))->pos(), QPoint(70, 80));
}

TEST_F(CheckDesignTest, AFailedSaveIsToldAndTheFieldsShowTheStoredRow)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22});
    auto window = openAdjustment();
    window->selectLabel(QStringLiteral("收款人"));
    // The trigger goes in after the selection, so only the save at 426 fails.
    failWrites();
    child<QSpinBox>(*window, "edtSrcX")->setValue(90);
    window->saveItem(true);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("保存设置失败！"));
    // After the failure, both the field and the control show the stored 40 again.
    EXPECT_EQ(child<QSpinBox>(*window, "edtSrcX")->value(), 40);
    EXPECT_EQ(window->designControl(QStringLiteral("ZDA"))->x(), 40);
}

TEST_F(CheckDesignTest, FreeTickTitlesAndTheCacheOnClosing)
{
    addRow({QStringLiteral("DEFCHECK0"), 0, 0, 0, 0, 300, 100, 70, 20});
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22});
    auto window = openAdjustment();
    // Queues the reply to the next input dialog. The stored result at 439 shows that the spaces
    // and the full-width brackets are dropped and the full-width comma becomes ",".
    answerNextInput(QStringLiteral(" 现金， 转账（支票） "));
    window->defineTickItems();
    EXPECT_EQ(db().scalar(QStringLiteral("select CheckBoxs from ckTypeTable")).toString(), QStringLiteral("现金,转账支票"));
    EXPECT_EQ(qobject_cast<QCheckBox*>(window->designControl(QStringLiteral("DEFCHECK0")))->text(), QStringLiteral("现金"));

    window->selectLabel(QStringLiteral("收款人"));
    child<QSpinBox>(*window, "edtSrcX")->setValue(88);
    // Closing writes the screen X of 88 into the template's ini cache even though saveItem was
    // never called.
    window->close();
    std::unique_ptr<IniFile> cache = context.catalogue().OpenCheckInif(kTemplate);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(readControlPlacement(*cache, QStringLiteral("ZDA")).x, 88);
}

namespace {

// The main window with the product's bill types and templates.
class DesignFromMainWindowTest : public ::testing::Test {
protected:
    // The database gets the product's bill types and templates, so the main window has a real
    // cheque form to open.
    void SetUp() override { home.createDatabase(ProductData::Include); }

    TempHome home;
    RecordingMessages messages;
    QTemporaryDir config;
    // Members are built in declaration order, so home and messages exist before context uses them,
    // and config exists before registry takes its path.
    AppContext context{home.runPath(), messages};
    RegistryStore registry{config.filePath(QStringLiteral("record.conf"))};
};

} // namespace

// The entry form's "设计模式" opens the adjustment on the form's template; the form shows
// the boxes as they were left there.
TEST_F(DesignFromMainWindowTest, AnEntryFormFollowsItsAdjustment)
{
    Tfm_Main window(context, registry);
    TfmBillForm* cheque = window.openBillForm(chequeKind(), true);
    ASSERT_NE(cheque, nullptr);
    auto* payee = cheque->findChild<QWidget*>(QStringLiteral("zdInComp"));
    ASSERT_NE(payee, nullptr);
    const QPoint before = payee->pos();
    int seenTemplate = 0;
    // The adjustment opens modally, so the click at 485 blocks in its event loop. This zero-delay
    // timer runs inside that loop and drives the dialog; an ASSERT failing here only leaves the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* design = qobject_cast<TfmCheckDesign*>(QApplication::activeModalWidget());
        ASSERT_NE(design, nullptr);
        seenTemplate = design->templateId();
        design->selectLabel(QStringLiteral("收款人全称"));
        // The payee box is moved 25 pixels right in the adjustment, and the form is then expected
        // to show the same shift after the dialog closes.
        design->findChild<QSpinBox*>(QStringLiteral("edtSrcX"))->setValue(before.x() + 25);
        design->close();
    });
    QTest::mouseClick(cheque->findChild<QToolButton*>(QStringLiteral("btDesign")), Qt::LeftButton);
    EXPECT_EQ(seenTemplate, cheque->templateId());
    EXPECT_EQ(payee->pos(), before + QPoint(25, 0));
}

// ---- Undo from the keyboard, each window with its own history ------------------------

namespace {

// A number typed over a field and stored with Enter, as a user does.
void typeAndEnter(QWidget* field, const QString& text)
{
    field->setFocus();
    // Selecting the spin box text first makes the typed digits replace the value instead of adding
    // to it.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
        box->selectAll();
    QTest::keyClicks(field, text);
    // Enter commits the typed value, which is the point where it is stored and becomes an undo
    // step.
    QTest::keyClick(field, Qt::Key_Return);
}

void pressUndo(QWidget* focus)
{
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
}

bool canUndo(const QWidget& window)
{
    // Undo availability is read from the enabled state of the acUndo action.
    return child<QAction>(window, "acUndo")->isEnabled();
}

} // namespace

// Once a field's value is stored, Ctrl+Z undoes it with the cursor still in the field,
// Ctrl+Y and Ctrl+Shift+Z redo, and the status line says what moved; typing not yet
// stored is the field's own to take back.
TEST_F(DesignWindowsTest, UndoAndRedoKeysWorkInsideTheFields)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    auto designer = openDesigner();
    designer->activateWindow();
    // Key shortcuts only reach the window once it is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer.get()));
    designer->selectItem(QStringLiteral("ZDA"));
    auto* x = child<QSpinBox>(*designer, "edtCtlX");
    typeAndEnter(x, QStringLiteral("150"));
    ASSERT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    // Storing the value leaves the cursor in the field, so the undo keys below are pressed from
    // inside it.
    ASSERT_EQ(QApplication::focusWidget(), x);

    pressUndo(x);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("100"));
    EXPECT_EQ(x->value(), 100);
    EXPECT_EQ(designer->statusText(), QStringLiteral("已撤销：ZDA 距左 150 → 100"));
    QTest::keyClick(x, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    EXPECT_EQ(designer->statusText(), QStringLiteral("已重做：ZDA 距左 100 → 150"));
    pressUndo(x);
    // Ctrl+Shift+Z redoes the undo just before it, like Ctrl+Y.
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));

    // Typed, not stored: the first Ctrl+Z takes the typing back, the next the stored value.
    x->selectAll();
    // The typed 7 is not committed, so it is only the spin box's own edit.
    QTest::keyClicks(x, QStringLiteral("7"));
    pressUndo(x);
    // The first Ctrl+Z takes back the uncommitted typing and leaves the row at 150.
    EXPECT_EQ(x->cleanText(), QStringLiteral("150"));
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("150"));
    // The second Ctrl+Z reaches the window's history and undoes the stored 150.
    pressUndo(x);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("100"));

    // A text field the same way.
    auto* initial = child<QLineEdit>(*designer, "edtInitValue");
    typeAndEnter(initial, QStringLiteral("abc"));
    ASSERT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("InitValue")), QStringLiteral("abc"));
    pressUndo(initial);
    // Undoing the first stored text brings back an empty value, shown in the status line as 空.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("InitValue")), QString());
    EXPECT_EQ(initial->text(), QString());
    EXPECT_EQ(designer->statusText(), QStringLiteral("已撤销：ZDA 默认值 abc → 空"));
}

// The adjustment's fields and keys likewise.
TEST_F(CheckDesignTest, UndoKeysWorkInsideTheFields)
{
    addRow({QStringLiteral("ZDA"), 700, 200, 0, 0, 40, 60, 120, 22});
    auto window = openAdjustment();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->selectLabel(QStringLiteral("收款人"));
    auto* x = child<QSpinBox>(*window, "edtCtlX");
    typeAndEnter(x, QStringLiteral("650"));
    ASSERT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("650"));
    pressUndo(x);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("700"));
    EXPECT_EQ(window->statusText(), QStringLiteral("已撤销：ZDA 距左 650 → 700"));
    // The redo key goes to whichever widget holds focus after the undo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("650"));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("已重做：ZDA 距左 700 → 650")))
        << window->statusText().toStdString();
}

// Looking at items changes nothing: selecting them, from the list or on the form, makes
// no step to undo, even for an item whose row is made on the way or read with defaults.
TEST_F(CheckDesignTest, SelectingItemsMakesNoStep)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22}); // line height 0 shows as 50
    auto window = openAdjustment();
    window->selectLabel(QStringLiteral("收款人"));
    // This selection creates ZDC's row, yet it still adds no step to undo.
    window->selectLabel(QStringLiteral("用途")); // no layout row yet
    window->selectControl(window->designControl(QStringLiteral("ZDA")));
    // A click on an empty corner of the form picture selects nothing.
    QTest::mouseClick(child<QLabel>(*window, "imgForm"), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(canUndo(*window));
    // The line height shown as 50 is not written back, so the row keeps 0.
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlLH")), QStringLiteral("0"));
    EXPECT_NE(stored(QStringLiteral("ZDC"), QStringLiteral("CtlX")), QStringLiteral("missing"));

    // A designer opened now starts with its own empty history, and selecting items there adds no
    // step either.
    auto designer = openDesigner();
    QTest::mouseClick(page(*designer), Qt::LeftButton, {}, labelCentre(*designer, QStringLiteral("ZDA")));
    designer->selectItem(QStringLiteral("ZDC"));
    EXPECT_FALSE(canUndo(*designer));
}

// Ctrl+Z in the designer never undoes a change of the adjustment it was opened from,
// nor the adjustment one of the designer's.
TEST_F(CheckDesignTest, EachWindowUndoesOnlyItsOwnChanges)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50, 40, 60, 120, 22});
    auto window = openAdjustment();
    window->selectLabel(QStringLiteral("收款人"));
    // btPrintRight moves the print position 10 units, from 100 to 110.
    click(*window, "btPrintRight");
    ASSERT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("110"));
    bool designerCouldUndo = true;
    // openDesigner blocks in the designer's modal loop; this timer runs inside it, checks the
    // designer's history and makes one change there before closing it.
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<TfmTemplateDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        designerCouldUndo = canUndo(*designer);
        // The designer has no step of its own yet, so its undo leaves the adjustment's 110 alone.
        designer->undo();
        EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX")), QStringLiteral("110"));
        designer->selectItem(QStringLiteral("ZDA"));
        designer->findChild<QSpinBox*>(QStringLiteral("edtCtlY"))->setValue(250);
        designer->close();
    });
    window->openDesigner();
    EXPECT_FALSE(designerCouldUndo);
    ASSERT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY")), QStringLiteral("110,250"));

    // The window undoes only its own CtlX step and leaves the CtlY of 250 set in the designer;
    // after that it has nothing left to undo.
    window->undo();
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("CtlX || ',' || CtlY")), QStringLiteral("100,250"));
    EXPECT_FALSE(canUndo(*window));
}

// ---- The whole form in view; the item list follows the keys ---------------------------

// On a 1366 × 768 screen the designer opens with the whole paper in view, every caption
// whole; the other zooms stay at hand.
TEST_F(DesignWindowsTest, DesignerOpensWithTheWholePaperInView)
{
    // This gives a 240 × 140 mm paper, in tenths of a millimetre.
    db().execute(QStringLiteral("update ckTypeTable set PWidth=2400, PHeight=1400"));
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    // Built without openDesigner, so the zoom stays at the one the designer picks on opening.
    TfmTemplateDesigner designer(context);
    designer.setCheckTypeID(kTemplate);
    // What a 1366 × 768 screen leaves a window with its frame.
    const QSize room(1350, 720);
    EXPECT_LE(designer.minimumSizeHint().width(), room.width());
    EXPECT_LE(designer.minimumSizeHint().height(), room.height());
    designer.resize(room);
    designer.show();

    auto* zoom = child<QComboBox>(designer, "cbZoom");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("适合窗口"));
    const QSize view = child<QScrollArea>(designer, "scrollPage")->viewport()->size();
    const QSize paper = page(designer)->size();
    EXPECT_LE(paper.width(), view.width());
    EXPECT_LE(paper.height(), view.height());
    // Fitted means that at least one side of the page fills the viewport, to within a pixel.
    EXPECT_TRUE(paper.width() >= view.width() - 1 || paper.height() >= view.height() - 1) << paper.width();
    EXPECT_EQ(page(designer)->itemLabels(QStringLiteral("ZDA")).value(0).rect.topLeft(),
              QPoint(designer.GetPixByMMCent(100), designer.GetPixByMMCent(200)));

    designer.selectItem(QStringLiteral("ZDA"));
    // Each checkbox is at least as wide as its size hint, so its caption is not cut off.
    for (const char* name : {"ckBold", "ckItalic", "ckUnderLine", "ckBreak", "ckCells"}) {
        auto* box = child<QCheckBox>(designer, name);
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }

    // At 100% the page goes back to the scale rule's width for 240 mm.
    zoom->setCurrentIndex(zoom->findData(100));
    EXPECT_EQ(page(designer)->width(), pageAreaWidth(2400, 96, 100));
    // Fitted again, the page follows the window.
    zoom->setCurrentIndex(zoom->findData(kFitZoom));
    designer.resize(1000, 600);
    // Lets the resize lay the window out again before the page is measured.
    QApplication::processEvents();
    EXPECT_LE(page(designer)->width(), child<QScrollArea>(designer, "scrollPage")->viewport()->width());
    EXPECT_LE(page(designer)->height(), child<QScrollArea>(designer, "scrollPage")->viewport()->height());
}

// Up, Down, Home and End in the item list load the item they reach; a click on the
// page moves the list's cursor to the item, and none of it is a step to undo.
TEST_F(DesignWindowsTest, ListKeysLoadTheItemTheyReach)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 300, 50});
    addRow({QStringLiteral("ZDB"), 500, 300, 300, 50});
    addRow({QStringLiteral("ZDC"), 700, 400, 300, 50});
    auto designer = openDesigner();
    designer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer.get()));
    auto* list = child<QListWidget>(*designer, "lstItems");
    auto* x = child<QSpinBox>(*designer, "edtCtlX");
    list->setFocus();
    const struct {
        Qt::Key key;
        const char* item;
        int x;
    } moves[] = {{Qt::Key_Home, "ZDA", 100}, {Qt::Key_Down, "ZDB", 500}, {Qt::Key_End, "ZDC", 700}, {Qt::Key_Up, "ZDB", 500}};
    for (const auto& move : moves) {
        QTest::keyClick(list, move.key);
        EXPECT_EQ(designer->selectedItems(), QStringList{QString::fromLatin1(move.item)}) << move.item;
        EXPECT_EQ(x->value(), move.x) << move.item;
    }
    QTest::mouseClick(page(*designer), Qt::LeftButton, {}, labelCentre(*designer, QStringLiteral("ZDA")));
    // A click on ZDA's label moves the list's cursor to row 0.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(canUndo(*designer));
}

TEST_F(CheckDesignTest, ListKeysLoadTheItemTheyReach)
{
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 40, 60, 120, 22});
    addRow({QStringLiteral("ZDB"), 300, 200, 0, 0, 40, 100, 120, 22});
    auto window = openAdjustment();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* list = child<QListWidget>(*window, "lstItems");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(window->selectedItem(), QStringLiteral("ZDA"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window->selectedItem(), QStringLiteral("ZDB"));
    EXPECT_EQ(child<QSpinBox>(*window, "edtCtlX")->value(), 300);
    EXPECT_EQ(window->statusText(), QStringLiteral("当前调整:金额  ZDB"));
    EXPECT_FALSE(canUndo(*window));
}

// A form larger than the view opens fitted to it, its boxes zoomed with it, while the
// fields and the rows keep the form's own pixels; a smaller one opens at 100%.
TEST_F(CheckDesignTest, OpensWithTheWholeFormInView)
{
    // The form is 1200 × 900, too tall for the 720-pixel room, so the window opens fitted.
    db().execute(QStringLiteral("update ckTypeTable set TWidth=1200, THeight=900"));
    addRow({QStringLiteral("ZDA"), 100, 200, 0, 0, 400, 300, 120, 22});
    TfmCheckDesign window(context, kTemplate);
    const QSize room(1350, 720);
    EXPECT_LE(window.minimumSizeHint().width(), room.width());
    EXPECT_LE(window.minimumSizeHint().height(), room.height());
    window.resize(room);
    window.show();

    auto* zoom = child<QComboBox>(window, "cbZoom");
    EXPECT_EQ(zoom->currentText(), QStringLiteral("适合窗口"));
    auto* form = child<QLabel>(window, "imgForm");
    const QSize view = child<QScrollArea>(window, "scrollPicture")->viewport()->size();
    EXPECT_LE(form->width(), view.width());
    EXPECT_LE(form->height(), view.height());
    // The fitted zoom is read back from the label's width against the form's own 1200 pixels.
    const double scale = form->width() / 1200.0;
    ASSERT_LT(scale, 1.0);
    QWidget* a = window.designControl(QStringLiteral("ZDA"));
    // Control boxes are scaled with the form, while the stored values stay in the form's own
    // pixels.
    EXPECT_NEAR(a->x(), 400 * scale, 1);
    EXPECT_NEAR(a->width(), 120 * scale, 1);

    // Dragged by 30 pixels on the screen, the box moves 30 ÷ zoom on the form.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(2, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(32, 2), a->mapToGlobal(QPointF(32, 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(a, &move);
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(32, 2));
    // 30 screen pixels become 30 ÷ scale form pixels, added to the original 400.
    EXPECT_NEAR(stored(QStringLiteral("ZDA"), QStringLiteral("SrcX")).toInt(), 400 + 30 / scale, 1);
    EXPECT_EQ(stored(QStringLiteral("ZDA"), QStringLiteral("SrcY")), QStringLiteral("300"));

    // The field takes form pixels, so at 100% the control stands exactly at 450.
    child<QSpinBox>(window, "edtSrcX")->setValue(450);
    zoom->setCurrentIndex(zoom->findData(100));
    EXPECT_EQ(form->size(), QSize(1200, 900));
    EXPECT_EQ(a->geometry(), QRect(450, 300, 120, 22));

    // A 400 × 300 form fits the room, so the new window opens at 100% instead of fitting.
    db().execute(QStringLiteral("update ckTypeTable set TWidth=400, THeight=300"));
    TfmCheckDesign small(context, kTemplate);
    small.resize(room);
    small.show();
    EXPECT_EQ(child<QComboBox>(small, "cbZoom")->currentData().toInt(), 100);
    EXPECT_EQ(child<QLabel>(small, "imgForm")->size(), QSize(400, 300));
}

/*
 * Drives the calibration windows through their named child widgets: TfrmPrintOffset for a
 * template's offsets and paper, TfmLockPrinter for the bill printer, and TfrmPrinterParam for
 * adapting presets. After each action it checks the rows, the recorded messages, the window title
 * and the current printer. Nudges and edited fields are stored at once and reported in the title,
 * the save button reports in a message box, and a failed write closes the window. The last test
 * follows a preset from being kept in the offset window to being applied to every template and
 * reused on a reset database.
 */
#include "WhenShown.h"
#include "WindowProbe.h"
#include "CalibrationFixture.h"

#include "PackageFixture.h"

#include "entry/InputValue.h"
#include "platform/IniFile.h"
#include "platform/printing/QtPrintService.h"
#include "platform/printing/RecordingPrinter.h"
#include "templates/LockPrinter.h"
#include "templates/PrintOffset.h"
#include "templates/PrinterParam.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace slipcraft;

namespace {

// Adds two enabled templates and one hidden one; the offset window lists only the enabled two.
class OffsetWindowTest : public CalibrationTest {
protected:
    void SetUp() override
    {
        CalibrationTest::SetUp();
        addTemplate({5, QStringLiteral("支票（工行）"), QStringLiteral("启用"), -25, 40, 0});
        // Template 6 is landscape with its own paper of 2400 by 1100 and picture of 900 by 500.
        addTemplate({6, QStringLiteral("进账单（建行）"), QStringLiteral("启用"), 100, -200, 1, 2400, 1100, 900, 500});
        addTemplate({7, QStringLiteral("支票（隐藏）"), QStringLiteral("停用隐藏"), 1, 2, 0});
    }
};

} // namespace

TEST_F(OffsetWindowTest, OpensOnTheTemplateOrSaysItIsNotListed)
{
    struct Case {
        int openedWith;
        QString message;
        QString caption;
        int xMove;
        bool landscape;
    };
    // A hidden id shows a not-found message and falls back to the first listed template, 5; id 0
    // falls back without a message. The caption is the name, "-", and the id.
    const Case cases[] = {
        {6, QString(), QStringLiteral("进账单（建行）-6"), 100, true},
        {7, QStringLiteral("没有找到编号为7的票据，请查看是否存在或被隐藏。"), QStringLiteral("支票（工行）-5"), -25, false},
        {0, QString(), QStringLiteral("支票（工行）-5"), -25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openedWith);
        messages.messages.clear();
        TfrmPrintOffset window(context, c.openedWith);
        EXPECT_EQ(shownTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(window.windowTitle(), c.caption);
        // The label holds the part of the caption before the "-".
        EXPECT_EQ(child<QLabel>(window, "lbCurrent")->text(), QStringLiteral("当前调整：") + c.caption.section(QLatin1Char('-'), 0, 0));
        EXPECT_EQ(child<QSpinBox>(window, "edtXMove")->value(), c.xMove);
        EXPECT_EQ(child<QRadioButton>(window, "rbLandscape")->isChecked(), c.landscape);
        EXPECT_EQ(child<QListWidget>(window, "lstTemplates")->count(), 2);
    }
}

TEST_F(OffsetWindowTest, ShowsOffsetsAndPaperInCentimetres)
{
    TfrmPrintOffset window(context, 5);
    // -25 and 40 tenths of a millimetre show as 0.25 and 0.4 cm without sign, and paper width 2000
    // as 20 cm.
    EXPECT_EQ(child<QLabel>(window, "lbXMoveCm")->text(), QStringLiteral("=0.25厘米"));
    EXPECT_EQ(child<QLabel>(window, "lbYMoveCm")->text(), QStringLiteral("=0.4厘米"));
    EXPECT_EQ(child<QLabel>(window, "lbPWidthCm")->text(), QStringLiteral("=20厘米"));
    // Choosing row 1 switches to template 6 and reloads its values: YMove -200 shows as 2 cm,
    // paper height 1100 as 11 cm.
    child<QListWidget>(window, "lstTemplates")->setCurrentRow(1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("进账单（建行）-6"));
    EXPECT_EQ(child<QLabel>(window, "lbYMoveCm")->text(), QStringLiteral("=2厘米"));
    EXPECT_EQ(child<QLabel>(window, "lbPHeightCm")->text(), QStringLiteral("=11厘米"));
}

TEST_F(OffsetWindowTest, EachNudgeIsStoredAtOnce)
{
    struct Case {
        const char* button;
        QString stored;
    };
    // From -25, 40 on template 5.
    const Case cases[] = {
        {"btDown", QStringLiteral("-25,50,0")},
        {"btUp", QStringLiteral("-25,30,0")},
        {"btRight", QStringLiteral("-15,40,0")},
        {"btLeft", QStringLiteral("-35,40,0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Resets the row so each case starts from -25,40; each nudge moves 10 tenths of a
        // millimetre, down and right raising YMove and XMove.
        db().execute(QStringLiteral("update ckTypeTable set XMove=-25, YMove=40 where CheckTypeId=5"));
        TfrmPrintOffset window(context, 5);
        click(window, c.button);
        EXPECT_EQ(stored(5), c.stored);
        // Success is reported in the title rather than a box, which is why no messages are
        // recorded.
        EXPECT_EQ(window.windowTitle(), QStringLiteral("票据整体属性修改成功！"));
        EXPECT_EQ(stored(6), QStringLiteral("100,-200,1"));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(OffsetWindowTest, LeavingAnOffsetFieldStoresIt)
{
    TfrmPrintOffset window(context, 5);
    auto* field = child<QSpinBox>(window, "edtYMove");
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("-75"));
    // Return finishes the edit, which is enough for the typed -75 to be stored.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored(5), QStringLiteral("-25,-75,0"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("票据整体属性修改成功！"));
}

TEST_F(OffsetWindowTest, TheSaveButtonReportsInABox)
{
    TfrmPrintOffset window(context, 5);
    child<QSpinBox>(window, "edtPWidth")->setValue(2450);
    // Landscape is stored as HVPrint 1 together with the new paper width.
    child<QRadioButton>(window, "rbLandscape")->setChecked(true);
    click(window, "btSave");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("票据整体属性修改成功！"));
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("当前调整：支票（工行）"));
    // After a success reported in a box, the title goes back to the current-template text.
    EXPECT_EQ(stored(5), QStringLiteral("-25,40,1"));
    EXPECT_EQ(db().scalar(QStringLiteral("select PWidth from ckTypeTable where CheckTypeId=5")).toInt(), 2450);

    // Gone meanwhile: nothing changed, and that is what the user hears.
    db().execute(QStringLiteral("delete from ckTypeTable where CheckTypeId=5"));
    // Saving a deleted template reports no change rather than an error.
    click(window, "btSave");
    EXPECT_EQ(messages.messages.last().text, QStringLiteral("票据整体属性没有变动！"));
}

TEST_F(OffsetWindowTest, AFailedSaveIsToldAndClosesTheWindow)
{
    // Both paths that write the row: the save button and a nudge.
    for (const char* action : {"btSave", "btDown"}) {
        SCOPED_TRACE(action);
        messages.messages.clear();
        TfrmPrintOffset window(context, 5);
        window.show();
        // Renaming the table makes the write fail; it is renamed back at the end of each pass so
        // the next window can load.
        db().execute(QStringLiteral("alter table ckTypeTable rename to Moved"));
        click(window, action);
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("票据整体属性量修改出错！")});
        EXPECT_NE(window.windowTitle(), QStringLiteral("票据整体属性修改成功！"));
        // A failed write hides the window that was shown.
        EXPECT_FALSE(window.isVisible());
        db().execute(QStringLiteral("alter table Moved rename to ckTypeTable"));
    }
    // Neither failed write reached the row.
    EXPECT_EQ(stored(5), QStringLiteral("-25,40,0"));
}

// The window says where the page went: the user has to fetch it from there.
TEST_F(OffsetWindowTest, TheAlignmentPageSaysWhereItWent)
{
    QTemporaryDir folder;
    {
        // Writes PDF files into the Output folder of a temporary directory.
        QtPrintService service(folder.filePath(QStringLiteral("Output")));
        // The main window's own handler is still told, and stays in place.
        QStringList toldMainWindow;
        // A handler set before the window opens.
        service.onPdfWritten = [&](const QString& file) { toldMainWindow << file; };
        context.setPrintService(&service);
        TfrmPrintOffset window(context, 5);
        // Choosing the PDF printer name makes the alignment page a file.
        child<QComboBox>(window, "cbPrinter")->setCurrentText(PrintService::kPdfPrinterName);
        click(window, "btAlignmentPage");
        const QStringList written = QDir(folder.filePath(QStringLiteral("Output"))).entryList({QStringLiteral("*.pdf")});
        ASSERT_EQ(written.size(), 1);
        const QString path = QDir(folder.filePath(QStringLiteral("Output"))).filePath(written[0]);
        EXPECT_EQ(child<QLabel>(window, "lbAlignmentStatus")->text(),
                  QStringLiteral("对位页已保存为PDF文件：") + QDir::toNativeSeparators(path));
        // The earlier handler receives the written path once.
        EXPECT_EQ(toldMainWindow, QStringList{path});
        ASSERT_TRUE(service.onPdfWritten);
        // Calling the service's handler later still reaches the earlier one, so the window did not
        // replace it.
        service.onPdfWritten(QStringLiteral("later.pdf"));
        EXPECT_EQ(toldMainWindow.last(), QStringLiteral("later.pdf"));
        EXPECT_TRUE(messages.messages.isEmpty());
    }

    RecordingPrinter printer;
    printer.printerName = QStringLiteral("OKI 5860SP");
    // A service with one recording printer; the status names that printer.
    SinglePrinterService single(printer);
    context.setPrintService(&single);
    TfrmPrintOffset window(context, 5);
    click(window, "btAlignmentPage");
    EXPECT_EQ(child<QLabel>(window, "lbAlignmentStatus")->text(), QStringLiteral("对位页已送往打印机：OKI 5860SP"));
    EXPECT_FALSE(printer.events.isEmpty());

    // failBeginWith makes the printer fail to start with that text; the status repeats it and
    // exactly one error box is shown.
    printer.failBeginWith = QStringLiteral("打印机缺纸");
    click(window, "btAlignmentPage");
    EXPECT_EQ(child<QLabel>(window, "lbAlignmentStatus")->text(), QStringLiteral("对位页打印失败（OKI 5860SP）：打印机缺纸"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].icon, UserMessages::Icon::Error);
    // Points context back at the fixture's printers before the local single is destroyed.
    context.setPrintService(&printers);
}

TEST_F(CalibrationTest, WithoutATemplateNothingIsNudgedOrSaved)
{
    // With no templates, id 0 finds nothing; each button refuses with its own message and the
    // fields stay 0.
    TfrmPrintOffset window(context, 0);
    click(window, "btDown");
    click(window, "btSave");
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("请在左侧选择要设置的快递单据！"), QStringLiteral("请选择要设置的票据类型！")}));
    EXPECT_EQ(child<QSpinBox>(window, "edtYMove")->value(), 0);
}

TEST_F(CalibrationTest, TheLockWindowPreselectsOnlyTheExactStoredName)
{
    struct Case {
        QString stored;
        int index;
    };
    // Only the exact stored spelling is preselected: index 1 is Epson LQ-630K in the fake list,
    // while another case or an empty setting leaves no selection and the lock button disabled.
    const Case cases[] = {{QStringLiteral("Epson LQ-630K"), 1}, {QStringLiteral("epson lq-630k"), -1}, {QString(), -1}};
    for (const Case& c : cases) {
        context.settings().setConfigByname(QStringLiteral("DefaultPrinter"), c.stored);
        TfmLockPrinter window(context);
        EXPECT_EQ(child<QComboBox>(window, "cbPrinters")->currentIndex(), c.index) << c.stored.toStdString();
        EXPECT_EQ(child<QPushButton>(window, "btLock")->isEnabled(), c.index >= 0);
    }
    EXPECT_TRUE(messages.messages.isEmpty());

    TfmLockPrinter window(context);
    // Index 2 is the PDF printer name in the fake list, so locking stores that name and makes it
    // current.
    child<QComboBox>(window, "cbPrinters")->setCurrentIndex(2);
    click(window, "btLock");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("默认票据打印机设置成功！")});
    EXPECT_EQ(context.settings().getConfigByname(QStringLiteral("DefaultPrinter")), QStringLiteral("PDF文件"));
    EXPECT_EQ(printers.currentPrinter(), QStringLiteral("PDF文件"));
}

TEST_F(CalibrationTest, TheLockWindowSaysWhenThereIsNoPrinter)
{
    // With no printers the window says so as it opens and disables both buttons.
    printers.names.clear();
    TfmLockPrinter window(context);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("没有检测到打印机！请安装打印机并重启动本软件！")});
    EXPECT_FALSE(child<QPushButton>(window, "btAdapt")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "btLock")->isEnabled());
}

TEST_F(CalibrationTest, PickingAPresetFillsTheChoiceForTheChosenPrinter)
{
    IniFile& ini = context.userIniFile();
    // OKI comes first in the preset list, so it is shown on opening, while the last choice from
    // printeruse fills the editable fields.
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("printers"), QStringLiteral("OKI 5860SP,Epson LQ-630K"));
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.OKI 5860SP.x"), QStringLiteral("12"));
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.Epson LQ-630K.x"), QStringLiteral("-25"));
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.Epson LQ-630K.y"), QStringLiteral("40"));
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.Epson LQ-630K.d"), QStringLiteral("横向"));
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.Epson LQ-630K.board"), QStringLiteral("靠左"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("printers"), QStringLiteral("我的打印机"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("我的打印机.y"), QStringLiteral("-15"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("我的打印机.d"), QStringLiteral("纵向"));

    TfrmPrinterParam window(context, QStringLiteral("Epson LQ-630K"));
    auto* printer = child<QComboBox>(window, "cbPrinter");
    EXPECT_EQ(printer->currentText(), QStringLiteral("Epson LQ-630K"));
    // The printer given at construction is fixed.
    EXPECT_FALSE(printer->isEnabled());
    // The first preset is shown, the last choice is offered.
    EXPECT_EQ(child<QLineEdit>(window, "edtPresetX")->text(), QStringLiteral("12"));
    EXPECT_EQ(child<QLineEdit>(window, "edtModel")->text(), QStringLiteral("我的打印机"));
    // The last choice has no x, so edtX stays 0.
    EXPECT_EQ(child<QSpinBox>(window, "edtX")->value(), 0);
    EXPECT_EQ(child<QSpinBox>(window, "edtY")->value(), -15);
    EXPECT_EQ(child<QComboBox>(window, "cbDirection")->currentText(), QStringLiteral("纵向"));

    // Picking preset 1 copies all of it, model name and board included, into the choice.
    window.pickPreset(1);
    EXPECT_EQ(child<QLineEdit>(window, "edtPresetX")->text(), QStringLiteral("-25"));
    EXPECT_EQ(child<QLineEdit>(window, "edtModel")->text(), QStringLiteral("Epson LQ-630K"));
    EXPECT_EQ(child<QSpinBox>(window, "edtX")->value(), -25);
    EXPECT_EQ(child<QSpinBox>(window, "edtY")->value(), 40);
    EXPECT_EQ(child<QComboBox>(window, "cbDirection")->currentText(), QStringLiteral("横向"));
    EXPECT_EQ(child<QPlainTextEdit>(window, "memBoard")->toPlainText(), QStringLiteral("靠左"));

    addTemplate({1, QStringLiteral("支票（工行）")});
    messages.answer = true;
    // apply uses the choice now shown, and its 横向 is stored as HVPrint 1.
    EXPECT_EQ(window.apply(), PresetApplied::Done);
    EXPECT_EQ(stored(1), QStringLiteral("-25,40,1"));
}

// Nothing invented ships: the first start offers only the pseudo entry, which says how
// to keep a preset.
TEST(PrinterPresets, NoneShipWithTheProgram)
{
    Home home;
    EXPECT_EQ(presetModels(home.context.userIniFile()), QStringList{kNoPresets});
    // Reading the list does not create the PrinterWeKnow section.
    EXPECT_FALSE(home.context.userIniFile().sectionExists(QStringLiteral("PrinterWeKnow")));
    const QString howTo = QStringLiteral("在【打印整体偏移调整】中调准偏移后，点【保存为预设】按打印机型号保存");

    TfrmPrintOffset offsets(home.context, kChequeId);
    auto* presets = child<QComboBox>(offsets, "cbPresets");
    EXPECT_EQ(presets->count(), 1);
    EXPECT_EQ(presets->currentText(), kNoPresets);
    EXPECT_EQ(presets->itemData(0, Qt::ToolTipRole).toString(), howTo);
    EXPECT_EQ(child<QLabel>(offsets, "lbPresetNote")->text(), howTo);
    // With only the pseudo entry there is nothing to apply.
    EXPECT_FALSE(child<QPushButton>(offsets, "btApplyPreset")->isEnabled());

    TfrmPrinterParam adapt(home.context, QString());
    EXPECT_EQ(child<QComboBox>(adapt, "cbPresets")->currentText(), kNoPresets);
    EXPECT_EQ(child<QLabel>(adapt, "lbPresetHowTo")->text(), howTo);
    // isVisibleTo checks visibility without showing the window.
    EXPECT_TRUE(child<QLabel>(adapt, "lbPresetHowTo")->isVisibleTo(&adapt));
    // Picking the pseudo entry copies nothing into the user's choice.
    child<QSpinBox>(adapt, "edtX")->setValue(33);
    // The pseudo entry carries no values, so the 33 typed before stays.
    adapt.pickPreset(0);
    EXPECT_EQ(child<QSpinBox>(adapt, "edtX")->value(), 33);
}

// Measured on this printer, kept under its model, then set on every template at once.
TEST_F(OffsetWindowTest, KeepsTheMeasuredOffsetsAsAPresetAndAppliesItToEveryTemplate)
{
    // The current printer's name is offered as the preset's model.
    printers.current = QStringLiteral("Epson LQ-630K");
    TfrmPrintOffset window(context, 5);
    click(window, "btDown"); // measured: -25, 50
    QString offered;
    {
        // The lambda answers the name dialog: it records the offered name and clicks OK.
        WhenShown<TfrmInputValue> answer([&offered](TfrmInputValue& dialog) {
            auto* value = dialog.findChild<QComboBox*>(QStringLiteral("edtValue"));
            offered = value->currentText();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
        });
        click(window, "btSavePreset");
        EXPECT_TRUE(answer.shown);
    }
    EXPECT_EQ(offered, QStringLiteral("Epson LQ-630K"));
    // Template 5 is not landscape, so the preset keeps 纵向 with the measured -25, 50.
    EXPECT_EQ(readPreset(context.userIniFile(), QStringLiteral("Epson LQ-630K")),
              (PrinterPreset{QStringLiteral("Epson LQ-630K"), -25, 50, QStringLiteral("纵向"), {}, {}}));
    auto* presets = child<QComboBox>(window, "cbPresets");
    EXPECT_EQ(presets->currentText(), QStringLiteral("Epson LQ-630K"));
    // The one kept preset replaces the pseudo entry.
    EXPECT_EQ(presets->count(), 1);
    EXPECT_EQ(child<QLabel>(window, "lbPresetNote")->text(), QStringLiteral("整体右移-25，整体下移50（0.1毫米），纵向"));
    ASSERT_TRUE(child<QPushButton>(window, "btApplyPreset")->isEnabled());
    {
        // The adapting window offers it ready to apply, for this printer.
        TfrmPrinterParam adapt(context, QStringLiteral("Epson LQ-630K"));
        EXPECT_EQ(child<QComboBox>(adapt, "cbPresets")->currentText(), QStringLiteral("Epson LQ-630K"));
        EXPECT_FALSE(child<QLabel>(adapt, "lbPresetHowTo")->isVisibleTo(&adapt));
        EXPECT_EQ(child<QSpinBox>(adapt, "edtX")->value(), -25);
        EXPECT_EQ(child<QSpinBox>(adapt, "edtY")->value(), 50);
        EXPECT_EQ(child<QComboBox>(adapt, "cbDirection")->currentText(), QStringLiteral("纵向"));
    }

    messages.messages.clear();
    messages.answer = true;
    click(window, "btApplyPreset");
    // Template 5 already matches after the nudge, so only 6 and the hidden 7 change, giving 2.
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("把预设【Epson LQ-630K】（整体右移-25，整体下移50（0.1毫米），纵向）"
                                                        "应用到所有模板吗？\n将修改2个模板，隐藏的模板也包括在内。"),
                                         QStringLiteral("已把预设【Epson LQ-630K】应用到2个模板。")}));
    for (int id : {5, 6, 7})
        EXPECT_EQ(stored(id), QStringLiteral("-25,50,0")) << id;

    // A second computer with the same model: the kept preset sets it in one click.
    db().execute(QStringLiteral("update ckTypeTable set XMove = 0, YMove = 0, HVPrint = 1"));
    // Every row is reset to 0,0 landscape first; the kept preset is preselected, and applying it
    // reloads the window's fields to YMove 50 and portrait.
    TfrmPrintOffset second(context, 6);
    EXPECT_EQ(child<QComboBox>(second, "cbPresets")->currentText(), QStringLiteral("Epson LQ-630K"));
    click(second, "btApplyPreset");
    EXPECT_EQ(stored(6), QStringLiteral("-25,50,0"));
    EXPECT_EQ(child<QSpinBox>(second, "edtYMove")->value(), 50);
    EXPECT_TRUE(child<QRadioButton>(second, "rbPortrait")->isChecked());
}

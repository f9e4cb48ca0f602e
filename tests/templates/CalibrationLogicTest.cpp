/*
 * Tests the calibration logic without windows: listing enabled templates, reading and saving a
 * template's frame, the centimetre text, reading presets and the last choice from Config.ini,
 * applying a chosen or kept preset to every template, locking the bill printer and saving presets.
 * Each test seeds ckTypeTable through the fixture, presets the answers in messages, then checks
 * the rows via stored, the recorded texts, and the INI file or current printer. Several tests drop
 * a table, rename it or add an aborting trigger so that failures must be reported as failures and
 * leave the rows untouched.
 */
#include "CalibrationFixture.h"

#include "platform/IniFile.h"
#include "templates/PrintOffsetLogic.h"
#include "templates/PrinterParamLogic.h"

using namespace slipcraft;

namespace {

// The board hint of the preset; the confirmation question of applyPresetToAllTemplates ends with
// it, so a mismatch shows the hint was not passed through.
const QString kBoard = QStringLiteral("挡板靠左，对准刻度3");

} // namespace

TEST_F(CalibrationTest, ListsEnabledNamedTemplatesByName)
{
    addTemplate({4, QStringLiteral("进账单（建行）")});
    addTemplate({2, QStringLiteral("支票（工行）")});
    addTemplate({3, QStringLiteral("支票（停用）"), QStringLiteral("停用隐藏")});
    addTemplate({5, QString()});
    addTemplate({6, QStringLiteral("电汇单（农行）")});

    // Template 3 is left out by its Visiable value and template 5 by its null name; the rest are
    // sorted by name, so the ids come out 2, 6, 4 rather than in id order.
    EXPECT_EQ(loadEnabledTemplates(db()),
              (QList<ListedTemplate>{{QStringLiteral("支票（工行）"), 2},
                                     {QStringLiteral("电汇单（农行）"), 6},
                                     {QStringLiteral("进账单（建行）"), 4}}));
}

TEST_F(CalibrationTest, ReadsTheFrameOfTheListedName)
{
    struct Case {
        QVariant orientation, paperWidth, paperHeight, pictureWidth;
        bool landscape;
        int expectedPaperWidth, expectedPaperHeight, expectedPictureWidth;
    };
    // HVPrint 1 and 2 both count as landscape, 0 and NULL do not. A NULL paper width or a zero
    // paper height replaces both paper sides with 2300 by 1270, and a NULL picture width becomes
    // 780 while the picture height 400 is kept.
    const Case cases[] = {
        {0, 2000, 1000, 800, false, 2000, 1000, 800},
        {1, 2000, 1000, 800, true, 2000, 1000, 800},
        {2, 2000, 1000, 800, true, 2000, 1000, 800},
        {QVariant(), 2000, 1000, 800, false, 2000, 1000, 800},
        // A missing paper size is the usual bill paper; a missing picture the window's own.
        {0, QVariant(), 1000, QVariant(), false, 2300, 1270, 780},
        {0, 2000, 0, 800, false, 2300, 1270, 800},
    };
    for (const Case& c : cases) {
        db().execute(QStringLiteral("delete from ckTypeTable"));
        Template t{9, QStringLiteral("支票（工行）"), QStringLiteral("启用"), -25, 40, c.orientation, c.paperWidth,
                   c.paperHeight, c.pictureWidth, 400};
        addTemplate(t);
        // The name is trimmed before the lookup, so the surrounding space and tab still find the
        // row, and the stored name comes back without them.
        const std::optional<StoredFrame> stored = loadTemplateFrame(db(), QStringLiteral(" 支票（工行）\t"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->id, 9);
        EXPECT_EQ(stored->name, QStringLiteral("支票（工行）"));
        const TemplateFrame expected{-25, 40, c.expectedPictureWidth, 400, c.expectedPaperWidth, c.expectedPaperHeight,
                                     c.landscape};
        EXPECT_EQ(stored->frame, expected) << c.orientation.toString().toStdString();
    }
    // An unknown name yields an empty optional, not a default frame.
    EXPECT_FALSE(loadTemplateFrame(db(), QStringLiteral("支票（建行）")));
}

TEST_F(CalibrationTest, SavingReportsByTheRowsTheDatabaseChanged)
{
    addTemplate({3, QStringLiteral("支票（工行）")});
    addTemplate({4, QStringLiteral("支票（建行）")});
    // The fields in order are the x and y offsets, picture width and height, paper width and
    // height, and landscape.
    const TemplateFrame frame{15, -30, 900, 500, 2400, 1100, true};

    // Changed means the update touched a row; template 4 keeps 0,0,0, so the update is limited to
    // the given id.
    EXPECT_EQ(saveTemplateFrame(db(), 3, frame), FrameSaved::Changed);
    EXPECT_EQ(loadTemplateFrame(db(), QStringLiteral("支票（工行）"))->frame, frame);
    EXPECT_EQ(stored(4), QStringLiteral("0,0,0"));
    // The same values again still touch the row.
    EXPECT_EQ(saveTemplateFrame(db(), 3, frame), FrameSaved::Changed);

    // With the row gone the statement still succeeds but touches nothing, which is Unchanged
    // rather than Failed.
    db().execute(QStringLiteral("delete from ckTypeTable where CheckTypeId=3"));
    EXPECT_EQ(saveTemplateFrame(db(), 3, frame), FrameSaved::Unchanged);

    // Dropping the table makes the statement itself fail; the optional error out-parameter then
    // receives a non-empty text.
    db().execute(QStringLiteral("drop table ckTypeTable"));
    QString error;
    EXPECT_EQ(saveTemplateFrame(db(), 4, frame, &error), FrameSaved::Failed);
    EXPECT_FALSE(error.isEmpty());
    // A failed statement is never told as a success, quiet or not.
    const FrameSaveReport failure{QStringLiteral("票据整体属性量修改出错！"), true, true};
    // frameSaveReport maps an outcome and a flag to the report to show; for Failed the same report
    // comes back whichever flag is passed.
    EXPECT_EQ(frameSaveReport(FrameSaved::Failed, true), failure);
    EXPECT_EQ(frameSaveReport(FrameSaved::Failed, false), failure);
}

TEST(CentimetreText, ShowsTheSizeWithoutItsSign)
{
    // Tenths of a millimetre become centimetres by dividing by 100, dropping the sign and trailing
    // zeros: -25 gives 0.25, 1270 gives 12.7, -3000 gives 30, 0 gives 0.
    const std::pair<int, QString> cases[] = {
        {-25, QStringLiteral("=0.25厘米")}, {25, QStringLiteral("=0.25厘米")}, {0, QStringLiteral("=0厘米")},
        {1270, QStringLiteral("=12.7厘米")}, {-3000, QStringLiteral("=30厘米")}, {5, QStringLiteral("=0.05厘米")},
    };
    for (const auto& [tenthMm, text] : cases)
        EXPECT_EQ(centimetreText(tenthMm), text) << tenthMm;
}

TEST_F(CalibrationTest, ReadsPresetsAndTheLastChoiceFromConfigIni)
{
    IniFile& ini = context.userIniFile();
    // With nothing stored the model list holds only the pseudo entry, and there is no last choice.
    EXPECT_EQ(presetModels(ini), QStringList{QStringLiteral("没有预选打印机配置")});
    EXPECT_FALSE(lastAppliedPreset(ini));

    // The model list is comma separated; the space after a comma and the empty entries are
    // dropped, leaving two models.
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("printers"), QStringLiteral("Epson LQ-630K, OKI 5860SP,,"));
    // The section is the same whatever its case.
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.Epson LQ-630K.x"), QStringLiteral("-25"));
    // This key spells the model in capitals and its 40 is still read, so keys are matched without
    // case as well.
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.EPSON LQ-630K.y"), QStringLiteral("40"));
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.Epson LQ-630K.d"), QStringLiteral("横向"));
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.Epson LQ-630K.board"), kBoard);
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.Epson LQ-630K.img"), QStringLiteral("image/lq.jpg"));
    // A non-numeric x reads as no value, like a missing key, so the OKI preset comes back with no
    // offsets, orientation, board or image.
    ini.writeString(QStringLiteral("printerweknow"), QStringLiteral("default.OKI 5860SP.x"), QStringLiteral("左5"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("printers"), QStringLiteral("LQ"));
    // An empty LQ.x likewise leaves the last choice without an x while its y is read.
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("LQ.x"), QString());
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("LQ.y"), QStringLiteral("15"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("LQ.d"), QStringLiteral("纵向"));
    ini.writeString(QStringLiteral("printeruse"), QStringLiteral("LQ.board"), QStringLiteral("靠右"));

    EXPECT_EQ(presetModels(ini), (QStringList{QStringLiteral("Epson LQ-630K"), QStringLiteral("OKI 5860SP")}));
    EXPECT_EQ(readPreset(ini, QStringLiteral("Epson LQ-630K")),
              (PrinterPreset{QStringLiteral("Epson LQ-630K"), -25, 40, QStringLiteral("横向"), kBoard,
                             QStringLiteral("image/lq.jpg")}));
    EXPECT_EQ(readPreset(ini, QStringLiteral("OKI 5860SP")),
              (PrinterPreset{QStringLiteral("OKI 5860SP"), std::nullopt, std::nullopt, {}, {}, {}}));
    // The last choice is read from the printeruse section under the name its printers entry holds;
    // it has no image.
    EXPECT_EQ(lastAppliedPreset(ini),
              (PrinterPreset{QStringLiteral("LQ"), std::nullopt, 15, QStringLiteral("纵向"), QStringLiteral("靠右"), {}}));
}

TEST_F(CalibrationTest, ApplyingAPresetChecksEverythingBeforeAnyTemplateChanges)
{
    addTemplate({1, QStringLiteral("支票（工行）"), QStringLiteral("启用"), 5, 6, 0});
    // The fields are the model name, the printer, x, y, orientation and board; the save test shows
    // the first kept under printers and the second as PrinterName.
    const PresetChoice valid{QStringLiteral("LQ-630K"), QStringLiteral("Epson LQ-630K"), -25, 40, QStringLiteral("横向"), kBoard};
    struct Case {
        const char* what;
        PresetChoice choice;
        bool answer;
        PresetApplied outcome;
        QString refusal;
    };
    PresetChoice noOrientation = valid;
    noOrientation.orientation.clear();
    PresetChoice oddOrientation = valid;
    oddOrientation.orientation = QStringLiteral("1");
    PresetChoice noModel = valid;
    noModel.model = QStringLiteral(" \t");
    PresetChoice noPrinter = valid;
    noPrinter.printer.clear();
    // Declining ends before any check. Each remaining case breaks one field and gets that field's
    // own refusal text; an orientation of "1" is refused though HVPrint holds numbers, and a blank
    // model gives ModelMissing instead of Refused.
    const Case cases[] = {
        {"declined", valid, false, PresetApplied::Declined, QString()},
        {"no orientation", noOrientation, true, PresetApplied::Refused, QStringLiteral("请选择打印方向！")},
        {"odd orientation", oddOrientation, true, PresetApplied::Refused, QStringLiteral("非法的打印方向参数！")},
        {"no model", noModel, true, PresetApplied::ModelMissing, QStringLiteral("请输入适配打印机类型名！")},
        {"no printer", noPrinter, true, PresetApplied::Refused, QStringLiteral("请选择你的票据打印机！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.messages.clear();
        messages.answer = c.answer;
        // Whatever the outcome, the same question is recorded first and at most one refusal
        // follows; the template stays 5,6,0, no printeruse section is written and Office stays
        // current, so nothing is changed before every check passes.
        EXPECT_EQ(applyPresetToAllTemplates(context, c.choice), c.outcome);
        ASSERT_FALSE(messages.messages.isEmpty());
        EXPECT_TRUE(messages.messages[0].question);
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("确认"));
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("你确认对所有单据应用该设置吗？\r请在打印测试前调整好挡板！-") + kBoard);
        EXPECT_EQ(shownTexts().mid(1), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(stored(1), QStringLiteral("5,6,0"));
        EXPECT_FALSE(IniFile(home.path(QStringLiteral("Config.ini"))).sectionExists(QStringLiteral("printeruse")));
        EXPECT_EQ(printers.currentPrinter(), QStringLiteral("Office"));
    }
}

TEST_F(CalibrationTest, ApplyingAPresetSetsEveryTemplateAndRemembersTheChoice)
{
    addTemplate({1, QStringLiteral("支票（工行）"), QStringLiteral("启用"), 5, 6, 0});
    addTemplate({2, QStringLiteral("支票（停用）"), QStringLiteral("停用隐藏"), 7, 8, 1});
    addTemplate({3, QStringLiteral("电汇单（农行）"), QStringLiteral("启用"), 9, 10, QVariant()});
    messages.answer = true;
    // The printer is given in lower case, yet the installed Epson LQ-630K becomes current, so it
    // is matched without case.
    const PresetChoice choice{QStringLiteral("LQ-630K"), QStringLiteral("epson lq-630k"), -25, 40, QStringLiteral("纵向"), kBoard};

    EXPECT_EQ(applyPresetToAllTemplates(context, choice), PresetApplied::Done);

    // The hidden template 2 and the NULL-orientation template 3 are updated too, and 纵向 is stored
    // as HVPrint 0.
    for (int id : {1, 2, 3})
        EXPECT_EQ(stored(id), QStringLiteral("-25,40,0")) << id;
    // After the question come two texts: one for the templates, one for the configuration.
    EXPECT_EQ(shownTexts().mid(1), (QStringList{QStringLiteral("应用单据成功！"), QStringLiteral("配置修改成功！")}));
    const IniFile ini(home.path(QStringLiteral("Config.ini")));
    const QString section = QStringLiteral("printeruse");
    // The choice is kept under printeruse: printers names the model, and each value sits under the
    // model name plus a key, with the printer name kept as typed.
    EXPECT_EQ(ini.readString(section, QStringLiteral("printers")), QStringLiteral("LQ-630K"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("LQ-630K.PrinterName")), QStringLiteral("epson lq-630k"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("LQ-630K.x")), QStringLiteral("-25"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("LQ-630K.y")), QStringLiteral("40"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("LQ-630K.d")), QStringLiteral("纵向"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("LQ-630K.board")), kBoard);
    EXPECT_EQ(printers.currentPrinter(), QStringLiteral("Epson LQ-630K"));
}

TEST_F(CalibrationTest, ATemplateThatRefusesTheUpdateLeavesAllOfThemAsTheyWere)
{
    addTemplate({1, QStringLiteral("支票（工行）"), QStringLiteral("启用"), 5, 6, 0});
    addTemplate({2, QStringLiteral("支票（建行）"), QStringLiteral("启用"), 7, 8, 0});
    // The trigger aborts only the update of template 2, yet template 1 is left as it was too, so
    // the templates change together or not at all.
    db().execute(QStringLiteral("create trigger refuse before update on ckTypeTable when old.CheckTypeId = 2 "
                                "begin select raise(abort, 'refused'); end"));
    messages.answer = true;
    const PresetChoice choice{QStringLiteral("LQ-630K"), QStringLiteral("Epson LQ-630K"), -25, 40, QStringLiteral("横向"), kBoard};

    // The choice is still remembered and the printer made current.
    EXPECT_EQ(applyPresetToAllTemplates(context, choice), PresetApplied::Failed);
    // The template failure is reported and the configuration success follows, so the INI file and
    // the printer are still updated after the templates fail.
    EXPECT_EQ(shownTexts().mid(1), (QStringList{QStringLiteral("应用单据失败！！"), QStringLiteral("配置修改成功！")}));
    EXPECT_EQ(stored(1), QStringLiteral("5,6,0"));
    EXPECT_EQ(stored(2), QStringLiteral("7,8,0"));
    EXPECT_EQ(IniFile(home.path(QStringLiteral("Config.ini"))).readString(QStringLiteral("printeruse"), QStringLiteral("printers")),
              QStringLiteral("LQ-630K"));
    EXPECT_EQ(printers.currentPrinter(), QStringLiteral("Epson LQ-630K"));
}

TEST_F(CalibrationTest, LockingStoresTheBillPrinterAndMakesItCurrent)
{
    struct Case {
        QString name;
        bool locked;
        QString message;
        QString setting;
        QString current;
    };
    // A blank name is refused and nothing stored. An unknown name such as Canon is stored and
    // reported done, but Office stays current; the lower-case Epson name selects the installed
    // spelling while the setting keeps the typed one.
    const Case cases[] = {
        {QStringLiteral("epson lq-630k"), true, QStringLiteral("默认票据打印机设置成功！"), QStringLiteral("epson lq-630k"),
         QStringLiteral("Epson LQ-630K")},
        {QStringLiteral(" \t"), false, QStringLiteral("请选择票据打印机！"), QString(), QStringLiteral("Office")},
        // Not installed here: stored for when it is, nothing selected now.
        {QStringLiteral("Canon"), true, QStringLiteral("默认票据打印机设置成功！"), QStringLiteral("Canon"), QStringLiteral("Office")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Clears the stored setting so each case starts without one and the refused case reads
        // empty.
        db().execute(QStringLiteral("delete from configtable where cname='DefaultPrinter'"));
        messages.messages.clear();
        printers.current = QStringLiteral("Office");
        EXPECT_EQ(lockBillPrinter(context, c.name), c.locked);
        EXPECT_EQ(shownTexts(), QStringList{c.message});
        EXPECT_EQ(context.settings().getConfigByname(QStringLiteral("DefaultPrinter")), c.setting);
        EXPECT_EQ(printers.currentPrinter(), c.current);
    }
}

TEST_F(CalibrationTest, ALockThatCannotBeStoredIsNotReportedAsDone)
{
    db().execute(QStringLiteral("drop table configtable"));
    // With configtable gone the setting cannot be written: one message is shown, not the success
    // text, and Office stays current, so the printer is selected only when storing succeeds.
    EXPECT_FALSE(lockBillPrinter(context, QStringLiteral("Epson LQ-630K")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_NE(messages.messages[0].text, QStringLiteral("默认票据打印机设置成功！"));
    EXPECT_EQ(printers.currentPrinter(), QStringLiteral("Office"));
}

TEST_F(CalibrationTest, APresetIsAppliedToEveryTemplateThatDiffers)
{
    // A kept preset for model LQ-630K, with no board or image.
    const auto preset = [](std::optional<int> x, std::optional<int> y, const QString& orientation) {
        return PrinterPreset{QStringLiteral("LQ-630K"), x, y, orientation, {}, {}};
    };
    struct Case {
        const char* what;
        PrinterPreset preset;
        // The number of templates changed, or -1 when nothing is applied.
        int result;
        QStringList stored; // of templates 1, 2, 3
        QStringList shown;
    };
    // Template 1 already has -25,40,0, so a full preset changes 2 and 3, the hidden one included.
    // Without an orientation each HVPrint stays, NULL too. A missing offset or unknown orientation
    // changes nothing and returns -1; when nothing differs 0 comes back and no question is asked.
    const Case cases[] = {
        {"offsets and orientation, the hidden template too", preset(-25, 40, QStringLiteral("纵向")), 2,
         {"-25,40,0", "-25,40,0", "-25,40,0"},
         {"把预设【LQ-630K】（整体右移-25，整体下移40（0.1毫米），纵向）应用到所有模板吗？\n将修改2个模板，隐藏的模板也包括在内。",
          "已把预设【LQ-630K】应用到2个模板。"}},
        {"without an orientation each template keeps its own", preset(5, 6, QString()), 2,
         {"5,6,0", "5,6,1", "5,6,"},
         {"把预设【LQ-630K】（整体右移5，整体下移6（0.1毫米））应用到所有模板吗？\n将修改2个模板，隐藏的模板也包括在内。",
          "已把预设【LQ-630K】应用到2个模板。"}},
        {"nothing differs", preset(-25, 40, QString()), 0, {"-25,40,0", "-25,40,1", "-25,40,"},
         {"所有模板已是预设【LQ-630K】的偏移，无需修改。"}},
        {"an offset missing", preset(-25, std::nullopt, QStringLiteral("纵向")), -1, {"-25,40,0", "5,6,1", "7,8,"},
         {"预设【LQ-630K】没有完整的偏移值，无法应用。"}},
        {"an odd orientation", preset(-25, 40, QStringLiteral("倒向")), -1, {"-25,40,0", "5,6,1", "7,8,"},
         {"非法的打印方向参数！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(QStringLiteral("delete from ckTypeTable"));
        addTemplate({1, QStringLiteral("支票（工行）"), QStringLiteral("启用"), -25, 40, 0});
        addTemplate({2, QStringLiteral("支票（停用）"), QStringLiteral("停用隐藏"), 5, 6, 1});
        addTemplate({3, QStringLiteral("电汇单（农行）"), QStringLiteral("启用"), 7, 8, QVariant()});
        // Only this case first moves every template to the preset's offsets, keeping the seeded
        // orientations.
        if (QString::fromUtf8(c.what) == QStringLiteral("nothing differs"))
            db().execute(QStringLiteral("update ckTypeTable set XMove = -25, YMove = 40"));
        messages.messages.clear();
        messages.answer = true;
        EXPECT_EQ(applyPresetToEveryTemplate(context, c.preset), c.result);
        EXPECT_EQ((QStringList{stored(1), stored(2), stored(3)}), c.stored);
        EXPECT_EQ(shownTexts(), c.shown);
    }

    // No keeps every template as it was.
    messages.messages.clear();
    messages.answer = false;
    // Declining returns -1 and leaves the rows; only the question is recorded.
    EXPECT_EQ(applyPresetToEveryTemplate(context, preset(0, 0, QStringLiteral("横向"))), -1);
    EXPECT_EQ(stored(1), QStringLiteral("-25,40,0"));
    EXPECT_EQ(messages.messages.size(), 1);
}

TEST_F(CalibrationTest, SavingAPresetAddsOrReplacesTheModel)
{
    IniFile& ini = context.userIniFile();
    // The model is trimmed before it is saved; the last argument picks the stored orientation,
    // true giving 横向.
    ASSERT_TRUE(savePreset(context, QStringLiteral(" Epson LQ-630K "), -25, 40, false));
    ASSERT_TRUE(savePreset(context, QStringLiteral("OKI 5860SP"), 10, 0, true));
    EXPECT_EQ(presetModels(ini), (QStringList{QStringLiteral("Epson LQ-630K"), QStringLiteral("OKI 5860SP")}));
    EXPECT_EQ(readPreset(ini, QStringLiteral("OKI 5860SP")),
              (PrinterPreset{QStringLiteral("OKI 5860SP"), 10, 0, QStringLiteral("横向"), {}, {}}));
    EXPECT_EQ(shownTexts().last(), QStringLiteral("已保存打印机型号【OKI 5860SP】的预设：整体右移10，整体下移0（0.1毫米），横向。"));

    // The same model in other letters is the kept one, replaced only when the user agrees.
    ini.writeString(QStringLiteral("PrinterWeKnow"), QStringLiteral("default.Epson LQ-630K.board"), kBoard);
    messages.messages.clear();
    messages.answer = false;
    // A model differing only in case is the same preset, so the user is asked; declined, the saved
    // x stays -25.
    EXPECT_FALSE(savePreset(context, QStringLiteral("epson lq-630k"), 1, 2, true));
    EXPECT_EQ(readPreset(ini, QStringLiteral("Epson LQ-630K")).x, -25);
    messages.answer = true;
    EXPECT_TRUE(savePreset(context, QStringLiteral("epson lq-630k"), 1, 2, true));
    EXPECT_EQ(presetModels(ini), (QStringList{QStringLiteral("Epson LQ-630K"), QStringLiteral("OKI 5860SP")}));
    // Accepted, the preset keeps its stored spelling and board, takes the new offsets, and the
    // list still holds two models.
    EXPECT_EQ(readPreset(ini, QStringLiteral("Epson LQ-630K")),
              (PrinterPreset{QStringLiteral("Epson LQ-630K"), 1, 2, QStringLiteral("横向"), kBoard, {}}));
    EXPECT_EQ(shownTexts().first(), QStringLiteral("已有打印机型号【Epson LQ-630K】的预设，用当前的偏移替换它吗？"));

    // A comma would split the list, "=" end the key; the pseudo entry names no printer.
    for (const QString& refused : {QStringLiteral("LQ,630K"), QStringLiteral("LQ=630K"), kNoPresets}) {
        messages.messages.clear();
        // Each refused name shows the same single message and saves nothing, which leaves the list
        // at two models.
        EXPECT_FALSE(savePreset(context, refused, 1, 2, false));
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打印机型号名不能含有逗号或等号，也不能是“没有预选打印机配置”。")});
    }
    EXPECT_EQ(presetModels(ini).size(), 2);
}

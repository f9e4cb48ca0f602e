/*
 * Keeps printer presets and the last applied choice in the user's ini file and writes offsets into
 * the template table. Presets sit in kKnownSection as a comma-separated "printers" list plus
 * "default.<model>." keys ending in x, y, d, board and img. The last choice sits in kUsedSection
 * as "printers" = model plus "<model>." keys. savePreset adds or replaces a preset, and
 * applyPresetToEveryTemplate changes only templates that differ from a preset.
 * applyPresetToAllTemplates overwrites every template from the dialog's choice, records it and
 * selects the printer, while lockBillPrinter stores and selects the bill printer. The functions
 * taking an AppContext report outcomes through its messages.
 */
#include "templates/PrinterParamLogic.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/printing/PrintService.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

namespace slipcraft {

namespace {

const QString kHint = QStringLiteral("提示");
const QString kKnownSection = QStringLiteral("PrinterWeKnow");
const QString kUsedSection = QStringLiteral("printeruse");
// These two texts must match the dialog's kLandscape and kPortrait, since a chosen or stored
// orientation is compared with them exactly.
const QString kLandscape = QStringLiteral("横向");
const QString kPortrait = QStringLiteral("纵向");

// The text is trimmed before conversion; an empty or non-integer text such as "1.5" gives nothing
// instead of 0.
std::optional<int> integerValue(const QString& text)
{
    bool ok = false;
    const int value = trimText(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString presetHowTo()
{
    return QStringLiteral("在【打印整体偏移调整】中调准偏移后，点【保存为预设】按打印机型号保存");
}

QStringList presetModels(const IniFile& ini)
{
    QStringList models;
    // Pieces are trimmed and empty ones dropped: "A, ,B," gives A and B. Duplicates are kept as
    // written.
    const QStringList pieces = ini.readString(kKnownSection, QStringLiteral("printers")).split(QLatin1Char(','));
    for (const QString& piece : pieces)
        if (const QString model = trimText(piece); !model.isEmpty())
            models.append(model);
    // The pseudo entry keeps the list from ever being empty, so the dialog's combo always has an
    // index 0.
    if (models.isEmpty())
        models.append(kNoPresets);
    return models;
}

PrinterPreset readPreset(const IniFile& ini, const QString& model)
{
    // For model "X1" the keys read are "default.X1.x", "default.X1.y", "default.X1.d",
    // "default.X1.board" and "default.X1.img".
    const QString key = QStringLiteral("default.") + model + QLatin1Char('.');
    PrinterPreset preset;
    preset.model = model;
    preset.x = integerValue(ini.readString(kKnownSection, key + QLatin1Char('x')));
    preset.y = integerValue(ini.readString(kKnownSection, key + QLatin1Char('y')));
    preset.orientation = ini.readString(kKnownSection, key + QLatin1Char('d'));
    preset.board = ini.readString(kKnownSection, key + QStringLiteral("board"));
    preset.image = ini.readString(kKnownSection, key + QStringLiteral("img"));
    return preset;
}

std::optional<PrinterPreset> lastAppliedPreset(const IniFile& ini)
{
    const QString model = ini.readString(kUsedSection, QStringLiteral("printers"));
    if (model.isEmpty())
        return std::nullopt;
    PrinterPreset preset;
    preset.model = model;
    preset.x = integerValue(ini.readString(kUsedSection, model + QStringLiteral(".x")));
    preset.y = integerValue(ini.readString(kUsedSection, model + QStringLiteral(".y")));
    preset.orientation = ini.readString(kUsedSection, model + QStringLiteral(".d"));
    preset.board = ini.readString(kUsedSection, model + QStringLiteral(".board"));
    return preset;
}

bool savePreset(AppContext& context, const QString& model, int x, int y, bool landscape)
{
    UserMessages& messages = context.messages();
    const QString name = trimText(model);
    if (name.isEmpty())
        return false;
    // The list is split at commas, a key ends at "=", and the pseudo entry names no printer.
    if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('=')) || name == kNoPresets) {
        messages.show(QStringLiteral("打印机型号名不能含有逗号或等号，也不能是“") + kNoPresets + QStringLiteral("”。"), kHint);
        return false;
    }
    IniFile& ini = context.userIniFile();
    QStringList models = presetModels(ini);
    models.removeAll(kNoPresets);
    QString key = name;
    // Matching ignores case. Saving "x1" while "X1" is kept asks once, then writes under the kept
    // spelling "X1" without adding a list entry. A refusal returns before anything is written.
    for (const QString& kept : std::as_const(models)) {
        if (kept.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!messages.ask(QStringLiteral("已有打印机型号【") + kept + QStringLiteral("】的预设，用当前的偏移替换它吗？"),
                          QStringLiteral("确认")))
            return false;
        key = kept;
    }
    // Only a name that matched no kept model joins the list.
    if (key == name && !models.contains(name))
        models.append(name);
    const QString prefix = QStringLiteral("default.") + key + QLatin1Char('.');
    bool written = ini.writeString(kKnownSection, QStringLiteral("printers"), models.join(QLatin1Char(',')));
    // Each write call stands left of && so it runs even after an earlier write failed; any failure
    // still makes the result false.
    written = ini.writeInteger(kKnownSection, prefix + QLatin1Char('x'), x) && written;
    written = ini.writeInteger(kKnownSection, prefix + QLatin1Char('y'), y) && written;
    // Only the list and the x, y and d keys are written, so an existing preset keeps its board
    // note and picture.
    written = ini.writeString(kKnownSection, prefix + QLatin1Char('d'), landscape ? kLandscape : kPortrait) && written;
    if (!written) {
        messages.show(QStringLiteral("无法写入配置文件 ") + ini.path(), kHint, UserMessages::Icon::Error);
        return false;
    }
    messages.show(QStringLiteral("已保存打印机型号【") + key + QStringLiteral("】的预设：整体右移%1，整体下移%2（0.1毫米），").arg(x).arg(y)
                      + (landscape ? kLandscape : kPortrait) + QStringLiteral("。"),
                  kHint);
    return true;
}

int applyPresetToEveryTemplate(AppContext& context, const PrinterPreset& preset)
{
    UserMessages& messages = context.messages();
    if (!preset.x || !preset.y) {
        messages.show(QStringLiteral("预设【") + preset.model + QStringLiteral("】没有完整的偏移值，无法应用。"), kHint);
        return -1;
    }
    const QString orientation = trimText(preset.orientation);
    // An empty orientation is allowed and leaves templates' own; any other text must be exactly
    // one of the two constants.
    if (!orientation.isEmpty() && orientation != kLandscape && orientation != kPortrait) {
        messages.show(QStringLiteral("非法的打印方向参数！"), kHint);
        return -1;
    }
    // A preset without an orientation leaves each template's own.
    SqlParams values{{QStringLiteral("x"), *preset.x}, {QStringLiteral("y"), *preset.y}};
    // The null tests are needed because in SQL "NULL <> :x" is not true, so templates without a
    // stored offset would otherwise never count as differing.
    QString differs = QStringLiteral("XMove is null or XMove <> :x or YMove is null or YMove <> :y");
    QString set = QStringLiteral("XMove = :x, YMove = :y");
    if (!orientation.isEmpty()) {
        values.insert(QStringLiteral("hv"), orientation == kLandscape ? 1 : 0);
        differs += QStringLiteral(" or HVPrint is null or HVPrint <> :hv");
        set += QStringLiteral(", HVPrint = :hv");
    }
    Database& db = context.db();
    try {
        // The count comes first so the question can state it; a count of 0 reports that nothing
        // needs changing and asks nothing.
        const int changing = db.scalar(QStringLiteral("select count(*) from ckTypeTable where ") + differs, values).toInt();
        const QString what = QStringLiteral("整体右移%1，整体下移%2（0.1毫米）").arg(*preset.x).arg(*preset.y)
            + (orientation.isEmpty() ? QString() : QStringLiteral("，") + orientation);
        if (changing == 0) {
            messages.show(QStringLiteral("所有模板已是预设【") + preset.model + QStringLiteral("】的偏移，无需修改。"), kHint);
            return 0;
        }
        if (!messages.ask(QStringLiteral("把预设【") + preset.model + QStringLiteral("】（") + what
                              + QStringLiteral("）应用到所有模板吗？\n将修改%1个模板，隐藏的模板也包括在内。").arg(changing),
                          QStringLiteral("确认")))
            return -1;
        int changed = 0;
        db.inTransaction([&] {
            // The update uses the same differs clause, so it touches only the rows that were
            // counted as differing; the message reports the number the update returned.
            changed = db.execute(QStringLiteral("update ckTypeTable set ") + set + QStringLiteral(" where ") + differs, values);
        });
        messages.show(QStringLiteral("已把预设【") + preset.model + QStringLiteral("】应用到%1个模板。").arg(changed), kHint);
        return changed;
    } catch (const DatabaseError& error) {
        messages.show(QStringLiteral("应用单据失败！！") + error.text(), kHint, UserMessages::Icon::Error);
        return -1;
    }
}

PresetApplied applyPresetToAllTemplates(AppContext& context, const PresetChoice& choice)
{
    UserMessages& messages = context.messages();
    // The confirmation comes before any check and shows the guide note, so a refused choice has
    // already been confirmed once.
    if (!messages.ask(QStringLiteral("你确认对所有单据应用该设置吗？\r请在打印测试前调整好挡板！-") + choice.board,
                      QStringLiteral("确认")))
        return PresetApplied::Declined;

    if (choice.orientation.isEmpty()) {
        messages.show(QStringLiteral("请选择打印方向！"), kHint);
        return PresetApplied::Refused;
    }
    if (choice.orientation != kLandscape && choice.orientation != kPortrait) {
        messages.show(QStringLiteral("非法的打印方向参数！"), kHint);
        return PresetApplied::Refused;
    }
    // Landscape is stored as 1 and portrait as 0, the same coding as in
    // applyPresetToEveryTemplate.
    const int orientationCode = choice.orientation == kLandscape ? 1 : 0;
    // Checked before any template changes: a refused choice leaves them all as they were.
    if (trimText(choice.model).isEmpty()) {
        messages.show(QStringLiteral("请输入适配打印机类型名！"), kHint);
        return PresetApplied::ModelMissing;
    }
    if (trimText(choice.printer).isEmpty()) {
        messages.show(QStringLiteral("请选择你的票据打印机！"), kHint);
        return PresetApplied::Refused;
    }

    int changed = 0;
    try {
        // A connection of its own on the same database file runs the update. It has no where
        // clause, so every row is rewritten and counted even when already equal. A DatabaseError
        // is turned into 0 changed.
        Database own(context.db().filePath(), QStringLiteral("PrinterParamApply"));
        own.inTransaction([&] {
            changed = own.execute(QStringLiteral("update CKTypeTable set XMove=:x, YMove=:y, HVPrint=:hv"),
                                  {{QStringLiteral("x"), choice.x},
                                   {QStringLiteral("y"), choice.y},
                                   {QStringLiteral("hv"), orientationCode}});
        });
    } catch (const DatabaseError&) {
        changed = 0;
    }
    // An empty template table also gives 0, so it is reported as a failure like a database error.
    const bool templatesSet = changed > 0;
    messages.show(templatesSet ? QStringLiteral("应用单据成功！") : QStringLiteral("应用单据失败！！"), kHint);

    // The choice is recorded whatever the template update did, and every write runs even after an
    // earlier one fails.
    IniFile& ini = context.userIniFile();
    const QString& model = choice.model;
    bool written = ini.writeString(kUsedSection, QStringLiteral("printers"), model);
    written = ini.writeString(kUsedSection, model + QStringLiteral(".PrinterName"), choice.printer) && written;
    written = ini.writeInteger(kUsedSection, model + QStringLiteral(".x"), choice.x) && written;
    written = ini.writeInteger(kUsedSection, model + QStringLiteral(".y"), choice.y) && written;
    written = ini.writeString(kUsedSection, model + QStringLiteral(".d"), choice.orientation) && written;
    written = ini.writeString(kUsedSection, model + QStringLiteral(".board"), choice.board) && written;
    // Without a print service no printer is selected, and the result still does not record that.
    if (PrintService* service = context.printService())
        setDefaultPrinter(*service, choice.printer, context.settings().getConfigByname(QStringLiteral("DefaultPrinter")));
    // A failed ini write gives Failed even when every template was set.
    if (!written) {
        messages.show(QStringLiteral("无法写入配置文件 ") + ini.path(), kHint, UserMessages::Icon::Error);
        return PresetApplied::Failed;
    }
    messages.show(QStringLiteral("配置修改成功！"), kHint);
    return templatesSet ? PresetApplied::Done : PresetApplied::Failed;
}

bool lockBillPrinter(AppContext& context, const QString& printer)
{
    UserMessages& messages = context.messages();
    const QString name = trimText(printer);
    // A blank or whitespace-only name is refused before anything is stored.
    if (name.isEmpty()) {
        messages.show(QStringLiteral("请选择票据打印机！"), kHint);
        return false;
    }
    try {
        // A DatabaseError from storing the setting is shown and returns false before the printer
        // is selected.
        context.settings().setConfigByname(QStringLiteral("DefaultPrinter"), printer);
    } catch (const DatabaseError& error) {
        messages.show(error.text(), kHint, UserMessages::Icon::Error);
        return false;
    }
    if (PrintService* service = context.printService())
        setDefaultPrinter(*service, name, name);
    messages.show(QStringLiteral("默认票据打印机设置成功！"), kHint);
    return true;
}

} // namespace slipcraft

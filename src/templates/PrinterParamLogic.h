#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace slipcraft {

class AppContext;
class IniFile;

// Offsets and paper feed measured on one printer model and kept in Config.ini under its
// name. Offsets in 0.1 mm; nothing when the stored text is no integer. The program ships
// none: no model's offsets are known before someone measures them.
struct PrinterPreset {
    QString model;
    std::optional<int> x;
    std::optional<int> y;
    QString orientation; // "纵向" or "横向"
    QString board;       // where the printer's paper guide must stand
    QString image;       // picture of that, relative to the run path; empty: none

    bool operator==(const PrinterPreset&) const = default;
};

// The pseudo model listed while no preset is kept, and the one line that says how to
// keep one.
inline const QString kNoPresets = QStringLiteral("没有预选打印机配置");
QString presetHowTo();

// The preset models of "PrinterWeKnow"/"printers", split at ","; the single pseudo
// model kNoPresets when there are none.
QStringList presetModels(const IniFile& ini);
PrinterPreset readPreset(const IniFile& ini, const QString& model);
// What the user applied last ("printeruse"); nothing when no model is recorded.
std::optional<PrinterPreset> lastAppliedPreset(const IniFile& ini);

// Keeps measured offsets and orientation as the preset of a model: a new model joins
// the list, a kept one is replaced after the user agrees (its guide note and picture
// stay). The model name is trimmed and may hold no "," or "=". False, after telling the user,
// when nothing was kept.
bool savePreset(AppContext& context, const QString& model, int x, int y, bool landscape);

// Sets the preset's offsets, and its orientation when it names one, on every template
// (hidden ones too) in one transaction, after a question that says how many templates
// change. The number changed; 0 when none needed to, -1 when the user said no or
// nothing could be changed (told).
int applyPresetToEveryTemplate(AppContext& context, const PrinterPreset& preset);

// What the user asks to apply to every template.
struct PresetChoice {
    QString model;
    QString printer;
    int x = 0;
    int y = 0;
    QString orientation;
    QString board;
};

enum class PresetApplied {
    Declined,     // the user said no; nothing changed
    Refused,      // a check failed, told to the user; nothing changed
    ModelMissing, // like Refused; the model field wants the focus
    Done,         // templates, Config.ini and the current printer are set, and told
    Failed        // the templates or Config.ini could not be written, told; the rest is done
};

// Asks for confirmation, checks every input, then sets the offsets and orientation of
// every template (hidden ones too) in one transaction on a connection of its own,
// records the choice in Config.ini and makes the printer current. Every check comes
// before any change; a failed template update still records the choice.
PresetApplied applyPresetToAllTemplates(AppContext& context, const PresetChoice& choice);

// Stores the printer as the bill printer ("DefaultPrinter") and selects it. False, after
// telling the user, when no printer is given or the setting could not be stored.
bool lockBillPrinter(AppContext& context, const QString& printer);

} // namespace slipcraft

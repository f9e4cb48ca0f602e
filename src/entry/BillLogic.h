#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace slipcraft {

class AppContext;
class Database;
struct BillKind;
struct BoxSpec;

// ---- Date ---------------------------------------------------------------------------

// The date boxes of a bill: the face (in words or digits) and the counterfoil.
struct BillDateParts {
    QString year, month, day;       // zdNian, zdYue, zdRi
    QString cgYear, cgMonth, cgDay; // digits, or the face's when the counterfoil repeats it
    QString iso;                    // zdNianYueRi, cgNianYueRi
};
// twoDigitYear keeps the last two digits of a year in digits.
BillDateParts billDateParts(const QDate& date, bool inWords, bool twoDigitYear = false,
                            bool counterfoilRepeatsFace = false);

// ---- Boxes --------------------------------------------------------------------------

// The counterfoil box that copies a face box as it changes ("zdInComp" → "cgInComp");
// empty for the face date boxes, whose counterfoil follows the date itself, and for
// names that are no face box.
QString copiedInto(const QString& boxName);
// What the copy shows of the face's text: the payee's prompt is no payee.
QString copiedText(const BillKind& kind, const QString& text);
// Typing into the box edits the bill; the boxes the form fills itself from the date or
// the amount, and those described so, do not.
bool typingEdits(const BoxSpec& box);

// The list a drop-down box takes from its source when the user first enters it; nullopt
// for a box whose list the form keeps itself. A template's dictionary without values of
// its own lists the shared one. listText: the text of the box a city box follows.
// Throws DatabaseError.
std::optional<QStringList> loadBoxList(Database& db, const BoxSpec& box, int templateId, const QString& listText);

// ---- History --------------------------------------------------------------------------

inline const QString kStatusUnused = QStringLiteral("未用");
inline const QString kStatusUsed = QStringLiteral("已用");
inline const QString kStatusVoid = QStringLiteral("作废");
inline const QString kStatusColumn = QStringLiteral("票据状态");
inline const QString kSerialColumn = QStringLiteral("流水号");

// One row of a history table as a form writes it: column → value (text, or a date for
// the date column). A column that is absent is not written.
using BillValues = QMap<QString, QVariant>;

// A number entered in advance ("未用") and what its row already holds.
struct PreEnteredNumber {
    int serial = -1;
    QString templateName;
    QMap<QString, QString> fill; // box → value, as the bill kind says
};

// A bill kind's history table through bound statements. Every call throws
// DatabaseError on failure.
class BillStore {
public:
    BillStore(Database& db, const BillKind& kind);

    // The kind's columns and 票据状态; nullopt when there is no such row.
    std::optional<BillValues> load(int serial);
    // The row's status ("" when none); nullopt when there is no such row.
    std::optional<QString> status(int serial);
    // Adds a row, with the status unless it is empty; returns its 流水号.
    int insert(const BillValues& values, const QString& status);
    // Rewrites the row's columns, and its status unless it is empty.
    void update(int serial, const BillValues& values, const QString& status);
    void remove(int serial);
    // Distinct numbers entered in advance and not used yet, ascending.
    QStringList unusedNumbers();
    // The first row of that number whose status is still "未用"; used and voided rows
    // of the same number are never picked.
    std::optional<PreEnteredNumber> findUnusedNumber(const QString& number);

private:
    Database& db_;
    const BillKind& kind_;
};

// What the user typed or ticked on a bill, to tell an edit from none: every box the form
// does not fill itself (boxValue reads it), the ticked free items and the date. The
// template and the currency are how the bill is shown, not what it says (a currency
// change shows in the amount's figures anyway).
BillValues billContent(const BillKind& kind, const std::function<QVariant(const QString& box)>& boxValue,
                       const QString& tickItems, const QDate& date);

// ---- State machine ------------------------------------------------------------------

// The state of the bill on a form and the rules of saving, new, copy and loading.
// Messages go through the context's UserMessages.
class BillSession {
public:
    BillSession(AppContext& context, const BillKind& kind);

    const BillKind& kind() const { return kind_; }

    int recordNumber = -1;
    bool saved = false;
    bool history = false;
    bool loading = false;
    bool announce = true;
    // Another form is filling this one: its own look-ups stay quiet.
    bool transfer = false;

    // What last happened to the bill, which the title tells.
    enum class Event { TemplateChanged, Saved, Renewed, LoadedNew, LoadedHistory, Copied };
    Event event = Event::TemplateChanged;
    QString title(const QString& templateName) const;
    void templateChanged();

    // Any edit of the bill.
    void edited() { saved = false; }

    // The bill on the form was opened, loaded, renewed or copied and now holds content.
    void markUnchanged(const BillValues& content) { unchanged_ = content; }
    // The bill the save wrote shows content: saved, with nothing to lose.
    void showsSaved(const BillValues& content);
    // Something was typed or ticked since then, and not saved.
    bool hasUnsavedChanges(const BillValues& content) const { return !saved && content != unchanged_; }

    // The save button. True when a row was written.
    bool saveCommand(BillValues& values, const QDate& today);
    enum class SaveOutcome { Written, Declined, Failed };
    // Saving proper; on closing it may also turn a history bill into a new one,
    // changing the date to today when the user agrees. Declined: the user said No to
    // saving a history bill as a new one; Failed: told to the user.
    SaveOutcome save(BillValues& values, const QDate& today);
    // Takes back the last save, when what it was for (a print) did not happen: a row it
    // added is removed, a row it rewrote gets its columns and status back, and the bill is
    // unsaved again. False (after telling the user) when the database refused.
    bool undoLastSave();
    // "打印并保存" without what follows it: the record first, so that no page ever leaves
    // without one; a history or saved bill has its record already and is printed as it
    // is. A print that fails takes back the save it made (and says so), so a retry neither
    // prints a second page for one record nor leaves a record of a page never printed.
    enum class PrintOutcome { Printed, NotSaved, NotPrinted, SaveTakenBack };
    PrintOutcome saveThenPrint(const std::function<bool()>& save, const std::function<bool()>& print);
    // Closing the form on content: a bill with unsaved changes asks the kind's question,
    // where Cancel keeps the form, No lets the bill go and Yes saves values() first (a
    // save that fails keeps the form too). written: what the save stored.
    struct Closing {
        bool stays = false;
        std::optional<BillValues> written;
    };
    Closing close(const BillValues& content, const std::function<BillValues()>& values, const QDate& today);
    // "新建(&N)".
    void renew();
    // "复制(&C)": false, with nothing changed, for a bill never stored.
    bool copy();
    // Loading a stored bill: nullopt (after "调出历史数据失败！" when it cannot be read).
    std::optional<BillValues> beginLoad(int serial);
    // After the boxes were filled from a row with that status.
    void finishLoad(const QString& status);
    // Loading a stored bill from start to finish: apply fills the boxes from its row,
    // quietly; a serial not above 0 or a row that cannot be read loads a new bill.
    void load(int serial, const std::function<void(const BillValues&)>& apply);
    // Picking a pre-entered number; its row becomes the one the next save fills.
    std::optional<PreEnteredNumber> pickNumber(const QString& number);

private:
    AppContext& context_;
    const BillKind& kind_;
    // What the last save changed, until the next one.
    struct LastSave {
        int serial = -1;
        bool inserted = false;
        std::optional<BillValues> before; // the row as it was, when rewritten
        int recordNumberBefore = -1;
        bool historyBefore = false;
    };
    std::optional<LastSave> lastSave_;
    BillValues unchanged_;
};

} // namespace slipcraft

/*
 * Turns typed amounts and dates into the values a bill form shows, stores one bill kind's rows in
 * its history table, and keeps the save, new, copy and load state of one bill. readAmountEntry
 * reads text into whole fen, which fenToYuanText, amountFigures and amountWords render, and
 * billDateParts splits a date for the face and counterfoil boxes. BillStore runs bound statements
 * against kind_.historyTable, and BillSession drives it. A save inserts when the status lookup
 * finds no row and updates otherwise, keeping a LastSave that undoLastSave replays. Loading takes
 * two calls, beginLoad and then finishLoad once the boxes are filled, and pickNumber does nothing
 * while loading is true.
 */
#include "entry/BillLogic.h"

#include "entry/BillKind.h"

#include "data/Database.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QRegularExpression>

namespace slipcraft {

namespace {

// 1,000,000,000 yuan: the first amount the form refuses.
constexpr qint64 kFenLimit = 100000000000LL;

const QString kCaptionSave = QStringLiteral("单据保存");
const QString kCaptionHint = QStringLiteral("提示");

// Column names with the names their values bind to: the columns come from the program's
// own kinds, the values are always bound.
std::pair<QStringList, SqlParams> boundColumns(const BillValues& values, const QString& status)
{
    // Keys run v0, v1, … in the same order as the columns, so insert and update can rebuild each
    // placeholder from the column's index alone.
    QStringList columns;
    SqlParams params;
    int i = 0;
    auto add = [&](const QString& column, const QVariant& value) {
        const QString key = QStringLiteral("v%1").arg(i++);
        columns << column;
        params.insert(key, value);
    };
    // QMap walks its keys in sorted order; for two values plus a status the keys are v0 and v1 for
    // the values and v2 for the status, which always comes last.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        add(it.key(), it.value());
    // An empty status adds no column, so an update leaves the row's stored status as it was.
    if (!status.isEmpty())
        add(kStatusColumn, status);
    return {columns, params};
}

} // namespace

QString AmountEntry::message() const
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NotANumber:
        return QStringLiteral("金额只能为数值，例如：123.50");
    case Status::OutOfRange:
        return QStringLiteral("金额值必须介于0~1,000,000,000之间！");
    }
    // Reached only for a value outside the enum, since the switch returns for all three statuses.
    return {};
}

AmountEntry readAmountEntry(const QString& typed)
{
    AmountEntry entry;
    const QString text = trimText(normalizeAmount(typed));
    // An empty text keeps status Ok with fen 0 and empty text, so a cleared box counts as a zero
    // amount.
    if (text.isEmpty())
        return entry;
    if (!isDecimalNumber(text)) {
        entry.status = AmountEntry::Status::NotANumber;
        return entry;
    }
    // A leading minus counts as negative only with a non-zero digit in the text, so "-0.00" passes
    // as zero while "-5" is refused.
    const bool negative = text.startsWith(QLatin1Char('-')) && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const std::optional<qint64> fen = amountToFen(text);
    // The limit is exclusive: 99999999999 fen (999,999,999.99 yuan) is accepted and 100000000000
    // is refused; a failed amountToFen conversion is reported as out of range too.
    if (negative || !fen || *fen < 0 || *fen >= kFenLimit) {
        entry.status = AmountEntry::Status::OutOfRange;
        return entry;
    }
    entry.fen = *fen;
    // A zero amount keeps text empty, so the box shows nothing rather than a zero.
    if (entry.fen == 0)
        return entry;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Only a text with more than two decimals is replaced, by the yuan text of the fen amount;
    // "12.3" stays as typed, while "12.345" gives three decimals and is rewritten.
    entry.text = point >= 0 && text.size() - point - 1 > 2 ? fenToYuanText(entry.fen) : text;
    return entry;
}

QString fenToYuanText(qint64 fen)
{
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    // Works on the magnitude so the remainder is never negative: -5 fen gives magnitude 5, 5/100 =
    // 0 and 5%100 padded to "05", so "-0.05".
    const qint64 magnitude = fen < 0 ? -fen : fen;
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString amountFigures(qint64 fen, const AmountWording& wording)
{
    // Zero skips formatting and returns whatever zeroFigures holds, which is empty by default.
    if (fen == 0)
        return wording.zeroFigures;
    const QString figures = twoDecimalText(fenToYuanText(fen), true);
    // The currency abbreviation is put in front only when figuresWithCode is set.
    return wording.figuresWithCode ? wording.abbreviation + figures : figures;
}

QString amountWords(qint64 fen, const AmountWording& wording)
{
    if (fen == 0)
        return {};
    QString words = fenToWords(fen);
    if (wording.wordsWithName) {
        words.prepend(wording.currencyName);
        // With the name 人民币 and wordsKeepRmb off, the name just prepended is found at the front by
        // indexOf and removed again, leaving the words alone.
        if (wording.currencyName == QStringLiteral("人民币") && !wording.wordsKeepRmb)
            words.remove(words.indexOf(wording.currencyName), wording.currencyName.size());
    }
    return words;
}

BillDateParts billDateParts(const QDate& date, bool inWords, bool twoDigitYear, bool counterfoilRepeatsFace)
{
    BillDateParts parts;
    const QString year = date.toString(QStringLiteral("yyyy"));
    const QString month = date.toString(QStringLiteral("MM"));
    const QString day = date.toString(QStringLiteral("dd"));
    parts.iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (inWords) {
        parts.year = datePartToWords(year);
        parts.month = datePartToWords(month);
        parts.day = datePartToWords(day);
    } else {
        parts.year = twoDigitYear ? year.right(2) : year;
        parts.month = month;
        parts.day = day;
    }
    // The counterfoil copies the face only when asked; otherwise it always gets the plain
    // four-digit year and two-digit month and day, so with twoDigitYear the face shows two year
    // digits while the counterfoil keeps four.
    if (counterfoilRepeatsFace) {
        parts.cgYear = parts.year;
        parts.cgMonth = parts.month;
        parts.cgDay = parts.day;
    } else {
        parts.cgYear = year;
        parts.cgMonth = month;
        parts.cgDay = day;
    }
    return parts;
}


BillStore::BillStore(Database& db, const BillKind& kind)
    : db_(db)
    , kind_(kind)
{
}

std::optional<BillValues> BillStore::load(int serial)
{
    SqlQuery row = db_.query(QStringLiteral("select * from %1 where 流水号=:id").arg(kind_.historyTable),
                             {{QStringLiteral("id"), serial}});
    if (!row.next())
        return std::nullopt;
    BillValues values;
    // Only the kind's listed columns are copied, not every column select * returns; dates are
    // parsed from the first ten characters as ISO, so a stored value with a time part still gives
    // the date.
    for (const ColumnSpec& described : kind_.columns) {
        const QString text = row.value(described.column).toString();
        if (described.source == ColumnSource::kDate)
            values.insert(described.column, QDate::fromString(text.left(10), Qt::ISODate));
        else
            values.insert(described.column, text);
    }
    // Without a status column every stored bill is history.
    values.insert(kStatusColumn, kind_.hasStatus ? row.value(kStatusColumn).toString() : kStatusUsed);
    return values;
}

std::optional<QString> BillStore::status(int serial)
{
    // Without a status column the select yields '' for an existing row. The code reads a null
    // result as no such row, which is why coalesce turns a null status into "".
    const QString status = kind_.hasStatus ? QStringLiteral("coalesce(票据状态, '')") : QStringLiteral("''");
    const QVariant value = db_.scalar(QStringLiteral("select %1 from %2 where 流水号=:id").arg(status, kind_.historyTable),
                                      {{QStringLiteral("id"), serial}});
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

int BillStore::insert(const BillValues& values, const QString& status)
{
    const auto [columns, params] = boundColumns(values, status);
    QStringList placeholders;
    // Placeholders are rebuilt by index to match the v-keys from boundColumns, so each column
    // lines up with its value.
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral(":v%1").arg(i);
    SqlQuery query = db_.query(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(kind_.historyTable, columns.join(QStringLiteral(", ")),
                                        placeholders.join(QStringLiteral(", "))),
                               params);
    // The new row's id is returned, and save keeps it as recordNumber.
    return int(query.lastInsertId());
}

void BillStore::update(int serial, const BillValues& values, const QString& status)
{
    auto [columns, params] = boundColumns(values, status);
    // With no values and no status there is nothing to set, and the statement is skipped.
    if (columns.isEmpty())
        return;
    QStringList assignments;
    int i = 0;
    for (const QString& column : std::as_const(columns))
        assignments << column + QStringLiteral("=:v%1").arg(i++);
    // The key "serial" cannot clash with the v-keys of the columns.
    params.insert(QStringLiteral("serial"), serial);
    db_.execute(QStringLiteral("update %1 set %2 where 流水号=:serial")
                    .arg(kind_.historyTable, assignments.join(QStringLiteral(", "))),
                params);
}

void BillStore::remove(int serial)
{
    db_.execute(QStringLiteral("delete from %1 where 流水号=:serial").arg(kind_.historyTable),
                {{QStringLiteral("serial"), serial}});
}

QStringList BillStore::unusedNumbers()
{
    return db_.textColumn(QStringLiteral("select distinct 票据编号 from %1 where 票据状态=:st and "
                                         "coalesce(票据编号, '') <> '' order by 票据编号")
                              .arg(kind_.historyTable),
                          {{QStringLiteral("st"), kStatusUnused}});
}

std::optional<PreEnteredNumber> BillStore::findUnusedNumber(const QString& number)
{
    // When a number was entered more than once, the row with the lowest 流水号 is picked.
    SqlQuery row = db_.query(QStringLiteral("select * from %1 where 票据编号=:num and 票据状态=:st "
                                            "order by 流水号 limit 1")
                                 .arg(kind_.historyTable),
                             {{QStringLiteral("num"), number}, {QStringLiteral("st"), kStatusUnused}});
    if (!row.next())
        return std::nullopt;
    PreEnteredNumber found;
    found.serial = row.value(kSerialColumn).toInt();
    found.templateName = row.value(QStringLiteral("模板种类")).toString();
    // Only the columns the kind maps to boxes are read into fill.
    for (const auto& [column, box] : kind_.preEnteredFill)
        found.fill.insert(box, row.value(column).toString());
    return found;
}

BillSession::BillSession(AppContext& context, const BillKind& kind)
    : context_(context)
    , kind_(kind)
{
}

QString BillSession::title(const QString& templateName) const
{
    const QString number = QString::number(recordNumber);
    const QString& type = kind_.billType;
    // The noted style always gives type(template)-ID=number and adds the event's note in brackets
    // when the kind has one; TemplateChanged adds none.
    if (kind_.titleStyle == TitleStyle::Noted) {
        QString note;
        switch (event) {
        case Event::TemplateChanged:
            break;
        case Event::Saved:
            note = kind_.notes.saved;
            break;
        case Event::Renewed:
            note = kind_.notes.renewed;
            break;
        case Event::LoadedNew:
            note = kind_.notes.loadedNew;
            break;
        case Event::LoadedHistory:
            note = kind_.notes.loadedHistory;
            break;
        case Event::Copied:
            note = kind_.notes.copied;
            break;
        }
        QString text = type + QLatin1Char('(') + templateName + QStringLiteral(")-ID=") + number;
        if (!note.isEmpty())
            text += QLatin1Char('[') + note + QLatin1Char(']');
        return text;
    }
    // The plain style has a fixed title for each event. Renewed always shows ID=-1, and
    // TemplateChanged breaks out to the title with full-width brackets below.
    switch (event) {
    case Event::TemplateChanged:
        break;
    case Event::Saved:
        return type + QLatin1Char('(') + templateName + QStringLiteral(")-ID=") + number;
    case Event::Renewed:
        return QStringLiteral("新") + type + QStringLiteral("-ID=-1");
    case Event::LoadedNew:
        return type + QStringLiteral("（流水号为：") + number + QLatin1Char(')');
    case Event::LoadedHistory:
        return kind_.historyTitle.arg(number);
    case Event::Copied:
        return QStringLiteral("已复制保存过的单据为一张新单~");
    }
    return type + QStringLiteral("（") + templateName + QStringLiteral("）-ID=") + number;
}

void BillSession::templateChanged()
{
    saved = false;
    event = Event::TemplateChanged;
}

bool BillSession::saveCommand(BillValues& values, const QDate& today)
{
    bool written = false;
    // History bills and bills already saved only get a message here, so from this button the
    // history branch of save is never taken.
    if (history)
        context_.messages().show(kind_.historySaveMessage);
    else if (saved)
        context_.messages().show(QStringLiteral("没有改动,无需保存~"));
    else
        written = save(values, today) == SaveOutcome::Written;
    // announce is set back to true after each press, whichever branch ran.
    announce = true;
    return written;
}

BillSession::SaveOutcome BillSession::save(BillValues& values, const QDate& today)
{
    UserMessages& messages = context_.messages();
    // A history bill can only be saved as a new one: recordNumber -1 makes the status lookup below
    // skip, so an insert follows. The date becomes today only when it differs and the user agrees.
    if (history) {
        if (!messages.ask(QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？"), kCaptionSave))
            return SaveOutcome::Declined;
        recordNumber = -1;
        if (values.value(kind_.dateColumn).toDate() != today
            && messages.ask(QStringLiteral("票据的日期与当前日期不符！\r修正为当前日期吗？(修正后日期：")
                                + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(")"),
                            kCaptionSave))
            values.insert(kind_.dateColumn, today);
        saved = false;
    }
    // A bill already saved is refused as Failed, with a message.
    if (saved) {
        messages.show(QStringLiteral("已经保存过了！"));
        return SaveOutcome::Failed;
    }
    bool inserted = false;
    // The snapshot is taken before this save changes anything; for a history bill recordNumber is
    // already -1, so an undo returns it to -1 with history on again.
    LastSave last{-1, false, std::nullopt, recordNumber, history};
    try {
        BillStore store(context_.db(), kind_);
        // A recordNumber of 0 or less skips the lookup, and a positive one with no row also yields
        // nullopt; both lead to an insert.
        const std::optional<QString> status = recordNumber > 0 ? store.status(recordNumber) : std::nullopt;
        // The row is read before it is rewritten so that undoLastSave can restore it.
        if (status)
            last.before = store.load(recordNumber);
        if (status && *status == kStatusVoid) {
            messages.show(kind_.voidedMessage, kCaptionHint);
            return SaveOutcome::Failed;
        }
        // A number entered in advance is used once its bill is saved.
        const QString newStatus = kind_.hasStatus && (kind_.writesUsedStatus || (status && *status == kStatusUnused))
                                      ? kStatusUsed
                                      : QString();
        // An empty newStatus (a kind without status, or a row that is neither 未用 nor of a kind
        // that writes 已用) leaves the status column untouched by insert and update.
        if (!status) {
            recordNumber = store.insert(values, newStatus);
            inserted = true;
        } else {
            store.update(recordNumber, values, newStatus);
        }
    } catch (const DatabaseError& error) {
        messages.show(error.text(), QStringLiteral("错误"), UserMessages::Icon::Error);
        return SaveOutcome::Failed;
    }
    // lastSave_ is replaced only after a successful write, so a refused or failed save keeps the
    // previous undo record.
    last.serial = recordNumber;
    last.inserted = inserted;
    lastSave_ = last;
    // The inserted or edited message is shown only while announce is true.
    if (announce)
        messages.show(inserted ? kind_.insertedMessage : kind_.editedMessage, kCaptionHint);
    history = false;
    saved = true;
    event = Event::Saved;
    return SaveOutcome::Written;
}

bool BillSession::undoLastSave()
{
    // With nothing recorded there is nothing to take back, and that counts as success.
    if (!lastSave_)
        return true;
    try {
        BillStore store(context_.db(), kind_);
        // An inserted row is deleted. A rewritten row gets its loaded columns back, with its old
        // status passed so update writes it unless it was empty. With no row read before, the
        // database is left as it is.
        if (lastSave_->inserted)
            store.remove(lastSave_->serial);
        else if (lastSave_->before)
            store.update(lastSave_->serial, *lastSave_->before, lastSave_->before->value(kStatusColumn).toString());
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text(), QStringLiteral("错误"), UserMessages::Icon::Error);
        return false;
    }
    // State is restored only after the database step succeeds; on failure lastSave_ stays, so the
    // undo can be tried again.
    recordNumber = lastSave_->recordNumberBefore;
    history = lastSave_->historyBefore;
    saved = false;
    lastSave_.reset();
    return true;
}

void BillSession::renew()
{
    recordNumber = -1;
    saved = false;
    history = false;
    event = Event::Renewed;
}

bool BillSession::copy()
{
    // recordNumber -1 means the bill was never stored; the message is shown only when the kind
    // gives one.
    if (recordNumber == -1) {
        if (!kind_.copyUnsavedMessage.isEmpty())
            context_.messages().show(kind_.copyUnsavedMessage);
        return false;
    }
    history = false;
    recordNumber = -1;
    saved = false;
    event = Event::Copied;
    return true;
}

std::optional<BillValues> BillSession::beginLoad(int serial)
{
    // recordNumber is set before any check, so a serial of 0 or less, or an unreadable row, makes
    // the next save insert.
    recordNumber = serial;
    if (serial <= 0)
        return std::nullopt;
    try {
        return BillStore(context_.db(), kind_).load(serial);
    } catch (const DatabaseError&) {
        context_.messages().show(QStringLiteral("调出历史数据失败！"));
        return std::nullopt;
    }
}

void BillSession::finishLoad(const QString& status)
{
    loading = false;
    // Only a status other than "" and 未用 makes the bill history and saved; an empty status or a
    // pre-entered 未用 row stays an editable new bill.
    const bool stored = !status.isEmpty() && status != kStatusUnused;
    saved = stored;
    history = stored;
    event = stored ? Event::LoadedHistory : Event::LoadedNew;
}

std::optional<PreEnteredNumber> BillSession::pickNumber(const QString& number)
{
    // Does nothing, not even clearing saved, while loading is true.
    if (loading)
        return std::nullopt;
    saved = false;
    std::optional<PreEnteredNumber> found;
    try {
        found = BillStore(context_.db(), kind_).findUnusedNumber(trimText(number));
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
    // The found row becomes recordNumber, so the next save updates it instead of inserting, and
    // marks it 已用 because its status is 未用.
    if (found)
        recordNumber = found->serial;
    return found;
}

} // namespace slipcraft

#include "data/Database.h"

#include "wording/Functions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slipcraft {

namespace {

QString engineText(const QSqlError& error)
{
    const QString text = error.databaseText();
    // A colleague's save that outlasts the wait: said in words the user can act on.
    const int code = error.nativeErrorCode().toInt();
    if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
        return kDatabaseBusy + QStringLiteral("（") + (text.isEmpty() ? error.text() : text) + QStringLiteral("）");
    return text.isEmpty() ? error.text() : text;
}

sqlite3* rawHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("The connection is not an SQLite connection."));
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    if (!raw)
        throw DatabaseError(QStringLiteral("The connection is not open."));
    return raw;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(std::string_view text, size_t at)
{
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The number at the start of text, 0 when there is none.
double leadingNumber(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars would also take "inf" and "nan"; a number starts with a digit or ".digit".
    if (!isDigit(text, at) && !(at < text.size() && text[at] == '.' && isDigit(text, at + 1)))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                        std::chars_format::general);
    // Out of range (beyond about 1e308, or below 1e-308) counts as no number.
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

void sqlVal(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    sqlite3_result_double(context, text ? leadingNumber(std::string_view(text, size_t(bytes))) : 0.0);
}

// A stored amount as the whole fen it shows ("￥1,234.50" → 123450): signs of currency,
// separators and spaces aside; none for a text that shows no single number.
std::optional<qint64> storedAmountFen(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QString amount = trimText(normalizeAmount(QString::fromUtf8(text, sqlite3_value_bytes(value))));
    return isDecimalNumber(amount) ? amountToFen(amount) : std::nullopt;
}

void sqlAmountFen(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (const std::optional<qint64> fen = storedAmountFen(arguments[0]))
        sqlite3_result_int64(context, *fen);
    else
        sqlite3_result_null(context);
}

// amount_totals(key, apart, amount): per key and apart flag, the rows and their amounts
// in whole fen, in one pass: a grouping in SQL would sort every row first.
struct AmountTotals {
    struct Group {
        std::string folded; // keys compare as NOCASE does: ASCII letters without case
        std::string key;    // as first met
        bool apart = false;
        qint64 rows = 0;
        qint64 fen = 0;
    };
    std::vector<Group> groups;
    size_t last = 0; // rows come in runs of one group
};

std::string asciiFolded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

void amountTotalsStep(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto** state = static_cast<AmountTotals**>(sqlite3_aggregate_context(context, sizeof(AmountTotals*)));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*state)
        *state = new AmountTotals;
    AmountTotals& totals = **state;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string_view key(text ? text : "", size_t(sqlite3_value_bytes(arguments[0])));
    const std::string folded = asciiFolded(key);
    const bool apart = sqlite3_value_int(arguments[1]) != 0;
    const auto matches = [&](const AmountTotals::Group& group) { return group.apart == apart && group.folded == folded; };
    if (totals.last >= totals.groups.size() || !matches(totals.groups[totals.last])) {
        auto found = std::find_if(totals.groups.begin(), totals.groups.end(), matches);
        if (found == totals.groups.end()) {
            totals.groups.push_back({folded, std::string(key), apart});
            found = totals.groups.end() - 1;
        }
        totals.last = size_t(found - totals.groups.begin());
    }
    AmountTotals::Group& group = totals.groups[totals.last];
    ++group.rows;
    if (const std::optional<qint64> fen = storedAmountFen(arguments[2])) {
        if (__builtin_add_overflow(group.fen, *fen, &group.fen))
            sqlite3_result_error(context, "integer overflow", -1);
    }
}

// [[key, apart, "rows", "fen"], …], the figures as text: JSON numbers are not exact beyond 2^53.
void amountTotalsFinal(sqlite3_context* context)
{
    auto** state = static_cast<AmountTotals**>(sqlite3_aggregate_context(context, 0));
    QJsonArray groups;
    if (state && *state) {
        for (const AmountTotals::Group& group : (*state)->groups)
            groups.append(QJsonArray{QString::fromStdString(group.key), group.apart, QString::number(group.rows),
                                     QString::number(group.fen)});
        delete *state;
        *state = nullptr;
    }
    const QByteArray json = QJsonDocument(groups).toJson(QJsonDocument::Compact);
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

// A stored date as yyyy-MM-dd however it was written, for sorting; other texts as they are.
void sqlDateKey(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray key = dateSortKey(QString::fromUtf8(text, sqlite3_value_bytes(arguments[0]))).toUtf8();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

void registerFunctions(const QSqlDatabase& db)
{
    struct Function {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    for (const Function& function : {Function{"val", sqlVal}, Function{"amount_fen", sqlAmountFen}, Function{"date_key", sqlDateKey}}) {
        const int rc = sqlite3_create_function_v2(rawHandle(db), function.name, 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function.call,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    const int rc = sqlite3_create_function_v2(rawHandle(db), "amount_totals", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, nullptr, amountTotalsStep, amountTotalsFinal, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
}

// The driver would bind a null QString as NULL and a QDateTime as "yyyy-MM-ddTHH:mm:ss.zzz";
// stored text follows our own conventions instead.
QVariant bindable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isNull() ? QVariant() : QVariant(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.isNull() ? QVariant()
                               : QVariant(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isNull() ? QVariant() : QVariant(time.toString(QStringLiteral("HH:mm:ss")));
    }
    default:
        return value;
    }
}

// The driver binds NULL to a placeholder that has no value, so a misspelt name would
// silently store NULL; every placeholder must have its value.
void requireValues(const QSqlQuery& query, const SqlParams& params)
{
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        throw DatabaseError(QStringLiteral("The statement is not an SQLite statement."));
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    const int count = statement ? sqlite3_bind_parameter_count(statement) : 0;
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(statement, i);
        if (!name || name[0] != ':')
            throw DatabaseError(QStringLiteral("Parameters are bound by :name only, not %1")
                                    .arg(name ? QString::fromUtf8(name) : QStringLiteral("?")));
        if (!params.contains(QString::fromUtf8(name + 1)))
            throw DatabaseError(QStringLiteral("No value for the parameter %1").arg(QString::fromUtf8(name)));
    }
}

} // namespace

DatabaseError::DatabaseError(const QString& text)
    : std::runtime_error(text.toStdString())
    , text_(text)
{
}

QString databaseProblem(const DatabaseError& error)
{
    return QStringLiteral("数据库错误：") + error.text().simplified();
}

bool SqlQuery::next()
{
    if (query_.next())
        return true;
    if (query_.lastError().isValid())
        throw DatabaseError(engineText(query_.lastError()));
    return false;
}

SqlQuery::SqlQuery(const QSqlDatabase& db, const QString& sql, const SqlParams& params, Rows rows)
    : query_(db)
{
    query_.setForwardOnly(rows == Rows::ForwardOnly);
    if (!query_.prepare(sql))
        throw DatabaseError(engineText(query_.lastError()));
    requireValues(query_, params);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query_.bindValue(QLatin1Char(':') + it.key(), bindable(it.value()));
    if (!query_.exec())
        throw DatabaseError(engineText(query_.lastError()));
}

// What a statement on an untrusted file may do: this many checks, each after kStepsPerCheck
// steps of the engine. Reading the largest package of ours takes a small part of it; a
// query that would run for minutes stops within a second or two.
struct Database::WorkBudget {
    static constexpr int kStepsPerCheck = 10000;
    static constexpr qint64 kChecks = 5000;
    qint64 checks = 0;
    bool reached = false;
};

Database::Database(const QString& filePath, const QString& connectionName, Access access)
    : filePath_(filePath)
    , connectionName_(connectionName)
    , access_(access)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // mode=rw: a missing file is an error, never a new empty database. Every connection
    // waits as long for another writer: long enough for a colleague's save.
    const bool readOnly = access_ == Access::ReadUntrusted;
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs)
                         + (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(filePath_).absoluteFilePath())
                           .toString(QUrl::FullyEncoded)
                       + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Database::connection()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen())
        return db;
    if (!db.open())
        throw DatabaseError(engineText(db.lastError()));
    try {
        registerFunctions(db);
        if (access_ == Access::ReadUntrusted)
            guardAgainstFile(db);
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

// The engine's own advice for files of unknown origin: no writing to its internals, no
// functions with side effects in the schema, no triggers or views at all, values of a
// sane size, each page checked as it is read, and a bound on the work.
void Database::guardAgainstFile(const QSqlDatabase& db)
{
    sqlite3* raw = rawHandle(db);
    for (const int option : {SQLITE_DBCONFIG_DEFENSIVE}) {
        if (sqlite3_db_config(raw, option, 1, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(raw)));
    }
    for (const int option : {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW}) {
        if (sqlite3_db_config(raw, option, 0, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(raw)));
    }
    // A form picture of a few megabytes is large; nothing we store comes near this.
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
    executeScript(QStringLiteral("pragma cell_size_check = on; pragma mmap_size = 0;"));
    if (!budget_)
        budget_ = std::make_unique<WorkBudget>();
    sqlite3_progress_handler(raw, WorkBudget::kStepsPerCheck, [](void* data) {
        auto* budget = static_cast<WorkBudget*>(data);
        if (++budget->checks <= WorkBudget::kChecks)
            return 0;
        budget->reached = true;
        return 1;
    }, budget_.get());
}

bool Database::workLimitReached() const
{
    return budget_ && budget_->reached;
}

bool Database::isOpen() const
{
    return QSqlDatabase::database(connectionName_, false).isOpen();
}

void Database::close()
{
    QSqlDatabase::database(connectionName_, false).close();
}

SqlQuery Database::query(const QString& sql, const SqlParams& params, SqlQuery::Rows rows)
{
    return SqlQuery(connection(), sql, params, rows);
}

int Database::execute(const QString& sql, const SqlParams& params)
{
    return query(sql, params).rowsAffected();
}

QVariant Database::scalar(const QString& sql, const SqlParams& params)
{
    SqlQuery result = query(sql, params);
    return result.next() ? result.value(0) : QVariant();
}

QStringList Database::textColumn(const QString& sql, const SqlParams& params)
{
    SqlQuery result = query(sql, params);
    QStringList texts;
    while (result.next())
        texts << result.value(0).toString();
    return texts;
}

void Database::executeScript(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(rawHandle(connection()), sql.toUtf8().constData(), nullptr, nullptr, &message)
        != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

void Database::interruptWhen(const std::atomic<bool>& stop)
{
    // Asked every thousand steps of the engine: a long scan stops within microseconds.
    sqlite3_progress_handler(
        rawHandle(connection()), 1000,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0; },
        const_cast<std::atomic<bool>*>(&stop));
}

void Database::beginTransaction()
{
    // The driver's transaction() would begin a deferred one, which meets another writer
    // with SQLITE_BUSY at its first write, without waiting: the engine cannot wait for a
    // lock while holding one that the other writer needs.
    QSqlQuery begin(connection());
    if (!begin.exec(QStringLiteral("begin immediate")))
        throw DatabaseError(engineText(begin.lastError()));
}

void Database::commit()
{
    QSqlDatabase db = connection();
    if (db.commit())
        return;
    const DatabaseError error(engineText(db.lastError()));
    // A commit that fails (the file busy, say) leaves the transaction open: end it, so the
    // next statement does not run inside work that was reported as failed.
    if (!sqlite3_get_autocommit(rawHandle(db)))
        db.rollback();
    throw error;
}

void Database::rollback()
{
    QSqlDatabase db = connection();
    // Some failures (a full disk, for one) end the transaction already; rolling back again
    // would fail and hide the error that caused it.
    if (sqlite3_get_autocommit(rawHandle(db)))
        return;
    if (!db.rollback())
        throw DatabaseError(engineText(db.lastError()));
}

} // namespace slipcraft

/*
 * Performs the database work behind the upgrade dialog: replacing the current data with an older
 * file, and adding the tables, columns, item rows and marks newer code needs. DatabaseUpgrade::run
 * calls a fixed series of steps, each in its own transaction through step, and reports progress
 * units through the callback it was given. Every step first checks whether its change is already
 * there, so a run after a partial or complete one adds nothing twice. The version setting is
 * written only when all steps succeed, and run compares it first to skip the whole upgrade.
 * takeOverDatabase works on the raw SQLite handle with the online backup API.
 */
#include "data/Up2NewVersionLogic.h"

#include "data/DBTable.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "context/Settings.h"
#include "context/UserMessages.h"

#include <QFile>

#include <sqlite3.h>

namespace slipcraft {

namespace {

const QString kWaybill = QStringLiteral("快递单");
const QString kVersion = QStringLiteral("version");

bool tableExists(Database& db, const QString& table)
{
    // Compared with collate nocase, so a table stored as "matchcolumn" counts as present.
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=:name collate nocase"),
                     {{QStringLiteral("name"), table}})
               .toInt()
        > 0;
}

struct Column {
    const char* name;
    const char* type;
    const char* size;
};

// Closes the handle when the scope ends, including when a throw leaves early. sqlite3_close_v2 on
// a null handle does nothing, so a failed open is also covered.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
};

QString engineText(sqlite3* handle, int rc)
{
    // sqlite3_open_v2 can hand back a handle even when it fails, and that handle carries the
    // detailed message. Without a handle, only the generic text for the result code is available.
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Copies the whole content of one database into another in one step: the destination
// changes completely or not at all.
void copyDatabase(sqlite3* from, sqlite3* to)
{
    // Both sides name "main", so the whole main database of from replaces the whole main database
    // of to.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(to)));
    // Passing -1 copies all pages in a single step rather than in batches.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finish is called before either result is checked, so the backup object is always released,
    // even when the step failed.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        throw DatabaseError(engineText(to, finished));
}

} // namespace

void resetMatchColumn(Database& db)
{
    // Creating, emptying and refilling run inside one inTransaction call, so the default rules
    // replace all existing ones in a single transaction.
    db.inTransaction([&db] {
        createMissingTables(db);
        db.execute(QStringLiteral("delete from MatchColumn"));
        insertDefaultMatchRules(db);
    });
}

// A null callback is replaced by one that does nothing, so no caller of progress_ has to check it.
DatabaseUpgrade::DatabaseUpgrade(Database& db, Settings& settings, UserMessages& messages, Progress progress)
    : db_(db)
    , settings_(settings)
    , messages_(messages)
    , progress_(progress ? std::move(progress) : Progress([](int, const QString&) {}))
{
}

void DatabaseUpgrade::step(const QString& text, const std::function<void()>& work)
{
    // The step reports one unit only when given a text. Steps passed {} report their own units
    // from inside the work.
    db_.inTransaction(work);
    if (!text.isEmpty())
        progress_(1, text);
}

DatabaseUpgrade::Outcome DatabaseUpgrade::run(const QString& versionText)
{
    failure_.clear();
    // An equal version setting means a full upgrade already finished, so nothing is checked or
    // changed.
    if (settings_.getConfigByname(kVersion) == versionText)
        return Outcome::AlreadyCurrent;
    // Each step commits on its own. A database error stops the run after the steps already
    // committed and keeps the version unwritten, so the next run repeats the checks.
    try {
        addMissingTables();
        addMissingColumns();
        // No template package file (Data/Template.a01) exists yet: its tables have nothing to follow.
        step({}, [this] {
            addColumnIfMissing(QStringLiteral("CKTypeTable"), QStringLiteral("IniFile"), QStringLiteral("String"),
                               QStringLiteral("50"));
            // Bill type names are filled only when TypeFirstName was missing before this step, so
            // names the user edited later are never recomputed.
            if (!TDBTable::columnExists(db_, QStringLiteral("CKTypeTable"), QStringLiteral("TypeFirstName"))) {
                addColumnIfMissing(QStringLiteral("CKTypeTable"), QStringLiteral("TypeFirstName"),
                                   QStringLiteral("String"), QStringLiteral("50"));
                fillBillTypeNames();
            }
        });
        step({}, [this] { addWaybillItems(); });
        step({}, [this] { repairItemKinds(); });
        // One unit per template row: for example, 12 rows in CKTypeTable add 12 units with the
        // same text.
        const int templates = db_.scalar(QStringLiteral("select count(*) from CKTypeTable")).toInt();
        for (int i = 0; i < templates; ++i)
            progress_(1, QStringLiteral("升级模板数据.."));
        step({}, [this] { markCommonTemplates(); });
    } catch (const DatabaseError& error) {
        failure_ = error.text();
        return Outcome::Failed;
    }
    try {
        // A failure here is swallowed because all changes are already committed; the outcome is
        // still Upgraded.
        settings_.setConfigByname(kVersion, versionText);
    } catch (const DatabaseError&) {
        // The next run adds nothing and tries again.
    }
    return Outcome::Upgraded;
}

void DatabaseUpgrade::addMissingTables()
{
    // Looked up before creating the tables, because createMissingTables would make MatchColumn
    // exist while still empty.
    const bool hadRules = tableExists(db_, QStringLiteral("MatchColumn"));
    step(QStringLiteral("升级表存储结构..."), [this] { createMissingTables(db_); });
    // Default match rules go in only when the table is new, so the rules of an upgraded
    // installation stay as they were.
    if (!hadRules)
        resetMatchColumn(db_);
}

void DatabaseUpgrade::addMissingColumns()
{
    // The type and size strings are passed to TDBTable::addColumn exactly as written; the Number
    // entries carry no size.
    const std::pair<const char*, QList<Column>> tables[] = {
        {"CKControl",
         {{"ctlLH", "Number", ""}, {"ctlH", "Number", ""}, {"ctlW", "Number", ""}, {"NeedShow", "Number", ""},
          {"NeedPrint", "Number", ""}, {"SrcX", "Number", ""}, {"SrcY", "Number", ""}, {"SrcW", "Number", ""},
          {"SrcH", "Number", ""}, {"CtlType", "string", "30"}, {"InitValue", "string", "80"}}},
        {"NameDict", {{"CtlData", "String", "100"}, {"CtlType", "String", "20"}}},
        {"CKTypeTable", {{"IsCommon", "String", "10"}, {"PWidth", "Number", ""}, {"PHeight", "Number", ""}}},
        {"ReceiverList",
         {{"体积", "String", "50"}, {"代收金额", "String", "30"}, {"手续费", "String", "50"}, {"保价金额", "String", "50"},
          {"保价费", "String", "50"}, {"运费", "String", "50"}, {"加急费", "String", "50"}, {"包装费", "String", "50"},
          {"送货费", "String", "50"}, {"其他费", "String", "50"}, {"金额大写1", "String", "50"}, {"自定义3", "String", "50"},
          {"自定义4", "String", "50"}, {"自定义5", "String", "50"}}},
        {"DataKDDTable",
         {{"体积", "String", "50"}, {"代收金额", "String", "30"}, {"手续费", "String", "50"}, {"保价金额", "String", "50"},
          {"保价费", "String", "50"}, {"运费", "String", "50"}, {"加急费", "String", "50"}, {"包装费", "String", "50"},
          {"送货费", "String", "50"}, {"其他费", "String", "50"}, {"金额大写1", "String", "50"}, {"自定义1", "String", "50"},
          {"自定义2", "String", "50"}, {"自定义3", "String", "50"}, {"自定义4", "String", "50"},
          {"自定义5", "String", "50"}}},
    };
    for (const auto& entry : tables) {
        // One transaction per table, so columns added to an earlier table stay when a later table
        // fails. The lambda captures entry by reference, which works because step runs it before
        // the loop moves on.
        step({}, [&] {
            for (const Column& column : entry.second)
                addColumnIfMissing(QString::fromLatin1(entry.first), QString::fromUtf8(column.name),
                                   QString::fromLatin1(column.type), QString::fromLatin1(column.size));
        });
    }
}

void DatabaseUpgrade::addColumnIfMissing(const QString& table, const QString& column, const QString& type,
                                         const QString& size)
{
    // An existing column returns before any progress, so only real additions move the bar.
    if (TDBTable::columnExists(db_, table, column))
        return;
    QString error;
    // A failed addition is shown to the user and not thrown, so the step continues with the next
    // column. One progress unit is still reported for it.
    if (!TDBTable::addColumn(db_, table, column, size, type, &error))
        messages_.show(QStringLiteral("修改表结构(") + column + QStringLiteral(")错误,Error=") + error);
    progress_(1, QStringLiteral("升级表存储结构...") + table);
}

void DatabaseUpgrade::insertItemIfMissing(const QString& billType, const QString& label, const QString& kind,
                                          int printOrder, int printFlag, const QString& controlName)
{
    // Upper-cased to match what repairItemKinds stores, so "zdTiJi" is looked up and inserted as
    // "ZDTIJI", and a second run finds it.
    const QString control = controlName.toUpper();
    try {
        const bool present = db_.scalar(QStringLiteral("select count(*) from NameDict where CheckTypeName=:type and "
                                                       "CtlName=:name"),
                                        {{QStringLiteral("type"), billType}, {QStringLiteral("name"), control}})
                                 .toInt()
            > 0;
        // An empty kind is stored as TEXT.
        if (!present)
            db_.execute(QStringLiteral("insert into NameDict (CheckTypeName, CtlName, CtlLabel, PrintItem, ShowOrd, "
                                       "CtlType) values (:type, :name, :label, :print, :ord, :kind)"),
                        {{QStringLiteral("type"), billType},
                         {QStringLiteral("name"), control},
                         {QStringLiteral("label"), label},
                         {QStringLiteral("print"), printFlag},
                         {QStringLiteral("ord"), printOrder},
                         {QStringLiteral("kind"), kind.isEmpty() ? QStringLiteral("TEXT") : kind}});
    } catch (const DatabaseError& error) {
        // An error is shown and swallowed; one unit is reported either way, so a failing item does
        // not stop the rest.
        messages_.show(QStringLiteral("升级模型数据失败(") + billType + QLatin1Char(',') + control + QStringLiteral("):")
                       + error.text());
    }
    progress_(1, QStringLiteral("升级单据模型..."));
}

void DatabaseUpgrade::fillBillTypeNames()
{
    try {
        QList<std::pair<int, QString>> names;
        SqlQuery rows = db_.query(QStringLiteral("select CheckTypeId, TypeName from CKTypeTable "
                                                 "where TypeFirstName is null or TypeFirstName=''"));
        while (rows.next()) {
            const QString typeName = rows.value(1).toString();
            // The short name is the text before the first full-width parenthesis, or else the
            // first ASCII one; "甲（乙）" gives "甲". A name with neither parenthesis keeps an empty
            // TypeFirstName.
            qsizetype end = typeName.indexOf(QStringLiteral("（"));
            if (end < 0)
                end = typeName.indexOf(QLatin1Char('('));
            if (end >= 0)
                names.append({rows.value(0).toInt(), typeName.left(end)});
        }
        // The updates run after the select has been read to its end, so no row changes while that
        // query is still stepping.
        for (const auto& [id, billType] : std::as_const(names))
            db_.execute(QStringLiteral("update CKTypeTable set TypeFirstName=:type where CheckTypeId=:id"),
                        {{QStringLiteral("type"), billType}, {QStringLiteral("id"), id}});
    } catch (const DatabaseError& error) {
        messages_.show(error.text());
    }
}

void DatabaseUpgrade::addWaybillItems()
{
    const std::tuple<const char*, const char*, int> items[] = {
        {"体积", "zdTiJi", 357},        {"代收金额", "zdDaisJE", 357}, {"手续费", "zdShouxuFee", 358},
        {"保价金额", "zdBJJE", 359},    {"保价费", "zdBJFee", 360},    {"运费", "zdYunFee", 361},
        {"寄方编码", "zdJFKHBM", 29},   {"加急费", "zdJiaJiFee", 362}, {"包装费", "zdBaoZFee", 363},
        {"送货费", "zdSongHFee", 364},  {"其他费", "zdQiTaFee", 365},  {"金额大写1", "zdJEDX1", 366},
    };
    // 12 named items, 13 tick items DEFCHECK0 to DEFCHECK12 at orders 409 to 421, and zdDef3 to
    // zdDef5 at orders 470 to 472. That is 28 calls, and each reports one unit.
    for (const auto& [label, control, order] : items)
        insertItemIfMissing(kWaybill, QString::fromUtf8(label), QStringLiteral("TEXT"), order, 1,
                            QString::fromLatin1(control));
    for (int i = 0; i <= 12; ++i)
        insertItemIfMissing(kWaybill, QStringLiteral("勾选%1").arg(i), QStringLiteral("TEXT"), 409 + i, 1,
                            QStringLiteral("DEFCHECK%1").arg(i));
    for (int i = 3; i <= 5; ++i)
        insertItemIfMissing(kWaybill, QStringLiteral("自定义%1").arg(i), QStringLiteral("TEXT"), 467 + i, 1,
                            QStringLiteral("zdDef%1").arg(i));
}

// Item names are stored upper-cased, and the free tick items are tick boxes. A kind the
// program knows stays as it is: the shapes that pick a party are not print items.
void DatabaseUpgrade::repairItemKinds()
{
    // collate binary makes the comparison case-sensitive even where the column's own collation
    // ignores case; otherwise mixed-case names would look already upper-cased. This runs first so
    // the DEFCHECK patterns below see upper-case names.
    db_.execute(QStringLiteral("update NameDict set CtlName=upper(CtlName) where CtlName collate binary <> upper(CtlName)"));
    progress_(1, QStringLiteral("编码大小写修正..."));
    // Kinds are compared trimmed and upper-cased, so " text " stays as it is; only null or unknown
    // kinds become TEXT. LIKE ignores ASCII case in SQLite by default.
    db_.execute(QStringLiteral("update NameDict set CtlType='TEXT' where CtlName not like 'DEFCHECK%' and (CtlType is "
                               "null or upper(trim(CtlType)) not in ('TEXT', 'CHECKBOX', 'LABEL', 'SHAPE', 'IMAGE'))"));
    progress_(1, QStringLiteral("编码修正，控件类型TEXT..."));
    // Tick items end up as CHECKBOX whatever kind they had.
    db_.execute(QStringLiteral("update NameDict set CtlType='CHECKBOX' where CtlName like 'DEFCHECK%' and "
                               "(CtlType is null or CtlType<>'CHECKBOX')"));
    progress_(1, QStringLiteral("编码修正，控件类型CHECKBOX..."));
}

// Templates nobody marked either way become common: the express carriers' enabled ones
// and the defaults. A template the user marked stays as marked.
void DatabaseUpgrade::markCommonTemplates()
{
    // Appended to each update, so only templates with no IsCommon value are changed.
    const QString unmarked = QStringLiteral(" and (IsCommon is null or trim(IsCommon)='')");
    const SqlParams common{{QStringLiteral("common"), QStringLiteral("是")}};
    // Five names, matched anywhere in TypeName and only where Visiable equals the enabled value.
    // Each reports 5 units, and the default templates another 5, for 30 in all.
    for (const char* carrier : {"邮政快递", "申通速递", "圆通速递", "韵达快运", "顺丰速运"}) {
        SqlParams params = common;
        params.insert(QStringLiteral("name"), QLatin1Char('%') + QString::fromUtf8(carrier) + QLatin1Char('%'));
        params.insert(QStringLiteral("enabled"), QStringLiteral("启用"));
        db_.execute(QStringLiteral("update ckTypeTable set IsCommon=:common where TypeName like :name and "
                                   "Visiable=:enabled")
                        + unmarked,
                    params);
        progress_(5, QStringLiteral("ckTypeTable升级数据"));
    }
    SqlParams params = common;
    params.insert(QStringLiteral("default"), QStringLiteral("默认"));
    db_.execute(QStringLiteral("update ckTypeTable set IsCommon=:common where IsDefault=:default") + unmarked, params);
    progress_(5, QStringLiteral("ckTypeTable升级数据"));
}

void takeOverDatabase(Database& db, const QString& oldFile, const QString& backupFile)
{
    // The open connection's own handle, so the content changes under the running program without
    // reopening it.
    sqlite3* current = sqliteHandle(db);
    Connection backup;
    // SQLITE_OPEN_CREATE makes a new backup file; the backup is finished before the older file is
    // even opened.
    int rc = sqlite3_open_v2(QFile::encodeName(backupFile).constData(), &backup.handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(engineText(backup.handle, rc));
    copyDatabase(current, backup.handle);

    Connection old;
    // Read-only, so the older installation's file is never changed by the takeover.
    rc = sqlite3_open_v2(QFile::encodeName(oldFile).constData(), &old.handle, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(engineText(old.handle, rc));
    // If opening the older file fails, the exception leaves the current data untouched and the
    // backup already written.
    copyDatabase(old.handle, current);
    // The marks name cache files of the old installation's folder.
    if (TDBTable::columnExists(db, QStringLiteral("CKTypeTable"), QStringLiteral("IniFile")))
        db.execute(QStringLiteral("update CKTypeTable set IniFile=''"));
}

} // namespace slipcraft

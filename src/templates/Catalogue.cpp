/*
 * Answers questions about bill types and their print templates from the NameDict, ckTypeTable,
 * CKControl and DMTable tables, through the Database held by the AppContext, and shows user
 * messages through the same context when a lookup finds nothing. A template is keyed by
 * CheckTypeId and named either by its bill type (TypeFirstName) plus description (TypeDescribe),
 * or by its full name TypeName. buildCheckIniFile copies a template's screen boxes and cfg options
 * into a per-template ini cache under the run path. It records the file name in ckTypeTable, and
 * OpenCheckInif rebuilds the cache only when no name is recorded there. Some readers meet an older
 * schema by adding the missing column, then retry or answer empty.
 */
#include "templates/Catalogue.h"

#include "data/Database.h"
#include "platform/IniFile.h"
#include "platform/RunPath.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace slipcraft {

namespace {

// The text marks stored in the Visiable, IsDefault and IsCommon columns. They are compared
// exactly, so a row marked any other way counts as not enabled, not default or not common.
const QString kEnabled = QStringLiteral("启用");
const QString kDefault = QStringLiteral("默认");
const QString kCommon = QStringLiteral("是");

// Section of the ini cache that holds a template's cfg options; buildCheckIniFile writes it and
// getInifCheckConfigByName reads it.
const QString kCheckConfig = QStringLiteral("CheckConfig");

// Maps a null column value to an empty string, so callers treat null and empty text alike.
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A bill type named by its template's full name: the text before the first full-width
// parenthesis, else before the first ASCII one; -1 when there is neither.
qsizetype billTypeEnd(const QString& typeName)
{
    // The full-width parenthesis is searched for over the whole name first, so it wins even when
    // an ASCII one stands earlier in the name.
    const qsizetype fullWidth = typeName.indexOf(QStringLiteral("（"));
    return fullWidth >= 0 ? fullWidth : typeName.indexOf(QLatin1Char('('));
}

// A name with no parenthesis is returned whole and serves as its own bill type;
// repairBillTypeColumn instead leaves such rows empty.
QString billTypeFromFullName(const QString& typeName)
{
    const qsizetype end = billTypeEnd(typeName);
    return end >= 0 ? typeName.left(end) : typeName;
}

// Table and column names are pasted into statement text, so only plain names pass.
QString plainName(const QString& name)
{
    // An empty name fails, and so does one with spaces, dots, quotes or other punctuation.
    // QChar::isLetterOrNumber covers non-ASCII letters, so names written in Chinese pass.
    const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('_') || c.isLetterOrNumber();
    });
    if (!plain)
        throw std::invalid_argument("not a plain table or column name: " + name.toStdString());
    // Double quotes make the text an SQL identifier; the check above keeps any quote out of the
    // name, so nothing can close the identifier early.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// Keeps the message as a QString next to the UTF-8 copy in what(), so callers can show non-ASCII
// text without converting back.
CatalogueError::CatalogueError(const QString& text)
    : std::runtime_error(text.toStdString())
    , text_(text)
{
}

// Reads one control's screen box from a cache written by buildCheckIniFile. The key is upper-cased
// because that is how buildCheckIniFile writes it. x, y, w and h keep ControlPlacement's own
// defaults when a key is missing. A missing or zero show key makes the control invisible.
ControlPlacement readControlPlacement(const IniFile& cache, const QString& controlName)
{
    const QString name = controlName.toUpper();
    ControlPlacement placement;
    placement.x = cache.readInteger(QStringLiteral("viewx"), name + QStringLiteral(".x"), placement.x);
    placement.y = cache.readInteger(QStringLiteral("viewy"), name + QStringLiteral(".y"), placement.y);
    placement.w = cache.readInteger(QStringLiteral("vieww"), name + QStringLiteral(".w"), placement.w);
    placement.h = cache.readInteger(QStringLiteral("viewh"), name + QStringLiteral(".h"), placement.h);
    placement.visible = cache.readInteger(QStringLiteral("viewv"), name + QStringLiteral(".v"), 0) != 0;
    placement.initialValue = cache.readString(QStringLiteral("viewdv"), name + QStringLiteral(".dv"));
    return placement;
}

Catalogue::Catalogue(AppContext& context)
    : context_(context)
{
}

// Bill type names come from NameDict, each listed once and sorted.
QStringList Catalogue::loadCheckTypeFirstNameList()
{
    return context_.db().textColumn(
        QStringLiteral("select distinct CheckTypeName from NameDict order by CheckTypeName"));
}

// The bill type of the NameDict row with the lowest Id; empty when the table has no rows.
QString Catalogue::loadDefaultTypeFirstName()
{
    return text(context_.db().scalar(QStringLiteral("select CheckTypeName from NameDict order by Id limit 1")));
}

// Descriptions of the enabled templates of one bill type. An empty bill type shows a message and
// returns an empty list without querying.
QStringList Catalogue::loadCheckTypeLastNameList(const QString& billType)
{
    if (billType.isEmpty()) {
        context_.messages().show(QStringLiteral("没有指定单据类型，无法调入确定的模板种类！"));
        return {};
    }
    return context_.db().textColumn(
        QStringLiteral("select TypeDescribe from ckTypeTable where TypeFirstName = :type and Visiable = :enabled"
                       " order by TypeDescribe"),
        {{QStringLiteral("type"), billType}, {QStringLiteral("enabled"), kEnabled}});
}

// Tabs for the common, enabled templates of a bill type. An empty bill type returns an empty list
// with no message. Names marked default move to the front, so when several carry the mark, the
// last one read ends first. Example: rows A (plain), B (default) and C (default), read in that
// sorted order, give [A], then [B, A], then [C, B, A].
QStringList Catalogue::loadCommonTypeLastNameList(const QString& billType)
{
    QStringList names;
    if (billType.isEmpty())
        return names;
    try {
        SqlQuery rows = context_.db().query(
            QStringLiteral("select distinct TypeDescribe, IsDefault from ckTypeTable"
                           " where Visiable = :enabled and IsCommon = :common and TypeFirstName = :type"
                           " order by TypeDescribe"),
            {{QStringLiteral("enabled"), kEnabled}, {QStringLiteral("common"), kCommon},
             {QStringLiteral("type"), billType}});
        while (rows.next()) {
            const QString name = text(rows.value(0));
            // The same name may come with several default marks; it is one tab.
            if (text(rows.value(1)) == kDefault) {
                // A name first read without the mark and later with it is moved to the front
                // rather than listed twice.
                names.removeAll(name);
                names.prepend(name);
            } else if (!names.contains(name)) {
                names.append(name);
            }
        }
    } catch (const DatabaseError& error) {
        // A file of an older release lacks the column: the upgrade brings it.
        if (error.text().contains(QStringLiteral("IsCommon"), Qt::CaseInsensitive))
            context_.repairSchema(QStringLiteral("IsCommon"));
        // Any database error gives an empty list, even when a repair was requested; the tabs
        // appear on a later call.
        return {};
    }
    return names;
}

// Full names of the enabled templates. An empty bill type lists those of every bill type.
QStringList Catalogue::loadCheckTypeFullNameList(const QString& billType)
{
    SqlParams params{{QStringLiteral("enabled"), kEnabled}};
    QString sql = QStringLiteral("select TypeName from ckTypeTable where Visiable = :enabled");
    if (!billType.isEmpty()) {
        sql += QStringLiteral(" and TypeFirstName = :type");
        params.insert(QStringLiteral("type"), billType);
    }
    return context_.db().textColumn(sql + QStringLiteral(" order by TypeName"), params);
}

// Looks first for the lowest-id template marked default. Failing that, it shows a message and
// takes the lowest-id enabled template of the bill type. Failing both, it shows a second message
// and returns -1, which callers read as "no template".
int Catalogue::loadDefaultCheckTypeId(const QString& billType)
{
    Database& db = context_.db();
    const QVariant defaultId = db.scalar(
        QStringLiteral("select CheckTypeId from ckTypeTable where TypeFirstName = :type and IsDefault = :default"
                       " order by CheckTypeId limit 1"),
        {{QStringLiteral("type"), billType}, {QStringLiteral("default"), kDefault}});
    if (!defaultId.isNull())
        return defaultId.toInt();

    context_.messages().show(QStringLiteral("没有设定默认的") + billType
                             + QStringLiteral(",请到【系统管理】-【模板管理】，设定!"));
    const QVariant enabledId = db.scalar(
        QStringLiteral("select CheckTypeId from ckTypeTable where TypeFirstName = :type and Visiable = :enabled"
                       " order by CheckTypeId limit 1"),
        {{QStringLiteral("type"), billType}, {QStringLiteral("enabled"), kEnabled}});
    if (!enabledId.isNull())
        return enabledId.toInt();

    context_.messages().show(QStringLiteral("没有找到任何启用的【") + billType + QStringLiteral("】模板！"));
    return -1;
}

// Tries the two name parts first. If they match nothing, it builds the full name with full-width
// parentheses, so "支票" and "A" become "支票（A）". The result is 0 when neither lookup matches.
int Catalogue::loadCheckTypeIDByFirstAndLastName(const QString& billType, const QString& templateName)
{
    Database& db = context_.db();
    const QVariant byParts = db.scalar(
        QStringLiteral("select CheckTypeId from ckTypeTable where TypeFirstName = :type and TypeDescribe = :name"
                       " order by CheckTypeId limit 1"),
        {{QStringLiteral("type"), billType}, {QStringLiteral("name"), templateName}});
    if (!byParts.isNull())
        return byParts.toInt();
    return loadCheckTypeIDByTypeFullName(billType + QStringLiteral("（") + templateName + QStringLiteral("）"));
}

int Catalogue::loadCheckTypeIDByTypeFullName(const QString& fullName)
{
    // A null result (no matching row) converts to 0, which callers treat as "no template".
    return context_.db()
        .scalar(QStringLiteral("select CheckTypeId from ckTypeTable where TypeName = :name order by CheckTypeId limit 1"),
                {{QStringLiteral("name"), fullName}})
        .toInt();
}

QString Catalogue::loadCheckTypeFullNameByID(int id)
{
    // Empty when no row has the id.
    return text(context_.db().scalar(QStringLiteral("select TypeName from ckTypeTable where CheckTypeId = :id"),
                                     {{QStringLiteral("id"), id}}));
}

// Prefers the stored bill type column. When that column is empty it falls back to the part of
// TypeName before a parenthesis. A missing row gives an empty string.
QString Catalogue::loadCheckTypeFirstNameByID(int id)
{
    try {
        SqlQuery row = context_.db().query(
            QStringLiteral("select TypeFirstName, TypeName from ckTypeTable where CheckTypeId = :id"),
            {{QStringLiteral("id"), id}});
        if (!row.next())
            return {};
        const QString billType = text(row.value(0));
        // Example: TypeFirstName empty and TypeName "支票（A）" give "支票".
        return billType.isEmpty() ? billTypeFromFullName(text(row.value(1))) : billType;
    } catch (const DatabaseError&) {
        // An older database without the column: add it, then answer from it.
        return repairBillTypeColumn() ? loadCheckTypeFirstNameByID(id) : QString();
    }
}

// Adds the bill type column when it is missing and fills it from the full names: the
// part before a parenthesis; names without one stay empty. True when it was added.
bool Catalogue::repairBillTypeColumn()
{
    Database& db = context_.db();
    try {
        const QStringList columns =
            db.textColumn(QStringLiteral("select name from pragma_table_info('ckTypeTable')"));
        if (columns.isEmpty() || columns.contains(QStringLiteral("TypeFirstName"), Qt::CaseInsensitive))
            return false;
        // All ids and bill types are gathered first and the updates run afterwards, so no update
        // runs while rows is still being read from the same table.
        db.inTransaction([&db] {
            // With NOCASE collation, comparisons against the new column ignore letter case.
            db.execute(QStringLiteral("alter table ckTypeTable add column TypeFirstName VARCHAR(50) COLLATE NOCASE"));
            QHash<int, QString> billTypes;
            SqlQuery rows = db.query(QStringLiteral("select CheckTypeId, TypeName from ckTypeTable"));
            while (rows.next()) {
                const QString typeName = text(rows.value(1));
                const qsizetype end = billTypeEnd(typeName);
                if (end >= 0)
                    billTypes.insert(rows.value(0).toInt(), typeName.left(end));
            }
            for (auto it = billTypes.cbegin(); it != billTypes.cend(); ++it)
                db.execute(QStringLiteral("update ckTypeTable set TypeFirstName = :type where CheckTypeId = :id"),
                           {{QStringLiteral("type"), it.value()}, {QStringLiteral("id"), it.key()}});
        });
        // A DatabaseError at any step, including failing to add the column, gives false.
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

QString Catalogue::loadCheckTypeLastNameByID(int id)
{
    // Empty when no row has the id.
    return text(context_.db().scalar(QStringLiteral("select TypeDescribe from ckTypeTable where CheckTypeId = :id"),
                                     {{QStringLiteral("id"), id}}));
}

// True when any row matches both parts. Database errors are rethrown as CatalogueError, with the
// method name in front.
bool Catalogue::CheckTypeExists(const QString& billType, const QString& templateName)
{
    try {
        return !context_.db()
                    .scalar(QStringLiteral("select 1 from ckTypeTable where TypeFirstName = :type and TypeDescribe = :name"
                                           " limit 1"),
                            {{QStringLiteral("type"), billType}, {QStringLiteral("name"), templateName}})
                    .isNull();
    } catch (const DatabaseError& error) {
        throw CatalogueError(QStringLiteral("CheckTypeExists:") + error.text());
    }
}

// Returns one more than the largest id; on an empty table max() is null and the answer is 1.
// Example: ids 3 and 7 give 8.
int Catalogue::loadMaxNewCheckTypeId()
{
    try {
        const QVariant maxId =
            context_.db().scalar(QStringLiteral("select max(CheckTypeId) + 1 as MaxId from ckTypeTable"));
        return maxId.isNull() ? 1 : maxId.toInt();
    } catch (const DatabaseError& error) {
        throw CatalogueError(QStringLiteral("NewMaxCheckTypeId:") + error.text());
    }
}

// Takes one row of the bill type, ordered ascending on the IsCommon mark and then the IsDefault
// mark, with null read as empty; the lowest id breaks ties. An unmarked row therefore sorts before
// one marked 是. x and y are left untouched when no row matches.
bool Catalogue::loadUserXYMoveByFirstName(const QString& billType, int& x, int& y)
{
    try {
        SqlQuery row = context_.db().query(
            QStringLiteral("select XMove, YMove from ckTypeTable where TypeFirstName = :type"
                           " order by coalesce(IsCommon, ''), coalesce(IsDefault, ''), CheckTypeId limit 1"),
            {{QStringLiteral("type"), billType}});
        if (!row.next())
            return false;
        x = row.value(0).toInt();
        y = row.value(1).toInt();
        return true;
    } catch (const DatabaseError& error) {
        throw CatalogueError(QStringLiteral("用户常用单据偏移参数获取失败!:") + error.text());
    }
}

QString Catalogue::getTypeCodeByTypeName(const QString& billType)
{
    static const QHash<QString, QString> codes{
        {QStringLiteral("电汇单"), QStringLiteral("dhd")},
        {QStringLiteral("支票"), QStringLiteral("zp")},
        {QStringLiteral("进账单"), QStringLiteral("jzd")},
        {QStringLiteral("汇票申请书"), QStringLiteral("hp")},
        {QStringLiteral("承兑汇票"), QStringLiteral("cdhp")},
        {QStringLiteral("缴款单"), QStringLiteral("jkd")},
        {QStringLiteral("境外汇款申请书"), QStringLiteral("jwh")},
        {QStringLiteral("贷记凭证"), QStringLiteral("djpz")},
        {QStringLiteral("快递单"), QStringLiteral("kdd")},
        {QStringLiteral("海关缴款单"), QStringLiteral("hgjkd")},
        {QStringLiteral("海关载货单"), QStringLiteral("hgzhd")},
        {QStringLiteral("普通发票收据"), QStringLiteral("fpiv")},
        {QStringLiteral("发票及收据"), QStringLiteral("fpiv")},
        {QStringLiteral("货运发票"), QStringLiteral("hyfp")},
        {QStringLiteral("出口商品发票"), QStringLiteral("cksp")},
        {QStringLiteral("国际货运发票"), QStringLiteral("ivIntel")},
        {QStringLiteral("定制单"), QStringLiteral("def")},
    };
    // A bill type not in the table gives an empty code. Two bill type names share one code.
    return codes.value(billType);
}

QStringList Catalogue::loadCheckNOList(const QString& table, const QString& status, const QString& column)
{
    // Both names pass plainName before any query is built; a bad name throws std::invalid_argument
    // rather than reaching the database.
    const QString quotedTable = plainName(table);
    const QString quotedColumn = plainName(column);
    QString sql = QStringLiteral("select distinct ") + quotedColumn + QStringLiteral(" from ") + quotedTable;
    SqlParams params;
    if (!status.isEmpty()) {
        sql += QStringLiteral(" where 票据状态 = :status");
        params.insert(QStringLiteral("status"), status);
    }
    // "order by 1" sorts on the single selected column. The 票据状态 filter is added only for a
    // non-empty status.
    return context_.db().textColumn(sql + QStringLiteral(" order by 1"), params);
}

QStringList Catalogue::loadItemControlNames(const QString& billType)
{
    // Control names of the bill type in NameDict order; buildCheckIniFile joins these into
    // ConfigItems.
    return context_.db().textColumn(
        QStringLiteral("select CtlName from NameDict where CheckTypeName = :type order by Id"),
        {{QStringLiteral("type"), billType}});
}

QString Catalogue::checkIniPath(int id) const
{
    // The cache path is Temp/CheckIni/<id>.ini under the run path, located through
    // findIgnoringCase.
    return findIgnoringCase(context_.getRunPath(), QStringLiteral("Temp/CheckIni/%1.ini").arg(id));
}

// A cache is built only when ckTypeTable records no IniFile name for the template. A database
// error, or a folder that cannot be made, gives nullptr.
std::unique_ptr<IniFile> Catalogue::OpenCheckInif(int id)
{
    try {
        const QString recorded = text(context_.db().scalar(
            QStringLiteral("select IniFile from ckTypeTable where CheckTypeId = :id"), {{QStringLiteral("id"), id}}));
        if (recorded.isEmpty())
            buildCheckIniFile(id);
    } catch (const DatabaseError&) {
        return nullptr;
    }
    const QString path = checkIniPath(id);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return nullptr;
    return std::make_unique<IniFile>(path);
}

void Catalogue::buildCheckIniFile(int id)
{
    // The folder is created first; if that fails, nothing is written and IniFile stays unrecorded.
    const QString path = checkIniPath(id);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // One save for the whole file: a layout has hundreds of keys.
    IniFile cache(path);
    cache.beginBatch();
    // Old sections are erased first, so controls removed from the template do not linger in the
    // cache.
    for (const char* section : {"view", "viewx", "viewy", "viewh", "vieww", "viewv", "viewdv"})
        cache.eraseSection(QString::fromLatin1(section));
    cache.eraseSection(kCheckConfig);

    Database& db = context_.db();
    try {
        QString configItems;
        // Each name is followed by a comma, the last one too; names A and B give "A,B,".
        for (const QString& name : loadItemControlNames(loadCheckTypeFirstNameByID(id)))
            configItems += name + QLatin1Char(',');
        cache.writeString(QStringLiteral("view"), QStringLiteral("ConfigItems"), configItems);

        struct Key {
            const char* section;
            const char* suffix;
            const char* column;
        };
        // Each CKControl row yields six keys, one per section, such as viewx/NAME.x from SrcX.
        // These are the same sections that readControlPlacement reads.
        static const Key keys[] = {
            {"viewx", ".x", "SrcX"}, {"viewy", ".y", "SrcY"}, {"viewh", ".h", "SrcH"},
            {"vieww", ".w", "SrcW"}, {"viewv", ".v", "NeedShow"}, {"viewdv", ".dv", "InitValue"},
        };
        SqlQuery controls = db.query(
            QStringLiteral("select CtlName, SrcX, SrcY, SrcH, SrcW, NeedShow, InitValue from CKControl"
                           " where CheckTypeId = :id order by ID"),
            {{QStringLiteral("id"), id}});
        while (controls.next()) {
            // Upper-cased to match the keys readControlPlacement builds.
            const QString name = text(controls.value(0)).toUpper();
            for (const Key& key : keys)
                cache.writeString(QString::fromLatin1(key.section), name + QString::fromLatin1(key.suffix),
                                  text(controls.value(QString::fromLatin1(key.column))));
        }

        // SQLite's LIKE ignores ASCII case by default, so names beginning with CFG are included as
        // well.
        SqlQuery options = db.query(
            QStringLiteral("select DMName, DMValue from DMTable where CheckTypeId = :id and DMName like 'cfg%'"
                           " order by ID"),
            {{QStringLiteral("id"), id}});
        while (options.next())
            cache.writeString(kCheckConfig, text(options.value(0)), text(options.value(1)));

        // If the batch fails to save, IniFile is not recorded, so the next OpenCheckInif rebuilds
        // the cache.
        if (!cache.endBatch())
            return;
        // The recorded value is only the file name "<id>.ini"; OpenCheckInif checks it for
        // emptiness, not for the file's presence.
        db.execute(QStringLiteral("update ckTypeTable set IniFile = :file where CheckTypeId = :id"),
                   {{QStringLiteral("file"), QStringLiteral("%1.ini").arg(id)}, {QStringLiteral("id"), id}});
    } catch (const DatabaseError&) {
        // IniFile stays as it was, so the next opening tries again.
    }
}

QString Catalogue::getInifCheckConfigByName(const IniFile* cache, const QString& name)
{
    // A null cache gives an empty string.
    return cache ? cache->readString(kCheckConfig, name) : QString();
}

// Updates the value in place; when no row is affected, a new row is inserted. On a database error
// it shows the message and returns false.
bool Catalogue::setCheckConfigByName(int id, const QString& name, const QString& value)
{
    Database& db = context_.db();
    try {
        const SqlParams params{
            {QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
        // DMName compares without regard to case.
        if (db.execute(QStringLiteral("update DMTable set DMValue = :value where CheckTypeId = :id and DMName = :name"),
                       params)
            == 0)
            db.execute(QStringLiteral("insert into DMTable (CheckTypeId, DMName, DMValue) values (:id, :name, :value)"),
                       params);
        return true;
    } catch (const DatabaseError& error) {
        context_.messages().show(name + QStringLiteral("设置模板参数错误:") + error.text());
        return false;
    }
}

QString Catalogue::getDMValueByName(const QString& name, int id)
{
    try {
        // When the name occurs more than once, the row with the lowest ID answers; any database
        // error gives an empty string.
        return text(context_.db().scalar(
            QStringLiteral("select DMValue from DMTable where CheckTypeId = :id and DMName = :name order by ID limit 1"),
            {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}}));
    } catch (const DatabaseError&) {
        return {};
    }
}

} // namespace slipcraft

/*
 * Builds, runs and edits the lists behind the batch print windows. A Filter becomes a Query (group
 * condition, keyword condition over chosen columns, sort order). Its condition and parameters are
 * shared by the count, the listing statement and rewriteColumn, so a rewrite changes exactly the
 * rows that are listed. Column names given by the user are resolved against the table's own
 * columns before they go into SQL, while values go in as bound parameters. The rest adds and
 * clears receivers in ReceiverList and reads one batch row by ID as text.
 */
#include "batches/MutiPrintLogic.h"

#include "data/DBTable.h"
#include "parties/DAOPerson.h"
#include "widgets/GridConfig.h"
#include "wording/Functions.h"

#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace slipcraft {

namespace batchlist {

QStringList tableColumns(Database& db, const QString& table)
{
    return db.textColumn(QStringLiteral("select name from pragma_table_info(:table)"), {{QStringLiteral("table"), table}});
}

QString Query::statement() const
{
    // condition and order each start with a space, so they append directly; either may be empty.
    return QStringLiteral("select * from ") + table + condition + order;
}

QString Query::countStatement() const
{
    // Same table and condition without ordering, so the count matches the rows the listing
    // returns.
    return QStringLiteral("select count(*) from ") + table + condition;
}

namespace {

// The table's own spelling of a column, empty for a name that is not one.
QString columnNamed(const QStringList& columns, const QString& name)
{
    // Returns the first case-insensitive match.
    for (const QString& column : columns) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

} // namespace

Query build(const Filter& filter, const QStringList& columns)
{
    Query query;
    // An empty group lists the receivers with no group, blank or NULL. kAllLists lists all of
    // them, and any other name only its own. Example: group "A" gives " where (批打分组=:group)" with
    // :group bound to "A".
    if (filter.group.isEmpty()) {
        query.condition = QStringLiteral(" where (trim(批打分组)='' or 批打分组 is null)");
    } else if (filter.group == kAllLists) {
        // 1=1 gives the keyword condition something to follow with " and ".
        query.condition = QStringLiteral(" where 1=1");
    } else {
        query.condition = QStringLiteral(" where (批打分组=:group)");
        query.params.insert(QStringLiteral("group"), filter.group);
    }
    const QString keyword = keywordCondition(filter.fields, filter.mode, filter.keyword, columns, query.params);
    if (!keyword.isEmpty())
        query.condition += QStringLiteral(" and ") + keyword;
    query.order = orderBy(filter.sortColumn, filter.descending, columns);
    return query;
}

QString keywordCondition(const QString& fields, const QString& mode, const QString& keyword, const QStringList& columns,
                         SqlParams& params)
{
    const QString key = trimText(keyword);
    if (key.isEmpty())
        return {};
    QStringList parts;
    // Example: fields "全称|电话|无此列", contains mode, keyword "张". The unknown name is dropped, each
    // of the two quoted columns is tested with like :key, the tests are joined by or, and :key is
    // bound to "%张%".
    for (const QString& field : fields.split(QLatin1Char('|'))) {
        const QString column = columnNamed(columns, trimText(field));
        if (column.isEmpty())
            continue;
        // Every part shares the one :key parameter.
        parts << (mode == kEquals ? QStringLiteral("(%1=:key)") : QStringLiteral("(%1 like :key)"))
                     .arg(TDBTable::quoted(column));
    }
    params.insert(QStringLiteral("key"), mode == kEquals ? key : QLatin1Char('%') + key + QLatin1Char('%'));
    // A keyword in no known column finds nothing.
    return parts.isEmpty() ? QStringLiteral("(0=1)") : QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString orderBy(const QString& sortColumn, bool descending, const QStringList& columns)
{
    // An empty or unknown sort column falls back to ID.
    QString sort = columnNamed(columns, trimText(sortColumn));
    if (sort.isEmpty())
        sort = kKey;
    return QStringLiteral(" order by ") + orderTerms(sort, descending);
}

QStringList filterFieldChoices(const QStringList& columns)
{
    QStringList choices{QStringLiteral("联系人|全称|电话"), QStringLiteral("电话|手机"), QStringLiteral("省|市|镇区")};
    // Three combined choices come first, then every column but the first.
    choices += columns.mid(1);
    return choices;
}

QStringList groups(Database& db)
{
    QStringList found;
    for (const QString& group : db.textColumn(QStringLiteral("select distinct 批打分组 from ReceiverList "
                                                             "where 批打分组 is not null order by 批打分组"))) {
        // Names that are only spaces are left out; the order is that of the SQL sort.
        if (!trimText(group).isEmpty())
            found << group;
    }
    return found;
}

int load(Database& db, QSqlQueryModel& model, const Query& query)
{
    // Counted with a separate statement, because the model's rowCount only grows as rows are
    // fetched.
    const int rows = db.scalar(query.countStatement(), query.params).toInt();
    model.setQuery(db.query(query.statement(), query.params, SqlQuery::Rows::Scrollable).release());
    // setQuery does not throw on a failed statement, so the model's error is checked and turned
    // into a DatabaseError.
    if (model.lastError().isValid())
        throw DatabaseError(model.lastError().databaseText());
    return rows;
}

QList<std::pair<QString, QString>> parcelColumns()
{
    // Each entry pairs a table column with a name read as Latin-1 text; the list keeps the order
    // of the array.
    static const std::pair<const char*, const char*> columns[] = {
        {"目的站", "cbDestSite"},  {"内件说明", "zdWPNR"},     {"金额大写1", "zdJEDX1"},   {"件数", "edtAmount"},
        {"重量", "edtWeight"},     {"费用", "edtMoney"},       {"备注", "zdBz"},           {"代收金额", "zdDaisJE"},
        {"手续费", "zdShouxuFee"}, {"体积", "zdTiJi"},         {"保价金额", "zdBJJE"},     {"保价费", "zdBJFee"},
        {"运费", "zdYunFee"},      {"送货费", "zdSongHFee"},   {"加急费", "zdJiaJiFee"},   {"其他费", "zdQiTaFee"},
        {"包装费", "zdBaoZFee"},   {"自定义3", "zdDef3"},      {"自定义4", "zdDef4"},      {"自定义5", "zdDef5"},
    };
    QList<std::pair<QString, QString>> list;
    for (const auto& [column, box] : columns)
        list.append({QString::fromUtf8(column), QString::fromLatin1(box)});
    return list;
}

} // namespace batchlist

bool addReceiverAndGoods(Database& db, const TPersonKDD* person)
{
    // Nothing is added for a null person, or for one with no contact, full name or address.
    if (!person
        || (person->getContactor().isEmpty() && person->getFullName().isEmpty() && person->getAddress().isEmpty()))
        return false;
    // The group is written as '', so the new receiver appears in the ungrouped list.
    db.execute(QStringLiteral("insert into ReceiverList (全称,省,市,地址,镇区,电话,联系人,邮编,手机,国家,内件说明,备注,目的站,"
                              "批打分组) values (:name,:province,:city,:address,:town,:phone,:contact,:postcode,:mobile,"
                              ":country,:goods,:remark,:destination,'')"),
               {{QStringLiteral("name"), person->getFullName()},
                {QStringLiteral("province"), person->getProvince()},
                {QStringLiteral("city"), person->getCity()},
                {QStringLiteral("address"), person->getAddress()},
                {QStringLiteral("town"), person->getTown()},
                {QStringLiteral("phone"), person->getPhone()},
                {QStringLiteral("contact"), person->getContactor()},
                {QStringLiteral("postcode"), person->getZipcode()},
                {QStringLiteral("mobile"), person->getHandset()},
                {QStringLiteral("country"), person->getCountry()},
                {QStringLiteral("goods"), person->getContents()},
                {QStringLiteral("remark"), person->getRemark()},
                {QStringLiteral("destination"), person->getDestStation()}});
    return true;
}

void clearReceivers(Database& db)
{
    // Both deletes run in one transaction. Removing the sqlite_sequence entry restarts the
    // AUTOINCREMENT counter, so new receivers are numbered from 1 again.
    db.inTransaction([&db] {
        db.execute(QStringLiteral("delete from ReceiverList"));
        db.execute(QStringLiteral("delete from sqlite_sequence where name='ReceiverList'"));
    });
}

int rewriteColumn(Database& db, const batchlist::Query& listed, const QString& target, const QStringList& parts)
{
    const QStringList columns = batchlist::tableColumns(db, listed.table);
    // Resolves a name to the table's spelling or throws, so a misspelt target or @-column stops
    // the rewrite before anything is written.
    const auto column = [&columns](const QString& name) {
        for (const QString& known : columns) {
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return known;
        }
        throw DatabaseError(QStringLiteral("没有列：") + name);
    };
    const QString written = column(target);
    // The key can never be rewritten.
    if (written.compare(batchlist::kKey, Qt::CaseInsensitive) == 0)
        throw DatabaseError(QStringLiteral("不能改写列：") + written);

    // The listed condition's own parameters (:group, :key) are carried over so that its where
    // clause still binds.
    SqlParams params = listed.params;
    QStringList operands;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i];
        // A part holding @ names a column, with every @ removed. coalesce keeps a NULL value from
        // turning the whole || chain NULL.
        if (part.contains(QLatin1Char('@'))) {
            operands << QStringLiteral("coalesce(%1,'')").arg(TDBTable::quoted(column(QString(part).remove(QLatin1Char('@')))));
        } else if (part.isEmpty()) {
            operands << QStringLiteral("''");
        } else {
            // Other text is bound as :part0, :part1 and so on, numbered by its position in parts.
            const QString key = QStringLiteral("part%1").arg(i);
            operands << QLatin1Char(':') + key;
            params.insert(key, part);
        }
    }
    if (operands.isEmpty())
        operands << QStringLiteral("''");
    // Example: target 备注 with parts {"@全称", "-"} sets 备注 to the full name followed by "-" on every
    // listed row. With an empty condition, every row of the table changes. Returns the number of
    // rows changed.
    return db.execute(QStringLiteral("update ") + listed.table + QStringLiteral(" set ") + TDBTable::quoted(written)
                          + QLatin1Char('=') + operands.join(QStringLiteral(" || ")) + listed.condition,
                      params);
}

QHash<QString, QString> batchRow(Database& db, const QString& table, qint64 id)
{
    QHash<QString, QString> values;
    SqlQuery row = db.query(QStringLiteral("select * from ") + table + QStringLiteral(" where ID=:id"), {{QStringLiteral("id"), id}});
    // No row with that ID gives an empty hash.
    if (!row.next())
        return values;
    const QSqlRecord record = row.record();
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i), record.isNull(i) ? QString() : record.value(i).toString());
    return values;
}

} // namespace slipcraft

/*
 * Builds the address book manager's list statements from its filters and carries out its writes:
 * clearing units, moving the default drawer, saving an edited unit and preparing a unit a bill
 * offers. build turns a Filter into a Query, and chooseNode sets that Filter from a tree path
 * before build runs. statement() and countStatement() put the Query's condition, order and bound
 * params onto the same table, and load runs both into a QSqlQueryModel. A column name or sort
 * direction reaches the SQL text only after it matches a table column or one of the two known
 * directions. Keys, keywords, unit types and groups are bound as parameters.
 */
#include "parties/PersonManageLogic.h"

#include "context/AppContext.h"
#include "wording/Functions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace slipcraft {

namespace {

const QString kTable = QStringLiteral("CKPersonalInfoTable");
const QString kCaption = QStringLiteral("提示");

// The columns a keyword is looked for in.
const TPerson::Field kKeywordFields[] = {
    TPerson::FullName, TPerson::Contactor, TPerson::Phone,    TPerson::Handset,
    TPerson::BankAcct, TPerson::Province,  TPerson::InputCode, TPerson::Address,
};

// What a bill's party may bring into the editor; identity, code, group and remark stay.
const TPerson::Field kOverlaidFields[] = {
    TPerson::FullName, TPerson::Country,  TPerson::Handset,  TPerson::Contactor, TPerson::Address,
    TPerson::Phone,    TPerson::Province, TPerson::City,     TPerson::Town,      TPerson::Zipcode,
    TPerson::Bank,     TPerson::BankAcct, TPerson::BankAddr, TPerson::BankNo,    TPerson::Def1,
    TPerson::Def2,     TPerson::Def3,
};

// Containment as typed: "%", "_" and the escape mark itself match only themselves.
QString containing(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first, so the escape marks added by the next two lines are not
    // doubled again. For example, 50%_a becomes %50\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString likeCondition(const QString& column, const QString& parameter)
{
    // The escape clause is what makes the backslashes added by containing mark literal characters.
    // The parameter name is passed without its colon.
    return column + QStringLiteral(" like :") + parameter + QStringLiteral(" escape '\\'");
}

// The direction as a statement may carry it, empty when it is none of the two.
QString knownDirection(const QString& direction)
{
    // Trimmed and compared without case, so " asc" gives "ASC" and "up" gives an empty string.
    const QString upper = trimText(direction).toUpper();
    return upper == personlist::kAscending || upper == personlist::kDescending ? upper : QString();
}

QString knownColumn(const QString& column)
{
    const QString trimmed = trimText(column);
    // The trimmed name is returned only if it is a real column. An empty result makes callers fall
    // back to a default or refuse.
    return personlist::isTableColumn(trimmed) ? trimmed : QString();
}

void appendCondition(QString& condition, const QString& part)
{
    // The first part opens the where clause and later parts are added with "and". For example, "
    // where (x) " becomes " where (x)  and (分组=:group) ".
    condition += condition.isEmpty() ? QStringLiteral(" where ") + part : QStringLiteral(" and (") + part + QStringLiteral(") ");
}

} // namespace

PartyEvents& partyEvents(AppContext& context)
{
    // Only direct children are searched. When none is found, the new object is parented to the
    // context, so the next call finds it.
    auto* events = context.findChild<PartyEvents*>(QString(), Qt::FindDirectChildrenOnly);
    return events ? *events : *new PartyEvents(&context);
}

namespace personlist {

QStringList searchableColumns()
{
    QStringList columns;
    // Walks every field index from 0 to kFieldCount-1, so the list follows the field order.
    for (int field = 0; field < TPerson::kFieldCount; ++field)
        columns << TPerson::columnName(TPerson::Field(field));
    return columns;
}

bool isTableColumn(const QString& column)
{
    // The names are Chinese and the three Latin ones are compared as the engine does.
    return column.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 || column == QStringLiteral("排序")
        || searchableColumns().contains(column, Qt::CaseInsensitive);
}

QString Query::statement() const
{
    // condition and order each begin with a space, so plain concatenation gives valid SQL. The
    // count statement leaves out the order.
    return QStringLiteral("select * from ") + kTable + condition + order;
}

QString Query::countStatement() const
{
    return QStringLiteral("select count(*) from ") + kTable + condition;
}

Query build(Filter& filter)
{
    // An empty group is set to kAllGroups first, so the show-all test and the group condition
    // below both see the normalised value.
    if (filter.group.isEmpty())
        filter.group = kAllGroups;
    const QString keyword = trimText(filter.keyword);
    // With nothing to filter on, the list shows all and resets the window. An advanced search with
    // an empty key and no other filter also lands here instead of being refused.
    if (keyword.isEmpty() && filter.group == kAllGroups && filter.unitType.isEmpty() && filter.advancedKey.isEmpty())
        return showAll(filter);

    Query query;
    if (filter.advanced) {
        const QString column = knownColumn(filter.advancedColumn);
        // A refused Query keeps an empty condition. focus tells the window which box to put the
        // cursor in.
        if (column.isEmpty()) {
            query.outcome = Query::Refused;
            query.refusal = QStringLiteral("请选择查询的数据列！");
            query.focus = Query::ColumnBox;
            return query;
        }
        if (filter.advancedKey.isEmpty()) {
            query.outcome = Query::Refused;
            query.refusal = QStringLiteral("请选择查询的关键词！");
            query.focus = Query::KeyBox;
            return query;
        }
        // Equals binds the key exactly as typed. Contains wraps it with containing, so % and _ in
        // the key match only themselves.
        if (filter.advancedMode == kEquals) {
            query.condition = QStringLiteral(" where (") + column + QStringLiteral("=:key) ");
            query.params.insert(QStringLiteral("key"), filter.advancedKey);
        } else {
            query.condition = QStringLiteral(" where (") + likeCondition(column, QStringLiteral("key")) + QStringLiteral(") ");
            query.params.insert(QStringLiteral("key"), containing(filter.advancedKey));
        }
    } else if (!keyword.isEmpty()) {
        // A keyword search drops the unit type, so only the group can narrow it further, and the
        // window shows the cleared filter.
        filter.unitType.clear();
        QStringList alternatives;
        // Each keyword column gets its own like on the single :keyword parameter, and the
        // alternatives are joined with or.
        for (TPerson::Field field : kKeywordFields)
            alternatives << likeCondition(TPerson::columnName(field), QStringLiteral("keyword"));
        query.condition = QStringLiteral(" where (") + alternatives.join(QStringLiteral(" or ")) + QStringLiteral(") ");
        query.params.insert(QStringLiteral("keyword"), containing(keyword));
    }
    if (!filter.unitType.isEmpty()) {
        appendCondition(query.condition, QStringLiteral("单位类型=:unitType"));
        query.params.insert(QStringLiteral("unitType"), filter.unitType);
    }
    if (filter.group != kAllGroups) {
        appendCondition(query.condition, QStringLiteral("分组=:group"));
        query.params.insert(QStringLiteral("group"), filter.group);
    }
    // An unknown or blank sort column falls back to 全称 and an unknown direction to DESC. For
    // example, "x; y" with "up" gives " order by 全称 DESC".
    const QString column = knownColumn(filter.sortColumn);
    const QString direction = knownDirection(filter.sortDirection);
    query.order = QStringLiteral(" order by ") + (column.isEmpty() ? QStringLiteral("全称") : column) + QLatin1Char(' ')
        + (direction.isEmpty() ? kDescending : direction);
    return query;
}

Query showAll(const Filter& filter)
{
    QString column = knownColumn(filter.sortColumn);
    QString direction = knownDirection(filter.sortDirection);
    // Both values must be known or both defaults are used. In SQL the DESC then applies only to
    // 全称, and 排序 sorts ascending.
    if (column.isEmpty() || direction.isEmpty()) {
        column = QStringLiteral("排序,全称");
        direction = kDescending;
    }
    Query query;
    query.showAll = true;
    query.order = QStringLiteral(" order by ") + column + QLatin1Char(' ') + direction;
    return query;
}

QString nextSortDirection(const QString& current)
{
    // Anything but "ASC", including an empty string, switches to ASC.
    return current == kAscending ? kDescending : kAscending;
}

NodeChoice chooseNode(Filter& filter, const QStringList& path)
{
    // Every value filter is cleared first so the previous node's choice does not linger. The
    // advanced flag and the sort order stay as they were.
    filter.keyword.clear();
    filter.advancedKey.clear();
    filter.group.clear();
    filter.unitType.clear();
    if (path.isEmpty())
        return {};
    const QString& top = path.first();
    // One-node paths set the unit type or the drawer group. The two branch headers run no query,
    // and any other top node lists everything.
    if (path.size() == 1) {
        if (top == TPerson::kOwnUnit || top == TPerson::kCounterpartUnit)
            filter.unitType = top;
        else if (top == TPerson::kDefaultDrawerGroup)
            filter.group = top;
        else if (top == kByRegion || top == kByOtherGroup)
            return {};
    } else if (top == kByRegion) {
        // The path below the region header becomes a keyword. For example, [按地区分组], A, B searches
        // for the literal text A\B.
        filter.keyword = path.mid(1).join(QLatin1Char('\\'));
    } else if (top == kByOtherGroup) {
        filter.group = path.mid(1).join(QLatin1Char('\\'));
    }
    // The tab line is the whole path in brackets, such as 【[按地区分组]\A\B】.
    return {true, QStringLiteral("【") + path.join(QLatin1Char('\\')) + QStringLiteral("】")};
}

int load(Database& db, QSqlQueryModel& model, const Query& query)
{
    // The total comes from the count statement, because the scrollable model fetches rows lazily
    // and its row count is not the whole list.
    const int rows = db.scalar(query.countStatement(), query.params).toInt();
    model.setQuery(db.query(query.statement(), query.params, SqlQuery::Rows::Scrollable).release());
    if (model.lastError().isValid())
        throw DatabaseError(model.lastError().databaseText());
    return rows;
}

} // namespace personlist

QString deleteAllQuestion(const QString& unitType)
{
    return QStringLiteral("警告:此操作将删除所有") + unitType
        + QStringLiteral("的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？");
}

int deleteAllPersons(Database& db, const QString& unitType)
{
    // A blank or whitespace-only type deletes every row in the table.
    const QString type = trimText(unitType);
    if (type.isEmpty())
        return db.execute(QStringLiteral("delete from ") + kTable);
    return db.execute(QStringLiteral("delete from ") + kTable + QStringLiteral(" where 单位类型=:type"),
                      {{QStringLiteral("type"), type}});
}

void setDefaultDrawer(Database& db, int id)
{
    // Both updates commit together. The current default drawer's group is cleared first; in the
    // other order the unit just marked would be cleared too. An id with no row leaves no default
    // drawer.
    db.inTransaction([&] {
        db.execute(QStringLiteral("update ") + kTable + QStringLiteral(" set 分组='' where 分组=:drawer"),
                   {{QStringLiteral("drawer"), TPerson::kDefaultDrawerGroup}});
        db.execute(QStringLiteral("update ") + kTable + QStringLiteral(" set 分组=:drawer, 单位类型=:own where ID=:id"),
                   {{QStringLiteral("drawer"), TPerson::kDefaultDrawerGroup},
                    {QStringLiteral("own"), TPerson::kOwnUnit},
                    {QStringLiteral("id"), id}});
    });
}

EditorReply savePersonRecord(Database& db, TPerson& person, bool wasStored)
{
    // A unit without a name can be neither found nor picked again.
    if (trimText(person.getFullName()).isEmpty())
        return {EditorReply::Refused, QStringLiteral("单位全称不能为空！"), kCaption};
    try {
        // A save count of zero or less counts as failure. A DatabaseError becomes a Failed reply
        // carrying the engine's text. wasStored only picks the message.
        if (person.save(db) <= 0)
            return {EditorReply::Failed, QStringLiteral("数据添加或更新失败！"), kCaption};
        return {EditorReply::Done,
                wasStored ? QStringLiteral("历史单位资料资料更新成功！") : QStringLiteral("新增单位资料添加成功！"), kCaption};
    } catch (const DatabaseError& error) {
        return {EditorReply::Failed, QStringLiteral("添加更新失败，Error=") + error.text(), kCaption};
    }
}

TPerson addressBookEntry(Database& db, const TPerson& party)
{
    TPerson entry;
    const std::unique_ptr<TPerson> found = findAddressBookMatch(db, party);
    // A match counts only with an ID above 0; otherwise the entry is cleared.
    if (found && found->getID() > 0)
        entry = *found;
    else
        entry.clear();
    for (TPerson::Field field : kOverlaidFields) {
        // Only non-empty party fields are copied, so stored values survive where the bill left a
        // field blank.
        if (!party.text(field).isEmpty())
            entry.setText(field, party.text(field));
    }
    entry.setUnitType(party.getUnitType() == TPerson::kCounterpartUnit ? TPerson::kCounterpartUnit : TPerson::kOwnUnit);
    return entry;
}

} // namespace slipcraft

#include "batches/MutiPrintCDHPLogic.h"

#include "entry/bills/CheckCDHPLogic.h"
#include "history/SearchLogic.h"
#include "wording/Functions.h"

#include <QSqlRecord>

namespace slipcraft::draftbatch {

namespace {

// Drafts with faults named in one message at most.
constexpr int kProblemsShown = 10;

QString columnText(const QHash<QString, QString>& row, const char* column)
{
    return row.value(QString::fromUtf8(column));
}

} // namespace

QStringList filterColumns()
{
    return {QStringLiteral("票据编号"),   QStringLiteral("收款人全称"), QStringLiteral("收款人账号"),
            QStringLiteral("收款人开户行"), QStringLiteral("出票人全称"), QStringLiteral("出票人账号"),
            QStringLiteral("付款行名称"), QStringLiteral("付款行行号"), QStringLiteral("批打分组"),
            QStringLiteral("模板种类")};
}

batchlist::Query build(const Filter& filter, const QStringList& columns)
{
    batchlist::Query query;
    query.table = kTable;
    const QString fields = trimText(filter.fields).isEmpty() ? filterColumns().join(QLatin1Char('|')) : filter.fields;
    const QString keyword = batchlist::keywordCondition(fields, filter.mode, filter.keyword, columns, query.params);
    if (!keyword.isEmpty())
        query.condition = QStringLiteral(" where ") + keyword;
    query.order = batchlist::orderBy(filter.sortColumn, filter.descending, columns);
    return query;
}

QString draftProblem(const QHash<QString, QString>& row)
{
    if (const Checked amount = checkAmount(columnText(row, "金额")); !amount.problem.isEmpty())
        return amount.problem;
    const Checked issued = checkIssueDate(columnText(row, "出票日期"));
    if (!issued.problem.isEmpty())
        return issued.problem;
    // The form takes a due date with 年 as it stands and reads any other.
    const QString due = trimText(columnText(row, "汇票到期日"));
    if (due.isEmpty() || due.contains(QStringLiteral("年")))
        return {};
    const QDate from = issued.value.isEmpty() ? QDate(2000, 1, 1) : *readDraftDate(issued.value);
    if (!readDueDateEntry(due, from))
        return QStringLiteral("汇票到期日“%1”不是日期").arg(due);
    return {};
}

QHash<QString, QString> draftRow(Database& db, qint64 id)
{
    return batchRow(db, kTable, id);
}

CheckedDrafts checkDrafts(Database& db, const QList<qint64>& ids)
{
    CheckedDrafts checked;
    QStringList problems;
    for (qint64 id : ids) {
        const QHash<QString, QString> row = draftRow(db, id);
        if (row.isEmpty())
            continue;
        if (const QString problem = draftProblem(row); !problem.isEmpty())
            problems << QStringLiteral("ID=%1：").arg(id) + problem;
        checked.rows << row;
    }
    if (!problems.isEmpty()) {
        checked.problems = QStringLiteral("以下批打条目的数据有误，请修改后再打印：\r\n")
            + problems.mid(0, kProblemsShown).join(QStringLiteral("\r\n"));
        if (problems.size() > kProblemsShown)
            checked.problems += QStringLiteral("\r\n……共%1条").arg(problems.size());
    }
    return checked;
}

QStringList numberDrafts(Database& db, const QList<qint64>& ids, const QString& answer)
{
    if (ids.isEmpty())
        return {};
    const QStringList numbers = ids.size() == 1 ? QStringList{answer} : draftNumbers(answer, int(ids.size()));
    db.inTransaction([&] {
        for (qsizetype i = 0; i < ids.size(); ++i)
            db.execute(QStringLiteral("update MultiPrintCDHP set 票据编号=:number where ID=:id"),
                       {{QStringLiteral("number"), numbers[i]}, {QStringLiteral("id"), ids[i]}});
    });
    return numbers;
}

qint64 addTypedDraft(Database& db, const QString& templateName, const QDateTime& now)
{
    qint64 id = 0;
    db.inTransaction([&] {
        db.execute(QStringLiteral("insert into MultiPrintCDHP (模板种类, 出票日期, 金额) values (:template, :issued, '0')"),
                   {{QStringLiteral("template"), templateName},
                    {QStringLiteral("issued"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
        id = db.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    });
    return id;
}

void clearDrafts(Database& db)
{
    db.execute(QStringLiteral("delete from MultiPrintCDHP"));
}

} // namespace slipcraft::draftbatch

// The cheque history at 100,000 and at 1,000,000 stored cheques, side by side: the window
// shown with its first list and then with the count and exact total of every cheque, a
// month's search, and a payee keyword over every date. The larger office writes ten
// times the cheques over the same years, so its month holds ten times the rows.
// Prints the median of several runs and the ratio of the two sizes.

#include "BenchHome.h"
#include "Median.h"

#include "entry/BillKind.h"
#include "history/Search.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <vector>

using namespace slipcraft;

namespace {

constexpr int kDays = 2500;
const QDate kFirstDay(2020, 1, 1);
const QDate kMonthFrom(2023, 3, 1);
const QDate kMonthTo(2023, 3, 31);

// The amount of cheque i in fen.
qint64 chequeFen(qint64 i)
{
    return (i * 7919) % 10000000 + 1;
}

// Stores count cheques in one statement; amounts as the forms store them: plain, with
// sign and separators, and now and then none. Returns their total in fen.
qint64 fillCheques(Database& db, int count)
{
    db.execute(QStringLiteral(
                   "insert into DataZPTable (票据编号, 出票人账号, 收款人全称, 出票日期, 金额, 票据状态, 模板种类) "
                   "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < :count) "
                   "select printf('%08d', i), '62220' || (i % 50), '深圳市第' || i || '贸易有限公司', "
                   "date(:first, '+' || (i % :days) || ' days'), "
                   "case i % 4 when 0 then printf('%d.%02d', f / 100, f % 100) "
                   "when 1 then '￥' || printf('%,d.%02d', f / 100, f % 100) "
                   "when 2 then printf('%,d.%02d', f / 100, f % 100) else '' end, '已用', '工商银行' "
                   "from (select i, (i * 7919) % 10000000 + 1 as f from n)"),
               {{QStringLiteral("count"), count},
                {QStringLiteral("first"), kFirstDay},
                {QStringLiteral("days"), kDays}});
    qint64 fen = 0;
    for (qint64 i = 0; i < count; ++i)
        if (i % 4 != 3)
            fen += chequeFen(i);
    return fen;
}

struct Figures {
    double firstList = 0, allCounted = 0, month = 0, keyword = 0, keywordCounted = 0;
    int monthRows = 0, keywordRows = 0;
    bool exact = true;
    QString total;
};

// Until the window shows the count and total of its list.
void waitForCount(TfmSearch& window)
{
    QEventLoop loop;
    QObject::connect(&window, &TfmSearch::counted, &loop, &QEventLoop::quit);
    if (window.listedRows() < 0)
        loop.exec();
}

double elapsedMs(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

Figures measure(int cheques)
{
    BenchHome home(ProductData::Omit);
    AppContext& context = *home.context;
    const qint64 expectedFen = fillCheques(context.db(), cheques);
    const SearchKind& kind = *searchKindOf(chequeKind());

    constexpr int kRuns = 7;
    std::vector<double> opening, allCounted, month, keyword, keywordCounted;
    Figures figures;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        TfmSearch window(context, kind);
        window.show();
        QApplication::processEvents();
        opening.push_back(elapsedMs(timer));
        waitForCount(window);
        allCounted.push_back(elapsedMs(timer));
        figures.total = window.findChild<QLabel*>(QStringLiteral("lbTotal"))->text();
        figures.exact = figures.exact && figures.total == kind.totalCaption + groupedYuan(expectedFen)
                        && window.listedRows() == cheques;

        window.findChild<QDateEdit*>(QStringLiteral("dtFrom"))->setDate(kMonthFrom);
        window.findChild<QDateEdit*>(QStringLiteral("dtTo"))->setDate(kMonthTo);
        window.findChild<QCheckBox*>(QStringLiteral("ckAnyDate"))->setChecked(false);
        timer.restart();
        window.findChild<QPushButton*>(QStringLiteral("btQuery"))->click();
        QApplication::processEvents();
        waitForCount(window);
        month.push_back(elapsedMs(timer));
        figures.monthRows = window.listedRows();

        window.findChild<QCheckBox*>(QStringLiteral("ckAnyDate"))->setChecked(true);
        window.findChild<QLineEdit*>(QStringLiteral("edtPayee"))->setText(QStringLiteral("第1234"));
        timer.restart();
        window.findChild<QPushButton*>(QStringLiteral("btQuery"))->click();
        QApplication::processEvents();
        keyword.push_back(elapsedMs(timer));
        waitForCount(window);
        keywordCounted.push_back(elapsedMs(timer));
        figures.keywordRows = window.listedRows();
    }
    figures.firstList = median(opening);
    figures.allCounted = median(allCounted);
    figures.month = median(month);
    figures.keyword = median(keyword);
    figures.keywordCounted = median(keywordCounted);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Figures small = measure(100000);
    const Figures large = measure(1000000);
    const auto line = [](const QString& what, double a, double b, const char* target) {
        std::printf("  %-44s %9.1f ms %9.1f ms   x%4.1f   %s\n", qPrintable(what), a, b, b / a, target);
    };
    std::printf("cheque history (medians of 7 runs)                     100,000     1,000,000   ratio\n");
    line(QStringLiteral("window shown with its first list"), small.firstList, large.firstList,
         "(target < 200 ms at 1,000,000)");
    line(QStringLiteral("...and its count and total of every cheque"), small.allCounted, large.allCounted, "");
    line(QStringLiteral("a month's search with count and total"), small.month, large.month, "(target ratio < 2)");
    std::printf("    (%d and %d cheques in the month)\n", small.monthRows, large.monthRows);
    line(QStringLiteral("payee keyword over every date, first rows"), small.keyword, large.keyword, "");
    line(QStringLiteral("...and its count and total"), small.keywordCounted, large.keywordCounted, "");
    std::printf("    (%d and %d cheques found)\n", small.keywordRows, large.keywordRows);
    std::printf("  totals %s and %s: %s\n", qPrintable(small.total), qPrintable(large.total),
                small.exact && large.exact ? "exact" : "WRONG");
    return small.exact && large.exact ? 0 : 1;
}

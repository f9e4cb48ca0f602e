// The waybill batch at full size: 6,000 rows of 40 columns imported from .xlsx into the
// batch list with the duplicate check on, into an empty list and into one of 60,000;
// the first 6,000 rows of a 60,000-row file against a 6,000-row file, each imported in a
// process of its own for its peak memory; a list of 50,000 receivers loaded into the
// batch window; and 1,000 waybills printed as one job into a PDF file. Prints the time
// of each (median of several runs where a run is short) and the peak memory.

#include "Median.h"

#include "data/Database.h"
#include "entry/bills/CheckKDD.h"
#include "platform/IniFile.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/PrintService.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/XlsxWriter.h"
#include "imports/ImportMatchLogic.h"
#include "batches/MutiPrint.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "templates/FormPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <tuple>
#include <vector>

using namespace slipcraft;

namespace {

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A web shop's export: the headings it uses for the receiver, goods and charges, then
// columns of its own that no rule names.
QStringList shopHeadings()
{
    QStringList headings{QStringLiteral("订单编号"), QStringLiteral("收货人姓名"), QStringLiteral("联系手机"),
                         QStringLiteral("联系电话"), QStringLiteral("省"),       QStringLiteral("市"),
                         QStringLiteral("区县"),     QStringLiteral("收货地址"), QStringLiteral("邮编"),
                         QStringLiteral("宝贝标题"), QStringLiteral("买家留言"), QStringLiteral("件数"),
                         QStringLiteral("重量"),     QStringLiteral("运费"),     QStringLiteral("保价金额")};
    for (int column = int(headings.size()); column < 40; ++column)
        headings << QStringLiteral("店铺字段%1").arg(column + 1);
    return headings;
}

QStringList shopRow(int row, int columns)
{
    QStringList cells{QStringLiteral("2025031400%1").arg(row, 7, 10, QLatin1Char('0')),
                      QStringLiteral("收件人%1").arg(row),
                      QStringLiteral("139%1").arg(row, 8, 10, QLatin1Char('0')),
                      QStringLiteral("0571-%1").arg(88000000 + row),
                      QStringLiteral("浙江省"),
                      QStringLiteral("杭州市"),
                      QStringLiteral("西湖区"),
                      QStringLiteral("文三路%1号").arg(row),
                      QStringLiteral("310012"),
                      QStringLiteral("羊毛衫"),
                      QStringLiteral("请用\"顺丰\",周末勿送"),
                      QStringLiteral("1"),
                      QStringLiteral("2.5"),
                      QStringLiteral("12"),
                      QStringLiteral("500")};
    while (cells.size() < columns)
        cells << QStringLiteral("其他内容%1").arg(row);
    return cells;
}

// Receivers first to first + count - 1 of the shop, as the batch list holds them.
void listReceivers(Database& db, int first, int count)
{
    db.inTransaction([&] {
        for (int row = first; row < first + count; ++row) {
            const QStringList cells = shopRow(row, 15);
            db.execute(QStringLiteral("insert into ReceiverList (全称, 联系人, 手机, 电话, 省, 市, 镇区, 地址, 邮编, 内件说明, "
                                      "备注, 件数, 重量, 运费, 保价金额, 批打分组) values ('', :c, :m, :p, :s, :t, :z, :a, :y, "
                                      ":g, :r, :n, :w, :f, :v, '')"),
                       {{QStringLiteral("c"), cells[1]}, {QStringLiteral("m"), cells[2]}, {QStringLiteral("p"), cells[3]},
                        {QStringLiteral("s"), cells[4]}, {QStringLiteral("t"), cells[5]}, {QStringLiteral("z"), cells[6]},
                        {QStringLiteral("a"), cells[7]}, {QStringLiteral("y"), cells[8]}, {QStringLiteral("g"), cells[9]},
                        {QStringLiteral("r"), cells[10]}, {QStringLiteral("n"), cells[11]}, {QStringLiteral("w"), cells[12]},
                        {QStringLiteral("f"), cells[13]}, {QStringLiteral("v"), cells[14]}});
        }
    });
}

// The shop's export of receivers 1 to rows, one per row.
void writeShopFile(const QString& file, int rows)
{
    const QStringList headings = shopHeadings();
    XlsxWriter writer(file, headings);
    for (int row = 1; row <= rows; ++row)
        writer.addRow(shopRow(row, int(headings.size())));
    writer.close();
}

// Processor time too: on a busy machine the elapsed time says more about the others.
double cpuMs(std::clock_t since)
{
    return double(std::clock() - since) * 1000 / CLOCKS_PER_SEC;
}

struct Imported {
    double ms = 0;
    double cpuMs = 0;
    double readMs = 0; // of ms, opening the workbook
    importing::Counts counts;
};

// The file into the batch list as the command line imports it: duplicates checked by
// full name, contact and telephone, the order number into the remark.
Imported importFile(Database& db, const QString& file, const QString& logPath, UserMessages& messages)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    const Workbook book = importing::openWorkbook(file);
    const double readMs = timer.nsecsElapsed() / 1e6;
    importing::Options options;
    options.scene = importing::Scene::Batch;
    options.orderNumberToRemark = true;
    const importing::Columns columns =
        importing::autoMatch(importing::sheetColumns(book.activeSheet()), importing::loadRules(db), options.scene);
    IniFile log(logPath);
    importing::ImportRun import(db, book.activeSheet(), columns, options, log, messages);
    import.startLog(file);
    Imported imported;
    imported.counts = import.run({});
    import.finish(imported.counts);
    imported.ms = timer.nsecsElapsed() / 1e6;
    imported.cpuMs = cpuMs(cpu);
    imported.readMs = readMs;
    return imported;
}

long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

constexpr char kImportOnce[] = "--import-once";
constexpr char kWriteShopFile[] = "--write-shop-file";

// The child's part: one import of the file into a fresh batch list, then one line: the
// time elapsed, in the processor and opening the file, the peak memory before and after,
// the rows read and saved.
int importOnce(int argc, char** argv, const QString& file)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString database = home.filePath(QStringLiteral("Data/EPData.ini"));
    if (const QString problem = prepareDatabaseFile(database, ProductData::Omit); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    Database db(database, QStringLiteral("bench"));
    ConsoleMessages messages;
    db.scalar(QStringLiteral("select count(*) from ReceiverList"));
    const long before = peakResidentKb();
    const Imported imported = importFile(db, file, home.filePath(importing::kLogFileName), messages);
    std::printf("%.1f %.1f %.1f %ld %ld %d %d\n", imported.ms, imported.cpuMs, imported.readMs, before,
                peakResidentKb(), imported.counts.read, imported.counts.saved);
    return 0;
}

struct ChildRun {
    double ms = 0;
    double cpuMs = 0;
    double readMs = 0;
    long beforeKb = 0;
    long peakKb = 0;
    int read = 0;
    int saved = 0;
};

// Three imports of the file, each in a process of its own: the median time, the
// largest peak memory.
std::optional<ChildRun> importInChild(const QString& file)
{
    std::vector<double> times;
    std::vector<double> processor;
    std::vector<double> reading;
    ChildRun result;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kImportOnce), file});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the import of %s failed: %s\n", qPrintable(file), child.readAllStandardError().constData());
            return std::nullopt;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 7)
            return std::nullopt;
        times.push_back(fields[0].toDouble());
        processor.push_back(fields[1].toDouble());
        reading.push_back(fields[2].toDouble());
        result.beforeKb = std::max(result.beforeKb, fields[3].toLong());
        result.peakKb = std::max(result.peakKb, fields[4].toLong());
        result.read = fields[5].toInt();
        result.saved = fields[6].toInt();
    }
    result.ms = median(times);
    result.cpuMs = median(processor);
    result.readMs = median(reading);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kImportOnce) == 0)
        return importOnce(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], kWriteShopFile) == 0) {
        try {
            writeShopFile(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        } catch (const SpreadsheetError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.text()));
            return 1;
        }
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    const QString runPath = home.path() + QLatin1Char('/');
    if (const QString problem = prepareDatabaseFile(runPath + QStringLiteral("Data/EPData.ini")); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    ConsoleMessages messages;
    AppContext context(runPath, messages);
    Database& db = context.db();
    drawMissingFormPictures(db, runPath);

    // 1. Import with the duplicate check, into an empty list and into a long one.
    constexpr int kImportRows = 6000;
    constexpr int kLongList = 60000;
    constexpr int kLongFile = 60000;
    const QString file = runPath + QStringLiteral("shop.xlsx");
    const QString longFile = runPath + QStringLiteral("shop-long.xlsx");
    // Written by a process of its own: the writer holds the whole long file in memory,
    // which would stand in this process's peak memory.
    for (const auto& [path, rows] : {std::pair{file, kImportRows}, std::pair{longFile, kLongFile}}) {
        if (QProcess::execute(QCoreApplication::applicationFilePath(),
                              {QString::fromLatin1(kWriteShopFile), path, QString::number(rows)})
            != 0)
            return 1;
    }
    const QString logPath = runPath + importing::kLogFileName;
    // Receivers of the long list are other people than those of the file.
    const auto importInto = [&](int listed) {
        db.execute(QStringLiteral("delete from ReceiverList"));
        listReceivers(db, kLongFile + 1, listed);
        const qint64 last = db.scalar(QStringLiteral("select coalesce(max(ID), 0) from ReceiverList")).toLongLong();
        std::vector<double> times;
        std::vector<double> processor;
        int saved = 0;
        for (int run = 0; run < 3; ++run) {
            db.execute(QStringLiteral("delete from ReceiverList where ID > :last"), {{QStringLiteral("last"), last}});
            const Imported imported = importFile(db, file, logPath, messages);
            times.push_back(imported.ms);
            processor.push_back(imported.cpuMs);
            saved = imported.counts.saved;
        }
        return std::tuple{median(times), median(processor), saved};
    };
    const auto [emptyMs, emptyCpuMs, emptySaved] = importInto(0);
    const auto [longMs, longCpuMs, longSaved] = importInto(kLongList);
    std::printf("import: %d rows x %lld columns from .xlsx (%lld KB) into the batch list, duplicates checked by "
                "full name, contact and telephone (median over 3):\n"
                "  into an empty list: %.0f ms elapsed, %.0f ms processor, %d rows saved (target < 2000 ms)\n"
                "  into a list of %d: %.0f ms elapsed, %.0f ms processor, %d rows saved\n"
                "  ratio %.2f elapsed, %.2f processor (target <= 1.5)\n",
                kImportRows, static_cast<long long>(shopHeadings().size()), QFileInfo(file).size() / 1024, emptyMs,
                emptyCpuMs, emptySaved, kLongList, longMs, longCpuMs, longSaved, longMs / emptyMs, longCpuMs / emptyCpuMs);

    // The first rows of a long file against a file of just those rows, each in a process
    // of its own so that its peak memory is its own.
    const std::optional<ChildRun> shortRun = importInChild(file);
    const std::optional<ChildRun> longRun = importInChild(longFile);
    if (!shortRun || !longRun)
        return 1;
    std::printf("import of a file's first rows, each in a fresh process (median time over 3, peak memory):\n");
    for (const auto& [rows, path, run] : {std::tuple{kImportRows, file, *shortRun}, std::tuple{kLongFile, longFile, *longRun}})
        std::printf("  %d-row file (%lld KB): %.0f ms elapsed (%.0f ms of it opening the file), %.0f ms processor; "
                    "peak %ld MB (%ld MB before the import); %d rows read, %d saved\n",
                    rows, QFileInfo(path).size() / 1024, run.ms, run.readMs, run.cpuMs, run.peakKb / 1024,
                    run.beforeKb / 1024, run.read, run.saved);
    std::printf("  ratio %.2f elapsed, %.2f processor; peak memory ratio %.2f, of the import alone %.2f\n",
                longRun->ms / shortRun->ms, longRun->cpuMs / shortRun->cpuMs,
                double(longRun->peakKb) / double(shortRun->peakKb),
                double(longRun->peakKb - longRun->beforeKb) / double(shortRun->peakKb - shortRun->beforeKb));

    // 2. Listing.
    constexpr int kListed = 50000;
    db.execute(QStringLiteral("delete from ReceiverList"));
    listReceivers(db, 1, kListed);
    TfmCheckKDD waybill(context);
    waybill.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!waybill.hasTemplate()) {
        std::fprintf(stderr, "the waybill has no template\n");
        return 1;
    }
    {
        TfrmMutiPrint window(context, &waybill);
        window.show();
        std::vector<double> listing;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer timer;
            timer.start();
            window.refresh();
            QCoreApplication::processEvents();
            listing.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("batch list: %d receivers listed in the batch window: median %.1f ms over 9, %d rows (target < 300 ms)\n",
                    kListed, median(listing), window.listedRows());
    }

    // 3. Printing.
    constexpr int kWaybills = 1000;
    const QList<qint64> ids = [&] {
        QList<qint64> first;
        SqlQuery rows = db.query(QStringLiteral("select ID from ReceiverList order by ID limit :n"),
                                 {{QStringLiteral("n"), kWaybills}});
        while (rows.next())
            first << rows.value(0).toLongLong();
        return first;
    }();
    PdfPrinter printer(runPath + QStringLiteral("Output"));
    printer.setOutputFile(runPath + QStringLiteral("batch.pdf"));
    SinglePrinterService service(printer);
    context.setPrintService(&service);
    const long before = peakMegabytes();
    QElapsedTimer timer;
    timer.start();
    const BatchPrintResult printed =
        printReceivers(waybill, context, ids, {QStringLiteral("内件说明"), QStringLiteral("件数"), QStringLiteral("重量")}, {});
    const qint64 elapsed = timer.elapsed();
    context.setPrintService(nullptr);
    if (printed.outcome != BatchPrintResult::Outcome::Printed) {
        std::fprintf(stderr, "the batch job did not print: %s\n", qPrintable(printer.errorText()));
        return 1;
    }
    std::printf("batch print: %d waybills, one job into one PDF file (%lld KB): %lld ms (target < 20000 ms); "
                "peak memory %ld MB, %ld MB before the job (target < 300 MB)\n",
                printed.pages, QFileInfo(printer.lastFile()).size() / 1024, static_cast<long long>(elapsed),
                peakMegabytes(), before);
    return 0;
}

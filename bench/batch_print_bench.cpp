// The waybill batch as one print job into a PDF file, at 1,000, 5,000 and 10,000
// waybills: when the first bytes reached the file (looked for before each waybill), the
// whole job by the clock and in processor time, and the memory the process held while it
// ran. Targets: the first page out within a second, memory flat (at most 100 MB at
// 10,000 pages).

#include "BenchHome.h"

#include "entry/bills/CheckKDD.h"
#include "platform/printing/PdfPrinter.h"
#include "platform/printing/PrintService.h"
#include "batches/MutiPrint.h"
#include "templates/FormPicture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

using namespace slipcraft;

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
long statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// Processor time of the process so far, user and system, in milliseconds: on a busy
// machine it tells more than the clock.
qint64 processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// From here on the peak is measured afresh.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// What the process is writing in the folder until the job ends: the file beside the
// target may have no name yet, so it is found among the open files.
qint64 unfinishedBytes(const QString& folder)
{
    qint64 bytes = 0;
    const QDir open(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& link : open.entryInfoList(QDir::Files | QDir::System))
        if (link.symLinkTarget().startsWith(folder + QLatin1Char('/')))
            bytes += link.size();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchHome home(ProductData::Include);
    AppContext& context = *home.context;
    Database& db = context.db();
    const QString runPath = context.getRunPath();
    drawMissingFormPictures(db, runPath);

    constexpr int kMostWaybills = 10000;
    db.inTransaction([&] {
        for (int row = 1; row <= kMostWaybills; ++row)
            db.execute(QStringLiteral("insert into ReceiverList (联系人, 手机, 电话, 省, 市, 镇区, 地址, 邮编, 内件说明, 件数, "
                                      "重量, 批打分组) values (:c, :m, :p, '浙江省', '杭州市', '西湖区', :a, '310012', "
                                      "'羊毛衫', '1', '2.5', '')"),
                       {{QStringLiteral("c"), QStringLiteral("收件人%1").arg(row)},
                        {QStringLiteral("m"), QStringLiteral("139%1").arg(row, 8, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), QStringLiteral("0571-%1").arg(88000000 + row)},
                        {QStringLiteral("a"), QStringLiteral("文三路%1号").arg(row)}});
    });
    QList<qint64> allIds;
    SqlQuery rows = db.query(QStringLiteral("select ID from ReceiverList order by ID"));
    while (rows.next())
        allIds << rows.value(0).toLongLong();

    TfmCheckKDD waybill(context);
    waybill.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!waybill.hasTemplate()) {
        std::fprintf(stderr, "the waybill has no template\n");
        return 1;
    }
    const QString folder = runPath + QStringLiteral("Batch");
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/batch.pdf");
    PdfPrinter printer(runPath + QStringLiteral("Output"));
    printer.setOutputFile(target);
    SinglePrinterService service(printer);
    context.setPrintService(&service);

    for (const int count : {1000, 5000, kMostWaybills}) {
        const QList<qint64> ids = allIds.mid(0, count);
        QFile::remove(target);
        resetPeak();
        const long before = statusMegabytes("VmRSS");
        qint64 firstBytes = -1;
        int firstBytesPage = 0;
        const qint64 processorBefore = processorMs();
        QElapsedTimer timer;
        timer.start();
        const auto watch = [&](int printed) {
            if (firstBytes < 0 && unfinishedBytes(folder) > 0) {
                firstBytes = timer.elapsed();
                firstBytesPage = printed;
            }
            return true;
        };
        const BatchPrintResult printed =
            printReceivers(waybill, context, ids, {QStringLiteral("内件说明"), QStringLiteral("件数"), QStringLiteral("重量")},
                           watch);
        const qint64 elapsed = timer.elapsed();
        const qint64 processor = processorMs() - processorBefore;
        if (printed.outcome != BatchPrintResult::Outcome::Printed) {
            std::fprintf(stderr, "the batch job did not print: %s\n", qPrintable(printer.errorText()));
            return 1;
        }
        const QString firstOut = firstBytes < 0 ? QStringLiteral("only at the end")
                                                : QStringLiteral("after %1 ms (%2 waybills prepared)")
                                                      .arg(firstBytes)
                                                      .arg(firstBytesPage);
        std::printf("batch print stream: %d waybills into one PDF file (%lld KB): first bytes in the file %s, job %lld ms "
                    "(processor %lld ms); memory %ld MB before, peak %ld MB (targets: first page out < 1000 ms, "
                    "peak <= 100 MB)\n",
                    printed.pages, QFileInfo(printer.lastFile()).size() / 1024, qPrintable(firstOut),
                    static_cast<long long>(elapsed), static_cast<long long>(processor), before, statusMegabytes("VmHWM"));
    }
    context.setPrintService(nullptr);
    return 0;
}

#pragma once

#include "batches/BatchWindow.h"
#include "imports/ImportMatchLogic.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

namespace slipcraft {

class AppContext;
class TPersonKDD;
class TfmCheckKDD;
class TfrmMatchAddr;

// Writes one receiver of the batch list into the waybill form: the receiver's address
// always, each parcel and charge column only when it is among the shown columns and the
// row has a value there (else the form keeps what it holds).
void sendReceiver(TfmCheckKDD& form, AppContext& context, qint64 id, const QSet<QString>& shownColumns);

// Prints the receivers as one waybill a page in one print job on the form, each written
// over the form as the user left it; afterwards the form shows that again, however the
// job ended. keepGoing (receivers printed so far) is asked before each receiver; false
// stops, and the job is then withdrawn. Only a job that reached its end counts as printed.
BatchPrintResult printReceivers(TfmCheckKDD& form, AppContext& context, const QList<qint64>& ids,
                                const QSet<QString>& shownColumns, const std::function<bool(int printed)>& keepGoing);

// The batch list of waybill receivers: collected from pasted text, a spreadsheet or the
// address book, filtered, edited, and printed on the open waybill form.
class TfrmMutiPrint : public TfrmBatch {
    Q_OBJECT

public:
    TfrmMutiPrint(AppContext& context, TfmCheckKDD* waybill, QWidget* parent = nullptr);
    ~TfrmMutiPrint() override;

    // Adds one receiver (the address window in batch mode); "添加失败！" on an error.
    void addReceiverAndGoods(const TPersonKDD* person);
    // After an import: the list shows the rows it saved, whatever group they went into.
    void showImported(const importing::Counts& counts);
    // Selects the first n rows (all when there are fewer).
    void selectFirstRows(int n);
    // "【预览】第1个": the current row goes to the form, which is then seen.
    void preview();
    // "导入Excel ": the import window, preset to the batch list.
    void importClick();

protected:
    BatchJob prepareJob(const QList<qint64>& ids) override;
    void runOwn(BatchCommand command) override;

private:
    QSet<QString> shownColumns() const;
    void pasteClick();
    void addressBookClick();
    void selectFirstClick();

    QPointer<TfmCheckKDD> waybill_;
    TfrmMatchAddr* addressWindow_ = nullptr;
};

} // namespace slipcraft

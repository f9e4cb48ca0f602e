#pragma once

#include "batches/BatchWindow.h"
#include "batches/MutiPrintCDHPLogic.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace slipcraft {

class AppContext;
class TfmCheckCDHP;

// Writes one draft of the batch into the acceptance draft form, each value followed by
// the form's own handler (date of issue, due date, currency, amount).
void sendDraft(TfmCheckCDHP& form, const QHash<QString, QString>& row);

// Prints the drafts one a page in one print job on the form; keepGoing (drafts printed so
// far) is asked before each, and false withdraws the job.
BatchPrintResult printDrafts(TfmCheckCDHP& form, const QList<QHash<QString, QString>>& rows,
                             const std::function<bool(int printed)>& keepGoing);

// The acceptance draft batch: drafts from the history, a spreadsheet or typed into the
// grid, filtered, numbered, rewritten and printed on the acceptance draft form.
class TfrmMutiPrintCDHP : public TfrmBatch {
    Q_OBJECT

public:
    // openForm gives the acceptance draft form when the one printed on has been closed
    // (null, after saying why, when it cannot be opened).
    TfrmMutiPrintCDHP(AppContext& context, TfmCheckCDHP* form, std::function<TfmCheckCDHP*()> openForm = {},
                      QWidget* parent = nullptr);
    ~TfrmMutiPrintCDHP() override;

    void setForm(TfmCheckCDHP* form);

    // "登记票据编号" with the answer given: the selected drafts (or the current one).
    void recordNumbers(const QString& answer);
    // "输入一条..": a new draft in the grid, ready for typing.
    void addTyped();
    // "来自保存票据..": the acceptance draft history in batch mode.
    void addFromHistory();
    // "导入Excel..": the import window.
    void importClick();

protected:
    BatchJob prepareJob(const QList<qint64>& ids) override;
    void runOwn(BatchCommand command) override;

private:
    // The form to print on, opened again when it was closed; null after saying so.
    TfmCheckCDHP* printingForm();
    qint64 currentId() const;
    void recordNumbersClick();

    QPointer<TfmCheckCDHP> form_;
    std::function<TfmCheckCDHP*()> openForm_;
};

} // namespace slipcraft

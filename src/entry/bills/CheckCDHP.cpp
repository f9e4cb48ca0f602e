/*
 * The acceptance-draft entry form adds a batch-print button and watches the due-date combo's line
 * edit, so that Enter or leaving the box runs dueDateEntered. Typed amounts pass through
 * draftAmount, and its figures and words fill the digit boxes, zdJEXX and zdJEDX. A due date typed
 * as a date or as "+N" days is rewritten in words and kept in acceptedDueDate_, which is what a
 * refused entry falls back to. completeValues reads those words back into a QDate for the bill
 * values, and finishEntries reports the due-date check.
 */
#include "entry/bills/CheckCDHP.h"

#include "entry/bills/CheckCDHPLogic.h"
#include "batches/MutiPrintCDHP.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace slipcraft {

namespace {

const QString kDueDateBox = QStringLiteral("zdTimeOutDate");

// Runs handler when the watched widget loses the focus.
class FocusOutWatcher : public QObject {
public:
    // Parenting the watcher to the watched object ties its lifetime to that widget, so the
    // unstored `new` at the call site needs no delete.
    FocusOutWatcher(QObject* watched, std::function<void()> handler)
        : QObject(watched)
        , handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            handler_();
        // Returning false lets the focus-out still reach the widget itself.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

TfmCheckCDHP::TfmCheckCDHP(AppContext& context, QWidget* parent)
    : TfmBillForm(context, acceptanceDraftKind(), parent)
{
    QToolButton* batch = addToolButton(QStringLiteral("btMultiPrintS"), QStringLiteral("批量打印"),
                                       QStringLiteral("批量打印承兑汇票列表"), QStyle::SP_FileDialogListView);
    connect(batch, &QToolButton::clicked, this, &TfmCheckCDHP::batchPrint);
    // Hooks are attached only when the due-date box is a QComboBox. Enter followed by leaving runs
    // the check twice; the second run finds words containing 年 and takes them as they are.
    if (auto* dueDate = qobject_cast<QComboBox*>(boxWidget(kDueDateBox))) {
        connect(dueDate->lineEdit(), &QLineEdit::returnPressed, this, &TfmCheckCDHP::dueDateEntered);
        new FocusOutWatcher(dueDate->lineEdit(), [this] { dueDateEntered(); });
    }
    start();
}

void TfmCheckCDHP::batchPrint()
{
    // The batch outlives the form: it belongs to the main window.
    QWidget* owner = window();
    // Only a direct child of the top-level window counts. A window found there is pointed at this
    // form; otherwise a new one is made that deletes itself on close.
    auto* batch = owner->findChild<TfrmMutiPrintCDHP*>(QString(), Qt::FindDirectChildrenOnly);
    if (batch) {
        batch->setForm(this);
    } else {
        batch = new TfrmMutiPrintCDHP(context(), this, opener_, owner);
        batch->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Raising and activating also brings forward a batch window that already exists and lies
    // behind other windows.
    batch->show();
    batch->raise();
    batch->activateWindow();
}

bool TfmCheckCDHP::setJEXX(const QString& text)
{
    const QCheckBox* circle = option(QStringLiteral("cfgJEDXYuan"));
    // cfgJEDXYuan writes 圆 in the words, and cfgJEDXRMBChecked puts 人民币 in front.
    const DraftAmount amount = draftAmount(text, moneyName(), circle->isChecked(),
                                           option(QStringLiteral("cfgJEDXRMBChecked"))->isChecked());
    // A refused amount shows its message, then clears the amount boxes and returns false. A blank
    // one only clears them and counts as accepted.
    if (!amount.ok) {
        context().messages().show(amount.message, QStringLiteral("金额输入"));
        clearAmount();
        return false;
    }
    if (amount.empty) {
        clearAmount();
        return true;
    }
    // The entry box takes the normalized text. The digit boxes and zdJEXX take the figures, and
    // zdJEDX takes the words.
    amountEntryBox()->setText(normalizeAmount(text));
    fillDigitBoxes(amount.figures);
    setBoxText(QStringLiteral("zdJEXX"), amount.figures);
    setBoxText(QStringLiteral("zdJEDX"), amount.words);
    return true;
}

bool TfmCheckCDHP::finishEntries()
{
    return dueDateEntered();
}

void TfmCheckCDHP::applyOwnValues(const BillValues&)
{
    // The box text as loaded becomes the value a later refused entry restores.
    acceptedDueDate_ = boxText(kDueDateBox);
}

bool TfmCheckCDHP::dueDateEntered()
{
    const QString text = trimText(boxText(kDueDateBox));
    // Blank text, or text already in words (it contains 年), is taken as it stands.
    if (text.isEmpty() || text.contains(QStringLiteral("年"))) {
        acceptedDueDate_ = boxText(kDueDateBox);
        return true;
    }
    // The form's date() is the issue date that "+N" counts from, so "+30" becomes that date plus
    // 30 days, written in words.
    if (const std::optional<QDate> due = readDueDateEntry(text, date())) {
        acceptedDueDate_ = dueDateWords(*due);
        setBoxText(kDueDateBox, acceptedDueDate_);
        return true;
    }
    context().messages().show(QStringLiteral("请输入正确的日期格式(如：2009.12.15 或 2009-12-15 ),"
                                             "若是出票后的多少天，请输入如：+180 ."));
    // The refused text never reaches paper or history.
    setBoxText(kDueDateBox, acceptedDueDate_);
    // Focus and selection return to the box only when it exists and is visible.
    if (auto* box = qobject_cast<QComboBox*>(boxWidget(kDueDateBox)); box && box->isVisible()) {
        box->lineEdit()->selectAll();
        box->setFocus();
    }
    return false;
}

void TfmCheckCDHP::completeValues(BillValues& values)
{
    const QString words = trimText(boxText(kDueDateBox));
    // The variant holds a null QDate, so 到期日期 is always inserted: blank or unreadable words store
    // a null date instead of leaving the key out.
    QVariant due{QMetaType::fromType<QDate>()};
    if (!words.isEmpty()) {
        if (const std::optional<QDate> read = dueDateFromWords(words))
            due = *read;
        else
            context().messages().show(QStringLiteral("到期日期保存失败,可能影响到期提醒,")
                                      + QStringLiteral("“%1”不是日期").arg(words));
    }
    values.insert(QStringLiteral("到期日期"), due);
}

} // namespace slipcraft

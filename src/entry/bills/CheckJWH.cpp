/*
 * The remittance form sums three amount boxes into two total boxes and keeps each group of ticks
 * as the caption of its first ticked item. One hidden editable list, CBWaiHuiAcct, floats over
 * whichever account box takes the focus. eventFilter routes the focus: total boxes pass it to
 * XIANHJE, account boxes open the list, and leaving the list copies its text back. completeValues
 * saves the ticks as captions, and applyOwnValues ticks boxes again by matching those captions.
 */
#include "entry/bills/CheckJWH.h"

#include "dictionaries/Dictionaries.h"
#include "entry/bills/CheckJWHLogic.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>

namespace slipcraft {

namespace {

// The order here is the index order of RemittanceAmounts::amounts, which setJEXX writes back box
// by box.
const QStringList kAmountBoxes = {QStringLiteral("XIANHJE"), QStringLiteral("GOUHJE"), QStringLiteral("QITAJE")};
const QStringList kAccountBoxes = {QStringLiteral("XianHACCT"), QStringLiteral("GouHACCT"), QStringLiteral("QitaACCT")};
const QStringList kTotalBoxes = {QStringLiteral("TOTALJEXX"), QStringLiteral("TOTALJEDX")};

// A column that holds the caption of the first ticked item of its group; a group with
// nothing ticked leaves its column as it was.
struct TickGroup {
    QString column;
    QStringList boxes;
};

// Within a group the box order decides which caption is kept when more than one is ticked.
const QList<TickGroup> kTickGroups = {
    {QStringLiteral("费用承担"), {QStringLiteral("CK_FEE_OUR"), QStringLiteral("CK_FEE_BEN"), QStringLiteral("CK_FEE_SHA")}},
    {QStringLiteral("收款类型"),
     {QStringLiteral("CK_PAY_AP"), QStringLiteral("CK_PAY_PAD"), QStringLiteral("CK_PAY_R"), QStringLiteral("CK_PAY_O")}},
    {QStringLiteral("进口核销项下付款"), {QStringLiteral("CK_HEXIAO_NO"), QStringLiteral("CK_HEXIAO_YES")}},
};

// The remitter's type, with the identity box that goes with it.
const QList<std::pair<QString, QString>> kRemitterTypes = {{QStringLiteral("CK_DUIG"), QStringLiteral("DUIGIDENTITY")},
                                                           {QStringLiteral("CK_DUIS"), QStringLiteral("DUISIDENTITY")}};

} // namespace

TfmCheckJWH::TfmCheckJWH(AppContext& context, QWidget* parent)
    : TfmBillForm(context, remittanceKind(), parent)
{
    // Because the list shares the account box's parent, the box's geometry can be copied onto it
    // directly. NoInsert keeps typed text out of its items.
    CBWaiHuiAcct = new QComboBox(boxWidget(QStringLiteral("XianHACCT"))->parentWidget());
    CBWaiHuiAcct->setObjectName(QStringLiteral("CBWaiHuiAcct"));
    CBWaiHuiAcct->setEditable(true);
    CBWaiHuiAcct->setInsertPolicy(QComboBox::NoInsert);
    CBWaiHuiAcct->hide();
    CBWaiHuiAcct->installEventFilter(this);
    // The filter lets eventFilter see focus arriving at the account and total boxes.
    for (const QString& name : kAccountBoxes + kTotalBoxes)
        boxWidget(name)->installEventFilter(this);
    start();
}

// The argument is ignored: the amounts are read from the three boxes. The entry box is cleared
// either way, and the result is whether the amounts were accepted.
bool TfmCheckJWH::setJEXX(const QString&)
{
    AmountWording wording;
    wording.currencyName = moneyName();
    wording.abbreviation = getMoneyCode();
    wording.wordsKeepRmb = option(QStringLiteral("cfgJEDXRMBChecked"))->isChecked();
    QStringList typed;
    for (const QString& box : kAmountBoxes)
        typed << boxText(box);
    const RemittanceAmounts amounts = remittanceAmounts(typed, wording);
    if (!amounts.ok)
        context().messages().show(amounts.message, amounts.caption);
    // A refused amount empties all three with the totals, so no amount prints without
    // the total it makes.
    for (qsizetype i = 0; i < kAmountBoxes.size(); ++i)
        setBoxText(kAmountBoxes[i], amounts.ok ? amounts.amounts.value(i) : QString());
    setBoxText(QStringLiteral("TOTALJEXX"), amounts.totalFigures);
    setBoxText(QStringLiteral("TOTALJEDX"), amounts.totalWords);
    amountEntryBox()->clear();
    return amounts.ok;
}

void TfmCheckJWH::drawDate(const QDate& date)
{
    // The current time is combined with the picked date because some formats print hours and
    // minutes.
    setBoxText(QStringLiteral("zdNianYueRi"),
               remittanceDateText(QDateTime(date, QTime::currentTime()), optionChoice(QStringLiteral("cfgDateFormat"))));
}

void TfmCheckJWH::completeValues(BillValues& values)
{
    // A missing box, or one that is not a QCheckBox, counts as unticked.
    auto ticked = [this](const QString& name) {
        const auto* box = qobject_cast<const QCheckBox*>(boxWidget(name));
        return box && box->isChecked();
    };
    // Only the first ticked remitter type is stored, with the text of its own identity box. With
    // none ticked, neither key is inserted.
    for (const auto& [tick, identity] : kRemitterTypes)
        if (ticked(tick)) {
            values.insert(QStringLiteral("汇款人类型"), kind().box(tick)->caption);
            values.insert(QStringLiteral("汇款人身份编号"), boxText(identity));
            break;
        }
    for (const TickGroup& group : kTickGroups)
        for (const QString& tick : group.boxes)
            if (ticked(tick)) {
                values.insert(group.column, kind().box(tick)->caption);
                break;
            }
}

void TfmCheckJWH::applyOwnValues(const BillValues& values)
{
    // Ticks the box whose text equals the stored caption and unticks the rest, so an empty caption
    // unticks the whole group. This relies on the box text matching the caption saved by
    // completeValues.
    auto restore = [this](const QStringList& boxes, const QString& caption) {
        for (const QString& name : boxes)
            if (auto* box = qobject_cast<QCheckBox*>(boxWidget(name)))
                box->setChecked(!caption.isEmpty() && box->text() == caption);
    };
    const QString type = values.value(QStringLiteral("汇款人类型")).toString();
    restore({kRemitterTypes[0].first, kRemitterTypes[1].first}, type);
    // The identity number goes back only into the box of the type whose caption matches.
    for (const auto& [tick, identity] : kRemitterTypes)
        if (kind().box(tick)->caption == type)
            setBoxText(identity, values.value(QStringLiteral("汇款人身份编号")).toString());
    for (const TickGroup& group : kTickGroups)
        restore(group.boxes, values.value(group.column).toString());
}

void TfmCheckJWH::showAccountList(QWidget* accountBox)
{
    accountTarget_ = accountBox;
    // The list is filled once, from the 外汇账户 dictionary for this template, falling back to id "0"
    // when that gives nothing.
    if (CBWaiHuiAcct->count() == 0) {
        const QString name = QStringLiteral("外汇账户");
        QStringList list = loadDMListByName(context().db(), name, QString::number(templateId()));
        if (list.isEmpty())
            list = loadDMListByName(context().db(), name, QStringLiteral("0"));
        CBWaiHuiAcct->addItems(list);
    }
    // Choosing an account is no change of the bill until it is copied back.
    const bool saved = session().saved;
    CBWaiHuiAcct->setGeometry(accountBox->geometry());
    // Account boxes are taken to be QLineEdits here and in hideAccountList.
    CBWaiHuiAcct->setEditText(static_cast<QLineEdit*>(accountBox)->text());
    CBWaiHuiAcct->show();
    CBWaiHuiAcct->raise();
    CBWaiHuiAcct->setFocus();
    session().saved = saved;
}

void TfmCheckJWH::hideAccountList()
{
    // The chosen text goes only to the box the list was opened over. The target is then forgotten,
    // so a second hide copies nothing.
    if (accountTarget_)
        static_cast<QLineEdit*>(accountTarget_)->setText(CBWaiHuiAcct->currentText());
    accountTarget_ = nullptr;
    CBWaiHuiAcct->hide();
}

bool TfmCheckJWH::eventFilter(QObject* watched, QEvent* event)
{
    // Focus reaching a total is redirected only when XIANHJE is visible, and the event still goes
    // on (false).
    if (event->type() == QEvent::FocusIn && kTotalBoxes.contains(watched->objectName())) {
        // The totals add themselves up: the focus goes to the first amount.
        if (QWidget* first = boxWidget(QStringLiteral("XIANHJE")); first && first->isVisibleTo(this))
            first->setFocus();
        return false;
    }
    if (event->type() == QEvent::FocusIn && kAccountBoxes.contains(watched->objectName())) {
        showAccountList(static_cast<QWidget*>(watched));
        return false;
    }
    // While the list's dropdown is open, losing focus to it does not close the list.
    if (event->type() == QEvent::FocusOut && watched == CBWaiHuiAcct && !CBWaiHuiAcct->view()->isVisible()) {
        hideAccountList();
        return false;
    }
    return TfmBillForm::eventFilter(watched, event);
}

} // namespace slipcraft

/*
 * The courier waybill form. Hidden editable lists (province, city, country, goods, remarks) float
 * over their boxes on focus or double click, fill from dictionaries when entered, and either write
 * live or copy back when left. Options hide the date boxes or one party's boxes, and can merge the
 * receiver's mobile into the phone box. The amount box keeps the raw figures in amountFigures_ and
 * shows them formatted by waybillAmountText; shownAmount_ notices when something else rewrote the
 * box. eventFilter routes all of this from the focus, key and double-click events.
 */
#include "entry/bills/CheckKDD.h"

#include "dictionaries/Dictionaries.h"
#include "entry/bills/CheckKDDLogic.h"
#include "address/MatchAddr.h"
#include "batches/MutiPrint.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

namespace slipcraft {

namespace {

const QString kSenderProvince = QStringLiteral("zdHKRS");
const QString kReceiverProvince = QStringLiteral("zdSKRS");
const QString kSenderCity = QStringLiteral("zdHKRXS");
const QString kReceiverCity = QStringLiteral("zdSKRXS");
const QString kAmountBox = QStringLiteral("zdJEDX1");
const QString kDestination = QStringLiteral("cbDestSite");
const QStringList kDateBoxes = {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi"),
                                QStringLiteral("zdTime")};

QStringList boxNames(const PartyBoxes& party)
{
    QStringList names;
    for (const auto& [field, box] : party)
        names << box;
    return names;
}

// Gives an empty name when the party has no box for that field.
QString boxOf(const PartyBoxes& party, TPerson::Field wanted)
{
    for (const auto& [field, box] : party)
        if (field == wanted)
            return box;
    return {};
}

} // namespace

TfmCheckKDD::TfmCheckKDD(AppContext& context, QWidget* parent)
    : TfmBillForm(context, waybillKind(), parent)
{
    // Each list starts hidden beside the sender province box and is filtered by eventFilter. The
    // remarks list takes at most 200 characters.
    Cb_S = popUp(QStringLiteral("Cb_S"));
    Cb_XS = popUp(QStringLiteral("Cb_XS"));
    cbCountry = popUp(QStringLiteral("cbCountry"));
    cbCountry->setEditText(QStringLiteral("中国"));
    cb_zdWPNR = popUp(QStringLiteral("cb_zdWPNR"));
    cbBZ = popUp(QStringLiteral("cbBZ"), 200);
    // The province list writes into its box as it changes, the goods list too.
    for (QComboBox* live : {Cb_S, cb_zdWPNR})
        connect(live, &QComboBox::editTextChanged, this, [this, live](const QString& text) {
            // These two write into their target while visible, which is why closing them copies
            // nothing back.
            if (popUpTarget_ && !live->isHidden())
                setBoxText(popUpTarget_->objectName(), text);
        });

    for (const QString& name :
         {kSenderProvince, kReceiverProvince, kSenderCity, kReceiverCity, QStringLiteral("edtCountryFrom"),
          QStringLiteral("edtCountryDest"), QStringLiteral("zdhkrDH"), QStringLiteral("zdskrDH"), kAmountBox,
          QStringLiteral("zdWPNR"), QStringLiteral("zdBz"), QStringLiteral("zdHkrDZ"), QStringLiteral("zdSkrDZ"),
          QStringLiteral("zdSign"), QStringLiteral("cbFromSite")})
        boxWidget(name)->installEventFilter(this);
    // Double clicks reach a QPlainTextEdit's viewport rather than the edit itself, so the
    // viewports are filtered as well.
    for (const QString& name : {QStringLiteral("zdHkrDZ"), QStringLiteral("zdSkrDZ"), QStringLiteral("zdWPNR"),
                                QStringLiteral("zdBz")})
        static_cast<QPlainTextEdit*>(boxWidget(name))->viewport()->installEventFilter(this);

    connect(static_cast<QLineEdit*>(boxWidget(QStringLiteral("hkrHandset"))), &QLineEdit::textChanged, this,
            [this] { mobileTyped(true); });
    connect(static_cast<QLineEdit*>(boxWidget(QStringLiteral("skrHandset"))), &QLineEdit::textChanged, this,
            [this] { mobileTyped(false); });
    connect(static_cast<QLineEdit*>(boxWidget(kReceiverCity)), &QLineEdit::textChanged, this,
            &TfmCheckKDD::zdSKRXSChange);

    connect(option(QStringLiteral("cfgWantPrintRQ")), &QCheckBox::toggled, this, [this](bool on) {
        // When printing dates is off, the date boxes are hidden and so is the date picker.
        hideOrPlace(kDateBoxes, !on);
        datePicker()->setVisible(on);
    });
    // ckPrintFJROnly hides the payee boxes with the destination. ckPrintSJROnly hides the drawer
    // boxes with the origin and signature.
    connect(option(QStringLiteral("ckPrintFJROnly")), &QCheckBox::toggled, this, [this](bool on) {
        hideOrPlace(boxNames(kind().payeeBoxes) << kDestination, on);
    });
    connect(option(QStringLiteral("ckPrintSJROnly")), &QCheckBox::toggled, this, [this](bool on) {
        hideOrPlace(boxNames(kind().drawerBoxes) << QStringLiteral("cbFromSite") << QStringLiteral("zdSign"), on);
    });
    connect(option(QStringLiteral("ckHandset2Phone")), &QCheckBox::toggled, this, &TfmCheckKDD::mergeHandset);
    connect(option(QStringLiteral("cfgDestSiteIsCity")), &QCheckBox::toggled, this, [this] { zdSKRXSChange(); });
    connect(findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat")), &QComboBox::currentTextChanged, this,
            &TfmCheckKDD::zdJEDX1Exit);
    QToolButton* paste = addToolButton(QStringLiteral("btPaste"), QStringLiteral("地址串识别(&W)"),
                                       QStringLiteral("粘贴识别外部收货地址"), QStyle::SP_DialogApplyButton);
    connect(paste, &QToolButton::clicked, this, &TfmCheckKDD::pasteAddress);
    QToolButton* batch = addToolButton(QStringLiteral("btMultiPrintS"), QStringLiteral("批量打印"),
                                       QStringLiteral("打印固定发件人+ 收件人列表"), QStyle::SP_FileDialogListView);
    connect(batch, &QToolButton::clicked, this, &TfmCheckKDD::batchPrint);
    start();
}

void TfmCheckKDD::batchPrint()
{
    // The batch window is made once, kept and shown modally; the address window is reused the same
    // way.
    if (!batchWindow_)
        batchWindow_ = new TfrmMutiPrint(context(), this, this);
    batchWindow_->exec();
}

void TfmCheckKDD::pasteAddress()
{
    if (!addressWindow_)
        addressWindow_ = new TfrmMatchAddr(context(), this);
    addressWindow_->setWaybill(this);
    addressWindow_->exec();
}

QComboBox* TfmCheckKDD::popUp(const QString& name, int maxLength)
{
    auto* box = new QComboBox(boxWidget(kSenderProvince)->parentWidget());
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (maxLength > 0)
        box->lineEdit()->setMaxLength(maxLength);
    box->hide();
    box->installEventFilter(this);
    return box;
}

void TfmCheckKDD::openPopUp(QComboBox* list, QWidget* over)
{
    popUpTarget_ = over;
    list->setGeometry(over->geometry());
    {
        QSignalBlocker block(list);
        // Signals are blocked so that setting the text does not fire the live write-back into the
        // box it came from.
        list->setEditText(boxText(over->objectName()));
    }
    list->show();
    list->raise();
    list->setFocus();
}

void TfmCheckKDD::closePopUp(QComboBox* list, bool copyBack)
{
    if (copyBack && popUpTarget_)
        setBoxText(popUpTarget_->objectName(), list->currentText());
    list->hide();
}

// What a list holds when the user enters it.
void TfmCheckKDD::fillPopUp(QComboBox* list)
{
    Database& db = context().db();
    const QString id = QString::number(templateId());
    QStringList items;
    try {
        // Province, goods and remarks lists load once, while empty. The city list is cleared and
        // reloaded every time from a province.
        if (list == Cb_S && list->count() == 0) {
            items = loadProvinces(db);
        } else if (list == Cb_XS) {
            // A sender city uses the sender province when it has one, else the receiver province;
            // a receiver city uses the receiver province only. With no province at all the list
            // stays as it was.
            const bool sender = popUpTarget_ == boxWidget(kSenderCity);
            QString province = sender ? boxText(kSenderProvince) : QString();
            if (trimText(province).isEmpty())
                province = boxText(kReceiverProvince);
            if (trimText(province).isEmpty())
                return;
            items = loadCitysByProvince(db, province);
            list->clear();
        } else if (list == cb_zdWPNR && list->count() == 0) {
            items = loadDMListByName(db, QStringLiteral("物品内容"), QStringLiteral("0,") + id);
        } else if (list == cbBZ && list->count() == 0) {
            items = loadDMListByName(db, QStringLiteral("备注"), id + QStringLiteral(",0"));
        }
    } catch (const DatabaseError&) {
        return;
    }
    const QString text = list->currentText();
    // The typed text is put back after adding items, with signals blocked, so filling neither
    // changes it nor writes it live.
    QSignalBlocker block(list);
    list->addItems(items);
    list->setEditText(text);
}

void TfmCheckKDD::loadSignatureAndOrigin(bool selectFirst)
{
    const QString ids = QStringLiteral("0,") + QString::number(templateId());
    const std::pair<const char*, const char*> lists[] = {{"zdSign", "发件人签名"}, {"cbFromSite", "始发站"}};
    for (const auto& [name, dictionary] : lists) {
        auto* box = static_cast<QComboBox*>(boxWidget(QString::fromLatin1(name)));
        const QString text = box->currentText();
        QStringList items;
        // A failed read gives an empty list, so the box is cleared.
        try {
            items = loadDMListByName(context().db(), QString::fromUtf8(dictionary), ids);
        } catch (const DatabaseError&) {
        }
        QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
        // Only with selectFirst and blank text is the first item chosen, or nothing when the list
        // is empty.
        box->setEditText(selectFirst && trimText(text).isEmpty() ? items.value(0) : text);
    }
}

void TfmCheckKDD::templateLoaded()
{
    loadSignatureAndOrigin(true);
    applyHiding();
    // The sender address allows 8 points up to a height of 23, the receiver up to 22.
    sizeAddressFont(boxWidget(QStringLiteral("zdHkrDZ")), 23);
    sizeAddressFont(boxWidget(QStringLiteral("zdSkrDZ")), 22);
}

// The placing of a template shows every box it places: the options hide theirs again.
void TfmCheckKDD::applyHiding()
{
    if (!option(QStringLiteral("cfgWantPrintRQ"))->isChecked()) {
        hideOrPlace(kDateBoxes, true);
        datePicker()->hide();
    }
    if (option(QStringLiteral("ckPrintSJROnly"))->isChecked())
        hideOrPlace(boxNames(kind().drawerBoxes) << QStringLiteral("cbFromSite") << QStringLiteral("zdSign"), true);
    if (option(QStringLiteral("ckPrintFJROnly"))->isChecked())
        hideOrPlace(boxNames(kind().payeeBoxes) << kDestination, true);
}

void TfmCheckKDD::beforePicking()
{
    // Both lists close without copying back.
    closePopUp(Cb_S, false);
    closePopUp(Cb_XS, false);
}

// A template without a mobile box carries the party's mobile in its telephone box.
void TfmCheckKDD::mobileTyped(bool sender)
{
    const PartyBoxes& party = sender ? kind().drawerBoxes : kind().payeeBoxes;
    const QString phone = boxOf(party, TPerson::Phone);
    const QString mobile = boxOf(party, TPerson::Handset);
    // The mobile is copied only when its own box is hidden and the phone box is blank.
    if (boxWidget(mobile)->isHidden() && trimText(boxText(phone)).isEmpty())
        setBoxText(phone, boxText(mobile));
}

void TfmCheckKDD::mergeHandset(bool on)
{
    const QString mobile = boxText(QStringLiteral("skrHandset"));
    if (mobile.isEmpty())
        return;
    QString phone = boxText(QStringLiteral("zdskrDH"));
    // Phone "123" with mobile "456" becomes "123\456", and switching off removes "\456" again. A
    // phone that held only the mobile has no backslash and is kept.
    if (on) {
        if (phone.isEmpty())
            phone = mobile;
        else if (!phone.contains(mobile))
            phone += QLatin1Char('\\') + mobile;
    } else {
        const qsizetype at = phone.indexOf(QLatin1Char('\\') + mobile);
        if (at >= 0)
            phone.remove(at, mobile.size() + 1);
    }
    setBoxText(QStringLiteral("zdskrDH"), phone);
}

void TfmCheckKDD::zdSKRXSChange()
{
    // Every change of the receiver city marks the bill edited. The destination follows only with
    // the option on, a non-empty city, and a different destination.
    session().edited();
    const QString city = boxText(kReceiverCity);
    if (option(QStringLiteral("cfgDestSiteIsCity"))->isChecked() && !city.isEmpty() && city != boxText(kDestination))
        setBoxText(kDestination, city);
}

bool TfmCheckKDD::zdJEDX1Exit()
{
    // Some examples of how the two fields move: when the box shows what was last written, the kept
    // figures are formatted again, which lets a format change reshape them. When it shows anything
    // else, that text becomes the figures first.
    const QString taken = amountFigures_;
    const QString shown = boxText(kAmountBox);
    // Figures the user or another window wrote replace the ones kept.
    if (shown != shownAmount_)
        amountFigures_ = shown;
    const QComboBox* chooser = findChild<QComboBox*>(QStringLiteral("cfgJEDXFormat"));
    const QString format = chooser ? chooser->currentText() : QString();
    WaybillAmount amount = waybillAmountText(amountFigures_, format);
    const bool accepted = amount.ok;
    if (!accepted) {
        context().messages().show(kWaybillAmountMessage);
        // The refused text never reaches paper or history: the figures taken before come
        // back, or nothing when the format cannot show them either.
        amountFigures_ = taken;
        amount = waybillAmountText(taken, format);
        if (!amount.ok)
            amountFigures_ = amount.text = QString();
    }
    shownAmount_ = amount.text;
    setBoxText(kAmountBox, amount.text);
    return accepted;
}

bool TfmCheckKDD::finishEntries()
{
    return zdJEDX1Exit();
}

void TfmCheckKDD::applyOwnValues(const BillValues&)
{
    // A stored waybill keeps the amount box as it was shown: that is what re-entering it gives.
    amountFigures_ = boxText(kAmountBox);
    shownAmount_ = amountFigures_;
}

// 9 points for one line; for more, what the box's height allows.
void TfmCheckKDD::sizeAddressFont(QWidget* box, int eightPointLimit)
{
    auto* address = static_cast<QPlainTextEdit*>(box);
    int points = 9;
    if (address->toPlainText().count(QLatin1Char('\n')) >= 1) {
        const int height = address->height();
        // Single-line text stays at 9 points. With two or more lines, height 21 or less gives 7.
        // Height 22 gives 8, and height 23 gives 8 for the sender and 9 for the receiver.
        points = height <= 21 ? 7 : (height <= eightPointLimit ? 8 : 9);
    }
    QFont font = address->font();
    font.setPointSize(points);
    address->setFont(font);
}

bool TfmCheckKDD::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const QString name = watched->objectName();
    // Visible lists: entering fills them. Leaving closes them, except when the focus goes to their
    // own dropdown, copying back unless they write live. A double click selects their text.
    if (auto* list = qobject_cast<QComboBox*>(watched); list && list->isHidden() == false
        && (list == Cb_S || list == Cb_XS || list == cbCountry || list == cb_zdWPNR || list == cbBZ)) {
        if (type == QEvent::FocusIn)
            fillPopUp(list);
        else if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            closePopUp(list, list != Cb_S && list != cb_zdWPNR);
        else if (type == QEvent::MouseButtonDblClick)
            list->lineEdit()->selectAll();
        return TfmBillForm::eventFilter(watched, event);
    }
    if (type == QEvent::FocusIn) {
        if (name == kSenderProvince || name == kReceiverProvince)
            openPopUp(Cb_S, static_cast<QWidget*>(watched));
        else if (name == kSenderCity || name == kReceiverCity)
            openPopUp(Cb_XS, static_cast<QWidget*>(watched));
        else if (name == QLatin1String("edtCountryFrom") || name == QLatin1String("edtCountryDest"))
            openPopUp(cbCountry, static_cast<QWidget*>(watched));
        else if (name == QLatin1String("zdhkrDH"))
            mobileTyped(true);
        else if (name == QLatin1String("zdskrDH"))
            mobileTyped(false);
        else if (name == QLatin1String("zdSign") || name == QLatin1String("cbFromSite")) {
            // Signature and origin reload when entered while still empty.
            if (static_cast<QComboBox*>(watched)->count() == 0)
                loadSignatureAndOrigin(true);
        } else if (name == kAmountBox && !boxText(kAmountBox).isEmpty()) {
            // The figures come back for editing, whatever the box shows.
            shownAmount_ = amountFigures_;
            setBoxText(kAmountBox, amountFigures_);
            static_cast<QLineEdit*>(watched)->selectAll();
        }
    } else if (type == QEvent::FocusOut && name == kAmountBox) {
        zdJEDX1Exit();
    } else if (type == QEvent::KeyPress && (name == QLatin1String("zdHkrDZ") || name == QLatin1String("zdSkrDZ"))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The resize is queued so that it measures the text after the key has changed it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace || key == Qt::Key_Delete)
            QMetaObject::invokeMethod(this, [this, watched] { sizeAddressFont(static_cast<QWidget*>(watched), 23); },
                                      Qt::QueuedConnection);
    } else if (type == QEvent::MouseButtonDblClick) {
        // The viewports of the multi-line boxes see the double click.
        QWidget* box = static_cast<QWidget*>(watched)->parentWidget();
        const QString boxName = box ? box->objectName() : QString();
        if (boxName == QLatin1String("zdWPNR")) {
            openPopUp(cb_zdWPNR, box);
            return true;
        }
        if (boxName == QLatin1String("zdBz")) {
            openPopUp(cbBZ, box);
            return true;
        }
        if (boxName == QLatin1String("zdHkrDZ") || boxName == QLatin1String("zdSkrDZ")) {
            static_cast<QPlainTextEdit*>(box)->selectAll();
            return true;
        }
    }
    return TfmBillForm::eventFilter(watched, event);
}

} // namespace slipcraft

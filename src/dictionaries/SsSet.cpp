/*
 * Edits the province and city pairs held by ProvinceCityCodes. The combo picks a province and
 * lists its cities, and a click on a city selects it. Add or Modify opens an inline panel whose
 * typed pair goes to the codes object, and the reply is shown to the user. While the panel is open
 * the browsing controls are disabled, so the selected city and the earlier province stay fixed
 * until OK or Cancel. Closing the dialog checks the panel against the snapshot taken when it
 * opened.
 */
#include "dictionaries/SsSet.h"

#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "wording/Functions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace slipcraft {

namespace {
const QString kCaption = QStringLiteral("提示");
const QString kSelected = QStringLiteral("当前选中：");
} // namespace

TfrmSsSet::TfrmSsSet(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , codes_(context.db())
    , cbProvince(new QComboBox(this))
    , lbCitys(new QListWidget(this))
    , lbSelected(new QLabel(kSelected, this))
    , btAdd(new QPushButton(QStringLiteral("添 加"), this))
    , btModify(new QPushButton(QStringLiteral("修 改"), this))
    , btDelete(new QPushButton(QStringLiteral("删 除"), this))
    , pnInput(new QFrame(this))
    , edtProvince(new QLineEdit(pnInput))
    , edtCity(new QLineEdit(pnInput))
    , btOK(new QPushButton(QStringLiteral("确 定"), pnInput))
    , btCancel(new QPushButton(QStringLiteral("取 消"), pnInput))
{
    setObjectName(QStringLiteral("frmSsSet"));
    setWindowTitle(QStringLiteral("省市代码设置"));
    cbProvince->setObjectName(QStringLiteral("cbProvince"));
    lbCitys->setObjectName(QStringLiteral("lbCitys"));
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    btAdd->setObjectName(QStringLiteral("btAdd"));
    btModify->setObjectName(QStringLiteral("btModify"));
    btDelete->setObjectName(QStringLiteral("btDelete"));
    pnInput->setObjectName(QStringLiteral("pnInput"));
    edtProvince->setObjectName(QStringLiteral("edtProvince"));
    edtCity->setObjectName(QStringLiteral("edtCity"));
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));

    pnInput->setFrameShape(QFrame::StyledPanel);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("省："), edtProvince);
    fields->addRow(QStringLiteral("市(县)："), edtCity);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(btOK);
    panelButtons->addWidget(btCancel);
    auto* panel = new QVBoxLayout(pnInput);
    panel->addLayout(fields);
    panel->addLayout(panelButtons);
    pnInput->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btAdd, btModify, btDelete})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbProvince);
    layout->addWidget(lbCitys, 1);
    layout->addWidget(lbSelected);
    layout->addLayout(buttons);
    layout->addWidget(pnInput);
    resize(320, 480);
    // Enter in a field must not press whichever button happens to be the default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    connect(cbProvince, &QComboBox::currentIndexChanged, this, &TfrmSsSet::cbProvinceChange);
    connect(lbCitys, &QListWidget::currentRowChanged, this, &TfrmSsSet::lbCitysClick);
    connect(btAdd, &QPushButton::clicked, this, &TfrmSsSet::btAddClick);
    connect(btModify, &QPushButton::clicked, this, &TfrmSsSet::btModifyClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmSsSet::btDeleteClick);
    connect(btOK, &QPushButton::clicked, this, &TfrmSsSet::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmSsSet::closePanel);
    // The snapshot covers these two fields; openPanel takes it after filling them, so only later
    // typing counts as a change.
    opened_.setFields({edtProvince, edtCity});
}

void TfrmSsSet::reject()
{
    // Edits are pending only while the panel shows and differs from its snapshot; the callback
    // stores them through btOKClick, which returns false when the pair was not stored.
    if (mayCloseWithEdits(context_.messages(), windowTitle(), !pnInput->isHidden() && opened_.changed(),
                          [this] { return btOKClick(); }))
        QDialog::reject();
}

void TfrmSsSet::showEvent(QShowEvent* event)
{
    // Reread on every show, so the lists reflect the stored codes each time the dialog opens.
    reloadProvinces();
    QDialog::showEvent(event);
}

void TfrmSsSet::reloadProvinces()
{
    {
        // Blocked so clearing and refilling do not run cbProvinceChange per index change; it runs
        // once below, with index -1 when there are no provinces.
        const QSignalBlocker blocker(cbProvince);
        cbProvince->clear();
        cbProvince->addItems(codes_.provinces());
        cbProvince->setCurrentIndex(cbProvince->count() > 0 ? 0 : -1);
    }
    cbProvinceChange();
}

void TfrmSsSet::cbProvinceChange()
{
    {
        // Blocked so clearing does not run lbCitysClick, which is why the selection is reset by
        // hand below; lbCitysClick trims the leading space off again.
        const QSignalBlocker blocker(lbCitys);
        lbCitys->clear();
        for (const QString& city : codes_.cities(cbProvince->currentText()))
            lbCitys->addItem(QLatin1Char(' ') + city);
    }
    selectedCity_.clear();
    lbSelected->setText(kSelected);
}

void TfrmSsSet::lbCitysClick()
{
    const QListWidgetItem* item = lbCitys->currentItem();
    // currentRowChanged also fires on keyboard moves; with no current item the selection becomes
    // empty, which Modify then refuses.
    selectedCity_ = item ? trimText(item->text()) : QString();
    lbSelected->setText(kSelected + selectedCity_);
}

void TfrmSsSet::say(const EditorReply& reply)
{
    context_.messages().show(reply.text, reply.caption,
                             reply.outcome == EditorReply::Done ? UserMessages::Icon::Information
                                                                : UserMessages::Icon::Warning);
}

void TfrmSsSet::openPanel(bool adding, const QString& city)
{
    adding_ = adding;
    provinceBefore_ = cbProvince->currentText();
    edtProvince->setText(provinceBefore_);
    edtCity->setText(city);
    // Taken after the fields are filled, so an untouched panel is not reported as pending on
    // close.
    opened_.take();
    // Keeps the province and selectedCity_ unchanged while editing, since btOKClick passes
    // selectedCity_ as the old name.
    for (QWidget* control : std::initializer_list<QWidget*>{cbProvince, lbCitys, btAdd, btModify, btDelete})
        control->setEnabled(false);
    pnInput->show();
    edtCity->setFocus();
}

void TfrmSsSet::closePanel()
{
    pnInput->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{cbProvince, lbCitys, btAdd, btModify, btDelete})
        control->setEnabled(true);
}

void TfrmSsSet::btAddClick()
{
    openPanel(true, QString());
}

void TfrmSsSet::btModifyClick()
{
    if (selectedCity_.isEmpty()) {
        context_.messages().show(QStringLiteral("请先选中要修改的市(县)！"), kCaption);
        return;
    }
    openPanel(false, selectedCity_);
}

bool TfrmSsSet::btOKClick()
{
    // In modify mode the old city is the one selected when the panel opened, under the province
    // now typed in the panel.
    const EditorReply reply = adding_ ? codes_.add(edtProvince->text(), edtCity->text())
                                      : codes_.change(edtProvince->text(), selectedCity_, edtCity->text());
    say(reply);
    // A refused pair leaves the panel open with its text for correction.
    if (reply.outcome == EditorReply::Refused)
        return false;
    closePanel();
    // A new pair may bring a new province, so the combo is refilled, blocked so cities are not
    // listed for a passing index.
    if (adding_ && reply.outcome == EditorReply::Done) {
        const QSignalBlocker blocker(cbProvince);
        cbProvince->clear();
        cbProvince->addItems(codes_.provinces());
    }
    // Back to the province shown before, with its cities read again.
    {
        const QSignalBlocker blocker(cbProvince);
        // findText gives -1 when provinceBefore_ is no longer listed, leaving no province current.
        cbProvince->setCurrentIndex(cbProvince->findText(provinceBefore_));
    }
    cbProvinceChange();
    // An outcome other than Done or Refused closes the panel but still reports the pair as not
    // stored.
    return reply.outcome == EditorReply::Done;
}

void TfrmSsSet::btDeleteClick()
{
    // Uses the province shown and selectedCity_ as it stands; the reply is always shown, the list
    // reread only after Done.
    const EditorReply reply = codes_.remove(cbProvince->currentText(), selectedCity_);
    say(reply);
    if (reply.outcome == EditorReply::Done)
        cbProvinceChange();
}

} // namespace slipcraft

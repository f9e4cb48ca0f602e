/*
 * Shows a preset view on the left and the user's editable choice on the right. The left side is
 * read-only and shows one kept preset from the user's ini file, with its picture. The right side
 * holds the printer, model, offsets, orientation and guide note. Moving through the preset combo
 * only redisplays a preset, while activating an entry also copies it into the right side under the
 * chosen printer. Apply packs the right side into a PresetChoice for applyPresetToAllTemplates,
 * which does every check and write. At start the last applied choice is restored, or else the
 * first kept preset is copied.
 */
#include "templates/PrinterParam.h"

#include "platform/IniFile.h"
#include "platform/RunPath.h"
#include "context/AppContext.h"
#include "context/Product.h"
#include "templates/PrintOffsetLogic.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// These texts must equal the orientation strings in PrinterParamLogic.cpp, because cbDirection's
// current text is passed there unchanged and compared exactly, and a stored orientation is found
// in cbDirection by exact text.
const QString kPortrait = QStringLiteral("纵向");
const QString kLandscape = QStringLiteral("横向");
// The picture area keeps this fixed size; every preset image is scaled down or up to fit inside it
// with its aspect ratio kept.
const QSize kPictureSize(240, 180);

// Gives an empty field for an offset that is absent or was no integer, so a stored 0 still shows
// as "0" and stays distinct from a missing value.
QString numberText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

TfrmPrinterParam::TfrmPrinterParam(AppContext& context, const QString& printerName, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , cbPresets(new QComboBox(this))
    , lbPresetHowTo(new QLabel(presetHowTo(), this))
    , edtPresetX(new QLineEdit(this))
    , edtPresetY(new QLineEdit(this))
    , edtPresetDirection(new QLineEdit(this))
    , memPresetBoard(new QPlainTextEdit(this))
    , imgPreset(new QLabel(this))
    , cbPrinter(new QComboBox(this))
    , edtModel(new QLineEdit(this))
    , edtX(new QSpinBox(this))
    , edtY(new QSpinBox(this))
    , cbDirection(new QComboBox(this))
    , memBoard(new QPlainTextEdit(this))
    , btApply(new QPushButton(QStringLiteral("3.【应用】到所有单据"), this))
    , btExit(new QPushButton(QStringLiteral("【退出设置】"), this))
{
    setObjectName(QStringLiteral("frmPrinterParam"));
    setWindowTitle(QStringLiteral("打印机整体偏移参数适配"));
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    lbPresetHowTo->setObjectName(QStringLiteral("lbPresetHowTo"));
    lbPresetHowTo->setWordWrap(true);
    edtPresetX->setObjectName(QStringLiteral("edtPresetX"));
    edtPresetY->setObjectName(QStringLiteral("edtPresetY"));
    edtPresetDirection->setObjectName(QStringLiteral("edtPresetDirection"));
    memPresetBoard->setObjectName(QStringLiteral("memPresetBoard"));
    imgPreset->setObjectName(QStringLiteral("imgPreset"));
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    edtModel->setObjectName(QStringLiteral("edtModel"));
    edtX->setObjectName(QStringLiteral("edtX"));
    edtY->setObjectName(QStringLiteral("edtY"));
    cbDirection->setObjectName(QStringLiteral("cbDirection"));
    memBoard->setObjectName(QStringLiteral("memBoard"));
    btApply->setObjectName(QStringLiteral("btApply"));
    btExit->setObjectName(QStringLiteral("btExit"));

    for (QLineEdit* field : {edtPresetX, edtPresetY, edtPresetDirection})
        field->setReadOnly(true);
    memPresetBoard->setReadOnly(true);
    imgPreset->setFixedSize(kPictureSize);
    imgPreset->setAlignment(Qt::AlignCenter);
    // QSpinBox::setValue clamps, so a preset offset beyond ±kMoveLimit is shown and applied as the
    // limit itself.
    for (QSpinBox* field : {edtX, edtY})
        field->setRange(-kMoveLimit, kMoveLimit);
    cbDirection->addItems({kPortrait, kLandscape});
    // Starting with no selection makes currentText empty, and apply then refuses with a request to
    // choose an orientation unless a restored or picked preset sets one.
    cbDirection->setCurrentIndex(-1);

    cbPrinter->addItems(context_.printerList());
    // A given printer is added when the system list lacks it, then selected and disabled, so every
    // apply from this window records that printer.
    if (!printerName.isEmpty()) {
        if (cbPrinter->findText(printerName) < 0)
            cbPrinter->addItem(printerName);
        cbPrinter->setCurrentText(printerName);
        cbPrinter->setEnabled(false);
    }

    auto* presetBox = new QGroupBox(QStringLiteral("1.选择与你的打印机相同或相近的型号"), this);
    auto* presetForm = new QFormLayout(presetBox);
    presetForm->addRow(QStringLiteral("预选型号："), cbPresets);
    presetForm->addRow(lbPresetHowTo);
    presetForm->addRow(QStringLiteral("右移(0.1毫米)："), edtPresetX);
    presetForm->addRow(QStringLiteral("下移(0.1毫米)："), edtPresetY);
    presetForm->addRow(QStringLiteral("打印方向："), edtPresetDirection);
    presetForm->addRow(QStringLiteral("挡板位置："), memPresetBoard);
    presetForm->addRow(imgPreset);

    auto* userBox = new QGroupBox(QStringLiteral("2.你的设置"), this);
    auto* userForm = new QFormLayout(userBox);
    userForm->addRow(QStringLiteral("票据打印机："), cbPrinter);
    userForm->addRow(QStringLiteral("适配打印机类型："), edtModel);
    userForm->addRow(QStringLiteral("整体右移(0.1毫米)："), edtX);
    userForm->addRow(QStringLiteral("整体下移(0.1毫米)："), edtY);
    userForm->addRow(QStringLiteral("打印方向："), cbDirection);
    userForm->addRow(QStringLiteral("挡板位置："), memBoard);

    auto* recommended = new QLabel(QStringLiteral("<a href=\"#\">查看推荐的打印机参数</a>"), this);
    recommended->setObjectName(QStringLiteral("lbRecommended"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(recommended);
    buttons->addStretch();
    buttons->addWidget(btApply);
    buttons->addWidget(btExit);

    auto* areas = new QHBoxLayout;
    areas->addWidget(presetBox);
    areas->addWidget(userBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(areas);
    layout->addLayout(buttons);
    // With no auto-default button, pressing Enter in a field does not click Apply or Exit.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    const IniFile& ini = context_.userIniFile();
    {
        const QSignalBlocker blocker(cbPresets);
        cbPresets->addItems(presetModels(ini));
        cbPresets->setCurrentIndex(0);
    }
    // The combo's signals are connected only at the end, so this explicit call is what shows the
    // first preset.
    showPreset(0);
    // With nothing recorded and no kept presets, pickPreset meets the pseudo entry and returns,
    // leaving 0 offsets and no orientation.
    if (const std::optional<PrinterPreset> used = lastAppliedPreset(ini))
        showUserChoice(*used);
    else
        pickPreset(0); // nothing applied yet: the first kept preset is one click away

    // currentIndexChanged fires on any change, including keyboard scrolling, and only refreshes
    // the left side; activated fires only on a user pick and is the one that overwrites the user's
    // fields.
    connect(cbPresets, &QComboBox::currentIndexChanged, this, &TfrmPrinterParam::showPreset);
    connect(cbPresets, &QComboBox::activated, this, &TfrmPrinterParam::pickPreset);
    connect(btApply, &QPushButton::clicked, this, &TfrmPrinterParam::apply);
    connect(btExit, &QPushButton::clicked, this, &TfrmPrinterParam::close);
    connect(recommended, &QLabel::linkActivated, this, &TfrmPrinterParam::openRecommendedParameters);
}

void TfrmPrinterParam::execute(AppContext& context, const QString& printerName, QWidget* parent)
{
    auto* window = new TfrmPrinterParam(context, printerName, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

void TfrmPrinterParam::showPreset(int index)
{
    // For the pseudo entry readPreset looks up keys such as "default.<pseudo>.x", which are
    // normally absent, so every field shows empty.
    lbPresetHowTo->setVisible(cbPresets->itemText(index) == kNoPresets);
    const PrinterPreset preset = readPreset(context_.userIniFile(), cbPresets->itemText(index));
    edtPresetX->setText(numberText(preset.x));
    edtPresetY->setText(numberText(preset.y));
    edtPresetDirection->setText(preset.orientation);
    memPresetBoard->setPlainText(preset.board);
    QPixmap picture;
    // The image name is resolved under the run path regardless of letter case; an empty name or a
    // failed load leaves a null pixmap and the area is cleared.
    if (!preset.image.isEmpty())
        picture.load(findIgnoringCase(context_.getRunPath(), preset.image));
    if (picture.isNull())
        imgPreset->clear();
    else
        imgPreset->setPixmap(picture.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmPrinterParam::showUserChoice(const PrinterPreset& preset)
{
    edtModel->setText(preset.model);
    // An absent offset leaves the spin box as it was: picking a preset with y = 35 and no x after
    // one with x = 12 shows x 12, y 35.
    if (preset.x)
        edtX->setValue(*preset.x);
    if (preset.y)
        edtY->setValue(*preset.y);
    // findText gives -1 for an empty or unknown orientation, which clears the combo so apply will
    // ask for one.
    cbDirection->setCurrentIndex(cbDirection->findText(preset.orientation));
    memBoard->setPlainText(preset.board);
}

void TfrmPrinterParam::pickPreset(int index)
{
    // A call from code with a new index moves the combo, which emits currentIndexChanged and so
    // refreshes the left side; a user activation already has the index current.
    if (cbPresets->currentIndex() != index)
        cbPresets->setCurrentIndex(index);
    // The pseudo entry holds nothing to copy.
    if (cbPresets->itemText(index) == kNoPresets)
        return;
    PrinterPreset preset = readPreset(context_.userIniFile(), cbPresets->itemText(index));
    // The user's model is the printer it is applied for.
    preset.model = cbPrinter->currentText();
    showUserChoice(preset);
}

PresetApplied TfrmPrinterParam::apply()
{
    PresetChoice choice;
    choice.model = edtModel->text();
    choice.printer = cbPrinter->currentText();
    choice.x = edtX->value();
    choice.y = edtY->value();
    choice.orientation = cbDirection->currentText();
    choice.board = memBoard->toPlainText();
    const PresetApplied applied = applyPresetToAllTemplates(context_, choice);
    // The dialog stays open on every result; only the missing-model case moves focus so the user
    // can type a name and apply again.
    if (applied == PresetApplied::ModelMissing)
        edtModel->setFocus();
    return applied;
}

void TfrmPrinterParam::openRecommendedParameters()
{
    // Opens the page in the default browser, with the current printer, version text and product id
    // as query items; a failure to open is ignored.
    QUrl page(QStringLiteral("https://") + kMakerSite + QStringLiteral("/slipcraft/printers"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Printer"), cbPrinter->currentText());
    query.addQueryItem(QStringLiteral("version"), context_.versionText());
    query.addQueryItem(QStringLiteral("productid"), QStringLiteral("slipcraft"));
    page.setQuery(query);
    QDesktopServices::openUrl(page);
}

} // namespace slipcraft

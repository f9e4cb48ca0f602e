/*
 * A dialog for one template's whole-page print settings: the overall right and down offsets, the
 * on-screen form size, the paper size and the orientation. The left list holds the enabled
 * templates. Choosing one loads its stored frame into the fields and sets id_, and id_ at 0 makes
 * save, nudge, alignment printing and preset saving refuse to act. Finishing an edit, an arrow
 * click or the Save button writes fields() back through saveTemplateFrame. The alignment page goes
 * to the printer picked in the combo only for that print. Presets named by printer model live in
 * the user ini file and can be applied to every template.
 */
#include "templates/PrintOffset.h"

#include "data/Database.h"
#include "entry/ImageShow.h"
#include "entry/InputValue.h"
#include "entry/PrintPreview.h"
#include "entry/TestPage.h"
#include "platform/IniFile.h"
#include "platform/RunPath.h"
#include "platform/printing/PrintService.h"
#include "context/AppContext.h"
#include "context/Product.h"
#include "context/UserMessages.h"
#include "context/WindowSettings.h"
#include "widgets/WindowParts.h"
#include "templates/PrinterParamLogic.h"
#include "wording/Functions.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

const QString kHint = QStringLiteral("提示");

// The range is set before the value because a new QSpinBox accepts only 0 to 99, and a value set
// first would be clamped, for example a negative offset to 0.
QSpinBox* spinBox(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

// Order matters: the widgets must exist before listTemplates fills the list and loads the first
// template into them, and the saved window geometry is applied last.
TfrmPrintOffset::TfrmPrintOffset(AppContext& context, int templateId, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("frmPrintOffset"));
    buildWindow();
    listTemplates(templateId);
    FormFaceLoad(this, context_.userIniFile());
}

TfrmPrintOffset::~TfrmPrintOffset()
{
    // Fields losing the focus while the window is taken down must not save into it.
    for (QSpinBox* field : {edtXMove, edtYMove, edtPWidth, edtPHeight})
        disconnect(field, &QSpinBox::editingFinished, this, nullptr);
}

void TfrmPrintOffset::execute(AppContext& context, int templateId, QWidget* parent)
{
    // Deleted on close, so the window is not used after exec returns.
    auto* window = new TfrmPrintOffset(context, templateId, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

void TfrmPrintOffset::buildWindow()
{
    // A default frame supplies the field values shown before any template is loaded.
    const TemplateFrame initial;
    lstTemplates = new QListWidget(this);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lbCurrent = new QLabel(QStringLiteral("当前调整："), this);
    lbCurrent->setObjectName(QStringLiteral("lbCurrent"));

    // Offsets are in 0.1 mm and may be negative in either direction, down to -kMoveLimit.
    edtXMove = spinBox("edtXMove", -kMoveLimit, kMoveLimit, initial.xMove, this);
    edtYMove = spinBox("edtYMove", -kMoveLimit, kMoveLimit, initial.yMove, this);
    edtTWidth = spinBox("edtTWidth", kPictureWidthMin, kPictureWidthMax, initial.pictureWidth, this);
    edtTHeight = spinBox("edtTHeight", kPictureHeightMin, kPictureHeightMax, initial.pictureHeight, this);
    edtPWidth = spinBox("edtPWidth", kPaperWidthMin, kPaperMax, initial.paperWidth, this);
    edtPHeight = spinBox("edtPHeight", kPaperHeightMin, kPaperMax, initial.paperHeight, this);
    lbXMoveCm = new QLabel(this);
    lbYMoveCm = new QLabel(this);
    lbPWidthCm = new QLabel(this);
    lbPHeightCm = new QLabel(this);
    lbXMoveCm->setObjectName(QStringLiteral("lbXMoveCm"));
    lbYMoveCm->setObjectName(QStringLiteral("lbYMoveCm"));
    lbPWidthCm->setObjectName(QStringLiteral("lbPWidthCm"));
    lbPHeightCm->setObjectName(QStringLiteral("lbPHeightCm"));
    const std::pair<QSpinBox*, QLabel*> shownInCm[] = {
        {edtXMove, lbXMoveCm}, {edtYMove, lbYMoveCm}, {edtPWidth, lbPWidthCm}, {edtPHeight, lbPHeightCm}};
    // Each label shows its field in centimetres and follows every value change. Finishing an edit
    // saves quietly, and that save writes all fields from fields(), the form-size fields too.
    for (const auto& [field, label] : shownInCm) {
        label->setText(centimetreText(field->value()));
        connect(field, &QSpinBox::valueChanged, label, [label = label](int value) { label->setText(centimetreText(value)); });
        connect(field, &QSpinBox::editingFinished, this, [this] { save(true); });
    }
    // Sizes of the form on screen change rarely: a double click unlocks them.
    for (QSpinBox* field : {edtTWidth, edtTHeight}) {
        // The form-size fields start read-only; a double click, caught in eventFilter, toggles
        // them.
        field->setReadOnly(true);
        field->setToolTip(QStringLiteral("双击解锁或锁定"));
        // The filter sits on the inner line edit because the mouse events land there, not on the
        // spin box; eventFilter matches it through watched->parent().
        if (auto* edit = field->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }

    btLeft = new QPushButton(QStringLiteral("←"), this);
    btRight = new QPushButton(QStringLiteral("→"), this);
    btUp = new QPushButton(QStringLiteral("↑"), this);
    btDown = new QPushButton(QStringLiteral("↓"), this);
    btLeft->setObjectName(QStringLiteral("btLeft"));
    btRight->setObjectName(QStringLiteral("btRight"));
    btUp->setObjectName(QStringLiteral("btUp"));
    btDown->setObjectName(QStringLiteral("btDown"));
    // Each arrow moves by one kNudgeStep and saves at once; up is negative y because y counts
    // downward.
    connect(btLeft, &QPushButton::clicked, this, [this] { nudge(-1, 0); });
    connect(btRight, &QPushButton::clicked, this, [this] { nudge(1, 0); });
    connect(btUp, &QPushButton::clicked, this, [this] { nudge(0, -1); });
    connect(btDown, &QPushButton::clicked, this, [this] { nudge(0, 1); });

    rbPortrait = new QRadioButton(QStringLiteral("纵向"), this);
    rbLandscape = new QRadioButton(QStringLiteral("横向"), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    // Portrait is the default until a template's frame sets the orientation.
    rbPortrait->setChecked(true);

    btSave = new QPushButton(QStringLiteral("保存整体设置"), this);
    btAdjustItems = new QPushButton(QStringLiteral("整体上差不多，我要调整某单项的打印位置"), this);
    btPreview = new QPushButton(QStringLiteral("预览"), this);
    btAlignmentPage = new QPushButton(QStringLiteral("打印对位页"), this);
    cbPrinter = new QComboBox(this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btAdjustItems->setObjectName(QStringLiteral("btAdjustItems"));
    btPreview->setObjectName(QStringLiteral("btPreview"));
    btAlignmentPage->setObjectName(QStringLiteral("btAlignmentPage"));
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    // Where the last alignment page went: the user fetches it from there.
    lbAlignmentStatus = new QLabel(this);
    lbAlignmentStatus->setObjectName(QStringLiteral("lbAlignmentStatus"));
    lbAlignmentStatus->setWordWrap(true);
    lbAlignmentStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btAlignmentPage->setToolTip(QStringLiteral("在白纸上打印毫米网格、各项目的方框和示例内容，对着票据透光比较，读出需要的偏移"));
    cbPrinter->addItems(context_.printerList());
    // Without a print service the combo keeps its first entry; otherwise the service's current
    // printer is preselected by text.
    if (PrintService* service = context_.printService())
        cbPrinter->setCurrentText(service->currentPrinter());
    // The button save is not quiet, unlike the saves from editing and nudging, so frameSaveReport
    // may put its result in a message box.
    connect(btSave, &QPushButton::clicked, this, [this] { save(false); });
    connect(btAdjustItems, &QPushButton::clicked, this, &TfrmPrintOffset::adjustItems);
    connect(btPreview, &QPushButton::clicked, this, &TfrmPrintOffset::openPreview);
    connect(btAlignmentPage, &QPushButton::clicked, this, &TfrmPrintOffset::printAlignment);

    // Offsets measured on this printer, kept under its model name for every template
    // and for other computers with the same model.
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    lbPresetNote = new QLabel(this);
    lbPresetNote->setObjectName(QStringLiteral("lbPresetNote"));
    lbPresetNote->setWordWrap(true);
    btSavePreset = commandButton(this, QStringLiteral("保存为预设"), "btSavePreset",
                                 QStringLiteral("把当前模板的整体偏移和打印方向按打印机型号保存"));
    btApplyPreset = commandButton(this, QStringLiteral("应用到所有模板"), "btApplyPreset",
                                  QStringLiteral("把选中预设的偏移和打印方向设到所有模板"));
    connect(cbPresets, &QComboBox::currentIndexChanged, this, &TfrmPrintOffset::presetChosen);
    connect(btSavePreset, &QPushButton::clicked, this, &TfrmPrintOffset::savePresetClick);
    connect(btApplyPreset, &QPushButton::clicked, this, &TfrmPrintOffset::applyPresetClick);

    QLabel* portraitFeed = linkLabel(this, QStringLiteral("纵向进纸示意图"), "lbPortraitFeed");
    QLabel* landscapeFeed = linkLabel(this, QStringLiteral("横向进纸示意图"), "lbLandscapeFeed");
    QLabel* recommended = linkLabel(this, QStringLiteral("查看推荐的偏移参数"), "lbRecommended");
    // The picture path is relative to the run folder; showFeedPicture resolves it without regard
    // to case.
    connect(portraitFeed, &QLabel::linkActivated, this, [this] { showFeedPicture(QStringLiteral("image/sys_exZX.jpg")); });
    connect(landscapeFeed, &QLabel::linkActivated, this, [this] { showFeedPicture(QStringLiteral("image/sys_exHX.jpg")); });
    connect(recommended, &QLabel::linkActivated, this, &TfrmPrintOffset::openRecommendedOffsets);

    auto* offsets = new QGroupBox(QStringLiteral("整体打印偏移（单位：0.1毫米）"), this);
    auto* offsetGrid = new QGridLayout(offsets);
    offsetGrid->addWidget(new QLabel(QStringLiteral("整体打印右移："), offsets), 0, 0);
    offsetGrid->addWidget(edtXMove, 0, 1);
    offsetGrid->addWidget(lbXMoveCm, 0, 2);
    offsetGrid->addWidget(btLeft, 0, 3);
    offsetGrid->addWidget(btRight, 0, 4);
    offsetGrid->addWidget(new QLabel(QStringLiteral("整体打印下移："), offsets), 1, 0);
    offsetGrid->addWidget(edtYMove, 1, 1);
    offsetGrid->addWidget(lbYMoveCm, 1, 2);
    offsetGrid->addWidget(btUp, 1, 3);
    offsetGrid->addWidget(btDown, 1, 4);
    offsetGrid->addWidget(lbCurrent, 2, 0, 1, 5);

    auto* picture = new QGroupBox(QStringLiteral("界面大小（像素）：影响填单界面，不影响打印效果"), this);
    auto* pictureForm = new QFormLayout(picture);
    pictureForm->addRow(QStringLiteral("界面宽："), edtTWidth);
    pictureForm->addRow(QStringLiteral("界面高："), edtTHeight);

    auto* paper = new QGroupBox(QStringLiteral("票面大小（0.1毫米）：影响预览效果，不影响打印效果"), this);
    auto* paperGrid = new QGridLayout(paper);
    paperGrid->addWidget(new QLabel(QStringLiteral("票面宽："), paper), 0, 0);
    paperGrid->addWidget(edtPWidth, 0, 1);
    paperGrid->addWidget(lbPWidthCm, 0, 2);
    paperGrid->addWidget(new QLabel(QStringLiteral("票面高："), paper), 1, 0);
    paperGrid->addWidget(edtPHeight, 1, 1);
    paperGrid->addWidget(lbPHeightCm, 1, 2);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(rbPortrait);
    orientationRow->addWidget(rbLandscape);
    orientationRow->addStretch();
    orientationRow->addWidget(portraitFeed);
    orientationRow->addWidget(landscapeFeed);

    auto* alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(btAlignmentPage);
    alignmentRow->addWidget(cbPrinter, 1);

    auto* presets = new QGroupBox(QStringLiteral("打印机预设"), this);
    auto* presetGrid = new QGridLayout(presets);
    presetGrid->addWidget(cbPresets, 0, 0);
    presetGrid->addWidget(btApplyPreset, 0, 1);
    presetGrid->addWidget(btSavePreset, 0, 2);
    presetGrid->addWidget(lbPresetNote, 1, 0, 1, 3);
    presetGrid->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addWidget(btPreview);
    buttons->addStretch();
    buttons->addWidget(recommended);

    auto* right = new QVBoxLayout;
    right->addWidget(offsets);
    right->addWidget(picture);
    right->addWidget(paper);
    right->addWidget(orientation);
    right->addLayout(alignmentRow);
    right->addWidget(lbAlignmentStatus);
    right->addWidget(presets);
    right->addLayout(buttons);
    right->addWidget(btAdjustItems);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstTemplates, 1);
    layout->addLayout(right, 2);
    resize(760, 480);
    // With auto-default off, Enter that finishes a spin box edit does not also press Save or
    // another button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // The row number the signal passes is dropped; templateChosen reads the current item itself.
    connect(lstTemplates, &QListWidget::currentRowChanged, this, &TfrmPrintOffset::templateChosen);
    // An empty name finds no preset, so the first entry is selected and the note and apply button
    // are set for it.
    listPresets({});
}

void TfrmPrintOffset::listTemplates(int templateId)
{
    QList<ListedTemplate> listed;
    // A failed read leaves the list empty; with id_ still 0, every action then asks for a
    // template.
    try {
        listed = loadEnabledTemplates(context_.db());
    } catch (const DatabaseError&) {
        // An unreadable list leaves the window empty; every action then asks for a template.
    }
    // chosen holds the row of the first entry whose id matches; later duplicates are ignored.
    int chosen = -1;
    {
        // Blocked so that filling the list does not load a template for each row change.
        const QSignalBlocker blocker(lstTemplates);
        for (const ListedTemplate& entry : listed) {
            auto* item = new QListWidgetItem(entry.name, lstTemplates);
            item->setData(Qt::UserRole, entry.id);
            if (entry.id == templateId && chosen < 0)
                chosen = lstTemplates->count() - 1;
        }
    }
    // Only a real id (above 0) that is not listed gets the message; the first row is then chosen
    // instead.
    if (chosen < 0 && templateId > 0)
        context_.messages().show(QStringLiteral("没有找到编号为") + QString::number(templateId)
                                 + QStringLiteral("的票据，请查看是否存在或被隐藏。"));
    if (lstTemplates->count() == 0)
        return;
    // The row change is blocked and templateChosen is called once by hand, so the fields load
    // exactly once. Example: a templateId found at row 3 selects row 3; one not found selects row
    // 0.
    const QSignalBlocker blocker(lstTemplates);
    lstTemplates->setCurrentRow(std::max(chosen, 0));
    templateChosen();
}

void TfrmPrintOffset::templateChosen()
{
    const QListWidgetItem* item = lstTemplates->currentItem();
    // currentLabel_ is kept so save can put this text back as the window title after a message
    // box.
    currentLabel_ = QStringLiteral("当前调整：") + (item ? item->text() : QString());
    lbCurrent->setText(currentLabel_);
    loadParam();
}

void TfrmPrintOffset::loadParam()
{
    // If nothing is current, the first row is selected without signals so a filled list always has
    // a template to load.
    if (!lstTemplates->currentItem() && lstTemplates->count() > 0) {
        const QSignalBlocker blocker(lstTemplates);
        lstTemplates->setCurrentRow(0);
    }
    const QListWidgetItem* item = lstTemplates->currentItem();
    std::optional<StoredFrame> stored;
    try {
        // The frame is looked up by the item's displayed text, not by the id stored in its data.
        if (item)
            stored = loadTemplateFrame(context_.db(), item->text());
    } catch (const DatabaseError&) {
        // Swallowed like every database error of this window: the fields stay as they are.
        return;
    }
    // With no frame, id_ becomes 0 so saving is refused; only the two offsets are reset, and the
    // size and orientation fields keep what they showed.
    if (!stored) {
        // Nothing to store the fields into.
        id_ = 0;
        edtXMove->setValue(0);
        edtYMove->setValue(0);
        return;
    }
    id_ = stored->id;
    // The title becomes name-id until a save report changes it.
    setWindowTitle(stored->name + QLatin1Char('-') + QString::number(stored->id));
    showFrame(stored->frame);
}

void TfrmPrintOffset::showFrame(const TemplateFrame& frame)
{
    edtXMove->setValue(frame.xMove);
    edtYMove->setValue(frame.yMove);
    edtTWidth->setValue(frame.pictureWidth);
    edtTHeight->setValue(frame.pictureHeight);
    edtPWidth->setValue(frame.paperWidth);
    edtPHeight->setValue(frame.paperHeight);
    // Both buttons are set so the state does not depend on radio-button exclusivity.
    rbLandscape->setChecked(frame.landscape);
    rbPortrait->setChecked(!frame.landscape);
}

TemplateFrame TfrmPrintOffset::fields() const
{
    TemplateFrame frame;
    frame.xMove = edtXMove->value();
    frame.yMove = edtYMove->value();
    frame.pictureWidth = edtTWidth->value();
    frame.pictureHeight = edtTHeight->value();
    frame.paperWidth = edtPWidth->value();
    frame.paperHeight = edtPHeight->value();
    // Anything other than portrait is stored as landscape.
    frame.landscape = !rbPortrait->isChecked();
    return frame;
}

void TfrmPrintOffset::save(bool quiet)
{
    // id_ at 0 or below means no template frame was loaded, so there is no row to write.
    if (id_ <= 0) {
        context_.messages().show(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    QString error;
    const FrameSaved saved = saveTemplateFrame(context_.db(), id_, fields(), &error);
    // An error text from saving goes only to the debug output; what the user sees comes from the
    // report.
    if (!error.isEmpty())
        context_.DebugOutN(QStringLiteral("PrintOffset"), error);
    const FrameSaveReport report = frameSaveReport(saved, quiet);
    // A report meant for the window title replaces the title and ends here.
    if (!report.inBox) {
        setWindowTitle(report.text);
        return;
    }
    context_.messages().show(report.text, kHint,
                             report.closesWindow ? UserMessages::Icon::Error : UserMessages::Icon::Information);
    // An error report closes the window. Otherwise the title goes back to the current template
    // label, undoing any earlier quiet report in the title.
    if (report.closesWindow)
        close();
    else
        setWindowTitle(currentLabel_);
}

void TfrmPrintOffset::nudge(int dx, int dy)
{
    if (id_ <= 0) {
        context_.messages().show(QStringLiteral("请在左侧选择要设置的快递单据！"));
        return;
    }
    // Example: Left gives dx -1, so x drops by kNudgeStep and y is unchanged. setValue clamps at
    // ±kMoveLimit, and the result is saved quietly.
    edtXMove->setValue(edtXMove->value() + dx * kNudgeStep);
    edtYMove->setValue(edtYMove->value() + dy * kNudgeStep);
    save(true);
}

void TfrmPrintOffset::togglePictureField(QSpinBox* field)
{
    field->setReadOnly(!field->isReadOnly());
}

bool TfrmPrintOffset::eventFilter(QObject* watched, QEvent* event)
{
    // A double click in either form-size field toggles its read-only state and is consumed; every
    // other event goes to the base class.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QSpinBox* field : {edtTWidth, edtTHeight}) {
            if (watched->parent() == field) {
                togglePictureField(field);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintOffset::showFeedPicture(const QString& file)
{
    const QString path = findIgnoringCase(context_.getRunPath(), file);
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A missing or unreadable file yields a null image, and the message names the resolved path
    // and the reader's error.
    if (picture.isNull()) {
        context_.messages().show(QStringLiteral("无法读取图片文件：") + path + QStringLiteral("（") + reader.errorString()
                                     + QStringLiteral("）"),
                                 kHint);
        return;
    }
    // The picture window is not modal and deletes itself once closed.
    auto* window = new TfrmImageShow(context_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPicture(QPixmap::fromImage(picture));
    window->resize(400, 400);
    window->show();
}

void TfrmPrintOffset::openRecommendedOffsets()
{
    QUrl page(QStringLiteral("https://") + kMakerSite + QStringLiteral("/slipcraft/offsets"));
    QUrlQuery query;
    // Without a current template the page opens with no query.
    if (const QListWidgetItem* item = lstTemplates->currentItem())
        query.addQueryItem(QStringLiteral("type"), item->text());
    page.setQuery(query);
    QDesktopServices::openUrl(page);
}

void TfrmPrintOffset::adjustItems()
{
    // The context gets the id before the signal, so handlers of adjustItemsRequested find it
    // already set there.
    context_.currentTemplateId = id_;
    emit adjustItemsRequested(id_);
    close();
}

void TfrmPrintOffset::openPreview()
{
    Tfm_PrintPreview::execute(context_, id_, this);
}

void TfrmPrintOffset::printAlignment()
{
    if (id_ <= 0) {
        context_.messages().show(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    PrintService* service = context_.printService();
    if (!service || context_.printerList().isEmpty()) {
        lbAlignmentStatus->setText(QStringLiteral("对位页没有打印：没有可用的打印机"));
        context_.messages().show(QStringLiteral("你需要安装打印机才能打印！"), QStringLiteral("错误"),
                                 UserMessages::Icon::Error);
        return;
    }
    // Only for this page: later bills go to the printer that was current.
    const QString current = service->currentPrinter();
    service->selectPrinter(cbPrinter->currentText());
    const QString used = service->currentPrinter();
    QString pdfFile;
    // The old callback is wrapped so the PDF path of this page is caught while earlier listeners
    // are still told. It captures locals by reference, so it is put back as soon as printing
    // returns.
    const auto toldBefore = service->onPdfWritten;
    service->onPdfWritten = [&pdfFile, &toldBefore](const QString& file) {
        pdfFile = file;
        if (toldBefore)
            toldBefore(file);
    };
    const QString error = printAlignmentPage(context_, id_, service->printer());
    service->onPdfWritten = toldBefore;
    // The earlier printer is restored whether or not printing failed.
    service->selectPrinter(current);
    // Three outcomes: an error text, a PDF written (its native path shown so the user can find
    // it), or the page sent to the printer.
    if (!error.isEmpty()) {
        lbAlignmentStatus->setText(QStringLiteral("对位页打印失败（") + used + QStringLiteral("）：") + error);
        context_.messages().show(error, kHint, UserMessages::Icon::Error);
    } else if (!pdfFile.isEmpty()) {
        lbAlignmentStatus->setText(QStringLiteral("对位页已保存为PDF文件：") + QDir::toNativeSeparators(pdfFile));
    } else {
        lbAlignmentStatus->setText(QStringLiteral("对位页已送往打印机：") + used);
    }
}

void TfrmPrintOffset::listPresets(const QString& chosen)
{
    {
        const QSignalBlocker blocker(cbPresets);
        cbPresets->clear();
        cbPresets->addItems(presetModels(context_.userIniFile()));
        // MatchFixedString ignores case; a name that is not found falls back to the first entry.
        cbPresets->setCurrentIndex(std::max(0, cbPresets->findText(chosen, Qt::MatchFixedString)));
        // The no-presets placeholder gets the how-to text as its tooltip.
        if (cbPresets->currentText() == kNoPresets)
            cbPresets->setItemData(0, presetHowTo(), Qt::ToolTipRole);
    }
    presetChosen();
}

void TfrmPrintOffset::presetChosen()
{
    const QString model = cbPresets->currentText();
    // An empty list or the placeholder counts as no preset, which disables applying.
    const bool kept = !model.isEmpty() && model != kNoPresets;
    btApplyPreset->setEnabled(kept);
    if (!kept) {
        lbPresetNote->setText(presetHowTo());
        return;
    }
    const PrinterPreset preset = readPreset(context_.userIniFile(), model);
    // An offset missing from the stored preset is shown as a question mark instead of a number.
    const auto number = [](const std::optional<int>& value) { return value ? QString::number(*value) : QStringLiteral("？"); };
    lbPresetNote->setText(QStringLiteral("整体右移%1，整体下移%2（0.1毫米）").arg(number(preset.x), number(preset.y))
                          + (preset.orientation.isEmpty() ? QString() : QStringLiteral("，") + preset.orientation));
}

void TfrmPrintOffset::savePresetClick()
{
    if (id_ <= 0) {
        context_.messages().show(QStringLiteral("请选择要设置的票据类型！"));
        return;
    }
    // What the window shows is what was measured and stored for this template.
    const TemplateFrame frame = fields();
    // The prompt starts with the alignment printer's name; after a successful save the list is
    // rebuilt with the trimmed name selected.
    const QString model = giveMeAnValue(this, QStringLiteral("打印机型号（预设名）："), cbPrinter->currentText(),
                                        TfrmInputValue::kString);
    if (savePreset(context_, model, frame.xMove, frame.yMove, frame.landscape))
        listPresets(trimText(model));
}

void TfrmPrintOffset::applyPresetClick()
{
    const QString model = cbPresets->currentText();
    if (model.isEmpty() || model == kNoPresets)
        return;
    // The fields reload only when at least one template was changed, so the current template then
    // shows the preset's values.
    if (applyPresetToEveryTemplate(context_, readPreset(context_.userIniFile(), model)) > 0)
        loadParam();
}

void TfrmPrintOffset::done(int result)
{
    // The window geometry is written to the user ini file before the dialog ends.
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

} // namespace slipcraft

/*
 * Lays out where a bill template's print items fall on the paper, over a picture of the entry
 * form. DesignerPage draws the picture stretched to its own size and each item's labels as
 * coloured boxes; it keeps the selection highlight and a drag offset, and it reports presses,
 * drags and arrow keys as signals. TfmTemplateDesigner builds the panels and loads the template
 * sheet and layout rows from the database. It converts between tenths of a millimetre and page
 * pixels through scale_, and sends every edit through change() so that history_ records it for
 * LayoutUndo; after a write it repaints the touched items from the stored rows. setCheckTypeID
 * must come before the first show, which loads everything. While loading_ is set, field signals
 * write nothing.
 */
#include "templates/TemplateDesigner.h"

#include "entry/PrintRenderer.h"
#include "entry/TestPage.h"
#include "platform/printing/FontFaces.h"
#include "platform/printing/PdfPrinter.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "widgets/WindowParts.h"
#include "context/WindowSettings.h"
#include "templates/Catalogue.h"
#include "templates/FormPicture.h"
#include "templates/LayoutUndo.h"
#include "wording/Functions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace slipcraft {

namespace {

// Fill of a selected item's box; its text is then drawn in white.
const QColor kSelectedColour(Qt::red);
// Fill of an unselected box, or only its outline when the page is transparent.
const QColor kItemColour(132, 162, 249);
// Last entry of the group list, shown as the current text; groupChosen ignores it.
const QString kChooseGroup = QStringLiteral("请选择分组");
// Starting captions of the two option boxes; breakToggled and cellsToggled replace them on the
// first toggle.
const QString kBreakCaption = QStringLiteral("需换行,超过       个汉字换行打印");
const QString kCellsCaption = QStringLiteral("等宽分布打印,");

// Item names are compared without regard to case by upper-casing both sides, on the page and in
// the designer alike.
QString upper(const QString& item)
{
    return item.toUpper();
}

// The part after "=" of a list entry: the item's name.
QString entryItem(const QString& entry)
{
    // section(…, 1) keeps everything after the first '=', so "a=b=c" gives "b=c", and an entry
    // with no '=' gives an empty string.
    return entry.section(QLatin1Char('='), 1);
}

} // namespace

// ---- The page ---------------------------------------------------------------------

DesignerPage::DesignerPage(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets a click give the page the arrow keys; mousePressEvent also calls setFocus.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every exposed rectangle white itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignerPage::setPicture(const QImage& picture)
{
    // Dropping the cached pixmap makes the next paint scale the new picture.
    picture_ = picture;
    scaledPicture_ = QPixmap();
    update();
}

void DesignerPage::setScale(double mmPerPixel)
{
    // A zero or negative scale becomes 1.0, which keeps the font-size division in paintEvent
    // finite.
    mmPerPixel_ = mmPerPixel > 0 ? mmPerPixel : 1.0;
}

void DesignerPage::setLabels(const QList<DesignLabel>& labels)
{
    // The old drag offset belongs to the old rectangles, so it is reset; dragItem_ is kept.
    labels_ = labels;
    dragOffset_ = {};
    update();
}

void DesignerPage::replaceItemLabels(const QString& item, const QList<DesignLabel>& labels)
{
    // Bounds are taken before and after, so that only the area the item left and the area it now
    // covers are repainted, with a 2-pixel margin.
    const QRect before = itemBounds(item);
    labels_.removeIf([&](const DesignLabel& label) { return upper(label.item) == upper(item); });
    labels_ << labels;
    // The new rectangles already stand where the item was dragged to, so a drag offset for it must
    // not shift them again.
    if (upper(dragItem_) == upper(item))
        dragOffset_ = {};
    update(before.united(itemBounds(item)).adjusted(-2, -2, 2, 2));
}

// An item can own several labels; every one whose name matches in any case is returned.
QList<DesignLabel> DesignerPage::itemLabels(const QString& item) const
{
    QList<DesignLabel> found;
    for (const DesignLabel& label : labels_)
        if (upper(label.item) == upper(item))
            found << label;
    return found;
}

void DesignerPage::setSelected(const QStringList& items)
{
    // Names are kept upper-cased, and the new list replaces the whole previous selection.
    selected_.clear();
    for (const QString& item : items)
        selected_.insert(upper(item));
    update();
}

bool DesignerPage::isSelected(const QString& item) const
{
    return selected_.contains(upper(item));
}

void DesignerPage::setTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void DesignerPage::beginDrag(const QString& item)
{
    dragItem_ = item;
    dragOffset_ = {};
}

// The hit test uses the stored rectangles without any drag offset and returns the name as stored,
// or an empty string over bare page.
QString DesignerPage::itemAt(QPoint at) const
{
    // The last drawn lies on top.
    for (qsizetype i = labels_.size() - 1; i >= 0; --i)
        if (labels_[i].rect.contains(at))
            return labels_[i].item;
    return {};
}

QRect DesignerPage::itemBounds(const QString& item) const
{
    // A null QRect united with a rectangle gives that rectangle, so an item without labels yields
    // an empty rectangle.
    QRect bounds;
    for (const DesignLabel& label : labels_)
        if (upper(label.item) == upper(item))
            bounds = bounds.united(label.rect);
    // For the item being dragged, the bounds also cover the shifted copy, that is, both where it
    // is stored and where it is drawn.
    if (upper(item) == upper(dragItem_))
        bounds = bounds.united(bounds.translated(dragOffset_));
    return bounds;
}

// This is the first label's top-left in list order, not the corner of the item's bounds; drag
// positions are reported relative to it. An unknown item gives (0,0).
QPoint DesignerPage::itemTopLeft(const QString& item) const
{
    for (const DesignLabel& label : labels_)
        if (upper(label.item) == upper(item))
            return label.rect.topLeft();
    return {};
}

void DesignerPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Clipping to the exposed region keeps a drag's small repaints from touching the rest of the
    // page.
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), Qt::white);
    if (!picture_.isNull()) {
        // Scaled once per size: a drag repaints only small parts of it.
        if (scaledPicture_.size() != size())
            scaledPicture_ = QPixmap::fromImage(picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The same rectangle is used as target and source, so only the exposed part of the scaled
        // pixmap is copied.
        painter.drawPixmap(event->rect(), scaledPicture_, event->rect());
    }
    for (const DesignLabel& label : std::as_const(labels_)) {
        const bool selected = selected_.contains(upper(label.item));
        QRect box = label.rect;
        if (!dragItem_.isEmpty() && upper(label.item) == upper(dragItem_))
            box.translate(dragOffset_);
        // Labels outside the exposed region, with a 1-pixel margin for the outline, are skipped.
        if (!event->region().intersects(box.adjusted(-1, -1, 1, 1)))
            continue;
        if (selected)
            painter.fillRect(box, kSelectedColour);
        else if (!transparent_)
            painter.fillRect(box, kItemColour);
        else {
            painter.setPen(kItemColour);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        QFont font(printableFace(label.fontName));
        // Points on paper, drawn at the page's scale.
        font.setPixelSize(std::max(1, int(std::lround(label.fontSize * 25.4 / 72.0 / mmPerPixel_))));
        font.setBold(label.bold);
        font.setItalic(label.italic);
        font.setUnderline(label.underline);
        painter.setFont(font);
        painter.setPen(selected ? Qt::white : Qt::black);
        // With TextDontClip the text may run past its box, as long text does on paper.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.text);
    }
}

void DesignerPage::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    // Every press ends any earlier drag. A new drag starts only when the designer answers
    // labelPressed by calling beginDrag, which the direct connection does before this handler
    // returns.
    dragItem_.clear();
    dragOffset_ = {};
    // The press point is kept for every button; mouseMoveEvent measures the drag offset from it.
    pressedAt_ = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    const QString item = itemAt(pressedAt_);
    if (item.isEmpty()) {
        // A press on bare page reports the point instead of an item.
        emit pagePressed(pressedAt_);
        return;
    }
    emit labelPressed(item);
}

void DesignerPage::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only after beginDrag has armed a drag and while the left button is held.
    if (dragItem_.isEmpty() || !(event->buttons() & Qt::LeftButton))
        return;
    const QRect before = itemBounds(dragItem_);
    // The offset is in page pixels from the press point; for example, a press at (100,50) and a
    // move to (112,47) give (12,-3).
    dragOffset_ = event->position().toPoint() - pressedAt_;
    update(before.united(itemBounds(dragItem_)).adjusted(-2, -2, 2, 2));
    // The reported point is the item's stored top-left plus the offset, so the designer can show
    // the live position in its fields.
    emit dragMoved(dragItem_, itemTopLeft(dragItem_) + dragOffset_);
}

void DesignerPage::mouseReleaseEvent(QMouseEvent*)
{
    const QString item = dragItem_;
    const QPoint offset = dragOffset_;
    // The drag is cleared before the signal, so repaints done by the handler draw the item at its
    // stored rectangles and not shifted.
    dragItem_.clear();
    // A click without movement reports no finished drag.
    if (!item.isEmpty() && !offset.isNull())
        emit dragFinished(item, itemTopLeft(item) + offset);
    dragOffset_ = {};
}

void DesignerPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Any button's double click on an item is reported; the press before it has already gone
    // through mousePressEvent.
    const QString item = itemAt(event->position().toPoint());
    if (!item.isEmpty())
        emit labelDoubleClicked(item);
}

void DesignerPage::keyPressEvent(QKeyEvent* event)
{
    // Shift asks for the large step; the page only reports the unit direction, and nudgeSelected
    // picks the amount.
    const bool large = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        emit nudged(-1, 0, large);
        return;
    case Qt::Key_Right:
        emit nudged(1, 0, large);
        return;
    case Qt::Key_Up:
        emit nudged(0, -1, large);
        return;
    case Qt::Key_Down:
        emit nudged(0, 1, large);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- The designer -----------------------------------------------------------------

QComboBox* zoomChooser(QWidget* parent)
{
    // Each entry carries its percentage as data, and the fit entry carries kFitZoom; index 2 is
    // 100%.
    auto* zoom = named(new QComboBox(parent), "cbZoom");
    for (int percent : {150, 120, 100, 80, 50})
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoom->addItem(QStringLiteral("适合窗口"), kFitZoom);
    zoom->setCurrentIndex(2);
    return zoom;
}

// history_ works on the database from the start. connectFields needs the widgets that buildWindow
// makes, and the saved form face is applied after the default size has been set.
TfmTemplateDesigner::TfmTemplateDesigner(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , history_(context.db())
{
    setObjectName(QStringLiteral("fmTemplateDesigner"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildWindow();
    connectFields();
    resize(sizeOnScreen(this, QSize(1340, 720)));
    FormFaceLoad(this, context_.userIniFile());
}

TfmTemplateDesigner::~TfmTemplateDesigner()
{
    // The field being left stores its value now, while the window is whole; once its
    // members are gone, nothing of the dying window may answer its fields' signals.
    if (QWidget* field = focusWidget())
        field->clearFocus();
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

void TfmTemplateDesigner::buildWindow()
{
    // The title is the default font, bold and 4 points larger.
    lbTitle = named(new QLabel(this), "lbTitle");
    QFont titleFont = lbTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lbTitle->setFont(titleFont);

    // The page has no parent until scrollPage->setWidget takes it. It must exist before
    // buildPaperPanel, which connects the transparency box to it.
    imgPage = named(new DesignerPage, "imgPage");
    panelTop = named(new QWidget(this), "panelTop");
    // panelTop wraps the paper row so that fullScreenClick can hide it.
    auto* top = new QVBoxLayout(panelTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(buildPaperPanel());

    scrollPage = named(new QScrollArea(this), "scrollPage");
    scrollPage->setWidget(imgPage);
    scrollPage->setBackgroundRole(QPalette::Dark);
    // A page fitted to the view follows the view's size.
    scrollPage->viewport()->installEventFilter(this);

    // As wide as its captions need: none of them is cut.
    auto* right = new QWidget(this);
    right->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildPropertyPanel());
    rightLayout->addWidget(buildBatchPanel());
    rightLayout->addWidget(buildMovePanel());
    rightLayout->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildListPanel());
    middle->addWidget(scrollPage, 1);
    middle->addWidget(right);

    lbStatus = named(new QLabel(this), "lbStatus");
    lbStatus->setFrameShape(QFrame::StyledPanel);
    // One text line plus 6 pixels keeps the status bar from collapsing when it is empty.
    lbStatus->setMinimumHeight(lbStatus->fontMetrics().height() + 6);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addWidget(panelTop);
    layout->addLayout(middle, 1);
    layout->addWidget(lbStatus);

    // Maps each stored column name that the edits write to its caption; LayoutUndo receives it
    // with the history and the message sink.
    const QHash<QString, QString> captions{
        {QStringLiteral("CtlX"), QStringLiteral("距左")},          {QStringLiteral("CtlY"), QStringLiteral("距顶")},
        {QStringLiteral("CtlW"), QStringLiteral("区域宽")},        {QStringLiteral("CtlH"), QStringLiteral("区域高")},
        {QStringLiteral("CtlFontName"), QStringLiteral("打印字体")}, {QStringLiteral("CtlFontSize"), QStringLiteral("字号")},
        {QStringLiteral("Bold"), QStringLiteral("粗体")},          {QStringLiteral("Italic"), QStringLiteral("斜体")},
        {QStringLiteral("UnderLine"), QStringLiteral("下划线")},   {QStringLiteral("BreakNum"), QStringLiteral("每行汉字")},
        {QStringLiteral("CtlLH"), QStringLiteral("行高")},         {QStringLiteral("BreakFontSize"), QStringLiteral("换行字号")},
        {QStringLiteral("FitParam"), QStringLiteral("字宽")},      {QStringLiteral("InitValue"), QStringLiteral("默认值")},
        {QStringLiteral("CtlData"), QStringLiteral("测试数据")},   {QStringLiteral("PWidth"), QStringLiteral("原始单据宽度")},
        {QStringLiteral("PHeight"), QStringLiteral("高度")},
    };
    // afterHistoryMove runs after each undo or redo, with the text of the step just done.
    undo_ = new LayoutUndo(this, history_, context_.messages(), captions,
                           [this](const QString& done) { afterHistoryMove(done); });
    // btUndo and btRedo were made by buildPaperPanel, so they exist here. They follow their
    // actions' enabled state.
    connect(undo_->undoAction(), &QAction::enabledChanged, btUndo, &QWidget::setEnabled);
    connect(undo_->redoAction(), &QAction::enabledChanged, btRedo, &QWidget::setEnabled);
    // enabledChanged fires only on a change, so the starting state is read from the history once.
    btUndo->setEnabled(history_.canUndo());
    btRedo->setEnabled(history_.canRedo());
}

QWidget* TfmTemplateDesigner::buildPaperPanel()
{
    panelPaper = named(new QFrame(this), "panelPaper");
    // The cast holds because panelPaper was just created as a QFrame.
    auto* paper = static_cast<QFrame*>(panelPaper);
    paper->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(paper);
    row->setContentsMargins(6, 3, 6, 3);
    // The paper size is edited in centimetres with two decimals, from 1 to 99.99; loadPaper fills
    // the boxes from the stored tenths of a millimetre.
    const auto centimetres = [&](const char* name) {
        auto* box = named(new QDoubleSpinBox(paper), name);
        box->setDecimals(2);
        box->setRange(1, 99.99);
        box->setSuffix(QStringLiteral(" 厘米"));
        return box;
    };
    edtPaperWidth = centimetres("edtPaperWidth");
    edtPaperHeight = centimetres("edtPaperHeight");
    auto* savePaper = commandButton(paper, QStringLiteral("【保存票据设置】"), "btSavePaper");
    edtPicture = named(new QLineEdit(paper), "edtPicture");
    edtPicture->setReadOnly(true);
    auto* browse = commandButton(paper, QStringLiteral("浏览"), "btBrowse");
    cbZoom = zoomChooser(paper);
    btFullScreen = commandButton(paper, QStringLiteral("满屏"), "btFullScreen");
    ckTransparent = named(new QCheckBox(QStringLiteral("透明底色"), paper), "ckTransparent");
    btUndo = commandButton(paper, QStringLiteral("撤销"), "btUndo");
    btUndo->setToolTip(QStringLiteral("撤销上一步修改 (Ctrl+Z)"));
    btRedo = commandButton(paper, QStringLiteral("重做"), "btRedo");
    btRedo->setToolTip(QStringLiteral("重做撤销的修改 (Ctrl+Y)"));
    auto* testPage = commandButton(paper, QStringLiteral("测试页(PDF)"), "btTestPage");
    testPage->setToolTip(QStringLiteral("按当前设置生成对齐测试页的PDF文件并打开"));

    // One row: paper size and its save button, picture path and browse, zoom and view options,
    // then undo, redo and the test page.
    row->addWidget(new QLabel(QStringLiteral("原始单据宽度:"), paper));
    row->addWidget(edtPaperWidth);
    row->addWidget(new QLabel(QStringLiteral("高度:"), paper));
    row->addWidget(edtPaperHeight);
    row->addWidget(savePaper);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("底图源"), paper));
    row->addWidget(edtPicture, 1);
    row->addWidget(browse);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("缩放:"), paper));
    row->addWidget(cbZoom);
    row->addWidget(ckTransparent);
    row->addWidget(btFullScreen);
    row->addSpacing(12);
    row->addWidget(btUndo);
    row->addWidget(btRedo);
    row->addWidget(testPage);

    connect(savePaper, &QPushButton::clicked, this, &TfmTemplateDesigner::savePaperClick);
    connect(browse, &QPushButton::clicked, this, &TfmTemplateDesigner::browsePictureClick);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TfmTemplateDesigner::zoomChanged);
    connect(btFullScreen, &QPushButton::clicked, this, &TfmTemplateDesigner::fullScreenClick);
    // Transparency is a view option only; the box drives the page directly and nothing is stored.
    connect(ckTransparent, &QCheckBox::toggled, imgPage, &DesignerPage::setTransparent);
    connect(btUndo, &QPushButton::clicked, this, &TfmTemplateDesigner::undo);
    connect(btRedo, &QPushButton::clicked, this, &TfmTemplateDesigner::redo);
    connect(testPage, &QPushButton::clicked, this, &TfmTemplateDesigner::testPageClick);
    return paper;
}

QWidget* TfmTemplateDesigner::buildListPanel()
{
    auto* panel = new QWidget(this);
    // Single selection is the default, and the group box stays disabled until multiple mode. Typed
    // text is not added to its list; it is only passed to groupChosen.
    panel->setFixedWidth(200);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    rbSingle = named(new QRadioButton(QStringLiteral("单选"), panel), "rbSingle");
    rbMulti = named(new QRadioButton(QStringLiteral("多选"), panel), "rbMulti");
    rbSingle->setChecked(true);
    cbGroup = named(new QComboBox(panel), "cbGroup");
    cbGroup->setEditable(true);
    cbGroup->setInsertPolicy(QComboBox::NoInsert);
    cbGroup->lineEdit()->setPlaceholderText(QStringLiteral("例如: 数量*"));
    cbGroup->setToolTip(QStringLiteral("选择分组，或输入项目名称（*代表任意字符，例如: 数量*）后回车"));
    cbGroup->setEnabled(false);
    lstItems = named(new QListWidget(panel), "lstItems");
    lstSelected = named(new QListWidget(panel), "lstSelected");
    lstSelected->setMaximumHeight(150);
    // Both lists open their own context menus, connected below.
    for (QListWidget* list : {lstItems, lstSelected})
        list->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* modes = new QHBoxLayout;
    modes->addWidget(rbSingle);
    modes->addWidget(rbMulti);
    layout->addLayout(modes);
    layout->addWidget(cbGroup);
    layout->addWidget(new QLabel(QStringLiteral("打印项目："), panel));
    layout->addWidget(lstItems, 1);
    layout->addWidget(new QLabel(QStringLiteral("已选项目："), panel));
    layout->addWidget(lstSelected);

    // The two buttons are exclusive siblings, so this fires for both directions, and picking
    // single mode calls setMultiMode(false).
    connect(rbMulti, &QRadioButton::toggled, this, [this](bool multi) { setMultiMode(multi); });
    connect(cbGroup, &QComboBox::textActivated, this, &TfmTemplateDesigner::groupChosen);
    // Return in the edit line sends the typed text, while textActivated covers a pick from the
    // list.
    connect(cbGroup->lineEdit(), &QLineEdit::returnPressed, this, [this] { groupChosen(cbGroup->currentText()); });
    connect(lstItems, &QListWidget::itemClicked, this, &TfmTemplateDesigner::listClicked);
    connect(lstItems, &QListWidget::currentRowChanged, this, &TfmTemplateDesigner::listRowChanged);
    connect(lstItems, &QListWidget::itemDoubleClicked, this, &TfmTemplateDesigner::listDoubleClicked);
    connect(lstItems, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("全选"), this, [this] {
            // Multiple mode is switched on first; entering it keeps the selection, and each list
            // entry is then added, with duplicates skipped.
            rbMulti->setChecked(true);
            for (int i = 0; i < lstItems->count(); ++i)
                addToSelection(entryItem(lstItems->item(i)->text()));
            showSelection();
        });
        menu.addAction(QStringLiteral("反选"), this, [this] {
            // Collects every listed item that is not selected; for example, with A, B and C listed
            // and B selected, the new selection is A and C.
            QStringList others;
            for (int i = 0; i < lstItems->count(); ++i) {
                const QString item = entryItem(lstItems->item(i)->text());
                if (!isSelected(item))
                    others << item;
            }
            // Multiple mode is forced only when more than one item results; a single result can
            // stay in single mode.
            if (others.size() > 1)
                rbMulti->setChecked(true);
            selection_.clear();
            for (const QString& item : others)
                addToSelection(item);
            // With one item left its properties load; with none, the selection is empty.
            if (selection_.size() == 1)
                loadProperties(others.first());
            showSelection();
        });
        menu.exec(lstItems->viewport()->mapToGlobal(at));
    });
    connect(lstSelected, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("清空选择"), this, [this] {
            clearSelection();
            showSelection();
        });
        menu.exec(lstSelected->viewport()->mapToGlobal(at));
    });
    return panel;
}

QWidget* TfmTemplateDesigner::buildPropertyPanel()
{
    // Every number in this panel is in tenths of a millimetre, so 3000 is 300 mm. loadPaper later
    // narrows edtCtlY's maximum to the paper height.
    panelProps = named(new QGroupBox(QStringLiteral("项目打印属性（单位：0.1毫米）"), this), "panelProps");
    auto* grid = new QGridLayout(panelProps);
    edtCtlX = numberBox(panelProps, "edtCtlX", 0, 3000);
    edtCtlY = numberBox(panelProps, "edtCtlY", 0, 3000);
    edtCtlW = numberBox(panelProps, "edtCtlW", 0, 3000);
    edtCtlH = numberBox(panelProps, "edtCtlH", 0, 3000);
    cbFontName = named(new QComboBox(panelProps), "cbFontName");
    cbFontName->setEditable(true);
    // The font list is editable, but connectFields stores only a text that matches an entry.
    cbFontName->addItems(fontChoices());
    edtFontSize = numberBox(panelProps, "edtFontSize", 6, 20, 9);
    ckBold = named(new QCheckBox(QStringLiteral("粗体"), panelProps), "ckBold");
    ckItalic = named(new QCheckBox(QStringLiteral("斜体"), panelProps), "ckItalic");
    ckUnderLine = named(new QCheckBox(QStringLiteral("下划线"), panelProps), "ckUnderLine");
    ckBreak = named(new QCheckBox(kBreakCaption, panelProps), "ckBreak");
    edtBreakNum = numberBox(panelProps, "edtBreakNum", 1, 200, 50);
    edtLineHeight = numberBox(panelProps, "edtLineHeight", 25, 200, 50);
    edtBreakFontSize = numberBox(panelProps, "edtBreakFontSize", 6, 20, 9);
    ckCells = named(new QCheckBox(kCellsCaption, panelProps), "ckCells");
    edtFitParam = numberBox(panelProps, "edtFitParam", 20, 200, 20);
    edtInitValue = named(new QLineEdit(panelProps), "edtInitValue");
    cbTestData = named(new QComboBox(panelProps), "cbTestData");
    cbTestData->setEditable(true);
    cbTestData->addItems({QStringLiteral("深圳市华强贸易有限公司"), QStringLiteral("518000"), QStringLiteral("0755-83212345"),
                          QStringLiteral("广东省深圳市福田区深南大道1001号"), QStringLiteral("送货单号：20261211-001")});
    // Digits 0 to 9 follow the sample texts as quick test data; index -1 leaves the box blank
    // until loadProperties sets its text.
    for (int digit = 0; digit <= 9; ++digit)
        cbTestData->addItem(QString::number(digit));
    cbTestData->setCurrentIndex(-1);
    auto* updateTest = commandButton(panelProps, QStringLiteral("更新测试"), "btUpdateTest");
    auto* saveItem = commandButton(panelProps, QStringLiteral("【保存项目设置】"), "btSaveItem");

    int row = 0;
    // Puts two captioned fields on the current grid row and moves to the next row.
    const auto pair = [&](const QString& leftCaption, QWidget* left, const QString& rightCaption, QWidget* right) {
        grid->addWidget(new QLabel(leftCaption, panelProps), row, 0);
        grid->addWidget(left, row, 1);
        grid->addWidget(new QLabel(rightCaption, panelProps), row, 2);
        grid->addWidget(right, row, 3);
        ++row;
    };
    pair(QStringLiteral("距左:"), edtCtlX, QStringLiteral("距顶:"), edtCtlY);
    pair(QStringLiteral("区域宽:"), edtCtlW, QStringLiteral("区域高:"), edtCtlH);
    grid->addWidget(new QLabel(QStringLiteral("打印字体:"), panelProps), row, 0);
    grid->addWidget(cbFontName, row, 1, 1, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("字号:"), panelProps), row, 0);
    grid->addWidget(edtFontSize, row, 1);
    auto* styles = new QHBoxLayout;
    styles->addWidget(ckBold);
    styles->addWidget(ckItalic);
    styles->addWidget(ckUnderLine);
    grid->addLayout(styles, row, 2, 1, 2);
    ++row;
    grid->addWidget(ckBreak, row++, 0, 1, 4);
    // The line-break fields share one widget, so breakToggled can show or hide them through
    // edtBreakNum->parentWidget(). edtBreakNum must stay a direct child of it.
    auto* breakFields = named(new QWidget(panelProps), "panelBreak");
    auto* breaking = new QHBoxLayout(breakFields);
    breaking->setContentsMargins(0, 0, 0, 0);
    breaking->addWidget(new QLabel(QStringLiteral("每行汉字:"), breakFields));
    breaking->addWidget(edtBreakNum);
    breaking->addWidget(new QLabel(QStringLiteral("行高:"), breakFields));
    breaking->addWidget(edtLineHeight);
    breaking->addWidget(new QLabel(QStringLiteral("换行字号:"), breakFields));
    breaking->addWidget(edtBreakFontSize);
    grid->addWidget(breakFields, row++, 0, 1, 4);
    grid->addWidget(ckCells, row, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("字宽:"), panelProps), row, 2);
    grid->addWidget(edtFitParam, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("默认值："), panelProps), row, 0);
    grid->addWidget(edtInitValue, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("测试数据："), panelProps), row, 0);
    grid->addWidget(cbTestData, row, 1, 1, 2);
    grid->addWidget(updateTest, row++, 3);
    grid->addWidget(saveItem, row++, 0, 1, 4);
    // The break fields start hidden; loadProperties shows them for items that break lines.
    breakFields->hide();

    connect(updateTest, &QPushButton::clicked, this, &TfmTemplateDesigner::updateSampleClick);
    connect(saveItem, &QPushButton::clicked, this, &TfmTemplateDesigner::saveItemClick);
    return panelProps;
}

QWidget* TfmTemplateDesigner::buildBatchPanel()
{
    // The batch tabs stay hidden until updatePanels finds two or more items selected in multiple
    // mode.
    panelBatch = named(new QTabWidget(this), "panelBatch");
    auto* fonts = new QWidget(panelBatch);
    auto* fontGrid = new QGridLayout(fonts);
    edtBatchFontSize = numberBox(fonts, "edtBatchFontSize", 8, 20, 11);
    cbBatchFont = named(new QComboBox(fonts), "cbBatchFont");
    // The empty first entry makes choosing a font explicit; applyFont refuses an empty choice.
    cbBatchFont->addItem(QString());
    cbBatchFont->addItems(fontChoices());
    auto* applySize = commandButton(fonts, QStringLiteral("批量应用"), "btBatchFontSize");
    auto* applyFont = commandButton(fonts, QStringLiteral("批量应用"), "btBatchFont");
    fontGrid->addWidget(new QLabel(QStringLiteral("批量改字号"), fonts), 0, 0);
    fontGrid->addWidget(edtBatchFontSize, 0, 1);
    fontGrid->addWidget(applySize, 0, 2);
    fontGrid->addWidget(new QLabel(QStringLiteral("批量改字体"), fonts), 1, 0);
    fontGrid->addWidget(cbBatchFont, 1, 1);
    fontGrid->addWidget(applyFont, 1, 2);
    fontGrid->setRowStretch(2, 1);
    panelBatch->addTab(fonts, QStringLiteral("字体字号"));

    auto* align = new QWidget(panelBatch);
    auto* alignGrid = new QGridLayout(align);
    // One batch button: caption, object name and the action it runs.
    struct Tool {
        const char* caption;
        const char* name;
        std::function<void()> run;
    };
    const QString w = QStringLiteral("CtlW");
    const QString h = QStringLiteral("CtlH");
    // batchExtreme copies the smallest or largest stored value of the column to every selected
    // item. Positions pass -1 for no fallback; sizes name a value to use when no item has a
    // positive one. For example, "widest" with no widths set writes 120.
    const Tool tools[] = {
        {"最左对齐", "btAlignLeft", [this] { batchExtreme(QStringLiteral("CtlX"), false, -1, QStringLiteral("批量修改最左对齐成功！")); }},
        {"最右对齐", "btAlignRight", [this] { batchExtreme(QStringLiteral("CtlX"), true, -1, QStringLiteral("批量修改最右对齐成功！")); }},
        {"最顶对齐", "btAlignTop", [this] { batchExtreme(QStringLiteral("CtlY"), false, -1, QStringLiteral("批量修改距最顶对齐成功！")); }},
        {"最底对齐", "btAlignBottom", [this] { batchExtreme(QStringLiteral("CtlY"), true, -1, QStringLiteral("批量修改距最底对齐成功！")); }},
        {"等宽-最宽", "btWidest", [this, w] { batchExtreme(w, true, 120, QStringLiteral("批量修改等量宽度（最宽）成功！")); }},
        {"等高-最高", "btTallest", [this, h] { batchExtreme(h, true, 40, QStringLiteral("批量修改等量高度（最高）成功！")); }},
        {"等宽-最窄", "btNarrowest", [this, w] { batchExtreme(w, false, 35, QStringLiteral("个批量修改等量宽度(最窄)成功！")); }},
        {"等高-最矮", "btShortest", [this, h] { batchExtreme(h, false, 40, QStringLiteral("个批量修改等量高度(最矮)成功！")); }},
        {"+宽", "btWider", [this, w] { batchGrow(w, 1, QStringLiteral("个批量加宽成功！")); }},
        {"-宽", "btNarrower", [this, w] { batchGrow(w, -1, QStringLiteral("个批量减宽成功！")); }},
        {"+高", "btTaller", [this, h] { batchGrow(h, 1, QStringLiteral("个批量加高成功！")); }},
        {"-高", "btShorter", [this, h] { batchGrow(h, -1, QStringLiteral("个批量减高成功！")); }},
    };
    int index = 0;
    for (const Tool& tool : tools) {
        auto* made = commandButton(align, QString::fromUtf8(tool.caption), tool.name);
        // Two buttons per row in table order, so the fifth tool (index 4) lands in row 2, column
        // 0.
        alignGrid->addWidget(made, index / 2, index % 2);
        // Each tool's function object is copied into the connection, so the local table may go out
        // of scope.
        connect(made, &QPushButton::clicked, this, tool.run);
        ++index;
    }
    panelBatch->addTab(align, QStringLiteral("对齐与大小"));

    auto* spread = new QWidget(panelBatch);
    auto* spreadGrid = new QGridLayout(spread);
    edtSpreadX = numberBox(spread, "edtSpreadX", 20, 1000, 40);
    edtSpreadY = numberBox(spread, "edtSpreadY", 20, 1000, 50);
    auto* spreadX = commandButton(spread, QStringLiteral("批量应用-横向"), "btSpreadX");
    auto* spreadY = commandButton(spread, QStringLiteral("批量应用-纵向"), "btSpreadY");
    spreadGrid->addWidget(new QLabel(QStringLiteral("横向间距(0.1毫米):"), spread), 0, 0);
    spreadGrid->addWidget(edtSpreadX, 0, 1);
    spreadGrid->addWidget(spreadX, 0, 2);
    spreadGrid->addWidget(new QLabel(QStringLiteral("纵向间距(0.1毫米):"), spread), 1, 0);
    spreadGrid->addWidget(edtSpreadY, 1, 1);
    spreadGrid->addWidget(spreadY, 1, 2);
    spreadGrid->setRowStretch(2, 1);
    panelBatch->addTab(spread, QStringLiteral("批量纵向分布"));
    panelBatch->hide();

    connect(applySize, &QPushButton::clicked, this, [this] {
        batchSet(QStringLiteral("CtlFontSize"), edtBatchFontSize->value(), QStringLiteral("修改字号（字体大小）成功！"));
    });
    connect(applyFont, &QPushButton::clicked, this, [this] {
        // The font is trimmed, and a blank choice is refused before any write.
        const QString font = trimText(cbBatchFont->currentText());
        if (font.isEmpty()) {
            say(QStringLiteral("字体必须选择"));
            return;
        }
        batchSet(QStringLiteral("CtlFontName"), font, QStringLiteral("修改字体成功！！"));
    });
    connect(spreadX, &QPushButton::clicked, this, [this] {
        // The spread spacing comes from the box, in tenths of a millimetre; the message is shown
        // when the first item has no starting value.
        batchSpread(QStringLiteral("CtlX"), edtSpreadX->value(),
                    QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！"));
    });
    connect(spreadY, &QPushButton::clicked, this, [this] {
        batchSpread(QStringLiteral("CtlY"), edtSpreadY->value(),
                    QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！"));
    });
    return panelBatch;
}

QWidget* TfmTemplateDesigner::buildMovePanel()
{
    auto* panel = new QGroupBox(QStringLiteral("移动选中项目"), this);
    auto* grid = new QGridLayout(panel);
    auto* up = commandButton(panel, QStringLiteral("上移"), "btUp");
    auto* down = commandButton(panel, QStringLiteral("下移"), "btDown");
    auto* left = commandButton(panel, QStringLiteral("左移"), "btLeft");
    auto* right = commandButton(panel, QStringLiteral("右移"), "btRight");
    grid->addWidget(up, 0, 1);
    grid->addWidget(left, 1, 0);
    grid->addWidget(right, 1, 2);
    grid->addWidget(down, 2, 1);
    tbStep = named(new QSlider(Qt::Horizontal, panel), "tbStep");
    // The step is in tenths of a millimetre, from 0.1 to 10 mm; the default 5 is 0.5 mm, to match
    // the label's starting text.
    tbStep->setRange(1, 100);
    tbStep->setValue(5);
    lbStep = named(new QLabel(QStringLiteral("0.5mm"), panel), "lbStep");
    grid->addWidget(new QLabel(QStringLiteral("步长:"), panel), 3, 0);
    grid->addWidget(tbStep, 3, 1);
    grid->addWidget(lbStep, 3, 2);
    auto* presets = new QHBoxLayout;
    for (int mm : {1, 2, 3, 5, 10}) {
        // The link's text is the millimetre count; the href it passes is ignored, and the captured
        // mm sets the step in tenths, for example 3 → 30.
        auto* preset = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(mm), panel);
        preset->setObjectName(QStringLiteral("lbStep%1").arg(mm));
        preset->setToolTip(QStringLiteral("步长%1毫米").arg(mm));
        presets->addWidget(preset);
        connect(preset, &QLabel::linkActivated, this, [this, mm] { setStep(mm * 10); });
    }
    presets->addWidget(new QLabel(QStringLiteral("毫米"), panel));
    grid->addLayout(presets, 4, 0, 1, 3);

    connect(tbStep, &QSlider::valueChanged, this,
            [this](int value) { lbStep->setText(QString::number(value / 10.0, 'f', 1) + QStringLiteral("mm")); });
    // Each button passes itself, so that moveSelected can disable it while the move is written.
    connect(up, &QPushButton::clicked, this, [this, up] { moveSelected(QStringLiteral("CtlY"), -1, up); });
    connect(down, &QPushButton::clicked, this, [this, down] { moveSelected(QStringLiteral("CtlY"), 1, down); });
    connect(left, &QPushButton::clicked, this, [this, left] { moveSelected(QStringLiteral("CtlX"), -1, left); });
    connect(right, &QPushButton::clicked, this, [this, right] { moveSelected(QStringLiteral("CtlX"), 1, right); });
    return panel;
}

void TfmTemplateDesigner::connectFields()
{
    // Each property field writes its column as soon as its value changes, unless fields are being
    // filled from stored values (loading_).
    const auto number = [this](QSpinBox* box, const QString& column) {
        connect(box, &QSpinBox::valueChanged, this, [this, column](int value) {
            if (!loading_)
                storeField(column, QString::number(value));
        });
    };
    number(edtCtlX, QStringLiteral("CtlX"));
    number(edtCtlY, QStringLiteral("CtlY"));
    number(edtCtlW, QStringLiteral("CtlW"));
    number(edtCtlH, QStringLiteral("CtlH"));
    number(edtFontSize, QStringLiteral("CtlFontSize"));
    number(edtLineHeight, QStringLiteral("CtlLH"));
    number(edtBreakFontSize, QStringLiteral("BreakFontSize"));
    number(edtBreakNum, QStringLiteral("BreakNum"));
    number(edtFitParam, QStringLiteral("FitParam"));
    // Style boxes store "1" or "0"; loadProperties reads any value above 0 as on.
    const auto style = [this](QCheckBox* box, const QString& column) {
        connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
            if (!loading_)
                storeField(column, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    };
    style(ckBold, QStringLiteral("Bold"));
    style(ckItalic, QStringLiteral("Italic"));
    style(ckUnderLine, QStringLiteral("UnderLine"));
    connect(cbFontName, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Only a text found in the list is stored, so half-typed names in the editable box are not
        // written; a blank entry stores the default face.
        if (!loading_ && cbFontName->findText(text) >= 0)
            storeField(QStringLiteral("CtlFontName"), trimText(text).isEmpty() ? QStringLiteral("宋体") : text);
    });
    // The default value is stored when editing ends, by Return or focus loss; the destructor's
    // clearFocus relies on this.
    connect(edtInitValue, &QLineEdit::editingFinished, this, [this] {
        if (!loading_)
            storeField(QStringLiteral("InitValue"), edtInitValue->text());
    });
    // These two check loading_ themselves, because they must update their captions and visible
    // fields even while loading.
    connect(ckBreak, &QCheckBox::toggled, this, &TfmTemplateDesigner::breakToggled);
    connect(ckCells, &QCheckBox::toggled, this, &TfmTemplateDesigner::cellsToggled);

    connect(imgPage, &DesignerPage::labelPressed, this, &TfmTemplateDesigner::labelPressed);
    connect(imgPage, &DesignerPage::labelDoubleClicked, this, &TfmTemplateDesigner::labelDoubleClicked);
    connect(imgPage, &DesignerPage::dragMoved, this, &TfmTemplateDesigner::dragMoved);
    connect(imgPage, &DesignerPage::dragFinished, this, &TfmTemplateDesigner::dragFinished);
    connect(imgPage, &DesignerPage::nudged, this, &TfmTemplateDesigner::nudgeSelected);
    // A press on bare page shows the page's size in pixels in the status bar.
    connect(imgPage, &DesignerPage::pagePressed, this, [this] {
        setStatus(QStringLiteral("%1,%2").arg(imgPage->width()).arg(imgPage->height()));
    });
}

void TfmTemplateDesigner::setCheckTypeID(int templateId)
{
    // Must be called before the dialog is first shown; showEvent loads everything for this id.
    id_ = templateId;
    billType_ = context_.catalogue().loadCheckTypeFirstNameByID(templateId);
    // The history is cleared, so undo never reaches into another template.
    history_.clear();
    setStatus(billType_);
}

void TfmTemplateDesigner::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show that the program asks for loads the template; later shows, and those the
    // window system causes, change nothing.
    if (event->spontaneous() || shownOnce_)
        return;
    shownOnce_ = true;
    if (!loadTitle()) {
        say(QStringLiteral("没有找到对应的单据信息~"));
        // Queued, so that the rejection runs after the show has finished.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    loadPaper();
    // A form larger than the view opens whole, fitted to it.
    const QSize view = scrollPage->maximumViewportSize();
    // The page's width at 100%; if that width or its matching height would not fit the view, the
    // dialog opens fitted.
    const int fullWidth = pageAreaWidth(sheet_.paperWidth, imgPage->logicalDpiX(), 100);
    if (fullWidth > view.width() || designScale(sheet_.paperWidth, fullWidth).GetPixByMMCent(sheet_.paperHeight) > view.height()) {
        // The blocker stops zoomChanged from laying the page out here, since paintAllItems runs
        // below anyway.
        const QSignalBlocker block(cbZoom);
        cbZoom->setCurrentIndex(cbZoom->findData(kFitZoom));
        zoom_ = kFitZoom;
    }
    paintAllItems();
    loadItemList();
    updatePanels();
    undo_->update();
}

// The form face is saved on every close, whether accepted or rejected, before the base class
// closes.
void TfmTemplateDesigner::done(int result)
{
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

bool TfmTemplateDesigner::loadTitle()
{
    // A database error counts the same as a missing sheet. An empty billType_, meaning
    // setCheckTypeID found none, also fails.
    std::optional<TemplateSheet> sheet;
    try {
        sheet = loadTemplateSheet(context_.db(), id_);
    } catch (const DatabaseError&) {
    }
    if (!sheet || billType_.isEmpty())
        return false;
    sheet_ = *sheet;
    // The bill type comes from setCheckTypeID, not from the sheet row.
    sheet_.billType = billType_;
    lbTitle->setText(QStringLiteral("【") + sheet_.name + QStringLiteral("】打印设置"));
    return true;
}

void TfmTemplateDesigner::loadPaper()
{
    // The sheet is read again after a paper save or an undo. On an error the previous sheet_ stays
    // and the fields are left as they were.
    try {
        if (std::optional<TemplateSheet> sheet = loadTemplateSheet(context_.db(), id_)) {
            sheet_ = *sheet;
            sheet_.billType = billType_;
        }
    } catch (const DatabaseError& error) {
        setStatus(QStringLiteral("分组获取失败") + error.text());
        return;
    }
    // Narrowing edtCtlY's maximum may clamp its value and emit valueChanged; loading_ keeps that
    // clamped value from being stored.
    loading_ = true;
    // Stored sizes are in tenths of a millimetre, so 2100 shows as 21.00 cm.
    edtPaperWidth->setValue(sheet_.paperWidth / 100.0);
    edtPaperHeight->setValue(sheet_.paperHeight / 100.0);
    // An item's top may lie at most 0.5 mm above the paper's bottom edge, and the maximum is never
    // negative.
    edtCtlY->setMaximum(std::max(0, sheet_.paperHeight - 5));
    loading_ = false;
    edtPicture->setText(sheet_.pictureUrl);
    // The entry form's picture shows where the items fall on the form.
    if (imgPage->property("browsed").toBool() == false)
        imgPage->setPicture(templatePicture(context_.db(), context_.getRunPath(), sheet_.imageFile));
}

bool TfmTemplateDesigner::eventFilter(QObject* watched, QEvent* event)
{
    // Only in fit mode and after the first show, and only when the fitted width really differs
    // from the page's width, is the page laid out again.
    if (watched == scrollPage->viewport() && event->type() == QEvent::Resize && zoom_ == kFitZoom && shownOnce_
        && fittedPageWidth(sheet_.paperWidth, sheet_.paperHeight, scrollPage->maximumViewportSize()) != imgPage->width())
        paintAllItems();
    // The event is always passed on, so the viewport still handles its resize.
    return QDialog::eventFilter(watched, event);
}

void TfmTemplateDesigner::paintAllItems()
{
    // Fit mode sizes the page to the view; otherwise the width is the paper at the chosen
    // percentage of the screen's logical DPI.
    const int width = zoom_ == kFitZoom
                          ? fittedPageWidth(sheet_.paperWidth, sheet_.paperHeight, scrollPage->maximumViewportSize())
                          : pageAreaWidth(sheet_.paperWidth, imgPage->logicalDpiX(), zoom_);
    scale_ = designScale(sheet_.paperWidth, width);
    imgPage->setScale(scale_.mmPerPixel);
    // The height follows from the same scale, so the page keeps the paper's proportions.
    imgPage->setFixedSize(width, scale_.GetPixByMMCent(sheet_.paperHeight));
    // Without a template id, the page keeps its size but shows no items.
    if (id_ <= 0) {
        setWindowTitle(QStringLiteral("未知的单据"));
        imgPage->setLabels({});
        return;
    }
    loading_ = true;
    // An item without a printed size takes the size its screen box has at 100%, the
    // same whatever zoom the page is seen at.
    const DesignScale natural =
        designScale(sheet_.paperWidth, pageAreaWidth(sheet_.paperWidth, imgPage->logicalDpiX(), 100));
    QList<DesignLabel> labels;
    for (PrintLayoutItem item : loadPrintLayoutItems(context_.db(), id_, billType_)) {
        // The filled-in sizes are written with saveItemColumn directly, not through change(), so
        // they are not recorded for undo.
        if (const std::optional<QSize> size = missingPrintSize(item, natural)) {
            saveItemColumn(context_.db(), id_, item.name, QStringLiteral("CtlW"), QString::number(size->width()));
            saveItemColumn(context_.db(), id_, item.name, QStringLiteral("CtlH"), QString::number(size->height()));
            item.w = size->width();
            item.h = size->height();
        }
        // designLabels may give several labels for one item.
        labels << designLabels(item, scale_);
    }
    imgPage->setLabels(labels);
    // setLabels replaced the page's labels, so the selection highlight is applied again.
    imgPage->setSelected(selectedItems());
    loading_ = false;
}

void TfmTemplateDesigner::repaintItem(const QString& item)
{
    repaintItems({item});
}

void TfmTemplateDesigner::repaintItems(const QStringList& items)
{
    // One read of the layout serves every item a batch tool changed.
    QList<PrintLayoutItem> rows;
    try {
        // A single item is read by name; several read the whole layout once and are matched below.
        rows = loadPrintLayoutItems(context_.db(), id_, billType_, items.size() == 1 ? items.first() : QString());
    } catch (const DatabaseError& error) {
        setStatus(error.text());
        return;
    }
    for (const QString& item : items) {
        QList<DesignLabel> labels;
        for (const PrintLayoutItem& row : std::as_const(rows))
            if (row.name.compare(item, Qt::CaseInsensitive) == 0)
                labels << designLabels(row, scale_);
        imgPage->replaceItemLabels(item, labels);
    }
}

void TfmTemplateDesigner::loadItemList()
{
    lstItems->clear();
    try {
        for (const PrintLayoutItem& item : loadPrintLayoutItems(context_.db(), id_, billType_)) {
            // A blank caption falls back to the item's label, and the entry becomes
            // "caption=name", which entryItem splits again.
            const QString caption = trimText(item.caption).isEmpty() ? item.label : item.caption;
            lstItems->addItem(caption + QLatin1Char('=') + item.name);
        }
        cbGroup->clear();
        cbGroup->addItems(itemGroups(context_.db(), billType_));
        // The placeholder is appended last and shown as the current text, so no group looks
        // chosen.
        cbGroup->addItem(kChooseGroup);
        cbGroup->setCurrentText(kChooseGroup);
    } catch (const DatabaseError& error) {
        // On an error the item list may be partly filled and the groups left as they were.
        setStatus(error.text());
    }
}

void TfmTemplateDesigner::loadProperties(const QString& item)
{
    std::optional<PrintLayoutItem> row;
    try {
        const QList<PrintLayoutItem> rows = loadPrintLayoutItems(context_.db(), id_, billType_, item);
        if (!rows.isEmpty())
            row = rows.first();
    } catch (const DatabaseError& error) {
        setStatus(error.text());
    }
    // With no row, or after an error, the fields keep what they showed.
    if (!row)
        return;
    loading_ = true;
    edtCtlX->setValue(row->x);
    edtCtlY->setValue(row->y);
    // Without a stored size, the item's screen size is converted to tenths of a millimetre at the
    // current scale.
    edtCtlW->setValue(row->w > 0 ? row->w : scale_.GetMMCentByPix(row->screenWidth));
    edtCtlH->setValue(row->h > 0 ? row->h : scale_.GetMMCentByPix(row->screenHeight));
    const QString font = trimText(row->fontName).isEmpty() ? QStringLiteral("宋体") : row->fontName;
    // A stored font missing from the list is added, so that it shows and can be stored again.
    if (cbFontName->findText(font) < 0)
        cbFontName->addItem(font);
    cbFontName->setCurrentText(font);
    edtFontSize->setValue(row->fontSize);
    ckBold->setChecked(row->bold > 0);
    ckItalic->setChecked(row->italic > 0);
    ckUnderLine->setChecked(row->underline > 0);
    // A blank BreakNum means no line breaking; the fields then show 50 characters and the item's
    // own font size.
    const bool breaking = !trimText(row->breakNum).isEmpty();
    edtBreakNum->setValue(breaking ? trimText(row->breakNum).toInt() : 50);
    edtBreakFontSize->setValue(breaking ? row->breakFontSize : row->fontSize);
    // A line height below 1 shows as 50, that is, 5 mm.
    edtLineHeight->setValue(row->lineHeight < 1 ? 50 : row->lineHeight);
    ckBreak->setChecked(breaking);
    // setChecked emits toggled only on a change, so the caption and visibility are brought in line
    // explicitly; with loading_ set, nothing is stored.
    breakToggled(breaking);
    const bool cells = !trimText(row->fitParam).isEmpty();
    // A blank FitParam means no even spacing, and the field shows its minimum.
    edtFitParam->setValue(cells ? trimText(row->fitParam).toInt() : edtFitParam->minimum());
    ckCells->setChecked(cells);
    cellsToggled(cells);
    // setEditText shows the stored sample even when it is not in the list.
    cbTestData->setEditText(row->sample);
    edtInitValue->setText(row->initValue);
    loading_ = false;
}

QStringList TfmTemplateDesigner::selectedItems() const
{
    QStringList items;
    // Names come back in the order they were selected.
    for (const QString& entry : selection_)
        items << entryItem(entry);
    return items;
}

bool TfmTemplateDesigner::isSelected(const QString& item) const
{
    for (const QString& selected : selectedItems())
        if (upper(selected) == upper(item))
            return true;
    return false;
}

void TfmTemplateDesigner::addToSelection(const QString& item)
{
    // Duplicates are skipped without regard to case, so the selection holds each item once.
    if (isSelected(item))
        return;
    // Without a dictionary label, or on a database error, the entry carries a fixed error caption
    // before the name.
    QString entry = QStringLiteral("错误=") + item;
    try {
        const QString label = context_.db()
                                  .scalar(QStringLiteral("select CtlLabel from NameDict where CheckTypeName=:billType and "
                                                         "CtlName=:item order by Id limit 1"),
                                          {{QStringLiteral("billType"), billType_}, {QStringLiteral("item"), item}})
                                  .toString();
        if (!label.isEmpty())
            entry = label + QLatin1Char('=') + item;
    } catch (const DatabaseError&) {
    }
    selection_ << entry;
}

void TfmTemplateDesigner::removeFromSelection(const QString& item)
{
    selection_.removeIf([&](const QString& entry) { return upper(entryItem(entry)) == upper(item); });
}

void TfmTemplateDesigner::clearSelection()
{
    selection_.clear();
}

void TfmTemplateDesigner::showSelection()
{
    // The page's highlight, the selected list and the panels all follow selection_.
    imgPage->setSelected(selectedItems());
    lstSelected->clear();
    lstSelected->addItems(selection_);
    // The list's cursor stands on the item chosen elsewhere, so that the keys go on from it.
    if (selection_.size() == 1) {
        // Blocked, so that moving the list's cursor does not call listRowChanged and load the item
        // again.
        const QSignalBlocker block(lstItems);
        for (int i = 0; i < lstItems->count(); ++i)
            if (upper(entryItem(lstItems->item(i)->text())) == upper(selectedItems().first()))
                lstItems->setCurrentRow(i);
    }
    updatePanels();
}

void TfmTemplateDesigner::selectItem(const QString& item)
{
    // Selecting from outside the dialog behaves as a press on the item's label.
    labelPressed(item);
}

void TfmTemplateDesigner::setMultiMode(bool multi)
{
    cbGroup->setEnabled(multi);
    // Leaving multiple mode drops the whole selection; entering it keeps what is selected.
    if (!multi) {
        clearSelection();
        showSelection();
    }
    updatePanels();
}

void TfmTemplateDesigner::updatePanels()
{
    // Two or more items in multiple mode show the batch tabs; otherwise the property panel shows,
    // usable only with exactly one item, so an empty selection shows it disabled.
    const bool batch = rbMulti->isChecked() && selection_.size() >= 2;
    panelBatch->setVisible(batch);
    panelProps->setVisible(!batch);
    panelProps->setEnabled(selection_.size() == 1);
}

void TfmTemplateDesigner::labelPressed(const QString& item)
{
    // In single mode the selection is cleared first, so pressing the selected item selects it
    // again rather than dropping it. In multiple mode a press toggles the item.
    if (rbSingle->isChecked())
        clearSelection();
    if (isSelected(item)) {
        removeFromSelection(item);
    } else {
        addToSelection(item);
        if (selection_.size() == 1)
            loadProperties(item);
    }
    showSelection();
    // A drag is armed only when the pressed item is the only selection; with two items selected in
    // multiple mode, a press never drags.
    if (selection_.size() == 1 && upper(selectedItems().first()) == upper(item))
        imgPage->beginDrag(item);
}

void TfmTemplateDesigner::labelDoubleClicked(const QString& item)
{
    // A double click in multiple mode narrows the selection to this item; its properties load in
    // either mode.
    if (rbMulti->isChecked())
        clearSelection();
    addToSelection(item);
    loadProperties(item);
    showSelection();
}

void TfmTemplateDesigner::dragMoved(const QString&, QPoint topLeft)
{
    // The fields follow the drag live, in tenths of a millimetre, but loading_ keeps them from
    // being stored until the drag ends.
    loading_ = true;
    edtCtlX->setValue(scale_.GetMMCentByPix(topLeft.x()));
    edtCtlY->setValue(scale_.GetMMCentByPix(topLeft.y()));
    loading_ = false;
}

void TfmTemplateDesigner::dragFinished(const QString& item, QPoint topLeft)
{
    loading_ = true;
    edtCtlX->setValue(scale_.GetMMCentByPix(topLeft.x()));
    edtCtlY->setValue(scale_.GetMMCentByPix(topLeft.y()));
    loading_ = false;
    // saveItemClick stores X, Y, W and H as one undo step, and only when the dragged item is the
    // only selection.
    if (selection_.size() == 1 && upper(selectedItems().first()) == upper(item))
        saveItemClick();
    // The repaint always redraws from the stored rows; an unsaved drag springs back to the stored
    // position.
    repaintItem(item);
}

void TfmTemplateDesigner::listClicked(QListWidgetItem* entry)
{
    // Clicks act only when nothing is selected; row changes and double clicks handle the other
    // cases.
    if (!entry || !selection_.isEmpty())
        return;
    labelPressed(entryItem(entry->text()));
}

void TfmTemplateDesigner::listRowChanged(int row)
{
    // Up, Down, Home and End in the list load the entry they reach, like a click on it
    // that makes it the only selected item.
    QListWidgetItem* entry = lstItems->item(row);
    // Only single mode follows the list's cursor.
    if (!entry || !rbSingle->isChecked())
        return;
    const QString item = entryItem(entry->text());
    // The item already alone in the selection is not loaded again.
    if (selection_.size() == 1 && isSelected(item))
        return;
    clearSelection();
    addToSelection(item);
    loadProperties(item);
    showSelection();
}

void TfmTemplateDesigner::listDoubleClicked(QListWidgetItem* entry)
{
    if (!entry)
        return;
    const QString item = entryItem(entry->text());
    // Single mode replaces the selection. Multiple mode adds the item without ever dropping it,
    // and loads its properties only when it is the first.
    if (rbSingle->isChecked()) {
        clearSelection();
        addToSelection(item);
        loadProperties(item);
    } else {
        addToSelection(item);
        if (selection_.size() == 1)
            loadProperties(item);
    }
    showSelection();
}

void TfmTemplateDesigner::groupChosen(const QString& text)
{
    // A blank text or the placeholder does nothing.
    if (trimText(text).isEmpty() || text == kChooseGroup)
        return;
    rbMulti->setChecked(true);
    clearSelection();
    try {
        // The trimmed text is passed to groupItems, and its result replaces the selection; on an
        // error the selection keeps what was added before it.
        for (const QString& item : groupItems(context_.db(), billType_, trimText(text)))
            addToSelection(item);
    } catch (const DatabaseError& error) {
        setStatus(QStringLiteral("Error:") + error.text());
    }
    if (selection_.size() == 1)
        loadProperties(selectedItems().first());
    showSelection();
}

bool TfmTemplateDesigner::change(const QString& text, const QList<RowSelection>& rows, const std::function<void()>& edit,
                                 const QString& failurePrefix)
{
    try {
        // history_.record is given a description, the rows to capture and the edit to run. A
        // DatabaseError shows failurePrefix plus its text and returns false.
        history_.record(text, rows, edit);
    } catch (const DatabaseError& error) {
        say(failurePrefix + error.text());
        return false;
    }
    // After a recorded edit, the undo and redo actions are brought up to date.
    undo_->update();
    return true;
}

void TfmTemplateDesigner::storeField(const QString& column, const QString& value, bool repaint)
{
    // Only a single selected item is written; in any other case the change is dropped silently.
    if (selection_.size() != 1)
        return;
    const QString item = selectedItems().first();
    ColumnSave result = ColumnSave::Missing;
    const bool written = change(item + QLatin1Char(':') + column, {templateItemRows(id_, {item})},
                                [&] { result = saveItemColumn(context_.db(), id_, item, column, value); },
                                QStringLiteral("保存错误"));
    // After a failed write or a duplicate row, the fields are reloaded and the item repainted, so
    // both show the stored state.
    if (!written || result == ColumnSave::Duplicate) {
        if (result == ColumnSave::Duplicate)
            setStatus(QStringLiteral("保存出错,同一个项目多条记录=！") + item + QLatin1Char(',') + QString::number(id_));
        // The fields show what is stored, never what failed to be.
        loadProperties(item);
        repaintItem(item);
        return;
    }
    // A Missing result writes no status text.
    if (result == ColumnSave::Saved)
        setStatus(item + QLatin1Char(':') + column + QLatin1Char('=') + value + QStringLiteral("属性保存成功~"));
    if (repaint)
        repaintItem(item);
}

void TfmTemplateDesigner::storeFields(const QList<std::pair<QString, QString>>& columns)
{
    if (selection_.size() != 1)
        return;
    const QString item = selectedItems().first();
    QList<ColumnSave> results;
    // All columns are written under one description, so one undo takes them back together.
    const bool written = change(item, {templateItemRows(id_, {item})},
                                [&] {
                                    for (const auto& [column, value] : columns)
                                        results << saveItemColumn(context_.db(), id_, item, column, value);
                                },
                                QStringLiteral("保存错误"));
    if (!written || results.contains(ColumnSave::Duplicate)) {
        if (results.contains(ColumnSave::Duplicate))
            setStatus(QStringLiteral("保存出错,同一个项目多条记录=！") + item + QLatin1Char(',') + QString::number(id_));
        loadProperties(item);
    } else if (results.contains(ColumnSave::Saved)) {
        QStringList saved;
        for (const auto& [column, value] : columns)
            saved << column + QLatin1Char('=') + value;
        // Reports every column that was asked for, for example "A:CtlX=120,CtlY=340" before the
        // success text.
        setStatus(item + QLatin1Char(':') + saved.join(QLatin1Char(',')) + QStringLiteral("属性保存成功~"));
    }
    // The item is repainted whatever the outcome.
    repaintItem(item);
}

void TfmTemplateDesigner::breakToggled(bool on)
{
    ckBreak->setText(on ? QStringLiteral("需换行,超过     汉字换行打印.") : QStringLiteral("无需换行打印."));
    // The caption and the visible break fields change even while loading; storing waits for
    // loading_ to be clear.
    edtBreakNum->parentWidget()->setVisible(on);
    if (loading_)
        return;
    if (on)
        storeFields({{QStringLiteral("BreakNum"), QString::number(edtBreakNum->value())},
                     {QStringLiteral("BreakFontSize"), QString::number(edtBreakFontSize->value())},
                     {QStringLiteral("CtlLH"), QString::number(edtLineHeight->value())}});
    else
        storeField(QStringLiteral("BreakNum"), QString());
}

void TfmTemplateDesigner::cellsToggled(bool on)
{
    ckCells->setText(on ? QStringLiteral("需等宽打印,") : QStringLiteral("无需等宽打印."));
    // The width field can be used only while even spacing is on.
    edtFitParam->setEnabled(on);
    if (loading_)
        return;
    if (on) {
        storeField(QStringLiteral("FitParam"), QString::number(edtFitParam->value()));
        say(QStringLiteral("等宽打印勾选后，需要修改字宽后才生效（大于25=2.5mm）！"));
    } else {
        // A blank FitParam is how loadProperties recognises even spacing as off.
        storeField(QStringLiteral("FitParam"), QString());
    }
}

void TfmTemplateDesigner::saveItemClick()
{
    // Refuses with two or more selected; with none, storeFields returns without a word.
    if (selection_.size() >= 2) {
        setStatus(QStringLiteral("单选一个项目才可以保存！"));
        return;
    }
    storeFields({{QStringLiteral("CtlX"), QString::number(edtCtlX->value())},
                 {QStringLiteral("CtlY"), QString::number(edtCtlY->value())},
                 {QStringLiteral("CtlW"), QString::number(edtCtlW->value())},
                 {QStringLiteral("CtlH"), QString::number(edtCtlH->value())}});
}

void TfmTemplateDesigner::ASaveCtlDataField(const QString& item, const QString& column, const QString& value)
{
    // Writes one column of the named item, selected or not; blank names are skipped. The page and
    // the fields are not refreshed here.
    if (trimText(item).isEmpty() || trimText(column).isEmpty())
        return;
    ColumnSave result = ColumnSave::Missing;
    if (!change(item + QLatin1Char(':') + column, {templateItemRows(id_, {item})},
                [&] { result = saveItemColumn(context_.db(), id_, item, column, value); }, QStringLiteral("保存错误")))
        return;
    if (result == ColumnSave::Saved)
        setStatus(item + QLatin1Char(':') + column + QLatin1Char('=') + value + QStringLiteral("属性保存成功~"));
    else if (result == ColumnSave::Duplicate)
        setStatus(QStringLiteral("保存出错,同一个项目多条记录=！") + item + QLatin1Char(',') + QString::number(id_));
}

void TfmTemplateDesigner::AMoveCtlByName(const QString& item, const QString& column, int direction)
{
    QStringList failed;
    // Moves the named item by the current step in the given direction; moveItems returns the names
    // it could not move, and they are reported.
    if (change(item + QLatin1Char(':') + column, {templateItemRows(id_, {item})},
               [&] { failed = moveItems(context_.db(), id_, {item}, column, direction * step()); },
               QStringLiteral("移动项目,修改错误！"))
        && !failed.isEmpty())
        say(QStringLiteral("修改错误！") + failed.join(QLatin1Char(',')));
}

void TfmTemplateDesigner::moveSelected(const QString& column, int direction, QPushButton* pressed)
{
    const QStringList items = selectedItems();
    if (items.isEmpty())
        return;
    // The pressed button stays disabled until the write is done.
    pressed->setEnabled(false);
    QStringList failed;
    if (change(QStringLiteral("移动"), {templateItemRows(id_, items)},
               [&] { failed = moveItems(context_.db(), id_, items, column, direction * step()); },
               QStringLiteral("移动项目,修改错误！"))
        && !failed.isEmpty())
        say(QStringLiteral("修改错误！") + failed.join(QLatin1Char(',')));
    pressed->setEnabled(true);
    // Repainting and reloading happen even after a failure, so the page shows what is stored.
    repaintItems(items);
    if (items.size() == 1)
        loadProperties(items.first());
}

void TfmTemplateDesigner::nudgeSelected(int dx, int dy, bool large)
{
    const QStringList items = selectedItems();
    if (items.isEmpty())
        return;
    // Keys move by 1 or 10 tenths of a millimetre (0.1 or 1 mm), independent of the slider's step.
    const int amount = large ? 10 : 1;
    // Horizontal movement wins when both are non-zero, though keyPressEvent only ever sets one.
    const QString column = dx != 0 ? QStringLiteral("CtlX") : QStringLiteral("CtlY");
    const int delta = (dx != 0 ? dx : dy) * amount;
    // The names moveItems fails to move are not reported for key moves.
    change(QStringLiteral("移动"), {templateItemRows(id_, items)},
           [&] { moveItems(context_.db(), id_, items, column, delta); }, QStringLiteral("移动项目,修改错误！"));
    repaintItems(items);
    if (items.size() == 1)
        loadProperties(items.first());
}

void TfmTemplateDesigner::updateSampleClick()
{
    if (selection_.isEmpty())
        return;
    // Only the first selected item is updated, even in multiple mode.
    const QString item = selectedItems().first();
    int changed = 0;
    try {
        // The sample lives in NameDict, so those rows, chosen by bill type and item, are what the
        // history captures.
        history_.record(QStringLiteral("测试数据"),
                        {{QStringLiteral("NameDict"), QStringLiteral("Id"),
                          QStringLiteral("CheckTypeName=:billType and CtlName=:item"),
                          {{QStringLiteral("billType"), billType_}, {QStringLiteral("item"), item}}}},
                        [&] { changed = storeItemSample(context_.db(), billType_, item, trimText(cbTestData->currentText())); });
    } catch (const DatabaseError& error) {
        say(QStringLiteral("更新失败！") + error.text());
        return;
    }
    undo_->update();
    // Exactly one changed row counts as success; none or several give the failure status.
    if (changed == 1) {
        say(QStringLiteral("更新成功！"));
        repaintItem(item);
    } else {
        setStatus(QStringLiteral("测试值更新失败.没有有效的行！"));
    }
}

void TfmTemplateDesigner::batchSet(const QString& column, const QVariant& value, const QString& report)
{
    const QStringList items = selectedItems();
    int changed = 0;
    if (!change(report, {templateItemRows(id_, items)},
                [&] { changed = setItemsColumn(context_.db(), id_, items, column, value); }, QStringLiteral("Error:")))
        return;
    // The report is both the history text and the status suffix, for example "3" followed by it
    // for three items.
    setStatus(changed > 0 ? QString::number(changed) + report : QStringLiteral("影响了0个项目！"));
    repaintItems(items);
}

void TfmTemplateDesigner::batchExtreme(const QString& column, bool max, int fallback, const QString& report)
{
    const QStringList items = selectedItems();
    std::optional<int> value;
    try {
        value = itemsExtreme(context_.db(), id_, items, column, max);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("Error:") + error.text());
        return;
    }
    // A size needs a width or height to copy; the positions copy what there is.
    if (fallback > 0 && (!value || *value <= 0))
        value = fallback;
    // Positions with no stored value leave everything unchanged.
    if (!value) {
        setStatus(QStringLiteral("影响了0个项目！"));
        return;
    }
    batchSet(column, *value, report);
}

void TfmTemplateDesigner::batchGrow(const QString& column, int direction, const QString& report)
{
    const QStringList items = selectedItems();
    BatchChange result;
    if (!change(report, {templateItemRows(id_, items)},
                [&] { result = growItems(context_.db(), id_, items, column, direction * step()); }, QStringLiteral("Error:")))
        return;
    QStringList lines;
    for (const QString& item : std::as_const(result.unchanged))
        lines << item + QStringLiteral("的") + column + QStringLiteral("更新失败！");
    lines << (result.changed > 0 ? QString::number(result.changed) + report : QStringLiteral("影响了0个项目！"));
    setStatus(lines.join(QLatin1Char(' ')));
    repaintItems(items);
}

void TfmTemplateDesigner::batchSpread(const QString& column, int increment, const QString& missing)
{
    const QStringList items = selectedItems();
    std::optional<int> changed;
    if (!change(QStringLiteral("分布"), {templateItemRows(id_, items)},
                [&] { changed = distributeItems(context_.db(), id_, items, column, increment); }, QStringLiteral("Error:")))
        return;
    // No result means the first item had no starting value, so the spread stops and nothing is
    // repainted.
    if (!changed) {
        say(missing);
        return;
    }
    setStatus(*changed > 0 ? QString::number(*changed) + QStringLiteral("个等宽分布修改成功！") : QStringLiteral("影响了0个项目！"));
    repaintItems(items);
}

void TfmTemplateDesigner::savePaperClick()
{
    PaperSave saved;
    // The paper size is passed in centimetres, as the boxes show it, and the sheet row is captured
    // for undo.
    if (!change(QStringLiteral("票据尺寸"), {templateRow(id_)},
                [&] { saved = savePaperSize(context_.db(), id_, edtPaperWidth->value(), edtPaperHeight->value()); },
                QStringLiteral("Error:")))
        return;
    // A refusal text is shown as a message; a write that stored nothing ends silently.
    if (!saved.refusal.isEmpty()) {
        say(saved.refusal);
        return;
    }
    if (!saved.stored)
        return;
    say(QStringLiteral("底图实际长和宽保存成功！"));
    // The paper size changes the scale, so the sheet is read again and the whole page laid out
    // anew.
    loadPaper();
    paintAllItems();
}

void TfmTemplateDesigner::browsePictureClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择底图"), context_.getRunPath(),
                                                      QStringLiteral("图片 (*.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return;
    // Only a readable picture is taken. It is shown on the page and its path in the box; nothing
    // is written to the database here.
    const QImage picture(file);
    if (picture.isNull()) {
        say(QStringLiteral("无法读取图片：") + file);
        return;
    }
    imgPage->setProperty("browsed", true);
    imgPage->setPicture(picture);
    edtPicture->setText(file);
}

void TfmTemplateDesigner::zoomChanged()
{
    bool ok = false;
    const int zoom = cbZoom->currentData().toInt(&ok);
    // Data that is not a number, or is neither positive nor kFitZoom, falls back to 100%.
    zoom_ = ok && (zoom > 0 || zoom == kFitZoom) ? zoom : 100;
    paintAllItems();
}

void TfmTemplateDesigner::fullScreenClick()
{
    // The current state is read from panelTop's visibility: visible means the page is about to
    // fill the screen.
    const bool full = panelTop->isVisible();
    lbTitle->setVisible(!full);
    panelTop->setVisible(!full);
    if (full) {
        showMaximized();
        btFullScreen->setText(QStringLiteral("返回"));
        // The button lives on the hidden panel: the page takes it along.
        btFullScreen->setParent(this);
        btFullScreen->move(4, 4);
        btFullScreen->show();
        btFullScreen->raise();
    } else {
        showNormal();
        btFullScreen->setText(QStringLiteral("满屏"));
        // Returning puts the button back into the paper row's layout, which takes it back out of
        // the dialog.
        panelPaper->layout()->addWidget(btFullScreen);
    }
}

void TfmTemplateDesigner::testPageClick()
{
    // The PDF goes to the run path's Output folder; an empty error text means the page was
    // written.
    PdfPrinter printer(context_.getRunPath() + QStringLiteral("Output"));
    const QString error = printAlignmentPage(context_, id_, printer);
    if (!error.isEmpty()) {
        say(error);
        return;
    }
    setStatus(QStringLiteral("测试页已生成：") + printer.lastFile());
    // The new file opens in the desktop's default viewer.
    QDesktopServices::openUrl(QUrl::fromLocalFile(printer.lastFile()));
}

void TfmTemplateDesigner::undo()
{
    undo_->undo();
}

void TfmTemplateDesigner::redo()
{
    undo_->redo();
}

void TfmTemplateDesigner::afterHistoryMove(const QString& done)
{
    // An undo or redo may have changed the paper or any item, so the sheet and every item are
    // reloaded, along with the properties of a single selection.
    loadPaper();
    paintAllItems();
    if (selection_.size() == 1)
        loadProperties(selectedItems().first());
    setStatus(done);
}

int TfmTemplateDesigner::step() const
{
    // The step in tenths of a millimetre, as the move buttons and batch resizes use it.
    return tbStep->value();
}

void TfmTemplateDesigner::setStep(int tenthMm)
{
    // Values outside the slider's range are clamped; for example, the 10 mm preset gives 100, the
    // maximum.
    tbStep->setValue(std::clamp(tenthMm, tbStep->minimum(), tbStep->maximum()));
}

QString TfmTemplateDesigner::statusText() const
{
    return lbStatus->text();
}

void TfmTemplateDesigner::say(const QString& text)
{
    // A message the user must see, in contrast to setStatus, which only changes the status bar
    // text.
    context_.messages().show(text, QStringLiteral("提示"));
}

void TfmTemplateDesigner::setStatus(const QString& text)
{
    lbStatus->setText(text);
}

} // namespace slipcraft

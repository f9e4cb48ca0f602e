/*
 * A dialog for adjusting the items of one bill template. The left side picks the bill type, the
 * template and an item; the middle shows the form picture with one widget per item at its screen
 * box; the tab on the right edits the selected item's print position, font, line breaking, cell
 * printing, screen box and default value. Selecting an item loads its settings into the fields
 * while loading_ is set. Leaving a field or finishing a drag writes the changed fields through
 * saveItemSettings, recorded in history_ so LayoutUndo can undo and redo. saved_ marks pending
 * edits, which are saved before the next selection, template switch, designer opening or close.
 * Boxes are kept in form pixels in each widget's "box" property and scaled by zoom_ on placing.
 */
#include "templates/CheckDesign.h"

#include "entry/ImageShow.h"
#include "entry/InputValue.h"
#include "platform/RunPath.h"
#include "platform/printing/FontFaces.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "widgets/WindowParts.h"
#include "context/WindowSettings.h"
#include "templates/Catalogue.h"
#include "templates/FormPicture.h"
#include "templates/LayoutUndo.h"
#include "templates/TemplateDesigner.h"
#include "wording/Functions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace slipcraft {

namespace {

// Selected items show red; the others use this light blue as their background.
const QColor kSelectedColour(Qt::red);
const QColor kItemColour(160, 177, 243);
const QString kHint = QStringLiteral("提示");
// Shown when a field is left or an arrow is pressed with no item selected.
const QString kNoSelection = QStringLiteral("请选择左侧需要配置或修改的项目！");
const QString kMaintenanceNote = QStringLiteral("该模块仅供Marrowind特权维护使用,系统觉得你好像不是Marrowind！");
// Shown by the 【设置技巧】 link, through the context's message window.
const QString kTips = QStringLiteral(
    "1. 左侧列表或图片上点击一个项目即选中它，红色为当前项目。\n"
    "2. 拖动项目或按 Ctrl+方向键（加 Shift 每次10像素）只调整屏幕上输入框的位置，不影响打印位置；"
    "Shift+方向键调整输入框的宽和高。\n"
    "3. 打印位置由“距左”“距顶”决定（单位0.1毫米，从纸张左上角量起），可用箭头按钮每次移动1毫米。\n"
    "4. 勾选“不填写或不打印该项目”后，该项目不再显示在填写界面上，也不会打印。\n"
    "5. “预览打印效果”可以按纸张比例查看和调整所有项目的打印位置。\n"
    "6. Ctrl+Z 撤销，Ctrl+Y 重做。");

// A rectangle item: only a frame, red when selected.
class ShapeControl : public QWidget {
public:
    using QWidget::QWidget;
    // Repaints at once so the frame colour follows the selection.
    void setSelected(bool selected)
    {
        selected_ = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A 2-pixel pen on a rectangle shrunk by one pixel keeps the whole frame inside the
        // widget.
        painter.setPen(QPen(selected_ ? kSelectedColour : QColor(Qt::blue), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    bool selected_ = false;
};

// How the print position is measured, drawn when the program folder lacks the picture.
QImage positionDiagram()
{
    // A fixed 600 by 360 picture; the coordinates below place the paper, a sample item and the two
    // measured distances on it.
    QImage image(600, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    const QRect paper(60, 50, 480, 260);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(paper);
    painter.drawText(QRect(60, 20, 480, 24), Qt::AlignCenter, QStringLiteral("票据纸张（左上角为原点）"));
    const QRect item(250, 150, 180, 36);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(item);
    painter.drawText(item, Qt::AlignCenter, QStringLiteral("打印项目"));
    painter.setPen(QPen(Qt::blue, 2, Qt::DashLine));
    // The dashed lines run from the paper's left and top edges to the item's corner and mark the
    // two distances the print position gives.
    painter.drawLine(paper.left(), item.top(), item.left(), item.top());
    painter.drawLine(item.left(), paper.top(), item.left(), item.top());
    painter.setPen(Qt::blue);
    painter.drawText(QRect(paper.left(), item.top() - 26, item.left() - paper.left(), 24), Qt::AlignCenter,
                     QStringLiteral("距左"));
    painter.drawText(QRect(item.left() + 6, paper.top(), 80, item.top() - paper.top()), Qt::AlignVCenter,
                     QStringLiteral("距顶"));
    painter.setPen(Qt::black);
    painter.drawText(QRect(60, 318, 480, 30), Qt::AlignCenter,
                     QStringLiteral("单位：0.1毫米，例如 距左=250 表示离纸张左边缘25毫米"));
    return image;
}

} // namespace

// The order matters: buildWindow makes the widgets, connectFields wires them, FormFaceLoad
// restores the saved geometry, and only then is a template chosen. When no template can be found,
// the dialog stays empty with id_ 0, and nothing is loaded.
TfmCheckDesign::TfmCheckDesign(AppContext& context, int templateId, QWidget* parent, const QString& presetBillType)
    : QDialog(parent)
    , context_(context)
    , history_(context.db())
{
    setObjectName(QStringLiteral("fmCheckDesign"));
    setWindowTitle(QStringLiteral("模板设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildWindow();
    connectFields();
    resize(sizeOnScreen(this, QSize(1340, 720)));
    FormFaceLoad(this, context_.userIniFile());
    if (!chooseOpeningTemplate(templateId, presetBillType))
        return;
    loadTemplate(id_, true);
    loadItemList();
}

TfmCheckDesign::~TfmCheckDesign()
{
    // The field being left stores its value now, while the window is whole; once its
    // members are gone, nothing of the dying window may answer its fields' signals.
    if (QWidget* field = focusWidget())
        field->clearFocus();
    // Every child is cut from this dialog, so no signal emitted during destruction reaches a
    // half-destroyed window.
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

// The template is chosen in this order: the one passed in, then the context's current template,
// then the default template of the preset bill type, or of the first bill type when no preset is
// given. False after a message when none is found.
bool TfmCheckDesign::chooseOpeningTemplate(int templateId, const QString& presetBillType)
{
    Catalogue& catalogue = context_.catalogue();
    {
        // Signals stay blocked while the list is filled and while the current text is set, so no
        // handler runs before a template is known.
        const QSignalBlocker block(cbBillType);
        cbBillType->addItems(catalogue.loadCheckTypeFirstNameList());
    }
    int id = templateId > 0 ? templateId : context_.currentTemplateId;
    if (id <= 0) {
        const QString billType = presetBillType.isEmpty() ? catalogue.loadDefaultTypeFirstName() : presetBillType;
        if (!billType.isEmpty())
            id = catalogue.loadDefaultCheckTypeId(billType);
    }
    if (id <= 0) {
        say(QStringLiteral("系统没有任何可用的模板信息，请确保软件数据完整~"));
        id_ = 0;
        return false;
    }
    id_ = id;
    billType_ = catalogue.loadCheckTypeFirstNameByID(id);
    {
        const QSignalBlocker block(cbBillType);
        cbBillType->setCurrentText(billType_);
    }
    fillTemplateChooser();
    return true;
}

void TfmCheckDesign::buildWindow()
{
    // Column names mapped to the captions LayoutUndo uses when it reports what an undo or redo
    // changed.
    const QHash<QString, QString> captions{
        {QStringLiteral("CtlX"), QStringLiteral("距左")},          {QStringLiteral("CtlY"), QStringLiteral("距顶")},
        {QStringLiteral("CtlFontName"), QStringLiteral("字体")},   {QStringLiteral("CtlFontSize"), QStringLiteral("字号")},
        {QStringLiteral("Bold"), QStringLiteral("加粗")},          {QStringLiteral("Italic"), QStringLiteral("倾斜")},
        {QStringLiteral("UnderLine"), QStringLiteral("下划线")},   {QStringLiteral("BreakNum"), QStringLiteral("每行汉字")},
        {QStringLiteral("CtlLH"), QStringLiteral("行高")},         {QStringLiteral("BreakFontSize"), QStringLiteral("折行字号")},
        {QStringLiteral("FitParam"), QStringLiteral("格子宽")},    {QStringLiteral("SrcX"), QStringLiteral("横向X")},
        {QStringLiteral("SrcY"), QStringLiteral("纵向Y")},         {QStringLiteral("SrcW"), QStringLiteral("输入框宽")},
        {QStringLiteral("SrcH"), QStringLiteral("输入框高")},      {QStringLiteral("InitValue"), QStringLiteral("默认值")},
        {QStringLiteral("NeedPrint"), QStringLiteral("打印")},     {QStringLiteral("NeedShow"), QStringLiteral("显示")},
        {QStringLiteral("CheckBoxs"), QStringLiteral("勾选项目")},
    };
    // afterHistoryMove runs after each undo or redo, and reloads the template so the screen shows
    // the restored rows.
    undo_ = new LayoutUndo(this, history_, context_.messages(), captions,
                           [this](const QString& done) { afterHistoryMove(done); });

    cbBillType = named(new QComboBox(this), "cbBillType");
    cbTemplate = named(new QComboBox(this), "cbTemplate");
    // Focus entering the template chooser rebuilds the current template's cache; see eventFilter.
    cbTemplate->installEventFilter(this);
    lstItems = named(new QListWidget(this), "lstItems");
    lstItems->setContextMenuPolicy(Qt::CustomContextMenu);

    imgForm = named(new QLabel, "imgForm");
    imgForm->setMouseTracking(true);
    // The picture's filter shows the pointer's form coordinates and saves the selected item when
    // the empty picture is pressed.
    imgForm->installEventFilter(this);
    imgForm->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollPicture = named(new QScrollArea(this), "scrollPicture");
    scrollPicture->setWidget(imgForm);
    scrollPicture->setBackgroundRole(QPalette::Dark);
    // A form fitted to the view follows the view's size.
    scrollPicture->viewport()->installEventFilter(this);
    cbZoom = zoomChooser(this);

    auto* left = new QWidget(this);
    left->setFixedWidth(200);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("票据种类："), left));
    leftLayout->addWidget(cbBillType);
    leftLayout->addWidget(new QLabel(QStringLiteral("票据模板："), left));
    leftLayout->addWidget(cbTemplate);
    leftLayout->addWidget(new QLabel(QStringLiteral("调整项目（右击定义勾选项目）："), left));
    leftLayout->addWidget(lstItems, 1);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(QStringLiteral("缩放:"), left));
    zoomRow->addWidget(cbZoom, 1);
    leftLayout->addLayout(zoomRow);
    auto* refresh = commandButton(left, QStringLiteral("刷 新(&R)"), "btRefresh");
    leftLayout->addWidget(refresh);
    // Refresh forces a reload even of the template already shown.
    connect(refresh, &QPushButton::clicked, this, [this] { loadTemplate(id_, true); });

    tabs = named(new QTabWidget(this), "tabs");
    // As wide as its captions need: none of them is cut.
    tabs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    tabs->addTab(buildFieldsPanel(), QStringLiteral("项目打印设置"));
    // The second tab is only a placeholder: choosing it opens the whole-form offset window and
    // switches back to the first tab (see connectFields).
    tabs->addTab(new QWidget(tabs), QStringLiteral("整体打印偏移"));
    auto* maintenance = new QLabel(kMaintenanceNote, tabs);
    maintenance->setObjectName(QStringLiteral("lbMaintenance"));
    maintenance->setWordWrap(true);
    maintenance->setAlignment(Qt::AlignCenter);
    tabs->addTab(maintenance, QStringLiteral("Marrowind通道"));

    // Hidden until tell gives it text.
    lbMessage = named(new QLabel(this), "lbMessage");
    lbMessage->setAutoFillBackground(true);
    lbMessage->hide();
    lbStatus = named(new QLabel(this), "lbStatus");
    lbStatus->setFrameShape(QFrame::StyledPanel);
    lbStatus->setMinimumHeight(lbStatus->fontMetrics().height() + 6);
    // Every 2 seconds the message bar's background swaps between yellow and the window colour. An
    // empty bar is hidden instead.
    blink = new QTimer(this);
    blink->setInterval(2000);
    connect(blink, &QTimer::timeout, this, [this] {
        if (lbMessage->text().isEmpty()) {
            lbMessage->hide();
            return;
        }
        QPalette colours = lbMessage->palette();
        const bool yellow = colours.color(QPalette::Window) == QColor(Qt::yellow);
        colours.setColor(QPalette::Window, yellow ? palette().color(QPalette::Window) : QColor(Qt::yellow));
        lbMessage->setPalette(colours);
    });
    blink->start();

    auto* middle = new QHBoxLayout;
    middle->addWidget(left);
    middle->addWidget(scrollPicture, 1);
    middle->addWidget(tabs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addWidget(lbMessage);
    layout->addWidget(lbStatus);


    // The keyboard moves and sizes the selected input box on the screen.
    struct Key {
        QKeySequence keys;
        std::function<void()> run;
    };
    // Ctrl moves the box by 1 pixel and Ctrl+Shift by 10; Shift alone resizes it by 1 pixel. Only
    // the screen box changes, never the print position.
    const Key keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { moveControl({-1, 0}); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { moveControl({1, 0}); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveControl({0, -1}); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveControl({0, 1}); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), [this] { moveControl({-10, 0}); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), [this] { moveControl({10, 0}); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), [this] { moveControl({0, -10}); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), [this] { moveControl({0, 10}); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { resizeControl({-1, 0}); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { resizeControl({1, 0}); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Up), [this] { resizeControl({0, -1}); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_Down), [this] { resizeControl({0, 1}); }},
    };
    for (const Key& key : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key.keys);
        // A QAction's shortcut works anywhere in its window by default, so these keys act
        // whichever field has focus.
        connect(action, &QAction::triggered, this, key.run);
        addAction(action);
    }
}

QWidget* TfmCheckDesign::buildFieldsPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);

    auto* print = new QGroupBox(QStringLiteral("打印位置（单位：0.1毫米）"), panel);
    auto* printGrid = new QGridLayout(print);
    // Print positions are in tenths of a millimetre, so 5000 allows up to 500 mm from the paper's
    // edge.
    edtCtlX = numberBox(print, "edtCtlX", 0, 5000, 0);
    edtCtlY = numberBox(print, "edtCtlY", 0, 5000, 0);
    auto* up = commandButton(print, QStringLiteral("↑"), "btPrintUp");
    auto* down = commandButton(print, QStringLiteral("↓"), "btPrintDown");
    auto* leftArrow = commandButton(print, QStringLiteral("←"), "btPrintLeft");
    auto* rightArrow = commandButton(print, QStringLiteral("→"), "btPrintRight");
    for (QPushButton* arrow : {up, down, leftArrow, rightArrow})
        arrow->setFixedWidth(36);
    QLabel* leftCaption = linkLabel(print, QStringLiteral("距左:"), "lbCtlX");
    QLabel* topCaption = linkLabel(print, QStringLiteral("距顶:"), "lbCtlY");
    printGrid->addWidget(leftCaption, 0, 0);
    printGrid->addWidget(edtCtlX, 0, 1);
    printGrid->addWidget(topCaption, 1, 0);
    printGrid->addWidget(edtCtlY, 1, 1);
    // The four arrows form a cross around an empty middle cell: up above, down below, left and
    // right either side.
    printGrid->addWidget(up, 0, 3);
    printGrid->addWidget(leftArrow, 1, 2);
    printGrid->addWidget(rightArrow, 1, 4);
    printGrid->addWidget(down, 2, 3);
    QLabel* measure = linkLabel(print, QStringLiteral("测量示意"), "lbMeasure");
    QLabel* portrait = linkLabel(print, QStringLiteral("纵向进纸示意图"), "lbPortraitFeed");
    QLabel* landscape = linkLabel(print, QStringLiteral("横向进纸示意图"), "lbLandscapeFeed");
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(measure);
    pictures->addWidget(portrait);
    pictures->addWidget(landscape);
    printGrid->addLayout(pictures, 3, 0, 1, 5);

    auto* font = new QGroupBox(QStringLiteral("打印字体"), panel);
    auto* fontGrid = new QGridLayout(font);
    cbFontName = named(new QComboBox(font), "cbFontName");
    cbFontName->setEditable(true);
    cbFontName->addItems(fontChoices());
    // Font size runs from 6 to 25 and starts at 9.
    edtFontSize = numberBox(font, "edtFontSize", 6, 25, 9);
    ckBold = named(new QCheckBox(QStringLiteral("加粗"), font), "ckBold");
    ckItalic = named(new QCheckBox(QStringLiteral("倾斜"), font), "ckItalic");
    ckUnderLine = named(new QCheckBox(QStringLiteral("下划线"), font), "ckUnderLine");
    lbSample = named(new QLabel(QStringLiteral("打印预览字体,ABC,abc,123"), font), "lbSample");
    fontGrid->addWidget(new QLabel(QStringLiteral("字体:"), font), 0, 0);
    fontGrid->addWidget(cbFontName, 0, 1, 1, 3);
    fontGrid->addWidget(new QLabel(QStringLiteral("字号:"), font), 1, 0);
    fontGrid->addWidget(edtFontSize, 1, 1);
    auto* styles = new QHBoxLayout;
    styles->addWidget(ckBold);
    styles->addWidget(ckItalic);
    styles->addWidget(ckUnderLine);
    fontGrid->addLayout(styles, 1, 2, 1, 2);
    fontGrid->addWidget(lbSample, 2, 0, 1, 4);

    ckBreak = named(new QCheckBox(QStringLiteral("必要时强制折行打印"), panel), "ckBreak");
    // Each number of the line breaking next to what it means.
    auto* breakFields = named(new QWidget(panel), "panelBreak");
    // Characters per line run from 1 to 120, line height from 20 to 150 tenths of a millimetre,
    // and the broken-line font size from 6 to 20.
    edtBreakNum = numberBox(breakFields, "edtBreakNum", 1, 120, 60);
    edtLineHeight = numberBox(breakFields, "edtLineHeight", 20, 150, 50);
    edtBreakFontSize = numberBox(breakFields, "edtBreakFontSize", 6, 20, 10);
    auto* breaking = new QGridLayout(breakFields);
    breaking->setContentsMargins(20, 0, 0, 0);
    breaking->addWidget(new QLabel(QStringLiteral("每行汉字:"), breakFields), 0, 0);
    breaking->addWidget(edtBreakNum, 0, 1);
    breaking->addWidget(new QLabel(QStringLiteral("行高(0.1毫米):"), breakFields), 0, 2);
    breaking->addWidget(edtLineHeight, 0, 3);
    breaking->addWidget(new QLabel(QStringLiteral("折行字号:"), breakFields), 1, 0);
    breaking->addWidget(edtBreakFontSize, 1, 1);
    ckCells = named(new QCheckBox(QStringLiteral("必要时等宽打印"), panel), "ckCells");
    edtFitParam = numberBox(panel, "edtFitParam", 0, 1000, 20);

    auto* screen = new QGroupBox(QStringLiteral("填写界面输入框（像素，不影响打印）"), panel);
    auto* screenGrid = new QGridLayout(screen);
    // Screen box values are in form pixels; the position starts at 5, and the width and height
    // have their own minimums.
    edtSrcX = numberBox(screen, "edtSrcX", 5, 1000, 5);
    edtSrcY = numberBox(screen, "edtSrcY", 5, 1000, 5);
    edtSrcW = numberBox(screen, "edtSrcW", 8, 1000, 100);
    edtSrcH = numberBox(screen, "edtSrcH", 10, 120, 20);
    screenGrid->addWidget(new QLabel(QStringLiteral("横向X:"), screen), 0, 0);
    screenGrid->addWidget(edtSrcX, 0, 1);
    screenGrid->addWidget(new QLabel(QStringLiteral("纵向Y:"), screen), 0, 2);
    screenGrid->addWidget(edtSrcY, 0, 3);
    screenGrid->addWidget(new QLabel(QStringLiteral("输入框宽:"), screen), 1, 0);
    screenGrid->addWidget(edtSrcW, 1, 1);
    screenGrid->addWidget(new QLabel(QStringLiteral("输入框高:"), screen), 1, 2);
    screenGrid->addWidget(edtSrcH, 1, 3);

    edtInitValue = named(new QLineEdit(panel), "edtInitValue");
    edtInitValue->setPlaceholderText(QStringLiteral("默认值，勾中填写V"));
    ckHidden = named(new QCheckBox(QStringLiteral("不填写或不打印该项目"), panel), "ckHidden");
    auto* save = commandButton(panel, QStringLiteral("保存  设置"), "btSave");
    auto* designer = commandButton(panel, QStringLiteral("预览打印效果"), "btDesigner");
    auto* undo = commandButton(panel, QStringLiteral("撤销"), "btUndo");
    auto* redo = commandButton(panel, QStringLiteral("重做"), "btRedo");
    QLabel* tips = linkLabel(panel, QStringLiteral("【设置技巧】"), "lbTips");

    layout->addWidget(print);
    layout->addWidget(font);
    layout->addWidget(ckBreak);
    layout->addWidget(breakFields);
    auto* cells = new QHBoxLayout;
    cells->addWidget(ckCells);
    cells->addWidget(edtFitParam);
    layout->addLayout(cells);
    layout->addWidget(screen);
    layout->addWidget(new QLabel(QStringLiteral("默认值填写内容:"), panel));
    layout->addWidget(edtInitValue);
    layout->addWidget(ckHidden);
    auto* commands = new QHBoxLayout;
    commands->addWidget(save);
    commands->addWidget(designer);
    layout->addLayout(commands);
    auto* history = new QHBoxLayout;
    history->addWidget(undo);
    history->addWidget(redo);
    history->addWidget(tips);
    layout->addLayout(history);
    layout->addStretch();
    // Both option panels start collapsed; showSettings opens them for items that use them.
    showBreakFields(false);
    showCellFields(false);

    // Each arrow moves the print position by 10 tenths, that is 1 mm, and saves at once. The up
    // arrow uses kNoSelection as its no-selection message; the other arrows use their own message.
    connect(up, &QPushButton::clicked, this,
            [this] { nudgePrintPosition(edtCtlY, -10, QStringLiteral("上移了1毫米!"), kNoSelection); });
    connect(down, &QPushButton::clicked, this, [this] {
        nudgePrintPosition(edtCtlY, 10, QStringLiteral("下移了1毫米!"), QStringLiteral("请选择左侧需要设置的项目！"));
    });
    connect(leftArrow, &QPushButton::clicked, this, [this] {
        nudgePrintPosition(edtCtlX, -10, QStringLiteral("左移了1毫米!"), QStringLiteral("请选择左侧需要设置的项目！"));
    });
    connect(rightArrow, &QPushButton::clicked, this, [this] {
        nudgePrintPosition(edtCtlX, 10, QStringLiteral("右移了1毫米!"), QStringLiteral("请选择左侧需要设置的项目！"));
    });
    // For the measuring diagram (drawn true), a missing file is first drawn by positionDiagram and
    // saved as JPG at quality 92. The feed pictures must already exist. A picture that cannot be
    // read gives a message; otherwise it opens in a viewer that deletes itself on close.
    const auto showPicture = [this](const QString& relative, bool drawn) {
        QString path = findIgnoringCase(context_.getRunPath(), relative);
        if (drawn && !QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            positionDiagram().save(path, "JPG", 92);
        }
        const QPixmap picture(path);
        if (picture.isNull()) {
            say(QStringLiteral("无法读取图片文件：") + path);
            return;
        }
        auto* window = new TfrmImageShow(context_, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setPicture(picture);
        window->show();
    };
    for (QLabel* caption : {leftCaption, topCaption, measure})
        connect(caption, &QLabel::linkActivated, this,
                [showPicture] { showPicture(QStringLiteral("image/sys_PosExp.jpg"), true); });
    connect(portrait, &QLabel::linkActivated, this, [showPicture] { showPicture(QStringLiteral("image/sys_exZX.jpg"), false); });
    connect(landscape, &QLabel::linkActivated, this,
            [showPicture] { showPicture(QStringLiteral("image/sys_exHX.jpg"), false); });
    connect(save, &QPushButton::clicked, this, [this] { saveItem(false); });
    connect(designer, &QPushButton::clicked, this, &TfmCheckDesign::openDesigner);
    connect(undo, &QPushButton::clicked, this, &TfmCheckDesign::undo);
    connect(redo, &QPushButton::clicked, this, &TfmCheckDesign::redo);
    // The undo and redo buttons follow the enabled state of LayoutUndo's actions, and start
    // disabled.
    connect(undo_->undoAction(), &QAction::enabledChanged, undo, &QWidget::setEnabled);
    connect(undo_->redoAction(), &QAction::enabledChanged, redo, &QWidget::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(tips, &QLabel::linkActivated, this, [this] { context_.messages().show(kTips, QStringLiteral("设置技巧")); });
    return panel;
}

void TfmCheckDesign::connectFields()
{
    undo_->update();
    // textActivated fires only on a user's choice, so setCurrentText in code never starts a
    // reload.
    connect(cbBillType, &QComboBox::textActivated, this, &TfmCheckDesign::billTypeChosen);
    connect(cbTemplate, &QComboBox::textActivated, this, &TfmCheckDesign::templateChosen);
    connect(lstItems, &QListWidget::itemClicked, this, &TfmCheckDesign::listClicked);
    // Up, Down, Home and End load the entry they reach.
    connect(lstItems, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // current is null while the list is being cleared.
        if (current)
            selectLabel(current->text());
    });
    // A zoom picked by the user sets zoomChosen_, after which chooseZoom stops choosing on its
    // own. chooseZoom blocks this signal when it sets the zoom itself.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this] {
        zoomChosen_ = true;
        applyZoom();
    });
    connect(lstItems, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("勾选项目定义"), this, &TfmCheckDesign::defineTickItems);
        menu.exec(lstItems->viewport()->mapToGlobal(at));
    });
    // The offset tab is never stayed on. The window opens only when openWholeFormOffset is set,
    // and the template is reloaded afterwards.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            return;
        tabs->setCurrentIndex(0);
        if (!openWholeFormOffset)
            return;
        openWholeFormOffset(id_);
        // The offset window may have resized the picture.
        loadTemplate(id_, true);
    });

    // The screen box follows its fields at once; leaving any field saves.
    for (QSpinBox* field : {edtSrcX, edtSrcY, edtSrcW, edtSrcH})
        connect(field, &QSpinBox::valueChanged, this, [this] {
            // While loading_ is set, code is filling the fields, and the box must not be placed or
            // marked unsaved. The actual save comes on editingFinished.
            if (loading_ || !selected_)
                return;
            placeSelected();
            saved_ = false;
        });
    // Finishing an edit in any numeric field saves the selected item through fieldLeft; the screen
    // box fields are in both loops.
    for (QSpinBox* field : {edtCtlX, edtCtlY, edtSrcX, edtSrcY, edtSrcW, edtSrcH, edtBreakNum, edtLineHeight,
                            edtBreakFontSize, edtFitParam})
        connect(field, &QSpinBox::editingFinished, this, &TfmCheckDesign::fieldLeft);
    // The font size gets its own message when nothing is selected, in place of fieldLeft's general
    // one.
    connect(edtFontSize, &QSpinBox::editingFinished, this, [this] {
        if (!selected_) {
            say(QStringLiteral("请先点击要设置字体的项目,不可见项目在左侧列表点击。"));
            return;
        }
        fieldLeft();
    });
    connect(edtInitValue, &QLineEdit::editingFinished, this, &TfmCheckDesign::fieldLeft);
    // Style boxes refresh the sample and, outside loading, save the item; ckHidden is among them,
    // so hiding an item saves at once.
    for (QCheckBox* box : {ckBold, ckItalic, ckUnderLine, ckHidden})
        connect(box, &QCheckBox::toggled, this, [this] {
            updateSample();
            if (!loading_)
                fieldLeft();
        });
    connect(ckHidden, &QCheckBox::toggled, this, [this](bool hidden) {
        ckHidden->setStyleSheet(hidden ? QStringLiteral("color: red;") : QString());
    });
    connect(ckBreak, &QCheckBox::toggled, this, [this](bool on) {
        showBreakFields(on);
        if (!loading_)
            fieldLeft();
    });
    connect(ckCells, &QCheckBox::toggled, this, [this](bool on) {
        showCellFields(on);
        if (!loading_)
            fieldLeft();
    });
    // A font name chosen with no item selected only changes the sample; nothing is saved and no
    // message appears.
    connect(cbFontName, &QComboBox::currentTextChanged, this, [this] {
        updateSample();
        if (!loading_ && selected_)
            fieldLeft();
    });
    // Size changes only redraw the sample; saving waits for editingFinished.
    connect(edtFontSize, &QSpinBox::valueChanged, this, &TfmCheckDesign::updateSample);
}

void TfmCheckDesign::fillTemplateChooser()
{
    // Blocked so that filling the chooser does not emit its signals. If id_'s description is not
    // among the enabled ones, the first entry stays current.
    const QSignalBlocker block(cbTemplate);
    cbTemplate->clear();
    cbTemplate->addItems(context_.catalogue().loadCheckTypeLastNameList(billType_));
    cbTemplate->setCurrentText(context_.catalogue().loadCheckTypeLastNameByID(id_));
}

void TfmCheckDesign::loadItemList()
{
    lstItems->clear();
    try {
        // On a database error the list stays empty and a message is shown.
        lstItems->addItems(designItemLabels(context_.db(), billType_));
    } catch (const DatabaseError& error) {
        say(QStringLiteral("调入项目参数失败!") + error.text());
    }
}

void TfmCheckDesign::loadTemplate(int templateId, bool force)
{
    // Nothing happens for an id of 0 or below, or for the template already loaded unless force is
    // set.
    if (templateId <= 0 || (templateId == loadedId_ && !force))
        return;
    setStatus(QStringLiteral("没有选中调整项目！"));
    std::optional<TemplateSheet> sheet;
    QList<DesignControl> controls;
    try {
        // If the sheet cannot be read, the call returns quietly and the previous template stays on
        // screen.
        sheet = loadTemplateSheet(context_.db(), templateId);
    } catch (const DatabaseError&) {
    }
    if (!sheet)
        return;
    id_ = templateId;
    const QString billType = context_.catalogue().loadCheckTypeFirstNameByID(templateId);
    // A template of another bill type also refreshes the bill type chooser, the item list and the
    // template list.
    if (billType != billType_) {
        billType_ = billType;
        const QSignalBlocker block(cbBillType);
        cbBillType->setCurrentText(billType_);
        loadItemList();
        fillTemplateChooser();
    }
    templateName_ = sheet->name.isEmpty() ? context_.catalogue().loadCheckTypeLastNameByID(templateId) : sheet->name;
    {
        const QSignalBlocker block(cbTemplate);
        cbTemplate->setCurrentText(context_.catalogue().loadCheckTypeLastNameByID(templateId));
    }
    // If the controls cannot be read, the picture is still shown, with no items on it.
    try {
        controls = loadDesignControls(context_.db(), templateId, billType_);
    } catch (const DatabaseError& error) {
        say(QStringLiteral("调入项目参数失败!") + error.text());
    }
    // Both sizes are kept at least 1, so zoom arithmetic never works on an empty form.
    formSize_ = QSize(std::max(1, sheet->screenWidth), std::max(1, sheet->screenHeight));
    formPicture_ = templatePicture(context_.db(), context_.getRunPath(), sheet->imageFile);
    // createControls deletes the old widgets, so selected_ and previous_ are cleared right after;
    // otherwise they would point at deleted widgets.
    createControls(controls, sheet->tickTitles);
    // Run after the widgets exist, so applyZoom places them at the chosen scale.
    chooseZoom();
    selected_ = nullptr;
    previous_ = nullptr;
    // The old baseline is dropped, so the next save cannot compare against another template's
    // fields.
    shownFields_.reset();
    saved_ = true;
    loadedId_ = templateId;
    setWindowTitle(QStringLiteral("票据设计调整（") + billType_ + QLatin1Char('-') + cbTemplate->currentText()
                   + QStringLiteral("）,ID=") + QString::number(templateId));
}

void TfmCheckDesign::createControls(const QList<DesignControl>& controls, const QString& tickTitles)
{
    // The previous template's widgets are deleted before the new ones are made.
    qDeleteAll(controls_);
    controls_.clear();
    for (const DesignControl& item : controls) {
        QWidget* control = nullptr;
        // The widget shows the default value when there is one, otherwise the item's label.
        const QString text = item.initValue.isEmpty() ? item.label : item.initValue;
        // SHAPE becomes a frame, CHECKBOX a check box and LABEL a label. IMAGE gets no widget, so
        // it cannot be selected here. Any other type becomes a frameless read-only line edit.
        if (item.type == QLatin1String("SHAPE")) {
            control = new ShapeControl(imgForm);
            control->resize(60, 20);
        } else if (item.type == QLatin1String("CHECKBOX")) {
            control = new QCheckBox(item.label, imgForm);
            control->resize(60, 20);
        } else if (item.type == QLatin1String("LABEL")) {
            auto* label = new QLabel(text, imgForm);
            label->resize(50, 16);
            control = label;
        } else if (item.type == QLatin1String("IMAGE")) {
            continue;
        } else {
            auto* edit = new QLineEdit(text, imgForm);
            edit->setFrame(false);
            edit->setReadOnly(true);
            edit->resize(50, 18);
            control = edit;
        }
        // Upper-cased, because designControl compares names in upper case.
        control->setObjectName(item.name.toUpper());
        control->setToolTip(item.label);
        // The label property ties the widget to its entry in the item list.
        control->setProperty("label", item.label);
        control->installEventFilter(this);
        // Item widgets never take focus, so clicking them leaves the fields and the shortcuts to
        // the dialog.
        control->setFocusPolicy(Qt::NoFocus);
        // An item without layout gets an empty box and stays hidden.
        placeControl(control, item.hasLayout ? item.box : QRect());
        control->setVisible(item.hasLayout && item.shown);
        paintControl(control, false);
        controls_ << control;
    }
    // The template's free tick items caption the bill type's tick controls.
    const QStringList titles = trimText(tickTitles).isEmpty() ? QStringList() : trimText(tickTitles).split(QLatin1Char(','));
    // The i-th title goes to control DEFCHECK<i>: "A,B" captions DEFCHECK0 as A and DEFCHECK1 as
    // B. Titles with no such check box are skipped.
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(designControl(QStringLiteral("DEFCHECK%1").arg(i))))
            box->setText(titles[i]);
}

QWidget* TfmCheckDesign::designControl(const QString& item) const
{
    // A linear search over the widgets by upper-cased name; nullptr when none has it.
    const QString name = item.toUpper();
    for (QWidget* control : controls_)
        if (control->objectName() == name)
            return control;
    return nullptr;
}

QString TfmCheckDesign::selectedItem() const
{
    // Empty when nothing is selected.
    return selected_ ? selected_->objectName() : QString();
}

// A null control is ignored. Shapes only change their frame colour. Labels keep a transparent
// background with blue text unless selected. Other widgets get a solid, borderless background.
void TfmCheckDesign::paintControl(QWidget* control, bool selected)
{
    if (!control)
        return;
    if (auto* shape = dynamic_cast<ShapeControl*>(control)) {
        shape->setSelected(selected);
        return;
    }
    const QColor colour = selected ? kSelectedColour : kItemColour;
    if (qobject_cast<QLabel*>(control)) {
        // Labels stay see-through unless selected.
        control->setStyleSheet(selected ? QStringLiteral("background-color: %1;").arg(colour.name())
                                        : QStringLiteral("color: %1; background: transparent;").arg(QColor(Qt::blue).name()));
        return;
    }
    control->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colour.name()));
}

void TfmCheckDesign::billTypeChosen(const QString& billType)
{
    if (billType == billType_)
        return;
    // A pending edit belongs to the current item, so it is saved before the item list changes.
    if (!saved_)
        saveItem(true);
    billType_ = billType;
    loadItemList();
    // When the current template belongs to another bill type, the cache of the template being left
    // is rebuilt and the bill type's default template is taken. With no default (id 0 or below),
    // id_ stays. loadTemplate then finds the old template's bill type, sets billType_ back and
    // refills the list.
    if (context_.catalogue().loadCheckTypeFirstNameByID(id_) != billType) {
        const int id = context_.catalogue().loadDefaultCheckTypeId(billType);
        if (id > 0) {
            context_.catalogue().buildCheckIniFile(id_);
            id_ = id;
        }
    }
    fillTemplateChooser();
    loadTemplate(id_, true);
}

void TfmCheckDesign::templateChosen(const QString& name)
{
    const int id = context_.catalogue().loadCheckTypeIDByFirstAndLastName(billType_, name);
    // An unknown name or the template already shown is ignored.
    if (id <= 0 || id == id_)
        return;
    if (!saved_)
        saveItem(true);
    // The template left behind shows its new boxes on the entry forms too.
    context_.catalogue().buildCheckIniFile(id_);
    loadTemplate(id);
}

// Selects the clicked entry unless it is already the selected item.
void TfmCheckDesign::listClicked(QListWidgetItem* entry)
{
    // A click that moved the cursor has loaded the entry already.
    if (entry && !(selected_ && selected_->property("label").toString() == entry->text()))
        selectLabel(entry->text());
}

void TfmCheckDesign::selectLabel(const QString& label)
{
    // An empty list means the items could not be loaded; the user is told and nothing is selected.
    if (lstItems->count() == 0) {
        say(QStringLiteral("输入项目获取失败！"));
        return;
    }
    QString item;
    try {
        // A failed lookup leaves item empty, and selectControl reports it when designControl finds
        // no widget.
        item = itemNameByLabel(context_.db(), billType_, label);
    } catch (const DatabaseError&) {
    }
    const QList<QListWidgetItem*> entries = lstItems->findItems(label, Qt::MatchExactly);
    if (!entries.isEmpty() && lstItems->currentItem() != entries.first()) {
        // Blocked so currentItemChanged does not call selectLabel a second time.
        const QSignalBlocker block(lstItems);
        lstItems->setCurrentItem(entries.first());
    }
    selectControl(designControl(item));
}

void TfmCheckDesign::selectControl(QWidget* control)
{
    // The fields still hold the previous item's edits, so they are saved to that item before they
    // are replaced.
    if (!saved_)
        saveItem(true);
    if (!control) {
        say(QStringLiteral("找不到对应的项目定义~~"));
        return;
    }
    // The earlier selection is repainted as unselected only when the selection really changes.
    if (selected_ != control) {
        previous_ = selected_;
        paintControl(previous_, false);
    }
    selected_ = control;
    paintControl(control, true);
    const QString label = control->property("label").toString();
    if (lstItems->currentItem() == nullptr || lstItems->currentItem()->text() != label) {
        const QList<QListWidgetItem*> entries = lstItems->findItems(label, Qt::MatchExactly);
        if (!entries.isEmpty()) {
            // Blocked so that moving the list's cursor here does not start another selection.
            const QSignalBlocker block(lstItems);
            lstItems->setCurrentItem(entries.first());
        }
    }
    // Set while ckHidden is changed, so its toggled handler does not save to the new item before
    // its settings are read.
    loading_ = true;
    ckHidden->setChecked(control->isHidden());
    loading_ = false;
    if (!control->isHidden())
        control->raise();

    std::optional<ItemSettings> settings;
    try {
        settings = loadItemSettings(context_.db(), id_, control->objectName());
    } catch (const DatabaseError& error) {
        say(QStringLiteral("调入项目参数失败!") + error.text());
        return;
    }
    // With no settings row yet, the values now in the fields are written as the item's first row,
    // quietly and without an undo record.
    if (!settings) {
        setStatus(QStringLiteral("还没有该项打印配置信息,添加一个！"));
        saved_ = false;
        storeItem(true, false);
    } else {
        showSettings(*settings);
    }
    setStatus(QStringLiteral("当前调整:") + label + QStringLiteral("  ") + control->objectName());
}

void TfmCheckDesign::showSettings(const ItemSettings& settings)
{
    // loading_ keeps each field's change handler from saving or moving the box while the fields
    // are filled one by one.
    loading_ = true;
    edtCtlX->setValue(settings.x);
    edtCtlY->setValue(settings.y);
    edtSrcX->setValue(settings.srcX);
    edtSrcY->setValue(settings.srcY);
    edtSrcH->setValue(settings.srcH);
    edtSrcW->setValue(settings.srcW);
    edtInitValue->setText(settings.initValue);
    edtFontSize->setValue(settings.fontSize);
    const QString font = trimText(settings.fontName);
    // A stored font missing from the list is added, so its name is shown rather than lost.
    if (!font.isEmpty() && cbFontName->findText(font) < 0)
        cbFontName->addItem(font);
    cbFontName->setCurrentText(font);
    ckHidden->setChecked(settings.hidden);
    ckBold->setChecked(settings.bold);
    ckItalic->setChecked(settings.italic);
    ckUnderLine->setChecked(settings.underline);
    edtBreakFontSize->setValue(settings.breakFontSize);
    edtLineHeight->setValue(settings.lineHeight);
    ckBreak->setChecked(settings.breaking);
    edtBreakNum->setValue(settings.breakCount);
    // Called directly because toggled does not fire when the check box already had this state.
    showBreakFields(settings.breaking);
    ckCells->setChecked(settings.cells);
    edtFitParam->setValue(settings.cellWidth);
    showCellFields(settings.cells);
    loading_ = false;
    // The valueChanged handlers skipped placing while loading, so the box is placed once here.
    placeSelected();
    // The baseline for saveItemSettings: only fields differing from these values are written.
    shownFields_ = fieldSettings();
    updateSample();
}

// A snapshot of every field as it stands, for saving and as the next baseline.
ItemSettings TfmCheckDesign::fieldSettings() const
{
    ItemSettings settings;
    settings.x = edtCtlX->value();
    settings.y = edtCtlY->value();
    settings.lineHeight = edtLineHeight->value();
    settings.srcX = edtSrcX->value();
    settings.srcY = edtSrcY->value();
    settings.srcW = edtSrcW->value();
    settings.srcH = edtSrcH->value();
    settings.hidden = ckHidden->isChecked();
    settings.fontName = cbFontName->currentText();
    settings.fontSize = edtFontSize->value();
    settings.initValue = edtInitValue->text();
    settings.bold = ckBold->isChecked();
    settings.italic = ckItalic->isChecked();
    settings.underline = ckUnderLine->isChecked();
    settings.breaking = ckBreak->isChecked();
    settings.breakCount = edtBreakNum->value();
    settings.breakFontSize = edtBreakFontSize->value();
    settings.cells = ckCells->isChecked();
    settings.cellWidth = edtFitParam->value();
    return settings;
}

void TfmCheckDesign::placeSelected()
{
    if (selected_)
        placeControl(selected_, QRect(edtSrcX->value(), edtSrcY->value(), edtSrcW->value(), edtSrcH->value()));
}

QRect TfmCheckDesign::boxOf(const QWidget* control) const
{
    // A widget without a box property gives a null rectangle.
    return control->property("box").toRect();
}

// The box is stored in form pixels and placed scaled and rounded. At zoom 1.5, box (10, 20, 100,
// 18) is placed at (15, 30, 150, 27).
void TfmCheckDesign::placeControl(QWidget* control, const QRect& box)
{
    control->setProperty("box", box);
    const auto at = [this](int pixels) { return int(std::lround(pixels * zoom_)); };
    control->setGeometry(at(box.x()), at(box.y()), at(box.width()), at(box.height()));
}

// Before the user picks a zoom, and only once the dialog is visible so the viewport size means
// something: fit when the form is larger than the view either way, otherwise 100%. Signals are
// blocked so zoomChosen_ stays false. The zoom is applied either way.
void TfmCheckDesign::chooseZoom()
{
    if (!zoomChosen_ && isVisible()) {
        const QSize view = scrollPicture->maximumViewportSize();
        const bool larger = formSize_.width() > view.width() || formSize_.height() > view.height();
        const QSignalBlocker block(cbZoom);
        cbZoom->setCurrentIndex(cbZoom->findData(larger ? kFitZoom : 100));
    }
    applyZoom();
}

void TfmCheckDesign::applyZoom()
{
    const int choice = cbZoom->currentData().toInt();
    // A percentage choice divides by 100, so 150 gives 1.5; the fit choice computes a scale from
    // the form and the view.
    zoom_ = choice == kFitZoom ? fittedZoom(formSize_, scrollPicture->maximumViewportSize()) : choice / 100.0;
    const QSize shown(std::max(1, int(std::lround(formSize_.width() * zoom_))),
                      std::max(1, int(std::lround(formSize_.height() * zoom_))));
    imgForm->setFixedSize(shown);
    // The picture is stretched to the exact shown size, ignoring its aspect ratio, so it matches
    // the widget boxes scaled on both axes.
    imgForm->setPixmap(formPicture_.isNull()
                           ? QPixmap()
                           : QPixmap::fromImage(formPicture_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The controls' texts shrink and grow with the form.
    QFont text = font();
    // The text scales with the zoom but never drops below 1 point: 9 points at zoom 0.5 become
    // 4.5.
    text.setPointSizeF(std::max(1.0, font().pointSizeF() * zoom_));
    imgForm->setFont(text);
    // Every widget is placed again from its stored box at the new zoom.
    for (QWidget* control : std::as_const(controls_))
        placeControl(control, boxOf(control));
}

// Ignored while the fields are being filled. Without a selection it shows a message; otherwise it
// saves the item quietly.
void TfmCheckDesign::fieldLeft()
{
    if (loading_)
        return;
    if (!selected_) {
        say(kNoSelection);
        return;
    }
    saved_ = false;
    saveItem(true);
}

void TfmCheckDesign::saveItem(bool quiet)
{
    // Every save by the user is recorded for undo.
    storeItem(quiet, true);
}

void TfmCheckDesign::storeItem(bool quiet, bool recorded)
{
    if (!selected_) {
        const QString text = QStringLiteral("部分未启用项目，可以点击左侧列表中的数据项目选中！");
        // A quiet call shows the message in the bar; otherwise it opens a message window.
        quiet ? tell(text) : say(text);
        return;
    }
    const QString item = selected_->objectName();
    // The list entry's text is used as the caption when there is one, else the widget's label.
    const QString caption = lstItems->currentItem() ? lstItems->currentItem()->text() : selected_->property("label").toString();
    const ItemSettings settings = fieldSettings();
    SettingsSave result = SettingsSave::Unchanged;
    // Only the fields changed since they were shown are written: looking at an item
    // changes none of it.
    const auto write = [&] {
        result = saveItemSettings(context_.db(), id_, item, caption, settings, shownFields_ ? &*shownFields_ : nullptr);
    };
    try {
        // A recorded save hands history_ this item's rows of the template together with the write,
        // so LayoutUndo can take the change back.
        if (recorded)
            history_.record(item, {templateItemRows(id_, {item})}, write);
        else
            write();
    } catch (const DatabaseError&) {
        say(QStringLiteral("保存设置失败！"));
        // What failed to be written is not left on the screen as if it were.
        if (const std::optional<ItemSettings> stored = loadItemSettings(context_.db(), id_, item))
            showSettings(*stored);
        // saved_ is set even after a failure, so the next selection does not retry the same write.
        saved_ = true;
        return;
    }
    undo_->update();
    saved_ = true;
    // The saved values become the new baseline, so repeated saves write only later changes.
    shownFields_ = settings;
    selected_->setVisible(!settings.hidden);
    const QString name = itemCaption(selected_);
    // Without quiet, a window says whether anything changed.
    if (result == SettingsSave::Unchanged) {
        if (!quiet)
            say(QStringLiteral("' ") + name + QStringLiteral("' 打印细节没有变动！"));
        return;
    }
    if (!quiet)
        say(QStringLiteral("' ") + name + QStringLiteral("' 打印细节修改成功！"));
}

// The caption used in messages: the text of an edit or label, "勾选-" plus a check box's text, else
// the list's current entry, or "NULL" when there is none.
QString TfmCheckDesign::itemCaption(QWidget* control) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return QStringLiteral("勾选-") + box->text();
    return lstItems->currentItem() ? lstItems->currentItem()->text() : QStringLiteral("NULL");
}

void TfmCheckDesign::moveControl(QPoint delta)
{
    if (!selected_)
        return;
    const QRect box = boxOf(selected_);
    // keptOnPicture gives the new top-left, with formSize_ passed as the picture's bounds.
    const QPoint moved = keptOnPicture(box.topLeft(), delta, formSize_);
    placeControl(selected_, QRect(moved, box.size()));
    // The fields are set under loading_, so their valueChanged handler does not place the box
    // again. The move is saved later, when a field is left, another item is selected or the dialog
    // closes.
    loading_ = true;
    edtSrcX->setValue(moved.x());
    edtSrcY->setValue(moved.y());
    loading_ = false;
    saved_ = false;
    // One of the two steps is always zero, so their sum gives the distance: (-10, 0) gives 10. The
    // direction comes from the first nonzero sign.
    const int step = std::abs(delta.x() + delta.y());
    const QString direction = delta.x() < 0   ? QStringLiteral("左移了")
                              : delta.y() < 0 ? QStringLiteral("上移了")
                              : delta.x() > 0 ? QStringLiteral("右移了")
                                              : QStringLiteral("下移了");
    tell(direction + QString::number(step) + QStringLiteral("像素")
         + (step == 1 ? QStringLiteral("(Ctrl+Shift+方向键：可更快的移动),移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。")
                      : QStringLiteral("移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。")));
}

void TfmCheckDesign::resizeControl(QSize delta)
{
    if (!selected_)
        return;
    const QRect box = boxOf(selected_);
    // Width and height never go below 1 pixel; the top-left corner stays where it was.
    const QSize size(std::max(1, box.width() + delta.width()), std::max(1, box.height() + delta.height()));
    placeControl(selected_, QRect(box.topLeft(), size));
    loading_ = true;
    edtSrcW->setValue(size.width());
    edtSrcH->setValue(size.height());
    loading_ = false;
    saved_ = false;
}

void TfmCheckDesign::nudgePrintPosition(QSpinBox* field, int delta, const QString& moved, const QString& noSelection)
{
    if (!selected_) {
        say(noSelection);
        return;
    }
    // When nudgedPrintPosition gives no value, nothing changes; only a negative step explains why.
    const std::optional<int> value = nudgedPrintPosition(field->value(), delta);
    if (!value) {
        if (delta < 0)
            say(QStringLiteral("测量数值不可能小于0，请查看打印参数示意图原理~"));
        return;
    }
    loading_ = true;
    field->setValue(*value);
    loading_ = false;
    saved_ = false;
    // The nudge is saved at once, unlike the screen box moves.
    saveItem(true);
    tell(QStringLiteral("【") + itemCaption(selected_) + QStringLiteral("】项目打印位置") + moved);
}

void TfmCheckDesign::defineTickItems()
{
    QString current;
    try {
        // The current titles prefill the input; a failed read leaves the input empty.
        if (const std::optional<TemplateSheet> sheet = loadTemplateSheet(context_.db(), id_))
            current = sheet->tickTitles;
    } catch (const DatabaseError&) {
    }
    const QString answer = giveMeAnValue(this, QStringLiteral("输入勾选项目(以逗号分隔,最多13个,不得重复)："), current,
                                         TfrmInputValue::kString);
    // An empty answer is a cancelled dialog.
    if (answer.isEmpty() || answer == current)
        return;
    // If cleaning leaves nothing, the input held only characters that are not allowed.
    const QString titles = cleanTickTitles(answer);
    if (titles.isEmpty()) {
        say(QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!"));
        return;
    }
    try {
        // The template row is handed to history_ with the write, so the change can be undone.
        history_.record(QStringLiteral("勾选项目"), {templateRow(id_)}, [&] { storeTickTitles(context_.db(), id_, titles); });
    } catch (const DatabaseError& error) {
        say(QStringLiteral("保存设置失败！") + error.text());
        return;
    }
    undo_->update();
    // Reloading makes the new titles caption the check boxes.
    loadTemplate(id_, true);
}

// Pending edits are saved before the modal designer opens. Afterwards the template is reloaded,
// which recreates the widgets, and the item is selected again by name.
void TfmCheckDesign::openDesigner()
{
    if (!saved_)
        saveItem(true);
    TfmTemplateDesigner designer(context_, this);
    designer.setCheckTypeID(id_);
    designer.exec();
    undo_->update();
    const QString item = selectedItem();
    loadTemplate(id_, true);
    if (QWidget* control = designControl(item))
        selectControl(control);
}

void TfmCheckDesign::undo()
{
    undo_->undo();
}

void TfmCheckDesign::redo()
{
    undo_->redo();
}

// saved_ is set before reselecting, so selectControl does not write the fields' pre-undo values
// back over the state just restored.
void TfmCheckDesign::afterHistoryMove(const QString& done)
{
    const QString item = selectedItem();
    loadTemplate(id_, true);
    if (QWidget* control = designControl(item)) {
        saved_ = true;
        selectControl(control);
    }
    setStatus(done);
}

void TfmCheckDesign::showBreakFields(bool on)
{
    // When on, the caption becomes a sentence with gaps where the three fields sit; the whole
    // field panel is shown or hidden with it.
    ckBreak->setText(on ? QStringLiteral("超      个汉字强制换行,行高       0.1毫米,折行字号")
                        : QStringLiteral("必要时强制折行打印"));
    edtBreakNum->parentWidget()->setVisible(on);
}

void TfmCheckDesign::showCellFields(bool on)
{
    // Only the cell width field is shown or hidden; the caption changes the same way as for line
    // breaking.
    ckCells->setText(on ? QStringLiteral("(邮编等)分格等宽打印,格子宽       (0.1毫米).") : QStringLiteral("必要时等宽打印"));
    edtFitParam->setVisible(on);
}

// The sample shows the chosen face, size and styles as printableFace resolves the name.
void TfmCheckDesign::updateSample()
{
    QFont font(printableFace(cbFontName->currentText()));
    font.setPointSize(edtFontSize->value());
    font.setBold(ckBold->isChecked());
    font.setItalic(ckItalic->isChecked());
    font.setUnderline(ckUnderLine->isChecked());
    lbSample->setFont(font);
}

void TfmCheckDesign::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // loadTemplate skipped the automatic zoom while the dialog was hidden. This show, made by the
    // program rather than by the window system, is when the view size first becomes known.
    if (!event->spontaneous())
        chooseZoom();
}

void TfmCheckDesign::done(int result)
{
    // In order: pending edits are saved, the cache is rebuilt so entry forms read the new boxes,
    // and the geometry is stored before the dialog closes.
    if (!saved_ && selected_)
        saveItem(true);
    // Entry forms read the screen boxes from the cache.
    if (id_ > 0)
        context_.catalogue().buildCheckIniFile(id_);
    FormFaceSave(this, context_.userIniFile());
    QDialog::done(result);
}

bool TfmCheckDesign::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering the template chooser rebuilds the cache of the template still shown, before
    // another can be chosen. The event is not consumed.
    if (watched == cbTemplate && event->type() == QEvent::FocusIn) {
        context_.catalogue().buildCheckIniFile(id_);
        return false;
    }
    if (scrollPicture && watched == scrollPicture->viewport()) {
        // Only the fit zoom depends on the view size, so only it is reapplied on resize.
        if (event->type() == QEvent::Resize && cbZoom->currentData().toInt() == kFitZoom)
            applyZoom();
        return false;
    }
    if (watched == imgForm) {
        if (event->type() == QEvent::MouseMove) {
            // Where on the form, whatever the zoom.
            const QPointF at = static_cast<QMouseEvent*>(event)->position() / zoom_;
            setStatus(QStringLiteral("(%1,%2)").arg(std::lround(at.x())).arg(std::lround(at.y())));
        } else if (event->type() == QEvent::MouseButtonPress && selected_) {
            // Pressing the empty picture saves the selected item's pending edits.
            saveItem(true);
        }
        return false;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    // Events of widgets other than the items go to the default handling.
    if (!control || !controls_.contains(control))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are swallowed, so they neither select nor reach the widget.
        if (mouse->button() != Qt::LeftButton)
            return true;
        selectControl(control);
        // Where the drag starts, on the form and on the screen: the box moves by the
        // mouse's way at the zoom, without rounding creep on the other axis.
        grab_ = control->mapToParent(mouse->position().toPoint());
        dragFrom_ = boxOf(control).topLeft();
        dragged_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || selected_ != control)
            return true;
        // At zoom 2, a pointer moved 21 pixels right gives 10.5, which lround takes to 11 form
        // pixels.
        const QPointF way = control->mapToParent(mouse->position()) - QPointF(grab_);
        const QPoint topLeft = dragFrom_ + QPoint(int(std::lround(way.x() / zoom_)), int(std::lround(way.y() / zoom_)));
        placeControl(control, QRect(topLeft, boxOf(control).size()));
        loading_ = true;
        edtSrcX->setValue(topLeft.x());
        edtSrcY->setValue(topLeft.y());
        loading_ = false;
        dragged_ = true;
        saved_ = false;
        const QString text = itemCaption(control).isEmpty() ? control->toolTip() : itemCaption(control);
        tell(QStringLiteral("拖动了【") + text + QStringLiteral("】(精确移动请试试，Ctrl+方向键),拖动不会影响打印位置！"));
        // Consuming item events keeps check boxes from toggling and edits from reacting to the
        // pointer.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A press without movement saves nothing.
        if (dragged_) {
            dragged_ = false;
            saveItem(true);
        }
        return true;
    // Double-clicks are swallowed so no item widget acts on them.
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

QString TfmCheckDesign::statusText() const
{
    return lbStatus->text();
}

QString TfmCheckDesign::messageText() const
{
    return lbMessage->text();
}

void TfmCheckDesign::say(const QString& text)
{
    // A message window captioned with kHint, which the user must close.
    context_.messages().show(text, kHint);
}

void TfmCheckDesign::tell(const QString& text)
{
    // The bar appears only with text; the blink timer then alternates its background.
    lbMessage->setText(text);
    lbMessage->setVisible(!text.isEmpty());
}

void TfmCheckDesign::setStatus(const QString& text)
{
    lbStatus->setText(text);
}

} // namespace slipcraft

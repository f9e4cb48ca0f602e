/*
 * Builds one bill-filling window: a tab strip and template chooser, a tool bar, and a scrolling
 * picture of the template with entry boxes, marker shapes, an amount overlay and an option strip
 * laid over it. The bill kind (kind_) decides which boxes, options, columns and look-ups exist,
 * and session_ keeps the record state (loading, transfer, saved, recordNumber) that many handlers
 * check. A typed change marks the bill edited and is copied to its counterfoil box. An amount
 * typed into inputJEXX is normalised and then spread into the figures, the words and the digit
 * boxes. The constructor only builds widgets; start() must run afterwards to read the template,
 * and a kind with no default template closes itself. Saving, printing and closing all call
 * finishEditing first, and each print builds a new PrintJob over a PrintSourceImpl that reads the
 * boxes back off the picture.
 */
#include "entry/BillForm.h"

#include "entry/bills/CheckJZD.h"

#include "dictionaries/Dictionaries.h"
#include "entry/ControlValues.h"
#include "entry/FormControls.h"
#include "entry/InputValue.h"
#include "entry/PrintJob.h"
#include "platform/printing/PreviewPrinter.h"
#include "entry/PrintRenderer.h"
#include "parties/DAOPerson.h"
#include "parties/PersonManage.h"
#include "platform/IniFile.h"
#include "context/AppContext.h"
#include "widgets/FlowLayout.h"
#include "context/UserMessages.h"
#include "templates/Catalogue.h"
#include "templates/FormPicture.h"
#include "templates/FormPlacement.h"
#include "wording/Functions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// Caption of every message that refuses a typed amount.
const QString kAmountCaption = QStringLiteral("金额输入");
// Text of the last tab. Clicking it opens template management instead of choosing a template, so
// tabClick tests for it before looking up a template.
const QString kCommonTab = QStringLiteral("配置常用模板");
// Pixel height kept under the template picture for the option strip. With a 800×400 template,
// loadParam makes the panel 800×452 and puts the strip at y = 400.
constexpr int kStripHeight = 52;

// The one-digit amount boxes. kHidingOptions hides them together with zdJEXX when cfgNoPrtJEXX is
// ticked.
const QStringList kDigitBoxes = {QStringLiteral("zdYY"), QStringLiteral("zdQW"), QStringLiteral("zdBW"),
                                 QStringLiteral("zdSW"), QStringLiteral("zdWY"), QStringLiteral("zdQY"),
                                 QStringLiteral("zdBY"), QStringLiteral("zdSY"), QStringLiteral("zdY"),
                                 QStringLiteral("zdJ"),  QStringLiteral("zdF")};

// A marker rectangle over the picture: red, dotted or dash-dotted, hatched while the
// pointer is well inside it; a click runs its command.
class ShapeBox : public QWidget {
public:
    // The name becomes the objectName, so the shape can be found by name like the other controls
    // on the picture. Mouse tracking is switched on because the hatching has to follow the pointer
    // even when no button is held.
    ShapeBox(const QString& name, Qt::PenStyle style, const QString& hint, QWidget* parent)
        : QWidget(parent)
        , style_(style)
    {
        setObjectName(name);
        setToolTip(hint);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }
    // Left empty until the form assigns it. mousePressEvent checks it first, so a shape without a
    // command ignores clicks.
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::red, 1, style_));
        painter.setBrush(hatched_ ? QBrush(Qt::red, Qt::BDiagPattern) : QBrush(Qt::NoBrush));
        // The rectangle is shrunk by one pixel on the right and bottom so the one-pixel pen draws
        // all four edges inside the widget; otherwise the right and bottom edges would be clipped.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only the vertical position counts. With a height of 30, y from 6 to 24 hatches the box,
        // while y = 5 or 25 clears it. The left and right edges are not tested.
        const int y = int(event->position().y());
        setHatched(y > 5 && y < height() - 5);
    }
    // Once the pointer leaves, move events stop arriving, so the hatching would otherwise stay on.
    void leaveEvent(QEvent*) override { setHatched(false); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && clicked)
            clicked();
    }

private:
    // The widget is repainted only when the state flips, not on every mouse move.
    void setHatched(bool on)
    {
        if (on != hatched_) {
            hatched_ = on;
            update();
        }
    }
    Qt::PenStyle style_;
    bool hatched_ = false;
};

// The boxes an option hides while ticked; those a form lacks are passed over.
const QList<std::pair<QString, QStringList>> kHidingOptions = {
    {QStringLiteral("cfgNoPrtDate"),
     {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi"), QStringLiteral("zdNianYueRi"),
      QStringLiteral("cgNian"), QStringLiteral("cgYue"), QStringLiteral("cgRi"), QStringLiteral("cgNianYueRi")}},
    {QStringLiteral("cfgNoPrtOutter"),
     {QStringLiteral("zdOutComp"), QStringLiteral("zdOutBank"), QStringLiteral("zdOutBankAcct"),
      QStringLiteral("zdOutProv"), QStringLiteral("zdOutCity")}},
    {QStringLiteral("cfgNoPrtJEXX"), QStringList{QStringLiteral("zdJEXX")} + kDigitBoxes},
    {QStringLiteral("cfgNoPrtJEDX"), {QStringLiteral("zdJEDX")}},
};
// Options whose change redraws the date, and those that apply the amount again.
const QStringList kDateOptions = {QStringLiteral("cfgDateChinese"), QStringLiteral("cfgMiniYear"),
                                  QStringLiteral("cfgPrintOutBankAcct"), QStringLiteral("cfgPrintOutBank")};
const QStringList kAmountOptions = {QStringLiteral("cfgNoPrtSheep"), QStringLiteral("cfgJEDXRMBChecked"),
                                    QStringLiteral("cfgJEDXWithMoneyName"), QStringLiteral("cfgJEXXWithMoneyCode"),
                                    QStringLiteral("cfgJEDXYuan")};

// The face date boxes: their counterfoil copies follow the date, not the face.
const QStringList kDateBoxes = {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi"),
                                QStringLiteral("zdNianYueRi")};
// Boxes the form fills from the date or the amount; the user never types into them.
const QStringList kFilledBoxes = kDateBoxes + QStringList{QStringLiteral("zdJEXX"), QStringLiteral("zdJEDX")};

// One digit a box: zdYY … zdF, their counterfoil copies and the upper-case digits.
const QRegularExpression kDigitBox(QStringLiteral("^(zd|cg|zdDX)(YY|QW|BW|SW|WY|QY|BY|SY|Y|J|F)$"),
                                   QRegularExpression::CaseInsensitiveOption);

// Reads the text of the three text-holding box kinds. A check box, any other widget, or a null
// pointer (qobject_cast of null yields null) gives an empty string, so asking for a box the form
// lacks reads as blank.
QString widgetText(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->toPlainText();
    return {};
}

// Sets the edit text of a combo rather than picking a list item, so text the list lacks still
// shows. A null pointer or any other widget type is ignored.
void setWidgetText(QWidget* widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        // setPlainText moves the cursor to the start and emits textChanged. Skipping an unchanged
        // text keeps the cursor where it is and avoids running the change handlers again, for
        // example when a box and its counterfoil copy mirror each other.
        if (plain->toPlainText() != text)
            plain->setPlainText(text);
    }
}

// Runs handler with the new text whenever the box's text changes.
void onTextChange(QWidget* widget, QObject* context, const std::function<void(const QString&)>& handler)
{
    // QLineEdit::textChanged and QComboBox::editTextChanged also fire on changes made in code, not
    // only on typing. QPlainTextEdit's signal carries no text, so that wrapper reads it back.
    // Every connection uses context, so it ends when context is destroyed.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QObject::connect(edit, &QLineEdit::textChanged, context, handler);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        QObject::connect(box, &QComboBox::editTextChanged, context, handler);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        QObject::connect(plain, &QPlainTextEdit::textChanged, context, [plain, handler] { handler(plain->toPlainText()); });
}

// The address book's bank and account of a full name: the first row in name order.
std::optional<std::pair<QString, QString>> bankAndAccountOf(Database& db, const QString& name)
{
    // The stored name is trimmed on both sides before it is compared, so stored names padded with
    // spaces still match. With no matching row the result is nullopt; otherwise it is (bank,
    // account) from the first row returned.
    SqlQuery row = db.query(QStringLiteral("Select 开户银行, 开户行账号 From CKPersonalInfoTable "
                                           "where rtrim(ltrim(全称))=:name order by 全称"),
                            {{QStringLiteral("name"), name}});
    if (!row.next())
        return std::nullopt;
    return std::make_pair(row.value(0).toString(), row.value(1).toString());
}

} // namespace

// The print pass reads the boxes on the picture; the kind may keep items off the paper.
class TfmBillForm::PrintSourceImpl : public WidgetPrintSource {
public:
    // Gives the print pass the picture panel, the bill type and the per-bill options. The currency
    // code is fetched only for bank bills. The source keeps a reference to the form, and the form
    // owns it through printSource_.
    explicit PrintSourceImpl(TfmBillForm& form)
        : WidgetPrintSource(form.context_, form.panelImgBg, form.kind_.billType,
                            {form.templateId_, form.kind_.bankBill, form.kind_.digitBoxPitch,
                             form.kind_.bankBill ? form.getMoneyCode() : QString(), form.kind_.copyLimit})
        , form_(form)
    {
    }
    // The item name is upper-cased before the form is asked whether it prints.
    bool includeItem(const QString& itemName) const override { return form_.printsItem(itemName.toUpper()); }
    QString controlValue(const QString& itemName) override
    {
        // The kind may replace the text a box would print; the base class's value is passed in so
        // the kind can keep or rewrite it.
        return form_.kind_.printedText(itemName, WidgetPrintSource::controlValue(itemName));
    }
    // A payee combo still showing only the prompt would print the prompt, so it is emptied before
    // the pass. It is not put back afterwards.
    void beforePrintPass() override
    {
        if (auto* payee = qobject_cast<QComboBox*>(form_.boxWidget(form_.kind_.payeeNameBox()));
            payee && !form_.kind_.payeePrompt.isEmpty() && payee->currentText() == form_.kind_.payeePrompt)
            payee->setEditText(QString());
    }
    void showTemplateChooser() override { form_.cbFirstTypeName->setVisible(true); }
    // A kind-specific message, when the kind has one, replaces the base class's wording.
    QString noTemplateMessage() const override
    {
        return form_.kind_.noTemplateMessage.isEmpty() ? WidgetPrintSource::noTemplateMessage()
                                                       : form_.kind_.noTemplateMessage;
    }

private:
    TfmBillForm& form_;
};

// The order of the build steps matters: buildControls creates layout_ and panelImgBg,
// buildOptionStrip puts the strip on panelImgBg, and buildToolBar inserts itself at index 1 of
// layout_. Nothing is read from the database until start(). WA_DeleteOnClose makes closing the
// window delete it.
TfmBillForm::TfmBillForm(AppContext& context, const BillKind& kind, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , kind_(kind)
    , session_(context, kind)
{
    setObjectName(kind.formName);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildOptionStrip();
    buildToolBar();
}

TfmBillForm::~TfmBillForm()
{
    // Releases context_.currentTemplateId only if it still names this form's template.
    forgetCurrentTemplate();
}

void TfmBillForm::forgetCurrentTemplate()
{
    // A form deleted after another one opened leaves that one's template current.
    if (context_.currentTemplateId == templateId_)
        context_.currentTemplateId = -1;
}

void TfmBillForm::start()
{
    openForm();
}

// Each command button is enabled only when its callback was handed over, and the deposit-slip
// tooltip changes with it. This can run at any time after construction.
void TfmBillForm::setCommands(BillFormCommands commands)
{
    commands_ = std::move(commands);
    btMoveXY->setEnabled(bool(commands_.wholeFormOffset));
    btDesign->setEnabled(bool(commands_.designMode));
    btOpenCheck->setEnabled(bool(commands_.openHistory));
    bt2CheckJZD->setEnabled(bool(commands_.depositSlip));
    bt2CheckJZD->setToolTip(commands_.depositSlip ? QStringLiteral("重填一张新单") : QStringLiteral("此功能尚未开放"));
}

QString TfmBillForm::templateName() const
{
    return cbFirstTypeName->currentText();
}

// Options are stored under their lower-case name, so the lookup ignores case. The result is null
// when the kind has no such option.
QCheckBox* TfmBillForm::option(const QString& name) const
{
    return options_.value(name.toLower());
}

QString TfmBillForm::optionChoice(const QString& name) const
{
    // A kind without that choice gives an empty string.
    const QComboBox* choice = choices_.value(name.toLower());
    return choice ? choice->currentText() : QString();
}

// The payee prompt counts as no text, so saves, look-ups and snapshots treat a payee box showing
// only the prompt as blank.
QString TfmBillForm::boxText(const QString& name) const
{
    const QString text = widgetText(boxWidget(name));
    return !kind_.payeePrompt.isEmpty() && text == kind_.payeePrompt ? QString() : text;
}

void TfmBillForm::setBoxText(const QString& name, const QString& text)
{
    setWidgetText(boxWidget(name), text);
}

QString TfmBillForm::amountEntryText() const
{
    return inputJEXX->text();
}

// Both steps always run, so the other entries are still finished when the amount is refused. The
// result is true only if both accepted their values.
bool TfmBillForm::finishEditing()
{
    const bool amountTaken = finishAmountEntry();
    const bool entriesTaken = finishEntries();
    return amountTaken && entriesTaken;
}

// Creates one box on the picture and registers it under its lower-case name for boxWidget. A
// drop-down is editable with NoInsert, so pressing Enter never adds the typed text to its list. It
// starts with only the fixed items and an empty edit text, and the form filters its events so that
// entering it can fill the list (fillListOnEntry).
QWidget* TfmBillForm::buildBox(const BoxSpec& described)
{
    QWidget* box = nullptr;
    switch (described.type) {
    case BoxType::Edit:
    case BoxType::ReadOnly: {
        auto* edit = new QLineEdit(panelImgBg);
        edit->setReadOnly(described.type == BoxType::ReadOnly);
        if (described.maxLength > 0)
            edit->setMaxLength(described.maxLength);
        // The digit boxes, face or counterfoil and in either case, hold one character, so it is
        // centred.
        if (kDigitBox.match(described.name).hasMatch())
            edit->setAlignment(Qt::AlignCenter);
        box = edit;
        break;
    }
    case BoxType::DropDown: {
        auto* combo = new QComboBox(panelImgBg);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (described.maxLength > 0)
            combo->lineEdit()->setMaxLength(described.maxLength);
        combo->addItems(described.fixedItems);
        combo->setEditText(QString());
        combo->installEventFilter(this);
        box = combo;
        break;
    }
    case BoxType::MultiLine:
        box = new QPlainTextEdit(panelImgBg);
        break;
    case BoxType::TickBox: {
        auto* tick = new QCheckBox(described.caption, panelImgBg);
        // A tick box marks the bill edited right here; connectBox skips tick boxes.
        connect(tick, &QCheckBox::toggled, this, [this] { session_.edited(); });
        box = tick;
        break;
    }
    }
    box->setObjectName(described.name);
    if (!described.hint.isEmpty())
        box->setToolTip(described.hint);
    boxes_.insert(described.name.toLower(), box);
    return box;
}

// A box's change marks the bill changed (unless the form filled it) and reaches its
// counterfoil copy.
void TfmBillForm::connectBox(const BoxSpec& described, QWidget* box)
{
    if (described.type == BoxType::TickBox)
        return;
    // A date box gets no counterfoil twin, because drawDate writes the counterfoil date
    // separately. A box marks the bill edited only when it is writable, its spec allows it, and
    // the form does not fill it from the date or the amount.
    QWidget* twin = kDateBoxes.contains(described.name, Qt::CaseInsensitive) ? nullptr : boxWidget(counterfoilTwin(described.name));
    const bool editable = described.type != BoxType::ReadOnly && described.marksChanged
                          && !kFilledBoxes.contains(described.name, Qt::CaseInsensitive);
    // A box with neither a twin nor change marking gets no handler at all.
    if (!twin && !editable)
        return;
    onTextChange(box, this, [this, twin, editable](const QString& text) {
        // The payee prompt reaches the counterfoil copy as empty text.
        if (twin)
            setWidgetText(twin, text == kind_.payeePrompt ? QString() : text);
        if (editable)
            session_.edited();
    });
}

// Builds the form top to bottom: tab panel, scroll area and picture. buildToolBar later slots the
// tool bar in between. SetNoConstraint stops the layout from forcing a minimum window size from
// its children; fitFrame sizes the frame instead.
void TfmBillForm::buildControls()
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(2);
    layout_->setSizeConstraint(QLayout::SetNoConstraint);

    tabPanel = new QWidget(this);
    tabPanel->setObjectName(QStringLiteral("panelTab"));
    auto* tabs = new QHBoxLayout(tabPanel);
    tabs->setContentsMargins(0, 0, 0, 0);
    tbcCheckTypeName = new QTabBar(tabPanel);
    tbcCheckTypeName->setObjectName(QStringLiteral("tbcCheckTypeName"));
    tbcCheckTypeName->setExpanding(false);
    cbFirstTypeName = new QComboBox(tabPanel);
    cbFirstTypeName->setObjectName(QStringLiteral("cbFirstTypeName"));
    cbFirstTypeName->setMinimumWidth(180);
    tabs->addWidget(tbcCheckTypeName, 1);
    tabs->addWidget(cbFirstTypeName);
    layout_->addWidget(tabPanel);

    // A form taller or wider than the frame's work area scrolls its picture; the tabs and
    // the commands above it stay in view.
    pictureScroll_ = new QScrollArea(this);
    pictureScroll_->setObjectName(QStringLiteral("pictureScroll"));
    pictureScroll_->setFrameShape(QFrame::NoFrame);
    // The picture keeps the fixed size loadParam gives it instead of shrinking to the viewport, so
    // a smaller viewport shows scroll bars.
    pictureScroll_->setWidgetResizable(false);
    pictureScroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout_->addWidget(pictureScroll_, 1);
    panelImgBg = new QWidget;
    panelImgBg->setObjectName(QStringLiteral("panelImgBg"));
    pictureScroll_->setWidget(panelImgBg);
    bgImage = new QLabel(panelImgBg);
    bgImage->setObjectName(QStringLiteral("bgImage"));
    bgImage->move(0, 0);
    // Clicks on the picture reach eventFilter, which calls pictureClick.
    bgImage->installEventFilter(this);

    // Every box is built before any is connected, because connectBox looks up each box's
    // counterfoil twin, which may come later in kind_.boxes.
    for (const BoxSpec& described : kind_.boxes)
        buildBox(described);
    for (const BoxSpec& described : kind_.boxes)
        connectBox(described, boxWidget(described.name));
    // Extra tick items are named DEFCHECK0, DEFCHECK1 and so on. loadCheckBox reuses them and
    // creates more when a template lists more titles.
    for (int i = 0; i < kind_.tickItemCount; ++i) {
        auto* box = new QCheckBox(panelImgBg);
        box->setObjectName(QStringLiteral("DEFCHECK%1").arg(i));
        connect(box, &QCheckBox::toggled, this, [this] { session_.edited(); });
    }
    // The clickable shapes exist only for kinds with a picker caption: dotted for the drawer,
    // dash-dotted for the payee.
    if (!kind_.drawerPickerCaption.isEmpty()) {
        auto* shape = new ShapeBox(kind_.drawerShape, Qt::DotLine, kind_.drawerShapeHint, panelImgBg);
        shape->clicked = [this] { pickDrawer(); };
    }
    if (!kind_.payeePickerCaption.isEmpty()) {
        auto* shape = new ShapeBox(kind_.payeeShape, Qt::DashDotLine, kind_.payeeShapeHint, panelImgBg);
        shape->clicked = [this] { pickPayee(); };
    }

    // inputJEXX is the overlay laid over whichever amount box takes focus. textEdited fires only
    // on typing, not on setText, so normalising the text in code neither marks the bill edited nor
    // copies it. When the kind does not write back, typing is copied into zdJEXX as it happens.
    inputJEXX = new QLineEdit(panelImgBg);
    inputJEXX->setObjectName(QStringLiteral("inputJEXX"));
    inputJEXX->setToolTip(QStringLiteral("金额大写(只需输入小写,回车自动转换大写),"));
    inputJEXX->installEventFilter(this);
    connect(inputJEXX, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!kind_.amountEntryWritesBack)
            setBoxText(QStringLiteral("zdJEXX"), text);
        session_.edited();
    });
    // Focusing one of these boxes opens the overlay over it. eventFilter casts them to QLineEdit,
    // so every listed box must be a line edit.
    for (const QString& name : kind_.amountEntryBoxes)
        if (QWidget* box = boxWidget(name))
            box->installEventFilter(this);

    // Everything on the picture starts hidden until the layout cache places it.
    for (QWidget* child : panelImgBg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != bgImage)
            child->hide();

    // The prompt is set before the change handler is connected, so showing it does not reach
    // setInComp. Afterwards every edit-text change records the payee name and, if the kind asks,
    // fills its bank.
    if (auto* payee = qobject_cast<QComboBox*>(boxWidget(kind_.payeeNameBox()))) {
        if (!kind_.payeePrompt.isEmpty())
            payee->setEditText(kind_.payeePrompt);
        connect(payee, &QComboBox::editTextChanged, this, [this](const QString& text) {
            setInComp(text);
            if (kind_.payeeChangeFillsBank)
                fillBankFromName(QStringLiteral("In"));
        });
        // Enter looks the typed text up (by name or input code); picking a list item looks it up
        // by name.
        connect(payee->lineEdit(), &QLineEdit::returnPressed, this, &TfmBillForm::payeeEntered);
        connect(payee, &QComboBox::textActivated, this, &TfmBillForm::payeePicked);
        if (kind_.payeeLeaveListsAccounts)
            payee->lineEdit()->installEventFilter(this);
    }
    // The drawer name box gets up to three independent wirings, each switched by its own kind
    // flag. drawerChanged runs both on each text change and on Enter.
    if (auto* drawer = qobject_cast<QComboBox*>(boxWidget(kind_.drawerNameBox()))) {
        if (kind_.drawerLeaveFillsBank)
            drawer->lineEdit()->installEventFilter(this);
        if (kind_.drawerEnterFinds) {
            connect(drawer->lineEdit(), &QLineEdit::returnPressed, this, &TfmBillForm::drawerEntered);
            connect(drawer, &QComboBox::textActivated, this, &TfmBillForm::drawerPicked);
        }
        if (kind_.drawerChangeFillsBank || kind_.drawerChangeAppliesSender) {
            connect(drawer, &QComboBox::editTextChanged, this, &TfmBillForm::drawerChanged);
            connect(drawer->lineEdit(), &QLineEdit::returnPressed, this, &TfmBillForm::drawerChanged);
        }
    }
    // The account and bank names are copied into the lambda by init-capture, because C++17 lambdas
    // cannot capture structured bindings.
    for (const auto& [accountBox, bankBox] : kind_.accountBanks)
        if (QWidget* account = boxWidget(accountBox))
            onTextChange(account, this, [this, accountBox = accountBox, bankBox = bankBox](const QString&) {
                accountChanged(accountBox, bankBox);
            });
    for (const BoxSpec& described : kind_.boxes) {
        // A new province offers its own cities on the next entry.
        if (described.list == BoxList::Cities)
            if (auto* city = qobject_cast<QComboBox*>(boxWidget(described.name)))
                onTextChange(boxWidget(described.listName), city, [city](const QString&) {
                    // Clearing the list keeps the city text the user typed, and signals are
                    // blocked so the clear runs none of the city box's own handlers.
                    const QString text = city->currentText();
                    QSignalBlocker block(city);
                    city->clear();
                    city->setEditText(text);
                });
    }
    if (kind_.picksPreEnteredNumbers)
        if (auto* number = qobject_cast<QComboBox*>(boxWidget(QStringLiteral("zdPJBH"))))
            connect(number, &QComboBox::textActivated, this, &TfmBillForm::numberPicked);

    // textActivated fires only when the user picks an entry, not on setCurrentText, so code that
    // changes the template calls templateChange itself.
    connect(cbFirstTypeName, &QComboBox::textActivated, this, [this] { templateChange(); });
    connect(tbcCheckTypeName, &QTabBar::tabBarClicked, this, &TfmBillForm::tabClick);
}

// The strip is a child of the picture panel, and loadParam places it under the picture. An option
// with choices becomes a labelled combo that redraws the date when changed; any other option
// becomes a tick box wired by connectOption.
void TfmBillForm::buildOptionStrip()
{
    shortbar = new QWidget(panelImgBg);
    shortbar->setObjectName(QStringLiteral("shortbar"));
    auto* rows = new QVBoxLayout(shortbar);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    for (const OptionSpec& described : kind_.options) {
        if (!described.choices.isEmpty()) {
            auto* choice = new QComboBox(shortbar);
            choice->setObjectName(described.name);
            choice->setToolTip(described.hint);
            choice->addItems(described.choices);
            choices_.insert(described.name.toLower(), choice);
            (described.firstRow() ? first : second)->addWidget(new QLabel(described.caption, shortbar));
            (described.firstRow() ? first : second)->addWidget(choice);
            connect(choice, &QComboBox::currentTextChanged, this, [this] { SelDateCloseUp(); });
            continue;
        }
        auto* box = new QCheckBox(described.caption, shortbar);
        box->setObjectName(described.name);
        box->setToolTip(described.hint);
        box->setChecked(described.stored);
        options_.insert(described.name.toLower(), box);
        (described.firstRow() ? first : second)->addWidget(box);
        connectOption(box);
    }
    // The currency combo exists for every kind, so the code that reads it needs no check. Only
    // bank bills show it and its label.
    cfgMoneyType = new QComboBox(shortbar);
    cfgMoneyType->setObjectName(QStringLiteral("cfgMoneyType"));
    if (kind_.bankBill)
        first->addWidget(new QLabel(QStringLiteral("币种:"), shortbar));
    else
        cfgMoneyType->hide();
    auto* remember = new QPushButton(kind_.rememberCaption, shortbar);
    remember->setObjectName(QStringLiteral("btRmember"));
    SelDate = new QDateEdit(shortbar);
    SelDate->setObjectName(QStringLiteral("SelDate"));
    SelDate->setCalendarPopup(true);
    SelDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    if (kind_.bankBill)
        first->addWidget(cfgMoneyType);
    first->addWidget(remember);
    first->addStretch();
    second->addWidget(SelDate);
    second->addStretch();

    connect(cfgMoneyType, &QComboBox::currentTextChanged, this, &TfmBillForm::currencyChange);
    connect(remember, &QPushButton::clicked, this, &TfmBillForm::rememberOptions);
    // A date change marks the bill edited and redraws every date box.
    connect(SelDate, &QDateEdit::dateChanged, this, [this] {
        session_.edited();
        SelDateCloseUp();
    });
}

// An option name may appear in several lists and gets a handler for each. Ticking cfgNoPrtDate
// also hides the date picker, and each toggle of cfgChangeInOuter swaps the two parties again.
void TfmBillForm::connectOption(QCheckBox* box)
{
    const QString name = box->objectName();
    if (kDateOptions.contains(name))
        connect(box, &QCheckBox::toggled, this, [this] { SelDateCloseUp(); });
    if (kAmountOptions.contains(name))
        connect(box, &QCheckBox::toggled, this, [this] { finishAmountEntry(); });
    for (const auto& [option, hidden] : kHidingOptions)
        if (option == name)
            connect(box, &QCheckBox::toggled, this, [this, hidden = hidden, name](bool on) {
                hideOrPlace(hidden, on);
                if (name == QLatin1String("cfgNoPrtDate"))
                    SelDate->setVisible(!on);
            });
    if (name == QLatin1String("cfgChangeInOuter"))
        connect(box, &QCheckBox::toggled, this, &TfmBillForm::swapParties);
}

// The int is cast to a standard style icon. Buttons go into the flow layout, so they wrap onto
// further rows when the form is narrow.
QToolButton* TfmBillForm::addToolButton(const QString& name, const QString& caption, const QString& hint, int icon)
{
    auto* button = new QToolButton(toolBarCheck);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBarCheck->layout()->addWidget(button);
    return button;
}

// The FlowLayout constructed with toolBarCheck as parent becomes that widget's layout. Index 1
// puts the bar between the tab panel and the picture.
void TfmBillForm::buildToolBar()
{
    toolBarCheck = new QWidget(this);
    toolBarCheck->setObjectName(QStringLiteral("toolBarCheck"));
    new FlowLayout(toolBarCheck);
    btUpOrDown = addToolButton(kind_.upDownButton, QStringLiteral("下"), {}, QStyle::SP_ArrowDown);
    btMoveXY = addToolButton(QStringLiteral("btMoveXY"), QStringLiteral("整体偏移"), QStringLiteral("打印整体偏移"),
                             QStyle::SP_ArrowRight);
    btDesign = addToolButton(QStringLiteral("btDesign"), QStringLiteral("设计模式"),
                             QStringLiteral("单据模板的细节项目调整"), QStyle::SP_FileDialogDetailedView);
    btSaveSKRen = addToolButton(QStringLiteral("btSaveSKRen"), kind_.savePayeeCaption, kind_.savePayeeHint,
                                QStyle::SP_DirHomeIcon);
    bt2CheckJZD = addToolButton(QStringLiteral("bt2CheckJZD"), QStringLiteral("转进账单(&T)"),
                                QStringLiteral("此功能尚未开放"), QStyle::SP_ArrowForward);
    btOpenCheck = addToolButton(QStringLiteral("btOpenCheck"), QStringLiteral("打开(&O)"),
                                QStringLiteral("打开历史保存的单据"), QStyle::SP_DialogOpenButton);
    btNewCheck = addToolButton(QStringLiteral("btNewCheck"), QStringLiteral("新建(&N)"), QStringLiteral("重填一张新单"),
                               QStyle::SP_FileIcon);
    btSaveAs = addToolButton(QStringLiteral("btSaveAs"), QStringLiteral("复制(&C)"),
                             QStringLiteral("将保存过的单据复制为一张新单~"), QStyle::SP_FileLinkIcon);
    btSaveCheck = addToolButton(QStringLiteral("btSaveCheck"), QStringLiteral("保存(&S)"),
                                QStringLiteral("保存填写的快递数据"), QStyle::SP_DialogSaveButton);
    btPrint1 = addToolButton(QStringLiteral("btPrint1"), QStringLiteral("单张打印(&P)"),
                             QStringLiteral("打印一张当前填写的单子"), QStyle::SP_ComputerIcon);
    btPreview = addToolButton(QStringLiteral("btPreview"), QStringLiteral("预览(&V)"),
                              QStringLiteral("看看这张票据打印出来的样子（Alt+V）"), QStyle::SP_FileDialogContentsView);
    btPrintAndSave = addToolButton(QStringLiteral("btPrintAndSave"), QStringLiteral("打印并保存"),
                                   QStringLiteral("打印一张当前填写的单子并保存"), QStyle::SP_DriveFDIcon);
    btMultiPrintF = addToolButton(QStringLiteral("btMultiPrintF"), QStringLiteral("重复打印"),
                                  QStringLiteral("重复打印多份当前填写的票据"), QStyle::SP_BrowserReload);
    btClose = addToolButton(QStringLiteral("btClose"), QStringLiteral("关闭&C"), {}, QStyle::SP_DialogCloseButton);
    // A command whose window the main window has not handed over stays disabled.
    for (QToolButton* button : {bt2CheckJZD, btSaveAs, btMoveXY, btDesign, btOpenCheck})
        button->setEnabled(false);
    bt2CheckJZD->setVisible(kind_.convertsToDepositSlip);
    btMultiPrintF->setVisible(kind_.repeatPrint);
    layout_->insertWidget(1, toolBarCheck);

    connect(btUpOrDown, &QToolButton::clicked, this, [this] { placeToolBar(!barAtBottom_); });
    // The template id is published first, so context_.currentTemplateId names this form's template
    // while the command runs.
    connect(btMoveXY, &QToolButton::clicked, this, [this] {
        context_.currentTemplateId = templateId_;
        commands_.wholeFormOffset();
    });
    connect(btDesign, &QToolButton::clicked, this, [this] {
        context_.currentTemplateId = templateId_;
        commands_.designMode();
    });
    connect(btOpenCheck, &QToolButton::clicked, this, [this] { commands_.openHistory(); });
    connect(btSaveSKRen, &QToolButton::clicked, this, &TfmBillForm::savePayeeClick);
    connect(bt2CheckJZD, &QToolButton::clicked, this, &TfmBillForm::convertClick);
    connect(btNewCheck, &QToolButton::clicked, this, &TfmBillForm::newClick);
    connect(btSaveAs, &QToolButton::clicked, this, &TfmBillForm::copyClick);
    connect(btSaveCheck, &QToolButton::clicked, this, &TfmBillForm::saveClick);
    connect(btPrint1, &QToolButton::clicked, this, &TfmBillForm::printClick);
    connect(btPreview, &QToolButton::clicked, this, &TfmBillForm::previewClick);
    connect(btPrintAndSave, &QToolButton::clicked, this, &TfmBillForm::printAndSaveClick);
    connect(btMultiPrintF, &QToolButton::clicked, this, &TfmBillForm::repeatPrintClick);
    // The frame around the form closes with it (and asks the form first).
    connect(btClose, &QToolButton::clicked, this, [this] { frameWidget()->close(); });
}

// The bar is taken out and put back either after the picture or at index 1 under the tabs. The
// button's caption and arrow then show the direction of its next move.
void TfmBillForm::placeToolBar(bool bottom)
{
    barAtBottom_ = bottom;
    layout_->removeWidget(toolBarCheck);
    if (bottom)
        layout_->addWidget(toolBarCheck);
    else
        layout_->insertWidget(1, toolBarCheck);
    btUpOrDown->setText(bottom ? QStringLiteral("上") : QStringLiteral("下"));
    btUpOrDown->setIcon(style()->standardIcon(bottom ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

QDate TfmBillForm::today() const
{
    // A valid date held in the context overrides the system date.
    return context_.today.isValid() ? context_.today : QDate::currentDate();
}

void TfmBillForm::openForm()
{
    // Signals are blocked while the currency list fills, so neither the filling nor restoring the
    // current name runs currencyChange, which would mark the bill edited.
    cfgMoneyType->blockSignals(true);
    try {
        cfgMoneyType->addItems(loadMoneyTypeList(context_.db()));
        if (kind_.picksPreEnteredNumbers)
            if (auto* number = qobject_cast<QComboBox*>(boxWidget(QStringLiteral("zdPJBH")))) {
                number->addItems(BillStore(context_.db(), kind_).unusedNumbers());
                number->setEditText(QString());
            }
    } catch (const DatabaseError&) {
        // The lists stay short; the form is still usable.
    }
    cfgMoneyType->setCurrentText(currencyName_);
    cfgMoneyType->blockSignals(false);
    session_.announce = true;
    // -1 marks a bill that has no stored record yet.
    session_.recordNumber = -1;

    Catalogue& catalogue = context_.catalogue();
    int id = -1;
    try {
        id = catalogue.loadDefaultCheckTypeId(kind_.billType);
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text(), QStringLiteral("错误"), UserMessages::Icon::Error);
    }
    // Without a default template there is nothing to show. The close is queued, so it runs only
    // after openForm has returned to the event loop.
    if (id <= 0) {
        templateId_ = -1;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    templateId_ = id;
    context_.currentTemplateId = id;

    // The drawer the program read at start, when the default-drawer switch was on.
    if (const TPerson* drawer = context_.defaultDrawer())
        setSender(drawer);
    // Writes today into the date picker and the date boxes before the template loads.
    SelDate->setDate(today());
    SelDateCloseUp();

    try {
        cbFirstTypeName->addItems(catalogue.loadCheckTypeLastNameList(kind_.billType));
    } catch (const DatabaseError&) {
    }
    cbFirstTypeName->setCurrentText(catalogue.loadCheckTypeLastNameByID(id));
    // The tabs first: the window takes its height from the strip they fill.
    buildCommonBlocks();
    // Zero cannot equal a positive template id, so the following templateChange always loads the
    // layout.
    loadedId_ = 0;
    templateChange();
    // Taken only after everything is filled, so opening the form does not count as an unsaved
    // change.
    markUnchanged();
}

// Rebuilds the tabs from the catalogue's common templates, with the template-management tab always
// last. The tab whose text matches the chosen template becomes current. Signals are blocked while
// the tabs are removed and added.
void TfmBillForm::buildCommonBlocks()
{
    QSignalBlocker block(tbcCheckTypeName);
    while (tbcCheckTypeName->count() > 0)
        tbcCheckTypeName->removeTab(0);
    for (const QString& name : context_.catalogue().loadCommonTypeLastNameList(kind_.billType))
        tbcCheckTypeName->addTab(name);
    tbcCheckTypeName->addTab(kCommonTab);
    for (int i = 0; i < tbcCheckTypeName->count(); ++i)
        if (tbcCheckTypeName->tabText(i) == templateName())
            tbcCheckTypeName->setCurrentIndex(i);
}

// Captured before anything changes, so a bill that had nothing to save is marked unchanged again
// after the new template fills the boxes.
void TfmBillForm::templateChange()
{
    // Another template shows the same bill: one that had nothing to save still has not.
    const bool unchanged = !hasUnsavedChanges();
    session_.templateChanged();
    const QString name = templateName();
    int id = 0;
    try {
        id = context_.catalogue().loadCheckTypeIDByFirstAndLastName(kind_.billType, name);
    } catch (const DatabaseError&) {
    }
    // A template picked from the list that no longer exists keeps the form as it is.
    if (id > 0)
        templateId_ = id;
    // Loads the new layout, applies the amount again under the new template's options, and moves
    // the tab selection with signals blocked so no tab click handler runs.
    initFormType();
    setJEXX(inputJEXX->text());
    updateTitle();
    context_.currentTemplateId = templateId_;
    for (int i = 0; i < tbcCheckTypeName->count(); ++i)
        if (tbcCheckTypeName->tabText(i) == name) {
            QSignalBlocker block(tbcCheckTypeName);
            tbcCheckTypeName->setCurrentIndex(i);
        }
    if (unchanged)
        markUnchanged();
}

bool TfmBillForm::setCurrentCheckType(const QString& name)
{
    // A name not in the list returns false and leaves the template as it was; the caller decides
    // what to tell the user.
    const int index = cbFirstTypeName->findText(name);
    if (index < 0)
        return false;
    cbFirstTypeName->setCurrentIndex(index);
    templateChange();
    return true;
}

// Refills the chooser and reselects the template the context names as current, which can differ
// from this form's own templateId_.
void TfmBillForm::reloadTemplateList()
{
    Catalogue& catalogue = context_.catalogue();
    QSignalBlocker block(cbFirstTypeName);
    cbFirstTypeName->clear();
    try {
        cbFirstTypeName->addItems(catalogue.loadCheckTypeLastNameList(kind_.billType));
    } catch (const DatabaseError&) {
    }
    if (context_.currentTemplateId > 0)
        cbFirstTypeName->setCurrentText(catalogue.loadCheckTypeLastNameByID(context_.currentTemplateId));
}

void TfmBillForm::tabClick(int index)
{
    // A negative index means the click missed every tab.
    if (index < 0)
        return;
    // A pending amount is taken before the template changes.
    finishAmountEntry();
    const QString name = tbcCheckTypeName->tabText(index);
    if (name == kCommonTab) {
        if (commands_.templateManagement) {
            context_.currentTemplateId = templateId_;
            commands_.templateManagement();
        }
        // Rebuilding the tabs is queued until after this click handler has returned, so the bar is
        // not rebuilt while its own click signal is still being delivered.
        QMetaObject::invokeMethod(this, [this] { buildCommonBlocks(); }, Qt::QueuedConnection);
        return;
    }
    if (!setCurrentCheckType(name))
        context_.messages().show(QStringLiteral("模板(") + name
                                 + QStringLiteral(")不存在或被重命名了，请关闭填单界面并重新填开,以刷新模板列表！"));
}

// The template's settings cache is reopened on every call, but the picture, option states and
// layout are loaded only when the template differs from loadedId_. Setting loadedId_ to 0 or -1
// therefore forces a full load.
void TfmBillForm::initFormType()
{
    Catalogue& catalogue = context_.catalogue();
    cache_ = catalogue.OpenCheckInif(templateId_);
    if (templateId_ == loadedId_)
        return;
    loadParam();
    loadCheckBoxsConfig();
    setFormControlsPosition(catalogue, context_, kind_.billType, this, cache_.get());
    // Lists that depend on the template are read again on the next entry.
    for (const BoxSpec& described : kind_.boxes) {
        // Dictionary lists are emptied and keep their text, because fillListOnEntry reads them for
        // the current templateId_.
        if (described.list != BoxList::Dictionary && described.list != BoxList::SharedDictionary)
            continue;
        if (auto* box = qobject_cast<QComboBox*>(boxWidget(described.name))) {
            const QString text = box->currentText();
            QSignalBlocker block(box);
            box->clear();
            box->setEditText(text);
        }
    }
    loadedId_ = templateId_;
    templateLoaded();
}

// Reloads the picture and the layout of the current template whether or not it changed, for
// example after its settings were edited.
void TfmBillForm::refreshLayout()
{
    loadParam();
    cache_ = context_.catalogue().OpenCheckInif(templateId_);
    setFormControlsPosition(context_.catalogue(), context_, kind_.billType, this, cache_.get());
}

// Reads the template's height, width, picture file and tick titles. With no matching row, or on a
// database error, the panel keeps its old size and picture. The picture is stretched to exactly
// width×height; QImage::scaled ignores the aspect ratio by default.
void TfmBillForm::loadParam()
{
    bgImage->move(0, 0);
    bgImage->show();
    int width = 0;
    int height = 0;
    QString imageFile;
    try {
        SqlQuery row = context_.db().query(
            QStringLiteral("select Theight,Twidth,imgFile,CheckBoxs from ckTypetable where checktypeid=:id"),
            {{QStringLiteral("id"), templateId_}});
        if (!row.next())
            return;
        height = row.value(0).toInt();
        width = row.value(1).toInt();
        imageFile = row.value(2).toString();
        loadCheckBox(row.value(3).toString());
    } catch (const DatabaseError&) {
        return;
    }

    panelImgBg->setFixedSize(width, height + kStripHeight);
    bgImage->setGeometry(0, 0, width, height);
    shortbar->setGeometry(0, height, width, kStripHeight);
    shortbar->show();
    fitFrame();

    const QImage picture = templatePicture(context_.db(), context_.getRunPath(), imageFile);
    if (!picture.isNull())
        bgImage->setPixmap(QPixmap::fromImage(picture.scaled(width, height)));
}

// The old items keep their widgets but lose their texts, and only items named in the new titles
// are listed again. For "A,B", defCheck0 shows A and defCheck1 shows B. Because titles come from a
// comma split, an item's title never contains a comma, which getItemCheckTitle and
// setItemCheckTitle rely on.
void TfmBillForm::loadCheckBox(const QString& titles)
{
    for (QCheckBox* box : std::as_const(tickItems_))
        box->setText(QString());
    tickItems_.clear();
    const QString trimmed = trimText(titles);
    if (trimmed.isEmpty())
        return;
    const QStringList list = trimmed.split(QLatin1Char(','));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString name = QStringLiteral("defCheck%1").arg(i);
        auto* box = qobject_cast<QCheckBox*>(findNamedControl(this, name));
        if (!box) {
            box = new QCheckBox(panelImgBg);
            // A created item gets the upper-case name, is hidden, and is staggered at (20·i, 30·i)
            // until the layout places it.
            box->setObjectName(name.toUpper());
            box->move(int(i) * 20, int(i) * 30);
            box->hide();
            connect(box, &QCheckBox::toggled, this, [this] { session_.edited(); });
        }
        box->setText(list[i]);
        box->setToolTip(list[i]);
        box->setStyleSheet(QStringLiteral("background-color: #ffb9b9;")); // 12171775
        tickItems_ << box;
    }
}

// Reads each stored option from the template's settings cache. A choice with no stored value uses
// its default choice. A tick with tickedUnlessZero is ticked unless the stored text is "0", so an
// empty value ticks it; any other tick is ticked only by "1".
void TfmBillForm::loadCheckBoxsConfig()
{
    for (const OptionSpec& described : kind_.options) {
        if (!described.stored)
            continue;
        const QString value = Catalogue::getInifCheckConfigByName(cache_.get(), described.name);
        if (QComboBox* choice = choices_.value(described.name.toLower())) {
            // A stored text the list lacks leaves the choice as it is.
            const int index = choice->findText(value.isEmpty() ? described.defaultChoice : value);
            if (index >= 0)
                choice->setCurrentIndex(index);
            continue;
        }
        option(described.name)->setChecked(described.tickedUnlessZero ? value != QLatin1String("0") : value == QLatin1String("1"));
    }
    if (!kind_.bankBill) {
        SelDateCloseUp();
        return;
    }
    // A bank bill with no stored currency uses 人民币. The cached code is dropped so getMoneyCode
    // looks it up again, and the combo is set with signals blocked so the change is not counted as
    // an edit.
    QString money = Catalogue::getInifCheckConfigByName(cache_.get(), QStringLiteral("cfgDefaultMoney"));
    if (money.isEmpty())
        money = QStringLiteral("人民币");
    currencyName_ = money;
    abbreviation_.reset();
    {
        QSignalBlocker block(cfgMoneyType);
        cfgMoneyType->setCurrentText(money);
    }
    SelDateCloseUp();
    setJEXX(inputJEXX->text());
}

// The titles of the ticked items, joined with commas in item order. With none ticked the result is
// empty.
QString TfmBillForm::getItemCheckTitle() const
{
    QStringList titles;
    for (const QCheckBox* box : tickItems_)
        if (box->isChecked())
            titles << box->text();
    return titles.join(QLatin1Char(','));
}

void TfmBillForm::setItemCheckTitle(const QString& titles)
{
    // Each item is ticked exactly when its title is in the list, so an empty string unticks every
    // item.
    const QStringList list = titles.split(QLatin1Char(','));
    for (QCheckBox* box : std::as_const(tickItems_))
        box->setChecked(list.contains(box->text()));
}

void TfmBillForm::updateTitle()
{
    setWindowTitle(session_.title(templateName()));
}

void TfmBillForm::beginAmountEntry(QLineEdit* over)
{
    // Only a write-back kind edits the box's own amount: the overlay starts from that box's
    // normalised text and remembers which box to write into. Other kinds keep the overlay's own
    // text.
    if (kind_.amountEntryWritesBack) {
        entryTarget_ = over;
        inputJEXX->setText(normalizeAmount(over->text()));
    }
    // The overlay covers the box exactly and selects its text, so the first key replaces the old
    // amount.
    inputJEXX->setGeometry(over->geometry());
    inputJEXX->show();
    inputJEXX->raise();
    inputJEXX->selectAll();
    inputJEXX->setFocus();
}

bool TfmBillForm::finishAmountEntry()
{
    // Hiding the focused overlay sends it a FocusOut, which eventFilter turns into another finish.
    // The flag makes that nested call return at once and report success.
    if (finishing_)
        return true;
    finishing_ = true;
    inputJEXX->setText(normalizeAmount(inputJEXX->text()));
    // Writes back only while the overlay is still showing, so a finish that comes after the
    // overlay was hidden cannot copy stale text into the last target.
    if (entryTarget_ && !inputJEXX->isHidden())
        entryTarget_->setText(inputJEXX->text());
    entryTarget_ = nullptr;
    const bool taken = setJEXX(inputJEXX->text());
    inputJEXX->hide();
    finishing_ = false;
    return taken;
}

bool TfmBillForm::setJEXX(const QString& text)
{
    // Only bank bills check amounts; every other kind takes any text.
    if (!kind_.bankBill)
        return true;
    const AmountEntry entry = readAmountEntry(text);
    // A refused amount shows its message and puts back acceptedAmount_, which is empty after
    // clearAmount or at start.
    if (entry.status != AmountEntry::Status::Ok) {
        context_.messages().show(entry.message(), kAmountCaption);
        // Typing mirrored the refused text into the figures: every amount box goes back
        // to the amount last taken, so paper and history never see the refused one.
        applyAmount(readAmountEntry(acceptedAmount_));
        return false;
    }
    applyAmount(entry);
    return true;
}

// Spreads one accepted amount over the boxes. Under the CurrencyOptions style, the currency code
// beside the figures and the currency name in the words follow their ticks, and zero figures stay
// blank. Any other style always adds both and writes zero as 0.00. The digit boxes get "0" when
// the amount is zero.
void TfmBillForm::applyAmount(const AmountEntry& entry)
{
    acceptedAmount_ = entry.text;
    inputJEXX->setText(entry.text);
    const QString abbreviation = getMoneyCode();
    const bool byOptions = kind_.amountStyle == AmountStyle::CurrencyOptions;
    AmountWording wording;
    wording.currencyName = currencyName_;
    wording.abbreviation = abbreviation;
    wording.figuresWithCode = !byOptions || option(QStringLiteral("cfgJEXXWithMoneyCode"))->isChecked();
    wording.wordsWithName = !byOptions || option(QStringLiteral("cfgJEDXWithMoneyName"))->isChecked();
    wording.wordsKeepRmb = option(QStringLiteral("cfgJEDXRMBChecked"))->isChecked();
    wording.zeroFigures = byOptions ? QString() : QStringLiteral("0.00");
    fillDigitBoxes(entry.fen == 0 ? QStringLiteral("0") : fenToYuanText(entry.fen));
    setBoxText(QStringLiteral("zdJEXX"), amountFigures(entry.fen, wording));
    setBoxText(QStringLiteral("zdJEDX"), amountWords(entry.fen, wording));
    amountApplied(entry.fen);
}

void TfmBillForm::fillDigitBoxes(const QString& amount)
{
    // A kind without cfgNoPrtSheep counts it as unticked.
    const QCheckBox* noSheep = option(QStringLiteral("cfgNoPrtSheep"));
    const QString abbreviation = getMoneyCode();
    WriteToJEGrid(context_, this, abbreviation, amount, abbreviation, noSheep && noSheep->isChecked(),
                  kind_.counterfoilDigits);
}

void TfmBillForm::clearAmount()
{
    // Clearing acceptedAmount_ as well means a later refused entry falls back to no amount at all.
    acceptedAmount_.clear();
    inputJEXX->clear();
    fillDigitBoxes(QStringLiteral("0"));
    setBoxText(QStringLiteral("zdJEXX"), QString());
    setBoxText(QStringLiteral("zdJEDX"), QString());
}

bool TfmBillForm::amountKey(QKeyEvent* event)
{
    // Enter takes the amount and swallows the key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        finishAmountEntry();
        return true;
    }
    const QString text = event->text();
    // Editing keys, keys with no text, and the decimal point pass through unchanged.
    if (text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape || text == QLatin1String("."))
        return false;
    const QChar c = text[0];
    // Space, the minus sign and any character from U+0041 upwards are refused and swallowed. '5'
    // (U+0035) and ',' pass, while 'a' (U+0061) and the full-width '５' (U+FF15) are refused. Every
    // other character below U+0041 passes to the overlay.
    if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c.unicode() >= 0x41) {
        context_.messages().show(QStringLiteral("请输入合法的数值，全角的数字、字母、标点符号可不行哦\r如果打开了全角，"
                                                "请shift+空格键切换或者试试小键盘吧~"));
        return true;
    }
    return false;
}

// The code is looked up once per currency and cached; currencyChange and loading a template drop
// the cache.
QString TfmBillForm::getMoneyCode()
{
    if (!abbreviation_)
        abbreviation_ = getMoneyCodeByName(context_.db(), currencyName_);
    return *abbreviation_;
}

void TfmBillForm::setMoneyName(const QString& name)
{
    cfgMoneyType->setCurrentText(name);
    // Called directly because setCurrentText emits no signal when the combo already shows that
    // name. A second call with the same name only marks the bill edited and takes the amount
    // again.
    currencyChange(name);
}

void TfmBillForm::currencyChange(const QString& text)
{
    // A new name drops the cached code. The bill is marked edited and the amount reapplied even
    // when the name is unchanged.
    if (text != currencyName_) {
        currencyName_ = text;
        abbreviation_.reset();
    }
    session_.edited();
    finishAmountEntry();
}

void TfmBillForm::setDate(const QDate& date)
{
    SelDate->setDate(date);
    SelDateCloseUp();
}

QDate TfmBillForm::date() const
{
    return SelDate->date();
}

// Redraws every date box from the picker and marks the bill edited. Option and load paths call
// this as well; those that must not leave a change call markUnchanged afterwards.
void TfmBillForm::SelDateCloseUp()
{
    drawDate(SelDate->date());
    session_.edited();
}

void TfmBillForm::drawDate(const QDate& date)
{
    // A missing option is read as unticked. All eight date boxes are written, and boxes the form
    // lacks are skipped by setBoxText.
    const QCheckBox* twoDigits = option(QStringLiteral("cfgMiniYear"));
    const QCheckBox* inWords = option(QStringLiteral("cfgDateChinese"));
    const BillDateParts parts = billDateParts(date, inWords && inWords->isChecked(),
                                              twoDigits && twoDigits->isChecked(), kind_.counterfoilDateRepeatsFace);
    const std::pair<const char*, QString> boxes[] = {
        {"zdNian", parts.year},   {"zdYue", parts.month},        {"zdRi", parts.day},          {"cgNian", parts.cgYear},
        {"cgYue", parts.cgMonth}, {"cgRi", parts.cgDay},         {"zdNianYueRi", parts.iso}, {"cgNianYueRi", parts.iso}};
    for (const auto& [name, text] : boxes)
        setBoxText(QString::fromLatin1(name), text);
}

void TfmBillForm::hideOrPlace(const QStringList& names, bool hide)
{
    for (const QString& name : names) {
        QWidget* control = boxWidget(name);
        if (!control)
            continue;
        // Showing goes through the template's layout cache, so the box returns to its stored place
        // rather than just reappearing.
        if (hide)
            control->hide();
        else
            setFormCtlPositionFromIni(name, cache_.get(), this);
    }
}

// Stores each stored option in the template's settings as "1"/"0" or as the choice text, plus the
// currency for bank bills when one is chosen. The open cache is released before the settings file
// is rebuilt, then reopened so later reads see the new values.
void TfmBillForm::rememberOptions()
{
    Catalogue& catalogue = context_.catalogue();
    for (const OptionSpec& described : kind_.options) {
        if (!described.stored)
            continue;
        if (!described.choices.isEmpty())
            catalogue.setCheckConfigByName(templateId_, described.name, optionChoice(described.name));
        else
            catalogue.setCheckConfigByName(templateId_, described.name,
                                           option(described.name)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (kind_.bankBill && !cfgMoneyType->currentText().isEmpty())
        catalogue.setCheckConfigByName(templateId_, QStringLiteral("cfgDefaultMoney"), cfgMoneyType->currentText());
    context_.messages().show(QStringLiteral("打印勾选及选项已记住！"));
    cache_.reset();
    catalogue.buildCheckIniFile(templateId_);
    cache_ = catalogue.OpenCheckInif(templateId_);
}

// ---- Counterparties ------------------------------------------------------------------

bool TfmBillForm::lookupsQuiet() const
{
    // While a record loads, a transfer is running, or the form is writing look-up results itself,
    // automatic look-ups stay off, so filling one box cannot overwrite another that was just
    // filled.
    return session_.loading || session_.transfer || lookingUp_ > 0;
}

void TfmBillForm::setSender(const TPerson* person)
{
    // Keeps its own copy of the person. A null person clears every drawer box.
    drawer_ = person ? std::make_unique<TPerson>(*person) : nullptr;
    // lookingUp_ is a counter, not a flag, so nested writers unwind correctly and look-ups resume
    // only when the outermost one ends.
    ++lookingUp_;
    for (const auto& [field, box] : kind_.drawerBoxes)
        setBoxText(box, person ? person->text(field) : QString());
    --lookingUp_;
}

void TfmBillForm::setReceiver(const TPerson* person)
{
    payee_ = person ? std::make_unique<TPerson>(*person) : nullptr;
    ++lookingUp_;
    for (const auto& [field, box] : kind_.payeeBoxes)
        setBoxText(box, person ? person->text(field) : QString());
    --lookingUp_;
}

void TfmBillForm::setInComp(const QString& name)
{
    // A payee is created on the first name typed, and only its full name changes here; the name
    // also goes back into the name box.
    if (!payee_)
        payee_ = std::make_unique<TPerson>();
    // The prompt is not a payee.
    payee_->setText(TPerson::FullName, !kind_.payeePrompt.isEmpty() && name == kind_.payeePrompt ? QString() : name);
    setBoxText(kind_.payeeNameBox(), name);
}

void TfmBillForm::fillBankFromName(const QString& side)
{
    // The side builds the box names: "Out" reads zdOutComp and fills zdOutBankAcct and zdOutBank.
    // A blank name or quiet look-ups change nothing.
    const QString name = trimText(boxText(QStringLiteral("zd") + side + QStringLiteral("Comp")));
    if (lookupsQuiet() || name.isEmpty())
        return;
    try {
        if (const auto found = bankAndAccountOf(context_.db(), name)) {
            // The account is written before the bank, and both inside a raised counter, so
            // accountChanged cannot replace the address book's bank with one found by account.
            ++lookingUp_;
            setBoxText(QStringLiteral("zd") + side + QStringLiteral("BankAcct"), found->second);
            setBoxText(QStringLiteral("zd") + side + QStringLiteral("Bank"), found->first);
            --lookingUp_;
        }
    } catch (const DatabaseError&) {
    }
}

// Fills the bank when the kind asks, then refreshes the drawer's account list. Outside loading, a
// full-name match replaces all drawer boxes. A transfer or a running look-up skips everything
// after the bank step.
void TfmBillForm::drawerChanged()
{
    if (kind_.drawerChangeFillsBank)
        fillBankFromName(QStringLiteral("Out"));
    if (!kind_.drawerChangeAppliesSender || session_.transfer || lookingUp_ > 0)
        return;
    const QString name = trimText(boxText(kind_.drawerNameBox()));
    listAccounts(kind_.drawerNameBox(), QStringLiteral("zdOutBankAcct"));
    if (session_.loading || name.isEmpty())
        return;
    if (std::unique_ptr<TPerson> found = TPerson::findByName(context_.db(), name))
        setSender(found.get());
}

// Lists the accounts stored for the name in the given box. Errors give an empty list. The edit
// text survives, and signals are blocked so refilling the list does not run accountChanged.
void TfmBillForm::listAccounts(const QString& nameBox, const QString& accountBox)
{
    auto* accounts = qobject_cast<QComboBox*>(boxWidget(accountBox));
    if (!accounts)
        return;
    QStringList list;
    try {
        list = loadAccountsByCompany(context_.db(), boxText(nameBox));
    } catch (const DatabaseError&) {
    }
    const QString text = accounts->currentText();
    QSignalBlocker block(accounts);
    accounts->clear();
    accounts->addItems(list);
    accounts->setEditText(text);
}

// Trims the typed account, writing it back only when trimming changed it, then sets the bank. One
// bank found fills it, none clears it, and several keep the bank as it is and show the account in
// a message.
void TfmBillForm::accountChanged(const QString& accountBox, const QString& bankBox)
{
    if (lookupsQuiet())
        return;
    const QString account = trimText(boxText(accountBox));
    ++lookingUp_;
    if (account != boxText(accountBox))
        setBoxText(accountBox, account);
    QStringList banks;
    try {
        banks = loadBankNamesByAccount(context_.db(), account);
    } catch (const DatabaseError&) {
    }
    if (banks.size() == 1)
        setBoxText(bankBox, banks.first());
    else if (banks.isEmpty())
        setBoxText(bankBox, QString());
    else
        context_.messages().show(QStringLiteral("异常：查询到账号中同一个账号对应两个银行的错误数据,") + account);
    --lookingUp_;
}

// Enter on the payee tries the full name first only when the kind says so, then the input code.
// Nothing found leaves the boxes alone.
void TfmBillForm::payeeEntered()
{
    const QString code = trimText(boxText(kind_.payeeNameBox()));
    if (code.isEmpty())
        return;
    std::unique_ptr<TPerson> found = kind_.payeeEnterTriesName ? TPerson::findByName(context_.db(), code) : nullptr;
    if (!found)
        found = TPerson::findByInputCode(context_.db(), code);
    if (found)
        setReceiver(found.get());
}

// Enter on the drawer tries the full name, then the input code. When neither matches and the kind
// allows it, focus moves to the account box with its text selected.
void TfmBillForm::drawerEntered()
{
    const QString text = trimText(boxText(kind_.drawerNameBox()));
    if (text.isEmpty())
        return;
    std::unique_ptr<TPerson> found = TPerson::findByName(context_.db(), text);
    if (!found)
        found = TPerson::findByInputCode(context_.db(), text);
    if (found) {
        setSender(found.get());
    } else if (auto* account = qobject_cast<QComboBox*>(boxWidget(QStringLiteral("zdOutBankAcct")));
               account && kind_.drawerEnterElseAccount) {
        account->setFocus();
        account->lineEdit()->selectAll();
    }
}

// Picks made while a record loads are the load's own text changes, not the user's choice.
void TfmBillForm::drawerPicked(const QString& text)
{
    if (session_.loading)
        return;
    if (std::unique_ptr<TPerson> found = TPerson::findByName(context_.db(), trimText(text)))
        setSender(found.get());
}

void TfmBillForm::payeePicked(const QString& text)
{
    if (session_.loading)
        return;
    if (std::unique_ptr<TPerson> found = TPerson::findByName(context_.db(), trimText(text)))
        setReceiver(found.get());
}

// Swaps what the drawer and the payee boxes hold, so ticking twice gives both back.
void TfmBillForm::swapParties()
{
    // Both parties are read into separate objects before either is written, so writing the drawer
    // cannot feed into what the payee receives.
    auto partyOnForm = [this](const PartyBoxes& boxes) {
        TPerson person;
        for (const auto& [field, box] : boxes)
            person.setText(field, boxText(box));
        return person;
    };
    const TPerson drawer = partyOnForm(kind_.drawerBoxes);
    const TPerson payee = partyOnForm(kind_.payeeBoxes);
    setSender(&payee);
    setReceiver(&drawer);
    session_.edited();
}

// Fills a drop-down's list the first time it is entered; a box that already has items or no spec
// is left alone. A Dictionary list first reads entries for this template id and, if there are
// none, the shared ones under "0". A database error leaves the list empty, so the next entry tries
// again.
void TfmBillForm::fillListOnEntry(QComboBox* box)
{
    const BoxSpec* described = kind_.box(box->objectName());
    if (box->count() > 0 || !described)
        return;
    const QString text = box->currentText();
    QStringList list;
    Database& db = context_.db();
    try {
        switch (described->list) {
        case BoxList::OwnUnits:
            list = loadCompanyList(db, TPerson::kOwnUnit);
            break;
        case BoxList::CounterpartUnits:
            list = loadCompanyList(db, TPerson::kCounterpartUnit);
            break;
        case BoxList::Dictionary:
            list = loadDMListByName(db, described->listName, QString::number(templateId_));
            if (!list.isEmpty())
                break;
            [[fallthrough]];
        case BoxList::SharedDictionary:
            list = loadDMListByName(db, described->listName, QStringLiteral("0"));
            break;
        case BoxList::Provinces:
            list = loadProvinces(db);
            break;
        case BoxList::Cities:
            // Cities are those of the province currently in the box named by the spec's listName.
            list = loadCitysByProvince(db, boxText(described->listName));
            break;
        case BoxList::None:
        case BoxList::Fixed:
        case BoxList::UnusedNumbers:
            return;
        }
    } catch (const DatabaseError&) {
        return;
    }
    // The typed text is kept and signals are blocked while the list fills.
    QSignalBlocker block(box);
    box->addItems(list);
    box->setEditText(text);
}

// The session looks up the picked pre-entered number. Its row fills the boxes, and the row's
// template replaces the current one when it names a different template.
void TfmBillForm::numberPicked(const QString& number)
{
    const std::optional<PreEnteredNumber> found = session_.pickNumber(number);
    if (!found)
        return;
    // The row's bank and account belong together: no look-up replaces one by the other.
    ++lookingUp_;
    for (auto it = found->fill.cbegin(); it != found->fill.cend(); ++it)
        setBoxText(it.key(), it.value());
    --lookingUp_;
    if (!found->templateName.isEmpty() && found->templateName != templateName())
        setCurrentCheckType(found->templateName);
    updateTitle();
}

// Runs the kind's preparation step, then asks for one own-unit person. A cancelled pick returns
// null and clears the drawer only when the kind says so.
void TfmBillForm::pickDrawer()
{
    beforePicking();
    std::unique_ptr<TPerson> person = fetchOnePerson(context_, this, TPerson::kOwnUnit, kind_.drawerPickerCaption);
    if (person || kind_.pickerCancelEmpties)
        setSender(person.get());
}

void TfmBillForm::pickPayee()
{
    beforePicking();
    std::unique_ptr<TPerson> person =
        fetchOnePerson(context_, this, TPerson::kCounterpartUnit, kind_.payeePickerCaption);
    if (person || kind_.pickerCancelEmpties)
        setReceiver(person.get());
}

// Collects the payee boxes into a person marked as a counterpart unit and passes it to the
// address-book save.
void TfmBillForm::savePayeeClick()
{
    TPerson person;
    person.setID(-1);
    for (const auto& [field, box] : kind_.payeeBoxes)
        person.setText(field, boxText(box));
    person.setText(TPerson::UnitType, TPerson::kCounterpartUnit);
    savePersonToAddressBook(context_, this, &person);
}

// ---- History ----------------------------------------------------------------------------

BillValues TfmBillForm::valuesToSave()
{
    // The values read off the form, completed by the kind's completeValues step.
    BillValues values = currentValues();
    completeValues(values);
    return values;
}

// One value per column, taken from the template name, tick titles, currency, date, overlay text or
// a box. A column for a box the form lacks is left out, and so is an onlyWhenShown box hidden
// relative to the form.
BillValues TfmBillForm::currentValues() const
{
    BillValues values;
    for (const ColumnSpec& described : kind_.columns) {
        if (described.source == ColumnSource::kTemplate)
            values.insert(described.column, templateName());
        else if (described.source == ColumnSource::kTickItems)
            values.insert(described.column, getItemCheckTitle());
        else if (described.source == ColumnSource::kCurrency)
            values.insert(described.column, cfgMoneyType->currentText());
        else if (described.source == ColumnSource::kDate)
            values.insert(described.column, SelDate->date());
        else if (described.source == ColumnSource::kAmountEntry)
            values.insert(described.column, inputJEXX->text());
        else if (const QWidget* box = boxWidget(described.source); box && (!described.onlyWhenShown || box->isVisibleTo(this)))
            values.insert(described.column, boxText(described.source));
    }
    return values;
}

// Writes a stored row back onto the form. A column missing from the row reads as an empty string
// and clears its box. The amount is applied only at the end, after the currency and the kind's own
// values are in place.
void TfmBillForm::applyValues(const BillValues& values)
{
    QString amount;
    for (const ColumnSpec& described : kind_.columns) {
        const QVariant value = values.value(described.column);
        if (described.source == ColumnSource::kTickItems) {
            setItemCheckTitle(value.toString());
        } else if (described.source == ColumnSource::kCurrency) {
            // Rows entered in advance carry no currency: the form's stays.
            if (!value.toString().isEmpty()) {
                QSignalBlocker block(cfgMoneyType);
                cfgMoneyType->setCurrentText(value.toString());
                // The currency is set with signals blocked and the code cache dropped, so loading
                // does not count as an edit and the amount uses the row's currency.
                currencyName_ = value.toString();
                abbreviation_.reset();
            }
        } else if (described.source == ColumnSource::kAmountEntry || described.column == kind_.amountColumn) {
            amount = value.toString();
        } else if (described.source == ColumnSource::kDate) {
            if (value.toDate().isValid())
                setDate(value.toDate());
        } else if (described.source == kind_.payeeNameBox()) {
            setInComp(value.toString());
        } else if (described.source != ColumnSource::kTemplate && described.source != ColumnSource::kOwn) {
            setBoxText(described.source, value.toString());
        }
    }
    applyOwnValues(values);
    // A kind that writes the entry back reads its amounts from their own boxes.
    inputJEXX->setText(kind_.amountEntryWritesBack ? QString() : amount);
    entryTarget_ = nullptr;
    finishAmountEntry();
}

void TfmBillForm::afterSave(const BillValues& values)
{
    // A saved row may carry a different date than the picker; the picker follows it.
    const QDate saved = values.value(kind_.dateColumn).toDate();
    if (saved.isValid() && saved != SelDate->date())
        setDate(saved);
    const QString number = boxText(QStringLiteral("zdPJBH"));
    // A number used by this save is removed from the pre-entered list, while the box keeps showing
    // it.
    if (auto* numbers = qobject_cast<QComboBox*>(boxWidget(QStringLiteral("zdPJBH"))); numbers && !number.isEmpty()) {
        QSignalBlocker block(numbers);
        const int index = numbers->findText(number);
        if (index >= 0)
            numbers->removeItem(index);
        numbers->setEditText(number);
    }
    session_.saved = true;
    updateTitle();
    markUnchanged();
}

// Saves only after every entry is accepted. The copy command is enabled only once the session
// holds a record number.
bool TfmBillForm::saveBill()
{
    // A value the form refused has been told; nothing is stored until it is put right.
    if (!finishEditing())
        return false;
    BillValues values = valuesToSave();
    const bool written = session_.saveCommand(values, today());
    if (written)
        afterSave(values);
    btSaveAs->setEnabled(session_.recordNumber > 0);
    return written;
}

void TfmBillForm::saveClick()
{
    saveBill();
}

void TfmBillForm::newClick()
{
    // Starts a new bill: clears the kind's boxes and the remark, drops the payee when its name box
    // is cleared, and clears the amount only when the kind says so. The date goes back to today.
    session_.renew();
    for (const QString& name : kind_.newClears) {
        if (name.compare(kind_.payeeNameBox(), Qt::CaseInsensitive) == 0)
            payee_.reset();
        setBoxText(name, QString());
    }
    setBoxText(QStringLiteral("zdRemark"), QString());
    if (kind_.newClearsAmount) {
        setJEXX(QString());
        inputJEXX->clear();
    }
    setDate(today());
    session_.saved = false;
    btSaveAs->setEnabled(false);
    updateTitle();
    markUnchanged();
}

void TfmBillForm::copyClick()
{
    // Does nothing when the session cannot copy. The copy is unsaved and gets no number, since a
    // number belongs to one bill.
    if (!session_.copy())
        return;
    setBoxText(QStringLiteral("zdPJBH"), QString());
    session_.saved = false;
    updateTitle();
    // The copy holds what is stored already.
    markUnchanged();
}

// Prepare, begin, send, end, stopping at the first step that fails. The send step's result is not
// checked; the end step decides the outcome.
bool TfmBillForm::printBill(int copies)
{
    if (!finishEditing())
        return false;
    if (!PrintPrepare() || !PrinterTransBegin(copies))
        return false;
    SendCheckToPrinter();
    return PrinterTransEnd();
}

PreviewPages TfmBillForm::previewPages()
{
    // The capture stays alive across the whole print, and its printer's pages are returned with
    // the job's warnings. A failed print returns no pages, and previewClick then shows nothing.
    const PreviewCapture capture(context_);
    if (!printBill(1))
        return {};
    return PreviewPages::from(capture.printer(), printJob_->warnings());
}

void TfmBillForm::previewClick()
{
    const PreviewPages pages = previewPages();
    if (pages.pages.isEmpty())
        return;
    TfrmPagePreview preview(pages, formPicture(), this);
    // Printing from the preview prints one copy through the normal path.
    preview.printPage = [this](int) { return printBill(1); };
    preview.exec();
}

QList<PrintWarning> TfmBillForm::printWarnings() const
{
    return printJob_ ? printJob_->warnings() : QList<PrintWarning>();
}

QImage TfmBillForm::formPicture() const
{
    return bgImage->pixmap().toImage();
}

bool TfmBillForm::PrintPrepare()
{
    // A new job reads the template and the currency afresh.
    printJob_.reset();
    printSource_ = std::make_unique<PrintSourceImpl>(*this);
    printJob_ = std::make_unique<PrintJob>(context_, *printSource_);
    return printJob_->PrintPrepare();
}

bool TfmBillForm::PrinterTransBegin(int copies)
{
    return printJob_ && printJob_->PrinterTransBegin(copies);
}

bool TfmBillForm::SendCheckToPrinter()
{
    if (!printJob_)
        return false;
    // The currency code is read again just before sending, because the currency can change between
    // preparing and sending.
    printSource_->options.currencyAbbreviation = kind_.bankBill ? getMoneyCode() : QString();
    return printJob_->SendCheckToPrinter();
}

bool TfmBillForm::NewCheckPage()
{
    return printJob_ && printJob_->NewCheckPage();
}

bool TfmBillForm::PrinterTransEnd()
{
    return printJob_ && printJob_->PrinterTransEnd();
}

void TfmBillForm::AbortPrint()
{
    if (printJob_)
        printJob_->AbortPrint();
}

void TfmBillForm::printClick()
{
    // The button stays disabled while the page prints.
    btPrint1->setEnabled(false);
    printBill(1);
    btPrint1->setEnabled(true);
}

void TfmBillForm::printAndSaveClick()
{
    // After a successful print and save, the number list and number are emptied, and the bill
    // turns into an unsaved copy for the next slip.
    if (!finishEditing())
        return;
    btPrintAndSave->setEnabled(false);
    const bool printed = saveThenPrint(1);
    btPrintAndSave->setEnabled(true);
    if (!printed)
        return;
    if (auto* numbers = qobject_cast<QComboBox*>(boxWidget(QStringLiteral("zdPJBH"))))
        numbers->clear();
    setBoxText(QStringLiteral("zdPJBH"), QString());
    copyClick();
    btSaveAs->setEnabled(false);
}

bool TfmBillForm::saveThenPrint(int copies)
{
    // The record first, so that no page ever leaves without one. A history or unchanged
    // bill has its record already and prints as it is.
    session_.announce = false;
    // A history bill, or one already saved, keeps its record, so a failed save does not stop it
    // from printing. announce is off while saving and back on afterwards.
    const bool needsSaving = !session_.history && !session_.saved;
    const bool written = saveBill();
    session_.announce = true;
    if (needsSaving && !written)
        return false;
    if (printBill(copies))
        return true;
    // Nothing reached the paper: the save is taken back, so a retry neither prints a
    // second page for one record nor leaves a record of a page never printed.
    if (written && session_.undoLastSave()) {
        updateTitle();
        btSaveAs->setEnabled(false);
        context_.messages().show(QStringLiteral("打印没有完成，这张票据没有保存，请检查打印机后重新打印。"),
                                 QStringLiteral("提示"));
    }
    return false;
}

void TfmBillForm::repeatPrintClick()
{
    if (!finishEditing())
        return;
    // An empty answer cancels. Text that does not read as an integer is refused with a message.
    const QString answer = giveMeAnValue(this, QStringLiteral("输入重复打印的张数"), QStringLiteral("1"),
                                         QStringLiteral("integer"));
    if (answer.isEmpty())
        return;
    bool ok = false;
    const int copies = trimText(answer).toInt(&ok);
    if (!ok) {
        context_.messages().show(QStringLiteral("输入错误的数字！"));
        return;
    }
    // All three print commands stay disabled for the whole run, so a second print cannot start in
    // the middle.
    for (QToolButton* button : {btPrint1, btPrintAndSave, btMultiPrintF})
        button->setEnabled(false);
    printBill(copies);
    for (QToolButton* button : {btPrint1, btPrintAndSave, btMultiPrintF})
        button->setEnabled(true);
}

void TfmBillForm::convertClick()
{
    // The pending amount is taken first. The slip's transfer flag is on only while the values are
    // copied into it, then the slip is shown and raised.
    finishAmountEntry();
    TfmCheckJZD* slip = commands_.depositSlip ? commands_.depositSlip() : nullptr;
    if (!slip)
        return;
    slip->session().transfer = true;
    copyIntoDepositSlip(*slip);
    slip->session().transfer = false;
    if (slip->isHidden())
        slip->show();
    slip->raise();
}

// Focus moves to a fixed target chosen by the kind and by what is visible. The overlay loses
// focus, and the amount is taken after the move.
void TfmBillForm::pictureClick()
{
    if (kind_.pictureClickFocusesSave)
        btSaveCheck->setFocus();
    else if (SelDate->isVisibleTo(this))
        SelDate->setFocus();
    else if (cbFirstTypeName->isVisibleTo(this))
        cbFirstTypeName->setFocus();
    else
        btPrint1->setFocus();
    finishAmountEntry();
}

void TfmBillForm::BrowseOldCheck(const QString& name, const QString& recordNumberText)
{
    // A record number that does not read as an integer gives 0, which loads nothing.
    const int serial = recordNumberText.toInt();
    // Another template is chosen with signals blocked, and loadedId_ is set to -1 so its layout
    // loads even if the id matches the last one loaded. An empty name reloads the current
    // template.
    if (name != templateName()) {
        int id = 0;
        if (!name.isEmpty()) {
            id = context_.catalogue().loadCheckTypeIDByFirstAndLastName(kind_.billType, name);
            QSignalBlocker block(cbFirstTypeName);
            cbFirstTypeName->setCurrentText(name);
        } else {
            id = context_.catalogue().loadCheckTypeIDByFirstAndLastName(kind_.billType, templateName());
        }
        if (id > 0) {
            loadedId_ = -1;
            templateId_ = id;
            templateChange();
        }
    }
    QString status;
    session_.recordNumber = serial;
    if (serial > 0) {
        // loading is on only while the row is applied, which keeps pick handlers and look-ups
        // quiet.
        session_.loading = true;
        if (const std::optional<BillValues> values = session_.beginLoad(serial)) {
            applyValues(*values);
            status = values->value(kStatusColumn).toString();
        }
        session_.loading = false;
    }
    session_.finishLoad(status);
    updateTitle();
    markUnchanged();
    // Copying is offered only when the browsed bill counts as saved.
    btSaveAs->setEnabled(session_.saved);
    if (isHidden())
        show();
    raise();
}

BillValues TfmBillForm::contentSnapshot() const
{
    // What the user can type or tick; the template and the currency are how the bill is
    // shown, not what it says (a currency change shows in the amount's figures anyway).
    BillValues content;
    for (const BoxSpec& described : kind_.boxes) {
        // Boxes the form derives from other values are left out, so they cannot make an otherwise
        // unchanged bill look changed.
        if (kind_.isDerived(described.name))
            continue;
        if (const auto* tick = qobject_cast<const QCheckBox*>(boxWidget(described.name)))
            content.insert(described.name, tick->isChecked());
        else
            content.insert(described.name, boxText(described.name));
    }
    content.insert(ColumnSource::kTickItems, getItemCheckTitle());
    content.insert(ColumnSource::kDate, SelDate->date());
    return content;
}

void TfmBillForm::markUnchanged()
{
    unchangedContent_ = contentSnapshot();
}

bool TfmBillForm::hasUnsavedChanges() const
{
    // A saved bill never asks to be saved; otherwise the content is compared with the last
    // snapshot.
    return !session_.saved && contentSnapshot() != unchangedContent_;
}

// Width is the panel plus the side margins. Height adds the margins, the tab panel, two spacings,
// the wrapped tool bar's height at that width, and the panel. For example, a 800×452 panel with
// 4-pixel margins, 2-pixel spacing, a 30-pixel tab panel and a 60-pixel bar gives 808×554.
QSize TfmBillForm::naturalSize() const
{
    const QMargins margins = layout_->contentsMargins();
    const int width = panelImgBg->width();
    return {width + margins.left() + margins.right(),
            margins.top() + tabPanel->sizeHint().height() + layout_->spacing()
                + toolBarCheck->layout()->heightForWidth(width) + layout_->spacing() + panelImgBg->height()
                + margins.bottom()};
}

void TfmBillForm::fitFrame()
{
    const QSize natural = naturalSize();
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Outside an MDI frame, the form sizes itself.
    if (!area) {
        resize(natural);
        return;
    }
    // A maximised or minimised frame keeps its size.
    if (sub->isMaximized() || sub->isMinimized())
        return;
    const QMargins frame = sub->contentsMargins();
    const QSize room = area->viewport()->size();
    // For example, with 1000×600 of room and 900×700 wanted, the height overflows, so a 17-pixel
    // bar widens it to 917. That still fits 1000, so the height gains nothing, and the result
    // bounded by the room is 917×600.
    QSize wanted = natural + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A scroll bar in one direction takes room from the other.
    const int bar = pictureScroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pictureScroll_);
    if (wanted.height() > room.height())
        wanted.rwidth() += bar;
    if (wanted.width() > room.width())
        wanted.rheight() += bar;
    wanted = wanted.boundedTo(room);
    sub->resize(wanted);
    // The whole frame stays inside the work area, its title bar above all.
    const QPoint at(std::clamp(sub->x(), 0, std::max(0, room.width() - wanted.width())),
                    std::clamp(sub->y(), 0, std::max(0, room.height() - wanted.height())));
    sub->move(at);
}

// The MDI frame around the form when there is one, otherwise the form itself. Positions are read
// and written through it.
QWidget* TfmBillForm::frameWidget()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void TfmBillForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs only on the first show: it restores the saved position and bar place from the user ini
    // section named after the form, then fits the frame.
    if (positioned_)
        return;
    positioned_ = true;
    IniFile& ini = context_.userIniFile();
    const QString section = kind_.formName.toUpper();
    frameWidget()->move(ini.readInteger(section, QStringLiteral("PositionX"), 0),
                        ini.readInteger(section, QStringLiteral("PositionY"), 0));
    fitFrame();
    placeToolBar(ini.readString(section, QStringLiteral("PositionBar"), QStringLiteral("top")) == QLatin1String("bottom"));
    // Without a screen the height counts as 768. Up to 799 pixels the name lists show 23 rows,
    // from 800 to 899 they show 35, and from 900 they show 50. The template chooser shows 26 rows
    // up to 1000 pixels, otherwise 35.
    const int screenHeight = screen() ? screen()->geometry().height() : 768;
    const int lines = screenHeight <= 799 ? 23 : (screenHeight > 899 ? 50 : 35);
    for (const QString& name : {kind_.drawerNameBox(), kind_.payeeNameBox()})
        if (auto* box = qobject_cast<QComboBox*>(boxWidget(name)))
            box->setMaxVisibleItems(lines);
    cbFirstTypeName->setMaxVisibleItems(screenHeight <= 1000 ? 26 : 35);
}

void TfmBillForm::closeEvent(QCloseEvent* event)
{
    if (hasTemplate()) {
        // A refused value has been told and the last one taken stands.
        finishEditing();
        if (hasUnsavedChanges()) {
            // Cancel keeps the form open. No closes without saving. Yes saves, and a failed save
            // keeps the form open.
            switch (context_.messages().choose(kind_.closeQuestion, kind_.closeCaption)) {
            case UserMessages::Answer::Cancel:
                event->ignore();
                return;
            case UserMessages::Answer::No:
                break;
            case UserMessages::Answer::Yes: {
                BillValues values = valuesToSave();
                const BillSession::SaveOutcome outcome = session_.save(values, today());
                if (outcome == BillSession::SaveOutcome::Failed) {
                    // The user was told why; the bill stays on screen.
                    event->ignore();
                    return;
                }
                if (outcome == BillSession::SaveOutcome::Written)
                    afterSave(values);
                break;
            }
            }
        }
        // The position is saved only if the form was shown, so a form that closed while opening
        // writes nothing.
        if (positioned_) {
            IniFile& ini = context_.userIniFile();
            const QString section = kind_.formName.toUpper();
            const QPoint at = frameWidget()->pos();
            ini.writeInteger(section, QStringLiteral("PositionX"), at.x());
            ini.writeInteger(section, QStringLiteral("PositionY"), at.y());
            ini.writeString(section, QStringLiteral("PositionBar"),
                            barAtBottom_ ? QStringLiteral("bottom") : QStringLiteral("top"));
        }
    }
    // The settings cache is released and the context's current template cleared on every close,
    // with or without a template.
    cache_.reset();
    forgetCurrentTemplate();
    event->accept();
    // However the form was closed, its frame goes with it; a frame that is closing
    // already takes this as done.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
}

// The name boxes are looked up on each event. The overlay is checked first, then the amount boxes
// by name, the picture, the two name line edits, and finally any other combo. The drawer and payee
// name boxes are cast to QComboBox here, so both must be combos.
bool TfmBillForm::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* payee = boxWidget(kind_.payeeNameBox());
    QWidget* drawer = boxWidget(kind_.drawerNameBox());
    if (watched == inputJEXX) {
        if (event->type() == QEvent::KeyPress)
            return amountKey(static_cast<QKeyEvent*>(event));
        // Losing focus takes the amount only while the overlay is showing; hiding it causes its
        // own FocusOut, which the finishing flag absorbs.
        if (event->type() == QEvent::FocusOut && inputJEXX->isVisible())
            finishAmountEntry();
    } else if (kind_.amountEntryBoxes.contains(watched->objectName(), Qt::CaseInsensitive)) {
        if (event->type() == QEvent::FocusIn)
            beginAmountEntry(static_cast<QLineEdit*>(watched));
    } else if (watched == bgImage) {
        if (event->type() == QEvent::MouseButtonPress)
            pictureClick();
    } else if (drawer && watched == static_cast<QComboBox*>(drawer)->lineEdit()) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the drawer's line edit marks the bill edited and fills its bank from the
            // name.
            session_.edited();
            fillBankFromName(QStringLiteral("Out"));
        }
    } else if (payee && watched == static_cast<QComboBox*>(payee)->lineEdit()) {
        if (event->type() == QEvent::FocusOut)
            listAccounts(QStringLiteral("zdInComp"), QStringLiteral("zdInBankAcct"));
    } else if (auto* box = qobject_cast<QComboBox*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            fillListOnEntry(box);
        else if (event->type() == QEvent::MouseButtonDblClick && box->lineEdit())
            box->lineEdit()->selectAll();
    }
    // Every event except an amount key that was swallowed carries on to its target.
    return QWidget::eventFilter(watched, event);
}

} // namespace slipcraft

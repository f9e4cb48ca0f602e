/*
 * A small modal prompt that returns one trimmed line of text, optionally limited to integer or
 * decimal characters. giveMeAnValue drives it: setTitle, then setDefaultValue, then setTypeReturn,
 * then exec, and finally reads value(). showEvent rebuilds the drop-down for the chosen type and
 * puts the default text back. eventFilter screens each typed character through refusesKey and
 * turns Enter into OK. cancelled_ is set on every showing and cleared only by an OK with non-empty
 * text, so done() blanks the text on every other way out.
 */
#include "entry/InputValue.h"

#include "widgets/MessageBoxes.h"
#include "wording/Functions.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace slipcraft {

namespace {

// These quick choices are listed in the drop-down only when the value type is integer.
const QStringList kCounts = {
    QStringLiteral("2"),  QStringLiteral("5"),   QStringLiteral("10"),  QStringLiteral("20"),
    QStringLiteral("25"), QStringLiteral("30"),  QStringLiteral("50"),  QStringLiteral("100"),
    QStringLiteral("200"), QStringLiteral("500"), QStringLiteral("1000"),
};
// An integer entry is capped at seven characters, so the largest value that can be typed is
// 9999999.
constexpr int kIntegerLength = 7;
constexpr int kAnyLength = 32767;

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9' count here; QChar::isDigit would also let through other Unicode digits, such
    // as full-width ones.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TfrmInputValue::TfrmInputValue(QWidget* parent, UserMessages* messages)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(QStringLiteral("请输入:"), this))
    , edtValue(new QComboBox(this))
    , lbMessage(new QLabel(this))
    , btOK(new QPushButton(QStringLiteral("确 定(&Y)"), this))
    , btCancel(new QPushButton(QStringLiteral("取 消(&C)"), this))
    , messages_(messages)
{
    // With no messages object given, the dialog makes and owns its own MessageBoxes, and messages_
    // points at it.
    if (!messages_) {
        ownMessages_ = std::make_unique<MessageBoxes>();
        messages_ = ownMessages_.get();
    }
    setObjectName(QStringLiteral("frmInputValue"));
    setWindowTitle(QStringLiteral("用户输入"));
    setFixedSize(360, 200);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setEditable(true);
    // Without a completer, typing "1" is not completed to a list entry such as "10".
    edtValue->setCompleter(nullptr);
    // NoInsert stops the typed text from being added to the list as a new item.
    edtValue->setInsertPolicy(QComboBox::NoInsert);
    edtValue->setMaxVisibleItems(20);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Enter belongs to the value box, which runs OK itself.
    btOK->setAutoDefault(false);
    btCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(edtValue);
    layout->addWidget(lbMessage);
    layout->addStretch();
    layout->addLayout(buttons);

    // Keys reach the box itself; the mouse reaches its edit line.
    edtValue->installEventFilter(this);
    edtValue->lineEdit()->installEventFilter(this);
    connect(btOK, &QPushButton::clicked, this, &TfrmInputValue::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmInputValue::btCancelClick);
}

TfrmInputValue::~TfrmInputValue() = default;

void TfrmInputValue::setTitle(const QString& prompt)
{
    setWindowTitle(QStringLiteral("用户输入"));
    Label1->setText(prompt);
}

void TfrmInputValue::setDefaultValue(const QString& text)
{
    edtValue->setEditText(text);
}

// Case and surrounding spaces are ignored, so " int " gives kInteger; any other name, the empty
// one included, gives kString.
void TfrmInputValue::setTypeReturn(const QString& typeName)
{
    const QString type = trimText(typeName).toUpper();
    if (type == QLatin1String("INT") || type == QLatin1String("INTEGER"))
        valueType_ = kInteger;
    else if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL") || type == QLatin1String("DOUBLE"))
        valueType_ = kDouble;
    else
        valueType_ = kString;
}

QString TfrmInputValue::value() const
{
    return edtValue->currentText();
}

// The default text is saved before clear(), because clearing an editable combo box also clears its
// text. Index -1 keeps any list item from replacing the default. The maximum length is set before
// the text goes back, so an integer default of "12345678" comes back as "1234567".
void TfrmInputValue::showEvent(QShowEvent* event)
{
    // A dialog shown again starts out cancelled, even if it was OK'd the last time.
    cancelled_ = true;
    const QString text = edtValue->currentText();
    edtValue->clear();
    if (valueType_ == kInteger)
        edtValue->addItems(kCounts);
    edtValue->setCurrentIndex(-1);
    edtValue->lineEdit()->setMaxLength(valueType_ == kInteger ? kIntegerLength : kAnyLength);
    edtValue->setEditText(text);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Typing replaces the default rather than adding to it.
    edtValue->setFocus();
    edtValue->lineEdit()->selectAll();
}

// Only single-character key text is checked. Empty text, such as a bare Shift, and multi-character
// text from an input method pass unchecked. Backspace, Escape and Return always pass, and '.'
// passes only for kDouble. A minus sign is refused for both number types.
bool TfrmInputValue::refusesKey(const QString& typed)
{
    if (valueType_ == kString || typed.size() != 1)
        return false;
    const QChar c = typed.front();
    const bool passes = isAsciiDigit(c) || c == QLatin1Char('\b') || c == QLatin1Char('\x1b') || c == QLatin1Char('\r')
        || (valueType_ == kDouble && c == QLatin1Char('.'));
    if (passes) {
        // A passing key clears an earlier refusal message.
        lbMessage->clear();
        return false;
    }
    // Other control characters are editing commands (paste, select all), not typed text.
    if (!c.isPrint())
        return false;
    lbMessage->setText(valueType_ == kInteger ? QStringLiteral("提示：只能输入数字,谢谢！")
                                              : QStringLiteral("提示:只能输入数字及点(如: 12.5 )！"));
    return true;
}

bool TfrmInputValue::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtValue && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true stops a refused key before the edit line ever gets it.
        if (refusesKey(key->text()))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btOKClick();
            // Enter is consumed here, so the dialog's own default-button handling never runs.
            return true;
        }
    } else if (watched == edtValue->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click selects all of the text instead of one word.
        edtValue->lineEdit()->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInputValue::btOKClick()
{
    const QString text = trimText(edtValue->currentText());
    // The trimmed text is written back, so value() returns exactly what was checked.
    edtValue->setEditText(text);
    if (text.isEmpty()) {
        messages_->show(QStringLiteral("请输入正确的值，不能为空"), QStringLiteral("提示"));
        // An empty value keeps the dialog open, with cancelled_ still true.
        return;
    }
    cancelled_ = false;
    accept();
}

void TfrmInputValue::btCancelClick()
{
    cancelled_ = true;
    reject();
}

// accept, reject, Escape and the close box all end up here.
void TfrmInputValue::done(int result)
{
    // Cancel, Escape and the close box all leave the caller an empty text.
    if (cancelled_)
        edtValue->setEditText(QString());
    QDialog::done(result);
}

QString giveMeAnValue(QWidget* parent, const QString& prompt, const QString& defaultValue, const QString& typeName)
{
    TfrmInputValue dialog(parent);
    dialog.setTitle(prompt);
    dialog.setDefaultValue(defaultValue);
    dialog.setTypeReturn(typeName);
    dialog.exec();
    // An empty result always means the dialog was cancelled, because OK refuses empty text.
    return dialog.value();
}

} // namespace slipcraft

#include "templates/FormPlacement.h"

#include "data/Database.h"
#include "entry/FormControls.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"
#include "templates/Catalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QWidget>

namespace slipcraft {

namespace {

// A line edit keeps this many pixels free on each side of its text, inside its frame.
constexpr int kLineEditTextMargin = 2;
// Smaller than this no character can be read.
constexpr int kSmallestFontPixels = 6;

// The width a line edit's text has inside its frame and margins.
int textRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(QPoint(), edit->size());
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left()
        - margins.right() - 2 * kLineEditTextMargin;
}

QFont formFont(const QLineEdit* edit)
{
    return edit->parentWidget() ? edit->parentWidget()->font() : edit->font();
}

// Too narrow for one full-width character in the form's font: the digit boxes of the
// bank bills, where the sign ￥ stands left of the highest digit.
bool tooNarrow(const QLineEdit* edit)
{
    return QFontMetrics(formFont(edit)).horizontalAdvance(QChar(0xFFE5)) > textRoom(edit);
}

// A box too narrow shows its text in the form's font when it fits, else in the largest
// smaller font it fits in.
void fitText(QLineEdit* edit)
{
    const QFont base = formFont(edit);
    int pixels = QFontInfo(base).pixelSize();
    QFont font = base;
    if (tooNarrow(edit)) {
        const int room = textRoom(edit);
        while (QFontMetrics(font).horizontalAdvance(edit->text()) > room && pixels > kSmallestFontPixels)
            font.setPixelSize(--pixels);
    }
    if (font != base)
        edit->setFont(font);
    else if (edit->testAttribute(Qt::WA_SetFont) && QFontInfo(edit->font()).pixelSize() < pixels)
        edit->setFont(QFont()); // the form's font again
}

// Fits the box's text now and, for a box too narrow, whenever it changes.
void keepFitting(QLineEdit* edit)
{
    fitText(edit);
    static const char* const kFitting = "fitsItsText";
    if (tooNarrow(edit) && !edit->property(kFitting).toBool()) {
        edit->setProperty(kFitting, true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { fitText(edit); });
    }
}

void putInitialValue(QWidget* control, const QString& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(value); // editable: the text; otherwise the matching item, if any
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(value);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
        button->setChecked(true);
}

} // namespace

void setFormControlsPosition(Catalogue& catalogue, AppContext& context, const QString& billType, QWidget* form,
                             const IniFile* cache)
{
    if (!cache || !form)
        return;
    QStringList names;
    try {
        names = catalogue.loadItemControlNames(billType);
    } catch (const DatabaseError& error) {
        context.messages().show(QStringLiteral("调入项目参数失败!") + error.text());
        return;
    }
    for (const QString& name : names)
        setFormCtlPositionFromIni(name, cache, form);
}

void setFormCtlPositionFromIni(const QString& controlName, const IniFile* cache, QWidget* form)
{
    if (!cache || !form)
        return;
    QWidget* control = findNamedControl(form, controlName);
    if (!control)
        return;
    const ControlPlacement placement = readControlPlacement(*cache, controlName);
    if (placement.visible) {
        control->setGeometry(placement.x, placement.y, placement.w, placement.h);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            keepFitting(edit);
        control->setVisible(true);
    } else {
        control->setVisible(false);
    }
    form->update();
    if (!placement.initialValue.isEmpty())
        putInitialValue(control, placement.initialValue);
}

} // namespace slipcraft

/*
 * Reads the current value of a named control for printing and writes an amount's digits into a
 * form's digit boxes. getControlValue searches the given container first and then the form that
 * owns it, found by owningForm. WidgetPrintSource forwards each item's lookup there, always with
 * the container it was built with. WriteToJEGrid takes the values from digitBoxValues and sets
 * each line edit of that name.
 */
#include "entry/ControlValues.h"

#include "entry/FormControls.h"
#include "entry/PrintRenderer.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace slipcraft {

namespace {

// The form a widget belongs to: its window, or the entry form inside an MDI child.
QWidget* owningForm(QWidget* widget)
{
    // Stops below a QMdiSubWindow, so inside an MDI area the form is the sub-window's child
    // widget, not the sub-window itself.
    while (!widget->isWindow() && widget->parentWidget()
           && !qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        widget = widget->parentWidget();
    return widget;
}

} // namespace

QString getControlValue(AppContext& context, QWidget* container, const QString& name)
{
    if (name.isEmpty() || !container)
        return {};
    QWidget* form = owningForm(container);
    QWidget* control = findNamedControl(container, name);
    // The second search runs only when the container is not already the form.
    if (!control && form != container)
        control = findNamedControl(form, name);
    if (!control) {
        context.DebugOutN(QStringLiteral("getControlValue"), name + QStringLiteral("=nil  not found."));
        return {};
    }
    // Whether the form would show it, not whether a window is on screen now.
    if (!control->isVisibleTo(form))
        return {};

    // A QLabel gives the text "QPixmap" instead of its text while it shows a picture.
    if (const auto* box = qobject_cast<QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("√") : QString();
    if (const auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (const auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->toPlainText();
    if (const auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (const auto* label = qobject_cast<QLabel*>(control))
        return label->pixmap().isNull() ? label->text() : QStringLiteral("QPixmap");
    // Any other widget kind is reported to the user each time it is read, and the value stays
    // empty.
    context.messages().show(QString::fromLatin1(control->metaObject()->className())
                                + QStringLiteral("type not suported(getControlValue)"),
                            {}, UserMessages::Icon::Warning);
    return {};
}

void WriteToJEGrid(AppContext& context, QWidget* form, const QString& abbreviation, const QString& amount,
                   const QString& formAbbreviation, bool noSheep, bool counterfoil)
{
    const DigitBoxes boxes = digitBoxValues(abbreviation, amount, formAbbreviation, noSheep, counterfoil);
    QMap<QString, QString> values = boxes.values;
    // An amount that is not positive also clears both figure boxes.
    if (!boxes.positive) {
        values.insert(QStringLiteral("zdJEXX"), QString());
        values.insert(QStringLiteral("cgJEXX"), QString());
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys without a line edit of that name are skipped silently.
        if (auto* edit = qobject_cast<QLineEdit*>(findNamedControl(form, it.key())))
            edit->setText(it.value());
    }
    // One warning box for each overflowing digit, each shown by its own call.
    for (int i = 0; i < boxes.overflowDigits; ++i)
        context.messages().show(QStringLiteral("    溢出   "), QStringLiteral("出错"), UserMessages::Icon::Warning);
}

WidgetPrintSource::WidgetPrintSource(AppContext& context, QWidget* container, const QString& billType,
                                     const WidgetPrintOptions& options)
    : options(options)
    , context_(context)
    , container_(container)
    , billType_(billType)
{
}

QString WidgetPrintSource::controlValue(const QString& itemName)
{
    return getControlValue(context_, container_, itemName);
}

} // namespace slipcraft

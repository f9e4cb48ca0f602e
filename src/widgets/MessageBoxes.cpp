/*
 * Runs modal Qt message boxes for the UserMessages calls. show, ask and choose each hand their
 * text, caption, icon and button set to one helper. That helper maps the icon, turns
 * carriage-return line breaks into newlines, uses the application title for an empty caption and
 * opens the box over the active window. Each call then reads the clicked button as its own answer.
 */
#include "widgets/MessageBoxes.h"

#include "context/Product.h"

#include <QApplication>
#include <QMessageBox>

namespace slipcraft {

namespace {

QMessageBox::Icon boxIcon(UserMessages::Icon icon)
{
    switch (icon) {
    case UserMessages::Icon::Warning:
        return QMessageBox::Warning;
    case UserMessages::Icon::Error:
        return QMessageBox::Critical;
    case UserMessages::Icon::Information:
        break;
    }
    // Information, and any value the switch does not name, gets the information icon.
    return QMessageBox::Information;
}

// Message texts separate their lines with carriage returns.
QString displayed(const QString& text)
{
    QString lines = text;
    // Pairs are replaced first; replacing lone \r first would turn each \r\n into two newlines.
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int exec(const QString& text, const QString& caption, UserMessages::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? kApplicationTitle : caption, displayed(text), buttons,
                    QApplication::activeWindow());
    return box.exec();
}

} // namespace

void MessageBoxes::show(const QString& text, const QString& caption, Icon icon)
{
    exec(text, caption, icon, QMessageBox::Ok);
}

bool MessageBoxes::ask(const QString& text, const QString& caption, Icon icon)
{
    return exec(text, caption, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

UserMessages::Answer MessageBoxes::choose(const QString& text, const QString& caption, Icon icon)
{
    // Escape and the window's close button answer Cancel.
    switch (exec(text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace slipcraft

#pragma once

#include <QIcon>
#include <QLocale>
#include <QTranslator>

namespace slipcraft {

// The program's own icon, at every size it was rendered at.
QIcon programIcon();

// What every window of the program shares while this lives: Qt's own texts (standard
// buttons, file and printer dialogs) in Qt's Chinese translation, Chinese month and
// day names in calendars whatever the machine's locale, and the program's icon.
// Needs the QApplication.
class WindowProgramLook {
public:
    WindowProgramLook();
    ~WindowProgramLook();
    WindowProgramLook(const WindowProgramLook&) = delete;
    WindowProgramLook& operator=(const WindowProgramLook&) = delete;

private:
    QLocale previousLocale_;
    QTranslator qtTranslations_;
};

// The whole program: script commands without a window, else the start sequence and
// the message loop. Returns the exit status.
int runApplication(int argc, char** argv);

} // namespace slipcraft

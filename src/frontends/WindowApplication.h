#pragma once

#include <QApplication>
#include <QString>

namespace slipcraft {

// The application object of the window program. A database error that an event handler
// lets through must not travel on through Qt: its widget code is built without exception
// support, so nothing it holds is put right on the way. It is caught where Qt hands the
// event over and told once, in a box (and on standard error); then the program ends with
// exit status 1. Going on is not sound: the handler stopped half-way, the windows under
// it may be in a state nothing restores, and a damaged file fails again at the next step.
class WindowApplication : public QApplication {
public:
    WindowApplication(int& argc, char** argv);

    // Without a user watching (a start for scripts), the failure is told on standard
    // error only.
    void setInteractive(bool interactive) { interactive_ = interactive; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Tells the failure, unless one has been told already, and ends every message loop
    // with exit status 1.
    void fail(const QString& problem);
    // The failure told; empty while there is none.
    const QString& failure() const { return failure_; }

private:
    bool interactive_ = true;
    QString failure_;
};

} // namespace slipcraft

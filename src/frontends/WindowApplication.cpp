#include "frontends/WindowApplication.h"

#include "context/Product.h"
#include "data/Database.h"

#include <QMessageBox>

#include <cstdio>

namespace slipcraft {

WindowApplication::WindowApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool WindowApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError& error) {
        fail(databaseProblem(error));
        return false;
    }
}

void WindowApplication::fail(const QString& problem)
{
    // Events handled while the box is up may fail the same way: the first says it.
    if (!failure_.isEmpty())
        return;
    failure_ = problem;
    std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
    if (interactive_)
        QMessageBox::critical(nullptr, kApplicationTitle, problem);
    exit(1);
}

} // namespace slipcraft

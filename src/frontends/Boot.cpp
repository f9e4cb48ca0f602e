/*
 * Builds a frameless splash window of fixed size, centred on the primary screen, that draws the
 * picture found from the run path or else the window colour. It also starts a half-second one-shot
 * timer, and showing() reports whether that timer is still running.
 */
#include "frontends/Boot.h"

#include "frontends/StartUp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace slipcraft {

Tfm_Boot::Tfm_Boot(const QString& runPath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fm_Boot"));
    setWindowTitle(QStringLiteral("启动窗口"));
    setFixedSize(370, 249);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // A missing or unreadable picture leaves the window plain.
    picture_.load(splashPicturePath(runPath));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // The timer starts at construction, not when the window first appears, so showing() turns
    // false 500 ms after the object is built.
    timer_.start(500);
}

void Tfm_Boot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(rect(), picture_);
}

} // namespace slipcraft

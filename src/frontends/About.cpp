/*
 * Builds the about box: a borderless tool window that stays on top and deletes itself when closed.
 * It shows the title, version and a click hint in one column, centred on the primary screen. A
 * single-shot timer closes it after 15 seconds, and any mouse press closes it sooner.
 */
#include "frontends/About.h"

#include "frontends/StartUp.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace slipcraft {

Tfm_About::Tfm_About(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fm_About"));
    // Because of delete-on-close, closing frees the widget, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 244));
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Marrowind票据打印软件"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("单机版 for Linux (Debian 12)"), this));
    layout->addWidget(new QLabel(QStringLiteral("当前版本：") + programVersionText(4) + QStringLiteral("(H1)"), this));
    layout->addWidget(new QLabel(QStringLiteral("支票、进账单、电汇单、承兑汇票、快递单等票据的填开与套打"), this));
    layout->addWidget(new QLabel(QStringLiteral("Slipcraft 运行于 Linux 桌面，数据保存在本机"), this));
    auto* hint = new QLabel(QStringLiteral("（单击关闭）"), this);
    hint->setAlignment(Qt::AlignRight);
    layout->addWidget(hint);
    // The size is settled here so that the centring below uses the final rectangle.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    closeTimer_.setSingleShot(true);
    // Closing through QWidget::close also applies delete-on-close, so the timer member goes away
    // with the window.
    connect(&closeTimer_, &QTimer::timeout, this, &QWidget::close);
    closeTimer_.start(15000);
}

void Tfm_About::mousePressEvent(QMouseEvent*)
{
    close();
}

} // namespace slipcraft

#pragma once

#include "context/AppContext.h"
#include "context/UserMessages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace slipcraft {

// The panel in which an import window says how its import ended; hidden until then.
inline QLabel* importSummaryPanel(QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QStringLiteral("lbSummary"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    panel->setMargin(6);
    panel->setWordWrap(true);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = panel->font();
    font.setBold(true);
    panel->setFont(font);
    panel->hide();
    return panel;
}

// The progress bar, stop button and closing summary of an import window. A stop is asked
// for by the button (or by closing the window) and confirmed before the import ends; the
// rows read until then stay. Once the import has ended, Enter closes the window.
class ImportProgress {
public:
    ImportProgress(AppContext& context, QProgressBar* bar, QPushButton* stop, QLabel* summary, QPushButton* close)
        : context_(context)
        , bar_(bar)
        , stop_(stop)
        , summary_(summary)
        , close_(close)
    {
    }

    void start(int rows)
    {
        summary_->hide();
        bar_->setMaximum(rows + 1);
        bar_->setValue(0);
        bar_->show();
        stopRequested_ = false;
    }

    // The import has ended: the bar gives way to what became of it.
    void end(const QString& summary)
    {
        bar_->hide();
        summary_->setText(summary);
        summary_->show();
        close_->setDefault(true);
        close_->setFocus();
    }

    // Another file was chosen: the last import's summary no longer applies.
    void clearSummary()
    {
        summary_->hide();
        summary_->clear();
        close_->setDefault(false);
    }

    void requestStop()
    {
        stopRequested_ = true;
        stop_->setEnabled(false);
    }

    // After each row read: false when the user confirmed a stop.
    bool keepGoing(int read)
    {
        bar_->setValue(read + 1);
        if (read % 10 == 0)
            QCoreApplication::processEvents();
        if (!stopRequested_)
            return true;
        stopRequested_ = false;
        if (context_.messages().ask(QStringLiteral("需要中止导出操作吗？"), QStringLiteral("询问")))
            return false;
        stop_->setEnabled(true);
        return true;
    }

private:
    AppContext& context_;
    QProgressBar* bar_;
    QPushButton* stop_;
    QLabel* summary_;
    QPushButton* close_;
    bool stopRequested_ = false;
};

} // namespace slipcraft

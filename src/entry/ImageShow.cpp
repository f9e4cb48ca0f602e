/*
 * Shows the picture stored for a template type, in its own resizable window. loadPictureByFullName
 * looks up the type name's image file in ckTypeTable and finds that file under the run path's
 * Image folder with findIgnoringCase. It then reads the file and hands the result to setPicture,
 * which sizes the label inside the scroll area to the picture. A failed query, an empty file name
 * or an unreadable image is reported through the context's messages, and the window is left blank.
 * Releasing or double-clicking the mouse on the picture closes the window.
 */
#include "entry/ImageShow.h"

#include "data/Database.h"
#include "platform/RunPath.h"
#include "context/AppContext.h"
#include "context/UserMessages.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace slipcraft {

namespace {
const QString kCaption = QStringLiteral("提示");
} // namespace

// Image1 is created without a parent; area_->setWidget reparents it into the scroll area, which
// then owns it.
TfrmImageShow::TfrmImageShow(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , context_(context)
    , area_(new QScrollArea(this))
    , Image1(new QLabel)
{
    setObjectName(QStringLiteral("frmImageShow"));
    setWindowTitle(QStringLiteral("Marrowind图示"));
    Image1->setObjectName(QStringLiteral("Image1"));
    // The filter routes Image1's mouse events to eventFilter, which closes the window on a click.
    Image1->installEventFilter(this);
    area_->setWidget(Image1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
    resize(870, 640);
    // The dialog is resized first, because rect() feeds this centring and must already be 870×640.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmImageShow::setPicture(const QPixmap& picture)
{
    Image1->setPixmap(picture);
    // The scroll area does not resize its widget here, so the label has to take the picture's size
    // itself; the scroll bars then follow that size.
    Image1->resize(picture.size());
}

void TfrmImageShow::loadPictureByFullName(const QString& name)
{
    // The old picture is cleared before any early return, so a name with no row, file or readable
    // image never shows the previous template's picture.
    setPicture(QPixmap());
    setWindowTitle(QStringLiteral("Marrowind软件-模板图片查看【") + name + QStringLiteral("】"));
    if (name.isEmpty())
        return;
    QString file;
    try {
        SqlQuery row = context_.db().query(QStringLiteral("select ImgFile from ckTypeTable where TypeName=:name"),
                                           {{QStringLiteral("name"), name}});
        // An unknown type name returns silently, with a blank picture and no message.
        if (!row.next())
            return;
        file = row.value(0).toString();
    } catch (const DatabaseError& error) {
        context_.messages().show(error.text(), kCaption);
        return;
    }
    if (file.isEmpty()) {
        context_.messages().show(QStringLiteral("没有有效的图片文件~"), kCaption);
        return;
    }
    const QString path = findIgnoringCase(context_.getRunPath(), QStringLiteral("Image/") + file);
    QImageReader reader(path);
    // QImageReader is used instead of loading a QPixmap directly, so that errorString can say why
    // reading failed.
    const QImage picture = reader.read();
    if (picture.isNull()) {
        context_.messages().show(QStringLiteral("无法读取图片文件：") + path + QStringLiteral("（") + reader.errorString()
                                     + QStringLiteral("）"),
                                 kCaption);
        return;
    }
    setPicture(QPixmap::fromImage(picture));
}

bool TfrmImageShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        close();
        // Returning true consumes the click, so Image1 never sees it after close().
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace slipcraft

#include "pictureScale.h"

#include "sv_engine.h"

namespace pictureScale {

QSize cameraPictureSize(int32_t channel)
{
    SV_SIZE_S size{};
    if (SV_s32GetImageSize(channel, &size) != 0) {
        return QSize(1920, 1080);
    }
    return QSize(size.s32Width, size.s32Height);
}

bool hasShownSize(const QSize& shown)
{
    return shown.width() > 0 && shown.height() > 0;
}

QString noShownPictureText()
{
    return QStringLiteral("No camera picture is shown: choose a camera with a picture on the AVM tab first.");
}

// (x - shownW / 2) * pictureW / shownW + pictureW / 2 with exact halves, so an odd shown height
// does not move y by half a shown pixel.
QPointF shownToPicture(const QPointF& point, const QSize& shown, const QSize& picture)
{
    return QPointF(point.x() * picture.width() / shown.width(), point.y() * picture.height() / shown.height());
}

QPointF pictureToShown(const QPointF& point, const QSize& shown, const QSize& picture)
{
    return QPointF(point.x() * shown.width() / picture.width(), point.y() * shown.height() / picture.height());
}

}  // namespace pictureScale

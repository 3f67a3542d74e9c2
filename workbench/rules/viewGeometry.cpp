/*
 * Each unit function picks the largest whole unit that fits both sides, and pictureSize or
 * mosaicSize multiplies it back to 16:9 or 16:27.
 */
#include "viewGeometry.h"

#include <algorithm>

namespace viewGeometry {

QRect resultViewRect(QSize groupBox)
{
    return QRect(10, 234, groupBox.width() - 20, groupBox.height() - 280);
}

int resultPictureUnit(QSize resultView, int singleViewWidth)
{
    // Example: a 1200 x 540 result view and a single view 400 wide give min(60, 93) = 60, a 960 x
    // 540 picture.
    return std::min(resultView.height() / 9, (resultView.width() + singleViewWidth - 100) / 16);
}

int singlePictureUnit(QSize singleView)
{
    return std::min(singleView.width() / 16, singleView.height() / 9);
}

QSize pictureSize(int unit)
{
    return QSize(16 * unit, 9 * unit);
}

int mosaicUnit(QSize resultView, int singleViewWidth, bool halfWidth)
{
    int width = resultView.width() + singleViewWidth;
    if (halfWidth) {
        width /= 2;
    }
    return std::min(width / 16, resultView.height() / 27);
}

QSize mosaicSize(int unit)
{
    return QSize(16 * unit, 27 * unit);
}

}  // namespace viewGeometry

// The sizes at which the page shows camera pictures (16:9) and mosaics (16:27) in
// its two view labels. Integer divisions truncate toward zero.
#ifndef VIEWGEOMETRY_H
#define VIEWGEOMETRY_H

#include <QRect>
#include <QSize>

namespace viewGeometry {

// label_resultView inside groupBox_main while it shows a camera picture.
QRect resultViewRect(QSize groupBox);

// Unit u of a camera picture in label_resultView: min(Hr / 9, (Wr + Ws - 100) / 16),
// with Ws the width of label_singleView.
int resultPictureUnit(QSize resultView, int singleViewWidth);
// Unit u of a camera picture in label_singleView: min(Ws / 16, Hs / 9).
int singlePictureUnit(QSize singleView);
QSize pictureSize(int unit);

// Unit k of a mosaic: min(W / 16, H / 27), W the two labels' widths together (halved
// for halfWidth), H the height of label_resultView.
int mosaicUnit(QSize resultView, int singleViewWidth, bool halfWidth);
QSize mosaicSize(int unit);

}  // namespace viewGeometry

#endif

// Pictures between the toolkit's images and the vision library's matrices.
#ifndef IMAGECONVERSION_H
#define IMAGECONVERSION_H

#include <QImage>

#include <opencv2/core.hpp>

namespace imageConversion {

// Always a copy: indexed pictures as their colour indexes, 24- and 32-bit opaque pictures as
// BGR, pictures with alpha as BGRA; any other format warns and gives an empty matrix.
cv::Mat qImageToMat(const QImage& image);
// BGR as an independent RGB copy; BGRA and grey share the matrix's pixels, so the caller
// makes its pixmap before the matrix goes. Any other type warns and gives a null image.
QImage matToQImage(const cv::Mat& mat);

// The magnified picture as the assistants take it: three-channel BGR. A grab keeps the
// format it was painted in (with alpha when the page is not opaque), so it is brought to
// one opaque 32-bit format first.
cv::Mat assistantInput(const QImage& magnified);

}  // namespace imageConversion

#endif

/*
 * Converts pictures between QImage and cv::Mat. qImageToMat picks the matrix type from the image
 * format and always returns owned pixels, by clone or as cvtColor's new output. matToQImage picks
 * the image format from the matrix type. assistantInput brings any grab to RGB32 first.
 */
#include "imageConversion.h"

#include <QtGlobal>

#include <opencv2/imgproc.hpp>

namespace imageConversion {

namespace {

cv::Mat wrap(const QImage& image, int type)
{
    // The matrix borrows the image's pixels and takes bytesPerLine as its step, because QImage
    // pads each row to 32 bits; callers copy before the image goes away.
    return cv::Mat(image.height(), image.width(), type, const_cast<uchar*>(image.constBits()),
                   static_cast<size_t>(image.bytesPerLine()));
}

cv::Mat rgb888ToBgr(const QImage& image)
{
    cv::Mat bgr;
    cv::cvtColor(wrap(image, CV_8UC3), bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

QImage share(const cv::Mat& mat, QImage::Format format)
{
    return QImage(mat.data, mat.cols, mat.rows, static_cast<int>(mat.step), format);
}

}  // namespace

cv::Mat qImageToMat(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return wrap(image, CV_8UC1).clone();
    case QImage::Format_RGB32:
        // RGB32 is first repacked as RGB888 so that the three-channel wrap reads whole pixels.
        return rgb888ToBgr(image.convertToFormat(QImage::Format_RGB888));
    case QImage::Format_RGB888:
        return rgb888ToBgr(image);
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return wrap(image, CV_8UC4).clone();
    default:
        qWarning("no this image format: %d", static_cast<int>(image.format()));
        return cv::Mat();
    }
}

QImage matToQImage(const cv::Mat& mat)
{
    switch (mat.type()) {
    case CV_8UC3:
        return share(mat, QImage::Format_RGB888).rgbSwapped();
    case CV_8UC4:
        return share(mat, QImage::Format_ARGB32);
    case CV_8UC1:
        return share(mat, QImage::Format_Grayscale8);
    default:
        qWarning("no this image type:%d", mat.type());
        return QImage();
    }
}

cv::Mat assistantInput(const QImage& magnified)
{
    return qImageToMat(magnified.convertToFormat(QImage::Format_RGB32));
}

}  // namespace imageConversion

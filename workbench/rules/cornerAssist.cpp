/*
 * Runs OpenCV corner searches on BGR pictures. Each search returns the found geometry together
 * with a marked clone, so the input is not drawn on. detectOneCorner asks goodFeaturesToTrack on a
 * blurred grey copy for a single corner. detectBoardCorners binarises at a fixed threshold, or one
 * from automaticThreshold, and takes the largest external outline's hull, simplified to a polygon.
 * In mode 4 it orders that polygon's corners with sortBoardCorners. markHarrisCorners,
 * markEdgeContours and grayToBgr stand apart from both searches.
 */
#include "cornerAssist.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cornerAssist {

namespace {

// The scalars are in BGR order, so the first is green and the second red.
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kRed(0, 0, 255);
constexpr int kLineType = 8;
constexpr int kLevels = 256;
constexpr int kThresholdOffset = 15;
// The offset is added only up to this level, so a threshold raised by it is at most 254.
constexpr int kHighestOffsetLevel = 239;
// The approxPolyDP tolerance, in pixels.
constexpr double kPolygonEpsilon = 20.0;

cv::Mat blurredGray(const cv::Mat& picture)
{
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(gray, gray, cv::Size(5, 5), 0, 0, cv::BORDER_DEFAULT);
    return gray;
}

struct Histogram {
    int64_t count[kLevels] = {};
    int lowest = 0;
    int highest = 0;
};

Histogram histogramOf(const cv::Mat& gray)
{
    Histogram h;
    for (int row = 0; row < gray.rows; ++row) {
        const uchar* level = gray.ptr<uchar>(row);
        for (int col = 0; col < gray.cols; ++col) {
            ++h.count[level[col]];
        }
    }
    // lowest becomes the first occupied level and highest the last; on a picture with no pixels
    // they stop at 255 and 0.
    while (h.lowest < kLevels - 1 && h.count[h.lowest] == 0) {
        ++h.lowest;
    }
    h.highest = kLevels - 1;
    while (h.highest > 0 && h.count[h.highest] == 0) {
        --h.highest;
    }
    return h;
}

// Integer mean of the levels first..last; an empty class has mean 0.
int64_t classMean(const Histogram& h, int first, int last)
{
    int64_t weighted = 0;
    int64_t pixels = 0;
    for (int g = first; g <= last; ++g) {
        weighted += g * h.count[g];
        pixels += h.count[g];
    }
    // The divisor is at least 1, so an empty class gives 0 instead of a division by zero.
    return weighted / std::max<int64_t>(pixels, 1);
}

// Needs a non-empty list; on equal areas the earlier contour is kept.
int largestContour(const std::vector<std::vector<cv::Point>>& contours)
{
    int largest = 0;
    double largestArea = cv::contourArea(contours[0]);
    for (int i = 1; i < static_cast<int>(contours.size()); ++i) {
        const double area = cv::contourArea(contours[i]);
        if (area > largestArea) {
            largest = i;
            largestArea = area;
        }
    }
    return largest;
}

cv::Point atLeastOne(const cv::Point& corner)
{
    // Also turns the (0, 0) corners that sortBoardCorners leaves unfilled into (1, 1).
    return cv::Point(corner.x == 0 ? 1 : corner.x, corner.y == 0 ? 1 : corner.y);
}

}  // namespace

OneCornerResult detectOneCorner(const cv::Mat& picture)
{
    OneCornerResult result;
    result.marked = picture.clone();
    const cv::Mat gray = blurredGray(picture);
    // OpenCV 4 also has an overload with a gradient size before this flag; a bool picks this one.
    const bool useHarrisDetector = false;
    // At most one corner, at least 5 % of the strongest corner's quality, with a block size of 8.
    cv::goodFeaturesToTrack(gray, result.corners, 1, 0.05, 100, cv::noArray(), 8, useHarrisDetector, 0.04);
    for (const cv::Point2f& corner : result.corners) {
        cv::circle(result.marked, cv::Point(cvRound(corner.x), cvRound(corner.y)), 5, kGreen, 2, kLineType);
    }
    return result;
}

BoardResult detectBoardCorners(const cv::Mat& picture, const BoardSearch& search)
{
    BoardResult result;
    result.marked = picture.clone();
    const cv::Mat gray = blurredGray(picture);
    result.threshold = search.threshold;
    if (search.computeThreshold) {
        const int computed = automaticThreshold(gray);
        // Lets the caller clamp the computed level, for instance to a slider's range.
        result.threshold = search.adoptThreshold ? search.adoptThreshold(computed) : computed;
    }

    cv::Mat mask;
    // Pixels brighter than the threshold become 255, and the rest 0.
    cv::threshold(gray, mask, result.threshold, 255, cv::THRESH_BINARY);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty()) {
        return result;
    }
    result.outlineFound = true;

    // The outline is drawn on a separate black image so it can be blended over the picture
    // afterwards.
    cv::Mat drawing = cv::Mat::zeros(mask.size(), CV_8UC3);
    std::vector<cv::Point> hull;
    cv::convexHull(contours[largestContour(contours)], hull, false, true);
    cv::approxPolyDP(hull, result.polygon, kPolygonEpsilon, true);
    cv::polylines(drawing, result.polygon, true, kRed, 2, kLineType);
    // In any other mode only the polygon is drawn.
    if (search.selectionMode == 4) {
        result.corners = sortBoardCorners(result.polygon, search.leftBoard);
        result.cornersSorted = true;
        for (const cv::Point& corner : result.corners) {
            cv::circle(drawing, corner, 5, kGreen, 2, kLineType);
        }
    }
    // Black areas of the drawing leave the picture at 80 % of its brightness, and the outline
    // lines are added at half strength.
    cv::addWeighted(drawing, 0.5, result.marked, 0.8, 0, result.marked);
    return result;
}

int automaticThreshold(const cv::Mat& gray)
{
    const Histogram h = histogramOf(gray);
    // Starts from the middle of the occupied range; it is 0 only when every pixel is at level 0 or
    // 1, and then 15 is returned.
    int64_t level = (h.lowest + h.highest) / 2;
    if (level == 0) {
        return kThresholdOffset;
    }
    // Pixels at exactly the current level belong to neither class.
    for (;;) {
        // When level is at or below lowest this class is empty and its mean is 0.
        const int64_t below = classMean(h, h.lowest, static_cast<int>(level) - 1);
        const int64_t above = classMean(h, static_cast<int>(level) + 1, h.highest);
        const int64_t next = (below + above) / 2;
        if (next == level) {
            break;
        }
        level = next;
    }
    return static_cast<int>(level <= kHighestOffsetLevel ? level + kThresholdOffset : level);
}

BoardCorners sortBoardCorners(const std::vector<cv::Point>& polygon, bool left)
{
    // After sorting, the first k rows are the topmost y values, duplicates included; with more
    // than four points, only the four highest rows are used.
    std::vector<int> rows;
    for (const cv::Point& p : polygon) {
        rows.push_back(p.y);
    }
    std::sort(rows.begin(), rows.end());
    const int k = std::min<int>(static_cast<int>(polygon.size()), 4);

    BoardCorners corners{};
    std::vector<bool> taken(polygon.size(), false);
    // taken keeps two points on the same row from filling two corners.
    for (int r = 0; r < k; ++r) {
        // The right board's last row goes to the last point on it, the left board's to the first.
        const bool lastWins = !left && r == k - 1;
        bool found = false;
        for (size_t i = 0; i < polygon.size(); ++i) {
            if (taken[i] || polygon[i].y != rows[r] || (found && !lastWins)) {
                continue;
            }
            corners[r] = polygon[i];
            taken[i] = true;
            found = true;
        }
    }
    // Orders the top pair by x.
    if (k >= 2 && corners[1].x < corners[0].x) {
        std::swap(corners[0], corners[1]);
    }
    // Orders the bottom pair: bottom-right must have the larger x.
    if (k == 4 && corners[3].x > corners[2].x) {
        std::swap(corners[2], corners[3]);
    }
    // With fewer than four points, the unfilled corners are (0, 0) here and become (1, 1).
    for (cv::Point& corner : corners) {
        corner = atLeastOne(corner);
    }
    return corners;
}

cv::Mat markHarrisCorners(const cv::Mat& picture)
{
    cv::Mat result = picture.clone();
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    cv::Mat response;
    // The response is a float matrix, which the float pointer below relies on.
    cv::cornerHarris(gray, response, 2, 3, 0.04, cv::BORDER_DEFAULT);
    // The cut-off 0.015 is an absolute response value; any response above it becomes exactly 255.
    cv::threshold(response, response, 0.015, 255, cv::THRESH_BINARY);
    for (int i = 0; i < response.rows; ++i) {
        const float* value = response.ptr<float>(i);
        for (int j = 0; j < response.cols; ++j) {
            // The exact comparison holds because the threshold wrote exactly 255.
            if (value[j] == 255.0f) {
                cv::circle(result, cv::Point(j, i), 3, kGreen, 2, kLineType);
            }
        }
    }
    return result;
}

cv::Mat markEdgeContours(const cv::Mat& picture)
{
    cv::Mat blurred;
    cv::GaussianBlur(picture, blurred, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
    cv::Mat edges;
    cv::Canny(blurred, edges, 300, 550, 3, false);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    cv::Mat drawn = cv::Mat::zeros(edges.size(), CV_8UC1);
    // All outlines are drawn as 1-pixel white lines on black.
    cv::drawContours(drawn, contours, -1, cv::Scalar(255), 1, kLineType);
    return grayToBgr(drawn);
}

cv::Mat grayToBgr(const cv::Mat& gray)
{
    cv::Mat bgr;
    // The same grey plane goes into all three channels.
    const cv::Mat planes[3] = {gray, gray, gray};
    cv::merge(planes, 3, bgr);
    return bgr;
}

}  // namespace cornerAssist

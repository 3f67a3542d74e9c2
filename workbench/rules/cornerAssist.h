// The corner assistants of the magnified picture, without widgets: the strongest corner
// (One Point), one board's outline and corners (Four Point) with its automatic threshold,
// and three marking operations that nothing invokes. Pictures are 8-bit BGR matrices.
#ifndef CORNERASSIST_H
#define CORNERASSIST_H

#include <opencv2/core.hpp>

#include <array>
#include <functional>
#include <vector>

namespace cornerAssist {

// Top-left, top-right, bottom-right, bottom-left; a coordinate of 0 is stored as 1.
using BoardCorners = std::array<cv::Point, 4>;

struct OneCornerResult {
    cv::Mat marked;
    std::vector<cv::Point2f> corners;  // at most one
};

// The strongest corner, marked with a green circle.
OneCornerResult detectOneCorner(const cv::Mat& picture);

struct BoardSearch {
    int threshold = 120;
    // A new zoom chooses the threshold from the picture.
    bool computeThreshold = false;
    // 4: the board's corners are ordered and marked.
    int selectionMode = 1;
    bool leftBoard = true;
    // Takes the computed threshold and returns the one to binarise with, so the caller's
    // slider can keep it in its range; without it the computed value is used.
    std::function<int(int)> adoptThreshold;
};

struct BoardResult {
    cv::Mat marked;
    int threshold = 0;          // the level the picture was binarised with
    bool outlineFound = false;  // false: marked is the unmarked picture
    std::vector<cv::Point> polygon;
    bool cornersSorted = false;  // true when selectionMode is 4 and an outline was found
    BoardCorners corners{};
};

// Binarises, takes the largest outline's simplified hull as the board polygon and draws it
// at half strength over the picture dimmed to 80 %.
BoardResult detectBoardCorners(const cv::Mat& picture, const BoardSearch& search);

// The threshold a new zoom starts from: the iterated mean of the two classes of the
// blurred grey picture, plus 15 below 240.
int automaticThreshold(const cv::Mat& gray);

// Up to four polygon points by their rows, then left before right in the top and bottom pairs.
BoardCorners sortBoardCorners(const std::vector<cv::Point>& polygon, bool left);

cv::Mat markHarrisCorners(const cv::Mat& picture);
cv::Mat markEdgeContours(const cv::Mat& picture);
cv::Mat grayToBgr(const cv::Mat& gray);

}  // namespace cornerAssist

#endif

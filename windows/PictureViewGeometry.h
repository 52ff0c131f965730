#pragma once

#include <optional>

// The arithmetic of the zoomable picture view, apart from its widgets.
namespace PictureViewGeometry {

struct Size {
  int width = 0, height = 0;
};

// The zoom rows and the scale of each: 25 % to 800 %.
inline constexpr const char* kZoomRows[] = {"25%", "50%", "100%", "200%", "400%", "800%"};
inline constexpr double kZoomScales[] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
inline constexpr int kRealSizeRow = 2;
inline constexpr int kFitWidth = 6;
inline constexpr int kScaleToFit = 7;

// The scale of zoom index 0–5, or of the fit commands (6: the canvas's width, 7: the whole
// canvas) from the picture shown at `currentScale`. Empty when the index is unknown, or a fit
// is asked with no picture.
std::optional<double> ScaleFor(int index, double currentScale, Size canvas,
                               std::optional<Size> picture);

struct ScrollRanges {
  int horizontalMaximum = 0, verticalMaximum = 0;
  int horizontalPage = 0, verticalPage = 0;
  int horizontalLine = 0, verticalLine = 0;
};

// What the scroll bars reach for a picture on a canvas.
ScrollRanges Measure(Size picture, Size canvas);

// Where the top left corner of a picture goes on the canvas: centred along a side where it is
// smaller than the canvas, else at 0.
struct Point {
  int x = 0, y = 0;
};
Point Placement(Size picture, Size canvas);

// The window's size for a new picture: the picture with room for the scroll bars and the bottom
// bar, no larger than the screen's available area from the window's corner, no smaller than the
// window's minimum.
Size WindowSizeFor(Size picture, Size available, Point windowCorner, Size minimum);

// A wheel turn of (dx, dy) steps moves the view five pixels a step.
inline constexpr int kWheelPixelsPerStep = 5;

}  // namespace PictureViewGeometry

#pragma once

#include <QRect>

// The textured slider's arithmetic, free of any widget: where the knob sits for a value, which
// value a knob position stands for, how far the knob may travel and where the track's three
// pieces go. Values and knob positions are 32-bit floats, as the slider keeps them.
namespace SliderGeometry {

// The knob's left edge for a value. A value below the minimum gives a position left of the
// track; an empty range puts the knob at the left end instead of dividing by zero.
float knobXForValue(float value, float minimum, float maximum, int width, int knobWidth);

// The value a knob position stands for: exactly the minimum at 0 and the maximum at the end of
// the travel. A canvas no wider than the knob has no travel and stands for the minimum.
float valueForKnobX(float knobX, float minimum, float maximum, int width, int knobWidth);

// The knob's left edge with its centre under the pointer.
float knobXUnderPointer(int x, int knobWidth);

// The position held to the travel, 0 to width - knobWidth.
float clampKnobX(float knobX, int width, int knobWidth);

// True when the pointer has wandered more than 5 pixels beyond an edge of the canvas.
bool isBeyondCancelMargin(int x, int y, int width, int height);

// The three track pieces in a canvas of the given width: the end caps at their natural size
// and the fill stretched between them, all starting at row 3.
QRect leftCapRect(QSize leftCap);
QRect fillRect(QSize leftCap, QSize fill, QSize rightCap, int width);
QRect rightCapRect(QSize rightCap, int width);

}  // namespace SliderGeometry

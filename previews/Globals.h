#pragma once

#include <cstdint>

#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/Dictionary.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/String.h"
#include "runtime/graphics/Picture.h"

class QWidget;

// What several parts of the application share and what belongs to no object: the thread
// palette, the confirmation and alert helpers, the background work's stop flag and counters,
// the open Inspectors and the one random generator.
namespace Globals {

// Set when the browser window closes; every folder scanner stops at its next test of it.
inline bool StopThreads = false;
// The folder scanners and icon writers at work, for the status line.
inline std::int32_t ScannerThreadCount = 0;
inline std::int32_t IconThreadCount = 0;

// Palette entry index modulo 15 (towards minus infinity), so every integer gives a colour.
rt::Color DST_Color(std::int32_t index);
// The first count palette colours, repeating from the start after 15; empty for count <= 0.
rt::Ref<rt::Array<rt::Color>> DST_Colors(std::int32_t count);

// A modal Yes/Cancel question with the caution icon, within win (or for the whole
// application when win is nullptr); True only when Yes ends it.
bool MsgDialog(QWidget* win, const rt::String& message, const rt::String& explanation);
// The application's alert window with message in bold, explanation below it and OK; modal
// within win, or for the whole application when win is nullptr. Returns once it is closed.
void Alert(const rt::String& message, const rt::String& explanation, QWidget* win);

// A new picture pad pixels wider and taller than source, with source drawn at its top left.
rt::Ref<rt::Picture> ClonePadded(const rt::Ref<rt::Picture>& source, int pad);

// Moves a scroll bar's value one up and back, so that it applies its range again.
template <class ScrollBar>
void Tweak(const rt::Ref<ScrollBar>& bar) {
  bar->setValue(bar->Value() + 1);
  bar->setValue(bar->Value() - 1);
}

// The open Inspector windows by design identity; made empty on first use. Its keys are made
// by InspectedKey.
rt::Ref<rt::Dictionary> Inspected();
// The key in Inspected of a design's Unique_Identifier: its bytes in hexadecimal, so that
// paths differing only in case, which name different files here, keep different Inspectors
// although the dictionary compares strings ignoring case.
rt::Variant InspectedKey(const rt::Variant& identifier);
// The program's one random generator, seeded once from the clock on first use.
rt::Ref<rt::Random> myRand();
// At quit: lets go of the Inspectors' registry and the random generator.
void Release();

}  // namespace Globals

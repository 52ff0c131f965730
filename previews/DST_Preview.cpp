#include "previews/DST_Preview.h"

#include <exception>
#include <string>

#include "os/SystemLog.h"
#include "os/ThumbnailCache.h"
#include "previews/ApplicationServices.h"
#include "previews/DesignIcon.h"
#include "previews/Display.h"
#include "previews/EngineRenderer.h"
#include "previews/Globals.h"
#include "previews/Hoopkit_Helpers.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/ui/BusyCursor.h"

namespace {

constexpr double kLineWeight = 4.5;
constexpr rt::Color kBackground{0xFFFFFF};
// The engine's Error for a design with more stitches than can be held.
constexpr std::int32_t kTooLargeToHold = 3;

// The design drawn in the palette, height by width pixels, on the render thread.
rt::Ref<rt::Picture> render(const rt::Ref<hoopkit::EM_File>& design, std::int32_t height,
                            std::int32_t width, rt::Color background = kBackground) {
  const rt::Ref<rt::Array<rt::Color>> colors = Globals::DST_Colors(design->ColorCount());
  return EngineRenderer::PreviewGL(design, colors, height, width, kLineWeight, background);
}

// Whether the design is shown, by the rule the thumbnailer follows too. A size that cannot be
// read is none.
bool kosher(const hoopkit::DST_Header& h) {
  const auto size = [](auto read) {
    try {
      return read();
    } catch (const rt::RuntimeException&) {
      return 0.0;
    }
  };
  return DesignIcon::showable({h.Error(), size([&] { return h.Width(); }),
                               size([&] { return h.Height(); }), h.StitchCount(), h.negX(),
                               h.negY(), h.posX(), h.posY()});
}

}  // namespace

// A design that cannot be shown gets its fallback picture from the first update, at the tile's
// size: the header's millimetres are no measure of a picture (a damaged header claims metres).
// Without the fallback design (a damaged installation, which the application reports) it is
// still shown, as a blank tile.
DST_Preview::DST_Preview(rt::Ref<rt::FolderItem> f)
    : DST_Preview(f, rt::New<hoopkit::DST_Header>(f)) {}

DST_Preview::DST_Preview(rt::Ref<rt::FolderItem> f, rt::Ref<hoopkit::DST_Header> header)
    : myHeader(std::move(header)), myFolderItem(std::move(f)) {
  // Asked for now, so that a fallback design that did not load is told as such a design comes.
  if (!isKosher()) previews::App().AlertDST();
}

void DST_Preview::update(int w, int h) {
  const rt::BusyCursorOff busyCursorOff;
  reqWidth = w;
  reqHeight = h;
  rt::Ref<rt::Picture> picture;
  std::exception_ptr failure;
  try {
    rt::Ref<hoopkit::EM_File> design = showableDesign(true);
    if (design) picture = render(design, h, w);
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  // Outside the handler: drawing yields, and a thread never yields inside one.
  if (failure) {
    tryFallback(h, w);
    std::rethrow_exception(failure);
  }
  // A picture the engine could not draw shows the fallback design rather than the loading
  // placeholder, which the grid would keep for good at this size.
  if (picture)
    curPic = picture;
  else
    drawFallback(h, w);
}

bool DST_Preview::SetCustomIcon(rt::JobThread* writer) {
  const rt::BusyCursorOff busyCursorOff;
  rt::Ref<hoopkit::EM_File> design = showableDesign();
  if (!design) {
    drawFallback(reqHeight, reqWidth);
    return false;
  }
  bool drawn = false, written = true;
  // The pictures the thumbnailer draws, on a clear background, at every thumbnail size file
  // managers here read, all from the one reading of the design: a file manager that draws one
  // anew shows the same icon. The engine draws a design at every size or at none, so a size
  // left without its icon (its time up on a busy machine) is one the log tells of.
  for (const os::ThumbnailCache::Size& size : os::ThumbnailCache::kSizes) {
    if (!os::ThumbnailCache::inUse(size)) continue;
    const rt::Ref<rt::Picture> picture =
        render(design, size.pixels, size.pixels, rt::Color(DesignIcon::kBackground));
    if (!picture) {
      os::SystemLog("Brodelle: the icon of \"" + myFolderItem->path().native() +
                    "\" could not be drawn at " + std::to_string(size.pixels) + " pixels");
      continue;
    }
    drawn = true;
    written = Hoopkit_Helpers::SetCustomIcon(myFolderItem, picture, writer) && written;
  }
  return drawn && written;
}

int DST_Preview::Operator_Compare(const rt::Ref<DST_Preview>& other) const {
  if (!other) return -1;
  return myFolderItem->ShellPath() == other->myFolderItem->ShellPath() ? 0 : -1;
}

rt::Variant DST_Preview::Unique_Identifier() const {
  return rt::Variant(myFolderItem->ShellPath());
}

std::optional<DST_Preview::PixelSize> DST_Preview::SizeFor(const hoopkit::DST_Header& header,
                                                           float scale) {
  double h = 0, v = 0;
  Display::DPmm(h, v);
  const auto width = rt::ToInteger(rt::Round(header.Width() * h * double(scale)));
  const auto height = rt::ToInteger(rt::Round(header.Height() * v * double(scale)));
  if (width > 0 && height > 0 && std::int64_t{width} * height > kMaxRealPixels) return {};
  return PixelSize{width, height};
}

std::optional<DST_Preview::PixelSize> DST_Preview::RealPicSize(float scale) const {
  return SizeFor(*myHeader, scale);
}

rt::Ref<rt::Picture> DST_Preview::getRealPic(float scale, rt::Ref<hoopkit::DST_Header>* drawnFrom,
                                             bool* tooLarge) {
  const rt::BusyCursorOff busyCursorOff;
  if (drawnFrom) *drawnFrom = nullptr;
  if (tooLarge) *tooLarge = false;
  // Beyond the ceiling by the header kept, nothing is read.
  if (!RealPicSize(scale)) return nullptr;
  auto design = EngineRenderer::Read(*myFolderItem);
  if (tooLarge) *tooLarge = design->Error() == kTooLargeToHold;
  const rt::Ref<hoopkit::DST_Header> header = design->Error() > 0 ? nullptr : design->Header();
  if (!header || !kosher(*header)) {
    drawFallback(reqHeight, reqWidth);
    return nullptr;
  }
  if (drawnFrom) *drawnFrom = header;
  const std::optional<PixelSize> size = SizeFor(*header, scale);
  // The renderer refuses sizes of 0 or less, before allocating.
  return size ? render(design, size->height, size->width) : nullptr;
}

bool DST_Preview::SameDesignAs(const hoopkit::DST_Header& header) const {
  return SameDesign(*myHeader, header);
}

bool DST_Preview::SameDesign(const hoopkit::DST_Header& kept, const hoopkit::DST_Header& header) {
  return header.Name() == kept.Name() && header.StitchCount() == kept.StitchCount() &&
         header.ColorCount() == kept.ColorCount() && header.Width() == kept.Width() &&
         header.Height() == kept.Height() && header.posX() == kept.posX() &&
         header.posY() == kept.posY() && header.negX() == kept.negX() &&
         header.negY() == kept.negY();
}

bool DST_Preview::isKosher() const {
  return kosher(*myHeader);
}

rt::String DST_Preview::StatsInEnglish() const {
  const rt::BusyCursorOff busyCursorOff;
  return StatsTexts::sentence(facts());
}

rt::String DST_Preview::StatsShort() const {
  const rt::BusyCursorOff busyCursorOff;
  return StatsTexts::shortLine(facts());
}

DesignFacts DST_Preview::facts() const {
  return {StitchCount(), ColorCount(), Width(), Height(), Name()};
}

double DST_Preview::Height() const {
  try {
    return myHeader ? myHeader->Height() : 0;
  } catch (const rt::RuntimeException&) {
    return 0;
  }
}

double DST_Preview::Width() const {
  try {
    return myHeader ? myHeader->Width() : 0;
  } catch (const rt::RuntimeException&) {
    return 0;
  }
}

rt::String DST_Preview::Name() const {
  try {
    if (!myHeader) return {};
    rt::String name = myHeader->Name();
    return name.empty() ? myFolderItem->Name() : name;
  } catch (const rt::RuntimeException&) {
    return {};
  }
}

std::int32_t DST_Preview::StitchCount() const {
  return myHeader ? myHeader->StitchCount() : 0;
}

std::int32_t DST_Preview::ColorCount() const {
  return myHeader ? myHeader->ColorCount() : 0;
}

void DST_Preview::drawFallback(std::int32_t height, std::int32_t width) {
  rt::Ref<hoopkit::EM_File> fallback = previews::App().AlertDST();
  rt::Ref<rt::Picture> picture = fallback ? render(fallback, height, width) : nullptr;
  // Without the fallback design the tile is blank, not a placeholder waiting for good.
  if (!fallback && height > 0 && width > 0) picture = rt::New<rt::Picture>(width, height, 32);
  if (picture) curPic = picture;
}

void DST_Preview::tryFallback(std::int32_t height, std::int32_t width) {
  try {
    drawFallback(height, width);
  } catch (const std::exception&) {
    // The failure being passed on is the one to report.
  }
}

rt::Ref<hoopkit::EM_File> DST_Preview::showableDesign(bool follow) {
  auto design = EngineRenderer::Read(*myFolderItem);
  if (design->Error() > 0) return nullptr;
  const rt::Ref<hoopkit::DST_Header> header = design->Header();
  if (follow && header && !SameDesignAs(*header)) {
    myHeader = header;
    readAnew_ = true;
  }
  return isKosher() ? design : nullptr;
}

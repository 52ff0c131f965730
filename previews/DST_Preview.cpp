#include "previews/DST_Preview.h"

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

// The design drawn in the palette, height by width pixels, on the render thread; the caller
// holds the design for the call's length.
rt::Ref<rt::Picture> render(const hoopkit::EM_File& design, std::int32_t height, std::int32_t width,
                            rt::Color background = kBackground) {
  const rt::Ref<rt::Array<rt::Color>> colors = Globals::DST_Colors(design.ColorCount());
  return EngineRenderer::PreviewGL(design, colors, height, width, kLineWeight, background);
}

}  // namespace

DST_Preview::DST_Preview(rt::Ref<rt::FolderItem> f)
    : myHeader(rt::New<hoopkit::DST_Header>(f)), myFolderItem(std::move(f)) {
  if (isKosher()) return;
  curPic = render(*previews::App().AlertDST(), rt::ToInteger(Height()), rt::ToInteger(Width()));
}

void DST_Preview::update(int w, int h) {
  const rt::BusyCursorOff busyCursorOff;
  reqWidth = w;
  reqHeight = h;
  rt::Ref<hoopkit::EM_File> design = showableDesign();
  rt::Ref<rt::Picture> picture = design ? render(*design, h, w) : nullptr;
  // A picture the engine could not draw shows the fallback design rather than the loading
  // placeholder, which the grid would keep for good at this size.
  if (picture)
    curPic = picture;
  else
    drawFallback(h, w);
}

void DST_Preview::SetCustomIcon() {
  const rt::BusyCursorOff busyCursorOff;
  rt::Ref<hoopkit::EM_File> design = showableDesign();
  if (!design) {
    drawFallback(rt::ToInteger(Height()), rt::ToInteger(Width()));
    return;
  }
  // The picture the thumbnailer draws: the size file managers show, a clear background.
  Hoopkit_Helpers::SetCustomIcon(myFolderItem, render(*design, DesignIcon::kSide, DesignIcon::kSide,
                                                      rt::Color(DesignIcon::kBackground)));
}

int DST_Preview::Operator_Compare(const rt::Ref<DST_Preview>& other) const {
  if (!other) return -1;
  return myFolderItem->ShellPath() == other->myFolderItem->ShellPath() ? 0 : -1;
}

rt::Variant DST_Preview::Unique_Identifier() const {
  return rt::Variant(myFolderItem->ShellPath());
}

rt::Ref<rt::Picture> DST_Preview::getRealPic(float scale) {
  const rt::BusyCursorOff busyCursorOff;
  double h = 0, v = 0;
  Display::DPmm(h, v);
  const auto width = rt::ToInteger(rt::Round(myHeader->Width() * h * double(scale)));
  const auto height = rt::ToInteger(rt::Round(myHeader->Height() * v * double(scale)));
  rt::Ref<hoopkit::EM_File> design = showableDesign();
  if (!design) {
    drawFallback(reqHeight, reqWidth);
    return nullptr;
  }
  // The renderer refuses sizes its offscreen target cannot hold, before allocating.
  return render(*design, height, width);
}

bool DST_Preview::isKosher() const {
  return myHeader->Error() == 0 && Height() > 0 && Width() > 0 && StitchCount() > 0 &&
         myHeader->negX() < 0 && myHeader->negY() < 0 && myHeader->posX() >= 0 &&
         myHeader->posY() >= 0;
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
  rt::Ref<rt::Picture> picture = fallback ? render(*fallback, height, width) : nullptr;
  if (picture) curPic = picture;
}

rt::Ref<hoopkit::EM_File> DST_Preview::showableDesign() const {
  auto design = rt::New<hoopkit::EM_File>(myFolderItem, 0);
  return design->Error() > 0 || !isKosher() ? nullptr : design;
}

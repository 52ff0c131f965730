#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "os/PixelBudget.h"
#include "previews/DST_Header.h"
#include "previews/EM_File.h"
#include "previews/PreviewableObject.h"
#include "previews/StatsTexts.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/String.h"
#include "runtime/core/Variant.h"
#include "runtime/graphics/Picture.h"
#include "runtime/threads/JobThread.h"

// The preview of one design file as a grid item. Made from the file's header alone; the
// whole design is read only when a picture is wanted. A design whose header says it cannot
// be drawn shows the application's fallback design instead. Every picture it makes is drawn at
// the size it is shown at: the fallback design waits for a tile size, and a real-size picture
// beyond kMaxRealPixels is refused before anything is read or allocated.
class DST_Preview : public PreviewableObject {
 public:
  // The largest real-size picture: the program's pixel budget.
  static constexpr std::int64_t kMaxRealPixels = os::kMaxPicturePixels;

  explicit DST_Preview(rt::Ref<rt::FolderItem> f);
  // The preview of f whose header has been read already.
  DST_Preview(rt::Ref<rt::FolderItem> f, rt::Ref<hoopkit::DST_Header> header);

  // Renders the design (or the fallback design) for a tile of w by h pixels. The design is read
  // and drawn on the engine's render thread (see EngineRenderer); a cooperative thread yields
  // meanwhile.
  // A render that raises leaves the fallback design in the tile and passes the failure on.
  void update(int w, int h) override;
  rt::Ref<rt::Picture> currentImage() override { return curPic; }
  void dropPicture() override { curPic = nullptr; }
  bool showShadow() override { return true; }
  std::optional<rt::Ref<rt::FolderItem>> designFile() override { return myFolderItem; }
  // The header kept follows the design a tile's update reads: a file replaced in place is
  // described as it reads now.
  bool takeReadAnew() override { return std::exchange(readAnew_, false); }

  // Writes the design's picture as the file's custom icon, drawn at every thumbnail size in use;
  // a design that cannot be shown gets none. With a writer, the icon is encoded and written on the
  // writer's thread (see Hoopkit_Helpers::SetCustomIcon). Answers whether the design got its
  // icon: every icon drawn was written, and one at least was drawn.
  bool SetCustomIcon(rt::JobThread* writer = nullptr);
  // 0 when both previews are of one file path, else -1 (nil included).
  int Operator_Compare(const rt::Ref<DST_Preview>& other) const;
  // The file's shell path, the key of the file's Inspector window.
  rt::Variant Unique_Identifier() const;
  // A new picture of the design at its real size on the main display times scale; nil when
  // it cannot be drawn or would be larger than kMaxRealPixels. The size is that of the design
  // as it reads now, so a file rewritten since the header was kept is still drawn at its real
  // size; with drawnFrom, the header of the design read is handed out there (nil when it did
  // not read); with tooLarge, whether the design has more stitches than can be held, which no
  // zoom draws.
  rt::Ref<rt::Picture> getRealPic(float scale, rt::Ref<hoopkit::DST_Header>* drawnFrom = nullptr,
                                  bool* tooLarge = nullptr);
  // The size getRealPic draws at by the header kept: width and height in pixels, either 0 or
  // less when the display gives no size. Empty beyond kMaxRealPixels.
  struct PixelSize {
    std::int32_t width = 0, height = 0;
  };
  std::optional<PixelSize> RealPicSize(float scale) const;
  // Whether header tells of the design the header kept tells of: name, counts, size, extents.
  bool SameDesignAs(const hoopkit::DST_Header& header) const;
  // Whether two headers tell of one design, as SameDesignAs compares them.
  static bool SameDesign(const hoopkit::DST_Header& a, const hoopkit::DST_Header& b);
  rt::Ref<rt::Picture> getRealPic_old(float) { return nullptr; }
  // Whether the header describes a design that can be drawn: a box that is not empty, each
  // extent zero or more, one side of each axis more than zero.
  bool isKosher() const;
  rt::Ref<rt::Picture> getPic_OLD(int, int) { return nullptr; }
  // The statistics sentence and the short statistics line.
  rt::String StatsInEnglish() const;
  rt::String StatsShort() const;

  // Millimetres; 0 without a header.
  double Height() const;
  double Width() const;
  // The header's design name, else the file's name.
  rt::String Name() const;
  std::int32_t StitchCount() const;
  std::int32_t ColorCount() const;

  rt::Ref<rt::Picture> curPic;
  rt::Ref<hoopkit::DST_Header> myHeader;
  rt::Ref<rt::FolderItem> myFolderItem;

 private:
  DesignFacts facts() const;
  // The fallback design drawn height by width (a blank picture when there is no fallback
  // design); the current picture stays when it cannot be drawn.
  void drawFallback(std::int32_t height, std::int32_t width);
  // drawFallback that lets nothing but an unwinding thread out.
  void tryFallback(std::int32_t height, std::int32_t width);
  // The design read anew when it can be shown, else nil; with follow, a design that reads
  // as another than the header kept tells of becomes the one kept.
  rt::Ref<hoopkit::EM_File> showableDesign(bool follow = false);
  static std::optional<PixelSize> SizeFor(const hoopkit::DST_Header& header, float scale);

  std::int32_t reqWidth = 0;
  std::int32_t reqHeight = 0;
  bool readAnew_ = false;
};

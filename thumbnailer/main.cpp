// brodelle-thumbnailer -s SIZE INPUT OUTPUT
// Draws a design file's icon as a PNG picture SIZE pixels square, as a desktop thumbnail service
// asks of a thumbnailer: the same picture Save Preview writes (the thread palette, the square,
// the clear background). A file that is no design the application would show, or that cannot
// be drawn within the application's budget, or whose picture would show a user nothing, gets no
// picture and a non-zero exit, so the file manager shows its generic icon.
//
// A thumbnail service starts this program for every file, so it is built for a quick start: it
// links the engine's code itself (the very code the bundle's plug-in wraps) and loads neither Qt
// nor the runtime nor the GL: the picture, of any size, is drawn in memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/DST_Header.h"
#include "engine/EM_File.h"
#include "engine/PreviewPicture.h"
#include "engine/SoftwareTarget.h"
#include "previews/DesignIcon.h"
#include "previews/RenderBudget.h"
#include "thumbnailer/PngEncoder.h"
#include "thumbnailer/ThumbnailRequest.h"

namespace {

// A header the application shows a design for.
bool showable(const DST_Header& header) {
  return DesignIcon::showable({header.Error, header.Width, header.Height, header.StitchCount,
                               header.negX, header.negY, header.posX, header.posY});
}

std::vector<std::uint32_t> threadColors(std::int32_t count) {
  std::vector<std::uint32_t> colors;
  for (std::int32_t i = 0; i < count; ++i) colors.push_back(DesignIcon::threadColor(i));
  return colors;
}

// The application's time for one drawing, counted from the start: a file manager waits.
std::chrono::steady_clock::time_point deadline;

bool pastDeadline() {
  return std::chrono::steady_clock::now() >= deadline;
}

// Whether a user sees something in the picture: at least one pixel in 256 (64 of a 128-pixel
// icon) at least a quarter opaque. On a clear background, stitches that lie outside the design's
// box, or that are far shorter than a pixel, leave a picture of a few faint pixels, which a file
// manager would show as an empty icon in place of its generic one.
bool showsSomething(const PreviewPicture& picture) {
  constexpr std::uint8_t kSeenAlpha = 64;
  const std::size_t pixels = picture.pixels.size() / 4;
  const std::size_t needed = std::max<std::size_t>(1, pixels / 256);
  std::size_t seen = 0;
  for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
    if (picture.pixels[i] >= kSeenAlpha && ++seen >= needed) return true;
  return false;
}

// The design's icon `side` pixels square; none when the file is no design the application
// would show, or it cannot be drawn within the application's budget, or shows nothing. The
// header is read first, so a file that is no design costs no more than its first 512 bytes.
std::optional<PreviewPicture> render(const std::string& input, int side) {
  if (!showable(DST_Header(input))) return std::nullopt;
  const EM_File design(input, 0);
  if (design.data.Error != 0 || design.data.StitchCount <= 0) return std::nullopt;
  std::unique_ptr<PreviewPicture> picture =
      design.PreviewInMemory(threadColors(design.data.ColorCount), side, side, 4.5,
                             DesignIcon::kBackground, &pastDeadline);
  if (!picture || !showsSomething(*picture)) return std::nullopt;
  return std::move(*picture);
}

// Writes the PNG into the output file itself, as one whole: a thumbnail service may hold that
// file open and read the picture through its own descriptor once this program ends, so the file
// stays the one it named. The picture is encoded before the file is touched; a failed write
// leaves no picture behind, only a failure.
bool writeFile(const std::vector<std::uint8_t>& png, const std::string& output) {
  if (png.empty()) return false;
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::uint8_t* data = png.data();
  std::size_t left = png.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (close(fd) == 0 && left == 0) return true;
  if (const int again = open(output.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); again >= 0)
    close(again);
  unlink(output.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Every size is drawn in memory: the primitives' table is the drawing in memory's, not the GL's.
  glAA::GlAAFunctions::installed() = &glAA::softwareFunctions();
  const std::optional<ThumbnailRequest> request = ThumbnailRequest::parse(argc, argv);
  if (!request) {
    std::fprintf(stderr, "usage: brodelle-thumbnailer -s SIZE INPUT OUTPUT\n");
    return 2;
  }
  deadline = std::chrono::steady_clock::now() + RenderBudget::timeFor(request->size, request->size);
  try {
    const std::optional<PreviewPicture> picture = render(request->input, request->size);
    if (!picture) {
      std::fprintf(stderr, "brodelle-thumbnailer: not a design that can be shown\n");
      return 1;
    }
    return writeFile(encodePng(*picture), request->output) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brodelle-thumbnailer: %s\n", e.what());
    return 1;
  }
}

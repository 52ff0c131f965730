// brodelle-thumbnailer -s SIZE INPUT OUTPUT
// Draws a design file's icon as a PNG picture SIZE pixels square, as a desktop thumbnail service
// asks of a thumbnailer: the same picture Save Preview writes (the thread palette, the square,
// the clear background). A file that is no design the application would show gets no picture
// and a non-zero exit, so the file manager shows its generic icon. The engine is the bundle's
// plug-in, bound as the application binds it.
#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "previews/DesignIcon.h"
#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/plugins/PluginInstance.h"
#include "thumbnailer/ThumbnailRequest.h"

namespace {

using rt::PluginEntrypoint;
using rt::pluginEntrypointAs;
using rt::pluginHandle;

// The plug-in beside this program in its bundle: <root>/bin/<this>, <root>/Plugins.
std::string pluginPath() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "Plugins" / "libhoopkit.so").string();
}

rt::Ref<rt::Array<rt::Color>> threadColors(int32_t count) {
  auto colors = rt::New<rt::Array<rt::Color>>();
  for (int32_t i = 0; i < count; ++i) colors->Append(rt::Color(DesignIcon::threadColor(i)));
  return colors;
}

template <class T>
T field(rt::PluginInstance& object, const char* name) {
  return object.field<T>(object.pluginClass().property(name)->position);
}

// A new engine object of the class, constructed from the file.
rt::Ref<rt::PluginInstance> fromFile(rt::PluginHost& host, const char* className,
                                     PluginEntrypoint init, PluginEntrypoint constructor,
                                     const rt::Ref<rt::FolderItem>& file) {
  auto object = host.allocateInstance(className);
  pluginEntrypointAs<void(PluginObjectRef)>(init)(pluginHandle(object.get()));
  if (constructor == PluginEntrypoint::EM_File_Constructor)
    pluginEntrypointAs<void(PluginObjectRef, PluginObjectRef, int32_t)>(constructor)(
        pluginHandle(object.get()), pluginHandle(file.get()), 0);
  else
    pluginEntrypointAs<void(PluginObjectRef, PluginObjectRef)>(constructor)(
        pluginHandle(object.get()), pluginHandle(file.get()));
  return object;
}

// A header the application shows a design for: read, with a size, stitches and extents on
// their own sides of the centre.
bool showable(rt::PluginInstance& header) {
  return field<int32_t>(header, "Error") == 0 && field<double>(header, "Height") > 0 &&
         field<double>(header, "Width") > 0 && field<int32_t>(header, "StitchCount") > 0 &&
         field<int32_t>(header, "negX") < 0 && field<int32_t>(header, "negY") < 0 &&
         field<int32_t>(header, "posX") >= 0 && field<int32_t>(header, "posY") >= 0;
}

// The design's icon `side` pixels square; nil when the file is no design the application would
// show, or it cannot be drawn.
rt::Ref<rt::Picture> render(const std::string& input, int side) {
  rt::PluginHost host;
  if (host.load(pluginPath()) != 1) return nullptr;
  rt::InitPluginEntrypoints(host);
  auto file = rt::New<rt::FolderItem>(input);
  auto header = fromFile(host, "DST_Header", PluginEntrypoint::DST_Header_init,
                         PluginEntrypoint::DST_Header_ConstructorFile, file);
  if (!showable(*header)) return nullptr;
  auto design = fromFile(host, "EM_File", PluginEntrypoint::EM_File_init,
                         PluginEntrypoint::EM_File_Constructor, file);
  if (field<int32_t>(*design, "Error") != 0 || field<int32_t>(*design, "StitchCount") <= 0)
    return nullptr;
  auto colors = threadColors(field<int32_t>(*design, "ColorCount"));
  using PreviewGL =
      PluginPictureRef(PluginObjectRef, PluginArrayRef, int32_t, int32_t, double, uint32_t);
  PluginPictureRef answer = pluginEntrypointAs<PreviewGL>(PluginEntrypoint::EM_File_PreviewGL)(
      pluginHandle(design.get()), pluginHandle(colors.get()), side, side, 4.5,
      DesignIcon::kBackground);
  rt::Ref<rt::Picture> picture = dynamic_cast<rt::Picture*>(rt::pluginObject(answer));
  if (!picture.isNil()) picture->release();  // the answer's own reference
  return picture;
}

// Writes the picture into the output file itself, as one whole: a thumbnail service may hold
// that file open and read the picture through its own descriptor once this program ends, so
// the file stays the one it named. The picture is encoded before the file is touched; a failed
// write leaves no picture behind, only a failure.
bool writePng(const QImage& image, const std::string& output) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
    return false;
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* data = png.constData();
  qsizetype left = png.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, std::size_t(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= written;
  }
  if (close(fd) == 0 && left == 0) return true;
  if (const int again = open(output.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); again >= 0)
    close(again);
  unlink(output.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<ThumbnailRequest> request = ThumbnailRequest::parse(argc, argv);
  if (!request) {
    std::fprintf(stderr, "usage: brodelle-thumbnailer -s SIZE INPUT OUTPUT\n");
    return 2;
  }
  try {
    const rt::Ref<rt::Picture> picture = render(request->input, request->size);
    if (picture.isNil()) {
      std::fprintf(stderr, "brodelle-thumbnailer: not a design that can be shown\n");
      return 1;
    }
    return writePng(picture->toImage(), request->output) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brodelle-thumbnailer: %s\n", e.what());
    return 1;
  }
}

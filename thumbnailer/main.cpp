// brodelle-thumbnailer -s SIZE INPUT OUTPUT
// Renders a design file as a PNG picture of at most SIZE pixels a side, as a desktop thumbnail
// service asks of a thumbnailer. The engine is the bundle's plug-in, bound as the application
// binds it.
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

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

// Thread colours for a design file that names none, repeated for as many threads as it has.
rt::Ref<rt::Array<rt::Color>> threadColors(int32_t count) {
  static constexpr std::array<std::uint32_t, 8> kThreads = {0x1F3A93, 0xC0392B, 0x27AE60, 0xF39C12,
                                                            0x8E44AD, 0x16A085, 0x2C3E50, 0xD35400};
  auto colors = rt::New<rt::Array<rt::Color>>();
  for (int32_t i = 0; i < std::max(count, 1); ++i)
    colors->Append(rt::Color(kThreads[std::size_t(i) % kThreads.size()]));
  return colors;
}

// The design's picture at most `side` pixels a side, in its own proportions; nil when it
// cannot be read or drawn.
rt::Ref<rt::Picture> render(const std::string& input, int side) {
  rt::PluginHost host;
  if (host.load(pluginPath()) != 1) return nullptr;
  rt::InitPluginEntrypoints(host);
  auto design = host.allocateInstance("EM_File");
  pluginEntrypointAs<void(PluginObjectRef)>(PluginEntrypoint::EM_File_init)(
      pluginHandle(design.get()));
  auto file = rt::New<rt::FolderItem>(input);
  pluginEntrypointAs<void(PluginObjectRef, PluginObjectRef, int32_t)>(
      PluginEntrypoint::EM_File_Constructor)(pluginHandle(design.get()), pluginHandle(file.get()),
                                             0);
  const auto property = [&](const char* name) {
    return design->field<int32_t>(design->pluginClass().property(name)->position);
  };
  const auto real = [&](const char* name) {
    return design->field<double>(design->pluginClass().property(name)->position);
  };
  if (property("Error") != 0) return nullptr;
  const PictureSize size = fittedSize(real("Width"), real("Height"), side);
  auto colors = threadColors(property("ColorCount"));
  using PreviewGL =
      PluginPictureRef(PluginObjectRef, PluginArrayRef, int32_t, int32_t, double, uint32_t);
  PluginPictureRef answer = pluginEntrypointAs<PreviewGL>(PluginEntrypoint::EM_File_PreviewGL)(
      pluginHandle(design.get()), pluginHandle(colors.get()), size.height, size.width, 4.5,
      0xFFFFFF);
  rt::Ref<rt::Picture> picture = dynamic_cast<rt::Picture*>(rt::pluginObject(answer));
  if (!picture.isNil()) picture->release();  // the answer's own reference
  return picture;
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
    if (picture.isNil()) return 1;
    return picture->toImage().save(QString::fromStdString(request->output), "PNG") ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brodelle-thumbnailer: %s\n", e.what());
    return 1;
  }
}

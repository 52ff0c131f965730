/*
 * Wraps a design read by the engine in one engine object, made by newEngineObject and then run
 * through the engine's constructor with the file and the format code. Plain values are read from
 * the object's registered property fields. Stitch records, pictures and count arrays come back
 * from entry points and are adopted. Each entry-point call raises FunctionNotFoundException while
 * the engine is not bound.
 */
#include "previews/EM_File.h"

#include "previews/EngineBinding.h"

namespace hoopkit {

using rt::PluginEntrypoint;
using rt::pluginHandle;

EM_File::EM_File(const rt::Ref<rt::FolderItem>& f, std::int32_t format)
    : object_(newEngineObject("EM_File", PluginEntrypoint::EM_File_init)) {
  // The constructor entry runs only after the initializer has run on the new object; the file goes
  // in as its plug-in handle.
  bound<void(PluginObjectRef, PluginObjectRef, std::int32_t)>(
      PluginEntrypoint::EM_File_Constructor)(pluginHandle(object_.get()), pluginHandle(f.get()),
                                             format);
}

rt::Ref<DST_Header> EM_File::Header() const {
  // The field is read without taking a reference. A value that is not a plug-in instance gives
  // nil, and a header that is found is wrapped in a new DST_Header.
  auto header = objectField(*object_, "Header").as<rt::PluginInstance>();
  return header ? rt::New<DST_Header>(header) : nullptr;
}

rt::Ref<rt::FolderItem> EM_File::File() const {
  return objectField(*object_, "File").as<rt::FolderItem>();
}

std::int32_t EM_File::StitchCount() const {
  // Each getter reads the field the engine registered under that exact name; a name the class did
  // not register raises KeyNotFoundException.
  return field<std::int32_t>(*object_, "StitchCount");
}
std::int32_t EM_File::ColorCount() const {
  return field<std::int32_t>(*object_, "ColorCount");
}
double EM_File::Height() const {
  return field<double>(*object_, "Height");
}
double EM_File::Width() const {
  return field<double>(*object_, "Width");
}
std::int32_t EM_File::posX() const {
  return field<std::int32_t>(*object_, "posX");
}
std::int32_t EM_File::posY() const {
  return field<std::int32_t>(*object_, "posY");
}
std::int32_t EM_File::negX() const {
  return field<std::int32_t>(*object_, "negX");
}
std::int32_t EM_File::negY() const {
  return field<std::int32_t>(*object_, "negY");
}
std::int32_t EM_File::Error() const {
  return field<std::int32_t>(*object_, "Error");
}

rt::Ref<hoopkit::Stitch> EM_File::Stitch(std::int32_t index) const {
  // adopt takes over the reference the engine handed out with the record, so a record that is nil
  // or of another class answers nil.
  auto stitch = adopt<rt::PluginInstance>(bound<PluginObjectRef(PluginObjectRef, std::int32_t)>(
      PluginEntrypoint::EM_File_Stitch)(pluginHandle(object_.get()), index));
  return stitch ? rt::New<hoopkit::Stitch>(stitch) : nullptr;
}

rt::Ref<rt::Picture> EM_File::PreviewGL(const rt::Ref<rt::Array<rt::Color>>& Colors,
                                        std::int32_t height, std::int32_t width, double lineWeight,
                                        rt::Color backColor) const {
  using Call = PluginPictureRef(PluginObjectRef, PluginArrayRef, std::int32_t, std::int32_t, double,
                                std::uint32_t);
  // The background goes to the engine as the colour's integer value.
  return adopt<rt::Picture>(bound<Call>(PluginEntrypoint::EM_File_PreviewGL)(
      pluginHandle(object_.get()), pluginHandle(Colors.get()), height, width, lineWeight,
      backColor.Value()));
}

bool EM_File::PreviewGLA(rt::Ref<rt::Picture>& pic, double lineWeight,
                         const rt::Ref<rt::Array<std::int32_t>>& drawColors,
                         const rt::Ref<rt::Array<rt::Color>>& Colors, std::int32_t startStitch,
                         std::int32_t endStitch, double scale) const {
  using Call = bool(PluginObjectRef, PluginPictureRef*, double, PluginArrayRef, PluginArrayRef,
                    std::int32_t, std::int32_t, double);
  // held keeps a reference to the picture for the whole call, and the picture's handle is passed
  // by address.
  const rt::Ref<rt::Picture> held = pic;
  PluginPictureRef handle = pluginHandle(held.get());
  return bound<Call>(PluginEntrypoint::EM_File_PreviewGLA)(
      pluginHandle(object_.get()), &handle, lineWeight, pluginHandle(drawColors.get()),
      pluginHandle(Colors.get()), startStitch, endStitch, scale);
}

bool EM_File::Setup_OpenGL(double lineThickness) const {
  return bound<bool(PluginObjectRef, double)>(PluginEntrypoint::EM_File_Setup_OpenGL)(
      pluginHandle(object_.get()), lineThickness);
}

rt::Ref<rt::Array<std::int32_t>> EM_File::GetStitchCountsByThread() const {
  // The array the engine hands out is adopted, so a nil array passes through as nil.
  return adopt<rt::Array<std::int32_t>>(bound<PluginArrayRef(PluginObjectRef)>(
      PluginEntrypoint::EM_File_GetStitchCountsByThread)(pluginHandle(object_.get())));
}

}  // namespace hoopkit

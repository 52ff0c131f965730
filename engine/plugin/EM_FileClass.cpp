/*
 * Registers the plug-in class EM_File, which wraps an EM_File design read from a file item. The
 * constructor first clears earlier state through the finalizer, keeps a retained reference to the
 * file, and reads the design while polling the runtime's JobShouldStop service. It then makes a
 * DST_Header object when the design has a header and copies the design's summary into the
 * runtime-visible properties. The methods read the design through designOf, which falls back to a
 * shared empty design when none was made. Each method catches exceptions and reports failure as
 * null or false, or as Error = 1 for the constructor.
 */
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/EM_File.h"
#include "engine/PluginServices.h"
#include "engine/PreviewPicture.h"
#include "engine/plugin/PluginClasses.h"
#include "os/NoDestructor.h"

namespace {

EM_FileFields* designFields(PluginObjectRef self) {
  // classData returns this object's EM_FileFields storage. A null result makes every entry point
  // return early.
  return static_cast<EM_FileFields*>(PluginServices::classData(self, EM_FileClass));
}

// The design an object reads from; an object that was never constructed is an empty design,
// one for the plug-in's life: a render thread may still read it while the process ends.
const EM_File& designOf(const EM_FileFields& fields) {
  static const os::NoDestructor<EM_File> empty;
  return fields.design.get() ? *fields.design.get() : *empty;
}

// Each element is converted to int32_t, so a word of 0xFFFFFFFF becomes -1.
std::vector<int32_t> integers(PluginArrayRef array) {
  const std::vector<uint32_t> words = PluginServices::arrayElements(array);
  return std::vector<int32_t>(words.begin(), words.end());
}

// Everything the design holds goes, leaving the fields as the initializer left them.
void EM_FileFinalizer(PluginObjectRef self) {
  EM_FileFields* fields = designFields(self);
  if (!fields) return;
  // The three runtime references are released before the assignment below drops the design and
  // returns every field to its default.
  PluginServices::release(fields->Header);
  PluginServices::release(fields->File);
  PluginServices::release(fields->StitchCountsByThread);
  *fields = EM_FileFields{};
}

void EM_FileInitializer(PluginObjectRef self) {
  // Placement new constructs the fields in the runtime's raw storage. The finalizer's assignment
  // depends on them having been constructed here.
  if (EM_FileFields* fields = designFields(self)) new (fields) EM_FileFields{};
}

// Whether the runtime wants the work of the calling thread to end now; a runtime without the
// service never does.
bool runtimeAsksToStop() {
  // The service is looked up by name on every call and may be absent.
  auto* service = PluginServices::function<bool()>("JobShouldStop");
  return service && service();
}

void copyDesign(const EM_File& design, EM_FileFields& fields) {
  const EM_Stitches& data = design.data;
  fields.StitchCount = data.StitchCount;
  fields.ColorCount = data.ColorCount;
  fields.Height = data.Height;
  fields.Width = data.Width;
  fields.posX = data.posX;
  fields.posY = data.posY;
  fields.negX = data.negX;
  fields.negY = data.negY;
  fields.Error = data.Error;
  // StitchCountsByThread is set only when the design has counts; otherwise it stays null, as the
  // finalizer left it.
  if (data.StitchCountsByThread)
    fields.StitchCountsByThread = PluginServices::newIntegerArray(*data.StitchCountsByThread);
}

void EM_FileConstructor(PluginObjectRef self, PluginObjectRef f, int32_t format) {
  EM_FileFields* fields = designFields(self);
  if (!fields) return;
  // Constructing the same object again first releases the earlier header, file and counts and
  // drops the old design.
  EM_FileFinalizer(self);
  // The file item is retained because fields->File keeps it until the finalizer releases it.
  PluginServices::retain(f);
  fields->File = f;
  try {
    // A file item without a path opens no file, like a missing one.
    // A long read ends when the runtime no longer wants it, as a drawing does.
    fields->design.reset(std::make_unique<EM_File>(PluginServices::posixPath(f).value_or(""),
                                                   format, &runtimeAsksToStop));
    const EM_File& design = *fields->design.get();
    if (design.Header) {
      // A header object is made only for a design that has a header, and it opens the file again
      // through its own path.
      fields->Header = PluginServices::newInstance("DST_Header");
      DST_HeaderConstructorFile(fields->Header, f);
    }
    // If anything earlier throws, Error becomes 1 while File stays retained.
    copyDesign(design, *fields);
  } catch (...) {
    fields->Error = 1;
  }
}

PluginObjectRef EM_File_Stitch(PluginObjectRef self, int32_t index) {
  const EM_FileFields* fields = designFields(self);
  if (!fields) return nullptr;
  const std::vector<StitchData>& list = designOf(*fields).data.StitchList;
  // An index out of range, including any index into the empty design, makes no object and returns
  // null.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  PluginObjectRef stitch = PluginServices::newInstance("Stitch");
  // When stitchFields gives null, the new Stitch is returned with the fields it started with.
  if (StitchFields* s = stitchFields(stitch)) {
    const StitchData& record = list[static_cast<std::size_t>(index)];
    *s = StitchFields{record.dx, record.dy, record.type, record.thread};
  }
  return stitch;
}

PluginPictureRef EM_File_PreviewGL(PluginObjectRef self, PluginArrayRef Colors, int32_t height,
                                   int32_t width, double lineWeight, uint32_t backColor) {
  const EM_FileFields* fields = designFields(self);
  if (!fields) return nullptr;
  try {
    const std::unique_ptr<PreviewPicture> picture =
        designOf(*fields).PreviewGL(PluginServices::arrayElements(Colors), height, width,
                                    lineWeight, backColor, &runtimeAsksToStop);
    // A design that draws no picture gives null to the caller, not an empty picture.
    if (!picture) return nullptr;
    // A transparent background gives premultiplied alpha; any other an opaque picture.
    return PluginServices::pictureFromPixels(picture->width, picture->height,
                                             picture->pixels.data(), picture->stride,
                                             (backColor >> 24) == 0xFF);
  } catch (...) {
    // Any exception while drawing or converting the picture also gives null.
    return nullptr;
  }
}

// Draws onto the picture's own pixels, through a copy in the renderer's layout.
bool EM_File_PreviewGLA(PluginObjectRef self, PluginPictureRef* pic, double lineWeight,
                        PluginArrayRef drawColors, PluginArrayRef Colors, int32_t startStitch,
                        int32_t endStitch, double scale) {
  using Lock = bool(PluginPictureRef, PluginPictureDescription*);
  // Both services are looked up by name. If either is missing, or the lock fails, the method
  // returns false and leaves the picture untouched.
  auto* lock = PluginServices::function<Lock>("PictureLockBitmap");
  auto* unlock = PluginServices::function<void(PluginPictureRef)>("unlockPictureDescription");
  const EM_FileFields* fields = designFields(self);
  PluginPictureDescription d{};
  if (!fields || !pic || !*pic || !lock || !unlock || !lock(*pic, &d)) return false;
  // From here on, unlock runs on every path, including when an exception has been caught.
  bool drawn = false;
  try {
    // The copy packs four bytes per pixel with no padding, while the locked bitmap's rows are
    // rowBytes apart, so rows are copied one at a time.
    PreviewPicture picture{d.width, d.height, d.width * 4, {}};
    // Row offsets in size_t: a large picture's bytes exceed what 32 bits can count.
    const auto row = std::size_t(picture.stride);
    const auto rowBytes = std::size_t(d.rowBytes);
    // A 1000 by 800 picture needs 3,200,000 bytes here.
    picture.pixels.resize(row * std::size_t(d.height));
    auto* pixels = static_cast<uint8_t*>(d.pixels);
    for (int32_t y = 0; y < d.height; ++y)
      std::memcpy(&picture.pixels[std::size_t(y) * row], pixels + std::size_t(y) * rowBytes, row);
    drawn = designOf(*fields).PreviewGLA(picture, lineWeight, integers(drawColors),
                                         PluginServices::arrayElements(Colors), startStitch,
                                         endStitch, scale);
    // Pixels are written back only when drawing succeeded, so a failed draw leaves the picture as
    // it was.
    for (int32_t y = 0; drawn && y < d.height; ++y)
      std::memcpy(pixels + std::size_t(y) * rowBytes, &picture.pixels[std::size_t(y) * row], row);
  } catch (...) {
    drawn = false;
  }
  unlock(*pic);
  return drawn;
}

bool EM_File_PreviewGLAV(PluginObjectRef self, int32_t width, int32_t height,
                         PluginArrayRef drawColors, PluginArrayRef Colors, bool refreshing,
                         double lineWeight, int32_t startStitch, int32_t endStitch,
                         double translateX, double translateY, double scaleX, double scaleY,
                         int32_t mouseX, int32_t mouseY) {
  const EM_FileFields* fields = designFields(self);
  if (!fields) return false;
  try {
    // Everything is passed straight through to the design; an exception becomes false.
    return designOf(*fields).PreviewGLAV(
        width, height, integers(drawColors), PluginServices::arrayElements(Colors), refreshing,
        lineWeight, startStitch, endStitch, translateX, translateY, scaleX, scaleY, mouseX, mouseY);
  } catch (...) {
    return false;
  }
}

bool EM_File_Setup_OpenGL(PluginObjectRef self, double lineThickness) {
  const EM_FileFields* fields = designFields(self);
  try {
    // Null fields give false before designOf is reached.
    return fields && designOf(*fields).Setup_OpenGL(lineThickness);
  } catch (...) {
    return false;
  }
}

PluginArrayRef EM_File_GetStitchCountsByThread(PluginObjectRef self) {
  const EM_FileFields* fields = designFields(self);
  if (!fields) return nullptr;
  // The array is retained before it is returned, so the caller holds its own reference while the
  // field keeps the original one.
  PluginServices::retain(fields->StitchCountsByThread);
  return fields->StitchCountsByThread;
}

#define PROPERTY(name, type) standardProperty(#name, type, offsetof(EM_FileFields, name))

// Each property is read straight from EM_FileFields at its offset, the same way as in the
// DST_Header class.
const PluginPropertyDefinition fileProperties[] = {
    PROPERTY(Header, "DST_Header"),  PROPERTY(File, "FolderItem"), PROPERTY(StitchCount, "Integer"),
    PROPERTY(ColorCount, "Integer"), PROPERTY(Height, "Double"),   PROPERTY(Width, "Double"),
    PROPERTY(posX, "Integer"),       PROPERTY(posY, "Integer"),    PROPERTY(negX, "Integer"),
    PROPERTY(negY, "Integer"),       PROPERTY(Error, "Integer"),
};
#undef PROPERTY

// The signature strings give the runtime its parameter names and defaults, for example endStitch =
// -1 and lineWeight = 4.5.
const PluginMethodDefinition fileMethods[] = {
    memberMethod(&EM_FileConstructor, "Constructor( f as FolderItem, format as Integer = 0 )"),
    memberMethod(&EM_File_Stitch, "Stitch( index as Integer ) as Stitch"),
    memberMethod(&EM_File_PreviewGL,
                 "PreviewGL( Colors() as Color, height as Integer, width as integer, lineWeight "
                 "as double = 4.5, backColor as Color = &cFFFFFF ) as Picture"),
    memberMethod(&EM_File_PreviewGLA,
                 "PreviewGLA( ByRef pic as Picture, lineWeight as double = 4.5, drawColors() as "
                 "Integer, Colors() as Color, startStitch as Integer = 0, endStitch as Integer = "
                 "-1, scale as double = 1.0 ) as Boolean"),
    memberMethod(&EM_File_PreviewGLAV,
                 "PreviewGLAV( width as Integer, height as integer, drawColors() as Integer, "
                 "Colors() as Color, refreshing as Boolean = FALSE, lineWeight as double = 4.5, "
                 "startStitch as Integer = 0, endStitch as Integer = -1, translateX as Double = "
                 "0, translateY as Double = 0, scaleX as Double = 1, scaleY as Double = 1, mouseX "
                 "as Integer = -1, mouseY as Integer = -1 ) as Boolean"),
    memberMethod(&EM_File_Setup_OpenGL, "Setup_OpenGL( lineThickness as Double = 4.5 ) as Boolean"),
    memberMethod(&EM_File_GetStitchCountsByThread, "GetStitchCountsByThread() as Integer()"),
};

}  // namespace

// This definition names the class EM_File, whose instances are created by name, and it sizes each
// instance's storage to one EM_FileFields.
PluginClassDefinition EM_FileClass{PLUGIN_INTERFACE_VERSION,
                                   "EM_File",
                                   nullptr,
                                   sizeof(EM_FileFields),
                                   &EM_FileInitializer,
                                   &EM_FileFinalizer,
                                   fileProperties,
                                   std::size(fileProperties),
                                   fileMethods,
                                   std::size(fileMethods),
                                   0};

// libhoopkit.so loaded by the runtime's plug-in host, bound and called the way the application
// does it: by declaration text, through its entry-point table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DstCode.h"
#include "engine/EM_File.h"
#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/plugins/PluginPropertyAccess.h"
#include "runtime/plugins/PluginString.h"
#include "support/DesignWriter.h"

namespace {

using rt::PluginEntrypoint;
using rt::pluginEntrypointAs;
using rt::pluginHandle;

// A small DST design: label "STAR", one colour change, moves in all four directions.
designwriter::Bytes starDesign() {
  return designwriter::join({
      designwriter::dstHeader({"STAR", "      6", "  2", "   30", "   10", "   40", "   20"}),
      designwriter::dstRecords({{30, 0, 0, 0},
                                {0, 40, 0, 0},
                                {-40, -60, 1, 0},
                                {0, 0, 2, 0},
                                {15, 5, 0, 0},
                                {0, 0, 3, 0}}),
  });
}

// A host with a fresh copy of the plug-in (every load of one file shares its state), bound
// through the application's table.
class PluginTest : public ::testing::Test {
 protected:
  // Copies the plug-in into this test's own folder before loading, so the host gets a fresh copy.
  // Entry points can only be bound once the load has answered 1, so InitPluginEntrypoints must
  // come after it.
  void load() {
    const std::string copy = folder_.path("libhoopkit.so");
    std::filesystem::copy_file(HOOPKIT_PATH, copy);
    ASSERT_EQ(host_.load(copy), 1);
    rt::InitPluginEntrypoints(host_);
  }

  // An object made as the application makes one: allocated from the class record, then the
  // plug-in's initializer.
  rt::Ref<rt::PluginInstance> make(const char* className, PluginEntrypoint init) {
    // The instance is allocated from the class record by name, then handed to the plug-in's
    // initializer by handle. The returned Ref keeps the object alive, so nothing else needs to be
    // released.
    auto object = host_.allocateInstance(className);
    pluginEntrypointAs<void(PluginObjectRef)>(init)(pluginHandle(object.get()));
    return object;
  }

  // Runs the init entry point, then the constructor with a FolderItem for the path and the format
  // number; format 0 is the one the DST tests use. The FolderItem Ref lapses at return, yet the
  // File field still answers the path, as the read test shows.
  rt::Ref<rt::PluginInstance> designOf(const std::string& path, int32_t format = 0) {
    auto design = make("EM_File", PluginEntrypoint::EM_File_init);
    auto file = rt::New<rt::FolderItem>(path);
    pluginEntrypointAs<void(PluginObjectRef, PluginObjectRef, int32_t)>(
        PluginEntrypoint::EM_File_Constructor)(pluginHandle(design.get()), pluginHandle(file.get()),
                                               format);
    return design;
  }

  // Finds the property by name in the object's plug-in class and reads the raw field at its
  // position. An unknown name fails the test through EXPECT_NE but still returns T{}, so the test
  // keeps going.
  template <class T>
  T field(const rt::PluginInstance& object, const char* property) {
    const rt::PluginProperty* p = object.pluginClass().property(property);
    EXPECT_NE(p, nullptr) << property;
    return p ? object.field<T>(p->position) : T{};
  }

  // One temporary folder per test holds the copied plug-in and every design file written.
  designwriter::TempFolder folder_;
  rt::PluginHost host_;
  // Taken when the fixture is built. Tests that scope their objects in a block compare against it
  // afterwards, so any object the plug-in or a call left referenced shows up as a leak.
  const long liveAtStart_ = rt::Object::liveObjects();
};

TEST_F(PluginTest, RegistersEverythingWithTheTextsTypesFlagsAndOrder) {
  load();
  // The plug-in version 9 reported here must match the version in every class and in the module
  // checked below.
  EXPECT_EQ(host_.pluginVersion(), 9);

  std::vector<std::string> globals;
  // Global methods are compared by declaration text and must carry flags 0. Class and module
  // members below carry 4 instead.
  for (const rt::PluginMethod& m : host_.globalMethods()) {
    globals.push_back(m.declaration);
    EXPECT_EQ(m.flags, 0u);
  }
  EXPECT_EQ(globals, (std::vector<std::string>{
                         "GetBit(byte as Uint8, position as Integer) as Integer",
                         "Iconize(pic as Picture, posixPath as String) as Boolean",
                         "DST_Decode_DX(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer",
                         "DST_Decode_DY(byte1 as Uint8, byte2 as Uint8, byte3 as Uint8) as Integer",
                         "DST_Decode_Type(byte3 as Uint8) as Integer"}));

  // The expected shape of one registered class: its properties as name:type pairs in registration
  // order, and how many methods it has.
  struct Expected {
    const char* name;
    std::vector<std::string> properties;  // name:type, in order
    size_t methods;
  };
  const Expected classes[] = {
      {"Stitch", {"DX:Integer", "DY:Integer", "Type:Integer", "ThreadNumber:Integer"}, 4},
      {"DST_Header",
       {"ColorCount:Integer", "Name:String", "Height:Double", "StitchCount:Integer", "Width:Double",
        "posX:Integer", "posY:Integer", "negX:Integer", "negY:Integer", "Error:Integer",
        "AX:Integer", "AY:Integer"},
       3},
      {"EM_File",
       {"Header:DST_Header", "File:FolderItem", "StitchCount:Integer", "ColorCount:Integer",
        "Height:Double", "Width:Double", "posX:Integer", "posY:Integer", "negX:Integer",
        "negY:Integer", "Error:Integer"},
       7},
  };
  // Each class is checked for version 9 and flags 4. Every property must use the standard getter
  // and setter, which the accessor test below relies on to read fields by position.
  for (const Expected& e : classes) {
    const rt::PluginClass* cls = host_.findClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_EQ(cls->version, 9u);
    EXPECT_EQ(cls->flags, 4u);
    std::vector<std::string> properties;
    for (const rt::PluginProperty& p : cls->properties) {
      properties.push_back(p.name + ":" + p.type);
      EXPECT_EQ(p.flags, 4u);
      EXPECT_EQ(p.getter, PLUGIN_STANDARD_GETTER);
      EXPECT_EQ(p.setter, PLUGIN_STANDARD_SETTER);
    }
    EXPECT_EQ(properties, e.properties) << e.name;
    ASSERT_EQ(cls->methods.size(), e.methods);
    for (const rt::PluginMethod& m : cls->methods) EXPECT_EQ(m.flags, 4u) << m.declaration;
    // The application's class records hold the methods in registration order, which is the
    // order in which it looks the members up.
    std::vector<std::string> registered, looked;
    for (const rt::PluginMethod& m : cls->methods)
      registered.push_back(std::string(e.name) + "." + m.declaration);
    // The application's declaration table also names per-class __init and __exit entries. These
    // are not registered methods, so they are skipped before comparing with the registered list.
    for (std::string_view text : rt::kPluginEntrypointDeclarations)
      if (text.starts_with(std::string(e.name) + ".") && !text.ends_with(".__init") &&
          !text.ends_with(".__exit"))
        looked.emplace_back(text);
    EXPECT_EQ(registered, looked);
  }

  const rt::PluginModule* module = host_.findModule("Hoopkit");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->version, 9u);
  // The module has 16 functions. Its first and last entries are checked separately, so a wrong
  // count fails with a clearer message before the full list is compared.
  ASSERT_EQ(module->methods.size(), 16u);
  EXPECT_EQ(module->methods.front().declaration, "glAAInit()");
  EXPECT_EQ(module->methods.back().declaration, "glAAVertex2f(x as Single, y as Single)");
  std::vector<std::string> functions;
  for (const rt::PluginMethod& m : module->methods) {
    functions.push_back(m.declaration);
    EXPECT_EQ(m.flags, 4u) << m.declaration;
  }
  EXPECT_EQ(functions,
            (std::vector<std::string>{
                "glAAInit()", "glAAExit()",
                "glAAGenerateAATex(falloff as Single, id as Integer, alias as Single)",
                "glAABegin(mode as Integer)", "glAAEnd()", "glAAFlush()",
                "glAAEnable(cap as Integer)", "glAADisable(cap as Integer)",
                "glAAPointSize(size as Single)", "glAALineWidth(width as Single)",
                "glAALineStipple(factor as Integer, pattern as Integer)",
                "glAALineStipplePhase(factor as Single, pattern as Integer, phase as Single)",
                "glAAColor3f(R as Single, G as Single, B as Single)",
                "glAAColor4f(R as Single, G as Single, B as Single, A as Single)",
                "glAAColor1ui(c as Integer)", "glAAVertex2f(x as Single, y as Single)"}));
  // Constants are registered as "name = value" text, with hexadecimal values in &h form.
  EXPECT_EQ(module->constants,
            (std::vector<std::string>{"kglAA_phf = 32", "kglAA_VAR_size = 4096",
                                      "kglAA_VAR_bufs = 16", "kGLAA_VERTEX_ARRAY = &h851D"}));
}

TEST_F(PluginTest, EmFileReadsThroughInitAndConstructorIntoItsRegisteredFields) {
  load();
  const std::string path = folder_.write("star.dst", starDesign());
  // The same file read straight through EM_File, without the plug-in, gives the values the fields
  // must equal.
  const EM_File direct(path, 0);
  {
    auto design = designOf(path);
    EXPECT_EQ(field<int32_t>(*design, "Error"), 0);
    EXPECT_EQ(field<int32_t>(*design, "StitchCount"), direct.data.StitchCount);
    EXPECT_EQ(field<int32_t>(*design, "ColorCount"), 2);
    EXPECT_EQ(field<double>(*design, "Height"), direct.data.Height);
    EXPECT_EQ(field<double>(*design, "Width"), direct.data.Width);
    EXPECT_EQ(field<int32_t>(*design, "posX"), 30);
    EXPECT_EQ(field<int32_t>(*design, "posY"), 40);
    EXPECT_EQ(field<int32_t>(*design, "negX"), -10);
    EXPECT_EQ(field<int32_t>(*design, "negY"), -20);

    // The field holds a plug-in handle. pluginObject turns it back into a runtime object, and the
    // cast checks that it really is a FolderItem.
    auto* file =
        dynamic_cast<rt::FolderItem*>(rt::pluginObject(field<PluginObjectRef>(*design, "File")));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), path);

    auto* header = dynamic_cast<rt::PluginInstance*>(
        rt::pluginObject(field<PluginObjectRef>(*design, "Header")));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->pluginClass().name, "DST_Header");
    EXPECT_EQ(field<int32_t>(*header, "StitchCount"), direct.Header->StitchCount);
    EXPECT_EQ(field<int32_t>(*header, "negX"), direct.Header->negX);
    const rt::String name = rt::PluginHost::stringValue(field<PluginStringRef>(*header, "Name"));
    EXPECT_EQ(name.bytes(), "STAR");
    // The header's name is held as an ASCII-encoded runtime string, not merely bytes that happen
    // to read as "STAR".
    EXPECT_EQ(name.encoding(), rt::Encoding::ASCII);

    using StitchAt = PluginObjectRef(PluginObjectRef, int32_t);
    // Index 2 is the third record, {-40, -60, 1}, so DX, DY and Type must come back as those
    // values.
    rt::Ref<rt::Object> third = rt::pluginObject(pluginEntrypointAs<StitchAt>(
        PluginEntrypoint::EM_File_Stitch)(pluginHandle(design.get()), 2));
    third->release();  // the reference the call handed over, now held by `third`
    auto* stitch = dynamic_cast<rt::PluginInstance*>(third.get());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(field<int32_t>(*stitch, "DX"), -40);
    EXPECT_EQ(field<int32_t>(*stitch, "DY"), -60);
    EXPECT_EQ(field<int32_t>(*stitch, "Type"), 1);
    // The design has six records, so index 6 is one past the end and must answer nil rather than
    // an object.
    EXPECT_EQ(pluginEntrypointAs<StitchAt>(PluginEntrypoint::EM_File_Stitch)(
                  pluginHandle(design.get()), 6),
              nullptr);

    using Convert = PluginStringRef(PluginObjectRef);
    // The stitch converted back to DST bytes must equal the engine's own encoding of the same DX,
    // DY and Type. The string handed over is released afterwards to balance the reference the call
    // gave.
    PluginStringRef bytes =
        pluginEntrypointAs<Convert>(PluginEntrypoint::Stitch_as_DST)(pluginHandle(stitch));
    const auto encoded = DST_Encode_Stitch(-40, -60, 1);
    EXPECT_EQ(rt::PluginHost::stringValue(bytes).bytes(),
              std::string(encoded.begin(), encoded.end()));
    rt::pluginObject(reinterpret_cast<PluginObjectRef>(bytes))->release();

    using Counts = PluginArrayRef(PluginObjectRef);
    // Per-thread stitch counts arrive as an Int32 array that the caller owns, hence the release
    // once it has been read.
    PluginArrayRef counts = pluginEntrypointAs<Counts>(
        PluginEntrypoint::EM_File_GetStitchCountsByThread)(pluginHandle(design.get()));
    auto* array = dynamic_cast<rt::Array<int32_t>*>(rt::pluginObject(counts));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(std::vector<int32_t>(array->begin(), array->end()), (std::vector<int32_t>{3, 3}));
    array->release();
  }
  // Every object the plug-in made during the block has been freed again.
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(PluginTest, StandardAccessorsReadAndWriteFieldsByTypeAndKeepTheirReferences) {
  load();
  const std::string path = folder_.write("star.dst", starDesign());
  {
    auto design = designOf(path);
    const rt::PluginClass& cls = design->pluginClass();
    EXPECT_EQ(rt::PluginPropertyValue(*design, *cls.property("StitchCount")).IntegerValue(),
              field<int32_t>(*design, "StitchCount"));
    EXPECT_EQ(rt::PluginPropertyValue(*design, *cls.property("Width")).DoubleValue(),
              field<double>(*design, "Width"));

    // The Header field is read through the standard getter as an object and narrowed to a plug-in
    // instance. A nil result would mean the field or the getter lost it.
    auto header = rt::PluginPropertyValue(*design, *cls.property("Header"))
                      .ObjectValue()
                      .as<rt::PluginInstance>();
    ASSERT_FALSE(header.isNil());
    const rt::PluginProperty& name = *header->pluginClass().property("Name");
    EXPECT_EQ(rt::PluginPropertyValue(*header, name).StringValue().bytes(), "STAR");

    // Writing a string or an object keeps the new value and lets the old one go; writing a
    // field's own value back changes nothing.
    rt::setPluginPropertyValue(*header, name, rt::String("MOON"));
    // Reads the field and writes the same value back. If the setter let the old value go before
    // taking the new one, this could free the very string being stored.
    rt::setPluginPropertyValue(*header, name, rt::PluginPropertyValue(*header, name));
    EXPECT_EQ(rt::PluginPropertyValue(*header, name).StringValue().bytes(), "MOON");
    auto other = rt::New<rt::FolderItem>(folder_.path("other.dst"));
    rt::setPluginPropertyValue(*design, *cls.property("File"), other);
    // The two references are this test's and the design's File field.
    EXPECT_EQ(other->refCount(), 2);
    EXPECT_TRUE(rt::PluginPropertyValue(*design, *cls.property("File")).ObjectValue() == other);
    rt::setPluginPropertyValue(*design, *cls.property("Header"), nullptr);
    // Setting the field to nil released the design's reference, so only the local Ref remains.
    EXPECT_EQ(header->refCount(), 1);  // only ours is left
  }
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(PluginTest, PreviewGlAnswersAPictureTheCallerOwns) {
  load();
  {
    auto design = designOf(folder_.write("star.dst", starDesign()));
    auto colors = rt::New<rt::Array<rt::Color>>(
        std::initializer_list<rt::Color>{rt::Color(0xFF0000), rt::Color(0x0000FF)});
    using PreviewGL =
        PluginPictureRef(PluginObjectRef, PluginArrayRef, int32_t, int32_t, double, uint32_t);
    // The height is passed before the width, so 60 and 80 give a picture 80 wide and 60 high, as
    // the checks below show.
    PluginPictureRef answer = pluginEntrypointAs<PreviewGL>(PluginEntrypoint::EM_File_PreviewGL)(
        pluginHandle(design.get()), pluginHandle(colors.get()), 60, 80, 4.5, 0xFFFFFF);
    rt::Ref<rt::Picture> picture = dynamic_cast<rt::Picture*>(rt::pluginObject(answer));
    ASSERT_FALSE(picture.isNil());
    // The call handed over a reference that the Ref now also holds; releasing once leaves the Ref
    // as sole owner.
    picture->release();
    EXPECT_EQ(picture->Width(), 80);
    EXPECT_EQ(picture->Height(), 60);
    const QImage image = picture->toImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(254, 254, 254)) << "white as the framebuffer stores it";
    bool stitched = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        stitched |= qRed(image.pixel(x, y)) > 2 * qBlue(image.pixel(x, y));
    EXPECT_TRUE(stitched) << "the first thread's red appears";
  }
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(PluginTest, PreviewGlaDrawsOntoTheCallersPictureInPlace) {
  load();
  {
    auto design = designOf(folder_.write("star.dst", starDesign()));
    auto colors = rt::New<rt::Array<rt::Color>>(
        std::initializer_list<rt::Color>{rt::Color(0xFF0000), rt::Color(0x0000FF)});
    // The draw-colours array is built with -1 as its only argument.
    auto drawColors = rt::New<rt::Array<int32_t>>(-1);
    auto picture = rt::New<rt::Picture>(90, 70, 32);
    using PreviewGLA = bool(PluginObjectRef, PluginPictureRef*, double, PluginArrayRef,
                            PluginArrayRef, int32_t, int32_t, double);
    auto* previewGLA = pluginEntrypointAs<PreviewGLA>(PluginEntrypoint::EM_File_PreviewGLA);
    PluginPictureRef pic = pluginHandle(picture.get());
    // The picture is passed by pointer to its handle, so the call could replace it. The check
    // below makes sure it drew onto the same picture instead.
    ASSERT_TRUE(previewGLA(pluginHandle(design.get()), &pic, 4.5, pluginHandle(drawColors.get()),
                           pluginHandle(colors.get()), 0, -1, 1.0));
    EXPECT_EQ(pic, pluginHandle(picture.get())) << "drawn onto, not replaced";
    const QImage image = picture->toImage();
    EXPECT_EQ(image.size(), QSize(90, 70));
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        // The margin of 40 keeps near-grey blends at stitch edges from counting toward either
        // colour.
        red += qRed(c) > 2 * qBlue(c) + 40;
        blue += qBlue(c) > 2 * qRed(c) + 40;
      }
    EXPECT_GT(red, 0) << "the first thread";
    EXPECT_GT(blue, 0) << "the second thread";

    PluginPictureRef nil = nullptr;
    // With no picture to draw on, the call answers false instead of making one.
    EXPECT_FALSE(previewGLA(pluginHandle(design.get()), &nil, 4.5, pluginHandle(drawColors.get()),
                            pluginHandle(colors.get()), 0, -1, 1.0));
  }
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(PluginTest, WithoutNewInstanceTheDesignHasNoHeaderAndNoStitchObjects) {
  // The service is hidden before load, so the plug-in never gets it. Reading still works and
  // counts stitches, but no Header or Stitch object can be made.
  host_.hideService("PluginNewInstance");
  load();
  auto design = designOf(folder_.write("star.dst", starDesign()));
  EXPECT_EQ(field<int32_t>(*design, "Error"), 0);
  EXPECT_EQ(field<int32_t>(*design, "StitchCount"), 6);
  EXPECT_EQ(field<PluginObjectRef>(*design, "Header"), nullptr);
  using StitchAt = PluginObjectRef(PluginObjectRef, int32_t);
  EXPECT_EQ(
      pluginEntrypointAs<StitchAt>(PluginEntrypoint::EM_File_Stitch)(pluginHandle(design.get()), 0),
      nullptr);
}

TEST_F(PluginTest, OlderRuntimesGetTheOlderMethodTables) {
  struct Case {
    const char* name;
    double version;
    bool hideVersion;
    uint32_t memberFlags;
  };
  // Each case gets its own folder and host, because version and hidden services must be set before
  // load. Runtime 5.8 and a runtime with no reported version both get flags 0 on EM_File's seventh
  // method, while 5.9 gets 4. The other tables keep the same entries in every case.
  for (const Case c :
       {Case{"5.8", 5.8, false, 0}, Case{"no version", 9.0, true, 0}, Case{"5.9", 5.9, false, 4}}) {
    SCOPED_TRACE(c.name);
    designwriter::TempFolder folder;
    rt::PluginHost host;
    host.setVersion(c.version);
    if (c.hideVersion) host.hideService("RuntimeVersion");
    const std::string copy = folder.path("libhoopkit.so");
    std::filesystem::copy_file(HOOPKIT_PATH, copy);
    ASSERT_EQ(host.load(copy), 1);
    // Binding must not throw even where the older tables are in use.
    ASSERT_NO_THROW(rt::InitPluginEntrypoints(host));
    EXPECT_EQ(host.findClass("EM_File")->methods.at(6).flags, c.memberFlags);
    EXPECT_EQ(host.findModule("Hoopkit")->methods.at(0).declaration, "glAAInit()");
    EXPECT_EQ(host.globalMethods().at(1).declaration,
              "Iconize(pic as Picture, posixPath as String) as Boolean");
  }
}

TEST_F(PluginTest, AMissingFileReportsErrorTwo) {
  load();
  auto design = designOf(folder_.path("gone.dst"));
  // Error 2 is set on both the design and the header it still creates.
  EXPECT_EQ(field<int32_t>(*design, "Error"), 2);
  auto* header = dynamic_cast<rt::PluginInstance*>(
      rt::pluginObject(field<PluginObjectRef>(*design, "Header")));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(field<int32_t>(*header, "Error"), 2);
  using Counts = PluginArrayRef(PluginObjectRef);
  // With nothing read there are no counts, and the call answers nil instead of an empty array.
  EXPECT_EQ(pluginEntrypointAs<Counts>(PluginEntrypoint::EM_File_GetStitchCountsByThread)(
                pluginHandle(design.get())),
            nullptr);
}

// A path is handed over through a buffer; one longer than the usual length must arrive whole,
// and one just inside it too.
TEST_F(PluginTest, ADesignIsReadByItsWholePathHoweverDeepItsFolder) {
  load();
  // Each level adds a 61-character folder name, so depth 12 adds 732 characters to the path. The
  // design must still read with no error and its two colours.
  for (const std::size_t depth : {1u, 2u, 3u, 12u}) {
    std::string relative;
    for (std::size_t i = 0; i < depth; ++i) relative += std::string(60, char('a' + i)) + "/";
    std::filesystem::create_directories(folder_.path(relative));
    const std::string path = folder_.write(relative + "star.dst", starDesign());
    auto design = designOf(path);
    EXPECT_EQ(field<int32_t>(*design, "Error"), 0) << path.size();
    EXPECT_EQ(field<int32_t>(*design, "ColorCount"), 2) << path.size();
  }
}

}  // namespace

namespace {

// Scans the built library's raw bytes for the names of test-only hooks. DrawingTestSeams, for one,
// is what the preview tests use to force drawing through the GL.
TEST(PluginModule, ShipsNoTestSeams) {
  std::ifstream in(HOOPKIT_PATH, std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  for (const char* seam :
       {"DrawingTestSeams", "beforeSecondFramebufferCheck", "withoutSeparateBlend"})
    EXPECT_EQ(bytes.find(seam), std::string::npos) << seam;
}

}  // namespace

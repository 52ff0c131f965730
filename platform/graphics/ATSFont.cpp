/*
 * Wraps the system's font lookup: a font is found by name or PostScript name, kept as its numeric
 * reference, and then asked for names, metrics and its file through functions obtained from the
 * Carbon framework. Finding the file asks for a file reference when that function is registered.
 * Otherwise it asks for a file specification and resolves it folder by folder from its volume
 * down. The volume helpers describe a system with one volume, at the root.
 */
#include "platform/graphics/ATSFont.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "os/corefoundation/FrameworkRegistry.h"

#include "platform/graphics/CoreGraphics.h"

namespace ATSForFonts {

using CoreGraphics::Function;
using FindFunction = os::cg::ATSFontRef (*)(std::string_view, std::uint32_t);

rt::Ref<ATSFont> ATSFont::Found(std::uint32_t ref) {
  // A reference of 0 means no font matched, so no wrapper is made.
  if (ref == 0) return nullptr;
  return rt::Ref<ATSFont>(new ATSFont(ref));
}

rt::Ref<ATSFont> ATSFont::FindFromName(const rt::String& name) {
  return Found(BRODELLE_LOOKUP(Function, os::cg::ATSFontFindFromName)(name.bytes(), 0));
}

rt::Ref<ATSFont> ATSFont::FindFromPostScriptName(const rt::String& name) {
  return Found(BRODELLE_LOOKUP(Function, os::cg::ATSFontFindFromPostScriptName)(name.bytes(), 0));
}

void ATSFont::SelfTest() {
  FindFromName("Lucida Grande");
}

template <auto F>
rt::String ATSFont::NameFrom(const char* function) const {
  // With no font reference, or when the call reports a non-zero status, the name is empty.
  if (ATSFontRef == 0) return {};
  std::string name;
  auto get = Function<F>(function);
  if (get(ATSFontRef, 0, &name) != 0) return {};
  return rt::String(name);
}

rt::String ATSFont::Name() const {
  return BRODELLE_LOOKUP(NameFrom, os::cg::ATSFontGetName);
}

rt::String ATSFont::PostScriptName() const {
  return BRODELLE_LOOKUP(NameFrom, os::cg::ATSFontGetPostScriptName);
}

template <auto F>
ATSFontMetrics ATSFont::MetricsFrom(const char* function) const {
  ATSFontMetrics metrics{};
  Function<F>(function)(ATSFontRef, 0, &metrics);
  return metrics;
}

ATSFontMetrics ATSFont::HorizontalMetrics() const {
  return BRODELLE_LOOKUP(MetricsFrom, os::cg::ATSFontGetHorizontalMetrics);
}

ATSFontMetrics ATSFont::VerticalMetrics() const {
  return BRODELLE_LOOKUP(MetricsFrom, os::cg::ATSFontGetVerticalMetrics);
}

namespace {

bool IsFunctionAvailable(const char* name) {
  // Registering the framework first lets the lookup below see its functions.
  os::cg::registerCoreGraphicsFramework();
  return os::FrameworkRegistry::function("Carbon.framework", name) != nullptr;
}

// The mounted volumes: this system has one, the root of the file system.
std::int32_t VolumeCount() {
  return 1;
}

rt::Ref<rt::FolderItem> Volume(std::int32_t) {
  return rt::New<rt::FolderItem>(std::filesystem::path("/"));
}

std::int16_t MacVRefNum(const rt::Ref<rt::FolderItem>&) {
  return os::cg::kFSRootVRefNum;
}

}  // namespace

rt::Ref<rt::FolderItem> ATSFont::File() {
  // Without the file-reference function, the file specification is asked for instead and resolved
  // by GetFolderItemFromFSSpec.
  if (!IsFunctionAvailable("ATSFontGetFileReference")) {
    FSSpec location{};
    auto get = BRODELLE_LOOKUP(Function, os::cg::ATSFontGetFileSpecification);
    if (get(ATSFontRef, &location) != 0) return nullptr;
    return GetFolderItemFromFSSpec(location);
  }
  auto ref = rt::New<FileManager::FSRef>();
  // The system writes the file reference into the memory block behind ref, which
  // GetFolderItemFromFSRef then reads.
  rt::Ref<rt::MemoryBlock> block = *ref;
  auto get = BRODELLE_LOOKUP(Function, os::cg::ATSFontGetFileReference);
  if (get(ATSFontRef, reinterpret_cast<::FSRef*>(block->data())) != 0) return nullptr;
  return GetFolderItemFromFSRef(ref);
}

rt::Ref<rt::FolderItem> ATSFont::GetFolderItemFromFSRef(const rt::Ref<FileManager::FSRef>& ref) {
  if (!ref) throw rt::NilObjectException();
  return ref->FolderItem();
}

rt::Ref<rt::FolderItem> ATSFont::GetFolderItemFromFSSpec(FSSpec location) {
  // A parent ID of 1 is matched directly against the volumes' reference numbers; with the single
  // root volume here, only kFSRootVRefNum finds one.
  if (location.parID == 1) {
    for (std::int32_t i = 0; i <= VolumeCount() - 1; ++i) {
      auto volume = Volume(i);
      if (MacVRefNum(volume) == location.vRefNum) return volume;
    }
    return nullptr;
  }
  FSSpec parentSpec{};
  const std::uint8_t noName[1] = {0};
  auto make = BRODELLE_LOOKUP(Function, os::cg::FSMakeFSSpec);
  // An empty name with the spec's volume and parent ID makes the spec of that parent folder, so
  // the recursion climbs until it reaches the volume case or a call fails.
  if (make(location.vRefNum, location.parID, noName, &parentSpec) != 0) return nullptr;
  auto parent = GetFolderItemFromFSSpec(parentSpec);
  if (!parent) return nullptr;
  // The name is a length-prefixed byte string: a first byte of 5 takes the next 5 bytes, and a
  // length byte above 63 is cut to 63.
  const std::size_t length = std::min<std::size_t>(location.name[0], 63);
  const std::string name(reinterpret_cast<const char*>(location.name + 1), length);
  return parent->TrueChild(rt::String(name, rt::Encodings::SystemDefault));
}

}  // namespace ATSForFonts

#include "platform/graphics/ATSFont.h"

#include <string>
#include <string_view>

#include "platform/graphics/CoreGraphics.h"

namespace ATSForFonts {

using CoreGraphics::Function;
using FindFunction = os::cg::ATSFontRef (*)(std::string_view, std::uint32_t);

rt::Ref<ATSFont> ATSFont::Found(std::uint32_t ref) {
  if (ref == 0) return nullptr;
  return rt::Ref<ATSFont>(new ATSFont(ref));
}

rt::Ref<ATSFont> ATSFont::FindFromName(const rt::String& name) {
  return Found(Function<FindFunction>("ATSFontFindFromName")(name.bytes(), 0));
}

rt::Ref<ATSFont> ATSFont::FindFromPostScriptName(const rt::String& name) {
  return Found(Function<FindFunction>("ATSFontFindFromPostScriptName")(name.bytes(), 0));
}

void ATSFont::SelfTest() {
  FindFromName("Lucida Grande");
}

rt::String ATSFont::NameFrom(const char* function) const {
  if (ATSFontRef == 0) return {};
  std::string name;
  auto get = Function<std::int32_t (*)(os::cg::ATSFontRef, std::uint32_t, std::string*)>(function);
  if (get(ATSFontRef, 0, &name) != 0) return {};
  return rt::String(name);
}

rt::String ATSFont::Name() const {
  return NameFrom("ATSFontGetName");
}

rt::String ATSFont::PostScriptName() const {
  return NameFrom("ATSFontGetPostScriptName");
}

ATSFontMetrics ATSFont::MetricsFrom(const char* function) const {
  ATSFontMetrics metrics{};
  Function<std::int32_t (*)(os::cg::ATSFontRef, std::uint32_t, ATSFontMetrics*)>(function)(
      ATSFontRef, 0, &metrics);
  return metrics;
}

ATSFontMetrics ATSFont::HorizontalMetrics() const {
  return MetricsFrom("ATSFontGetHorizontalMetrics");
}

ATSFontMetrics ATSFont::VerticalMetrics() const {
  return MetricsFrom("ATSFontGetVerticalMetrics");
}

rt::Ref<rt::FolderItem> ATSFont::File() {
  auto ref = rt::New<FileManager::FSRef>();
  rt::Ref<rt::MemoryBlock> block = *ref;
  auto get = Function<std::int32_t (*)(os::cg::ATSFontRef, ::FSRef*)>("ATSFontGetFileReference");
  if (get(ATSFontRef, reinterpret_cast<::FSRef*>(block->data())) != 0) return nullptr;
  return GetFolderItemFromFSRef(ref);
}

rt::Ref<rt::FolderItem> ATSFont::GetFolderItemFromFSRef(const rt::Ref<FileManager::FSRef>& ref) {
  if (!ref) throw rt::NilObjectException();
  return ref->FolderItem();
}

}  // namespace ATSForFonts

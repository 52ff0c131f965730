#pragma once

#include <cstdint>

#include "os/coregraphics/CGFont.h"
#include "platform/corefoundation/FSRef.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace ATSForFonts {

using ATSFontMetrics = os::cg::ATSFontMetrics;
using FSSpec = os::cg::FSSpec;

// An installed font, found by name. The reference is the system's font number (a table index,
// not a pointer); the object neither counts nor releases it.
class ATSFont : public rt::Object {
 public:
  // Nil when no installed font has the name.
  static rt::Ref<ATSFont> FindFromName(const rt::String& name);
  static rt::Ref<ATSFont> FindFromPostScriptName(const rt::String& name);
  static void SelfTest();

  // The file that holds the font; nil when the system cannot say.
  rt::Ref<rt::FolderItem> File();
  // Zeros where the system gives no value.
  ATSFontMetrics HorizontalMetrics() const;
  ATSFontMetrics VerticalMetrics() const;
  rt::String Name() const;
  rt::String PostScriptName() const;
  operator std::uint32_t() const { return ATSFontRef; }

 protected:
  virtual rt::Ref<rt::FolderItem> GetFolderItemFromFSRef(const rt::Ref<FileManager::FSRef>& ref);
  // The item a file specification names, found from its volume down; nil when the volume or a
  // folder on the way is unknown.
  virtual rt::Ref<rt::FolderItem> GetFolderItemFromFSSpec(FSSpec location);

 private:
  explicit ATSFont(std::uint32_t ref) : ATSFontRef(ref) {}
  static rt::Ref<ATSFont> Found(std::uint32_t ref);
  template <auto F>
  rt::String NameFrom(const char* function) const;
  template <auto F>
  ATSFontMetrics MetricsFrom(const char* function) const;

  std::uint32_t ATSFontRef = 0;
};

}  // namespace ATSForFonts

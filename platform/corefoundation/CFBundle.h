#pragma once

#include "os/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFType.h"

namespace CoreFoundation {

class CFArray;
class CFDictionary;
class CFURL;

// A bundle: an application (its desktop entry), a folder with an information dictionary, or a
// framework whose exported names are read through it.
class CFBundle : public CFType {
 public:
  CFBundle(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // The application's own bundle.
  CFBundle();

  void* DataPointerNotRetained(const rt::String& symbol) const;
  void* FunctionPointerForName(const rt::String& name) const;
  // The string stored at the symbol with one count the caller owns; null when there is none.
  CFStringRef StringPointerRetained(const rt::String& symbol) const;

  rt::Ref<CFURL> ExecutableFile() const;
  rt::Ref<CFURL> FrameworksDirectory() const;
  rt::Ref<CFURL> ResourcesDirectory() const;
  rt::Ref<CFURL> SupportFilesDirectory() const;
  rt::Ref<CFDictionary> InfoDictionary() const;
  rt::Ref<CFType> InfoDictionaryValue(const rt::String& key) const;
  bool Load() const;
  [[noreturn]] rt::Ref<CFURL> Resource(const rt::String& name, const rt::String& type,
                                       const rt::String& folder) const;
  rt::String Identifier() const;
  rt::Ref<CFURL> URL() const;

  static CFTypeID ClassID();
  static rt::Ref<CFBundle> Application();
  static rt::Ref<CFBundle> NewCFBundleFromID(const rt::String& identifier);
  static rt::Ref<CFBundle> NewCFBundleFromURL(const rt::Ref<CFURL>& url);
  static rt::Ref<CFArray> NewCFBundlesFromFolder(const rt::Ref<CFURL>& folder);

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  static rt::Ref<CFURL> MakeCFURL(CFTypeRef ref, bool owned);
};

}  // namespace CoreFoundation

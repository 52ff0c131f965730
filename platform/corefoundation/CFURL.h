#pragma once

#include <cstdint>

#include "os/corefoundation/CFURL.h"
#include "platform/corefoundation/CFType.h"
#include "runtime/core/FolderItem.h"

namespace CoreFoundation {

// A URL, absolute or relative to a base URL.
class CFURL : public CFType {
 public:
  CFURL(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // Hold nil when the text is no URL; a base that is nil or holds nil means no base.
  CFURL(const rt::Ref<CFURL>& base, const rt::String& text);
  // Text given as a C string would otherwise pass for the ownership flag.
  CFURL(CFTypeRef, const char*) = delete;
  explicit CFURL(const rt::String& text) : CFURL(rt::Ref<CFURL>(), text) {}
  // The item's file URL; holds nil for a nil item.
  explicit CFURL(const rt::Ref<rt::FolderItem>& item);

  rt::Ref<CFURL> AbsoluteURL() const;
  rt::Ref<CFURL> AppendComponent(const rt::String& component, bool isDirectory) const;
  rt::String HostName() const;
  bool IsDecomposable() const;
  rt::String NetLocation() const;
  rt::String Password() const;
  // The file-system path, in the system's default encoding; "" when the URL names no file.
  rt::String Path(bool resolveAgainstBase) const;
  std::int32_t Port() const;
  // The query as it stands in the URL, escapes kept; the argument is not used.
  rt::String QueryString(const rt::String& unused) const;
  rt::String Scheme() const;
  rt::String UserName() const;

  rt::Ref<CFURL> BaseURL() const;
  rt::Ref<rt::FolderItem> Item() const;
  rt::String RelativeURL() const;
  rt::String StringValue() const;

  static CFTypeID ClassID();
  static rt::Ref<CFURL> CreateFromHFSPath(const rt::String& path, bool isDirectory);
  static rt::Ref<CFURL> CreateFromPOSIXPath(const rt::String& path, bool isDirectory);

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
  rt::Variant Event_VariantValue() const override { return StringValue(); }

 private:
  using CopyStringValueDelegate = CFStringRef (*)(const CFURL& url);

  rt::String StringValue(CopyStringValueDelegate copy) const;
  CFURLRef url() const { return static_cast<CFURLRef>(Reference()); }

  static rt::Ref<CFURL> CreateFromFilesystemPath(const rt::String& path, std::int32_t style,
                                                 bool isDirectory);
  static CFStringRef CopyHostName(const CFURL& url);
  static CFStringRef CopyNetLocation(const CFURL& url);
  static CFStringRef CopyPassword(const CFURL& url);
  static CFStringRef CopyQueryString(const CFURL& url);
  static CFStringRef CopyScheme(const CFURL& url);
  static CFStringRef CopyUserName(const CFURL& url);
};

}  // namespace CoreFoundation

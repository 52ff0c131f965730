#pragma once

#include <string_view>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace rt {

// A named kind of file, recognised by the extension of a file's name. Every FileType is
// registered with FileTypes for as long as it lives, so FolderItem.Type() can answer its
// Name; its properties may be set at any time after it is made.
class FileType : public Object {
 public:
  FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;
  ~FileType() override;

  const String& Name() const noexcept { return name_; }
  void setName(String name) { name_ = std::move(name); }

  // One or more extensions separated by ';', each with or without its leading '.'.
  const String& Extensions() const noexcept { return extensions_; }
  void setExtensions(String extensions) { extensions_ = std::move(extensions); }

  // Four-character codes kept for callers that name them; matching ignores them.
  const String& MacType() const noexcept { return macType_; }
  void setMacType(String code) { macType_ = std::move(code); }
  const String& MacCreator() const noexcept { return macCreator_; }
  void setMacCreator(String code) { macCreator_ = std::move(code); }

  // True when the name ends in '.' and one of the extensions, ignoring ASCII letter case.
  // A name that is nothing but the extension (".dst") has no extension.
  bool matches(std::string_view fileName) const;

 private:
  String name_;
  String extensions_;
  String macType_;
  String macCreator_;
};

}  // namespace rt

#include "runtime/core/FileTypes.h"

#include <vector>

#include "os/NoDestructor.h"
#include "runtime/core/FileType.h"

namespace rt {

namespace {

// Never destroyed: types held by static references are freed after static destructors
// have run, and must still find the list to leave it.
std::vector<const FileType*>& registered() {
  static os::NoDestructor<std::vector<const FileType*>> types;
  return *types;
}

}  // namespace

String FileTypes::nameFor(std::string_view fileName) {
  for (const FileType* type : registered()) {
    if (type->matches(fileName)) return type->Name();
  }
  return String();
}

void FileTypes::add(const FileType* type) {
  registered().push_back(type);
}

void FileTypes::remove(const FileType* type) {
  std::erase(registered(), type);
}

}  // namespace rt

/*
 * Moves between folder items and File Manager references kept in memory blocks, and turns colon
 * paths into POSIX paths through CFURL.
 */
#include "platform/corefoundation/FileManager.h"

#include <vector>

#include "os/corefoundation/FileManager.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/corefoundation/LateBound.h"

namespace FileManager {
namespace {

// A block shorter than a record gives a null pointer, so nothing reads past its end.
const ::FSRef* record(const rt::MemoryBlock& block) {
  return block.Size() >= FSRef::kSize ? reinterpret_cast<const ::FSRef*>(block.data()) : nullptr;
}

}  // namespace

rt::Ref<rt::MemoryBlock> MacFSRef(const rt::FolderItem& item) {
  auto block = rt::New<rt::MemoryBlock>(FSRef::kSize);
  const std::string& path = item.path().native();
  // Any status but noErr drops the block and answers nil.
  if (FSPathMakeRef(reinterpret_cast<const std::uint8_t*>(path.c_str()),
                    reinterpret_cast<::FSRef*>(block->data()), nullptr) != noErr)
    return nullptr;
  return block;
}

rt::Ref<rt::FolderItem> CreateFromMacFSRef(const rt::Ref<rt::MemoryBlock>& block) {
  if (!block) return nullptr;
  auto path = FSRefPath(record(*block));
  return path ? rt::New<rt::FolderItem>(*path) : nullptr;
}

rt::Ref<rt::FolderItem> GetFolderItemFromFSRef(const rt::Ref<FSRef>& reference) {
  if (!reference) throw rt::NilObjectException();
  return CreateFromMacFSRef(*reference);
}

rt::Ref<FSRef> GetFSRefFromFolderItem(const rt::Ref<rt::FolderItem>& item) {
  // One shared empty reference, made on first use, answers every call for which no target item is
  // got.
  static const rt::Ref<FSRef> empty = rt::New<FSRef>();
  rt::Ref<rt::FolderItem> target = item ? item : rt::GetFolderItem("");
  if (!target) return empty;
  return rt::New<FSRef>(MacFSRef(*target));
}

bool IsValid(const rt::Ref<FSRef>& reference) {
  auto catalogInfo = CoreFoundation::BRODELLE_LOOKUP(LateBound, ::FSGetCatalogInfo);
  rt::Ref<rt::MemoryBlock> block = *reference;
  if (!block) throw rt::NilObjectException();
  // Asking for no catalog fields (0) and no outputs reduces the call to its status, which is noErr
  // when the record names an entry.
  return catalogInfo(record(*block), 0, nullptr, nullptr, nullptr, nullptr) == noErr;
}

rt::String POSIXPath(const rt::Ref<rt::FolderItem>& item) {
  // The HFS path goes through a URL; Path gives "" when the system cannot convert it.
  return CoreFoundation::CFURL::CreateFromHFSPath(item->AbsolutePath(), item->Directory())
      ->Path(true);
}

rt::String POSIXPath(const rt::Ref<rt::FolderItem>& item, bool folder) {
  return CoreFoundation::CFURL::CreateFromHFSPath(
             rt::String(rt::FolderItem::colonPath(item->path(), folder)), folder)
      ->Path(true);
}

}  // namespace FileManager

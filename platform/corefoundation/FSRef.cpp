/*
 * Makes an empty record block and turns a held block into its item.
 */
#include "platform/corefoundation/FSRef.h"

#include "platform/corefoundation/FileManager.h"

namespace FileManager {

FSRef::FSRef() : mData(rt::New<rt::MemoryBlock>(kSize)) {}

rt::Ref<rt::FolderItem> FSRef::FolderItem() const {
  return CreateFromMacFSRef(mData);
}

}  // namespace FileManager

#pragma once

#include "platform/corefoundation/FSRef.h"
#include "runtime/core/FolderItem.h"

namespace FileManager {

// The item a reference names; raises NilObjectException for a nil reference.
rt::Ref<rt::FolderItem> GetFolderItemFromFSRef(const rt::Ref<FSRef>& reference);
// Never nil: the reference of the item (of the current folder for a nil item); its block is
// nil when the item does not exist.
rt::Ref<FSRef> GetFSRefFromFolderItem(const rt::Ref<rt::FolderItem>& item);
// Asks the system whether the reference names an existing entry; raises NilObjectException
// for a nil reference or one without a block.
bool IsValid(const rt::Ref<FSRef>& reference);
// The item's POSIX path, from its colon path; "" when the system refuses the path.
rt::String POSIXPath(const rt::Ref<rt::FolderItem>& item);
// The same, made without asking the file system whether the item is a folder: the caller tells.
rt::String POSIXPath(const rt::Ref<rt::FolderItem>& item, bool folder);

// The file reference of an existing item as a new block (nil when it does not exist), and
// the item a block names (nil for a nil block or one that names nothing).
rt::Ref<rt::MemoryBlock> MacFSRef(const rt::FolderItem& item);
rt::Ref<rt::FolderItem> CreateFromMacFSRef(const rt::Ref<rt::MemoryBlock>& block);

}  // namespace FileManager

/*
 * Finds the application for an item: the item becomes a File Manager reference, the system fills a
 * fresh record with the application's reference, and that record becomes a folder item.
 */
#include "platform/corefoundation/LaunchServices.h"

#include "os/corefoundation/LaunchServices.h"
#include "platform/corefoundation/FileManager.h"
#include "platform/corefoundation/LateBound.h"

namespace LaunchServices {

rt::Ref<rt::FolderItem> FindAppForItem(const rt::Ref<rt::FolderItem>& item, std::uint32_t roles) {
  rt::Ref<FileManager::FSRef> reference = FileManager::GetFSRefFromFolderItem(item);
  // An item that does not exist has no reference to ask about: no application, no exception.
  if (!reference->IsValid() || !FileManager::IsValid(reference)) return nullptr;
  // A fresh 80-byte record that the system writes the answer into.
  auto answer = rt::New<FileManager::FSRef>();
  auto getApplication = CoreFoundation::BRODELLE_LOOKUP(LateBound, ::LSGetApplicationForItem);
  rt::Ref<rt::MemoryBlock> in = *reference, out = *answer;
  const OSStatus status = getApplication(reinterpret_cast<const ::FSRef*>(in->data()), roles,
                                         reinterpret_cast<::FSRef*>(out->data()), nullptr);
  // Any failing status gives nil rather than an exception.
  if (status != noErr) return nullptr;
  return FileManager::GetFolderItemFromFSRef(answer);
}

}  // namespace LaunchServices

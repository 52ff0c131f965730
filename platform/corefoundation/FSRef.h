#pragma once

#include "runtime/core/FolderItem.h"
#include "runtime/core/MemoryBlock.h"
#include "runtime/core/Object.h"

namespace FileManager {

// A File Manager file reference held in a block; the block is shared, never copied.
class FSRef : public rt::Object {
 public:
  static constexpr rt::MemoryBlock::Offset kSize = 80;

  // A new, empty 80-byte record for the system to fill.
  FSRef();
  // Keeps the given block itself (nil accepted).
  explicit FSRef(rt::Ref<rt::MemoryBlock> block) : mData(std::move(block)) {}

  rt::Ref<rt::FolderItem> FolderItem() const;
  // True for any reference that has a block; only FileManager::IsValid asks the system.
  bool IsValid() const { return mData != nullptr; }
  operator rt::Ref<rt::MemoryBlock>() const { return mData; }

 private:
  rt::Ref<rt::MemoryBlock> mData;
};

}  // namespace FileManager

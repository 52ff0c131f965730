#pragma once

#include <cstdint>

#include "previews/DST_Preview.h"
#include "runtime/core/Array.h"
#include "runtime/core/FolderItem.h"

// A list of design previews.
class DST_PreviewArray : public rt::Object {
 public:
  using Previews = rt::Array<rt::Ref<DST_Preview>>;

  // Adds p at the end; nil is left out.
  void Append(const rt::Ref<DST_Preview>& p);
  // Removes and answers the last entry; raises OutOfBoundsException on an empty list.
  rt::Ref<DST_Preview> Pop();
  // First when the list holds two or more entries, else last.
  void Push(const rt::Ref<DST_Preview>& p);
  // Walks the entries and leaves each as it is: nothing in a list needs refreshing.
  void Update_All() const;
  // The last index: -1 for an empty list.
  std::int64_t Count() const;
  // The entry at i; nil outside the list.
  rt::Ref<DST_Preview> Get(std::int64_t i) const;
  // Each entry of list, nil entries left out.
  void Append(const rt::Ref<DST_PreviewArray>& list);
  // Removes the entry at i; an index past the end does nothing, a negative one raises
  // OutOfBoundsException.
  void Delete(std::int64_t i);
  // A new preview of f; nothing for nil.
  void Append(const rt::Ref<rt::FolderItem>& f);
  // A new preview of each file, nil elements left out.
  void Append(const rt::Ref<rt::Array<rt::Ref<rt::FolderItem>>>& files);
  // A new list of previews of the files.
  static rt::Ref<DST_PreviewArray> Operator_Convert(
      const rt::Ref<rt::Array<rt::Ref<rt::FolderItem>>>& files);

  rt::Ref<Previews> DST = rt::New<Previews>();
};

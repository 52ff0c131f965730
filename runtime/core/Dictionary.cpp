/*
 * Keeps each entry in a list in first-stored order, with a hash set of list positions beside it.
 * The set is searched by key through the transparent hash and equality. Every change updates both
 * structures together.
 */
#include "runtime/core/Dictionary.h"

namespace rt {

Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> pairs) {
  // A key given twice keeps the place of its first pair and takes the later value.
  for (const auto& [key, value] : pairs) Value(key, value);
}

Variant Dictionary::Value(const Variant& key) const {
  const auto found = index_.find(key);
  if (found == index_.end()) throw KeyNotFoundException();
  return (*found)->second;
}

void Dictionary::Value(const Variant& key, Variant value) {
  if (const auto found = index_.find(key); found != index_.end()) {
    (*found)->second = std::move(value);
    return;
  }
  entries_.emplace_back(key, std::move(value));
  // If the index cannot take the new position, the list entry is withdrawn, so the list and the
  // index never disagree.
  try {
    index_.insert(std::prev(entries_.end()));
  } catch (...) {
    entries_.pop_back();
    throw;
  }
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const {
  const auto found = index_.find(key);
  return found == index_.end() ? defaultValue : (*found)->second;
}

void Dictionary::Remove(const Variant& key) {
  const auto found = index_.find(key);
  if (found == index_.end()) throw KeyNotFoundException();
  // The index entry is erased before the list entry it points to, so the index never holds a
  // position into a freed node.
  const Position entry = *found;
  index_.erase(found);
  entries_.erase(entry);
}

void Dictionary::Clear() noexcept {
  index_.clear();
  entries_.clear();
}

Ref<Array<Variant>> Dictionary::Keys() const {
  auto keys = New<Array<Variant>>();
  for (const auto& entry : entries_) keys->Append(entry.first);
  return keys;
}

Ref<Array<Variant>> Dictionary::Values() const {
  auto values = New<Array<Variant>>();
  for (const auto& entry : entries_) values->Append(entry.second);
  return values;
}

}  // namespace rt

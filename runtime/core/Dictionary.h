#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <unordered_set>
#include <utility>

#include "runtime/core/Array.h"
#include "runtime/core/Object.h"
#include "runtime/core/Variant.h"

namespace rt {

// A map from Variant keys to Variant values that keeps its entries in the order their keys
// were first stored: Keys and Values list them in that order, setting the value of a present
// key keeps its place, and a removed key stored again goes to the end. Keys match as
// Variant's == does: strings ignoring case, numbers by value, objects by identity (two
// distinct objects are two keys however alike they look). Lookups take constant time on
// average.
class Dictionary : public Object {
 public:
  Dictionary() = default;
  Dictionary(std::initializer_list<std::pair<Variant, Variant>> pairs);
  // The entries point into their own list; a copy would share those positions.
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  std::int64_t Count() const noexcept { return static_cast<std::int64_t>(entries_.size()); }
  bool HasKey(const Variant& key) const { return index_.contains(key); }

  // The value stored under key; KeyNotFoundException when there is none.
  Variant Value(const Variant& key) const;
  // Stores value under key, replacing the value of a present key in its place.
  void Value(const Variant& key, Variant value);
  // The value stored under key, or defaultValue when there is none.
  Variant Lookup(const Variant& key, const Variant& defaultValue) const;
  // Removes key and its value; KeyNotFoundException when there is none.
  void Remove(const Variant& key);
  void Clear() noexcept;

  // New arrays of the keys / the values, in the dictionary's order.
  Ref<Array<Variant>> Keys() const;
  Ref<Array<Variant>> Values() const;

 private:
  using Entries = std::list<std::pair<Variant, Variant>>;
  using Position = Entries::iterator;

  // The index holds positions in entries_ and is searched by key directly.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(Position p) const { return p->first.hash(); }
    std::size_t operator()(const Variant& key) const { return key.hash(); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static const Variant& key(Position p) { return p->first; }
    static const Variant& key(const Variant& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return key(a) == key(b);
    }
  };

  Entries entries_;
  std::unordered_set<Position, KeyHash, KeyEqual> index_;
};

}  // namespace rt

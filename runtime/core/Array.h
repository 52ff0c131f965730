#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/Object.h"

namespace rt {

// A one-dimensional runtime array, indexed from 0 to Ubound().
//
// Arrays are reference types: code holds them as rt::Ref<rt::Array<T>>, so two variables
// may share one array, and a nil Ref is a nil array (any member called through it raises
// NilObjectException). Make one with rt::New<rt::Array<T>>(...).
//
// Every index is checked: one outside the array raises OutOfBoundsException. Iterating
// with begin()/end() while the array changes size is not allowed; loops that change the
// array go by index and read Ubound() again at each turn.
template <class T>
class Array : public Object {
 public:
  using Index = std::int64_t;

  Array() = default;
  // Ubound + 1 default elements; a bound of -1 makes an empty array. (Braces list elements:
  // Array<int>{5} holds one 5, Array<int>(5) six zeros.)
  explicit Array(Index ubound) { Redim(ubound); }
  Array(std::initializer_list<T> items) : items_(items) {}

  // The last index: -1 when the array is empty.
  Index Ubound() const noexcept { return static_cast<Index>(items_.size()) - 1; }

  T& operator[](Index i) { return items_[checked(i, Ubound())]; }
  const T& operator[](Index i) const { return items_[checked(i, Ubound())]; }

  void Append(T value) { items_.push_back(std::move(value)); }

  // Inserts before index; index Ubound() + 1 appends.
  void Insert(Index index, T value) {
    items_.insert(items_.begin() + checked(index, Ubound() + 1), std::move(value));
  }

  void Remove(Index index) { items_.erase(items_.begin() + checked(index, Ubound())); }

  // The first index at or after start whose element equals value, or -1.
  Index IndexOf(const T& value, Index start = 0) const {
    for (Index i = start < 0 ? 0 : start; i <= Ubound(); ++i) {
      if (items_[static_cast<std::size_t>(i)] == value) return i;
    }
    return -1;
  }

  // Changes the last index, keeping the elements below it; new elements are default values.
  void Redim(Index ubound) {
    if (ubound < -1) throw OutOfBoundsException();
    items_.resize(static_cast<std::size_t>(ubound + 1));
  }

  auto begin() noexcept { return items_.begin(); }
  auto end() noexcept { return items_.end(); }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

 private:
  static std::size_t checked(Index i, Index last) {
    if (i < 0 || i > last) throw OutOfBoundsException();
    return static_cast<std::size_t>(i);
  }

  // std::vector<bool> hands out proxies, not bool&; a deque of bool does not.
  std::conditional_t<std::is_same_v<T, bool>, std::deque<bool>, std::vector<T>> items_;
};

}  // namespace rt

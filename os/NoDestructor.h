#pragma once

#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace os {

// An object made on first use and never destroyed, for what threads may still reach while the
// process ends (a render or a plug-in call after main has returned): its destructor never runs,
// so no thread finds it torn down. Declare it as a function's static.
template <class T>
class NoDestructor {
 public:
  template <class... Args>
  explicit NoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;

  T& operator*() { return *get(); }
  const T& operator*() const { return *get(); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }
  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* get() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

// A never-destroyed value with the lock that guards it: the value is reached only through
// `lock()`, which holds the lock as long as the returned handle lives.
template <class T>
class Guarded {
 public:
  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  class Locked {
   public:
    explicit Locked(Guarded& g) : lock_(g.mutex_), value_(g.value_) {}
    T& operator*() const { return value_; }
    T* operator->() const { return &value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    T& value_;
  };
  Locked lock() { return Locked(*this); }

 private:
  std::mutex mutex_;
  T value_;
};

static_assert(std::is_trivially_destructible_v<NoDestructor<std::mutex>>);

}  // namespace os

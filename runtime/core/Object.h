#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <mutex>
#include <utility>

#include "runtime/core/Exceptions.h"

namespace rt {

// The base of every runtime object: an intrusive reference count. Objects pass between the GUI
// thread (the runtime's threads are fibers on it) and the worker threads, and a counted
// reference may be copied or dropped on either side, so the count is atomic: a new reference
// needs no ordering (its holder already reaches the object), and dropping one is acquire-release,
// so that every use made through it happens before the delete that the last one brings about.
// Objects are made and freed on any thread, so the list of live objects has a lock.
class Object {
 public:
  Object() noexcept { link(); }
  Object(const Object&) noexcept : Object() {}
  Object& operator=(const Object&) noexcept { return *this; }
  virtual ~Object() { unlink(); }

  void retain() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long refCount() const noexcept { return count_.load(std::memory_order_relaxed); }

  // A number that tells this object from every other made in this run.
  unsigned long long objectID() const noexcept { return id_; }

  // How many runtime objects exist now (the crash report's object census).
  static long liveObjects() noexcept { return liveObjects_.load(std::memory_order_relaxed); }

  // Calls `visit` for every live object, newest first, holding the list's lock. `visit` must
  // not make or free objects; take a copy of what it needs (see Runtime.h).
  template <class Visit>
  static void forEachLive(Visit&& visit) {
    const std::lock_guard lock(liveLock_);
    for (const Object* o = newest_; o; o = o->older_) visit(*o);
  }

 private:
  // Every live object is on one list, so the census can name them all.
  void link() noexcept {
    const std::lock_guard lock(liveLock_);
    id_ = ++lastId_;
    older_ = newest_;
    if (newest_) newest_->newer_ = this;
    newest_ = this;
    ++liveObjects_;
  }
  void unlink() noexcept {
    const std::lock_guard lock(liveLock_);
    (newer_ ? newer_->older_ : newest_) = older_;
    if (older_) older_->newer_ = newer_;
    --liveObjects_;
  }

  mutable std::atomic<long> count_ = 0;
  unsigned long long id_ = 0;
  Object* older_ = nullptr;
  Object* newer_ = nullptr;
  static inline std::mutex liveLock_;
  static inline std::atomic<long> liveObjects_ = 0;
  static inline unsigned long long lastId_ = 0;
  static inline Object* newest_ = nullptr;
};

// A counted reference. Calling a member through a nil reference raises NilObjectException.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->retain();
  }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  requires std::convertible_to<U*, T*> Ref(const Ref<U>& o)
  noexcept : Ref(o.get()) {}
  template <class U>
  requires std::convertible_to<U*, T*> Ref(Ref<U>&& o)
  noexcept : p_(o.detach()) {}
  ~Ref() {
    if (p_) p_->release();
  }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* operator->() const {
    if (!p_) throw NilObjectException();
    return p_;
  }
  T& operator*() const { return *operator->(); }
  T* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool isNil() const noexcept { return p_ == nullptr; }

  // Gives up this reference's count without releasing it (for handing an owned count across).
  T* detach() noexcept { return std::exchange(p_, nullptr); }

  // The same object as another class, nil when it is not one.
  template <class U>
  Ref<U> as() const noexcept {
    return Ref<U>(dynamic_cast<U*>(p_));
  }

  template <class U>
  bool operator==(const Ref<U>& o) const noexcept {
    return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> New(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace rt

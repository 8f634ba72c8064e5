// The root of the view, cell, colour and formatter classes: a class name and
// a reference count kept by hand, with the platform's ownership rules:
//   - an object made with `new` starts with one reference, owned by its maker;
//   - retain() adds a reference, release() drops one, and the last release
//     destroys the object (its destructor is the class's dealloc);
//   - an object that keeps another (a field its cell, a cell its formatter or
//     colour) retains it when given it and releases it when it lets it go;
//   - convenience constructors (NSColor's) hand back a Retained<T>, which
//     releases the maker's reference when it goes out of scope.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <utility>

class NSObject {
 public:
  NSObject();
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  void retain();
  // Drops one reference; destroys the object when it was the last.
  void release();
  uint32_t retainCount() const { return references_; }

  // The class name as the platform reports it; each class that has a name of
  // its own overrides this.
  virtual const char* className() const;

 protected:
  virtual ~NSObject();

 private:
  uint32_t references_ = 1;
};

// NSStringFromClass answers the class name of `object` (empty for null).
icu::UnicodeString NSStringFromClass(const NSObject* object);

// Retained holds one reference to an object and releases it when destroyed.
template <class T>
class Retained {
 public:
  Retained() = default;
  // Takes over a reference the caller already holds (as from `new`).
  static Retained adopt(T* object) {
    Retained r;
    r.object_ = object;
    return r;
  }
  // Takes a new reference of its own.
  static Retained retain(T* object) {
    if (object != nullptr) object->retain();
    return adopt(object);
  }
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Retained& operator=(Retained&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~Retained() { reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference over to the caller, who must release it.
  T* take() { return std::exchange(object_, nullptr); }
  void reset() {
    if (object_ != nullptr) std::exchange(object_, nullptr)->release();
  }

 private:
  T* object_ = nullptr;
};

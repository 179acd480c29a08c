// Intrusive, non-atomic reference counting shared by runtime payloads and
// symbolic expression nodes. Values never cross threads, so the count is a
// plain integer: a copy is one increment, a release one decrement.
#pragma once

#include <cstdint>
#include <utility>

namespace py {

struct RcObj {
  uint32_t refs = 1;
  RcObj() = default;
  RcObj(const RcObj&) = delete;
  RcObj& operator=(const RcObj&) = delete;
  virtual ~RcObj() = default;
};

inline void rc_incref(RcObj* o) noexcept { ++o->refs; }
inline void rc_decref(RcObj* o) noexcept {
  if (--o->refs == 0) delete o;
}

// Owning handle on an RcObj-derived object. A fresh object starts with one
// reference, which `Rc::adopt` takes over.
template <class T>
class Rc {
 public:
  Rc() noexcept = default;
  static Rc adopt(T* p) noexcept {
    Rc r;
    r.p_ = p;
    return r;
  }
  template <class... A>
  static Rc make(A&&... a) {
    return adopt(new T(std::forward<A>(a)...));
  }
  Rc(const Rc& o) noexcept : p_(o.p_) {
    if (p_) rc_incref(p_);
  }
  Rc(Rc&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  Rc(const Rc<U>& o) noexcept : p_(o.get()) {
    if (p_) rc_incref(p_);
  }
  Rc& operator=(Rc o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Rc() {
    if (p_) rc_decref(p_);
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up ownership without releasing.
  T* release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace py

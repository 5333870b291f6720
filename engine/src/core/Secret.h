// A password kept in memory. Its buffer is wiped over its whole capacity
// before every change and at the end, and every heap block it ever used is
// wiped before it is freed, so no freed memory holds an old password.
#pragma once

#include <cstddef>
#include <new>
#include <string.h>
#include <string>

namespace folvane::core {

template <class T> struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U> WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept
  {
    explicit_bzero(p, n * sizeof(T));
    ::operator delete(p);
  }
  template <class U> bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

class Secret {
public:
  Secret() = default;
  Secret(const Secret& other) { assign(other.c_str()); }
  Secret& operator=(const Secret& other)
  {
    if (this != &other)
      assign(other.c_str());
    return *this;
  }
  ~Secret() { wipe(); }

  void assign(const char* text)
  {
    wipe();
    text_.assign(text ? text : "");
  }
  void clear()
  {
    wipe();
    text_.clear();
  }
  void swap(Secret& other) noexcept { text_.swap(other.text_); }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }

private:
  void wipe() noexcept { explicit_bzero(text_.data(), text_.capacity()); }

  std::basic_string<char, std::char_traits<char>, WipingAllocator<char>> text_;
};

} // namespace folvane::core

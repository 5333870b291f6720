// One count of references for the menu objects: made with one reference
// that the maker owns; the last release destroys the object.
#pragma once

class YSRefCounted {
public:
  YSRefCounted() = default;
  YSRefCounted(const YSRefCounted&) = delete;
  YSRefCounted& operator=(const YSRefCounted&) = delete;

  void acquire() { ++refs_; }
  void release()
  {
    if (--refs_ == 0)
      delete this;
  }
  int refCount() const { return refs_; }

protected:
  virtual ~YSRefCounted() = default;

private:
  int refs_ = 1;
};

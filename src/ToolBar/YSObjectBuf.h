// Keep-alive lists: tool bars made by DVToolBarNew live for the life of the
// application, tool buttons made by DVToolButtonNew until
// DVToolButtonDestroy.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

class YSToolBar;
class YSToolButton;

template <class T> class YSObjectBuf {
public:
  // Null is ignored.
  void addObject(std::shared_ptr<T> object)
  {
    if (object)
      objs_.push_back(std::move(object));
  }
  // Every occurrence.
  void removeObject(const T* object)
  {
    std::erase_if(objs_, [object](const std::shared_ptr<T>& held) { return held.get() == object; });
  }
  // The kept reference to object, or null.
  std::shared_ptr<T> find(const T* object) const
  {
    const auto it =
        std::find_if(objs_.begin(), objs_.end(),
                     [object](const std::shared_ptr<T>& held) { return held.get() == object; });
    return it == objs_.end() ? nullptr : *it;
  }

private:
  std::vector<std::shared_ptr<T>> objs_;
};

class YSToolBarBuf : public YSObjectBuf<YSToolBar> {
public:
  static YSToolBarBuf& shared();
};

class YSToolButtonBuf : public YSObjectBuf<YSToolButton> {
public:
  static YSToolButtonBuf& shared();
};

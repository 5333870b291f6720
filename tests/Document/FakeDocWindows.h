// A window side for documents of the model's own suite: a frame window and
// view controllers that only record what the document asks of their
// format columns. Controllers are opaque handles, never dereferenced.
#pragma once

#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"

#include <QWidget>

#include <memory>

namespace document_test {

class FakeDocWindows final : public YSDocWindows {
public:
  struct Controller {
    bool formatShown = false;
    QWidget* formatView = nullptr;
    int formatShows = 0;
    int arrangeShows = 0;
  };
  static constexpr int kMax = 2;

  YSViewController* handle(int i) const
  {
    return reinterpret_cast<YSViewController*>(const_cast<char*>(&slots_[i]));
  }
  Controller& at(YSViewController* c) { return controllers[reinterpret_cast<char*>(c) - slots_]; }
  const Controller& at(YSViewController* c) const
  {
    return controllers[reinterpret_cast<char*>(c) - slots_];
  }

  QList<YSViewController*> docViewControllers() const override
  {
    QList<YSViewController*> list;
    for (int i = 0; i < count; ++i)
      list.append(handle(i));
    return list;
  }
  std::size_t numDocViewControllers() const override { return std::size_t(count); }
  QWidget* frameWindow() const override { return window.get(); }
  bool hasFrameWindow() const override { return true; }
  YSViewController* activeViewController() const override
  {
    return count > 0 ? handle(active) : nullptr;
  }
  bool isFormatPanelShown(YSViewController* c) const override { return c && at(c).formatShown; }
  void showFormatPanel(YSViewController* c, QWidget* view) override
  {
    at(c).formatShown = true;
    at(c).formatView = view;
    ++at(c).formatShows;
  }
  void hideFormatPanel(YSViewController* c) override
  {
    if (c)
      at(c).formatShown = false;
  }
  void showArrangeToolView(YSViewController* c, bool, bool, bool) override { ++at(c).arrangeShows; }
  QWidget* viewOfController(QObject* controller) const override
  {
    return controller ? controller->property("panelView").value<QWidget*>() : nullptr;
  }

  Controller controllers[kMax];
  int count = 1;
  int active = 0;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

private:
  char slots_[kMax] = {};
};

// Documents made while it lives get a FakeDocWindows.
class FakeWindowSide {
public:
  FakeWindowSide() : previous_(YSGetDocWindowProcs())
  {
    YSDocWindowProcs procs = previous_;
    procs.makeWindows = [](YSDoc*) -> std::unique_ptr<YSDocWindows> {
      return std::make_unique<FakeDocWindows>();
    };
    YSSetDocWindowProcs(procs);
  }
  ~FakeWindowSide() { YSSetDocWindowProcs(previous_); }

  static FakeDocWindows& of(YSDoc& doc) { return *static_cast<FakeDocWindows*>(doc.windows()); }

private:
  YSDocWindowProcs previous_;
};

} // namespace document_test

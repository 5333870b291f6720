// A window side for the format panels' tests: a frame window and view
// controllers that only record what the format panels ask of their format
// columns, with the document's selection events going to the panels.
// Controllers are opaque handles, never dereferenced.
#pragma once

#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"
#include "UIDocView/YSDocFormatPanels.h"

#include <QWidget>

#include <memory>

namespace document_test {

// One object has two roles: the document owns it as its window side and sends it selection events,
// and panels calls it back through YSFormatColumns. A selection therefore runs from
// selectionGained() into panels, and a resulting show ends in the counters of a Controller.
class FakeFormatColumns final : public YSDocWindows, public YSFormatColumns {
public:
  struct Controller {
    bool formatShown = false;
    QWidget* formatView = nullptr;
    int formatShows = 0;
    int arrangeShows = 0;
  };
  // handle() and at() check no range, so count must stay within this limit.
  static constexpr int kMax = 2;

  explicit FakeFormatColumns(YSDoc* doc) : panels(doc, this) {}

  YSViewController* handle(int i) const
  {
    return reinterpret_cast<YSViewController*>(const_cast<char*>(&slots_[i]));
  }
  // Turns a handle back into its index by pointer distance: handle(1) is &slots_[1], one past
  // slots_, so it gives controllers[1]. The pointer must come from handle(); null is not allowed
  // here.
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
  QWidget* formatFrameWindow() const override { return window.get(); }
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
  // Only the shown flag falls. formatView and the counters keep their values, so a test can still
  // read them after a hide.
  void hideFormatPanel(YSViewController* c) override
  {
    if (c)
      at(c).formatShown = false;
  }
  void showArrangeToolView(YSViewController* c, bool, bool, bool) override { ++at(c).arrangeShows; }
  // A controller without the "panelView" property gives null, because an invalid QVariant converts
  // to a null pointer.
  QWidget* viewOfController(QObject* controller) const override
  {
    return controller ? controller->property("panelView").value<QWidget*>() : nullptr;
  }

  void selectionGained(const _t_DVDocSelectionServer* server, void* data) override
  {
    panels.autoshowFormatPanel(server, data);
  }
  void selectionLost() override { panels.hideFormatPanel(false); }
  void selectionChanged(const _t_DVDocSelectionServer* server, void* data) override
  {
    panels.autoshowFormatPanel(server, data);
  }
  void selectionEmptied() override { panels.hideFormatPanel(false); }

  Controller controllers[kMax];
  int count = 1;
  int active = 0;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // Declared after controllers, count, active and window, so these exist when the constructor
  // hands it this, and it is destroyed before them.
  YSDocFormatPanels panels;

private:
  // Only the addresses matter, one distinct byte for each controller.
  char slots_[kMax] = {};
};

// Documents made while it lives get a FakeFormatColumns.
class FakeWindowSide {
public:
  // The hook in place is withdrawn before the fake one is installed; the function this returns is
  // kept for the destructor.
  FakeWindowSide() : putBack_(YSDocWindowHooks::makeWindows.withdraw())
  {
    YSDocWindowHooks::makeWindows.install([](YSDoc* doc) -> std::unique_ptr<YSDocWindows> {
      return std::make_unique<FakeFormatColumns>(doc);
    });
  }
  ~FakeWindowSide() { putBack_(); }

  // The cast holds only for a document made while a FakeWindowSide was alive, since nothing checks
  // the type.
  static FakeFormatColumns& of(YSDoc& doc)
  {
    return *static_cast<FakeFormatColumns*>(doc.windows());
  }

private:
  std::function<void()> putBack_;
};

} // namespace document_test

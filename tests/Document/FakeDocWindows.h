// A window side for documents of the model's own suite: a frame window
// whose focus decides which navigation panel, if any, holds the keyboard
// focus.
#pragma once

#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace document_test {

class FakeDocWindows final : public YSDocWindows {
public:
  QString focusedPanel() const override
  {
    QWidget* focus = window->focusWidget();
    QWidget* panel = panelView ? panelView() : nullptr;
    if (!focus || !panel || !(focus == panel || panel->isAncestorOf(focus)))
      return QString();
    return currentPanel ? currentPanel() : QString();
  }

  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // The panel column's view and the name of the panel it shows.
  std::function<QWidget*()> panelView;
  std::function<QString()> currentPanel;
};

// Documents made while it lives get a FakeDocWindows.
class FakeWindowSide {
public:
  FakeWindowSide() : putBack_(YSDocWindowHooks::makeWindows.withdraw())
  {
    YSDocWindowHooks::makeWindows.install(
        [](YSDoc*) -> std::unique_ptr<YSDocWindows> { return std::make_unique<FakeDocWindows>(); });
  }
  ~FakeWindowSide() { putBack_(); }

  static FakeDocWindows& of(YSDoc& doc) { return *static_cast<FakeDocWindows*>(doc.windows()); }

private:
  std::function<void()> putBack_;
};

} // namespace document_test

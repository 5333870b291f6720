#include "DVAPI/WinModeless.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

struct ModelessState {
  std::vector<QPointer<QWidget>> windows;
  // The last flag given to WinShowModeless; shown at first.
  DUBool lastVisible = 1;
  // Whether each window was visible when they were hidden, in list order.
  std::vector<bool> remembered;
  bool rememberedMade = false;
};

ModelessState& state()
{
  static ModelessState s;
  return s;
}

} // namespace

void WinAppRegisterModelessDialog(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget)
    return;
  auto& windows = state().windows;
  for (const auto& kept : windows) {
    if (kept == widget)
      return;
  }
  windows.emplace_back(widget);
}

void WinAppUnRegisterModelessDialog(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget)
    return;
  auto& windows = state().windows;
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (*it == widget) {
      windows.erase(it);
      return;
    }
  }
}

void WinShowModeless(void*, DUBool visible)
{
  ModelessState& s = state();
  // Compared as shown or hidden: a second show with another nonzero flag must
  // not reopen a window the user closed after the first.
  if ((visible != 0) == (s.lastVisible != 0))
    return;
  s.lastVisible = visible;
  if (!s.rememberedMade || visible == 0) {
    s.remembered.clear();
    s.rememberedMade = true;
  }
  // A hidden window may close and go while hidden; its place stays.
  for (std::size_t i = 0; i < s.windows.size(); ++i) {
    QWidget* window = s.windows[i];
    const bool shownNow = window && window->isVisible();
    if (visible == 0) {
      s.remembered.push_back(shownNow);
      if (shownNow)
        window->hide();
    } else if (window && !shownNow && i < s.remembered.size() && s.remembered[i]) {
      window->show();
      window->raise();
    }
  }
}

// Key equivalents of the viewer menu bar: our own matcher (Qt shortcuts
// cannot share a key), and the application filter that offers keys to it.
#pragma once

#include "Common/YSHookRegistry.h"
#include "Menu/DVMenuTypes.h"

#include <QObject>

class QKeyEvent;

// Depth first under menu; the first matching item that validates as
// enabled runs. True when one ran.
bool YSMenuPerformKeyEquivalent(YSMenu* menu, const QKeyEvent& event);
// The same for the viewer menu bar.
bool YSMenuBarPerformKeyEquivalent(const QKeyEvent& event);

namespace YSKeyEquivalentHooks {

// The key equivalents of the active frame's menus; true when the key was
// taken. Missing: none.
inline YSHook<bool(const QKeyEvent& event)> performInActiveFrame{
    "KeyEquivalent.performInActiveFrame"};

} // namespace YSKeyEquivalentHooks

// Offers every key press of the application to
// YSKeyEquivalentHooks::performInActiveFrame once the focused widget has
// refused it: a focused text editor keeps the keys it needs. Nothing is
// offered while a modal dialog or a pop-up is open.
class YSKeyEquivalentFilter final : public QObject {
public:
  explicit YSKeyEquivalentFilter(QObject* parent = nullptr);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool focusTakes(QObject* watched, const QKeyEvent& key);

  bool probing_ = false;
  // The key press that follows a handled override is swallowed.
  quint64 swallowStamp_ = 0;
  int swallowKey_ = 0;
  bool swallowPending_ = false;
};

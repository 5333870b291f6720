#include "Menu/YSMenuKeyEquivalent.h"

#include "Menu/DVMenu.h"
#include "Menu/KeyEquivalent.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "Menu/YSMenuItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

namespace {

constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool matches(const YSMenuItem& item, const QKeyEvent& event)
{
  if (!item.keyEquivalent())
    return false;
  const QKeyCombination wanted =
      KeyCombinationFromKeyEquivalent(item.keyEquivalent(), item.keyEquivalentModifierMask());
  if (wanted.key() == Qt::Key_unknown || wanted.key() != event.key())
    return false;
  Qt::KeyboardModifiers pressed = event.modifiers() & kChordModifiers;
  Qt::KeyboardModifiers asked = wanted.keyboardModifiers() & kChordModifiers;
  // Punctuation typed with Shift on the user's layout: Shift is part of
  // the character unless the item asks for it.
  const bool letter = wanted.key() >= Qt::Key_A && wanted.key() <= Qt::Key_Z;
  const bool printable = wanted.key() > Qt::Key_Space && wanted.key() < Qt::Key_Escape;
  if (printable && !letter && !(asked & Qt::ShiftModifier))
    pressed &= ~Qt::ShiftModifier;
  return pressed == asked;
}

bool performIn(YSMenu* menu, const QKeyEvent& event)
{
  for (int i = 0; i < menu->numberOfItems(); ++i) {
    YSMenuItem* item = menu->itemAt(i);
    if (matches(*item, event) && YSMenuHelper::shared().validateMenuItem(item)) {
      YSMenuHelper::shared().action(item);
      return true;
    }
    if (YSMenu* sub = item->submenu()) {
      if (performIn(sub, event))
        return true;
    }
  }
  return false;
}

} // namespace

bool YSMenuPerformKeyEquivalent(YSMenu* menu, const QKeyEvent& event)
{
  return menu && performIn(menu, event);
}

bool YSMenuBarPerformKeyEquivalent(const QKeyEvent& event)
{
  return YSMenuPerformKeyEquivalent(DVAppGetMenubar(), event);
}

YSKeyEquivalentFilter::YSKeyEquivalentFilter(QObject* parent) : QObject(parent) {}

bool YSKeyEquivalentFilter::focusTakes(QObject* watched, const QKeyEvent& key)
{
  // The widget answers the override itself: editors accept the keys they
  // edit with.
  std::unique_ptr<QKeyEvent> probe(key.clone());
  probe->setAccepted(false);
  probing_ = true;
  QCoreApplication::sendEvent(watched, probe.get());
  probing_ = false;
  return probe->isAccepted();
}

bool YSKeyEquivalentFilter::eventFilter(QObject* watched, QEvent* event)
{
  if (probing_ || !watched->isWidgetType())
    return false;
  if (event->type() == QEvent::KeyPress && swallowPending_) {
    auto* key = static_cast<QKeyEvent*>(event);
    swallowPending_ = false;
    return key->timestamp() == swallowStamp_ && key->key() == swallowKey_;
  }
  if (event->type() != QEvent::ShortcutOverride || !YSKeyEquivalentHooks::performInActiveFrame)
    return false;
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
    return false;
  // Asked again while the override climbs to the window: the answers do
  // not change, and a handled key stops the climb.
  auto* key = static_cast<QKeyEvent*>(event);
  QWidget* focus = QApplication::focusWidget();
  if (focusTakes(focus ? focus : watched, *key)) {
    key->accept();
    return true;
  }
  if (!YSKeyEquivalentHooks::performInActiveFrame(*key))
    return false;
  // Accepted, the override keeps Qt's shortcuts away; the key press that
  // follows belongs to the command that ran.
  key->accept();
  swallowPending_ = true;
  swallowStamp_ = key->timestamp();
  swallowKey_ = key->key();
  return true;
}

/*
 * Reads modifier keys and mouse buttons through a replaceable source and translates Qt modifiers
 * into viewer flags. Queries go through state(), which picks the installed object or the platform
 * one.
 */
#include "DVAPI/DVSysInput.h"

#include <QGuiApplication>

namespace {

class PlatformInputState final : public DVInputState {
public:
  Qt::KeyboardModifiers keyboardModifiers() const override
  {
    // Asks the window system for the keys held now, where keyboardModifiers() would give the state
    // as of the last event.
    return QGuiApplication::queryKeyboardModifiers();
  }
  Qt::MouseButtons mouseButtons() const override { return QGuiApplication::mouseButtons(); }
};

const DVInputState* gState = nullptr;

const DVInputState& state()
{
  static PlatformInputState platform;
  return gState ? *gState : platform;
}

} // namespace

uint32_t DVModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
  // Flags add up: Ctrl with Shift gives 4 + 1 = 5.
  uint32_t flags = 0;
  if (modifiers & Qt::ShiftModifier)
    flags |= kDVModifierShift;
  if (modifiers & Qt::MetaModifier)
    flags |= kDVModifierControl;
  if (modifiers & Qt::ControlModifier)
    flags |= kDVModifierCommand;
  if (modifiers & Qt::AltModifier)
    flags |= kDVModifierOption;
  return flags;
}

uint32_t DVSysGetModifiers()
{
  return DVModifiersFromQt(state().keyboardModifiers());
}

DUBool DVSysMouseIsStillDown()
{
  return state().mouseButtons() == Qt::LeftButton ? 1 : 0;
}

void DVSetInputState(const DVInputState* s)
{
  gState = s;
}

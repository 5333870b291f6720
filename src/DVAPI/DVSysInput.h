// Keyboard modifiers and mouse buttons as the viewer reports them.
#pragma once

#include <folvane/types.h>

#include <QFlags>
#include <Qt>

#include <cstdint>

// Viewer modifier flags: Command is Ctrl, Control is Meta, Option is Alt.
enum : uint32_t {
  kDVModifierShift = 1,
  kDVModifierControl = 2,
  kDVModifierCommand = 4,
  kDVModifierOption = 8
};

uint32_t DVModifiersFromQt(Qt::KeyboardModifiers modifiers);

uint32_t DVSysGetModifiers();
// True when exactly the primary button is pressed.
DUBool DVSysMouseIsStillDown();

// The current keyboard and mouse state; replaced in tests.
class DVInputState {
public:
  virtual ~DVInputState() = default;
  virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
  virtual Qt::MouseButtons mouseButtons() const = 0;
};
// Not owned; null restores the platform's state.
void DVSetInputState(const DVInputState* state);

// The keys and mouse button the program reads while a test holds them;
// installed for its lifetime.
#pragma once

#include "DVAPI/DVSysInput.h"

class HeldInput : public DVInputState {
public:
  HeldInput() { DVSetInputState(this); }
  ~HeldInput() override { DVSetInputState(nullptr); }
  HeldInput(const HeldInput&) = delete;
  HeldInput& operator=(const HeldInput&) = delete;
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  Qt::MouseButtons buttons = Qt::NoButton;
};

// Shortcut characters of viewer menu items and the keys they stand for.
#pragma once

#include <QKeyCombination>

#include <cstdint>

// Some codes are the virtual-key codes of navigation keys; any other value
// is widened from a signed 8-bit character.
char16_t KeyEquivalentFromASCII(int8_t key);
// The key a key equivalent names, with its modifiers; an upper-case letter
// includes Shift. Key_unknown for 0 or a character no key types.
QKeyCombination KeyCombinationFromKeyEquivalent(char16_t key, Qt::KeyboardModifiers modifiers);

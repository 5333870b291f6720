/*
 * Turns a shortcut code into a Qt key in two steps: the code becomes a character, with navigation
 * keys mapped to function-key characters, and the character becomes a key with modifiers.
 */
#include "Menu/KeyEquivalent.h"

namespace {

// The platform's function-key characters.
constexpr char16_t kUpArrow = 0xF700;
constexpr char16_t kDownArrow = 0xF701;
constexpr char16_t kLeftArrow = 0xF702;
constexpr char16_t kRightArrow = 0xF703;
constexpr char16_t kHome = 0xF729;
constexpr char16_t kEnd = 0xF72B;
constexpr char16_t kPageUp = 0xF72C;
constexpr char16_t kPageDown = 0xF72D;
constexpr char16_t kDelete = 0x007F;
constexpr char16_t kBackspace = 0x0008;

struct Mapping {
  char16_t character;
  Qt::Key key;
};
// Searched before the printable range, for keys whose character is not their Qt key code.
constexpr Mapping kKeys[] = {
    {kUpArrow, Qt::Key_Up},          {kDownArrow, Qt::Key_Down},    {kLeftArrow, Qt::Key_Left},
    {kRightArrow, Qt::Key_Right},    {kHome, Qt::Key_Home},         {kEnd, Qt::Key_End},
    {kPageUp, Qt::Key_PageUp},       {kPageDown, Qt::Key_PageDown}, {kDelete, Qt::Key_Delete},
    {kBackspace, Qt::Key_Backspace}, {u'\r', Qt::Key_Return},       {u'\t', Qt::Key_Tab},
    {0x1B, Qt::Key_Escape},
};

} // namespace

char16_t KeyEquivalentFromASCII(int8_t key)
{
  // These codes win over the ASCII characters of the same value: 0x25 is the left arrow, not a
  // percent sign.
  switch (static_cast<uint8_t>(key)) {
  case 0x08:
    return kBackspace;
  case 0x21:
    return kPageUp;
  case 0x22:
    return kPageDown;
  case 0x23:
    return kEnd;
  case 0x24:
    return kHome;
  case 0x25:
    return kLeftArrow;
  case 0x26:
    return kUpArrow;
  case 0x27:
    return kRightArrow;
  case 0x28:
    return kDownArrow;
  case 0x2E:
    return kDelete;
  default:
    break;
  }
  // The sign is extended: 0x41 stays 0x0041, but -23 (0xE9) becomes 0xFFE9.
  return static_cast<char16_t>(static_cast<int16_t>(key));
}

QKeyCombination KeyCombinationFromKeyEquivalent(char16_t key, Qt::KeyboardModifiers modifiers)
{
  for (const Mapping& m : kKeys) {
    if (m.character == key)
      return QKeyCombination(modifiers, m.key);
  }
  if (key > 0x20 && key < 0x7F) {
    // Tested before the upper-casing below, which would erase the difference: 'S' gives Shift+S,
    // 's' plain S.
    if (key >= u'A' && key <= u'Z')
      modifiers |= Qt::ShiftModifier;
    if (key >= u'a' && key <= u'z')
      key = static_cast<char16_t>(key - u'a' + u'A');
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
  }
  if (key == u' ')
    return QKeyCombination(modifiers, Qt::Key_Space);
  return QKeyCombination(modifiers, Qt::Key_unknown);
}

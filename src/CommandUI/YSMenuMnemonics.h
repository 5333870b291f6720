// Access keys of the visible menus: every title and item gets a letter of
// its own text, unique within its menu, so Alt+letter opens and chooses.
#pragma once

#include <QString>

class QMenu;
class QMenuBar;

// The text without access-key marks ("&&" stays a literal "&").
QString YSWithoutMnemonic(const QString& text);

// Marks one letter of each item's title (the part before a tab), unique in
// the menu, preferring the first letters of words; letters are traded
// between items so that as many items as possible get one.
// Earlier marks are replaced, so titles that change can be marked again.
void YSAssignMnemonics(QMenu* menu);
void YSAssignMnemonics(QMenuBar* bar);

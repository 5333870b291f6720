/*
 * Keeps an ordered list of shared buttons and finds them by position or by name. A name lookup
 * turns the string into an atom and compares atoms, and the first match wins.
 */
#include "ToolBar/YSToolBar.h"

#include "PDF/NoThrow.h"
#include "ToolBar/YSToolButton.h"

#include <QString>

#include <algorithm>

YSToolBar& YSToolBar::shared()
{
  static YSToolBar* bar = new YSToolBar;
  return *bar;
}

void YSToolBar::addButton(const ButtonPtr& button)
{
  if (button)
    buttons_.push_back(button);
}

void YSToolBar::removeButton(const YSToolButton* button)
{
  if (!button)
    return;
  std::erase_if(buttons_, [button](const ButtonPtr& held) { return held.get() == button; });
}

YSToolButton* YSToolBar::getButtonByIndex(int index) const
{
  // The index is checked at both ends: with three buttons, 0 to 2 give a button, while -1 and 3
  // give null.
  return index >= 0 && index < getNumButtons() ? buttons_[index].get() : nullptr;
}

YSToolButton* YSToolBar::getButtonByASName(DUAtom name) const
{
  for (const ButtonPtr& button : buttons_) {
    if (button->getASName() == name)
      return button.get();
  }
  return nullptr;
}

YSToolButton* YSToolBar::getButtonByName(const QString& name) const
{
  return getButtonByASName(nASAtomFromString(name.toUtf8().constData()));
}

// A tool bar: tool buttons in the order of adding. The application tool bar
// is the one registry of application buttons by name.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <memory>
#include <vector>

class QString;

class YSToolBar {
public:
  using ButtonPtr = std::shared_ptr<YSToolButton>;

  // The application tool bar, kept for the life of the application.
  static YSToolBar& shared();

  // A button may be listed more than once; null is ignored.
  void addButton(const ButtonPtr& button);
  // Every occurrence.
  void removeButton(const YSToolButton* button);
  int getNumButtons() const { return static_cast<int>(buttons_.size()); }
  YSToolButton* getButtonByIndex(int index) const;
  // The first added whose name is the atom.
  YSToolButton* getButtonByASName(DUAtom name) const;
  YSToolButton* getButtonByName(const QString& name) const;
  const std::vector<ButtonPtr>& buttons() const { return buttons_; }
  void setButtons(std::vector<ButtonPtr> buttons) { buttons_ = std::move(buttons); }

private:
  std::vector<ButtonPtr> buttons_;
};

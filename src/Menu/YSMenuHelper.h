// The shared action target of viewer menu items, and the one builder of
// visible menus: a QMenu made from a viewer menu is filled again from the
// model, validated, each time it is about to show.
#pragma once

#include "Menu/DVMenuTypes.h"

class QAction;
class QMenu;
class QWidget;

class YSMenuHelper {
public:
  static YSMenuHelper& shared();

  // Items without a submenu run through the helper; others get no action.
  void bind(YSMenuItem* item);
  // Runs the item; true when its execute procedure returned.
  bool action(YSMenuItem* item);
  // The item's validation; true for anything that is not a viewer item.
  bool validateMenuItem(YSMenuItem* item);

  // A menu showing model, owned by parent (or the caller). The QMenu keeps
  // a reference to the model and to each shown item.
  QMenu* buildMenu(YSMenu* model, QWidget* parent = nullptr);
  // The viewer item an action of such a menu shows, or null.
  static YSMenuItem* itemOfAction(const QAction* action);

  // While set, a chosen item whose procedure returned is recorded here;
  // the pop-up reads it back.
  void setChosenSink(YSMenuItem** sink) { chosen_ = sink; }
  YSMenuItem** chosenSink() const { return chosen_; }

private:
  YSMenuHelper() = default;
  void fill(QMenu* menu, YSMenu* model);

  YSMenuItem** chosen_ = nullptr;
};

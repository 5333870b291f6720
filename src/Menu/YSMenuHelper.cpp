/*
 * Turns a menu model into a QMenu and runs the items the user picks. buildMenu() makes an empty
 * QMenu that fills itself on aboutToShow, so procedures are asked for fresh states at each
 * showing. fill() gives an action a counted reference to its item, and itemOfAction() reads the
 * item back from a property of that action. Picked items go through action(), which runs them and
 * records the last success in the sink when one is set.
 */
#include "Menu/YSMenuHelper.h"

#include "Menu/KeyEquivalent.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuItem.h"
#include "PDF/NoThrow.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>

namespace {

const char kItemProperty[] = "ysMenuItem";

// Shown beside the title only: viewer keys are never QAction shortcuts,
// so two items may share one.
QString shortcutText(const YSMenuItem& item)
{
  if (!item.keyEquivalent())
    return {};
  const QKeyCombination key =
      KeyCombinationFromKeyEquivalent(item.keyEquivalent(), item.keyEquivalentModifierMask());
  if (key.key() == Qt::Key_unknown)
    return {};
  return QKeySequence(key).toString(QKeySequence::NativeText);
}

void holdItem(QAction* action, YSMenuItem* item)
{
  // The property holds a bare pointer, so the action keeps a reference of its own until it is
  // destroyed; that keeps itemOfAction() valid for as long as the action exists.
  item->acquire();
  action->setProperty(kItemProperty, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
  QObject::connect(action, &QObject::destroyed, [item] { item->release(); });
}

} // namespace

YSMenuHelper& YSMenuHelper::shared()
{
  static YSMenuHelper* helper = new YSMenuHelper;
  return *helper;
}

void YSMenuHelper::bind(YSMenuItem* item)
{
  if (item)
    item->setHasAction(!item->submenu());
}

bool YSMenuHelper::action(YSMenuItem* item)
{
  if (!item)
    return false;
  const bool done = item->execute();
  if (done && chosen_)
    *chosen_ = item;
  return done;
}

bool YSMenuHelper::validateMenuItem(YSMenuItem* item)
{
  return !item || item->validate();
}

YSMenuItem* YSMenuHelper::itemOfAction(const QAction* action)
{
  if (!action)
    return nullptr;
  return reinterpret_cast<YSMenuItem*>(action->property(kItemProperty).value<quintptr>());
}

QMenu* YSMenuHelper::buildMenu(YSMenu* model, QWidget* parent)
{
  if (!model)
    return nullptr;
  auto* menu = new QMenu(model->title(), parent);
  // The lambdas below use the model for as long as the QMenu lives, so the reference is dropped
  // when the QMenu is destroyed.
  model->acquire();
  QObject::connect(menu, &QObject::destroyed, [model] { model->release(); });
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, model] { fill(menu, model); });
  return menu;
}

void YSMenuHelper::fill(QMenu* menu, YSMenu* model)
{
  // Runs first, because the update procedure may change the items that are walked below.
  model->update();
  // clear() does not delete submenus, which are children of the QMenu; left alone they would pile
  // up with each showing.
  const QList<QMenu*> submenus = menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  for (QMenu* sub : submenus)
    delete sub;
  menu->clear();
  for (int i = 0; i < model->numberOfItems(); ++i) {
    YSMenuItem* item = model->itemAt(i);
    // Must come before isHidden() and isChecked(), which return what this validation stored.
    const bool enabled = validateMenuItem(item);
    if (item->isHidden())
      continue;
    if (item->isSeparatorItem()) {
      holdItem(menu->addSeparator(), item);
      continue;
    }
    QAction* action = nullptr;
    if (YSMenu* sub = item->submenu()) {
      // The submenu stays empty until it is about to show itself. Its title comes from the item,
      // not from the submenu's own model.
      QMenu* shown = buildMenu(sub, menu);
      shown->setTitle(item->title());
      action = menu->addMenu(shown);
    } else {
      QString text = item->title();
      const QString keys = shortcutText(*item);
      // Qt sets the text after a tab in the shortcut column.
      if (!keys.isEmpty())
        text += QLatin1Char('\t') + keys;
      action = menu->addAction(text);
      action->setCheckable(item->isChecked());
      action->setChecked(item->isChecked());
      QObject::connect(action, &QAction::triggered, menu, [this, item] { this->action(item); });
    }
    if (const QImage* icon = item->getAVIcon())
      action->setIcon(QIcon(QPixmap::fromImage(*icon)));
    if (item->getASName() != DU_ATOM_NULL) {
      if (const char* name = nASAtomGetString(item->getASName()))
        action->setObjectName(QString::fromUtf8(name));
    }
    action->setEnabled(enabled);
    holdItem(action, item);
  }
}

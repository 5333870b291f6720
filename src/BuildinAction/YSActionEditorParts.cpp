/*
 * Fills the type pop-up from the viewer's registered handlers and sets up the outline in which the
 * chosen actions are listed. The pop-up and its list of type names grow in step, so a pop-up index
 * also finds the type. Column fitting relies on the model and row delegate that the outline was
 * built with.
 */
#include "BuildinAction/YSActionEditorParts.h"

#include "BuildinAction/YSActionOutlineModel.h"
#include "BuildinAction/YSActionRowDelegate.h"
#include "BuildinAction/YSDisclosureTree.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVActionHandler.h"

#include <folvane/dab.h>
#include <folvane/du.h>

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace {

struct TypeList {
  QComboBox* popup;
  QStringList* types;
};

// Either appends to both the pop-up and the name list or to neither, which keeps their indexes
// aligned. Handlers GoTo, GoToR and URI, in that order, give two items with the names "" and
// "URI". The answer is 1 for skipped types as well, so the enumeration goes on.
DUBool addType(DUAtom type, const char* uiName, void* data)
{
  auto* list = static_cast<TypeList*>(data);
  const QString name = QString::fromLatin1(DUAtomGetString(type));
  if (name == QLatin1String("GoTo")) {
    list->popup->addItem(LocalizedString::Lookup(QStringLiteral("action_username_gotopageview")));
    list->types->append(QString());
  } else if (name != QLatin1String("GoToR") && name != QLatin1String("GoToE")) {
    list->popup->addItem(QString::fromUtf8(uiName ? uiName : ""));
    list->types->append(name);
  }
  return 1;
}

} // namespace

void YuFillActionTypes(QComboBox* popup, QStringList* types)
{
  TypeList list{popup, types};
  DVAppEnumActionHandlers(&addType, &list);
  if (popup->count() > 0)
    popup->setCurrentIndex(0);
}

QTreeView* YuNewActionOutline(YSActionOutlineModel* model, QWidget* parent)
{
  auto* outline = new YSDisclosureTree(parent);
  outline->setObjectName(QStringLiteral("outlineActions"));
  outline->setModel(model);
  // A view does not take ownership of its delegate, so the outline is made its parent.
  outline->setItemDelegate(new YSActionRowDelegate(outline));
  outline->setHeaderHidden(true);
  outline->setIndentation(20);
  outline->setSelectionMode(QAbstractItemView::SingleSelection);
  outline->header()->setStretchLastSection(false);
  outline->header()->setSectionResizeMode(QHeaderView::Fixed);
  outline->setMinimumSize(220, 140);
  return outline;
}

void YuFitActionColumn(QTreeView* outline)
{
  int width = 0;
  QAbstractItemModel* model = outline->model();
  // indexBelow steps through the rows laid out in the view, so detail lines under a collapsed
  // action do not widen the column.
  for (QModelIndex row = model->index(0, 0); row.isValid(); row = outline->indexBelow(row)) {
    // visualRect counts from the viewport's edge; scrolled by 30, a row indented by 20 has x =
    // -10, and adding the offset restores 20.
    const int indent = outline->visualRect(row).x() + outline->horizontalScrollBar()->value();
    width = std::max(width, indent + outline->itemDelegate()->sizeHint({}, row).width());
  }
  // With a viewport 220 wide and a widest row of 150 the column gets 215; a row of 300 gets 300
  // and the view scrolls.
  outline->setColumnWidth(0, std::max(width, outline->viewport()->width() - 5));
}

DDAction YuNullAction()
{
  return DDActionFromDabObj(DabNewNull());
}

bool YuActionIsValid(DDAction action)
{
  bool valid = false;
  CallInEngineFrame([&] { valid = DDActionIsValid(action) != 0; });
  return valid;
}

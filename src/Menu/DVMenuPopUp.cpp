#include "Menu/DVMenuPopUp.h"

#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"

#include <QMenu>
#include <QPointer>

namespace {

QPointer<QMenu> gOpenPopup;

} // namespace

_t_DVMenuItem DVMenuDoPopUp(_t_DVMenu menu, int16_t x, int16_t y, DUBool, int32_t)
{
  if (!menu)
    return nullptr;
  // Only what is chosen in this pop-up counts: an item run earlier from
  // the same menu is not an answer.
  YSMenuItem* chosen = nullptr;
  YSMenuHelper& helper = YSMenuHelper::shared();
  YSMenuItem** outer = helper.chosenSink();
  helper.setChosenSink(&chosen);
  QMenu* shown = helper.buildMenu(menu);
  QPointer<QMenu> previous = gOpenPopup;
  gOpenPopup = shown;
  shown->exec(QPoint(x, y));
  gOpenPopup = previous;
  helper.setChosenSink(outer);
  delete shown;
  return chosen;
}

DUBool DVMenuIsPopup()
{
  return gOpenPopup ? 1 : 0;
}

void DVClosePopupMenu()
{
  if (QMenu* open = gOpenPopup)
    open->close();
  gOpenPopup = nullptr;
}

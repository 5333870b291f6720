/*
 * Builds the current 64-byte tool-bar position record from the older 56-byte one.
 */
#include "ToolBar/DVToolBarPosition.h"

_t_DVToolBarPosition DVToolBarPositionFromOld(const _t_oldDVToolBarPosition& older)
{
  _t_DVToolBarPosition current{};
  current.size = sizeof current;
  current.value8 = older.value8;
  current.value10 = older.value10;
  current.value16 = older.value16;
  current.value24 = older.value24;
  current.value28 = older.value28;
  current.value32 = older.value32;
  OldDevRectToNew(&older.frame, &current.frame);
  // The frame grows from 8 to 16 bytes, so later fields move by 8: offset 44 becomes 52.
  current.value52 = older.value44;
  current.value54 = older.value46;
  current.value56 = older.value48;
  return current;
}

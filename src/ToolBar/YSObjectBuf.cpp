/*
 * Makes the two keep-alive lists on first use and never deletes them, so static destruction at
 * exit does not touch them.
 */
#include "ToolBar/YSObjectBuf.h"

#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"

YSToolBarBuf& YSToolBarBuf::shared()
{
  static YSToolBarBuf* buf = new YSToolBarBuf;
  return *buf;
}

YSToolButtonBuf& YSToolButtonBuf::shared()
{
  static YSToolButtonBuf* buf = new YSToolButtonBuf;
  return *buf;
}

/*
 * Creates the notice manager on first demand and sends each notice call on to the document's
 * current view controllers. With no controllers a call has no effect, and nothing is kept here to
 * replay to a controller added later.
 */
#include "UIDocView/YSDocPresenter.h"

#include "UIFrame/DocViewControllerProtocol.h"
#include "UIToolbar/CYNoticeInforMgr.h"

CYNoticeInforMgr* YSDocPresenter::GetNoticeWnd(bool create)
{
  // With create false this is a plain lookup, which gives null until some caller has asked for
  // creation.
  if (!notices_ && create)
    notices_ = newCYNoticeInforMgr(this);
  return notices_;
}

void YSDocPresenter::showNoticeText(const QString& text)
{
  for (DocViewControllerProtocol* controller : docViewControllers_)
    controller->showNoticeText(text);
}

void YSDocPresenter::clearNoticeButtons()
{
  for (DocViewControllerProtocol* controller : docViewControllers_)
    controller->clearNoticeButtons();
}

void YSDocPresenter::addNoticeButton(YSToolButton* button, bool small)
{
  // Every controller receives the same button pointer, so one button can stand behind several
  // views.
  for (DocViewControllerProtocol* controller : docViewControllers_)
    controller->addNoticeButton(button, small);
}

void YSDocPresenter::showNoticeBar(bool show)
{
  for (DocViewControllerProtocol* controller : docViewControllers_)
    controller->showNoticeBar(show);
}

/*
 * Passes the document's notice bar calls to its window side, windows_, and keeps one notice
 * manager for the document, made when a caller first asks with create.
 */
#include "Document/YSDoc.h"

#include "Document/YSDocWindows.h"
#include "UIToolbar/CYNoticeInforMgr.h"

CYNoticeInforMgr* YSDoc::GetNoticeWnd(bool create)
{
  if (!m_pNoticeInforMgr && create)
    m_pNoticeInforMgr = newCYNoticeInforMgr(this);
  return m_pNoticeInforMgr;
}

void YSDoc::showNoticeText(const QString& text)
{
  windows_->showNoticeText(text);
}

void YSDoc::clearNoticeButtons()
{
  windows_->clearNoticeButtons();
}

void YSDoc::addNoticeButton(YSToolButton* button, bool small)
{
  windows_->addNoticeButton(button, small);
}

void YSDoc::showNoticeBar(bool show)
{
  windows_->showNoticeBar(show);
}

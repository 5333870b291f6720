/*
 * Keeps a document's notices as two parallel lists, texts and buttons, with one index for the
 * notice on display. Changes to the lists do not redraw the strip; ShowNoticeIcon does, and Show,
 * NextNotice and the new-window callback go through it. A text has to be added before its button,
 * because a button takes the slot of the last text. While the strip is shown the manager listens
 * for new windows, and it must stop before it is deleted.
 */
#include "UIToolbar/CYNoticeInforMgr.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocNoticeHost.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"

#include <folvane/du.h>

#include <QImage>
#include <QString>

#include <algorithm>

namespace {

// The data pointer comes back to proc untyped and is cast without a check, so each call must pair
// a procedure with the type it expects: the manager for next, the document for close.
YSToolButton* makeSmallButton(const char* name, const char* icon, DVExecuteProc proc, void* data)
{
  QImage image = LoadImage(icon, "png");
  YSToolButton* button =
      DVToolButtonNew(DUAtomFromString(name), image.isNull() ? nullptr : &image, false, false);
  DVToolButtonSetExecuteProc(button, proc, data);
  return button;
}

void YNoticeNextExecProc(void* clientData)
{
  static_cast<CYNoticeInforMgr*>(clientData)->NextNotice();
}

void YNoticeCloseExecProc(void* clientData)
{
  static_cast<DVDocNoticeHost*>(clientData)->showNoticeBar(false);
}

// Texts are compared as these bytes, so removing or replacing one needs exactly the text that was
// added.
QByteArray utf8Of(DUText text)
{
  return NSStringFromASText(text).toUtf8();
}

} // namespace

CYNoticeInforMgr::CYNoticeInforMgr(DVDocNoticeHost* doc) : doc_(doc) {}

CYNoticeInforMgr::~CYNoticeInforMgr()
{
  // Ends the registration first; a later new-window notification would otherwise call into a
  // deleted manager.
  listen(false);
  DVToolButtonDestroy(next_);
  DVToolButtonDestroy(close_);
}

std::size_t CYNoticeInforMgr::AddText(const QByteArray& text)
{
  const auto found = std::find(texts_.begin(), texts_.end(), text);
  if (found != texts_.end())
    return static_cast<std::size_t>(found - texts_.begin());
  texts_.push_back(text);
  return texts_.size() - 1;
}

void CYNoticeInforMgr::RemoveText(const QByteArray& text)
{
  const auto found = std::find(texts_.begin(), texts_.end(), text);
  if (found == texts_.end())
    return;
  // Its button goes with the caller's RemoveButton, which keeps the two
  // lists parallel.
  texts_.erase(found);
  // The old index could now lie past the end, so the display goes back to the first notice.
  current_ = 0;
}

void CYNoticeInforMgr::ReplaceText(const QByteArray& oldText, const QByteArray& newText)
{
  const auto found = std::find(texts_.begin(), texts_.end(), oldText);
  if (found == texts_.end())
    return;
  *found = newText;
  // The text keeps its slot and so its button, and becomes the current one, so the next redraw
  // shows it.
  current_ = static_cast<std::size_t>(found - texts_.begin());
}

void CYNoticeInforMgr::AddButton(YSToolButton* button)
{
  if (!button || std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end())
    return;
  // Fills the slots of earlier texts that have no button: with three texts and no buttons, two
  // nulls go in and the button lands at index 2. The empty test is needed because size() - 1 is
  // unsigned and would wrap to a huge count.
  while (!texts_.empty() && buttons_.size() < texts_.size() - 1)
    buttons_.push_back(nullptr);
  buttons_.push_back(button);
}

void CYNoticeInforMgr::RemoveButton(YSToolButton* button)
{
  const auto found = std::find(buttons_.begin(), buttons_.end(), button);
  // The null test protects the padding: a search for null can find a filler entry, and erasing it
  // would shift the later buttons to the wrong texts.
  if (!button || found == buttons_.end())
    return;
  buttons_.erase(found);
  if (buttons_.empty() && doc_)
    doc_->clearNoticeButtons();
}

void CYNoticeInforMgr::Show(int16_t show)
{
  if (!doc_)
    return;
  current_ = 0;
  if (show == 0 && showCount_ == 0)
    ShowNoticeIcon(0);
  else
    ShowNoticeIcon(texts_.empty() && buttons_.empty() ? 0 : 1);
}

void CYNoticeInforMgr::ShowNoticeIcon(int16_t show)
{
  if (show != 0)
    ++showCount_;
  else if (showCount_ > 0)
    --showCount_;
  // A request to show with nothing to show hides the strip instead.
  const bool shown = show != 0 && !(texts_.empty() && buttons_.empty());
  if (shown && doc_) {
    // The strip's buttons are built afresh on each pass; without the clear they would pile up.
    doc_->clearNoticeButtons();
    // Both indexes are checked separately because the lists can differ in length and a button slot
    // can be null.
    if (current_ < texts_.size())
      doc_->showNoticeText(QString::fromUtf8(texts_[current_]));
    if (current_ < buttons_.size() && buttons_[current_])
      doc_->addNoticeButton(buttons_[current_], false);
    if (texts_.size() >= 2) {
      // One next button for the manager's life: a new one per rebuild would
      // leave the last one unreleased.
      if (!next_)
        next_ = makeSmallButton("NoticeNext", "notification_next_16", &YNoticeNextExecProc, this);
      doc_->addNoticeButton(next_, true);
    }
    if (!close_)
      close_ = makeSmallButton("NoticeClose", "close_16", &YNoticeCloseExecProc, doc_);
    doc_->addNoticeButton(close_, true);
  }
  listen(shown);
  if (doc_)
    doc_->showNoticeBar(shown);
}

void CYNoticeInforMgr::NextNotice()
{
  // Wraps from the last notice to the first: with three texts, index 2 goes to 0. The empty case
  // avoids a division by zero.
  current_ = texts_.empty() ? 0 : (current_ + 1) % texts_.size();
  ShowNoticeIcon(showCount_ > 0 ? 1 : 0);
}

void CYNoticeInforMgr::onWindowNew(uint32_t, int32_t, void*, void* clientData)
{
  auto* mgr = static_cast<CYNoticeInforMgr*>(clientData);
  // Redraws the current notice, so that a window opened while the strip is up gets it as well.
  mgr->ShowNoticeIcon(mgr->showCount_ > 0 ? 1 : 0);
}

void CYNoticeInforMgr::listen(bool on)
{
  // ShowNoticeIcon calls this on each redraw; the test keeps the registration to one. Registering
  // and unregistering must name the same key, function and data.
  if (on == listening_)
    return;
  const uint32_t key = DUAtomFromString("WindowNew");
  if (on)
    DVAppRegisterNotificationEx(key, &CYNoticeInforMgr::onWindowNew, this);
  else
    DVAppUnregisterNotificationEx(key, &CYNoticeInforMgr::onWindowNew, this);
  listening_ = on;
}

CYNoticeInforMgr* newCYNoticeInforMgr(DVDocNoticeHost* doc)
{
  return new CYNoticeInforMgr(doc);
}

void releaseNoticeInforMgr(CYNoticeInforMgr* mgr)
{
  delete mgr;
}

CYNoticeInforMgr* OVDocGetNoticeWnd(DVDoc doc, DUBool create)
{
  DVDocNoticeHost* host = DVDocNoticeHostOf(doc);
  return host ? host->GetNoticeWnd(create != 0) : nullptr;
}

void OVNoticeWndAddText(CYNoticeInforMgr* mgr, DUText text)
{
  if (mgr && text)
    mgr->AddText(utf8Of(text));
}

void OVNoticeWndRemoveText(CYNoticeInforMgr* mgr, DUText text)
{
  if (mgr && text)
    mgr->RemoveText(utf8Of(text));
}

void OVNoticeWndAddButton(CYNoticeInforMgr* mgr, YSToolButton* button)
{
  if (mgr)
    mgr->AddButton(button);
}

void OVNoticeWndRemoveButton(CYNoticeInforMgr* mgr, YSToolButton* button)
{
  if (mgr)
    mgr->RemoveButton(button);
}

void OVNoticeWndShow(CYNoticeInforMgr* mgr, DUBool show)
{
  if (mgr)
    mgr->Show(static_cast<int16_t>(show));
}

void OVNoticeWndShowNoticeIcon(CYNoticeInforMgr* mgr, DUBool show)
{
  if (mgr)
    mgr->ShowNoticeIcon(static_cast<int16_t>(show));
}

void OVNoticeWndReplaceText(CYNoticeInforMgr* mgr, DUText oldText, DUText newText)
{
  if (!mgr)
    return;
  if (oldText && newText)
    mgr->ReplaceText(utf8Of(oldText), utf8Of(newText));
  // Runs even when a text was null or the old one was not found, so this call also works as a
  // request to show the strip.
  mgr->ShowNoticeIcon(1);
}

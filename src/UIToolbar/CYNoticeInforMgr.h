// The notices of one document: texts, each with an optional tool button,
// shown one at a time in the strip above every view of the document, with
// a next button when there are several and a close button. Plug-ins reach
// it through the OVNoticeWnd functions.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

class DVDocNoticeHost;
class YSToolButton;

class CYNoticeInforMgr {
public:
  // The document owns the manager.
  explicit CYNoticeInforMgr(DVDocNoticeHost* doc);
  // Stops listening and destroys the next and close buttons.
  ~CYNoticeInforMgr();
  CYNoticeInforMgr(const CYNoticeInforMgr&) = delete;
  CYNoticeInforMgr& operator=(const CYNoticeInforMgr&) = delete;

  // The index of the equal text, appended when missing.
  std::size_t AddText(const QByteArray& text);
  void RemoveText(const QByteArray& text);
  void ReplaceText(const QByteArray& oldText, const QByteArray& newText);
  // For the most recently added text; a button already listed stays.
  void AddButton(YSToolButton* button);
  // Later buttons move up; removing the last one clears the strips' buttons.
  void RemoveButton(YSToolButton* button);
  // A show request: 0 hides only when no show is outstanding.
  void Show(int16_t show);
  // Shows or hides the strip at the current notice.
  void ShowNoticeIcon(int16_t show);
  void NextNotice();

  const std::vector<QByteArray>& texts() const { return texts_; }
  const std::vector<YSToolButton*>& buttons() const { return buttons_; }
  std::size_t currentNotice() const { return current_; }
  int32_t showCount() const { return showCount_; }
  bool isListening() const { return listening_; }
  YSToolButton* nextButton() const { return next_; }
  YSToolButton* closeButton() const { return close_; }

private:
  static void onWindowNew(uint32_t key, int32_t iParam, void* pParam, void* clientData);
  void listen(bool on);

  DVDocNoticeHost* doc_;
  std::vector<QByteArray> texts_;
  // Parallel to texts_; an entry may be null.
  std::vector<YSToolButton*> buttons_;
  std::size_t current_ = 0;
  int32_t showCount_ = 0;
  YSToolButton* next_ = nullptr;
  YSToolButton* close_ = nullptr;
  bool listening_ = false;
};

CYNoticeInforMgr* newCYNoticeInforMgr(DVDocNoticeHost* doc);
// Null is accepted.
void releaseNoticeInforMgr(CYNoticeInforMgr* mgr);

// Entries of the table "QuorelView". Null managers do nothing.
CYNoticeInforMgr* OVDocGetNoticeWnd(DVDoc doc, DUBool create);
void OVNoticeWndAddText(CYNoticeInforMgr* mgr, DUText text);
void OVNoticeWndRemoveText(CYNoticeInforMgr* mgr, DUText text);
void OVNoticeWndAddButton(CYNoticeInforMgr* mgr, YSToolButton* button);
void OVNoticeWndRemoveButton(CYNoticeInforMgr* mgr, YSToolButton* button);
void OVNoticeWndShow(CYNoticeInforMgr* mgr, DUBool show);
void OVNoticeWndShowNoticeIcon(CYNoticeInforMgr* mgr, DUBool show);
void OVNoticeWndReplaceText(CYNoticeInforMgr* mgr, DUText oldText, DUText newText);

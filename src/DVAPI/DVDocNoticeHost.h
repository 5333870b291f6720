// What a notice bar manager asks of its document: each call goes to every
// view of the document. The document's windows implement it; start-up
// installs the resolver that finds them.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class CYNoticeInforMgr;
class QString;
class YSToolButton;

class DVDocNoticeHost {
public:
  virtual ~DVDocNoticeHost() = default;

  // The document's manager; with create set it is made when missing.
  virtual CYNoticeInforMgr* GetNoticeWnd(bool create) = 0;
  virtual void showNoticeText(const QString& text) = 0;
  virtual void clearNoticeButtons() = 0;
  // small: an unlabelled 16-point view, else a label-only view.
  virtual void addNoticeButton(YSToolButton* button, bool small) = 0;
  virtual void showNoticeBar(bool show) = 0;
};

// The notice side of a document handle: the document itself when it is
// one, else the installed resolver's answer; null for a null handle or a
// document without one.
DVDocNoticeHost* DVDocNoticeHostOf(DVDoc doc);
// Null uninstalls.
void DVInstallDocNoticeHostResolver(DVDocNoticeHost* (*resolver)(DVDoc));

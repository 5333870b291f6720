// The link-target panel: a small floating panel that stays up while the
// user goes anywhere in any open document; "Set Link" turns the view then on
// screen into a GoTo, GoToR or GoToE action of the source document and hands
// it to the caller's completion, which runs exactly once per request.
#pragma once

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "Document/YSAttachTarget.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>

class KeyboardNavigationButton;

class YSActGoToDlg : public KeyboardNavigationPanel {
  Q_OBJECT

public:
  YSActGoToDlg();
  ~YSActGoToDlg() override;

  // The application's one panel, made on first use.
  static YSActGoToDlg* shared();
  // For DVSetCreateGoToActionProc.
  static void CreateGoToAction(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc proc,
                               void* clientData);

  // Starts a request; an open one is finished with the null object first.
  // Nothing for a null document or procedure.
  void show(DVDoc doc, int16_t bShowProperty, DVGoToActionDoneProc proc, void* clientData);
  // The new action, or the engine's null object.
  DDAction createAction();

  void okButtonClicked();
  void cancelButtonClicked();
  bool windowShouldClose();
  // Finishes the open request with action (it goes to the completion).
  void winWillClose(DDAction action);
  // Releases what the request holds.
  void winWillClose();
  void restorePreviousDoc();
  void docWillClose(DVDoc doc);

  bool isRequestOpen() const { return proc != nullptr; }
  DDDoc sourcePDDoc() const { return pdDoc; }
  KeyboardNavigationButton* setLinkButton() const { return btnSetLink_; }
  KeyboardNavigationButton* cancelButton() const { return btnCancel_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void initialize();
  // The viewer document of pdDoc, or null once it closed.
  DVDoc sourceDoc() const;
  void finishAndClose(DDAction action);

  QWidget* stackView = nullptr;
  DDDoc pdDoc = nullptr;
  bool ownsReference_ = false;
  int16_t bShowProperty = 0;
  DVGoToActionDoneProc proc = nullptr;
  void* clientData = nullptr;
  _t_DVDestInfo* destInfo = nullptr;
  DVDoc avDocPackage = nullptr;
  QString strFileName;
  DabObj objFS{};
  YSAttachTarget target;
  int16_t bInPackage = 0;
  // The source document is closing: nothing is brought back to it.
  DVDoc closing_ = nullptr;
  // While a request is open: any document about to close.
  YSDocChangeSubscription closes_;

  KeyboardNavigationButton* btnSetLink_ = nullptr;
  KeyboardNavigationButton* btnCancel_ = nullptr;
};

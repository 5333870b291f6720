// The properties dialog of GoToR and GoToE actions: the target file, where
// it opens and the destination in it. The dialog opens the target itself to
// check pages and labels and to offer its named destinations; choosing
// another file turns GoToE actions into GoToR actions.
#pragma once

#include "BuildinAction/YSActionPanel.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class QCheckBox;
class QLineEdit;
class YSDestFields;
class YSGoToRInfo;
class YSPageLabels;

// The path of a temporary file holding a GoToE action's target document,
// or empty; each file exported on the way is appended to exported. The
// attachment feature installs the walk; until then the answer is empty.
using YSGoToEPathProc = QString (*)(DVDoc doc, DDAction action, QStringList* exported);
void YSSetGoToEPathProc(YSGoToEPathProc proc);
QString GetGoToEPath(DVDoc doc, DDAction action, QStringList* exported);

class YSActGoToRWindowController : public YSActionPanel {
  Q_OBJECT

public:
  YSActGoToRWindowController();
  // Closes the target document and removes the files exported for it.
  ~YSActGoToRWindowController() override;

  // -1001 at once for a null or empty argument; else 1 after OK, 0 after
  // Cancel and -1001 when the window was closed.
  int64_t runModal(DVDoc doc, DDAction* actions, uint32_t numActions);

  void initDialog();
  bool openDestDoc(const QString& path);
  bool getGoToRInfo(YSGoToRInfo* info);
  void browseFileClicked();
  void browseNameClicked();
  void okClicked();
  void cancelClicked();
  void enableOptions(bool enable);

  DDDoc destDoc() const { return pdDestDoc; }
  bool isGoToE() const { return bGoToE; }
  const QStringList& exportedFiles() const { return exported_; }
  YSDestFields* fields() const { return fields_; }
  QLineEdit* editFileField() const { return editFile; }
  KeyboardNavigationComboBox* openInPopup() const { return popupOpenIn; }
  QCheckBox* rememberCheck() const { return checkRemember; }
  KeyboardNavigationButton* btnBrowseFile() const { return btnBrowseFile_; }
  KeyboardNavigationButton* btnOK() const { return btnOK_; }
  KeyboardNavigationButton* btnCancel() const { return btnCancel_; }

private:
  void setDestDoc(DDDoc doc);
  QString sourcePath() const;

  QWidget* stack = nullptr;
  QLineEdit* editFile = nullptr;
  KeyboardNavigationComboBox* popupOpenIn = nullptr;
  QCheckBox* checkRemember = nullptr;
  YSDestFields* fields_ = nullptr;
  KeyboardNavigationButton* btnBrowseFile_ = nullptr;
  KeyboardNavigationButton* btnOK_ = nullptr;
  KeyboardNavigationButton* btnCancel_ = nullptr;

  DVDoc doc = nullptr;
  DDAction* actions = nullptr;
  uint32_t numActions = 0;
  bool bGoToE = false;
  DDDoc pdDestDoc = nullptr;
  std::unique_ptr<YSPageLabels> destPageLabels;
  _t_DUFixedRect destRect{};
  QStringList exported_;
};

// The GoToR and GoToE handlers' properties procedure: runs the dialog
// counted as a modal window; 1 only after OK.
int16_t RunGoToRActionDialog(DVDoc doc, DDAction* actions, int32_t count);

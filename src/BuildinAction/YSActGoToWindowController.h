// The properties dialog of GoTo actions: the first action's destination as
// a page with a zoom choice or as a named destination; OK writes the edited
// destination into every action given.
#pragma once

#include "BuildinAction/YSActionPanel.h"
#include "DVAPI/DVDestInfo.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class YSDestFields;
class YSPageLabels;

class YSActGoToWindowController : public YSActionPanel {
  Q_OBJECT

public:
  YSActGoToWindowController();
  ~YSActGoToWindowController() override;

  // -1001 at once for a null or empty argument; else 1 after OK (the
  // actions were rewritten, entries may be replaced), 0 after Cancel and
  // -1001 when the window was closed.
  int64_t runModal(DVDoc doc, DDAction* actions, uint32_t numActions);

  void initDialog();
  bool getDestInfo(_t_DVDestInfo* info);
  void okClicked();
  void cancelClicked();
  void browseClicked();

  YSDestFields* fields() const { return fields_; }
  KeyboardNavigationButton* btnOK() const { return btnOK_; }
  KeyboardNavigationButton* btnCancel() const { return btnCancel_; }

private:
  QWidget* stack = nullptr;
  YSDestFields* fields_ = nullptr;
  KeyboardNavigationButton* btnOK_ = nullptr;
  KeyboardNavigationButton* btnCancel_ = nullptr;
  DVDoc doc = nullptr;
  DDAction* actions = nullptr;
  uint32_t numActions = 0;
  _t_DUFixedRect destRect{};
  std::unique_ptr<YSPageLabels> pageLabels;
};

// The GoTo handler's properties procedure: runs the dialog counted as a
// modal window; 1 only after OK.
int16_t RunGoToActionDialog(DVDoc doc, DDAction* actions, int32_t count);

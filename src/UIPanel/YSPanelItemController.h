// One page of the panel area: a title row with a close button, the
// panel's own tool strip, and the panel's view, made on first need from
// the navigation or organizer panel registered under its name.
#pragma once

#include "UIFrame/YSViewController.h"

#include <QPointer>
#include <QString>

struct _t_DVNavigationPanelRec;
struct _t_DVOrganizerPanelRec;
class YSFrameDocument;
class YSPanelViewController;
class YSStackView;
class YSToolBar;

class YSPanelItemController : public YSViewController {
  Q_OBJECT

public:
  YSPanelItemController(const QString& name, YSFrameDocument* doc);

  QString getPanelName() const { return name_; }
  QString getPanelTitle() const;
  YSToolBar* getPanelToolBar() const;
  // Loads the page (making the panel) on first use; the panel's view.
  QWidget* getPanelView();
  // The panel's view when the page has loaded, without making it.
  QWidget* findPanelView() const;
  void validateToolbar();
  void resetTooltipInToolbar();

  YSPanelViewController* panelViewController() const { return host_; }
  void setPanelViewController(YSPanelViewController* host) { host_ = host; }
  YSStackView* toolbar() const { return toolbar_; }

protected:
  QWidget* loadView() override;

private:
  QString name_;
  YSFrameDocument* doc_ = nullptr;
  YSPanelViewController* host_ = nullptr;
  _t_DVNavigationPanelRec* navigationPanel_ = nullptr;
  _t_DVOrganizerPanelRec* organizerPanel_ = nullptr;
  YSStackView* toolbar_ = nullptr;
  QPointer<QWidget> panelView_;
};

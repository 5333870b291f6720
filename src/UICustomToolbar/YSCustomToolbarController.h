// The controller of one custom tool strip: its view is the keyboard area
// "CustomToolBar" holding the strip built from the layout.
#pragma once

#include "UIFrame/YSViewController.h"

#include <QPointer>
#include <QStringList>

class YSCustomToolbarView;

class YSCustomToolbarController : public YSViewController {
  Q_OBJECT

public:
  using YSViewController::YSViewController;
  ~YSCustomToolbarController() override;

  const QStringList& layout() const { return layout_; }
  // Set before the view loads; the strip is built once from it.
  void setLayout(const QStringList& layout) { layout_ = layout; }
  YSCustomToolbarView* toolbarview() const;
  // The strip's buttons are brought up to date before it is put on screen.
  void viewWillAppear() override;

protected:
  QWidget* loadView() override;

private:
  QStringList layout_;
  QPointer<YSCustomToolbarView> toolbarview_;
};

// A row of large labelled tool buttons named by a layout, "-" for a
// separator; when the row is wider than the strip it scrolls sideways with
// two arrows at the strip's right end.
#pragma once

#include "Common/YSStackView.h"
#include "UITabbar/YSScrollBarView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class YSNavigateButton;
class YSToolButtonView;

class YSCustomToolbarView : public YSStackView, public YSScrollBarDelegate {
  Q_OBJECT

public:
  // Buttons of the application tool bar by name; names without a button
  // are skipped, and no separator leads or doubles.
  explicit YSCustomToolbarView(const QStringList& layout, QWidget* parent = nullptr);
  ~YSCustomToolbarView() override;

  const QList<YSToolButtonView*>& buttons() const { return buttons_; }
  // The row's views in order: button views and separators.
  QList<QWidget*> items() const;
  YSScrollBarClipView* clipView() const { return clipView_; }
  YSNavigateButton* navLeft() const;
  YSNavigateButton* navRight() const;
  bool arrowsShown() const;
  double naviStep() const { return naviStep_; }

  // Each button validates itself; a button shown or hidden lays the row
  // out again.
  void validate();
  void naviAction(YSNavigateButton* sender);
  void onScroll() override;
  // Shows or removes the arrows for the strip's width.
  void layoutPass();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showArrows();
  void updateArrows();

  QList<YSToolButtonView*> buttons_;
  double naviStep_ = 50.0;
  QPointer<YSNavigateButton> navLeft_;
  QPointer<YSNavigateButton> navRight_;
  QWidget* itemStack_ = nullptr;
  YSScrollBarClipView* clipView_ = nullptr;
};

// The column of panel buttons: at most one button on, the buttons scrolled
// by two arrows at the foot when they do not fit.
#pragma once

#include "Common/YSStackView.h"
#include "UITabbar/YSScrollBarView.h"

#include <QList>

class YSNavigateButton;
class YSPanelButton;

class YSPanelBar : public YSStackView, public YSScrollBarDelegate {
  Q_OBJECT

public:
  explicit YSPanelBar(double width, QWidget* parent = nullptr);
  ~YSPanelBar() override;

  double naviStep() const { return naviStep_; }
  int numberOfButtons() const;
  QList<YSPanelButton*> buttons() const;
  // Null outside the bar: a host whose view never loaded has no buttons.
  YSPanelButton* buttonAt(int index) const;
  void addButton(YSPanelButton* button);
  // Outside the bar nothing changes.
  void selectButtonAt(int index);
  // The button's index, or -1 when it is not in this bar (then every
  // button is off).
  int selectButton(YSPanelButton* button);
  YSPanelButton* selectedButton() const;

  YSScrollBarClipView* clipView() const { return clip_; }
  YSNavigateButton* navUp() const { return navUp_; }
  YSNavigateButton* navDown() const { return navDown_; }
  bool arrowsShown() const;
  // Shows or hides the arrows for the current sizes.
  void layoutPass();
  void naviAction(YSNavigateButton* arrow);
  void onScroll() override;

signals:
  // Right click or Meta+click, at a global point.
  void contextMenuRequested(const QPoint& globalPos);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void updateArrows();

  double naviStep_ = 45;
  YSStackView* btnStack_ = nullptr;
  YSScrollBarView* strip_ = nullptr;
  YSScrollBarClipView* clip_ = nullptr;
  YSNavigateButton* navUp_ = nullptr;
  YSNavigateButton* navDown_ = nullptr;
};

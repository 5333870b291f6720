// The view of one tool button: sized from the layout metrics for one of
// four modes, it draws the icon, an optional one- or two-line label, a
// drop-down arrow and the theme's hover, pressed and marked fills; it runs
// the button on release, pops its menu up on press, and takes its state
// from the button's procedures when its owner validates it.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationToolButton.h"

#include <QString>

#include <memory>

class YSToolButton;

class YSToolButtonView : public KeyboardNavigationToolButton {
  Q_OBJECT

public:
  enum SizeMode : unsigned { Regular = 0, Small = 1, OnlyLabel = 2, Small16 = 3 };

  // The view holds the button weakly.
  explicit YSToolButtonView(YSToolButton* button = nullptr, QWidget* parent = nullptr);
  YSToolButtonView(unsigned sizeMode, YSToolButton* button, QWidget* parent = nullptr);
  YSToolButtonView(unsigned sizeMode, bool showLabel, YSToolButton* button,
                   QWidget* parent = nullptr);
  ~YSToolButtonView() override;

  // Size, label lines and tooltip; runs again on rebinding.
  void initialize();
  void setButtonAndInitalize(YSToolButton* button);
  void setButtonAndInitalize(YSToolButton* button, unsigned sizeMode);

  // Hidden, enabled, marked and tooltip from the button's procedures, each
  // run in an engine frame (a raise counts as no).
  void validate();
  void resetTooltip();
  void resetMouseIn();

  YSToolButton* button() const;
  unsigned getSizeMode() const { return sizeMode_; }
  bool showLabel() const { return showLabel_; }
  bool showBorder() const { return showBorder_; }
  void setShowBorder(bool show) { showBorder_ = show; }
  bool mouseIn() const { return mouseIn_; }
  bool marked() const { return marked_; }
  void setMarked(bool marked);
  const QString& labelLine1() const { return line1_; }
  const QString& labelLine2() const { return line2_; }

  void activate() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

private:
  void popUpMenu();
  void runButton(quint64 stamp);
  bool staleClick(const QMouseEvent& event) const;
  void paintLabel(QPainter& painter, double iconSide, bool hasMenu);

  std::weak_ptr<YSToolButton> button_;
  unsigned sizeMode_ = Regular;
  bool showLabel_ = false;
  bool showBorder_ = true;
  bool mouseIn_ = false;
  bool marked_ = false;
  QString line1_;
  QString line2_;
  double lineWidth1_ = 0;
  double lineWidth2_ = 0;
  qint64 iconKey_ = 0;
  // Clicks stamped while the command ran are dropped.
  bool running_ = false;
  quint64 commandEnd_ = 0;
};

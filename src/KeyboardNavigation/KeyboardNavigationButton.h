// A push, switch or radio button that joins its root item's loop: the root
// item sees Tab and arrows first, space presses it only while navigation is
// on, and its ring is drawn 4 px inside its bounds.
#pragma once

#include <QAbstractButton>

class KeyboardNavigationButton : public QAbstractButton {
  Q_OBJECT

public:
  enum ButtonType { PushButton, SwitchButton, RadioButton };

  explicit KeyboardNavigationButton(QWidget* parent = nullptr);
  KeyboardNavigationButton(const QString& text, ButtonType type = PushButton,
                           QWidget* parent = nullptr);

  ButtonType buttonType() const { return mType; }
  void setButtonType(ButtonType type);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  QRectF focusRingMaskBounds() const;
  void drawFocusRingMask();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  void initOption(class QStyleOptionButton& option) const;

  ButtonType mType = PushButton;
};

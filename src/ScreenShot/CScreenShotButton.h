// The buttons of the capture tool bar and its pickers: an image on a
// background that shows whether the button is switched on or under the
// pointer. Width and colour buttons draw their own image.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <cstdint>

class CScreenShotButton : public QAbstractButton {
  Q_OBJECT

public:
  explicit CScreenShotButton(QWidget* parent = nullptr);

  void setMarked(bool marked);
  bool isMarked() const { return m_Marked; }
  // Refreshes the look after the marked or hover state changed.
  void invalidate();
  bool mouseInView() const;
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  // The background the look gives now; invalid for none.
  QColor background() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  bool m_MouseOn = false;
  bool m_Marked = false;
  QImage image_;
};

// A square of side 2 x width centred in 24 x 24.
class CScreenShotWidthButton : public CScreenShotButton {
  Q_OBJECT

public:
  using CScreenShotButton::CScreenShotButton;
  void setWidth(int32_t width);
  int32_t width() const { return m_nWidth; }

private:
  int32_t m_nWidth = 0;
};

// A 16 x 16 swatch of the colour at (4, 4), outlined.
class CScreenShotColorButton : public CScreenShotButton {
  Q_OBJECT

public:
  using CScreenShotButton::CScreenShotButton;
  void setColor(const QColor& color);
  QColor color() const { return m_Color; }

private:
  QColor m_Color;
};

// Bold, italic and underline.
class CScreenShotFontButton : public CScreenShotButton {
  Q_OBJECT

public:
  using CScreenShotButton::CScreenShotButton;
};

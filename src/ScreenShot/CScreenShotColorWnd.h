// The colour picker of the capture tool bar: a colour well and ten palette
// colours for the active tag tool.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>

class CScreenShotColorButton;
class CScreenShotColorDisplay;

class CScreenShotColorWnd : public QWidget {
  Q_OBJECT

public:
  explicit CScreenShotColorWnd(QWidget* parent = nullptr);

  // Shows the kind's colour in the well.
  void setType(int32_t kind);
  // Palette choice 0..9 becomes the kind's colour.
  void onChangeColor(int choice);
  // The well's colour becomes the kind's colour.
  void onBnClickedButtonDisplay();
  CScreenShotColorDisplay* display() const { return m_Display; }
  const std::array<CScreenShotColorButton*, 10>& buttons() const { return m_ColorBtnArray; }

private:
  CScreenShotColorDisplay* m_Display;
  std::array<CScreenShotColorButton*, 10> m_ColorBtnArray{};
  std::array<QColor, 10> m_ColorArray;
  int32_t m_nType = 0;
};

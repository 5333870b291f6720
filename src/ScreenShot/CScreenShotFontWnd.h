// The font picker of the capture tool bar: the text size and the bold,
// italic and underline styles of text tags.
#pragma once

#include <QWidget>

#include <array>

class CScreenShotFontButton;
class QComboBox;

class CScreenShotFontWnd : public QWidget {
  Q_OBJECT

public:
  explicit CScreenShotFontWnd(QWidget* parent = nullptr);

  // Shows the stored size and styles.
  void refreshEdit();
  void onChangeFontSize();
  void onBnClickedButtonBold();
  void onBnClickedButtonItalic();
  void onBnClickedButtonUnderline();
  QComboBox* sizes() const { return m_ComboFontSize; }
  const std::array<CScreenShotFontButton*, 3>& buttons() const { return m_BtnArray; }

private:
  void toggle(int index, bool& style);

  QComboBox* m_ComboFontSize;
  std::array<CScreenShotFontButton*, 3> m_BtnArray{};
};

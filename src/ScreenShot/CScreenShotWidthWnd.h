// The line-width picker of the capture tool bar: four widths for the
// active shape tool.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class CScreenShotWidthButton;

class CScreenShotWidthWnd : public QWidget {
  Q_OBJECT

public:
  explicit CScreenShotWidthWnd(QWidget* parent = nullptr);

  // Marks the button of the kind's stored width, if any.
  void setType(int32_t kind);
  // Stores choice 0..3 as the kind's width.
  void onChangeWidth(int choice);
  const std::array<CScreenShotWidthButton*, 4>& buttons() const { return m_BtnArray; }

private:
  std::array<CScreenShotWidthButton*, 4> m_BtnArray{};
  int32_t m_nType = 0;
};

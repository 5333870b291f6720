// The tool bar under the capture selection: five tag tools, save settings,
// undo, copy, save as, full screen, cancel and done, the selection's size,
// and a second row of pickers while a tag tool is active.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class CScreenShotButton;
class CScreenShotColorWnd;
class CScreenShotFontWnd;
class CScreenShotWidthWnd;
class QLabel;

class CScreenShotToolbar : public QWidget {
  Q_OBJECT

public:
  // doc: whose annotation permission Done and Full screen follow.
  CScreenShotToolbar(void* doc, QWidget* parent);

  enum Button {
    kRect,
    kCircle,
    kArrow,
    kPencil,
    kFont,
    kSetting,
    kUndo,
    kCopy,
    kSave,
    kFull,
    kCancel,
    kDone,
    kButtonCount
  };
  CScreenShotButton* button(Button which) const { return buttons_[which]; }

  void setUndoEnabled(bool enabled);
  bool undoEnabled() const;
  void setScreenShotSize(int width, int height);
  QString sizeText() const;
  // Hiding also switches the tag tools off and hides the pickers.
  void setHidden(bool hidden);
  // The tag tool button clicked, with its tool number (1..5).
  void onClickButton(CScreenShotButton* button, int32_t mode);
  void unCheckCurrTagButton();
  void showMoreTool(bool show) { showMoreTool(show, false); }
  void showMoreTool(bool show, bool font);
  int32_t type() const { return m_nType; }

  CScreenShotWidthWnd* widthWnd() const { return m_pWidthWnd; }
  CScreenShotColorWnd* colorWnd() const { return m_pColorWnd; }
  CScreenShotFontWnd* fontWnd() const { return m_pFontWnd; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void buttonClicked(int index);
  void close();

  std::array<CScreenShotButton*, kButtonCount> buttons_{};
  CScreenShotWidthWnd* m_pWidthWnd = nullptr;
  CScreenShotColorWnd* m_pColorWnd = nullptr;
  CScreenShotFontWnd* m_pFontWnd = nullptr;
  QLabel* m_stInfo;
  int32_t m_nType = 0;
  void* m_avDoc;
};

// The full-screen capture panel: frameless, above other windows, its
// content the capture view. The tool bar and pickers reach the view only
// through the panel.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class CYDlgCaptureScreenView;
class QImage;
class QScreen;

class CYDlgCaptureScreen : public QWidget {
  Q_OBJECT

public:
  // Covers screen (the primary one when null), showing picture.
  CYDlgCaptureScreen(const QImage& picture, void* doc, QScreen* screen);
  ~CYDlgCaptureScreen() override;

  // The panel holding widget, or null.
  static CYDlgCaptureScreen* of(const QWidget* widget);

  CYDlgCaptureScreenView* view() const { return view_; }
  QString tempScreenFilePath() const;
  void moveToolbar();
  void setTagMode(int32_t mode);
  void refreshEdit();
  void undo();
  bool saveSelectBmp();
  bool copySelectBmp();
  bool saveCaptureAsFile();
  void setSelectFull();

signals:
  // Sent once, as the panel closes, whichever way.
  void willClose();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Null until the view is made: its tool bar calls in while being made.
  CYDlgCaptureScreenView* view_ = nullptr;
  bool closing_ = false;
};

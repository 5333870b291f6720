// The page preview of a source file: one page image at a time, its number
// as text that can be overtyped, and first, previous, next and last buttons.
#pragma once

#include "Common/PageImage.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <folvane/types.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationTextField;
class QLabel;

// The page rendered to fit a box of boxWidth x boxHeight pixels, turned by
// rotation degrees on top of its own; at least 1 x 1 pixel, premultiplied
// RGBA. Null when it cannot be drawn.
QImage DrawPreviewPageImage(DDDoc doc, int32_t page, int16_t rotation, int32_t boxWidth,
                            int32_t boxHeight);

// Shows one page, centred, one image pixel per device pixel; renders again
// only when the document, page or rotation changes.
class YSPreviewView : public QWidget {
  Q_OBJECT

public:
  explicit YSPreviewView(QWidget* parent = nullptr);

  void setPreviewPage(DDDoc doc, int32_t pageNum, int16_t viewRotate = 0);
  // Forgets the page so that the next one renders even when it is the same.
  void clear();
  QLabel* imageView() const { return imageView_; }
  int renderCount() const { return renders_; }

private:
  DDDoc pdDoc_ = nullptr;
  int32_t pageNum_ = -1;
  int16_t viewRotate_ = 0;
  QLabel* imageView_ = nullptr;
  int renders_ = 0;
};

class YSPreviewWindowController : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  static constexpr int64_t kNoDocument = -1001;

  YSPreviewWindowController();
  ~YSPreviewWindowController() override;

  // -1001 without a document or pages; else 1 once the window closed.
  int64_t runModal(DDDoc doc, const QString& filePath);
  void windowDidLoad() override;

  void firstClicked();
  void prevClicked();
  void nextClicked();
  void lastClicked();
  void closeClicked();
  void controlTextDidEndEditing();
  void updatePreview();

  KeyboardNavigationPanel* panel() const { return panel_.get(); }
  int32_t pageNum() const { return pageNum_; }
  KeyboardNavigationTextField* editFile() const { return editFile_; }
  KeyboardNavigationTextField* editPage() const { return editPage_; }
  YSPreviewView* previewView() const { return previewView_; }
  KeyboardNavigationButton* btnFirst() const { return btnFirst_; }
  KeyboardNavigationButton* btnPrev() const { return btnPrev_; }
  KeyboardNavigationButton* btnNext() const { return btnNext_; }
  KeyboardNavigationButton* btnLast() const { return btnLast_; }

private:
  void showPage(int32_t page);

  std::unique_ptr<KeyboardNavigationPanel> panel_;
  DDDoc pdDoc_ = nullptr;
  QString filePath_;
  int32_t pageNum_ = 0;
  int32_t numPages_ = 0;
  KeyboardNavigationTextField* editFile_ = nullptr;
  KeyboardNavigationTextField* editPage_ = nullptr;
  YSPreviewView* previewView_ = nullptr;
  KeyboardNavigationButton* btnFirst_ = nullptr;
  KeyboardNavigationButton* btnPrev_ = nullptr;
  KeyboardNavigationButton* btnNext_ = nullptr;
  KeyboardNavigationButton* btnLast_ = nullptr;
  KeyboardNavigationButton* btnClose_ = nullptr;
};

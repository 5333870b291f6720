// The new pages dialog: blank pages of a standard size (portrait or
// landscape) or a custom width and height in points, inches or millimetres,
// 1 to 120 of them, before or after a chosen page.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class KeyboardNavigationComboBox;

// The standard sizes in points, portrait except the last.
struct YSPageSize {
  float width;
  float height;
};
inline constexpr int kStandardPageSizes = 11;
extern const YSPageSize s_PageSizes[kStandardPageSizes];

class YSNewPagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  static constexpr int kCustomSize = kStandardPageSizes;
  static constexpr int kMaxPages = 120;

  YSNewPagesWindowController();
  ~YSNewPagesWindowController() override;

  void windowDidLoad() override;
  // The size pop-up's index for the document's pages; a common size that
  // is no standard one becomes the custom width and height in points.
  int getPageSizeCurSel();
  void popupButtonClicked(QObject* sender);
  void controlTextDidChange(QObject* sender);

  KeyboardNavigationComboBox* popupSize() const { return popupSize_; }
  KeyboardNavigationComboBox* popupOrientation() const { return popupOrientation_; }
  KeyboardNavigationComboBox* popupUnit() const { return popupUnit_; }
  QWidget* stackOrientation() const { return stackOrientation_; }
  QWidget* stackUnit() const { return stackUnit_; }
  QWidget* stackSize() const { return stackSize_; }
  KeyboardNavigationTextField* editWidth() const { return editWidth_; }
  KeyboardNavigationTextField* editHeight() const { return editHeight_; }
  KeyboardNavigationTextField* editNumber() const { return editNumber_; }
  const YSLocationGroup& location() const { return location_; }

protected:
  void resetControls() override;
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  bool validate() override;
  void operate() override;

private:
  struct Dimension {
    float* value;
    int32_t* unit;
    bool* changed;
    KeyboardNavigationTextField* field;
    const char* emptyKey;
    const char* rangeKey;
  };
  Dimension widthSide();
  Dimension heightSide();
  void showOrientationOrUnit(bool standard);
  void showDimension(const Dimension& side, int index);
  bool checkDimension(const Dimension& side);
  bool checkNumber(int32_t* count);

  int64_t indexOfUnit_ = 0;
  float width_ = 522;
  float height_ = 756;
  int32_t unitWidth_ = 0;
  int32_t unitHeight_ = 0;
  bool bWidthChanged_ = false;
  bool bHeightChanged_ = false;
  float newWidth_ = 0;
  float newHeight_ = 0;
  int32_t count_ = 1;
  int32_t after_ = 0;

  KeyboardNavigationComboBox* popupSize_ = nullptr;
  QWidget* stackOrientation_ = nullptr;
  KeyboardNavigationComboBox* popupOrientation_ = nullptr;
  QWidget* stackUnit_ = nullptr;
  KeyboardNavigationComboBox* popupUnit_ = nullptr;
  QWidget* stackSize_ = nullptr;
  KeyboardNavigationTextField* editWidth_ = nullptr;
  KeyboardNavigationTextField* editHeight_ = nullptr;
  KeyboardNavigationTextField* editNumber_ = nullptr;
  YSLocationGroup location_;
};

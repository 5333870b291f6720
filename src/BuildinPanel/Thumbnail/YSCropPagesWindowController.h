// The crop pages dialog: four margins from a sample page's media box, typed
// in a unit, dragged in a preview or taken from the page content, shown live
// on the page view and applied to the chosen pages as one undoable step.
#pragma once

#include "BuildinPanel/Thumbnail/YSCropPagesSetting.h"
#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

#include <QString>

#include <array>
#include <memory>

class KeyboardNavigationComboBox;
class QDoubleSpinBox;
class YSCropPreviewView;
class YSFloatFormatter;

class YSCropPagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSCropPagesWindowController();
  ~YSCropPagesWindowController() override;

  // As the base; afterwards the rectangle on the page view goes unless the
  // crop tool is active.
  int64_t runModal(DVDoc doc);

  // Unit pop-up: points, millimetres, centimetres, inches.
  static int32_t unitOfItem(int index);
  static int itemOfUnit(int32_t unit);

  YSCropPagesSetting* setting() const { return setting_.get(); }
  YSCropPreviewView* preview() const { return preview_; }
  int32_t curPage() const { return curPage_; }
  int16_t rotate() const { return rotate_; }
  const _t_DUFixedRect& mediaBox() const { return mediaBox_; }
  const _t_DUFixedRect& marginBBox() const { return marginBBox_; }
  const _t_DUFixedRect& marginSelection() const { return marginSelection_; }
  QLabel* labelDescription() const { return labelDescription_; }
  KeyboardNavigationComboBox* popupUnit() const { return popupUnit_; }
  KeyboardNavigationComboBox* popupEvenOdd() const { return popupEvenOdd_; }
  KeyboardNavigationButton* checkRemoveWhiteMargins() const { return checkRemoveWhiteMargins_; }

  // Sample-page state, as initDialog sets it; for the margin arithmetic.
  void setSamplePage(const _t_DUFixedRect& mediaBox, int16_t rotate);

  // index: 0 left, 1 top, 2 right, 3 bottom; value in the current unit. At
  // least one point of page stays between opposite margins.
  void normalizeMargin(int index, double value);
  // Page-space margins in points, shown in the current unit as turned.
  void setMarginRect(const _t_DUFixedRect& margins);
  // The margins in points as each page is turned by its own rotation.
  _t_DUFixedRect getMarginRect() const;
  void updatePreviewCropBox();
  void updatePageViewCropBox();
  // After a drag in the preview.
  void updateMargins();
  void updateDescription();
  void enableMargin(bool enable);

  void unitChosen(int index);
  void checkClicked();
  void setToZeroClicked();
  void revertToSelectionClicked();
  void cropPages(int32_t start, const int32_t* list, int32_t count);

protected:
  void initDialog() override;
  void resetControls() override;
  void radioClicked(QObject* sender) override;
  bool validate() override;
  void operate() override;

private:
  // Page extents as shown, in the current unit.
  double shownWidth() const;
  double shownHeight() const;
  void showSetting();
  void closeCropDrawing();

  std::unique_ptr<YSCropPagesSetting> setting_;
  YSFloatFormatter* formatter_ = nullptr;
  YSCropPreviewView* preview_ = nullptr;
  QLabel* labelDescription_ = nullptr;
  KeyboardNavigationComboBox* popupUnit_ = nullptr;
  KeyboardNavigationComboBox* popupEvenOdd_ = nullptr;
  std::array<KeyboardNavigationTextField*, 4> edits_{};
  std::array<QDoubleSpinBox*, 4> spins_{};
  std::array<QLabel*, 4> unitLabels_{};
  KeyboardNavigationButton* checkRemoveWhiteMargins_ = nullptr;
  KeyboardNavigationButton* btnSetToZero_ = nullptr;
  KeyboardNavigationButton* btnRevertToSelection_ = nullptr;

  int32_t curPage_ = 0;
  int32_t numOfPages_ = 0;
  int16_t rotate_ = 0;
  _t_DUFixedRect mediaBox_{0, 0, 0, 0};
  _t_DUFixedRect marginBBox_{0, 0, 0, 0};
  _t_DUFixedRect marginSelection_{0, 0, 0, 0};
};

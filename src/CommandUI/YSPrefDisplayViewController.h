// The "PageDisplay" preference page: text, line art and image smoothing,
// greeking, the page cache, logical page numbers, gaps between pages, and
// the default layout and zoom of new page views.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

class YSPrefDisplayViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  // Items of the zoom pop-up: fixed factors, then actual size, then the
  // zoom types 1 to 5.
  static constexpr int kZoomFixedCount = 13;
  static constexpr int kZoomActualSizeItem = 13;
  static constexpr int kZoomItemCount = 19;
  static constexpr double kZoomFactors[kZoomFixedCount] = {64,   32, 16,   8,   4,    2,    1.5,
                                                           1.25, 1,  0.75, 0.5, 0.25, 0.125};
  // Layout modes of the layout pop-up's items.
  static constexpr int32_t kLayoutModes[] = {0, 1, 2, 3, 5};
  static constexpr int kGreekMin = 1;
  static constexpr int kGreekMax = 99;

  YSPrefDisplayViewController();

  QWidget* view() override;
  // Refuses a greek level outside 1 to 99 while greeking is on.
  bool checkData() override;
  bool updateData() override;

  // Only the greek-text box reacts: the level field follows it.
  void checkClicked(QCheckBox* sender);

  QComboBox* popupSmoothText() const { return popupSmoothText_; }
  QComboBox* popupLayout() const { return popupLayout_; }
  QComboBox* popupZoom() const { return popupZoom_; }
  QCheckBox* checkSmoothGraphics() const { return checkSmoothGraphics_; }
  QCheckBox* checkSmoothImages() const { return checkSmoothImages_; }
  QCheckBox* checkEnhanceThinLines() const { return checkEnhanceThinLines_; }
  QCheckBox* checkGreekText() const { return checkGreekText_; }
  QCheckBox* checkUsePageCache() const { return checkUsePageCache_; }
  QCheckBox* checkUseLogicalPageNumbers() const { return checkUseLogicalPageNumbers_; }
  QCheckBox* checkShowGapsBetweenPages() const { return checkShowGapsBetweenPages_; }
  QLineEdit* editGreekLevel() const { return editGreekLevel_; }

private:
  void viewDidLoad();
  void initialize();

  QPointer<QWidget> view_;
  QComboBox* popupSmoothText_ = nullptr;
  QComboBox* popupLayout_ = nullptr;
  QComboBox* popupZoom_ = nullptr;
  QCheckBox* checkSmoothGraphics_ = nullptr;
  QCheckBox* checkSmoothImages_ = nullptr;
  QCheckBox* checkEnhanceThinLines_ = nullptr;
  QCheckBox* checkGreekText_ = nullptr;
  QCheckBox* checkUsePageCache_ = nullptr;
  QCheckBox* checkUseLogicalPageNumbers_ = nullptr;
  QCheckBox* checkShowGapsBetweenPages_ = nullptr;
  QLineEdit* editGreekLevel_ = nullptr;
};

/*
 * Lets the user edit how pages are drawn and how new views open, with the values split between
 * numbered application preferences and the shared YSDVPrefs record. The constructor builds the
 * widgets and then fills them from both stores. Edits stay in the widgets until updateData, which
 * also redraws or lays out the page views when certain values change. checkData is the step that
 * can refuse the greek level, so it belongs before updateData. Pop-up items are translated to
 * stored values by position, so the item order and the header's tables must agree.
 */
#include "CommandUI/YSPrefDisplayViewController.h"

#include "CommandUI/YSPrefControls.h"
#include "Common/YSFormatter.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/RangeCheck.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSPageCacheMgr.h"
#include "UIDocView/PageViewRefresh.h"

#include <folvane/prefs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// One in 16.16 fixed point, the form in which the default zoom scale is stored: 1.25 becomes
// 81920.
constexpr intptr_t kFixedOne = 0x10000;
// Zoom types 1 to 5 follow actual size in the pop-up.
constexpr int kZoomTypeItemBase = 13;

// The listed factors are sums of powers of two, so the conversion is exact and a saved factor
// finds its own item again: 0.75 gives 49152.
constexpr intptr_t fixedOf(double factor)
{
  return static_cast<intptr_t>(factor * kFixedOne);
}

QComboBox* popup(const char* name, std::initializer_list<const char*> keys)
{
  auto* box = new QComboBox;
  box->setObjectName(QLatin1String(name));
  for (const char* key : keys)
    box->addItem(YSPrefText(key));
  return box;
}

bool pref(int32_t number)
{
  return DVAppGetPreference(number) != 0;
}

// The cache goes first; a refresh before that could show pages drawn with the old settings.
void redrawPages()
{
  YSPageCacheMgr::shared().clear();
  UpdateAllPageView();
}

} // namespace

YSPrefDisplayViewController::YSPrefDisplayViewController()
{
  viewDidLoad();
}

QWidget* YSPrefDisplayViewController::view()
{
  return view_;
}

void YSPrefDisplayViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefDisplayViewController"));
  popupSmoothText_ =
      popup("popupSmoothText",
            {"prefs_display_smooth_none", "prefs_display_smooth_on", "prefs_display_smooth_lcd"});
  popupLayout_ =
      popup("popupLayout", {"prefs_display_layout_auto", "prefs_display_layout_single",
                            "prefs_display_layout_continuous",
                            "prefs_display_layout_twoup_continuous", "prefs_display_layout_twoup"});
  popupZoom_ = new QComboBox;
  popupZoom_->setObjectName(QStringLiteral("popupZoom"));
  // Items 0 to 12, in the order of kZoomFactors: updateData uses the item number as an index into
  // that table.
  for (double factor : kZoomFactors)
    popupZoom_->addItem(QStringLiteral("%1%").arg(factor * 100));
  for (const char* key : {"prefs_display_zoom_actualsize", "prefs_display_zoom_fitpage",
                          "prefs_display_zoom_fitwidth", "prefs_display_zoom_fitheight",
                          "prefs_display_zoom_fitvisible", "prefs_display_zoom_automatic"})
    popupZoom_->addItem(YSPrefText(key));
  // The layout's own choices: the defaults.
  popupSmoothText_->setCurrentIndex(2);
  popupZoom_->setCurrentIndex(kZoomItemCount - 1);

  checkSmoothGraphics_ = YSPrefCheckBox("prefs_display_smooth_graphics", "checkSmoothGraphics");
  checkSmoothImages_ = YSPrefCheckBox("prefs_display_smooth_images", "checkSmoothImages");
  checkEnhanceThinLines_ = YSPrefCheckBox("prefs_display_thin_lines", "checkEnhanceThinLines");
  checkGreekText_ = YSPrefCheckBox("prefs_display_greek_text", "checkGreekText");
  checkUsePageCache_ = YSPrefCheckBox("prefs_display_page_cache", "checkUsePageCache");
  checkUseLogicalPageNumbers_ =
      YSPrefCheckBox("prefs_display_logical_numbers", "checkUseLogicalPageNumbers");
  checkShowGapsBetweenPages_ =
      YSPrefCheckBox("prefs_display_page_gaps", "checkShowGapsBetweenPages");
  editGreekLevel_ = new QLineEdit;
  editGreekLevel_->setObjectName(QStringLiteral("editGreekLevel"));
  editGreekLevel_->setFixedWidth(60);
  editGreekLevel_->setEnabled(false);

  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  auto* form = new QFormLayout;
  form->addRow(YSPrefText("prefs_display_smooth_text"), popupSmoothText_);
  layout->addLayout(form);
  layout->addWidget(checkSmoothGraphics_);
  layout->addWidget(checkSmoothImages_);
  layout->addWidget(checkEnhanceThinLines_);
  auto* greek = new QHBoxLayout;
  greek->addWidget(checkGreekText_);
  greek->addWidget(editGreekLevel_);
  greek->addStretch(1);
  layout->addLayout(greek);
  layout->addWidget(checkUsePageCache_);
  layout->addWidget(checkUseLogicalPageNumbers_);
  layout->addWidget(checkShowGapsBetweenPages_);
  auto* defaults = new QFormLayout;
  defaults->addRow(YSPrefText("prefs_display_layout"), popupLayout_);
  defaults->addRow(YSPrefText("prefs_display_zoom"), popupZoom_);
  layout->addLayout(defaults);
  layout->addStretch(1);

  // The layouts above have already made the boxes children of view_, which findChildren depends
  // on.
  for (QCheckBox* box : view_->findChildren<QCheckBox*>())
    connect(box, &QCheckBox::clicked, this, [this, box] { checkClicked(box); });
  initialize();
}

void YSPrefDisplayViewController::initialize()
{
  const YSDVPrefs& prefs = YSDVPrefs::shared();
  // The LCD flag counts only while text smoothing is on: off gives item 0 whatever the flag says.
  popupSmoothText_->setCurrentIndex(!pref(kDVPrefAntialiasText)  ? 0
                                    : prefs.bAntialiasTextForLCD ? 2
                                                                 : 1);
  checkSmoothGraphics_->setChecked(pref(kDVPrefAntialiasGraphics));
  checkSmoothImages_->setChecked(pref(kDVPrefAntialiasImages));
  // Stored the other way round: the box is ticked when thin lines are not smoothed.
  checkEnhanceThinLines_->setChecked(!prefs.bSmoothThinLine);
  // setChecked does not emit clicked, so the level field is enabled by a direct call.
  if (pref(kDVPrefGreekText)) {
    checkGreekText_->setChecked(true);
    checkClicked(checkGreekText_);
  }
  checkUsePageCache_->setChecked(pref(kDVPrefEnablePageCache));
  checkUseLogicalPageNumbers_->setChecked(pref(kDVPrefUseLogicalPageNumber));
  checkShowGapsBetweenPages_->setChecked(prefs.bShowGapsBetweenPages != 0);

  editGreekLevel_->setValidator(new YSIntegerFormatter(editGreekLevel_));
  editGreekLevel_->setText(QString::number(DVAppGetPreference(kDVPrefGreekLevel)));

  const intptr_t mode = DVAppGetPreference(kDVPrefPageViewLayoutMode);
  // A stored mode outside the table, such as 4, shows the first item; mode 5 is item 4.
  const auto* layoutItem = std::find(std::begin(kLayoutModes), std::end(kLayoutModes), mode);
  popupLayout_->setCurrentIndex(
      layoutItem == std::end(kLayoutModes) ? 0 : int(layoutItem - std::begin(kLayoutModes)));

  // Actual size has its own flag and overrides the stored type and scale, which look the same as
  // for the 100% item.
  if (prefs.bDefZoomActualSize) {
    popupZoom_->setCurrentIndex(kZoomActualSizeItem);
    return;
  }
  const intptr_t type = DVAppGetPreference(kDVPrefDefaultZoomType);
  // Type 1 selects item 14 and type 5 item 18. A type outside 0 to 5 leaves the last item, chosen
  // in viewDidLoad, selected.
  if (type >= 1 && type <= 5) {
    popupZoom_->setCurrentIndex(kZoomTypeItemBase + int(type));
  } else if (type == 0) {
    // The largest listed factor not above the stored one.
    const intptr_t scale = DVAppGetPreference(kDVPrefDefaultZoomScale);
    // The factors fall from 64 to 0.125, so the first one that fits is the largest. A stored
    // 72090, about 1.1, passes over 1.25 (81920) and stops at item 8, 100%; a scale below 8192
    // keeps the last factor, 12.5%.
    int item = kZoomFixedCount - 1;
    for (int i = 0; i < kZoomFixedCount; ++i) {
      if (fixedOf(kZoomFactors[i]) <= scale) {
        item = i;
        break;
      }
    }
    popupZoom_->setCurrentIndex(item);
  }
}

void YSPrefDisplayViewController::checkClicked(QCheckBox* sender)
{
  if (sender == checkGreekText_)
    editGreekLevel_->setEnabled(checkGreekText_->isChecked());
}

// While greeking is off the level is neither checked nor saved, so leftover text in the disabled
// field cannot block the page. On a refusal the focus moves to the field.
bool YSPrefDisplayViewController::checkData()
{
  if (!checkGreekText_->isChecked())
    return true;
  if (CheckIntegerRange(editGreekLevel_->text(), kGreekMin, kGreekMax))
    return true;
  editGreekLevel_->setFocus();
  return false;
}

bool YSPrefDisplayViewController::updateData()
{
  YSDVPrefs& prefs = YSDVPrefs::shared();
  const int smoothing = popupSmoothText_->currentIndex();
  DVAppSetPreference(kDVPrefAntialiasText, smoothing > 0);
  // Only item 2 sets the flag; choosing no smoothing clears it too.
  const uint16_t lcd = smoothing >= 2 ? 1 : 0;
  if (lcd != prefs.bAntialiasTextForLCD) {
    prefs.bAntialiasTextForLCD = lcd;
    DDSetPreference(DD_PREF_LCD_TEXT, lcd);
    redrawPages();
  }

  DVAppSetPreference(kDVPrefAntialiasGraphics, checkSmoothGraphics_->isChecked());
  DVAppSetPreference(kDVPrefAntialiasImages, checkSmoothImages_->isChecked());

  const uint16_t smoothThin = checkEnhanceThinLines_->isChecked() ? 0 : 1;
  if (smoothThin != prefs.bSmoothThinLine) {
    prefs.bSmoothThinLine = smoothThin;
    redrawPages();
  }

  const bool greek = checkGreekText_->isChecked();
  DVAppSetPreference(kDVPrefGreekText, greek);
  if (greek) {
    const int level = editGreekLevel_->text().toInt();
    // toInt gives 0 for text that is no number, which the clamp raises to 1.
    DVAppSetPreference(kDVPrefGreekLevel, std::clamp(level, kGreekMin, kGreekMax));
  }

  DVAppSetPreference(kDVPrefEnablePageCache, checkUsePageCache_->isChecked());
  DVAppSetPreference(kDVPrefUseLogicalPageNumber, checkUseLogicalPageNumbers_->isChecked());

  const uint16_t gaps = checkShowGapsBetweenPages_->isChecked() ? 1 : 0;
  // Gaps change where pages lie, so views are laid out again rather than redrawn from a cleared
  // cache.
  if (gaps != prefs.bShowGapsBetweenPages) {
    prefs.bShowGapsBetweenPages = gaps;
    CalcLayoutAllPageView();
  }

  const int layoutItem = popupLayout_->currentIndex();
  const intptr_t layoutMode =
      layoutItem >= 0 && layoutItem < int(std::size(kLayoutModes)) ? kLayoutModes[layoutItem] : 0;

  const int zoomItem = popupZoom_->currentIndex();
  prefs.bDefZoomActualSize = zoomItem == kZoomActualSizeItem ? 1 : 0;
  // These start values serve actual size and no selection. Item 9 keeps type 0 and stores 0.75 as
  // 49152; item 15 stores type 2 with the scale left at 65536.
  intptr_t zoomType = 0;
  intptr_t zoomScale = kFixedOne;
  if (zoomItem >= 0 && zoomItem < kZoomFixedCount)
    zoomScale = fixedOf(kZoomFactors[zoomItem]);
  else if (zoomItem > kZoomActualSizeItem && zoomItem < kZoomItemCount)
    zoomType = zoomItem - kZoomTypeItemBase;

  DVAppSetPreference(kDVPrefPageViewLayoutMode, layoutMode);
  DVAppSetPreference(kDVPrefDefaultZoomType, zoomType);
  DVAppSetPreference(kDVPrefDefaultZoomScale, zoomScale);
  return true;
}

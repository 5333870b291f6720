/*
 * Runs the loupe window, whose buttons, slider and text field all lead to setZoom(). That call
 * limits the percentage, stores it and has update() bring the controls and the loupe view into
 * line. setView() shows the window and hands the spot to the loupe view, while closing the window
 * detaches that view but keeps the window for the next use. getLoupeWindow() creates the shared
 * instance, and the destructor clears the pointer to it.
 */
#include "BuildinTool/YSLoupeWindowController.h"

#include "BuildinTool/YSLoupeView.h"
#include "Common/LocalizedString.h"
#include "Common/YSColorButton.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YSDVPrefs.h"

#include <folvane/du.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Set by getLoupeWindow() and cleared by the destructor of that same window, so a later call makes
// a new one instead of returning a dead pointer.
YSLoupeWindowController* gLoupeWindow = nullptr;

QIcon iconNamed(const char* name)
{
  return QIcon(QPixmap::fromImage(LoadImage(name, "png")));
}

QString percentText(int percent)
{
  return QString::asprintf("%d%%", percent);
}

} // namespace

// The list is built once and lives as long as the program, so the returned pointer stays valid and
// must not be freed. count is written without a test and must not be null.
const int* LoupeZoomSteps(int* count)
{
  static const std::vector<int> steps = [] {
    std::vector<int> out;
    // The ratio table starts with its largest factor; walking it backwards gives the rising order
    // that the zoom buttons rely on.
    for (int i = kZoomRatioCount - 1; i >= 0; --i) {
      // Rounded, not cut off: a factor such as 1.4 is held as a float slightly below its value and
      // would otherwise give 139.
      const int percent = int(std::lround(double(g_fZoomRatio[i]) * 100.0));
      if (percent >= YSLoupeWindowController::kMinZoom &&
          percent <= YSLoupeWindowController::kMaxZoom)
        out.push_back(percent);
    }
    return out;
  }();
  *count = int(steps.size());
  return steps.data();
}

YSLoupeWindowController::YSLoupeWindowController(QWidget* parent) : QWidget(parent, Qt::Tool)
{
  setWindowTitle(LocalizedString::Lookup(QStringLiteral("loupe_window_title")));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(300, 200);

  btnZoomOut_ = new QToolButton(this);
  btnZoomOut_->setIcon(iconNamed("icon_zoom_out_32"));
  btnZoomOut_->setToolTip(LocalizedString::Lookup(QStringLiteral("loupe_zoom_out")));
  btnZoomIn_ = new QToolButton(this);
  btnZoomIn_->setIcon(iconNamed("icon_zoom_in_32"));
  btnZoomIn_->setToolTip(LocalizedString::Lookup(QStringLiteral("loupe_zoom_in")));
  editZoom_ = new QLineEdit(this);
  editZoom_->setFixedWidth(64);
  editZoom_->setAlignment(Qt::AlignRight);
  sliderZoom_ = new QSlider(Qt::Horizontal, this);
  btnColor_ = new YSColorButton(this);
  btnColor_->setFixedSize(28, 22);
  btnColor_->setToolTip(LocalizedString::Lookup(QStringLiteral("loupe_color")));
  loupeView_ = new YSLoupeView(this);
  // When the page view goes, the window closes with it; closeEvent() then detaches the loupe view
  // while the signal is still being handled.
  connect(loupeView_, &YSLoupeView::pageViewWillClose, this, &YSLoupeWindowController::close);

  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  controls->addWidget(btnZoomOut_);
  controls->addWidget(sliderZoom_, 1);
  controls->addWidget(btnZoomIn_);
  controls->addWidget(editZoom_);
  controls->addWidget(btnColor_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addLayout(controls);
  layout->addWidget(loupeView_, 1);

  connect(btnZoomIn_, &QToolButton::clicked, this, [this] { zoomInClicked(); });
  connect(btnZoomOut_, &QToolButton::clicked, this, [this] { zoomOutClicked(); });
  connect(sliderZoom_, &QSlider::valueChanged, this, [this] { sliderAction(); });
  connect(editZoom_, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
  connect(btnColor_, &YSColorButton::colorAction, this, [this] { colorChanged(); });
  windowDidLoad();
}

YSLoupeWindowController::~YSLoupeWindowController()
{
  if (gLoupeWindow == this)
    gLoupeWindow = nullptr;
}

void YSLoupeWindowController::windowDidLoad()
{
  sliderZoom_->setRange(kMinZoom, kMaxZoom);
  btnColor_->setColor(YSColorButton::kShowColor, YSDVPrefs::shared().clrLoupeColor);
  setZoom(DVAppGetPrefInt(nullptr, "LoupeZoom", YSDVPrefs::shared().nLoupeZoom));
}

void YSLoupeWindowController::setZoom(int percent)
{
  percent = std::clamp(percent, kMinZoom, kMaxZoom);
  // zoom_ starts at 0, outside the allowed range, so the first call is never mistaken for an
  // unchanged value.
  if (percent == zoom_)
    return;
  zoom_ = percent;
  update();
  YSDVPrefs::shared().nLoupeZoom = percent;
  DVAppSetPrefInt(nullptr, "LoupeZoom", percent);
}

// Hides QWidget::update(): within this class the name refreshes the controls and does not request
// a repaint.
void YSLoupeWindowController::update()
{
  btnZoomOut_->setEnabled(zoom_ > kMinZoom);
  btnZoomIn_->setEnabled(zoom_ < kMaxZoom);
  {
    // Without the blocker, setting the slider would call back into sliderAction() and setZoom() in
    // the middle of this refresh.
    const QSignalBlocker quiet(sliderZoom_);
    sliderZoom_->setValue(zoom_);
  }
  editZoom_->setText(percentText(zoom_));
  // Per cent to 16.16: 250 becomes 2.5, which is 0x28000.
  loupeView_->setZoom(FloatToDUFixed(zoom_ / 100.0));
}

// Takes the first step strictly above the current zoom, which need not be a step itself: with
// steps at 125 and 150, a typed 130 goes to 150. Past the last step nothing happens.
void YSLoupeWindowController::zoomInClicked()
{
  int count = 0;
  const int* steps = LoupeZoomSteps(&count);
  for (int i = 0; i < count; ++i) {
    if (steps[i] > zoom_) {
      setZoom(steps[i]);
      return;
    }
  }
}

void YSLoupeWindowController::zoomOutClicked()
{
  int count = 0;
  const int* steps = LoupeZoomSteps(&count);
  // Searches from the large end, so the first smaller step found is also the nearest one.
  for (int i = count - 1; i >= 0; --i) {
    if (steps[i] < zoom_) {
      setZoom(steps[i]);
      return;
    }
  }
}

void YSLoupeWindowController::sliderAction()
{
  setZoom(sliderZoom_->value());
}

void YSLoupeWindowController::controlTextDidEndEditing()
{
  // The leading number counts, so "250%" and "250" both give 250.
  const QString text = editZoom_->text().trimmed();
  int digits = 0;
  while (digits < text.size() && text.at(digits).isDigit())
    ++digits;
  bool ok = false;
  // Text without a leading number, or with one too large for an int, fails here and leaves the
  // zoom as it was. "12.5%" gives 12, which setZoom() raises to 100.
  const int value = text.left(digits).toInt(&ok);
  if (ok)
    setZoom(value);
  // setZoom() returns early on an unchanged value, so the field is rewritten here in any case: a
  // typed "250" at 250 per cent still gets its sign back.
  editZoom_->setText(percentText(zoom_));
}

void YSLoupeWindowController::colorChanged()
{
  // Only a plain colour is stored; in the button's other display states the preference keeps its
  // value.
  if (btnColor_->display() != YSColorButton::kShowColor)
    return;
  YSDVPrefs::shared().clrLoupeColor = btnColor_->color();
  DVAppSetPrefNSColor(nullptr, "LoupeColor", btnColor_->color());
  // The colour appears only in the marking rectangle, so the magnified picture is not rendered
  // again.
  loupeView_->updateLoupeRect();
}

void YSLoupeWindowController::setView(DVPageView view, int32_t pageNum,
                                      const _t_DUFixedPoint& point)
{
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
  // Showing comes before setting the spot, so that the layout has sized the loupe view from whose
  // width and height the marked area is computed.
  if (!isVisible())
    show();
  raise();
  loupeView_->setView(view, pageNum, point);
}

void YSLoupeWindowController::hideLoupeRect()
{
  loupeView_->hideLoupeRect();
}

void YSLoupeWindowController::closeEvent(QCloseEvent* event)
{
  // Detaching takes the rectangle off the page view and ends the document subscription. The window
  // itself is only hidden, so its zoom and position last until it is shown again.
  loupeView_->setView(nullptr, 0, {});
  QWidget::closeEvent(event);
}

YSLoupeWindowController* getLoupeWindow()
{
  if (!gLoupeWindow) {
    gLoupeWindow = new YSLoupeWindowController;
    // Centred only on creation, so later calls leave the window where the user put it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = gLoupeWindow->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      gLoupeWindow->move(frame.topLeft());
    }
  }
  return gLoupeWindow;
}

YSLoupeWindowController* existingLoupeWindow()
{
  return gLoupeWindow;
}

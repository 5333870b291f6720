/*
 * Lets the user pick the colour of one tag kind, from a well or from ten swatches. Both ways end
 * in onBnClickedButtonDisplay, which reads the well, stores its colour for the current kind in the
 * shared property manager and has the capture panel refresh. setType must therefore run before a
 * choice, or the colour goes to kind 0.
 */
#include "ScreenShot/CScreenShotColorWnd.h"

#include "Common/LocalizedString.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CScreenShotColorDisplay.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYTagPropertyMgr.h"

namespace {

struct Swatch {
  QColor color;
  const char* tip;
};

// The index is the choice number passed to onChangeColor, and it also gives the swatch's place
// from left to right.
const Swatch kPalette[10] = {
    {QColor::fromRgbF(1, 0, 0), "IDS_SCREENSHOT_TIP_RED"},
    {QColor::fromRgbF(1, 0.4f, 0), "IDS_SCREENSHOT_TIP_ORANGE"},
    {QColor::fromRgbF(1, 1, 0), "IDS_SCREENSHOT_TIP_YELLOW"},
    {QColor::fromRgbF(127 / 255.f, 1, 0), "IDS_SCREENSHOT_TIP_GREEN1"},
    {QColor::fromRgbF(0, 128 / 255.f, 0), "IDS_SCREENSHOT_TIP_GREEN2"},
    {QColor::fromRgbF(0, 1, 1), "IDS_SCREENSHOT_TIP_TURQUOISE"},
    {QColor::fromRgbF(0.2f, 0.4f, 1), "IDS_SCREENSHOT_TIP_LIGHT_BLUE"},
    {QColor::fromRgbF(148 / 255.f, 0, 211 / 255.f), "IDS_SCREENSHOT_TIP_VIOLET"},
    {QColor::fromRgbF(0, 0, 0), "IDS_SCREENSHOT_TIP_BLACK"},
    {QColor::fromRgbF(1, 1, 1), "IDS_SCREENSHOT_TIP_WHITE"},
};

} // namespace

CScreenShotColorWnd::CScreenShotColorWnd(QWidget* parent) : QWidget(parent)
{
  setFixedSize(289, 32);
  m_Display = new CScreenShotColorDisplay(this);
  m_Display->setGeometry(4, 4, 24, 24);
  m_Display->setSupportNoColor(false);
  m_Display->setToolTip(LocalizedString::Lookup("IDS_SCREENSHOT_TIP_PICKCOLOR"));
  connect(m_Display, &YSColorButton::colorAction, this,
          &CScreenShotColorWnd::onBnClickedButtonDisplay);
  for (int i = 0; i < 10; ++i) {
    auto* button = new CScreenShotColorButton(this);
    // The last swatch starts at 33 + 9 * 25 = 258 and ends at 282, inside the width of 289.
    button->move(33 + i * 25, 4);
    button->setColor(kPalette[i].color);
    button->setToolTip(LocalizedString::Lookup(kPalette[i].tip));
    connect(button, &QAbstractButton::clicked, this, [this, i] { onChangeColor(i); });
    m_ColorBtnArray[i] = button;
    m_ColorArray[i] = kPalette[i].color;
  }
}

void CScreenShotColorWnd::setType(int32_t kind)
{
  m_nType = kind;
  // Showing the stored colour is not a choice: without the blocker, a signal from the well could
  // store it again and refresh the panel.
  const QSignalBlocker quiet(m_Display);
  m_Display->setColor(0, CYTagPropertyMgr::shared().tagColor(kind));
}

void CScreenShotColorWnd::onChangeColor(int choice)
{
  if (choice < 0 || choice > 9)
    return;
  // The well sends its action, which stores the colour and refreshes.
  const QSignalBlocker quiet(m_Display);
  m_Display->setColor(0, m_ColorArray[choice]);
  // With the well's signals blocked, the handler is called directly, so a palette click stores and
  // refreshes once. The well must already hold the new colour, because the handler reads it from
  // there.
  onBnClickedButtonDisplay();
}

void CScreenShotColorWnd::onBnClickedButtonDisplay()
{
  CYTagPropertyMgr::shared().setTagColor(m_nType, m_Display->color());
  if (CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this))
    panel->refreshEdit();
}

/*
 * Offers four line widths for one tag kind and marks the one in use. setType loads the kind's
 * stored width into the marks; a click stores the new width in the shared property manager and
 * moves the mark.
 */
#include "ScreenShot/CScreenShotWidthWnd.h"

#include "Common/LocalizedString.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CYTagPropertyMgr.h"

namespace {

// Half-size of the square drawn, the tag width it stands for.
constexpr int32_t drawArr[4] = {1, 2, 4, 8};
// Paired with drawArr by index, and the two differ: choice 2 draws an 8 x 8 square but stores
// width 6.
constexpr int32_t widthArr[4] = {1, 2, 6, 12};
const char* const kTips[4] = {"IDS_SCREENSHOT_TOOLTIP_VERY_THIN", "IDS_SCREENSHOT_TOOLTIP_THINNER",
                              "IDS_SCREENSHOT_TOOLTIP_NORMAL", "IDS_SCREENSHOT_TOOLTIP_THICK"};

} // namespace

CScreenShotWidthWnd::CScreenShotWidthWnd(QWidget* parent) : QWidget(parent)
{
  setFixedSize(112, 32);
  for (int i = 0; i < 4; ++i) {
    auto* button = new CScreenShotWidthButton(this);
    button->move(4 + i * 27, 4);
    button->setWidth(drawArr[i]);
    button->setToolTip(LocalizedString::Lookup(kTips[i]));
    connect(button, &QAbstractButton::clicked, this, [this, i] { onChangeWidth(i); });
    m_BtnArray[i] = button;
  }
}

void CScreenShotWidthWnd::setType(int32_t kind)
{
  m_nType = kind;
  const int32_t width = CYTagPropertyMgr::shared().tagWidth(kind);
  // A stored width outside the table, such as 3, leaves the four buttons unmarked.
  for (int i = 0; i < 4; ++i)
    m_BtnArray[i]->setMarked(widthArr[i] == width);
}

void CScreenShotWidthWnd::onChangeWidth(int choice)
{
  if (choice < 0 || choice > 3)
    return;
  CYTagPropertyMgr::shared().setTagWidth(m_nType, widthArr[choice]);
  for (int i = 0; i < 4; ++i)
    m_BtnArray[i]->setMarked(i == choice);
}

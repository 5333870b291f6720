/*
 * Edits the size and the three styles in the shared text properties, which hold the real state;
 * the controls only mirror it. A user's change is written there first, and then the capture panel
 * is told to refresh. refreshEdit goes the other way and must be called when the properties may
 * have changed elsewhere, as the tool bar does before showing this picker.
 */
#include "ScreenShot/CScreenShotFontWnd.h"

#include "Common/LocalizedString.h"
#include "Common/YSImageFile.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYTagPropertyMgr.h"

#include <QComboBox>

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct Style {
  const char* image;
  const char* tip;
};
// The order fixes the button indexes: 0 bold, 1 italic, 2 underline. The connections, refreshEdit
// and the toggle calls rely on it.
const Style kStyles[3] = {{"capturescreen_Bold_24", "IDS_FONTSTYLE_BOLD"},
                          {"capturescreen_Italic_24", "IDS_FONTSTYLE_ITALIC"},
                          {"capturescreen_underline_24", "IDS_FONTSTYLE_UNDERLINE"}};

} // namespace

CScreenShotFontWnd::CScreenShotFontWnd(QWidget* parent) : QWidget(parent)
{
  setFixedSize(141, 32);
  m_ComboFontSize = new QComboBox(this);
  m_ComboFontSize->setGeometry(2, 4, 60, 24);
  // Without focus, the box does not take the keyboard from the text being typed when it is
  // clicked.
  m_ComboFontSize->setFocusPolicy(Qt::NoFocus);
  // The number is kept as item data, which refreshEdit searches and onChangeFontSize reads; the
  // label is padded, so 8 shows as " 8".
  for (int size : kSizes)
    m_ComboFontSize->addItem(QString::asprintf("%2d", size), size);
  // activated comes only from user interaction, so setCurrentIndex in refreshEdit does not write
  // the size back.
  connect(m_ComboFontSize, &QComboBox::activated, this, &CScreenShotFontWnd::onChangeFontSize);
  for (int i = 0; i < 3; ++i) {
    auto* button = new CScreenShotFontButton(this);
    button->move(66 + i * 25, 4);
    button->setImage(YSLoadImage(QString::fromLatin1(kStyles[i].image)));
    button->setToolTip(LocalizedString::Lookup(kStyles[i].tip));
    m_BtnArray[i] = button;
  }
  connect(m_BtnArray[0], &QAbstractButton::clicked, this,
          &CScreenShotFontWnd::onBnClickedButtonBold);
  connect(m_BtnArray[1], &QAbstractButton::clicked, this,
          &CScreenShotFontWnd::onBnClickedButtonItalic);
  connect(m_BtnArray[2], &QAbstractButton::clicked, this,
          &CScreenShotFontWnd::onBnClickedButtonUnderline);
  refreshEdit();
}

void CScreenShotFontWnd::refreshEdit()
{
  const TagTextProperty& text = *CYTagPropertyMgr::shared().m_textInfo;
  // A size not in the list selects nothing.
  m_ComboFontSize->setCurrentIndex(m_ComboFontSize->findData(text.fontSize));
  m_BtnArray[0]->setMarked(text.bBold);
  m_BtnArray[1]->setMarked(text.bItalic);
  m_BtnArray[2]->setMarked(text.bUnderline);
}

void CScreenShotFontWnd::onChangeFontSize()
{
  const QVariant size = m_ComboFontSize->currentData();
  // With no item selected the data is invalid, and the stored size stays as it is.
  if (!size.isValid())
    return;
  CYTagPropertyMgr::shared().m_textInfo->fontSize = size.toInt();
  if (CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this))
    panel->refreshEdit();
}

// Flips the button's mark and copies it into style, a reference to a field of the shared text
// properties. The mark decides the new value, so it must match the property beforehand, which
// refreshEdit sees to. The panel is refreshed last, when the property already holds the new value.
void CScreenShotFontWnd::toggle(int index, bool& style)
{
  CScreenShotFontButton* button = m_BtnArray[index];
  button->setMarked(!button->isMarked());
  style = button->isMarked();
  if (CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this))
    panel->refreshEdit();
}

void CScreenShotFontWnd::onBnClickedButtonBold()
{
  toggle(0, CYTagPropertyMgr::shared().m_textInfo->bBold);
}

void CScreenShotFontWnd::onBnClickedButtonItalic()
{
  toggle(1, CYTagPropertyMgr::shared().m_textInfo->bItalic);
}

void CScreenShotFontWnd::onBnClickedButtonUnderline()
{
  toggle(2, CYTagPropertyMgr::shared().m_textInfo->bUnderline);
}

/*
 * Runs the capture tool bar: clicks arrive in buttonClicked by index and are turned into calls on
 * the capture panel that contains the bar. The five tag tools act as a group in which at most one
 * is marked, and m_nType holds its number, or 0 for none. Choosing a tool tells the panel its mode
 * and opens a second row of pickers, which are built on first use and then kept. Each change of
 * that row resizes the bar and asks the panel to place it again.
 */
#include "ScreenShot/CScreenShotToolbar.h"

#include "Common/LocalizedString.h"
#include "Common/YSImageFile.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDocPerm.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CScreenShotColorWnd.h"
#include "ScreenShot/CScreenShotFontWnd.h"
#include "ScreenShot/CScreenShotWidthWnd.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYTagPropertyMgr.h"

#include <folvane/dd.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

struct ButtonRow {
  const char* image;
  const char* tip;
};

// The rows must follow the order of the Button enum, because the same index selects the row, the
// button and the case in buttonClicked.
const ButtonRow kButtons[CScreenShotToolbar::kButtonCount] = {
    {"capturescreen_rectangle_24", "IDS_SCREENSHOT_TOOLTIP_RECT"},
    {"capturescreen_ellipse_24", "IDS_SCREENSHOT_TOOLTIP_CIRCLE"},
    {"capturescreen_arrow_24", "IDS_SCREENSHOT_TOOLTIP_ARROW"},
    {"capturescreen_pencil_24", "IDS_SCREENSHOT_TOOLTIP_PEN"},
    {"capturescreen_a_24", "IDS_SCREENSHOT_TOOLTIP_FONT"},
    {"capturescreen_savesetting_24", "IDS_SCREENSHOT_TOOLTIP_SETTING"},
    {"capturescreen_undo_24", "IDS_SCREENSHOT_TOOLTIP_UNDO"},
    {"capturescreen_copy_24", "IDS_SCREENSHOT_TOOLTIP_COPY"},
    {"capturescreen_saveas_24", "IDS_SCREENSHOT_TOOLTIP_SAVEAS"},
    {"capturescreen_full_24", "IDS_SCREENSHOT_TOOLTIP_FULLSCREEN"},
    {"capturescreen_cancel_24", "IDS_SCREENSHOT_TOOLTIP_CANCEL"},
    {"capturescreen_ok_24", "IDS_SCREENSHOT_TOOLTIP_OK"},
};

constexpr int kRowHeight = 32;

} // namespace

CScreenShotToolbar::CScreenShotToolbar(void* doc, QWidget* parent) : QWidget(parent), m_avDoc(doc)
{
  resize(430, kRowHeight);
  setAttribute(Qt::WA_StyledBackground, false);
  m_stInfo = new QLabel(this);
  m_stInfo->setGeometry(4, 4, 92, 24);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* button = new CScreenShotButton(this);
    // The twelfth button starts at 98 + 11 * 27 = 395 and ends at 419, within the bar's 430.
    button->move(98 + i * 27, 4);
    button->setImage(YSLoadImage(QString::fromLatin1(kButtons[i].image)));
    button->setToolTip(LocalizedString::Lookup(kButtons[i].tip));
    connect(button, &QAbstractButton::clicked, this, [this, i] { buttonClicked(i); });
    buttons_[i] = button;
  }
  auto* avDoc = static_cast<DVDoc>(doc);
  // Without a document there is no permission to ask for, and both buttons stay enabled.
  if (avDoc && !DVDocPermRequest(avDoc, DD_PERM_OBJ_ANNOT, DD_PERM_OPR_CREATE)) {
    buttons_[kDone]->setEnabled(false);
    buttons_[kFull]->setEnabled(false);
  }
  // Nothing can be undone at the start; setUndoEnabled switches the button later.
  buttons_[kUndo]->setEnabled(false);
}

void CScreenShotToolbar::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), QColor(243, 245, 246));
  painter.setPen(QColor(208, 211, 210));
  painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

// The bar's own background keeps the pointer from the view below.
void CScreenShotToolbar::mousePressEvent(QMouseEvent* event)
{
  event->accept();
}

void CScreenShotToolbar::mouseMoveEvent(QMouseEvent* event)
{
  event->accept();
}

void CScreenShotToolbar::mouseReleaseEvent(QMouseEvent* event)
{
  event->accept();
}

void CScreenShotToolbar::setUndoEnabled(bool enabled)
{
  buttons_[kUndo]->setEnabled(enabled);
}

bool CScreenShotToolbar::undoEnabled() const
{
  return buttons_[kUndo]->isEnabled();
}

void CScreenShotToolbar::setScreenShotSize(int width, int height)
{
  m_stInfo->setText(
      YSLocalizedFormat("IDS_SCREENSHOT_SIZE", {QString::number(width), QString::number(height)}));
}

QString CScreenShotToolbar::sizeText() const
{
  return m_stInfo->text();
}

// QWidget::setHidden is not virtual, so this clean-up runs only for calls through this class;
// hide() or setVisible(false) leaves the marks and pickers alone.
void CScreenShotToolbar::setHidden(bool hidden)
{
  QWidget::setHidden(hidden);
  if (!hidden)
    return;
  for (int i = kRect; i <= kFont; ++i)
    buttons_[i]->setMarked(false);
  showMoreTool(false);
}

void CScreenShotToolbar::buttonClicked(int index)
{
  CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this);
  switch (index) {
  case kRect:
  case kCircle:
  case kArrow:
  case kPencil:
  case kFont:
    // Tool numbers are one above the button index, kRect 0 giving 1 and kFont 4 giving 5, which
    // leaves 0 free for no tool.
    onClickButton(buttons_[index], index + 1);
    return;
  case kSetting:
    CYTagPropertyMgr::shared().saveAsDefault();
    return;
  case kUndo:
    if (panel)
      panel->undo();
    return;
  case kCopy:
    // The panel does its work before close(), here and in the cases below, because closing ends
    // the capture.
    if (panel)
      panel->copySelectBmp();
    close();
    return;
  case kSave:
    // A failed write keeps the panel, so the capture is not lost.
    if (!panel || panel->saveCaptureAsFile())
      close();
    return;
  case kFull:
    if (panel) {
      // The selection must cover the full area before it is saved.
      panel->setSelectFull();
      panel->saveSelectBmp();
    }
    close();
    return;
  case kCancel:
    close();
    return;
  case kDone:
    if (panel)
      panel->saveSelectBmp();
    close();
    return;
  default:
    return;
  }
}

// Closes the window that holds the bar, not the bar itself, and does nothing if the bar is its own
// window. It hides QWidget::close for calls inside this class.
void CScreenShotToolbar::close()
{
  if (QWidget* panel = window(); panel && panel != this)
    panel->close();
}

void CScreenShotToolbar::onClickButton(CScreenShotButton* button, int32_t mode)
{
  // The clicked button keeps its mark here, since the test below needs it to tell a second click,
  // which switches the tool off, from a first.
  for (int i = kRect; i <= kFont; ++i)
    if (buttons_[i] != button)
      buttons_[i]->setMarked(false);
  CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this);
  if (button->isMarked()) {
    button->setMarked(false);
    if (panel)
      panel->setTagMode(0);
    m_nType = 0;
    showMoreTool(false);
    return;
  }
  button->setMarked(true);
  if (panel)
    panel->setTagMode(mode);
  // Set before showMoreTool, which hands m_nType to the pickers as the kind to show.
  m_nType = mode;
  showMoreTool(true, button == buttons_[kFont]);
}

void CScreenShotToolbar::unCheckCurrTagButton()
{
  if (m_nType < 1 || m_nType > 5)
    return;
  CScreenShotButton* button = buttons_[m_nType - 1];
  // setHidden may have cleared the mark while m_nType kept its number; then there is no active
  // tool to switch off.
  if (!button->isMarked())
    return;
  button->setMarked(false);
  if (CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this))
    panel->setTagMode(0);
  m_nType = 0;
  showMoreTool(false);
}

// Shows or hides the second row. The colour picker is shared by the five tools; to its left stands
// the font picker for text or the width picker for shapes, and the one not needed is hidden.
void CScreenShotToolbar::showMoreTool(bool show, bool font)
{
  if (show) {
    if (!m_pColorWnd)
      m_pColorWnd = new CScreenShotColorWnd(this);
    QWidget* left = nullptr;
    if (font) {
      if (!m_pFontWnd)
        m_pFontWnd = new CScreenShotFontWnd(this);
      if (m_pWidthWnd)
        m_pWidthWnd->hide();
      // The text properties may have changed since the picker was last shown.
      m_pFontWnd->refreshEdit();
      left = m_pFontWnd;
    } else {
      if (!m_pWidthWnd)
        m_pWidthWnd = new CScreenShotWidthWnd(this);
      if (m_pFontWnd)
        m_pFontWnd->hide();
      m_pWidthWnd->setType(m_nType);
      left = m_pWidthWnd;
    }
    left->move(0, kRowHeight);
    left->show();
    // The colour picker starts where the left one ends: 141 + 289 fills the bar's 430 exactly for
    // text, and 112 + 289 = 401 for shapes.
    m_pColorWnd->move(left->width(), kRowHeight);
    m_pColorWnd->setType(m_nType);
    m_pColorWnd->show();
    // Child widgets are clipped to their parent, so the bar must grow to 64 for the second row to
    // be seen.
    resize(width(), 2 * kRowHeight);
  } else {
    // A picker not used so far is still null.
    for (QWidget* picker : {static_cast<QWidget*>(m_pWidthWnd), static_cast<QWidget*>(m_pColorWnd),
                            static_cast<QWidget*>(m_pFontWnd)})
      if (picker)
        picker->hide();
    resize(width(), kRowHeight);
  }
  // The bar's height has just changed, so its position is worked out after the resize.
  if (CYDlgCaptureScreen* panel = CYDlgCaptureScreen::of(this))
    panel->moveToolbar();
}

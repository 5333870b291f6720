/*
 * Shows the print preview as a widget, passing calls and input on to a CYPreviewWnd that does the
 * drawing. Drawing runs in two passes through the same OnPaint: Invalidate renders the cached pass
 * into m_previewImage, and each paint lays the other pass over that picture. Calls are dropped
 * while active() is false, but painting does not ask it.
 */
#include "Print/PreviewView.h"

#include "DVAPI/DVApp.h"
#include "Print/CYPreviewWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PreviewView::PreviewView(QWidget* parent) : QWidget(parent), m_wnd(std::make_unique<CYPreviewWnd>())
{
  setObjectName(QStringLiteral("previewView"));
  // Page keys step through the sheets while the preview has the focus.
  setFocusPolicy(Qt::ClickFocus);
}

PreviewView::~PreviewView() = default;

// The walk includes the window itself and stops there, so what hides the window's own parent does
// not count.
bool PreviewView::active() const
{
  // Hidden on purpose, by itself or a box around it; a dialog not shown
  // yet still draws.
  for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
      return false;
  return true;
}

void PreviewView::Set(DDDoc doc, PrintInfo* data, PreviewHost* host)
{
  if (active())
    m_wnd->Set(doc, data, host);
}

void PreviewView::SetStartPage()
{
  if (active())
    m_wnd->SetStartPage();
}

void PreviewView::SetPageNo(int32_t page)
{
  if (active())
    m_wnd->SetPageNo(page);
}

int32_t PreviewView::GetPageNo() const
{
  // A hidden view answers 0 whatever sheet m_wnd holds.
  return active() ? m_wnd->GetPageNo() : 0;
}

void PreviewView::UpdatePrintInfo(const PrintDCInfo_s* info)
{
  if (active())
    m_wnd->UpdatePrintInfo(info);
}

void PreviewView::OnButtonClick(int32_t button)
{
  if (active())
    m_wnd->OnButtonClick(button);
}

void PreviewView::OnMouseDown(const tagPOINT& point)
{
  if (active())
    m_wnd->OnMouseDown(point);
}

void PreviewView::ResetInvert()
{
  if (active())
    m_wnd->ResetInvert();
}

void PreviewView::Invalidate()
{
  if (!active())
    return;
  prepareDrawRect();
  update();
}

void PreviewView::prepareDrawRect()
{
  // With no area, or no memory for the image, the previous picture stays in use.
  if (width() < 1 || height() < 1)
    return;
  QImage image(width(), height(), QImage::Format_RGBA8888_Premultiplied);
  if (image.isNull())
    return;
  // The light picture starts white rather than being filled twice.
  image.fill(DVAppIsDarkMode() ? Qt::transparent : Qt::white);
  QPainter context(&image);
  realDrawRect(context, true);
  // The painter has to let go of the image before it is moved.
  context.end();
  m_previewImage = std::move(image);
}

void PreviewView::realDrawRect(QPainter& context, bool cached)
{
  // Top is the larger y: a 400 by 300 view passes {0, 300, 400, 0}.
  m_wnd->OnPaint(context, {0, float(height()), float(width()), 0}, nullptr, cached);
}

void PreviewView::paintEvent(QPaintEvent*)
{
  QPainter context(this);
  // Drawing into rect() stretches a picture whose size no longer matches.
  if (!m_previewImage.isNull())
    context.drawImage(rect(), m_previewImage);
  realDrawRect(context, false);
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // Before the first Invalidate there is no picture to renew.
  if (!m_previewImage.isNull())
    Invalidate();
}

void PreviewView::mousePressEvent(QMouseEvent* event)
{
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton)
    return;
  // The drawing's y grows upwards from the bottom edge.
  const QPointF at = event->position();
  // In a view 300 high, a click at (10, 20) becomes (10.5, 280.5).
  OnMouseDown({float(at.x()) + 0.5f, float(height() - at.y()) + 0.5f});
}

void PreviewView::keyPressEvent(QKeyEvent* event)
{
  // The second numbers are PreviewHost's button numbers.
  static constexpr std::pair<int, int32_t> kKeys[] = {
      {Qt::Key_Home, 0}, {Qt::Key_PageUp, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_End, 3}};
  for (const auto& [key, button] : kKeys)
    if (event->key() == key) {
      OnButtonClick(button);
      return;
    }
  // Other keys go to the base class, which lets the dialog have them.
  QWidget::keyPressEvent(event);
}

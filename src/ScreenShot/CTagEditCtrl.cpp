/*
 * A transparent text box laid over the capture view, in which the user types a text tag and which
 * can be resized by its edges. frame_ is the master position, in the parent's coordinates with y
 * running upwards; moveWindow stores it and flips it into Qt's geometry, and hostPoint flips mouse
 * positions the opposite way. Mouse events are caught by a filter on the viewport, which takes
 * edge drags for itself and leaves the rest to text editing. Font, colour and styles come from the
 * shared text properties whenever refresh is called.
 */
#include "ScreenShot/CTagEditCtrl.h"

#include "Common/LocalizedString.h"
#include "Common/RectHitTest.h"
#include "DVAPI/DVSysCursor.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "ScreenShot/CYTagPropertyMgr.h"
#include "ScreenShot/CaptureEdges.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

namespace {

// The menu procedures receive the pointer given in createMenu, which is the control itself.
CTagEditCtrl* box(void* data)
{
  return static_cast<CTagEditCtrl*>(data);
}

bool hasSelection(void* data)
{
  return box(data)->textCursor().hasSelection();
}

DUBool TagCutTextEnabled(void* data)
{
  return hasSelection(data);
}
void TagCutTextExecute(void* data)
{
  box(data)->cut();
}
DUBool TagCopyTextEnabled(void* data)
{
  return hasSelection(data);
}
void TagCopyTextExecute(void* data)
{
  box(data)->copy();
}
DUBool TagPasteTextEnabled(void*)
{
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  return mime && mime->hasText();
}
void TagPasteTextExecute(void* data)
{
  box(data)->paste();
}
DUBool TagDeleteTextEnabled(void* data)
{
  return hasSelection(data);
}
void TagDeleteTextExecute(void* data)
{
  // textCursor() returns a copy, but it edits the same document, so the box's text does change.
  box(data)->textCursor().removeSelectedText();
}
DUBool TagSelectAllTextEnabled(void* data)
{
  const QTextCursor cursor = box(data)->textCursor();
  // characterCount includes the final paragraph separator: "abc" counts 4, giving a length of 3,
  // and an empty box gives 0, which disables the item.
  const int length = box(data)->document()->characterCount() - 1;
  if (length <= 0)
    return false;
  return !(cursor.selectionStart() == 0 && cursor.selectionEnd() == length);
}
void TagSelectAllTextExecute(void* data)
{
  box(data)->selectAll();
}

struct MenuRow {
  const char* name;
  const char* titleKey;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};
// The rows appear in the menu in this order.
const MenuRow kMenu[] = {
    {"tag_cut", "title_edit_cut", &TagCutTextEnabled, &TagCutTextExecute},
    {"tag_copy", "title_edit_copy", &TagCopyTextEnabled, &TagCopyTextExecute},
    {"tag_paste", "title_edit_paste", &TagPasteTextEnabled, &TagPasteTextExecute},
    {"tag_delete", "title_edit_delete", &TagDeleteTextEnabled, &TagDeleteTextExecute},
    {"tag_selectAll", "title_edit_selectall", &TagSelectAllTextEnabled, &TagSelectAllTextExecute},
};

} // namespace

CTagEditCtrl::CTagEditCtrl(const QRectF& frame, QWidget* view)
    : QTextEdit(view), m_fontColor(Qt::black), frame_(frame)
{
  createMenu();
  setFrameStyle(QFrame::NoFrame);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUndoRedoEnabled(true);
  setAcceptRichText(false);
  // In a QTextEdit the mouse events go to the viewport, so a filter on the control itself would
  // miss them.
  viewport()->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, and the edge cursors would not
  // show on hover.
  viewport()->setMouseTracking(true);
  // The box stays hidden until setStartRect places and shows it.
  hide();
}

CTagEditCtrl::~CTagEditCtrl()
{
  DVMenuRelease(m_muText);
}

void CTagEditCtrl::createMenu()
{
  m_muText = DVMenuNew("tag_menu", "tag_menu", nullptr);
  for (const MenuRow& row : kMenu) {
    _t_DVMenuItem item = DVMenuItemNew(LocalizedString::Lookup(row.titleKey).toUtf8().constData(),
                                       row.name, nullptr, 0, 0, 0, nullptr, nullptr);
    DVMenuItemSetComputeEnabledProc(item, row.enabled, this);
    DVMenuItemSetExecuteProc(item, row.execute, this);
    DVMenuAddMenuItem(m_muText, item, 9999);
    DVMenuItemRelease(item);
  }
}

// Takes a rectangle relative to m_startPoint and moves it into the parent's coordinates;
// windowDrawRect undoes the same shift.
void CTagEditCtrl::setStartRect(const QRectF& r)
{
  moveWindow(r.translated(m_startPoint));
  show();
}

QRectF CTagEditCtrl::windowDrawRect() const
{
  return frame_.translated(-m_startPoint);
}

QRectF CTagEditCtrl::textDrawRect() const
{
  const double pad = document()->documentMargin();
  // The document margin is taken off at the left and right only; the height stays that of the
  // frame.
  return windowDrawRect().adjusted(pad, 0, -pad, 0);
}

void CTagEditCtrl::refresh()
{
  refreshFont();
  setWindow(frame_);
}

void CTagEditCtrl::refreshFont()
{
  const TagTextProperty& text = *CYTagPropertyMgr::shared().m_textInfo;
  QFont font = QApplication::font();
  font.setPixelSize(text.fontSize);
  font.setBold(text.bBold);
  font.setItalic(text.bItalic);
  QTextCharFormat format;
  format.setFont(font);
  format.setForeground(text.clr);
  format.setFontUnderline(text.bUnderline);
  QTextCursor all(document());
  // The format goes to the existing text, to the cursor's current format and, as a font, to the
  // document default, so text typed next, even into an empty box, matches what is there.
  all.select(QTextCursor::Document);
  all.mergeCharFormat(format);
  mergeCurrentCharFormat(format);
  document()->setDefaultFont(font);
}

// Places the box after enlarging it to fit one line of the current font size. With size 20 the
// minimum is 24 high and 22 wide. As y runs upwards, a frame at y 100 with height 10 keeps its
// upper edge at 110 and becomes y 86, height 24; extra width is added on the right.
void CTagEditCtrl::setWindow(const QRectF& frame)
{
  QRectF r = frame;
  const int32_t size = CYTagPropertyMgr::shared().m_textInfo->fontSize;
  const int minHeight = static_cast<int>(size * 1.2);
  if (r.height() < minHeight) {
    const double top = r.y() + r.height();
    r = QRectF(r.x(), top - minHeight, r.width(), minHeight);
  }
  const int minWidth = static_cast<int>(size * 1.1);
  if (r.width() < minWidth)
    r.setWidth(minWidth);
  moveWindow(r);
  setFocus(Qt::OtherFocusReason);
}

void CTagEditCtrl::moveWindow(const QRectF& r)
{
  frame_ = r;
  const double hostHeight = parentWidget() ? parentWidget()->height() : 0;
  // In a parent 600 high, a frame at y 100 with height 50 gets the Qt top 600 - 150 = 450.
  // Rounding outwards affects only the widget; frame_ keeps its fractions.
  setGeometry(
      QRectF(r.x(), hostHeight - (r.y() + r.height()), r.width(), r.height()).toAlignedRect());
}

// Goes from the viewport to the control to the parent and then flips y, so the result can be
// compared with frame_.
QPointF CTagEditCtrl::hostPoint(const QPoint& viewportPos) const
{
  const QPoint p = mapToParent(viewport()->mapTo(this, viewportPos));
  const double hostHeight = parentWidget() ? parentWidget()->height() : 0;
  return QPointF(p.x(), hostHeight - p.y());
}

int32_t CTagEditCtrl::zoneAt(const QPointF& point) const
{
  // The frame tested is 2 units larger on each side than the box.
  return HitTest(true, 8, point, frame_.adjusted(-2, -2, 2, 2));
}

void CTagEditCtrl::setZoneCursor(int32_t zone)
{
  // Inside the box, and when no standard cursor is found for a zone, the text cursor is used.
  DVCursor cursor = zone == kHitInside ? nullptr : DVSysGetStandardCursor(GetCursorId(zone));
  viewport()->setCursor(cursor ? *DVCursorToQCursor(cursor) : QCursor(Qt::IBeamCursor));
}

bool CTagEditCtrl::onMouseMove(const QPointF& point)
{
  // During a drag the cursor follows the zone where the drag began, even if the pointer has left
  // the frame.
  if (m_bDrag) {
    setZoneCursor(static_cast<int32_t>(m_dwDragType));
    return true;
  }
  if (!frame_.contains(point))
    return false;
  setZoneCursor(zoneAt(point));
  return true;
}

// Returning true keeps an event from the text edit, false lets it through. Only a left press on an
// edge or corner and the moves of the drag it starts are kept, so clicks inside still place the
// caret and select text.
bool CTagEditCtrl::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != viewport())
    return QTextEdit::eventFilter(watched, event);
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  // Events other than mouse events carry no position and pass straight on.
  if (!mouse)
    return false;
  const QPointF point = hostPoint(mouse->position().toPoint());
  QWidget* host = parentWidget();
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    const int32_t zone = zoneAt(point);
    if (zone == kHitOutside || zone == kHitInside || mouse->button() != Qt::LeftButton)
      return false;
    m_dwDragType = static_cast<uint64_t>(zone);
    m_ptOld = point;
    m_bDrag = true;
    return true;
  }
  case QEvent::MouseMove:
    if (!m_bDrag) {
      onMouseMove(point);
      return false;
    }
    if (host)
      host->update();
    {
      // The edges are dragged on a copy, and moveWindow then updates frame_ and the widget
      // together.
      QRectF r = frame_;
      CaptureDragEdges(r, m_dwDragType, m_ptOld, point, nullptr);
      moveWindow(r);
    }
    setZoneCursor(static_cast<int32_t>(m_dwDragType));
    return true;
  case QEvent::MouseButtonRelease:
    m_bDrag = false;
    return false;
  default:
    return false;
  }
}

// Pasted or dropped content enters as plain text, so foreign formatting cannot mix with the tag's
// own; content without text is ignored.
void CTagEditCtrl::insertFromMimeData(const QMimeData* source)
{
  if (source && source->hasText())
    insertPlainText(source->text());
}

// The base class is not called, so this menu replaces QTextEdit's standard one.
void CTagEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
  const QPoint global = event->globalPos();
  DVMenuDoPopUp(m_muText, static_cast<int16_t>(global.x()), static_cast<int16_t>(global.y()), 0, 0);
}

// The page view's key chain and text input: keys become viewer key codes
// and go to procedures, the tool, the selection server and the focus
// annotation before the built-in keys; typed and composed text goes to the
// selection server.
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVFullScreenNav.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDispatch.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DocCore/YSViewHistorySteps.h"
#include "Document/YSPageViewDoc.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"
#include "PageView/YSMarkedTextView.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewProcs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// The platform's characters for keys that type no text.
struct KeyCharacter {
  int key;
  char16_t character;
};
// The 0xF7xx values are the private-use characters AppKit gives to function keys. Backspace and
// Delete stay apart here: 0x7F becomes kKeyDelete and 0xF728 kKeyForwardDelete. F2 has a character
// but no viewer key code, so _unichar2ASKey returns 0 for it.
constexpr KeyCharacter kKeyCharacters[] = {
    {Qt::Key_Backspace, 0x7F},  {Qt::Key_Delete, 0xF728}, {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},      {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x19},
    {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},    {Qt::Key_Up, 0xF700},
    {Qt::Key_Down, 0xF701},     {Qt::Key_Left, 0xF702},   {Qt::Key_Right, 0xF703},
    {Qt::Key_Home, 0xF729},     {Qt::Key_End, 0xF72B},    {Qt::Key_PageUp, 0xF72C},
    {Qt::Key_PageDown, 0xF72D}, {Qt::Key_Help, 0xF746},   {Qt::Key_F2, 0xF705},
};

// These numbers are passed on unchanged to the page view procedures, the tool, the selection
// server and the annotation code, so they must not be renumbered.
enum : uint16_t {
  kKeyEnd = 1,
  kKeyHome = 4,
  kKeyDelete = 8,
  kKeyPageUp = 11,
  kKeyPageDown = 12,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
  kKeyForwardDelete = 127,
};

// Platform flag of the Control key, as the previous flagsChanged saw it;
// shared by all page views.
uint32_t gPreviousFlags = 0;
constexpr uint32_t kPlatformControlFlag = 0x40000;

uint32_t platformFlags(Qt::KeyboardModifiers modifiers)
{
  // Control is Meta on this platform (Command is Ctrl).
  return (modifiers & Qt::MetaModifier) ? kPlatformControlFlag : 0;
}

bool isModifierKey(int key)
{
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
         key == Qt::Key_Alt || key == Qt::Key_AltGr;
}

} // namespace

// Returns 0 for a character without a viewer key code; keyDown then goes on to treat the key as
// text, which is how letters get typed.
uint16_t YSPageView::_unichar2ASKey(char16_t c)
{
  switch (c) {
  case 0x03:
  case 0x0D:
    return 13;
  case 0x08:
  case 0x7F:
    return kKeyDelete;
  case 0x09:
    return 9;
  case 0x12:
    return 2;
  case 0x1B:
    return kKeyEscape;
  case 0x20:
    return 32;
  case 0xF700:
    return kKeyUp;
  case 0xF701:
    return kKeyDown;
  case 0xF702:
    return kKeyLeft;
  case 0xF703:
    return kKeyRight;
  case 0xF728:
    return kKeyForwardDelete;
  case 0xF729:
    return kKeyHome;
  case 0xF72B:
    return kKeyEnd;
  case 0xF72C:
    return kKeyPageUp;
  case 0xF72D:
    return kKeyPageDown;
  case 0xF746:
    return 5;
  default:
    return 0;
  }
}

int YSPageView::keyCharacter(const QKeyEvent* event)
{
  if (!event)
    return -1;
  // The table and the letters come before the event's text, because a letter pressed with Control
  // can arrive as a control character: C as 0x03, which _unichar2ASKey would read as Return.
  for (const KeyCharacter& k : kKeyCharacters) {
    if (k.key == event->key())
      return k.character;
  }
  // Letters unshifted, as the key reads without modifiers.
  if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
    return 'a' + (event->key() - Qt::Key_A);
  // A text of several UTF-16 units gives -1, as no text does.
  const QString text = event->text();
  return text.size() == 1 ? text.at(0).unicode() : -1;
}

void YSPageView::keyPressEvent(QKeyEvent* event)
{
  if (isModifierKey(event->key())) {
    flagsChanged(event);
    return;
  }
  keyDown(event);
}

void YSPageView::keyReleaseEvent(QKeyEvent* event)
{
  // The release has to be seen too, or gPreviousFlags would keep the Control flag.
  if (isModifierKey(event->key()))
    flagsChanged(event);
  QAbstractScrollArea::keyReleaseEvent(event);
}

bool YSPageView::event(QEvent* event)
{
  // Key equivalents come first, as menus see them; a used one swallows the
  // key press that follows.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (performKeyEquivalent(key)) {
      key->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void YSPageView::keyDown(QKeyEvent* event)
{
  if (NSViewClassCheckExt::isKeyboardNavigationAreaEvent(event)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // While text is being composed the key belongs to the input method and goes no further here.
  if (handleImeEvent(event))
    return;
  const int c = keyCharacter(event);
  const uint16_t keyCode = c > 0 ? _unichar2ASKey(char16_t(c)) : 0;
  if (keyCode != 0) {
    const auto flags = int16_t(DVModifiersFromQt(event->modifiers()));
    // During hand scrolling each recognised key is used up here, and Up and Down change the speed
    // step within 0 to 9: from 9, Down stays at 9.
    if (bHandScrolling) {
      YSDVPrefs& prefs = YSDVPrefs::shared();
      if (keyCode == kKeyDown)
        prefs.nScrollStep = std::min(prefs.nScrollStep + 1, 9);
      else if (keyCode == kKeyUp)
        prefs.nScrollStep = std::max(prefs.nScrollStep - 1, 0);
      // Restarted so that scrolling goes on with the changed step.
      killScrollTimer();
      startScrollTimer();
      return;
    }
    // Full-screen navigation is asked first, then the chain in _processKeyDown; builtInKey gets
    // what they leave.
    if (PageViewPrivate_FullScreenOnKeyDown(handle(), int16_t(keyCode), uint32_t(flags)) ||
        _processKeyDown(keyCode, flags))
      return;
    if (builtInKey(keyCode))
      return;
    // Space and Shift+Space page through the document, as readers do.
    const bool caret = doc_ && doc_->isCaretShown();
    // Masking Shift out means another modifier stops the paging; with the caret shown, Space goes
    // on as typed text.
    if (keyCode == kKeySpace && !caret && (flags & ~kDVModifierShift) == 0) {
      scrollPage((flags & kDVModifierShift) != 0);
      return;
    }
  }
  // What the platform's text system makes of the key: printable text is
  // typed text, but not with Control or Meta held; editing commands have no
  // page-view meaning.
  const QString text = event->text();
  const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  // Only the first character is tested, which keeps control characters such as Return's out of
  // insertText.
  if (!chord && !text.isEmpty() && text.at(0).isPrint()) {
    insertText(text);
    return;
  }
  // Not a page-view key: it goes on to the window, whose document takes its
  // key equivalents (Ctrl+B).
  event->ignore();
}

bool YSPageView::builtInKey(uint16_t keyCode)
{
  YSPageLayout* layout = getPageLayout();
  YSPageText* text = getPageText();
  // Keys the caret does not use, such as Delete and Escape, leave this switch and reach the one
  // below.
  if (text && doc_ && doc_->isCaretShown()) {
    // With the caret shown, the arrows move it; in vertical writing lines
    // run across the page.
    switch (keyCode) {
    case kKeyEnd:
      text->lineEnd();
      return true;
    case kKeyHome:
      text->lineHome();
      return true;
    case kKeyPageUp:
    case kKeyPageDown:
      scrollPage(keyCode == kKeyPageUp);
      text->resetCaret();
      return true;
    // Vertical lines follow each other from right to left, so Left leads to the next line and Down
    // to the next character.
    case kKeyLeft:
      text->isCaretVertWriting() ? text->nextLine() : text->prevChar();
      return true;
    case kKeyRight:
      text->isCaretVertWriting() ? text->prevLine() : text->nextChar();
      return true;
    case kKeyUp:
      text->isCaretVertWriting() ? text->prevChar() : text->prevLine();
      return true;
    case kKeyDown:
      text->isCaretVertWriting() ? text->nextChar() : text->nextLine();
      return true;
    default:
      break;
    }
  }
  switch (keyCode) {
  case kKeyEnd:
    // currentPage counts from 0: in 10 pages, 9 is the last, where End scrolls to the bottom
    // instead of changing page.
    if (layout && layout->currentPage >= layout->numPages() - 1)
      scrollToEndOfDocument();
    else
      DVPageViewGoTo(handle(), 2147483647);
    return true;
  case kKeyHome:
    DVPageViewGoTo(handle(), 0);
    return true;
  case kKeyPageUp:
  case kKeyPageDown:
    scrollPage(keyCode == kKeyPageUp);
    return true;
  case kKeyLeft:
  case kKeyRight: {
    const QScrollBar* bar = horizontalScrollBar();
    // With nothing to scroll sideways, Left and Right turn pages instead.
    if (bar && bar->isEnabled() && bar->maximum() > bar->minimum())
      scrollLineHori(keyCode == kKeyLeft);
    else
      scrollToNextPDFPage(keyCode == kKeyLeft);
    return true;
  }
  case kKeyUp:
  case kKeyDown:
    scrollLineVert(keyCode == kKeyUp);
    return true;
  case kKeyDelete:
  case kKeyForwardDelete: {
    DVDoc document = doc();
    // A selection goes before a selected guide, and the key counts as used even when nothing was
    // deleted.
    if (document && DVDocGetSelection(document))
      DVDocDeleteSelection(document);
    else if (bShowGuides && selGuidePage >= 0)
      deleteSelGuide();
    return true;
  }
  case kKeyEscape: {
    _t_DVTool* active = DVAppGetActiveTool();
    _t_DVTool* standard = DVAppGetDefaultTool();
    // Each Escape undoes one thing: first the active tool, then the viewer's full screen if the
    // preference allows it, then the top-level window's. Only when none applies does the key go
    // back to keyDown as unused.
    if (active != standard && standard) {
      DVAppSetActiveTool(standard, true);
      return true;
    }
    if (DVWindowDoingFullScreen(window()) && YSAVPrefs::shared().bFullScreenEscape) {
      DVWindowEndFullScreen(window());
      return true;
    }
    // Qualified because the plain window() used above is the viewer's window, not the widget.
    QWidget* top = QWidget::window();
    if (top && top->isFullScreen()) {
      top->showNormal();
      return true;
    }
    return false;
  }
  default:
    return false;
  }
}

bool YSPageView::_processKeyDown(uint16_t keyCode, int16_t flags)
{
  const DVPageView view = handle();
  YSPageViewProcs* procs = YSCurrentPageViewProcs();
  // The || stops at the first taker, so this order is the priority; a missing procs record is
  // skipped.
  return (procs && procs->doKeyDown(view, keyCode, flags)) ||
         DVToolDoKeyDown(view, keyCode, flags) || DVSelectionKeyDown(doc(), keyCode, flags) ||
         DVAnnotDoKeyDown(view, keyCode, flags);
}

bool YSPageView::performKeyEquivalent(QKeyEvent* event)
{
  const int c = keyCharacter(event);
  const uint16_t keyCode = c > 0 ? _unichar2ASKey(char16_t(c)) : 0;
  if (keyCode == 0)
    return false;
  if (keyCode == kKeyEscape) {
    // Every key press is offered here first: while another tool is active
    // the key press takes Escape and brings the default tool back.
    _t_DVTool* standard = DVAppGetDefaultTool();
    if (!DVWindowDoingFullScreen(window()) || (standard && DVAppGetActiveTool() != standard))
      return false;
    if (YSAVPrefs::shared().bFullScreenEscape)
      DVWindowEndFullScreen(window());
    // In full screen Escape counts as used even if the preference keeps it from ending full
    // screen.
    return true;
  }
  // The modifiers must be Command alone; Command+Shift+Left is not taken.
  if (DVModifiersFromQt(event->modifiers()) != kDVModifierCommand)
    return false;
  switch (keyCode) {
  case kKeyLeft:
    GoToPreviousView(handle());
    return true;
  case kKeyRight:
    GoToNextView(handle());
    return true;
  case kKeyUp:
  case kKeyDown:
    scrollToNextPage(keyCode == kKeyUp);
    return true;
  default:
    return false;
  }
}

void YSPageView::flagsChanged(QKeyEvent* event)
{
  // A modifier key's own flag is not in its press event's modifiers yet.
  Qt::KeyboardModifiers modifiers = event->modifiers();
  if (event->key() == Qt::Key_Meta)
    modifiers.setFlag(Qt::MetaModifier, event->type() == QEvent::KeyPress);
  const uint32_t flags = platformFlags(modifiers);
  // The cursor is adjusted only when Control itself changed, so pressing Shift does nothing here.
  if ((flags & kPlatformControlFlag) != (gPreviousFlags & kPlatformControlFlag))
    adjustCursor(toView(viewport()->mapFromGlobal(QCursor::pos())));
  gPreviousFlags = flags;
}

bool YSPageView::handleImeEvent(QEvent*)
{
  return hasMarkedText();
}

bool YSPageView::hasMarkedText() const
{
  return YSMarkedTextView::shared()->hasMarkedText();
}

void YSPageView::setMarkedText(const QString& text, int64_t selectedLocation,
                               int64_t selectedLength)
{
  YSMarkedTextView* marked = YSMarkedTextView::shared();
  // Noted before the change, so the composition view is shown only on going from no marked text to
  // some; it is hidden when the text becomes empty.
  const bool had = marked->hasMarkedText();
  marked->setMarkedText(text, {selectedLocation, selectedLength});
  if (!marked->hasMarkedText())
    marked->hide();
  else if (!had)
    marked->show(this);
}

void YSPageView::unmarkText()
{
  if (hasMarkedText())
    YSMarkedTextView::shared()->unmarkText();
}

void YSPageView::insertText(const QString& text)
{
  // Comes before the empty check, so an empty string still ends a composition.
  unmarkText();
  if (text.isEmpty())
    return;
  DVDoc document = doc();
  if (!document)
    return;
  const DUAtom type = DVDocGetSelectionType(document);
  _t_DVDocSelectionServer* server =
      type == DU_ATOM_NULL ? nullptr : DVDocGetSelectionServerByType(type);
  // Without a selection type there is no server, and the text is dropped.
  if (!server)
    return;
  const auto flags = int16_t(DVSysGetModifiers());
  void* data = DVDocGetSelection(document);
  // One extra unit leaves a zero at the end, not counted in the length passed on: two characters
  // fill a buffer of 3.
  std::vector<char16_t> buffer(std::size_t(text.size()) + 1, 0);
  std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), buffer.begin());
  // Servers without InsertText get one KeyDown per UTF-16 unit, so a character outside the basic
  // plane arrives as two calls.
  if (server->InsertText) {
    server->InsertText(document, data, int32_t(text.size()), buffer.data(), flags);
  } else if (server->KeyDown) {
    for (qsizetype i = 0; i < text.size(); ++i)
      server->KeyDown(document, data, uint16_t(buffer[std::size_t(i)]), flags);
  }
}

void YSPageView::inputMethodEvent(QInputMethodEvent* event)
{
  // Committed text ends the composition through insertText; the event's preedit string is then not
  // looked at.
  if (!event->commitString().isEmpty()) {
    insertText(event->commitString());
  } else {
    // The cursor defaults to the end of the preedit text, 4 for four units. An empty preedit
    // reaches setMarkedText too, which hides the composition view.
    int64_t cursor = event->preeditString().size();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
      if (a.type == QInputMethodEvent::Cursor)
        cursor = a.start;
    }
    setMarkedText(event->preeditString(), cursor, 0);
  }
  event->accept();
}

QVariant YSPageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
  if (query == Qt::ImCursorRectangle) {
    const QPointF anchor =
        YSMarkedTextView::shared()->getInsertionPoint(const_cast<YSPageView*>(this));
    // Qt expects widget coordinates, so the origin of the client area is subtracted.
    return QRectF(anchor - clientRect().topLeft(), QSizeF(0, 0));
  }
  if (query == Qt::ImEnabled)
    return true;
  return QAbstractScrollArea::inputMethodQuery(query);
}

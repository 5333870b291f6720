/*
 * Drives the editor of one note or reply: it reads the annotation's text, author, subject, date
 * and colour into widgets and writes typed text back. Typing sets changed_ and puts the editor on
 * the active list; the end of the edit saves, and a successful save clears both. Engine access
 * runs inside CallInEngineFrame, with results carried out through captured locals. Hiding and
 * closing are put off to the event loop, and generation_ voids such steps once the page view is
 * going away. Window-wide actions go through the root controller, which replies share with their
 * note.
 */
#include "BuildinAnnot/YPopupAnnotBaseViewController.h"

#include "BuildinAnnot/NoteSpeller.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "Common/ColorConv.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuAnnot.h"
#include "Common/YuRichText.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YuAnnotView.h"
#include "PageView/YSPageView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Holds the editors from construction to destruction, unlike the active list, which holds those
// with an edit under way or unsaved.
QList<YPopupAnnotBaseViewController*>& live()
{
  static QList<YPopupAnnotBaseViewController*> editors;
  return editors;
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

DabObj entryOf(DDAnnot annot, const char* key)
{
  return DabDictGet(DDAnnotGetDabObj(annot), atom(key));
}

// Every line end becomes CR LF.
QString normalizeLineEnds(QString text)
{
  // Brings each kind of line end down to a single CR before widening it, so that no pair is
  // doubled. For example, a CR LF CR LF b becomes a CR CR LF b, then a CR CR b, and finally a CR
  // LF CR LF b.
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\r"));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
  return text;
}

_t_DUTimeRec now()
{
  _t_DUTimeRec record{};
  ASTimeFromPDFTime(PDFTimeFromNSDate(QDateTime::currentDateTimeUtc()), &record);
  return record;
}

using StoreTextProc = void (*)(DDPage page, DDAnnot annot, const uint16_t* text);

// The last argument is the editor that viewDidLoad registered as client data.
void spellDictChangeNotify(uint32_t, int32_t, void*, void* editor)
{
  static_cast<YPopupAnnotBaseViewController*>(editor)->onSpellDictChange();
}

} // namespace

// Text, colour and dates belong to annot_, the pop-up's Parent. When there is no Parent
// dictionary, annot_ stays the pop-up itself, so the other methods need no special case.
YPopupAnnotBaseViewController::YPopupAnnotBaseViewController(DDAnnot popup, DVPageView pageView)
    : popupAnnot_(popup), pageView_(pageView)
{
  annot_ = popup;
  CallInEngineFrame([&] {
    const DabObj parent = entryOf(popup, "Parent");
    if (DabObjGetType(parent) == DAB_T_DICT)
      annot_ = DDAnnotFromDabObj(parent);
  });
  if (pageView)
    pageViewObject_ = YSPageView::fromHandle(pageView);
  live().append(this);
}

YPopupAnnotBaseViewController::~YPopupAnnotBaseViewController()
{
  // Must name the same procedure and client data as the registration in viewDidLoad; otherwise a
  // later dictionary change would call into a freed editor. The two static lists hold plain
  // pointers too, so the editor has to leave both here.
  DVAppUnregisterNotificationEx(DUAtomFromString("SpellDictChange"), &spellDictChangeNotify, this);
  live().removeAll(this);
  getActivePopupWndDict().removeAll(this);
  clearWordAlterData();
  delete view_.data();
}

QList<YPopupAnnotBaseViewController*>& YPopupAnnotBaseViewController::getActivePopupWndDict()
{
  static QList<YPopupAnnotBaseViewController*> editors;
  return editors;
}

const QList<YPopupAnnotBaseViewController*>& YPopupAnnotBaseViewController::liveEditors()
{
  return live();
}

// Gives the handle out only while pageViewObject_ is set, so callers must be ready for null. They
// then go on without a document or a page number.
DVPageView YPopupAnnotBaseViewController::pageView() const
{
  return pageViewObject_ ? pageView_ : nullptr;
}

void YPopupAnnotBaseViewController::notePicturesChanged()
{
  // Does nothing without a root controller or a page view. Otherwise it reports the area of the
  // whole note window, also when called on a reply.
  YPopupAnnotViewController* root = rootPopupController();
  if (YSPageView* page = root && pageView() ? YSPageView::fromHandle(pageView()) : nullptr)
    page->notePicturesChanged(root->pageFrame());
}

bool YPopupAnnotBaseViewController::isReply() const
{
  bool reply = false;
  CallInEngineFrame([&] { reply = YuIsReplyAnnot(annot_); });
  return reply;
}

bool YPopupAnnotBaseViewController::isEditHasFocus() const
{
  return contentEdit_ && contentEdit_->hasFocus();
}

QWidget* YPopupAnnotBaseViewController::getFocusEdit() const
{
  return isEditHasFocus() ? contentEdit_ : nullptr;
}

bool YPopupAnnotBaseViewController::setFocusEdit(QWidget* view)
{
  // Accepts nothing but this editor's own text view, so a caller can offer a widget to several
  // editors and stop at the one that answers true.
  if (!view || view != contentEdit_)
    return false;
  contentEdit_->setFocus(Qt::OtherFocusReason);
  return true;
}

QColor YPopupAnnotBaseViewController::annotColor() const
{
  // An annotation without a colour, or a failed engine call, gives yellow.
  _t_DDColorValue value{};
  bool ok = false;
  CallInEngineFrame([&] { ok = DDAnnotGetColor(annot_, &value); });
  return ok ? ConvertFromPDColor(&value) : QColor(Qt::yellow);
}

bool YPopupAnnotBaseViewController::isReadOnly() const
{
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDAnnotGetFlags(annot_); });
  // Any one of these flag bits is enough to lock the text. The document's permission is asked only
  // after that, and only when a page view leads to a document; without one the flags alone decide.
  if (flags & (0x40 | 0x80 | 0x200))
    return true;
  const DVPageView view = pageView();
  const DVDoc doc = view ? DVPageViewToImpl(view)->doc() : nullptr;
  return doc && !DVDocPermRequest(doc, 6, 4);
}

// Contents takes precedence by its mere presence: if the key exists but holds an empty string or
// another type, the result is nullopt and RC is not consulted. RC is flattened to plain text only
// when Contents is absent. Line ends come back as CR LF, so compare the result only with text that
// went through here.
std::optional<QString> YPopupAnnotBaseViewController::getAnnotContent(DDAnnot annot)
{
  std::optional<QString> text;
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(annot);
    if (DabDictKnown(dict, atom("Contents"))) {
      int32_t length = 0;
      const DabObj contents = DabDictGet(dict, atom("Contents"));
      const char* bytes =
          DabObjGetType(contents) == DAB_T_STRING ? DabStringValue(contents, &length) : nullptr;
      if (bytes && length >= 1) {
        DUText decoded = DUTextFromSizedDDText(bytes, length);
        text = NSStringFromASText(decoded);
        DUTextDestroy(decoded);
      }
    } else if (DabDictKnown(dict, atom("RC"))) {
      const QByteArray rich = NSStringFromCosString(DabDictGet(dict, atom("RC"))).toUtf8();
      text = xmlGetFlatText(rich.constData(), int32_t(rich.size()));
    }
  });
  if (text)
    text = normalizeLineEnds(*text);
  return text;
}

// Builds the title bar and the text view as children of parent. The title bar lays out its own
// labels, but neither widget is added to a layout of parent here. This has to run before
// viewDidLoad, which uses contentEdit_ unchecked.
void YPopupAnnotBaseViewController::makeHeader(QWidget* parent)
{
  titleBar_ = new QWidget(parent);
  titleBar_->setObjectName(QStringLiteral("titleBar"));
  titleBar_->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(titleBar_);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  subjectLabel_ = new QLabel(titleBar_);
  titleLabel_ = new QLabel(titleBar_);
  titleSepLabel_ = new QLabel(QStringLiteral("|"), titleBar_);
  timeLabel_ = new QLabel(titleBar_);
  for (QLabel* label : {subjectLabel_, titleLabel_, titleSepLabel_, timeLabel_})
    row->addWidget(label);
  row->addStretch(1);

  contentEdit_ = new YAutoExpandTextView(parent);
  contentEdit_->setDelegate(this);
}

void YPopupAnnotBaseViewController::setOwnPalette()
{
  // Notes keep a light look in a dark theme.
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(255, 255, 255));
  palette.setColor(QPalette::Text, QColor(0, 0, 0));
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
  view_->setPalette(palette);
}

// Needs view_ to be set. The order of the first two calls matters: setOwnPalette replaces the
// whole palette, and updateCtrlColors then puts the annotation's colour into its Window role.
// Swapped, the grey window colour would win.
void YPopupAnnotBaseViewController::viewDidLoad()
{
  setOwnPalette();
  updateCtrlColors();
  updateContentEdit();
  updateLabels();
  contentEdit_->setReadOnly(isReadOnly());
  DVAppRegisterNotificationEx(DUAtomFromString("SpellDictChange"), &spellDictChangeNotify, this);
}

// Runs step from the event loop, unless the editor has been deleted by then or
// onPageViewWillDestroy has raised generation_ since the call. With generation_ at 3 when
// scheduled and 4 when the timer fires, the step is dropped.
void YPopupAnnotBaseViewController::performLater(int delayMs,
                                                 void (YPopupAnnotBaseViewController::*step)())
{
  const uint64_t generation = generation_;
  QTimer::singleShot(delayMs, this, [this, generation, step] {
    if (generation == generation_)
      (this->*step)();
  });
}

void YPopupAnnotBaseViewController::updateLabels()
{
  updateSubjextLabel();
  updateTitleLabel();
  updateTimeLabel();
}

void YPopupAnnotBaseViewController::updateSubjextLabel()
{
  QString subject;
  CallInEngineFrame([&] {
    const DabObj subj = entryOf(annot_, "Subj");
    if (DabObjGetType(subj) == DAB_T_STRING)
      subject = NSStringFromCosString(subj);
  });
  if (subjectLabel_)
    subjectLabel_->setText(subject);
}

void YPopupAnnotBaseViewController::updateTitleLabel()
{
  QString title;
  CallInEngineFrame([&] {
    const DabObj author = entryOf(annot_, "T");
    if (DabObjGetType(author) == DAB_T_STRING)
      title = NSStringFromCosString(author);
  });
  if (titleLabel_)
    titleLabel_->setText(title);
}

void YPopupAnnotBaseViewController::updateTimeLabel()
{
  _t_DUTimeRec date{};
  bool has = false;
  CallInEngineFrame([&] { has = DDAnnotGetDate(annot_, &date); });
  // A year up to 1899 is taken as counted from 1900: 124 becomes 2024, while 2024 stays as it is.
  if (has && date.year <= 1899)
    date.year = int16_t(date.year + 1900);
  if (timeLabel_)
    timeLabel_->setText(has ? DateTimeString(&date) : QString());
}

void YPopupAnnotBaseViewController::updateCtrlColors()
{
  if (!view_)
    return;
  const QColor color = annotColor();
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Window, color);
  view_->setPalette(palette);
  // Over the page view's viewport a child would take its Base role (white).
  view_->setBackgroundRole(QPalette::Window);
  if (titleBar_)
    titleBar_->setBackgroundRole(QPalette::Window);
  view_->setAutoFillBackground(true);
  // The mean of the three channels picks the label colour: pure blue gives 0.33 and white text,
  // yellow gives 0.67 and black text.
  const bool dark = (color.redF() + color.greenF() + color.blueF()) / 3.0 < 0.5;
  for (QLabel* label : {subjectLabel_, titleLabel_, timeLabel_, titleSepLabel_}) {
    if (!label)
      continue;
    QPalette own = label->palette();
    own.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    label->setPalette(own);
  }
}

void YPopupAnnotBaseViewController::updateContentEdit()
{
  // shownContent_ remembers what was read from the annotation, for refreshContent to compare with.
  // loadText does not report to the delegate, so filling the edit leaves changed_ alone.
  shownContent_ = getAnnotContent(annot_).value_or(QString());
  if (contentEdit_)
    contentEdit_->loadText(shownContent_);
}

void YPopupAnnotBaseViewController::refreshContent()
{
  // Unsaved typing wins over the stored text. An unchanged text is not loaded again either, as
  // that would lose the undo steps and move the cursor.
  if (!contentEdit_ || changed_ || getAnnotContent(annot_).value_or(QString()) == shownContent_)
    return;
  updateContentEdit();
  contentEdit_->moveCursor(QTextCursor::Start);
  contentEdit_->ensureCursorVisible();
}

void YPopupAnnotBaseViewController::beginEditContent()
{
  if (!contentEdit_)
    return;
  // The window is shown first because a hidden widget cannot take the keyboard focus at once. For
  // a reply it is the root's window that has to appear.
  if (YPopupAnnotViewController* root = rootPopupController()) {
    if (root->view())
      root->view()->show();
  }
  contentEdit_->setFocus(Qt::OtherFocusReason);
  if (QWidget* window = contentEdit_->window())
    window->activateWindow();
  QTextCursor cursor = contentEdit_->textCursor();
  cursor.movePosition(QTextCursor::End);
  contentEdit_->setTextCursor(cursor);
}

// Stores the typed text in one of two ways: through the procedure table when it is there and has
// the entry, else by writing Contents and the date directly. It does nothing unless changed_ is
// set, so it can be called again freely.
void YPopupAnnotBaseViewController::saveEditText()
{
  if (!changed_ || !contentEdit_)
    return;
  const QString text = contentEdit_->toPlainText();
  bool saved = false;
  const bool ok = CallInEngineFrame([&] {
    const HFT table = DUGetHFTByNameAndVersion(atom("RARA:Annot"), 1);
    if (table && table[8]) {
      DDPage page = nullptr;
      const DVPageView view = pageView();
      // A negative number means the view gives no page for the annotation, or there is no view;
      // the page is then found from the annotation itself.
      const int32_t number = view ? DVPageViewGetVisibleAnnotPage(view, annot_) : -1;
      if (number < 0)
        page = YuAcquirePDPageFromAnnot(annot_);
      else
        page = DDDocAcquirePage(YuGetPDDocFromAnnot(annot_), number);
      // Leaves saved false, so the text still counts as changed.
      if (!page)
        return;
      // One unit more than the text, left at zero as the terminator: "abc" takes four units.
      std::vector<uint16_t> buffer(size_t(text.size()) + 1, 0);
      std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
      // The destructor releases the page on leaving the scope, after the store call has used it.
      struct Release {
        DDPage page;
        ~Release() { DDPageRelease(page); }
      } release{page};
      reinterpret_cast<StoreTextProc>(table[8])(page, annot_, buffer.data());
      saved = true;
      return;
    }
    DUText engineText = ASTextFromString(text);
    int32_t length = 0;
    char* bytes = DUTextGetDDTextCopy(engineText, &length);
    // Both the copied bytes and the engine text are freed on leaving the scope, by which time the
    // string object has been made from them.
    struct Free {
      DUText text;
      char* bytes;
      ~Free()
      {
        DUfree(bytes);
        DUTextDestroy(text);
      }
    } freeing{engineText, bytes};
    const DabObj string = DabNewString(DabObjGetDoc(DDAnnotGetDabObj(annot_)), 0, bytes, length);
    // The dictionary and the date change between the two notifications, so listeners hear of the
    // change before it starts and after it is complete. changed_ is still set at this point, so an
    // onAnnotDidChange arriving from here does not reload the edit.
    DDAnnotNotifyWillChange(annot_, atom("Contents"));
    DabDictPut(DDAnnotGetDabObj(annot_), atom("Contents"), string);
    const _t_DUTimeRec date = now();
    DDAnnotSetDate(annot_, &date);
    DDAnnotNotifyDidChange(annot_, atom("Contents"), 0);
    saved = true;
  });
  // A failed save keeps the text marked as changed, so that the next end
  // of the edit or the document's save prompt writes it.
  if (ok && saved) {
    changed_ = false;
    // Read back instead of copying the typed text: the edit yields bare LF line ends, while
    // getAnnotContent gives CR LF, and refreshContent would otherwise see a difference in any text
    // of several lines.
    shownContent_ = getAnnotContent(annot_).value_or(QString());
  }
}

void YPopupAnnotBaseViewController::replaceCharactersInRange(int32_t start, int32_t length,
                                                             const QString& text)
{
  if (contentEdit_ && !contentEdit_->isReadOnly()) {
    QTextCursor cursor(contentEdit_->document());
    // Selects from start up to start + length, so inserting replaces the range: start 4 and length
    // 3 replace the characters at 4, 5 and 6. The insertion also reaches textDidChange, which
    // enters the editor in the active list.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }
  changed_ = true;
  addWaveLines();
}

void YPopupAnnotBaseViewController::popupDelete()
{
  if (contentEdit_ && contentEdit_->textCursor().hasSelection())
    contentEdit_->textCursor().insertText(QString());
}

// Saves before the widget goes, since saveEditText reads the text from the edit. The view is
// detached and deleted later by the event loop; the controller itself is not freed here, which is
// left to delayClose or the caller.
void YPopupAnnotBaseViewController::close()
{
  notePicturesChanged();
  saveEditText();
  if (view_) {
    view_->hide();
    view_->setParent(nullptr);
    view_->deleteLater();
  }
}

// Hides the window at once and leaves saving and freeing to the event loop, so the caller can
// still use the editor until it returns.
void YPopupAnnotBaseViewController::delayClose()
{
  notePicturesChanged();
  if (view_)
    view_->hide();
  // A note window taken out of its page view's map belongs to this step
  // alone: it is freed even when the page view went first.
  const uint64_t generation = generation_;
  QTimer::singleShot(0, this, [this, generation] {
    // The page view went away in the meantime, so close is skipped. A root still frees itself; a
    // reply does not, here or below.
    if (generation != generation_) {
      if (rootPopupController() == this)
        deleteLater();
      return;
    }
    close();
    if (!isReply())
      deleteLater();
  });
}

// Clearing the focus normally ends the edit already, through onResignFirstResponder. The second
// test catches an editor that had no focus, or one whose save failed and which is therefore still
// on the active list.
void YPopupAnnotBaseViewController::endEditing()
{
  if (!contentEdit_)
    return;
  if (contentEdit_->hasFocus())
    contentEdit_->clearFocus();
  if (changed_ || getActivePopupWndDict().contains(this))
    textDidEndEditing();
}

// Tells whether the note window may disappear now. It stays while the mouse is over it or the
// root's own edit has the focus. Past that, a reply answers true straight away, while a note also
// stays as long as its pop-up or its annotation is selected.
bool YPopupAnnotBaseViewController::needHide() const
{
  if (!checkValid())
    return false;
  auto* self = const_cast<YPopupAnnotBaseViewController*>(this);
  YPopupAnnotViewController* root = self->rootPopupController();
  if (!root || !root->view())
    return false;
  const QPoint mouse = root->view()->mapFromGlobal(QCursor::pos());
  if (root->view()->rect().contains(mouse) || root->isEditHasFocus())
    return false;
  if (isReply())
    return true;
  const DVPageView view = pageView();
  const DVDoc doc = view ? DVPageViewToImpl(view)->doc() : nullptr;
  bool held = false;
  CallInEngineFrame([&] {
    held = (doc && YuAVDocIsPopupSelected(doc, popupAnnot_)) || YuIsAnnotInSelection(annot_);
  });
  return !held;
}

void YPopupAnnotBaseViewController::delayHideOnMouseExit()
{
  // The zero delay lets pending events finish first; onDelayHide then asks needHide afresh, so a
  // mouse that has come back keeps the window open.
  performLater(0, &YPopupAnnotBaseViewController::onDelayHide);
}

void YPopupAnnotBaseViewController::onDelayHide()
{
  if (!needHide())
    return;
  YPopupAnnotViewController* root = rootPopupController();
  if (!root)
    return;
  // The picture is refreshed while the window is still visible, and the area is repainted only
  // after it is hidden.
  root->cacheDisplay(false);
  if (root->view())
    root->view()->hide();
  root->repaintArea();
}

// Hides the note window once nothing of the note is selected any more. A reply skips the first
// selection test, as losing its own selection says nothing about the note; the root's pop-up, its
// annotation and its direct replies are then checked together, and any one of them keeps the
// window.
void YPopupAnnotBaseViewController::onUnSelected()
{
  if (!checkValid())
    return;
  bool inSelection = false;
  CallInEngineFrame([&] { inSelection = YuIsAnnotInSelection(annot_); });
  if (!isReply() && inSelection)
    return;
  YPopupAnnotViewController* root = rootPopupController();
  if (!root)
    return;
  const DVPageView view = pageView();
  const DVDoc doc = view ? DVPageViewToImpl(view)->doc() : nullptr;
  bool held = false;
  CallInEngineFrame([&] {
    held = (doc && YuAVDocIsPopupSelected(doc, root->popupAnnot())) ||
           YuIsAnnotInSelection(root->annot()) ||
           (doc && YuIsPopupAnyDirectReplySelected(doc, root->popupAnnot()));
  });
  if (held)
    return;
  if (root->view() && root->view()->isVisible()) {
    // The picture is refreshed only for the active document, but the window is hidden in either
    // case.
    if (doc && doc == DVAppGetActiveDoc())
      root->cacheDisplay(false);
    root->view()->hide();
  }
  root->repaintArea();
}

void YPopupAnnotBaseViewController::delayOnUnSelected()
{
  performLater(0, &YPopupAnnotBaseViewController::onUnSelected);
}

// Voids the steps already scheduled by performLater and makes a pending delayClose take its short
// way out.
void YPopupAnnotBaseViewController::onPageViewWillDestroy()
{
  ++generation_;
}

// Brings labels, colours and the read-only state up to date for any key, but reloads the text only
// for Contents.
void YPopupAnnotBaseViewController::onAnnotDidChange(DUAtom key)
{
  if (!view_)
    return;
  updateLabels();
  updateCtrlColors();
  if (contentEdit_)
    contentEdit_->setReadOnly(isReadOnly());
  // A hidden window shows for a moment, so that its picture is taken again
  // with what changed.
  YPopupAnnotViewController* root = rootPopupController();
  if (root && root->view() && root->view()->isHidden()) {
    root->view()->show();
    root->repaintArea();
    // Scheduled on the root, so its own selection and focus decide whether the window hides again,
    // even when a reply changed.
    root->performLater(0, &YPopupAnnotBaseViewController::onDelayHide);
  }
  // Text typed and not yet stored stays: it is stored when the edit ends.
  if (key == atom("Contents") && !changed_ && contentEdit_) {
    updateContentEdit();
    contentEdit_->moveCursor(QTextCursor::Start);
    contentEdit_->ensureCursorVisible();
  }
}

bool YPopupAnnotBaseViewController::onBecomeFirstResponder()
{
  addWaveLines();
  return true;
}

bool YPopupAnnotBaseViewController::onResignFirstResponder()
{
  removeWaveLines();
  // changed_ counts on its own because a failed save leaves it set with editing_ already false;
  // losing the focus then tries again.
  if (editing_ || changed_)
    textDidEndEditing();
  return true;
}

void YPopupAnnotBaseViewController::textDidChange()
{
  // Only the first change of an edit enters the active list; later keystrokes find editing_ set.
  if (!editing_)
    textDidBeginEditing();
  changed_ = true;
  addWaveLines();
}

void YPopupAnnotBaseViewController::textDidBeginEditing()
{
  editing_ = true;
  QList<YPopupAnnotBaseViewController*>& active = getActivePopupWndDict();
  // Removing first keeps the editor in the list once and moves it to the end, so the latest edit
  // comes last.
  active.removeAll(this);
  active.append(this);
}

void YPopupAnnotBaseViewController::textDidEndEditing()
{
  editing_ = false;
  saveEditText();
  // A text that could not be saved stays with the active editors, so the
  // document's save prompt tries again.
  if (!changed_)
    getActivePopupWndDict().removeAll(this);
}

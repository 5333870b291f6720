// Note windows over real documents: made by drawing an open pop-up, placed
// at the clamped rectangle, with reply sections; saving typed text, closing,
// scrolling away and back, moving by the title bar.
#include "NoteFixtures.h"

#include "BuildinAnnot/PopupAnnotHandler.h"
#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotView.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSysInput.h"
#include "Notification/YSDocChanges.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <cstring>

using namespace note_test;

namespace {

class NoteWindows : public NoteTest {
protected:
  // Only looks the window up and never makes one. Null stands for three states: no map for the
  // page view, no entry for the pop-up, or an entry whose window is gone.
  YPopupAnnotViewController* window()
  {
    YPageViewPopup* popups = map();
    if (!popups)
      return nullptr;
    YPageViewPopup::Entry* entry = popups->find(annot(kPopup));
    return entry ? entry->second.data() : nullptr;
  }

  // Drawing an open pop-up makes its window, and drawing again gives back the one that is there.
  YPopupAnnotViewController* drawnWindow()
  {
    drawAnnots(view_);
    return window();
  }

  // Works out the expected geometry apart from the window: the clamped device rectangle goes to
  // view coordinates, then the view origin comes off. Width and height round the distance between
  // the unrounded edges: 10.4 to 20.6 gives 10, where rounded edges would give 21 - 10 = 11.
  QRect clampedViewRect(DDAnnot popup)
  {
    DVRect rect{};
    GetPopupAnnotRect(view_, popup, &rect);
    _t_DURealRect real{};
    DVPageViewDeviceRectToView(view_, &rect, &real);
    const QPointF origin = YPopupMgr::viewOrigin(view_);
    return QRect(int(std::lround(real.left - origin.x())), int(std::lround(real.top - origin.y())),
                 int(std::lround(real.right - real.left)),
                 int(std::lround(real.bottom - real.top)));
  }

  static void type(YPopupAnnotBaseViewController* editor, const char* text)
  {
    // Keys go in at the caret, so it moves to the end first: "Note text" and "!" must give "Note
    // text!".
    QTextCursor cursor = editor->contentEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->contentEdit()->setTextCursor(cursor);
    QTest::keyClicks(editor->contentEdit(), QString::fromLatin1(text));
  }

  // The text view loses the keyboard focus.
  static void leave(YPopupAnnotBaseViewController* editor)
  {
    // The event is sent straight to the text view and handled before this returns. It works
    // whether or not the widget really had the focus, and real focus does not move.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(editor->contentEdit(), &out);
  }

  // Counts writes of one key of the document's annotations.
  YSDocChangeSubscription countWrites(const char* key, int* writes)
  {
    const DUAtom wanted = atom(key);
    // The callback keeps a copy of the pointer, so the counter must outlive the subscription; the
    // tests declare it first, and locals go in reverse order. Writes to the key count for
    // whichever annotation of the document they touch.
    return YSDocChanges::observe(doc_->getPDDoc(), [=](const YSDocChange& change) {
      if ((change.flags & kYSDocAnnots) && change.annotKey == wanted)
        ++*writes;
    });
  }

  bool modified() const { return (DDDocGetFlags(doc_->getPDDoc()) & DD_DOC_MODIFIED) != 0; }
};

// Posts a drag by (dx, dy) from a point of the note window, then presses
// there; the page view's tracking loop takes the queued events.
class QueuedDrag : public DVInputState {
public:
  // Installs this object as the input state for its lifetime, so a question about held buttons
  // gets `buttons` and not the real mouse.
  QueuedDrag() { DVSetInputState(this); }
  ~QueuedDrag() override { DVSetInputState(nullptr); }
  Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }

  // The move and the release have to be in the queue before the press is sent, because the
  // tracking loop runs inside the press and ends with the release. They go to the parent widget in
  // its own coordinates, while the press goes to the note.
  void run(QWidget* note, QPoint at, QPoint by)
  {
    QWidget* host = note->parentWidget();
    const QPoint global = note->mapToGlobal(at);
    const QPoint to = global + by;
    // Set before the press, so a loop that asks for the button finds it held.
    buttons = Qt::LeftButton;
    QCoreApplication::postEvent(host,
                                new QMouseEvent(QEvent::MouseMove, host->mapFromGlobal(to), to,
                                                Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(host,
                                new QMouseEvent(QEvent::MouseButtonRelease, host->mapFromGlobal(to),
                                                to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // This event can live on the stack because sendEvent() does not take it over, unlike
    // postEvent(), which owns and deletes the two above.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(note, &press);
    // The drag is over once sendEvent() returns. Releasing the button here lets the same object
    // run another drag.
    buttons = Qt::NoButton;
  }

  Qt::MouseButtons buttons = Qt::NoButton;
};

} // namespace

TEST_F(NoteWindows, AnOpenNoteWithRepliesGetsOneWindowWithASectionPerDirectReply)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(map()->popupMap().size(), 1u) << "reply pop-ups are no keys";
  EXPECT_EQ(note->view()->geometry(), clampedViewRect(annot(kPopup)));
  EXPECT_TRUE(note->view()->isVisible());
  EXPECT_EQ(note->contentEdit()->toPlainText(), QStringLiteral("Note text"));

  // The third reply answers the first, not the note, so it gets no section here; it shows up below
  // as the one reply of the first section.
  ASSERT_EQ(note->replyControllers().size(), 2);
  YPopupAnnotReplyViewController* first = note->replyControllers()[0];
  YPopupAnnotReplyViewController* second = note->replyControllers()[1];
  EXPECT_EQ(first->contentEdit()->toPlainText(), QStringLiteral("First reply"));
  EXPECT_EQ(first->numReplies(), 1);
  // The bottom bar is there for a section that has been answered and hidden for one that has not.
  EXPECT_FALSE(first->bottomBar()->isHidden());
  EXPECT_TRUE(first->repliesBtn()->text().contains(QLatin1Char('1')));
  EXPECT_EQ(second->numReplies(), 0);
  EXPECT_TRUE(second->bottomBar()->isHidden());

  // The reply pop-ups lead to their sections and, as roots, to the window.
  EXPECT_EQ(YuFindPopupController(view_, annot(kReply1Popup), 0), first);
  EXPECT_EQ(YuFindPopupController(view_, annot(kReply2Popup), 1), note);
  // writeNotes() gives reply pop-ups no "Open" entry of their own, yet with the root note's window
  // up they count as open.
  EXPECT_TRUE(YuIsPopupAnnotOpen(annot(kReply1Popup), view_));

  // A hidden window leaves its picture; drawing again keeps the window.
  note->cacheDisplay(false);
  EXPECT_TRUE(note->isDisplayCached());
  note->view()->hide();
  // The same pointer comes back and the picture is still kept, so a draw neither replaces a hidden
  // window nor drops its picture.
  EXPECT_EQ(drawnWindow(), note);
  EXPECT_TRUE(note->isDisplayCached());
}

// The page view paints a hidden window's picture where the window stands,
// and a scroll moves both.
TEST_F(NoteWindows, AHiddenWindowsPictureIsPaintedWhereTheWindowStandsAfterAScroll)
{
  ASSERT_TRUE(openNotes(3));
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  note->cacheDisplay(false);
  note->view()->hide();
  YSPageView* pageView = YSPageView::fromHandle(view_);
  // Shifting the client rectangle by 30 is the scroll. settle() then lets the hidden window follow
  // it.
  pageView->setClientRect(pageView->clientRect().translated(0, 30));
  settle();
  // Worked out after the scroll, so it is the new place that both the window and its picture must
  // match.
  const QRect frame = clampedViewRect(annot(kPopup));
  ASSERT_EQ(note->view()->geometry(), frame);

  QImage painted(pageView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // On a transparent ground the alpha of a pixel tells whether anything was painted there.
  painted.fill(Qt::transparent);
  {
    QPainter painter(&painted);
    // The popups draw in client coordinates while the image covers the viewport alone, so the
    // client origin has to move to the image's corner.
    painter.translate(-pageView->clientRect().topLeft());
    YSPainterScope scope(&painter);
    // Drawing runs with page 0 current, and the page that was current before is put back
    // afterwards.
    const int32_t previous = DVPageViewSetPageNum(view_, 0);
    const DVRect everywhere{-100000, -100000, 100000, 100000};
    YuDrawHiddenPopups(view_, 0, &everywhere);
    DVPageViewSetPageNum(view_, previous);
  }
  // Two points inside must be painted and two points 3 pixels outside must stay bare. A picture
  // left at the place before the scroll, 30 away, would cover one of the bare points.
  EXPECT_GT(qAlpha(painted.pixel(frame.center())), 0);
  EXPECT_GT(qAlpha(painted.pixel(frame.topLeft() + QPoint(2, 2))), 0);
  EXPECT_EQ(qAlpha(painted.pixel(frame.center().x(), frame.top() - 3)), 0);
  EXPECT_EQ(qAlpha(painted.pixel(frame.center().x(), frame.bottom() + 3)), 0);
}

// The page view paints a page from a kept copy holding the hidden pictures
// fixed on it: a window hiding or closing, and a new render of the page,
// each show at the next paint.
TEST_F(NoteWindows, APagesKeptCopyFollowsItsPicturesAndItsRender)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  YSPageView* pageView = YSPageView::fromHandle(view_);
  // Waits until the page has a sharp render and no drawing is pending. A render arriving between
  // two grabs could change the pixel for a reason other than the picture.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const YSPageDrawCache* cache = pageView->findDrawCache(0);
    return pageView->dirtyPages().empty() && !pageView->drawTimerActive() && cache &&
           !cache->isBlurry && (!cache->pageImage.isNull() || !cache->tiles.empty());
  }));
  const QPoint inside = note->view()->geometry().center();
  auto painted = [&] { return pageView->viewport()->grab().toImage().pixelColor(inside); };
  // Painted with the window shown, the copy has no picture there.
  note->view()->hide();
  note->view()->show();
  // The colour is thrown away: this paint is here to fill the kept copy while the window is shown,
  // so a stale copy would be noticed below.
  painted();

  note->cacheDisplay(false);
  note->view()->hide();
  const QColor picture = painted();
  YPopupMgr::sharedInstance().closePopupWithPageView(view_, annot(kPopup));
  settle();
  const QColor bare = painted();
  // Were the hidden window's picture missing, or the closed one's kept,
  // both paints would agree.
  EXPECT_NE(bare, picture);

  YSPageDrawCache* cache = pageView->findDrawCache(0);
  ASSERT_NE(cache, nullptr);
  // The render may be one image or a set of tiles, so both are filled; filling a null image does
  // nothing. The next paint turns red only if the kept copy is made again from them.
  cache->pageImage.fill(Qt::red);
  for (YSPageTile& tile : cache->tiles)
    tile.image.fill(Qt::red);
  EXPECT_EQ(painted(), QColor(Qt::red)) << "the page's old render stays";
}

TEST_F(NoteWindows, TypingThenLeavingWritesTheTextAndDateOnceAndNoChangeWritesNothing)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  int writes = 0;
  const YSDocChangeSubscription counting = countWrites("Contents", &writes);

  // With "M" gone, its return shows that a save wrote the date.
  DabDictRemove(DDAnnotGetDabObj(annot(kNote)), atom("M"));
  leave(note);
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(DabDictKnown(DDAnnotGetDabObj(annot(kNote)), atom("M")));

  type(note, "!");
  EXPECT_TRUE(note->changed());
  // A note with unsaved typing is the document's active pop-up window; the save below clears that
  // again.
  EXPECT_EQ(AVDocGetActivePopWnd(doc_->dvDoc()), note);
  leave(note);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(stringEntry(annot(kNote), "Contents"), QStringLiteral("Note text!"));
  EXPECT_TRUE(DabDictKnown(DDAnnotGetDabObj(annot(kNote)), atom("M")));
  EXPECT_EQ(AVDocGetActivePopWnd(doc_->dvDoc()), nullptr);

  // The save has reset the changed state, so leaving once more has nothing to write and the count
  // stays at 1.
  leave(note);
  EXPECT_EQ(writes, 1);
}

TEST_F(NoteWindows, AnEngineErrorWhileSavingKeepsTheTextForTheNextEndOfEdit)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  // While this table is served, the text is stored through its entry 8. With `fail` set the entry
  // raises before it records anything, so `stored` stays empty.
  FakeAnnotTable table;
  table.fail = true;
  type(note, "x");
  leave(note);
  EXPECT_TRUE(table.stored.empty());
  EXPECT_TRUE(note->changed());
  EXPECT_EQ(note->contentEdit()->toPlainText(), QStringLiteral("Note textx"));
  // The save prompt would still find it.
  EXPECT_EQ(AVDocGetActivePopWnd(doc_->dvDoc()), note);

  // No more typing is needed: the note is still marked changed, so simply leaving again repeats
  // the save, and one text is stored, not two.
  table.fail = false;
  leave(note);
  ASSERT_EQ(table.stored.size(), 1u);
  EXPECT_EQ(table.stored[0], QStringLiteral("Note textx"));
  EXPECT_FALSE(note->changed());
  EXPECT_EQ(AVDocGetActivePopWnd(doc_->dvDoc()), nullptr);
}

TEST_F(NoteWindows, TheSavePromptCommitsTheNoteBeingTypedFirst)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  type(note, "y");
  // Until something commits it, typed text lives in the editor alone and the annotation keeps the
  // old words.
  EXPECT_EQ(stringEntry(annot(kNote), "Contents"), QStringLiteral("Note text"));
  // No focus event is sent here, so the commit has to come from saveModified() itself.
  EXPECT_TRUE(doc_->saveModified(true));
  EXPECT_EQ(stringEntry(annot(kNote), "Contents"), QStringLiteral("Note texty"));
  EXPECT_FALSE(note->changed());
}

TEST_F(NoteWindows, ASaveClosesTheWindowsAndTheNextDrawMakesThemAgain)
{
  ASSERT_TRUE(openNotes());
  ASSERT_NE(drawnWindow(), nullptr);
  YPopupAnnotViewController* note = window();
  type(note, "z");
  // Goes straight to the document model and not through saveModified(), so the save itself must
  // set off both the commit and the closing. `note` may be freed by it and is not used again.
  DDDocSave(doc_->getPDDoc(), DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(map()->popupMap().empty());
  // The text went in before the file was written.
  EXPECT_EQ(stringEntry(annot(kNote), "Contents"), QStringLiteral("Note textz"));
  settle();
  YPopupAnnotViewController* again = drawnWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->contentEdit()->toPlainText(), QStringLiteral("Note textz"));
}

// A script or an undo changes an annotation's text as the engine does.
void changeContents(DDAnnot annot, const char* text)
{
  // putString() writes the dictionary directly. The two calls around it are what announce the
  // change under its key, one before and one after.
  DDAnnotNotifyWillChange(annot, atom("Contents"));
  putString(DabObjGetDoc(DDAnnotGetDabObj(annot)), annot, "Contents", text);
  DDAnnotNotifyDidChange(annot, atom("Contents"), 0);
}

TEST_F(NoteWindows, AnIdleNoteKeepsItsCaretAndUndoWhenAnotherNotesTextChanges)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  ASSERT_FALSE(note->replyControllers().isEmpty());
  YPopupAnnotReplyViewController* reply = note->replyControllers().first();
  // Typing and then leaving makes the note idle but not fresh: its text is saved, its caret stands
  // at 10 after "Note text!", and it has something to undo.
  type(note, "!");
  leave(note);
  QTextEdit* edit = note->contentEdit();
  const int caret = edit->textCursor().position();
  // Loading text again puts the caret at 0, so a caret already at 0 could not show whether a
  // reload took place.
  ASSERT_GT(caret, 0);
  ASSERT_TRUE(edit->document()->isUndoAvailable());

  changeContents(reply->annot(), "Changed reply");
  settle();
  EXPECT_EQ(reply->contentEdit()->toPlainText(), QStringLiteral("Changed reply"));
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("Note text!"));
  EXPECT_EQ(edit->textCursor().position(), caret) << "another note's change moved the caret";
  EXPECT_TRUE(edit->document()->isUndoAvailable()) << "another note's change cleared the undo";

  // Its own text changing shows, from the start.
  changeContents(annot(kNote), "New text");
  settle();
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("New text"));
  EXPECT_EQ(edit->textCursor().position(), 0);
}

TEST_F(NoteWindows, AHiddenNotesPictureIsTakenAgainWhenItsAnnotationChanges)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  // The mouse is away from the window, which nothing holds open.
  QCursor::setPos(note->view()->parentWidget()->mapToGlobal(QPoint(2, 2)));
  note->cacheDisplay(false);
  note->view()->hide();
  ASSERT_TRUE(note->isDisplayCached());
  // Asks for the kept picture afresh on each call and samples the middle of its fourth row, inside
  // the title bar.
  auto titleColor = [&] {
    const QImage picture = note->cachedDisplay().toImage();
    return picture.pixelColor(picture.width() / 2, 3);
  };
  ASSERT_GT(titleColor().red(), 200) << "a yellow note";

  // The third component is the one at full strength, which is blue here.
  const _t_DDColorValue blue{1, 0, {0, 0, DU_FIXED_ONE, 0}};
  DDAnnotSetColor(annot(kNote), &blue);
  // By the end of this the picture has been taken again, though the test itself never shows the
  // window.
  settle();
  EXPECT_TRUE(note->view()->isHidden()) << "it hides again once its picture is taken";
  const QColor now = titleColor();
  EXPECT_LT(now.red(), 60);
  EXPECT_GT(now.blue(), 200) << "the picture shows the new colour";

  changeContents(annot(kNote), "Other words");
  settle();
  EXPECT_TRUE(note->view()->isHidden());
  EXPECT_EQ(note->contentEdit()->toPlainText(), QStringLiteral("Other words"));
}

TEST_F(NoteWindows, TheCloseButtonWritesOpenFalseWithoutMarkingTheDocument)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  // Compared with the state before the click and not with false, so it does not matter whether
  // opening or drawing marked the document.
  const bool wasModified = modified();
  note->closeBtn()->click();
  const DabObj open = DabDictGet(DDAnnotGetDabObj(annot(kPopup)), atom("Open"));
  ASSERT_EQ(DabObjGetType(open), DAB_T_BOOLEAN);
  EXPECT_FALSE(DabBooleanValue(open));
  EXPECT_EQ(modified(), wasModified);
  // Closing takes the entry out of the map altogether, unlike scrolling away, which leaves the key
  // with a null window.
  EXPECT_EQ(map()->find(annot(kPopup)), nullptr);
  settle();
  EXPECT_FALSE(YuIsPopupAnnotOpen(annot(kPopup), view_));
  // "Open" is false now, so drawing the pop-up does not bring a window back.
  EXPECT_EQ(drawnWindow(), nullptr);
}

TEST_F(NoteWindows, ScrollingAwayLeavesTheClosedMarkerAndComingBackMakesANewWindow)
{
  ASSERT_TRUE(openNotes(12));
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  // Turns null when the window is deleted, which makes it fit to ask after the scroll, when `note`
  // itself may dangle.
  QPointer<YPopupAnnotViewController> first(note);
  // Pages count from 0, so this is the last of the twelve, far enough to take the first page out
  // of sight.
  DVPageViewGoTo(view_, 11);
  settle();
  // A negative answer means the pop-up is on no visible page. Without that the checks below would
  // prove nothing.
  ASSERT_LT(DVPageViewGetVisibleAnnotPage(view_, annot(kPopup)), 0);
  YPageViewPopup::Entry* entry = map()->find(annot(kPopup));
  ASSERT_NE(entry, nullptr);
  // The key stays and its window is null: this is the marker that tells a note scrolled away from
  // one the user closed.
  EXPECT_TRUE(entry->second.isNull());
  EXPECT_TRUE(first.isNull()) << "the old window closed";

  DVPageViewGoTo(view_, 0);
  settle();
  YPopupAnnotViewController* again = drawnWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->view()->geometry(), clampedViewRect(annot(kPopup)));
}

TEST_F(NoteWindows, ATitleBarMoveWritesTheRectangleAndAClickWithoutMovementWritesNothing)
{
  ASSERT_TRUE(openNotes());
  YPopupAnnotViewController* note = drawnWindow();
  ASSERT_NE(note, nullptr);
  QWidget* noteView = note->view();
  const QPoint inTitle = note->titleBar()->geometry().center();
  const QRect before = noteView->geometry();
  _t_DUFixedRect rect{};
  DDAnnotGetRect(annot(kPopup), &rect);

  int writes = 0;
  const YSDocChangeSubscription counting = countWrites("Rect", &writes);
  QueuedDrag drag;
  // Move and release happen at the press point, so the drag runs in full but covers no distance.
  drag.run(noteView, inTitle, QPoint(0, 0));
  EXPECT_EQ(writes, 0);
  _t_DUFixedRect still{};
  DDAnnotGetRect(annot(kPopup), &still);
  EXPECT_EQ(std::memcmp(&still, &rect, sizeof rect), 0);

  drag.run(noteView, inTitle, QPoint(30, 20));
  // The zero drag left the count at 0, so this 1 is the whole of the second drag, which writes its
  // rectangle once.
  EXPECT_EQ(writes, 1);
  _t_DUFixedRect moved{};
  DDAnnotGetRect(annot(kPopup), &moved);
  EXPECT_NE(std::memcmp(&moved, &rect, sizeof rect), 0);
  // The page rectangle goes through fixed-point numbers: a unit either way.
  const QRect after = noteView->geometry();
  EXPECT_NEAR(after.left(), before.left() + 30, 1);
  EXPECT_NEAR(after.top(), before.top() + 20, 1);
  EXPECT_NEAR(after.width(), before.width(), 1);
  EXPECT_NEAR(after.height(), before.height(), 1);
}

TEST_F(NoteWindows, EntriesNamingEachOtherInACircleAreNotOpen)
{
  const std::string path = folder() + "/circle.pdf";
  tessarin::test::makePdf(path, 1);
  document_test::editFile(path, [](DDDoc pd, DabDoc dab, DabObj) {
    DDPage page = DDDocAcquirePage(pd, 0);
    const DDAnnot a = addAnnot(page, "Text", 50, 700, 70, 720);
    const DDAnnot popup = addAnnot(page, "Popup", 100, 500, 320, 650);
    const DDAnnot b = addAnnot(page, "Text", 50, 600, 70, 620);
    // Builds the circle: the pop-up's parent is `a`, `a` answers `b`, and `b` names the same
    // pop-up again. A walk from the pop-up to its root comes back to where it began.
    putAnnot(a, "IRT", b);
    putAnnot(a, "Popup", popup);
    putAnnot(popup, "Parent", a);
    putAnnot(b, "Popup", popup);
    // The entry says open, so the false answers below come from the circle and not from this
    // value.
    DabDictPut(DDAnnotGetDabObj(popup), atom("Open"), DabNewBoolean(dab, 0, 1));
    DDPageRelease(page);
  });
  doc_ = openShown(path);
  ASSERT_NE(doc_, nullptr);
  view_ = DVDocGetPageView(doc_->dvDoc());
  const std::vector<DDAnnot> annots = pageAnnots(doc_->getPDDoc());
  EXPECT_FALSE(YuIsPopupAnnotOpen(annots[1], view_));
  EXPECT_FALSE(YuIsPopupAnnotOpen(annots[1], nullptr));
  // Nothing is compared here: drawing the annotations and painting the view must simply come to an
  // end despite the circle.
  drawAnnots(view_);
  YSPageView::fromHandle(view_)->viewport()->grab();
}

// A window closing on the next turn while its document closes belongs to
// no page view any more: it must still be freed.
TEST_F(NoteWindows, AWindowClosingAsItsDocumentClosesIsFreed)
{
  ASSERT_TRUE(openNotes());
  QPointer<YPopupAnnotViewController> closing(drawnWindow());
  ASSERT_FALSE(closing.isNull());
  YuClosePopup(annot(kPopup));
  ASSERT_FALSE(closing.isNull()) << "the close waits for the next turn";
  doc_->close(true);
  // The document is gone after the close, so the fixture must not keep pointing at it.
  doc_ = nullptr;
  settle();
  // Qt holds deleteLater() requests until control returns to the event loop. Sending them by hand
  // delivers those still waiting, so the check below does not depend on such a return.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
}

TEST_F(NoteWindows, WithoutACommentsPanelAnOpenThatRespectsItMakesTheWindow)
{
  ASSERT_TRUE(openNotes());
  EXPECT_FALSE(YuIsCommentsPanelOpen(doc_->dvDoc()));
  drawAnnots(view_);
  // Takes the drawn window away first, so a window found later can only come from the open call.
  YuClosePopup(annot(kPopup));
  ASSERT_EQ(window(), nullptr);
  DVDocOpenPopupAnnot(doc_->dvDoc(), annot(kPopup), 1, 1);
  // Asks window() and not drawnWindow(), since a draw could make the window itself and hide a
  // failed open.
  EXPECT_NE(window(), nullptr);
  EXPECT_FALSE(modified());
}

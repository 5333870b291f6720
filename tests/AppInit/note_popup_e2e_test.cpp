// A note in the started program with the annotation services bundle: the
// mouse over a note shows its text in the comment tooltip; an open note's
// window takes typing from the keyboard, leaving the text stores it, and
// the saved file reopened through the engine holds the new text; an undo
// of that change shows in the window still open. A note window closes by
// its close box, Escape, its menu and a second double-click, a note without
// a pop-up opens one, and a right click on a window followed by Escape and
// the wheel leaves the program running.
#include "AnnotsBundle.h"

#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "BuildinAnnot/YTooltipView.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YuAnnotView.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuCommand.h"
#include "PopupMenuProbe.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace annots_test;

// Page 0: a Text note "old" by Ann in orange with its pop-up, open or
// closed, and one "other" without a pop-up, over which the tooltip shows;
// page 1 is blank.
std::string writeNote(const QString& path, bool open = true)
{
  // The order of the page's annotations is relied on by the tests, which fetch them by index: 0 is
  // the orange note, 1 its pop-up and 2 the note without one. Page, note and catalog numbers are
  // reserved early because these objects refer to one another.
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int note = w.reserve();
  // The pop-up names the note as its parent and the note names the pop-up, so the note's number is
  // reserved before either body is written.
  const int popup = w.add("<< /Type /Annot /Subtype /Popup /Rect [300 600 500 700] /Open " +
                          std::string(open ? "true" : "false") + " /Parent " + ref(note) + " >>");
  w.set(note, "<< /Type /Annot /Subtype /Text /Rect [100 650 120 670] /T (Ann) /Contents (old) "
              "/C [1 0.8 0] /Popup " +
                  ref(popup) + " >>");
  const int other =
      w.add("<< /Type /Annot /Subtype /Text /Rect [100 400 120 420] /T (Bo) /Contents (other) >>");
  w.set(page, "<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + " /Annots [" +
                  ref(note) + " " + ref(popup) + " " + ref(other) + "] >>");
  const int blank = w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + " >>");
  w.set(pages, "<< /Type /Pages /Count 2 /Kids [" + ref(page) + " " + ref(blank) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

// The open pop-up's window comes with the page view's drawing, idle as a
// picture until the mouse comes over it; null when it does not show.
YPopupAnnotViewController* openWindow(Shown& s, DDAnnot popup)
{
  // Works in two waits. The first asks for a repaint at every try, because drawing the page is
  // what creates the window; the second follows the mouse move that turns the picture into a live
  // widget. Either one running out gives null, so callers must check the result.
  YPopupAnnotViewController* window = nullptr;
  const bool came = started_app::waitFor([&] {
    s.area->viewport()->update();
    YPageViewPopup* map = YPopupMgr::sharedInstance().mapWithPageView(s.view);
    YPageViewPopup::Entry* entry = map ? map->find(popup) : nullptr;
    window = entry ? entry->second.data() : nullptr;
    return window && window->view();
  });
  if (!came)
    return nullptr;
  QTest::mouseMove(s.area->viewport(), window->view()->geometry().center());
  if (!started_app::waitFor([&] { return window && window->view()->isVisible(); }))
    return nullptr;
  return window;
}

// Typed at the focused widget, as the keyboard does; whileEditing runs
// before the focus leaves the note, which stores the text.
template <class WhileEditing>
void typeAtEnd(Shown& s, YPopupAnnotViewController* window, const QString& text,
               WhileEditing whileEditing)
{
  // The click gives the text the keyboard focus but may put the cursor anywhere in it. Ctrl+End
  // then moves it to the end, so that typing " and new" into "old" gives "old and new".
  QTest::mouseClick(window->contentEdit()->viewport(), Qt::LeftButton);
  settle();
  // A failed assertion leaves this helper alone, not the calling test, so callers compare the
  // stored text afterwards.
  ASSERT_EQ(QApplication::focusWidget(), window->contentEdit());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), text);
  settle();
  whileEditing();
  // Moving the focus to the page is the step that stores the text. Without it the annotation would
  // keep its old contents.
  s.area->setFocus(Qt::MouseFocusReason);
  settle();
}

class NotePopupEndToEnd : public BundleTest {};

TEST_F(NotePopupEndToEnd, HoverShowsTheTextAndTypedTextSurvivesSavingAndReopening)
{
  started_app::run([] {
    QTemporaryDir files;
    const std::string path = writeNote(files.filePath("note.pdf"));
    Shown s;
    show(s, path);
    ASSERT_FALSE(HasFailure());
    const DDDoc pd = s.doc->getPDDoc();
    const DDAnnot note = annotAt(pd, 0, 0);
    const DDAnnot popup = annotAt(pd, 0, 1);

    // The point is the middle of the second note, whose rectangle runs from 100 to 120 across and
    // from 400 to 420 up the page.
    QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 110, 410));
    settle();
    YTooltipView* tooltip = YTooltipView::sharedToolTip();
    ASSERT_NE(tooltip, nullptr) << "start-up installs the tooltip";
    EXPECT_EQ(tooltip->strText(), QStringLiteral("other"));
    // Just the end of the title is compared, which leaves room for anything shown before the
    // author's name.
    EXPECT_TRUE(tooltip->strTitle().endsWith(QStringLiteral("Bo")))
        << tooltip->strTitle().toStdString();
    EXPECT_FALSE(s.doc->isModified());

    YPopupAnnotViewController* window = openWindow(s, popup);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(YuIsPopupAnnotOpen(popup, s.view));
    EXPECT_FALSE(s.doc->isModified());

    // Runs with the new text already typed but the focus still in the note, which shows that
    // typing by itself does not write to the annotation.
    typeAtEnd(s, window, QStringLiteral(" and new"), [&] {
      EXPECT_EQ(contentsText(note), QStringLiteral("old")) << "stored when the edit ends";
    });
    EXPECT_EQ(contentsText(note), QStringLiteral("old and new"));
    EXPECT_TRUE(s.doc->isModified());
    ASSERT_TRUE(s.doc->save());

    // The saved file is read by a second, separate document, so the text cannot come from the one
    // still open in the program.
    DDDoc reopened = tessarin::test::openDoc(path);
    EXPECT_EQ(contentsText(annotAt(reopened, 0, 0)), QStringLiteral("old and new"));
    DDDocClose(reopened);
    YSDocumentController::shared().closeAll();
  });
}

// A missing menu item counts as disabled. The item is acquired, so it is released again before
// returning.
bool saveEnabled()
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Save");
  const bool enabled = item && DVMenuItemIsEnabled(item);
  DVMenuItemRelease(item);
  return enabled;
}

TEST_F(NotePopupEndToEnd, OpeningAndClosingANotesWindowAndScrollingAreNoEdit)
{
  started_app::run([] {
    QTemporaryDir files;
    const std::string path = writeNote(files.filePath("read.pdf"), false);
    Shown s;
    show(s, path);
    ASSERT_FALSE(HasFailure());
    const DDAnnot popup = annotAt(s.doc->getPDDoc(), 0, 1);
    QWidget* window = s.doc->frameWindow();
    // Checks the three places where an edit would show: the document's modified flag, the Save
    // command and the asterisk in the window title. Events are settled first, so that a change
    // still on its way is not missed.
    auto unchanged = [&](const char* step) {
      settle();
      EXPECT_FALSE(s.doc->isModified()) << step;
      EXPECT_FALSE(saveEnabled()) << step;
      EXPECT_FALSE(window->windowTitle().contains(QLatin1Char('*')))
          << step << ": " << window->windowTitle().toStdString();
    };

    // A double-click on the note opens its window.
    QTest::mouseDClick(s.area->viewport(), Qt::LeftButton, Qt::NoModifier,
                       onViewport(s, 0, 110, 660));
    // Each try asks for a repaint, as the window comes with the page's drawing. The open state is
    // awaited first and the window's view separately below, since the first may be true before the
    // second exists.
    ASSERT_TRUE(started_app::waitFor([&] {
      s.area->viewport()->update();
      return YuIsPopupAnnotOpen(popup, s.view) != 0;
    }));
    unchanged("open");
    YPopupAnnotViewController* note = nullptr;
    ASSERT_TRUE(started_app::waitFor([&] {
      s.area->viewport()->update();
      YPageViewPopup* map = YPopupMgr::sharedInstance().mapWithPageView(s.view);
      YPageViewPopup::Entry* entry = map ? map->find(popup) : nullptr;
      note = entry ? entry->second.data() : nullptr;
      return note && note->view();
    }));
    // The window wears the note's colour.
    const QImage shot = note->view()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The sample lies half way across and three pixels down, inside the title bar. The note's
    // colour 1 0.8 0 is 255, 204, 0 and passes all three bounds; plain white would fail on blue.
    const QColor top = shot.pixelColor(shot.width() / 2, 3);
    EXPECT_GT(top.red(), 200);
    EXPECT_GT(top.green(), 150);
    EXPECT_LT(top.blue(), 100) << "the title bar is the note's orange-yellow";

    DVPageViewScrollTo(s.view, 0, 300);
    unchanged("scroll");
    YuClosePopupAnnot(popup);
    unchanged("close");

    // Closing the document asks nothing.
    Notes notes;
    // Messages are collected from just above this line, so whatever is caught belongs to the
    // closing of the document. A question about saving would mean that reading the note had
    // counted as an edit.
    YSDocumentController::shared().closeAll();
    settle();
    EXPECT_TRUE(notes.messages.isEmpty()) << notes.messages.join(QLatin1Char('|')).toStdString();
  });
}

TEST_F(NotePopupEndToEnd, AnOpenNoteWindowShowsTheTextAnUndoBringsBack)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeNote(files.filePath("note.pdf")));
    ASSERT_FALSE(HasFailure());
    const DDAnnot note = annotAt(s.doc->getPDDoc(), 0, 0);
    YPopupAnnotViewController* window = openWindow(s, annotAt(s.doc->getPDDoc(), 0, 1));
    ASSERT_NE(window, nullptr);
    // Nothing needs checking during the edit here, so the callback is empty; the call still ends
    // by storing the text, which gives Undo something to take back.
    typeAtEnd(s, window, QStringLiteral(" and new"), [] {});
    ASSERT_EQ(contentsText(note), QStringLiteral("old and new"));

    started_app::runCommand("Undo");
    EXPECT_EQ(contentsText(note), QStringLiteral("old"));
    // The same window is used as before the undo, without closing or reopening it, so its text
    // must have been refreshed in place.
    EXPECT_EQ(window->contentEdit()->toPlainText(), QStringLiteral("old"))
        << "the open window shows the text the undo brought back";
    YSDocumentController::shared().closeAll();
  });
}

// What the document's frame window shows at a point of the page view's
// viewport.
QColor shownAt(const Shown& s, QPoint at)
{
  // Grabs the whole frame window and not the viewport alone, so that whatever lies over the page
  // is in the picture. The point is mapped into the frame window and used directly as a pixel
  // position, which presumes one pixel per unit.
  QWidget* top = s.doc->frameWindow();
  const QImage shot = top->grab().toImage();
  return shot.pixelColor(s.area->viewport()->mapTo(top, at));
}

bool isPaper(const QColor& c)
{
  return c.red() > 235 && c.green() > 235 && c.blue() > 235;
}

// The note's colour, or the same under the 0.75 picture of a hidden window.
bool isNoteColor(const QColor& c, const QColor& note)
{
  // Three quarters opacity over white moves a channel a quarter of the way to 255, so that much is
  // allowed, plus 16. For 255, 204, 0 the allowances are 16, 28 and 79: a faded blue of about 64
  // passes, while white fails, being 51 away on green.
  auto near = [](int shown, int wanted) {
    return std::abs(shown - wanted) <= std::abs(255 - wanted) / 4 + 16;
  };
  return near(c.red(), note.red()) && near(c.green(), note.green()) && near(c.blue(), note.blue());
}

// Looks once, without waiting or repainting. Null means that the page view has no pop-up map, the
// map has no entry for this pop-up, or the entry holds no window.
YPopupAnnotViewController* windowOf(const Shown& s, DDAnnot popup)
{
  YPageViewPopup* map = YPopupMgr::sharedInstance().mapWithPageView(s.view);
  YPageViewPopup::Entry* entry = map ? map->find(popup) : nullptr;
  return entry ? entry->second.data() : nullptr;
}

// Where the window's title bar shows, in the viewport.
QPoint titleOf(YPopupAnnotViewController* window)
{
  // Three pixels below the top edge falls within the title bar. Callers that close the window take
  // this point beforehand, as the window can no longer be asked for it afterwards.
  const QRect frame = window->view()->geometry();
  return QPoint(frame.center().x(), frame.top() + 3);
}

// A right click through the window system, which makes the context-menu
// event as on the desktop.
void rightClick(QWidget* widget, QPoint at)
{
  // The click goes to the top-level window's handle, so the point has to be mapped from the widget
  // into that window. The window must already have been shown, or it has no handle.
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, widget->mapTo(top, at));
}

// The note window's menu item of that text, chosen while its menu is up.
bool chooseFromMenu(const std::function<void()>& open, const QString& text)
{
  // False means that no enabled item has that text. The menu is closed on both paths, and before
  // the action is triggered, so the command runs with the menu out of the way; neither is touched
  // after the trigger.
  bool found = false;
  withPopupMenu(open, [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text && action->isEnabled()) {
        found = true;
        menu->close();
        action->trigger();
        return;
      }
    }
    menu->close();
  });
  return found;
}

int darkPixels(QWidget* widget)
{
  const QImage shot = widget->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100)
        ++dark;
  return dark;
}

bool openEntry(DDAnnot popup)
{
  // Reads the pop-up's own dictionary, not the state the page view keeps. A missing or non-boolean
  // Open entry counts as closed, and the type is tested before the value is taken.
  const DabObj open = DabDictGet(DDAnnotGetDabObj(popup), DUAtomFromString("Open"));
  return DabObjGetType(open) == DAB_T_BOOLEAN && DabBooleanValue(open);
}

// Reading a note never marks the document changed.
void expectUnchanged(const Shown& s, const std::string& step)
{
  settle();
  EXPECT_FALSE(s.doc->isModified()) << step;
  EXPECT_FALSE(saveEnabled()) << step;
  EXPECT_FALSE(s.doc->frameWindow()->windowTitle().contains(QLatin1Char('*'))) << step;
}

// Double-clicks the note and waits for its window, shown live under the
// mouse.
// The double-click comes a while after any earlier click, so that it counts
// two.
constexpr int kApart = 600;

YPopupAnnotViewController* doubleClickOpen(Shown& s, QPoint noteAt, DDAnnot note)
{
  // The last argument is a delay in milliseconds before the double-click. Without it the presses
  // could join a click made just before, and the count of clicks would be wrong.
  QTest::mouseDClick(s.area->viewport(), Qt::LeftButton, Qt::NoModifier, noteAt, kApart);
  YPopupAnnotViewController* window = nullptr;
  const bool came = started_app::waitFor([&] {
    s.area->viewport()->update();
    // The pop-up is looked up from the note at every try, because a note that has none gets one
    // through this double-click. Until then the entry is no dictionary and the wait goes on.
    const DabObj popup = DabDictGet(DDAnnotGetDabObj(note), DUAtomFromString("Popup"));
    window = DabObjGetType(popup) == DAB_T_DICT ? windowOf(s, DDAnnotFromDabObj(popup)) : nullptr;
    return window && window->view();
  });
  if (!came)
    return nullptr;
  QTest::mouseMove(s.area->viewport(), window->view()->geometry().center());
  if (!started_app::waitFor([&] { return window && window->view()->isVisible(); }))
    return nullptr;
  // Laid out, as the next turns of the event loop leave it on the screen.
  settle();
  return window;
}

TEST_F(NotePopupEndToEnd, ANoteWindowClosesByItsCloseBoxEscapeItsMenuAndASecondDoubleClick)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeNote(files.filePath("close.pdf"), false));
    ASSERT_FALSE(HasFailure());
    const DDAnnot note = annotAt(s.doc->getPDDoc(), 0, 0);
    const DDAnnot popup = annotAt(s.doc->getPDDoc(), 0, 1);
    const QPoint noteAt = onViewport(s, 0, 110, 660);
    // The note's colour 1 0.8 0 in steps of 255: 255, 204 and 0.
    const QColor orange(255, 204, 0);

    // The ways are tried in turn on the same document, so each must leave the note closed for the
    // next to open it. An assertion failing inside a close function leaves that function alone,
    // which is why the loop asks HasFailure afterwards.
    struct Way {
      const char* name;
      std::function<void(YPopupAnnotViewController*)> close;
    };
    const Way ways[] = {
        {"its close box",
         [&](YPopupAnnotViewController* window) {
           ASSERT_TRUE(window->closeBtn()->isVisible());
           EXPECT_GT(darkPixels(window->closeBtn()), 4) << "the close box shows its cross";
           QTest::mouseClick(window->closeBtn(), Qt::LeftButton);
         }},
        {"Escape in its text",
         [&](YPopupAnnotViewController* window) {
           // The text must have the focus, so that Escape is handled by the note's editor; the
           // next way sends the same key with the focus on the page instead.
           QTest::mouseClick(window->contentEdit()->viewport(), Qt::LeftButton);
           settle();
           ASSERT_EQ(QApplication::focusWidget(), window->contentEdit());
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Escape on the page",
         [&](YPopupAnnotViewController*) {
           s.area->setFocus(Qt::MouseFocusReason);
           settle();
           // Escape on the page acts on the selected annotation, so the selection made by the
           // opening double-click must still be there.
           ASSERT_EQ(DVDocGetSelectionType(s.doc->dvDoc()), DUAtomFromString("Annotation"))
               << "the double-click selected the note";
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"its menu",
         [&](YPopupAnnotViewController* window) {
           EXPECT_TRUE(
               chooseFromMenu([&] { rightClick(window->view(), window->view()->rect().center()); },
                              QStringLiteral("Close Pop-up Note")));
         }},
        {"a second double-click",
         [&](YPopupAnnotViewController*) {
           // Opening left the mouse over the window, so it is brought back to the note before the
           // second double-click.
           QTest::mouseMove(s.area->viewport(), noteAt);
           QTest::mouseDClick(s.area->viewport(), Qt::LeftButton, Qt::NoModifier, noteAt, kApart);
         }},
    };
    for (const Way& way : ways) {
      YPopupAnnotViewController* window = doubleClickOpen(s, noteAt, note);
      ASSERT_NE(window, nullptr) << way.name;
      const QPoint title = titleOf(window);
      EXPECT_TRUE(isNoteColor(shownAt(s, title), orange)) << way.name;
      expectUnchanged(s, std::string("open, before ") + way.name);

      way.close(window);
      ASSERT_FALSE(HasFailure()) << way.name;
      // Waits for both signs of closing: the window gone from the map, and white paper where the
      // title bar stood. The second catches a picture of the window left behind on the page.
      EXPECT_TRUE(started_app::waitFor([&] {
        s.area->viewport()->update();
        return !windowOf(s, popup) && isPaper(shownAt(s, title));
      })) << way.name
          << " leaves the window on the page";
      // The Open entry in the document and the state held for the page view are separate, and both
      // must say closed.
      EXPECT_FALSE(openEntry(popup)) << way.name;
      EXPECT_FALSE(YuIsPopupAnnotOpen(popup, s.view)) << way.name;
      expectUnchanged(s, std::string("closed by ") + way.name);
      // The mouse is parked on an empty part of the page, so the next round does not begin with it
      // over the note.
      QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 400, 300));
      settle();
    }
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(NotePopupEndToEnd, WithTheSelectToolDoubleClicksOpenAndCloseTheNoteInTurn)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeNote(files.filePath("select.pdf"), false));
    ASSERT_FALSE(HasFailure());
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    const DDAnnot note = annotAt(s.doc->getPDDoc(), 0, 0);
    const DDAnnot popup = annotAt(s.doc->getPDDoc(), 0, 1);
    const QPoint noteAt = onViewport(s, 0, 110, 660);
    // The second round shows that closing leaves the note able to be opened again, not just that
    // one open and one close work.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      QTest::mouseMove(s.area->viewport(), noteAt);
      YPopupAnnotViewController* window = doubleClickOpen(s, noteAt, note);
      ASSERT_NE(window, nullptr) << "a double-click opens the note";
      const QPoint title = titleOf(window);
      // The helper ends with the mouse over the window, so it returns to the note for the closing
      // double-click.
      QTest::mouseMove(s.area->viewport(), noteAt);
      QTest::mouseDClick(s.area->viewport(), Qt::LeftButton, Qt::NoModifier, noteAt, kApart);
      EXPECT_TRUE(started_app::waitFor([&] {
        s.area->viewport()->update();
        return !windowOf(s, popup) && isPaper(shownAt(s, title));
      })) << "a second double-click closes it";
      EXPECT_FALSE(YuIsPopupAnnotOpen(popup, s.view));
      expectUnchanged(s, "opened and closed with the select tool");
      QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 400, 300));
      settle();
    }
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(NotePopupEndToEnd, ATextNoteWithoutAPopupOpensANoteWindowOnDoubleClick)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeNote(files.filePath("bare.pdf"), false));
    ASSERT_FALSE(HasFailure());
    const DDDoc pd = s.doc->getPDDoc();
    const DDAnnot bare = annotAt(pd, 0, 2);
    const QPoint noteAt = onViewport(s, 0, 110, 410);

    YPopupAnnotViewController* window = doubleClickOpen(s, noteAt, bare);
    ASSERT_NE(window, nullptr) << "a double-click on a note without a pop-up opens a window";
    EXPECT_EQ(window->contentEdit()->toPlainText(), QStringLiteral("other"));
    // This note has no colour entry of its own, and its window is expected in yellow.
    EXPECT_TRUE(isNoteColor(shownAt(s, titleOf(window)), QColor(Qt::yellow)))
        << "the grab shows the note window";
    // The note's text shows: dark letters on the text's white.
    QWidget* top = s.doc->frameWindow();
    // The editor's rectangle is worked out in the frame window's coordinates, because the picture
    // is taken of that window and cut down to the text. Counting dark pixels there leaves out the
    // title bar and the close box.
    const QRect text(window->contentEdit()->mapTo(top, QPoint(0, 0)),
                     window->contentEdit()->size());
    ASSERT_GT(text.height(), 8);
    const QImage shot = top->grab().toImage().copy(text);
    int letters = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        letters += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(letters, 10) << "the window shows the note's text";
    // Beside the note, on the page.
    EXPECT_GT(window->view()->geometry().left(), noteAt.x());
    expectUnchanged(s, "opened");

    const QPoint title = titleOf(window);
    QTest::mouseClick(window->closeBtn(), Qt::LeftButton);
    EXPECT_TRUE(started_app::waitFor([&] {
      s.area->viewport()->update();
      return isPaper(shownAt(s, title));
    }));
    expectUnchanged(s, "closed");

    // Opening it again takes the pop-up made the first time.
    ASSERT_NE(doubleClickOpen(s, noteAt, bare), nullptr);
    DDPage page = DDDocAcquirePage(pd, 0);
    // The page began with three annotations, and the first opening added a pop-up. Four shows that
    // the second opening reused it; another new one would make five. The document still has to
    // count as unchanged.
    EXPECT_EQ(DDPageGetNumAnnots(page), 4);
    DDPageRelease(page);
    expectUnchanged(s, "opened again");
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(NotePopupEndToEnd, ARightClickOnANoteWindowThenEscapeAndTheWheelLeaveItRunning)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeNote(files.filePath("menu.pdf"), false));
    ASSERT_FALSE(HasFailure());
    const DDAnnot note = annotAt(s.doc->getPDDoc(), 0, 0);
    YPopupAnnotViewController* window = doubleClickOpen(s, onViewport(s, 0, 110, 660), note);
    ASSERT_NE(window, nullptr);

    QStringList items;
    // titleOf answers in the viewport's coordinates, while rightClick wants a point within the
    // window, so the window's position is taken off. For a window 200 wide at 300, 100 the title
    // is at 399, 103 and the click at 99, 3.
    withPopupMenu([&] { rightClick(window->view(), titleOf(window) - window->view()->pos()); },
                  [&](QMenu* menu) {
                    for (const QAction* action : menu->actions())
                      if (!action->isSeparator())
                        items << action->text();
                    QTest::keyClick(menu, Qt::Key_Escape);
                  });
    EXPECT_TRUE(items.contains(QStringLiteral("Close Pop-up Note")))
        << items.join('|').toStdString();
    settle();
    // After the menu has closed there may be no focused widget, and a key cannot be sent to null,
    // so the page area takes it instead.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.area,
                    Qt::Key_Escape);
    for (int turn = 0; turn < 6; ++turn) {
      const QPointF at(300, 300);
      // A delta of -120 is one notch of an ordinary wheel towards the user. Events are settled
      // after every turn, so that the scrolling and repainting it causes happen while the note's
      // window may still be up.
      QWheelEvent wheel(at, s.area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(s.area->viewport(), &wheel);
      settle();
    }
    // A click on the page lets the selection go.
    QTest::mouseClick(s.area->viewport(), Qt::LeftButton, Qt::NoModifier,
                      onViewport(s, 0, 450, 200));
    settle();
    // Reaching this line with the frame window visible is the main result: the menu, the keys, the
    // wheel and the click have all been handled without bringing the program down. The documents
    // are then closed and settled to cover the teardown as well.
    EXPECT_TRUE(s.doc->frameWindow()->isVisible());
    YSDocumentController::shared().closeAll();
    settle();
  });
}

} // namespace

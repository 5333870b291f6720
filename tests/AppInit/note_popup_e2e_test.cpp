// A note in the started program with the annotation services bundle: the
// mouse over a note shows its text in the comment tooltip; an open note's
// window takes typing from the keyboard, leaving the text stores it, and
// the saved file reopened through the engine holds the new text; an undo
// of that change shows in the window still open.
#include "AnnotsBundle.h"

#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "BuildinAnnot/YTooltipView.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/YuAnnotView.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuCommand.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

// Page 0: a Text note "old" by Ann in orange with its pop-up, open or
// closed, and one "other" without a pop-up, over which the tooltip shows;
// page 1 is blank.
std::string writeNote(const QString& path, bool open = true)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int note = w.reserve();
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
  QTest::mouseClick(window->contentEdit()->viewport(), Qt::LeftButton);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), window->contentEdit());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), text);
  settle();
  whileEditing();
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

    QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 110, 410));
    settle();
    YTooltipView* tooltip = YTooltipView::sharedToolTip();
    ASSERT_NE(tooltip, nullptr) << "start-up installs the tooltip";
    EXPECT_EQ(tooltip->strText(), QStringLiteral("other"));
    EXPECT_TRUE(tooltip->strTitle().endsWith(QStringLiteral("Bo")))
        << tooltip->strTitle().toStdString();
    EXPECT_FALSE(s.doc->isModified());

    YPopupAnnotViewController* window = openWindow(s, popup);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(YuIsPopupAnnotOpen(popup, s.view));
    EXPECT_FALSE(s.doc->isModified());

    typeAtEnd(s, window, QStringLiteral(" and new"), [&] {
      EXPECT_EQ(contentsText(note), QStringLiteral("old")) << "stored when the edit ends";
    });
    EXPECT_EQ(contentsText(note), QStringLiteral("old and new"));
    EXPECT_TRUE(s.doc->isModified());
    ASSERT_TRUE(s.doc->save());

    DDDoc reopened = tessarin::test::openDoc(path);
    EXPECT_EQ(contentsText(annotAt(reopened, 0, 0)), QStringLiteral("old and new"));
    DDDocClose(reopened);
    YSDocumentController::shared().closeAll();
  });
}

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
    typeAtEnd(s, window, QStringLiteral(" and new"), [] {});
    ASSERT_EQ(contentsText(note), QStringLiteral("old and new"));

    started_app::runCommand("Undo");
    EXPECT_EQ(contentsText(note), QStringLiteral("old"));
    EXPECT_EQ(window->contentEdit()->toPlainText(), QStringLiteral("old"))
        << "the open window shows the text the undo brought back";
    YSDocumentController::shared().closeAll();
  });
}

} // namespace

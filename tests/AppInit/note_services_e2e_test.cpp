// Notes in the started program with the annotation services bundle and a
// test plug-in serving "Spell" and the "Comments" panel: the spelling marks,
// the note's menu items, adding and removing a word and the spelling check
// all go through the plug-in, and the text it corrects is stored; a reply's
// replies button shows the panel with the reply selected, and while the
// panel is shown a plug-in's respectful open makes no window.
#include "AnnotsBundle.h"
#include "ViewerTestSupport.h"

#include "BuildinAnnot/PopupAnnotHandler.h"
#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Fixtures.h"
#include "NoteProbe/NoteProbeState.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

enum { kNote, kPopup, kReply, kReplyPopup, kAnswer };

// Page 0: a Text note "teh cat" with its open pop-up, a reply to it with
// its pop-up, and an answer to the reply.
std::string writeNotes(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int note = w.reserve();
  const int popup = w.reserve();
  const int reply = w.reserve();
  const int replyPopup = w.reserve();
  const int answer = w.reserve();
  w.set(note, "<< /Type /Annot /Subtype /Text /Rect [100 650 120 670] /T (Ann) "
              "/Contents (teh cat) /Popup " +
                  ref(popup) + " >>");
  w.set(popup, "<< /Type /Annot /Subtype /Popup /Rect [300 480 520 700] /Open true /Parent " +
                   ref(note) + " >>");
  w.set(reply, "<< /Type /Annot /Subtype /Text /Rect [100 600 120 620] /T (Bo) "
               "/Contents (First reply) /IRT " +
                   ref(note) + " /Popup " + ref(replyPopup) + " >>");
  w.set(replyPopup,
        "<< /Type /Annot /Subtype /Popup /Rect [300 300 520 400] /Parent " + ref(reply) + " >>");
  w.set(answer, "<< /Type /Annot /Subtype /Text /Rect [100 550 120 570] /T (Cy) "
                "/Contents (Answer) /IRT " +
                    ref(reply) + " >>");
  w.set(page, "<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + " /Annots [" +
                  ref(note) + " " + ref(popup) + " " + ref(reply) + " " + ref(replyPopup) + " " +
                  ref(answer) + "] >>");
  w.set(pages, "<< /Type /Pages /Count 1 /Kids [" + ref(page) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

YPopupAnnotViewController* windowOf(const Shown& s, DDAnnot popup)
{
  YPageViewPopup* map = YPopupMgr::sharedInstance().mapWithPageView(s.view);
  YPageViewPopup::Entry* entry = map ? map->find(popup) : nullptr;
  return entry ? entry->second.data() : nullptr;
}

// The window the page view's drawing makes for the open pop-up.
YPopupAnnotViewController* drawnWindow(const Shown& s, DDAnnot popup)
{
  YPopupAnnotViewController* window = nullptr;
  started_app::waitFor([&] {
    s.area->viewport()->update();
    window = windowOf(s, popup);
    return window && window->view();
  });
  return window;
}

// The annotation services bundle of the build and the test plug-in, in a
// plug-ins folder of the test's own.
class NoteServicesEndToEnd : public testing::Test {
protected:
  void SetUp() override
  {
    const QString annots = plugins_.filePath(QStringLiteral("Annots.ynokplugin"));
    QDir().mkpath(annots);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ANNOTS_PLUGINS_DIR "/Annots.ynokplugin/Annots.so"),
                            annots + QStringLiteral("/Annots.so")));
    probe_ = viewer_test::InstallTestPlugin(plugins_.path(), "NoteProbe");
  }

  template <class Body> void run(Body body)
  {
    const QString folder = plugins_.path();
    started_app::runWith([folder] { AppSetPluginsFolder(folder); }, body);
  }

  const NoteProbeState* state() const
  {
    auto get = reinterpret_cast<NoteProbeGetStateProc>(
        viewer_test::MappedPluginSymbol(probe_, "NoteProbeGetState"));
    return get ? get() : nullptr;
  }

  // Shows the notes file at 100 % and answers the note's window, made by
  // drawing and live under the mouse; null when it did not come.
  YPopupAnnotViewController* openNoteWindow(Shown& s, const QTemporaryDir& files)
  {
    show(s, writeNotes(files.filePath("notes.pdf")));
    if (HasFailure())
      return nullptr;
    YPopupAnnotViewController* window = drawnWindow(s, annotAt(s.doc->getPDDoc(), 0, kPopup));
    if (!window)
      return nullptr;
    QTest::mouseMove(s.area->viewport(), window->view()->geometry().center());
    return started_app::waitFor([&] { return window->view()->isVisible(); }) ? window : nullptr;
  }

  // The note items of the pop-up's menu at the middle of a character of
  // its text, one name a line; runs the item named `run` when given.
  std::string noteMenu(const Shown& s, YPopupAnnotViewController* window, DDAnnot popup,
                       int position, const char* run = nullptr) const
  {
    auto menu = reinterpret_cast<NoteProbeNoteMenuProc>(
        viewer_test::MappedPluginSymbol(probe_, "NoteProbeNoteMenu"));
    if (!menu)
      return "no menu procedure";
    QTextCursor cursor(window->contentEdit()->document());
    cursor.setPosition(position);
    const QPoint screen = window->contentEdit()->viewport()->mapToGlobal(
        window->contentEdit()->cursorRect(cursor).center() + QPoint(2, 0));
    const QPointF view =
        QPointF(screen) - DVPageViewToImpl(s.view)->viewPointToScreen(QPointF(0, 0));
    int32_t x = 0, y = 0;
    DVPageViewViewPointToDevice(s.view, float(view.x()), float(view.y()), &x, &y);
    char names[2048] = {};
    menu(s.view, popup, x, y, run, names, sizeof names);
    return names;
  }

  QTemporaryDir plugins_;
  QString probe_;
};

const std::string kTextItems = "ynok:note:UndoTextChange\nynok:note:RedoTextChange\n"
                               "ynok:note:UndoTextChangeEnd\nynok:note:CutText\n"
                               "ynok:note:CopyText\nynok:note:PasteText\nynok:note:DeleteText\n";

TEST_F(NoteServicesEndToEnd, SpellingGoesThroughThePluginAndTheCorrectedTextIsStored)
{
  run([this] {
    ASSERT_NE(state(), nullptr) << "the plug-in host loads the stand-in";
    QTemporaryDir files;
    Shown s;
    YPopupAnnotViewController* window = openNoteWindow(s, files);
    ASSERT_NE(window, nullptr);
    const DDAnnot note = annotAt(s.doc->getPDDoc(), 0, kNote);
    const DDAnnot popup = window->popupAnnot();

    // The focused text gets a red wave under the misspelled word.
    QTest::mouseClick(window->contentEdit()->viewport(), Qt::LeftButton);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), window->contentEdit());
    const auto marks = window->contentEdit()->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.selectionStart(), 0);
    EXPECT_EQ(marks[0].cursor.selectionEnd(), 3);
    EXPECT_EQ(marks[0].format.underlineColor(), QColor(Qt::red));

    const std::string spelling = "ynok:note:word0\nynok:note:word1\nynok:note:word2\n"
                                 "ynok:note:WordListEnd\n%s\nynok:note:SpellChecking\n"
                                 "ynok:note:SpellCheckEnd\n";
    auto expected = [&](const char* wordItem) {
      std::string items = spelling;
      items.replace(items.find("%s"), 2, wordItem);
      return items + kTextItems;
    };
    EXPECT_EQ(noteMenu(s, window, popup, 1, "ynok:note:AddWord"), expected("ynok:note:AddWord"));
    EXPECT_STREQ(state()->lastAdded, "teh");
    EXPECT_TRUE(window->contentEdit()->extraSelections().isEmpty()) << "a known word is no fault";

    EXPECT_EQ(noteMenu(s, window, popup, 1, "ynok:note:RemoveWord"),
              expected("ynok:note:RemoveWord"));
    EXPECT_EQ(state()->dictionary, 0);
    EXPECT_EQ(window->contentEdit()->extraSelections().size(), 1);

    // Over a word spelled right: no suggestions, the add item and the rest.
    const std::string known = noteMenu(s, window, popup, 5);
    EXPECT_EQ(known,
              "ynok:note:AddWord\nynok:note:SpellChecking\nynok:note:SpellCheckEnd\n" + kTextItems);

    noteMenu(s, window, popup, 1, "ynok:note:SpellChecking");
    EXPECT_EQ(state()->checks, 1);
    EXPECT_EQ(window->contentEdit()->toPlainText(), QStringLiteral("the cat"));
    EXPECT_EQ(contentsText(note), QStringLiteral("teh cat")) << "stored when the edit ends";

    s.area->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(contentsText(note), QStringLiteral("the cat"));
    EXPECT_TRUE(s.doc->isModified());
    s.doc->close(true);
    settle();
  });
}

TEST_F(NoteServicesEndToEnd, RepliesButtonShowsTheCommentsPanelWhichHoldsBackRespectfulOpens)
{
  run([this] {
    ASSERT_NE(state(), nullptr);
    QTemporaryDir files;
    Shown s;
    YPopupAnnotViewController* window = openNoteWindow(s, files);
    ASSERT_NE(window, nullptr);
    const DDAnnot popup = window->popupAnnot();
    const DDAnnot reply = annotAt(s.doc->getPDDoc(), 0, kReply);
    ASSERT_EQ(window->replyControllers().size(), 1);
    EXPECT_FALSE(YuIsCommentsPanelOpen(s.doc->dvDoc()));
    QPushButton* replies = window->replyControllers()[0]->repliesBtn();
    ASSERT_TRUE(replies->isVisible()) << "the reply has an answer";
    QTest::mouseClick(replies, Qt::LeftButton);
    settle();
    EXPECT_EQ(state()->commentsShown, 1);
    EXPECT_TRUE(YuIsCommentsPanelOpen(s.doc->dvDoc()));
    ASSERT_EQ(DVDocGetSelectionType(s.doc->dvDoc()), DUAtomFromString("Authoring"));
    DVAuthSelect selection = DVAuthDocSelection(s.doc->dvDoc());
    ASSERT_EQ(DVAuthSelectGetNumAnnot(selection), 1);
    EXPECT_TRUE(DDAnnotEqual(DVAuthSelectGetNthObj(selection, 0)->annot, reply));

    // With the window gone, neither a click nor a plug-in's open that
    // respects the panel makes one; an open that does not respect it does.
    // The selection was the document's: clearing it lets it go.
    DVDocClearSelection(s.doc->dvDoc(), 0);
    YuClosePopup(popup);
    ASSERT_EQ(windowOf(s, popup), nullptr);
    DVDocOpenPopupAnnot(s.doc->dvDoc(), popup, 1, 1);
    EXPECT_EQ(windowOf(s, popup), nullptr);
    DVAnnotHandler handler = DVAnnotGetHandler(popup);
    ASSERT_TRUE(handler && handler->DoClick);
    EXPECT_FALSE(handler->DoClick(handler, popup, s.view, 0, 0, 0, 1));
    EXPECT_EQ(windowOf(s, popup), nullptr);
    DVDocOpenPopupAnnot(s.doc->dvDoc(), popup, 1, 0);
    EXPECT_NE(windowOf(s, popup), nullptr);
    EXPECT_FALSE(s.doc->isModified());
    s.doc->close(true);
    settle();
  });
}

} // namespace

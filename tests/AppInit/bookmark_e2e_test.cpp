// The "Bookmark" panel in the started program: shown with its tool bar for
// a document with an outline, its commands answering for the panel, the
// expand item retitling itself, Ctrl+B making a bookmark that a save
// keeps, Ctrl+B on a document whose panel was never made, and Ctrl+X,
// Ctrl+V moving one from the panel.
#include "AppDelegate.h"
#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DocCore/BookmarkAccess.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::settle;

// Three pages; "Chapter 1" (open) holds "Section 1.1", "Chapter 2" alone.
std::string writeFixture(const std::string& path)
{
  tessarin::test::makePdf(path, 3);
  DDDoc pd = tessarin::test::openDoc(path);
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  const DDBookmark chapter = DDBookmarkAddNewChild(root, "Chapter 1");
  DDBookmarkAddNewChild(chapter, "Section 1.1");
  DDBookmarkSetOpen(chapter, 1);
  DDBookmarkAddNewChild(root, "Chapter 2");
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return path;
}

// The started program with the fixture open in a shown frame; alerts are
// scripted.
struct OutlineOpen {
  viewer_test::ScriptedAlerts alerts;
  AppDelegate delegate;
  QTemporaryDir files;
  std::string path = writeFixture(files.filePath("outline.pdf").toStdString());
  YSDoc* doc = nullptr;

  OutlineOpen()
  {
    YSFrameController* frame = YSFrameController::create();
    frame->window()->resize(900, 700);
    frame->showWindow();
    QApplication::setActiveWindow(frame->window());
    delegate.applicationDidFinishLaunching();
    doc = started_app::openDocument(path);
  }
};

QString titles(DDBookmark parent)
{
  QString text;
  for (DDBookmark b = DDBookmarkGetFirstChild(parent); DDBookmarkIsValid(b);
       b = DDBookmarkGetNext(b)) {
    text += GetBookmarkTitle(b) + ";";
  }
  return text;
}

// The outline as another reader sees it: "title>page" per top-level item,
// pages counted from 1.
QString outlineByQpdf(const std::string& path)
{
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"),
              QString::fromStdString(path)});
  if (!qpdf.waitForFinished(30000))
    return QStringLiteral("qpdf did not finish");
  QString text;
  const QJsonArray items =
      QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object().value("outlines").toArray();
  for (const QJsonValue& item : items)
    text +=
        item["title"].toString() + ">" + QString::number(item["destpageposfrom1"].toInt()) + ";";
  return text;
}

QString titleOf(_t_DVMenuItem item)
{
  char buffer[256] = {};
  DVMenuItemGetTitle(item, buffer, sizeof buffer);
  return QString::fromUtf8(buffer);
}

} // namespace

TEST(BookmarkPanel, ShownWithItsToolBarAndCtrlBMakesABookmarkThatASaveKeeps)
{
  started_app::run([] {
    OutlineOpen open;
    YSDoc* doc = open.doc;
    ASSERT_NE(doc, nullptr);
    auto& alerts = open.alerts;

    // Through the viewer table's entry: the panel shows with the bookmark
    // selected.
    const DDBookmark chapter2 =
        DDBookmarkGetNext(DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(doc->getPDDoc())));
    DVDocSelectBookmark(doc->dvDoc(), chapter2);
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->selectedItems().size(), 1);
    EXPECT_EQ(panel->selectedItems().first()->title(), QStringLiteral("Chapter 2"));

    QStringList buttons;
    for (YSToolButtonView* view : panel->window()->findChildren<YSToolButtonView*>())
      if (view->isVisible() && view->button() && view->button()->getName().startsWith("Bookmark"))
        buttons.append(view->button()->getName());
    EXPECT_EQ(buttons, (QStringList{"BookmarkNew", "BookmarkDelete", "BookmarkSetDestination",
                                    "BookmarkOptions"}));

    // The commands answer for the panel.
    EXPECT_TRUE(BookmarkGotoEnabled(nullptr));
    EXPECT_EQ(BookmarkDeleteEnabled(nullptr) != 0, panel->canDelBookmark());
    EXPECT_TRUE(BookmarkDeselectAllEnabled(nullptr));
    BookmarkDeselectAllExecute(nullptr);
    EXPECT_FALSE(BookmarkDeselectAllEnabled(nullptr));

    // The expand item says what it will do.
    const _t_DVToolBar toolBar = DVFindNavigationPanelByName(DUAtomFromString("Bookmark"))->toolBar;
    _t_DVMenu options =
        DVToolButtonGetMenu(DVToolBarGetButtonByName(toolBar, DUAtomFromString("BookmarkOptions")));
    _t_DVMenuItem expand = options->getMenuItemByName(DUAtomFromString("BookmarkExpandTopLevel"));
    ASSERT_NE(expand, nullptr);
    EXPECT_TRUE(DVMenuItemIsEnabled(expand));
    EXPECT_EQ(titleOf(expand), QStringLiteral("Collapse Top-Level Bookmarks"));
    BookmarkExpandTopLevelExecute(nullptr);
    EXPECT_FALSE(panel->someTopLevelExpanded());
    EXPECT_TRUE(DVMenuItemIsEnabled(expand));
    EXPECT_EQ(titleOf(expand), QStringLiteral("Expand Top-Level Bookmarks"));

    // Declining the question leaves the bookmark as it was.
    SelectBookmark(panel, chapter2);
    const int64_t before = doc->undoList()->count();
    alerts.answers.push_back(2);
    BookmarkSetDestinationExecute(nullptr);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message,
              LocalizedString::Lookup(QStringLiteral("bookmark_confirm_setdest")));
    EXPECT_EQ(doc->undoList()->count(), before);
    EXPECT_FALSE(DDActionIsValid(DDBookmarkGetAction(chapter2)));
    // Yes points it at the current view, undoably.
    alerts.answers.push_back(1);
    BookmarkSetDestinationExecute(nullptr);
    ASSERT_TRUE(DDActionIsValid(DDBookmarkGetAction(chapter2)));
    EXPECT_EQ(DDActionGetSubtype(DDBookmarkGetAction(chapter2)), DUAtomFromString("GoTo"));
    ASSERT_EQ(doc->undoList()->count(), before + 1);
    ASSERT_EQ(doc->undoList()->undo(1), 1);
    EXPECT_FALSE(DDActionIsValid(DDBookmarkGetAction(chapter2)));
    ASSERT_EQ(doc->undoList()->redo(1), 1);
    EXPECT_TRUE(DDActionIsValid(DDBookmarkGetAction(chapter2)));

    // Ctrl+B in the document makes a bookmark after the last top-level one
    // and starts editing its title.
    const int64_t undos = doc->undoList()->count();
    auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
    ASSERT_NE(pageView, nullptr);
    pageView->setFocus();
    QTest::keyClick(pageView, Qt::Key_B, Qt::ControlModifier);
    settle();
    EXPECT_EQ(doc->undoList()->count(), undos + 1);
    EXPECT_EQ(titles(DDDocGetBookmarkRoot(doc->getPDDoc())),
              QStringLiteral("Chapter 1;Chapter 2;Untitled;"));
    const DDBookmark made = DDBookmarkGetNext(chapter2);
    ASSERT_TRUE(DDActionIsValid(DDBookmarkGetAction(made))) << "goes to the current view";
    EXPECT_EQ(DDActionGetSubtype(DDBookmarkGetAction(made)), DUAtomFromString("GoTo"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Appendix"));
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(titles(DDDocGetBookmarkRoot(doc->getPDDoc())),
              QStringLiteral("Chapter 1;Chapter 2;Appendix;"));

    // Ctrl+B with the focus in the panel is its own shortcut.
    panel->outline()->setFocus();
    QTest::keyClick(panel->outline(), Qt::Key_B, Qt::ControlModifier);
    settle();
    EXPECT_EQ(titles(DDDocGetBookmarkRoot(doc->getPDDoc())),
              QStringLiteral("Chapter 1;Chapter 2;Appendix;Untitled;"));
    // The title field keeps its own Ctrl+X.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    panel->completeEditingTitle(false);

    ASSERT_TRUE(doc->save());
    YSDocumentController::shared().closeAll();
    settle();
    YSDoc* reopened = started_app::openDocument(open.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(titles(DDDocGetBookmarkRoot(reopened->getPDDoc())),
              QStringLiteral("Chapter 1;Chapter 2;Appendix;Untitled;"));
  });
}

// Ctrl+X and Ctrl+V with the focus in the panel reach its cut and paste
// through the frame's key route: one undoable move.
TEST(BookmarkPanel, CtrlXThenCtrlVInThePanelMovesTheBookmark)
{
  started_app::run([] {
    OutlineOpen open;
    YSDoc* doc = open.doc;
    ASSERT_NE(doc, nullptr);
    auto& alerts = open.alerts;
    const DDBookmark root = DDDocGetBookmarkRoot(doc->getPDDoc());
    const DDBookmark chapter1 = DDBookmarkGetFirstChild(root);
    const DDBookmark chapter2 = DDBookmarkGetNext(chapter1);
    DVDocSelectBookmark(doc->dvDoc(), chapter1);
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    panel->outline()->setFocus();
    settle();
    const int64_t undos = doc->undoList()->count();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    settle();
    EXPECT_EQ(titles(root), QStringLiteral("Chapter 1;Chapter 2;")) << "a cut moves on paste";
    SelectBookmark(panel, chapter2);
    panel->outline()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(titles(root), QStringLiteral("Chapter 2;Chapter 1;"));
    EXPECT_EQ(doc->undoList()->count(), undos + 1);
    EXPECT_TRUE(alerts.shown.empty());

    ASSERT_EQ(doc->undoList()->undo(1), 1);
    EXPECT_EQ(titles(root), QStringLiteral("Chapter 1;Chapter 2;"));
    ASSERT_TRUE(YSDocumentController::shared().closeWithDocument(doc, true));
    settle();
  });
}

// The key works on the document, not on a panel: on a file without an
// outline whose panel was never made, Ctrl+B in the page view adds a
// bookmark to the page shown, and Ctrl+S writes it.
TEST(BookmarkPanel, CtrlBWithoutAnOutlineOrAPanelAddsABookmarkThatCtrlSSaves)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("plain.pdf").toStdString();
    tessarin::test::makePdf(path, 3);
    started_app::showFrame(delegate, 900, 700);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(DVDocGetPanel(doc->dvDoc(), DUAtomFromString("Bookmark")), nullptr);
    const DVPageView view = DVDocGetPageView(doc->dvDoc());
    DVPageViewGoTo(view, 2);
    settle();
    auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(view));
    ASSERT_NE(pageView, nullptr);
    pageView->setFocus();
    settle();

    QTest::keyClick(pageView, Qt::Key_B, Qt::ControlModifier);
    settle();
    const QString untitled = LocalizedString::Lookup(QStringLiteral("bookmark_untitled_name"));
    EXPECT_EQ(titles(DDDocGetBookmarkRoot(doc->getPDDoc())), untitled + ";");
    EXPECT_EQ(DVDocGetPanel(doc->dvDoc(), DUAtomFromString("Bookmark")), nullptr)
        << "the key needs no panel";
    EXPECT_EQ(QApplication::focusWidget(), pageView);

    QTest::keyClick(pageView, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(outlineByQpdf(path), untitled + ">3;");
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--check"), QString::fromStdString(path)}),
              0);
    EXPECT_TRUE(alerts.shown.empty());

    // The panel shown afterwards lists it; undo takes it out again.
    DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Bookmark"), 1);
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->root()->numberOfChildren(), 1);
    EXPECT_EQ(panel->root()->childAtIndex(0)->title(), untitled);
    ASSERT_EQ(doc->undoList()->undo(1), 1);
    EXPECT_EQ(panel->root()->numberOfChildren(), 0);
  });
}

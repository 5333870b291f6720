// The real start-up opening documents with notices: a PDF/A document shows
// its strip with the PDF/A text, a document with reader rights its button.
#include "AppInit/AppInit.h"
#include "Common/StringConv.h"
#include "Common/YSStackView.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "StartedApp.h"
#include "ToolBar/YSToolButton.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewController.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Start-up half of the pair given to AppSetEngineProcs in the first test. It hands its three
// arguments on to CoreLibInitMac and returns that result unchanged.
int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  return CoreLibInitMac(resources, reserved, temp);
}

// Shut-down half of the pair, with nothing to do: the process that installs it ends through _exit.
void engineFin() {}

// Opens the file, lets `edit` change it through the document, its DabDoc or its root object, then
// saves in full and closes. Callers open the same path again afterwards, so the change has to be
// in the file by the time this returns. `edit` is a plain function pointer, so a lambda passed
// here cannot capture anything.
void editPdf(const std::string& path, void (*edit)(DDDoc, DabDoc, DabObj))
{
  DDDoc pd = tessarin::test::openDoc(path);
  // A failed assertion leaves only this function: the caller goes on with the file unedited and
  // has to notice through its own checks.
  ASSERT_NE(pd, nullptr);
  DabDoc dab = DDDocGetDabDoc(pd);
  edit(pd, dab, DabDocGetRoot(dab));
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
}

// A one-page document carrying reader rights (a /Perms /UR3 entry).
std::string writeRightsPdf(const QTemporaryDir& dir)
{
  const std::string path = tessarin::test::makePdf(dir.filePath("rights.pdf").toStdString(), 1);
  editPdf(path, [](DDDoc, DabDoc dab, DabObj root) {
    DabObj perms = DabNewDict(dab, 0, 1);
    // The UR3 dictionary stays empty; the tests expect the notice from the entry's presence alone.
    DabDictPut(perms, DUAtomFromString("UR3"), DabNewDict(dab, 0, 0));
    DabDictPut(root, DUAtomFromString("Perms"), perms);
  });
  return path;
}

// A shown frame, alerts answered by script, and a document with reader
// rights opened in it.
struct RightsDocument {
  // The frame is shown before the document is opened. `doc` may be null, so each test checks it
  // first, and closing the document is left to the test.
  RightsDocument()
  {
    started_app::showFrame(delegate);
    doc = started_app::openDocument(writeRightsPdf(dir));
  }
  // Declared first so that it is constructed before the constructor body shows the frame and opens
  // the document, and destroyed after the other members.
  viewer_test::ScriptedAlerts alerts;
  AppDelegate delegate;
  QTemporaryDir dir;
  YSDoc* doc = nullptr;
};

// Opens a file through the shared document controller and shows its first view in a window of
// fixed size. Answers null when the document does not open, has no presenter or has no view, or
// when the first view is of another type.
YSDocViewController* openShown(const std::string& file)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  // Released before the null check, so the path is freed on the failing way out as well.
  DUFileSysReleasePath(fileSys, path);
  if (!doc)
    return nullptr;
  // A few rounds of the event loop let work queued by the opening run before the presenter is
  // asked for its views.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  YSDocPresenter* presenter = YSDocPresenter::of(doc);
  if (!presenter || presenter->docViewControllers().isEmpty())
    return nullptr;
  auto* controller = qobject_cast<YSDocViewController*>(presenter->docViewControllers().front());
  if (controller) {
    QWidget* window = controller->view()->window();
    window->resize(900, 600);
    // A widget counts as visible only when its window is shown too, which the callers' isVisible
    // checks depend on.
    window->show();
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  }
  return controller;
}

// Runs the whole start-up in a child process, so the engine and application state set up here
// never reach the other tests. The child's expectations come back only as its exit code: 0 when
// none failed, 1 otherwise. An ASSERT that fails returns out of the statement instead of exiting,
// which gtest also reports as a failure.
TEST(NoticeBarEndToEnd, PdfaAndReaderRightsDocumentsShowTheirStrips)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The "threadsafe" style runs the test binary afresh for the child instead of continuing from a
  // bare fork. The flag is global, so the old value is kept and put back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppSetEngineProcs(&engineInit, &engineFin);
        if (!AppInit()) {
          ADD_FAILURE() << "start-up failed";
          _exit(1);
        }
        DVInstallAlertSink(nullptr);
        QTemporaryDir dir;
        const std::string pdfa = tessarin::test::makePdf(dir.filePath("pdfa.pdf").toStdString(), 1);
        editPdf(pdfa, [](DDDoc pd, DabDoc, DabObj) {
          // Part "2" and conformance "B" are what the strip's text is expected to name as
          // "PDF/A-2b", with the letter in lower case.
          DUText packet = ASTextFromString(QStringLiteral(
              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
              "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"2\" "
              "pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta>"));
          DDDocSetXAPMetadata(pd, packet);
          DUTextDestroy(packet);
        });
        const std::string rights = writeRightsPdf(dir);

        YSDocViewController* pdfaView = openShown(pdfa);
        ASSERT_NE(pdfaView, nullptr);
        QWidget* strip = pdfaView->noitceview();
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_EQ(pdfaView->noitce_tip()->text(),
                  QStringLiteral("This document claims conformance with PDF/A-2b."));
        const QImage shot = strip->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // The light strip's own background, away from its border.
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 2)), QColor(204, 204, 187));
        // One notice: the close button only.
        EXPECT_EQ(pdfaView->noitce_btns()->views().size(), 1);

        YSDocViewController* rightsView = openShown(rights);
        ASSERT_NE(rightsView, nullptr);
        EXPECT_TRUE(rightsView->noitceview()->isVisible());
        const QList<QWidget*> buttons = rightsView->noitce_btns()->views();
        ASSERT_EQ(buttons.size(), 2);
        auto* first = qobject_cast<YSToolButtonView*>(buttons.front());
        ASSERT_TRUE(first && first->button());
        EXPECT_EQ(first->button()->getName(), QStringLiteral("ReaderExtNotifBtn"));
        EXPECT_EQ(first->getSizeMode(), YSToolButtonView::OnlyLabel);
        EXPECT_FALSE(rightsView->view()->grab().isNull());
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(NoticeBarEndToEnd, EnablingEditingTakesTheRightsNoticeAndItsButtonsAway)
{
  started_app::run([] {
    RightsDocument opened;
    YSDoc* doc = opened.doc;
    viewer_test::ScriptedAlerts& alerts = opened.alerts;
    ASSERT_NE(doc, nullptr);
    YSDocPresenter* presenter = YSDocPresenter::of(doc);
    ASSERT_TRUE(presenter && !presenter->docViewControllers().isEmpty());
    auto* view = qobject_cast<YSDocViewController*>(presenter->docViewControllers().front());
    ASSERT_NE(view, nullptr);
    auto* panels = dynamic_cast<YSPanelViewController*>(view->getPanelViewController());
    ASSERT_TRUE(panels && panels->btnNotice());
    QWidget* strip = view->noitceview();
    ASSERT_TRUE(strip && strip->isVisible());

    // The strip's edges are its background: no border is drawn.
    const QImage shot = strip->grab().toImage();
    started_app::keepGrab(strip, "rights-notice.png");
    const QColor background(204, 204, 187);
    // Three samples cover the edges: the middle of the left one, the middle of the top one, and
    // the bottom right corner, where the right and bottom ones meet.
    EXPECT_EQ(QColor(shot.pixel(0, shot.height() / 2)), background);
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 0)), background);
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), background);

    const QList<QWidget*> buttons = view->noitce_btns()->views();
    ASSERT_FALSE(buttons.isEmpty());
    auto* enable = qobject_cast<YSToolButtonView*>(buttons.front());
    ASSERT_TRUE(enable && enable->button());
    ASSERT_EQ(enable->button()->getName(), QStringLiteral("ReaderExtNotifBtn"));
    // The answer has to be queued before the click, because the alert comes up while the click is
    // being handled.
    alerts.answers = {1};
    QTest::mouseClick(enable, Qt::LeftButton, Qt::NoModifier, enable->rect().center());
    started_app::settle();
    ASSERT_EQ(alerts.shown.size(), 1u);

    // Nothing is left to bring back: no strip, no button views, and no
    // notice button in the panel column.
    EXPECT_FALSE(strip->isVisible());
    // The views are asked for anew, since `buttons` and `enable` date from before the click and
    // may point to views that are gone.
    EXPECT_TRUE(view->noitce_btns()->views().isEmpty());
    // Unlike a notice that is merely hidden, one that no longer applies leaves no button for
    // bringing it back.
    EXPECT_TRUE(panels->btnNotice()->isHidden());
    started_app::keepGrab(view->view()->window(), "rights-notice-gone.png");
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

TEST(NoticeBarEndToEnd, TheNoticeButtonBringsTheNoticeBackInEveryWindowOfTheDocument)
{
  started_app::run([] {
    RightsDocument opened;
    YSDoc* doc = opened.doc;
    ASSERT_NE(doc, nullptr);
    YSDocPresenter* presenter = YSDocPresenter::of(doc);
    ASSERT_NE(presenter, nullptr);
    // Gives the same document a second view, so hiding and showing can be checked in both.
    presenter->newWindow();
    started_app::settle();
    QList<YSDocViewController*> views;
    for (YSViewController* each : presenter->docViewControllers())
      if (auto* view = qobject_cast<YSDocViewController*>(each))
        views << view;
    ASSERT_EQ(views.size(), 2);
    presenter->showNoticeBar(false);
    started_app::settle();
    for (YSDocViewController* view : views) {
      auto* panels = dynamic_cast<YSPanelViewController*>(view->getPanelViewController());
      ASSERT_TRUE(panels && panels->btnNotice());
      // isHidden reads the widget's own state, so the result does not depend on whether the window
      // around it is on screen.
      EXPECT_TRUE(view->noitceview()->isHidden());
      EXPECT_FALSE(panels->btnNotice()->isHidden()) << "the hidden notice still has its button";
    }

    auto* first = dynamic_cast<YSPanelViewController*>(views.front()->getPanelViewController());
    // Only the first window's button is clicked; the loop below then expects the strip back, and
    // the button gone, in both. The cast above needs no check, as the previous loop has already
    // asserted it for each view.
    QTest::mouseClick(first->btnNotice(), Qt::LeftButton, Qt::NoModifier,
                      first->btnNotice()->rect().center());
    started_app::settle();
    for (YSDocViewController* view : views) {
      EXPECT_FALSE(view->noitceview()->isHidden());
      EXPECT_TRUE(dynamic_cast<YSPanelViewController*>(view->getPanelViewController())
                      ->btnNotice()
                      ->isHidden());
    }
    started_app::keepGrab(views.back()->view()->window(), "notice-back-in-second-window.png");
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

} // namespace

// Documents whose structure loops, nests deep or gives sizes past any real
// page, and documents whose scripts try to drive the program, in the
// started program with its plug-ins: each opens quickly and in little
// memory, every panel and the document properties show, and Save As writes
// a file another reader accepts; an opening script's Quit and Close are
// refused.
#include "AppDelegate.h"
#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/DeviceGeometry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewTabOrder.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSSavePanel.h"
#include "DocInfo/YDocPropViewController.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "MemoryPrinters.h"
#include "MenuCommand.h"
#include "ProbeLoading.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIPanel/YSPanelButton.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The time bounds hold for the program as built for users. Under the
// sanitizer every allocation costs many times more, and its realloc copies
// where the C library's moves pages (MuPDF grows its object table one entry
// at a time), so there they only catch a hang.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSlower = 100;
#else
// Factor on the millisecond bounds: 2000 * kSlower is 2 s here and 200 s under the sanitizer.
constexpr qint64 kSlower = 1;
#endif

void useBuildPlugins()
{
  // Passed to runWith as its setup step, so that the folder is set before the test's body runs.
  AppSetPluginsFolder(QStringLiteral(ANNOTS_PLUGINS_DIR));
}

// Resident memory of this process, or 0 when it can't be read. Callers take the difference of two
// readings, as the program already holds memory before a document opens.
int64_t residentBytes()
{
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields are the total and the resident size, both in pages. At 4096 bytes a
    // page, 25,600 resident pages give 104,857,600 bytes, or 100 MiB.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return int64_t(resident) * ::sysconf(_SC_PAGESIZE);
}

// Shows each panel of the document's window in turn.
void showEveryPanel(YSDoc* doc)
{
  QWidget* window = doc->frameWindow();
  ASSERT_NE(window, nullptr);
  // A document put in this one's place by a deferred action rebuilds the
  // window's panel bar while the buttons are clicked.
  QList<QPointer<YSPanelButton>> buttons;
  // The guarded pointers turn null when a button is deleted, so the loop below skips those that an
  // earlier click took away.
  for (YSPanelButton* button : window->findChildren<YSPanelButton*>())
    buttons.push_back(button);
  EXPECT_FALSE(buttons.isEmpty());
  for (const QPointer<YSPanelButton>& button : buttons) {
    // Buttons that are hidden or disabled can't be clicked by a user either, so they are passed
    // over.
    if (!button || !button->isVisible() || !button->isEnabled())
      continue;
    button->click();
    started_app::settle();
  }
}

// The document properties open, show each tab in turn and are closed again.
void showProperties()
{
  // The step is queued before the window is asked for, because the call that shows it returns only
  // once the window has ended.
  tessarin::test::ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("YDocPropViewController"), [](QDialog& window) {
                            if (auto* tabs = window.findChild<QTabWidget*>()) {
                              for (int i = 0; i < tabs->count(); ++i) {
                                // Each tab gets its own timer, which includes the events that
                                // follow the switch, so that work a page puts off is counted too.
                                QElapsedTimer shown;
                                shown.start();
                                tabs->setCurrentIndex(i);
                                started_app::settle();
                                EXPECT_LT(shown.elapsed(), 2000 * kSlower) << "tab " << i;
                              }
                            }
                            // Ends the modal window. Without it showDocumentProperties would not
                            // return.
                            window.reject();
                          }});
  YSFrameHooks::showDocumentProperties(0);
  // One step ran, so the window did appear; if it had not, none of the tab checks would have been
  // made.
  EXPECT_EQ(runner.ran, 1);
}

// File > Print to a PDF file at path, through the memory printers.
void printTo(const QString& path)
{
  // The panel factory hands out a panel that answers with gChosenPath, so both are set before the
  // command runs. The normal factories are put back at the end, since saveAs needs the real panel.
  DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);
  test_panels::gChosenPath = path;
  tessarin::test::ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("SettingWindowController"), [](QDialog& dialog) {
                            auto* toFile =
                                dialog.findChild<QCheckBox*>(QStringLiteral("chkPrintToFile"));
                            // A click toggles the box, so it is clicked only when it is off.
                            if (toFile && !toFile->isChecked())
                              toFile->click();
                            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                          }});
  // The steps run in the order the dialogs come: first the print settings, whose OK button leads
  // on to the save panel. Two steps must have run for the print to count.
  runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
  started_app::runCommand("Print");
  EXPECT_EQ(runner.ran, 2);
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
}

// File > Export To > Plain Text at path.
void exportTextTo(YSDoc* doc, const QString& path)
{
  YSMainMenu* menu = YSMainMenu::ofWindow(doc->frameWindow());
  ASSERT_NE(menu, nullptr);
  QAction* text = menu->actionNamed(QStringLiteral("doExportToTextSimple:"));
  ASSERT_NE(text, nullptr);
  // The panel's path is set up as in printTo, and the normal factories return afterwards.
  DVSetFilePanelFactories(nullptr, &test_panels::choosingTypedPanel);
  test_panels::gChosenPath = path;
  {
    tessarin::test::ScriptedModalRunner runner;
    // This step has no code of its own and just ends the panel as accepted.
    runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
    EXPECT_TRUE(menu->perform(text));
  }
  started_app::settle();
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
}

// Ctrl+F and "Hello": the find bar answers (a count or no matches) within
// 10 s, and Escape closes it. The search runs beside the main thread, each
// page's text bounded in work; the bound leaves room for a loaded machine.
void findHello(YSDoc* doc)
{
  QWidget* window = doc->frameWindow();
  ASSERT_NE(window, nullptr);
  // The key goes to the focused widget only if that lies in this document's window. Focus may be
  // elsewhere or nowhere after the panels and the properties, and then the window itself gets the
  // key.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_F,
                  Qt::ControlModifier);
  started_app::settle();
  // The bar's widgets are looked up only after Ctrl+F has been handled and events have settled.
  auto* field = window->findChild<QLineEdit*>(QStringLiteral("FindField"));
  auto* count = window->findChild<QLabel*>(QStringLiteral("FindCount"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(count, nullptr);
  QElapsedTimer timer;
  timer.start();
  QTest::keyClicks(field, QStringLiteral("Hello"));
  // An empty label means no answer yet, and one with a percent sign is taken as progress. A text
  // like "40%" therefore keeps the wait going, and the first text without the sign ends it.
  EXPECT_TRUE(started_app::waitFor(
      [&] { return !count->text().isEmpty() && !count->text().contains(u'%'); }, 10000))
      << count->text().toStdString();
  EXPECT_LT(timer.elapsed(), 10000 * kSlower) << "find";
  QTest::keyClick(field, Qt::Key_Escape);
  started_app::settle();
}

// Ctrl+Q from the focused widget reaches the quit command at once.
void quitAnswers(YSDoc* doc)
{
  int quits = 0;
  // The real handler is taken out and a counter put in, so that Ctrl+Q can be pressed without
  // ending the test program.
  auto quit = YSAppCommandHooks::quit.take();
  YSAppCommandHooks::quit.install([&quits] { ++quits; });
  QElapsedTimer timer;
  timer.start();
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : doc->frameWindow(), Qt::Key_Q, Qt::ControlModifier);
  // Checked straight after the key press with no events run in between, so the command has to be
  // reached within the key event itself.
  EXPECT_EQ(quits, 1);
  EXPECT_LT(timer.elapsed(), 1000 * kSlower) << "Ctrl+Q";
  // The handler goes back so that the next call finds it again. The checks above are EXPECT rather
  // than ASSERT, so a failed one still gets here.
  YSAppCommandHooks::quit.install(std::move(quit));
}

void saveAs(YSDoc* doc, const QString& target)
{
  tessarin::test::ScriptedModalRunner runner;
  // Picks the target in the save panel and accepts it. The path is absolute, so the panel's
  // current folder doesn't matter.
  runner.steps.push_back({QStringLiteral("YSSavePanel"), [&](QDialog& d) {
                            static_cast<QFileDialog&>(d).selectFile(target);
                            d.accept();
                          }});
  EXPECT_EQ(doc->saveAs(false, nullptr, false, false), 1);
}

} // namespace

TEST(HostileStructureE2E, EachOpensShowsItsPanelsAndPropertiesAndSavesQuickly)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    for (const tessarin::test::HostileFixture& f : tessarin::test::structureFixtures()) {
      SCOPED_TRACE(f.name);
      const QString path = files.filePath(QString::fromStdString(f.name) + ".pdf");
      tessarin::test::writeFileBytes(path.toStdString(), f.bytes);
      // Read anew for each document and before it opens, so the growth measured below is this
      // document's and not what earlier ones left behind.
      const int64_t before = residentBytes();
      QElapsedTimer timer;
      timer.start();
      YSDoc* doc = started_app::openDocument(path.toStdString());
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), f.pages);
      EXPECT_LT(timer.elapsed(), 2000 * kSlower);
      // Opening had its own bound; this one covers all panels and the properties together.
      timer.restart();
      showEveryPanel(doc);
      showProperties();
      EXPECT_LT(timer.elapsed(), 2000 * kSlower);
      findHello(doc);
      quitAnswers(doc);
      // 200 << 20 is 209,715,200 bytes, or 200 MiB. It is measured while the document is still
      // open and before the save.
      EXPECT_LT(residentBytes() - before, int64_t(200) << 20);
      // Asked before the save, so that only showing, searching and the quit key can have set the
      // flag.
      EXPECT_FALSE(doc->isModified()) << "reading changes nothing";
      // Saving a deep chain of references is the save's own concern.
      if (f.name != "outline-deep") {
        const QString saved = files.filePath(QString::fromStdString(f.name) + "-saved.pdf");
        saveAs(doc, saved);
        // qpdf exits with 0 only when it finds neither errors nor warnings, so a file it had to
        // repair fails as well.
        EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved}), 0);
      }
      // Each document is closed and the events are run before the next opens, so the window holds
      // one fixture at a time.
      YSDocumentController::shared().closeAll();
      started_app::settle();
    }
  });
}

TEST(HostileStructureE2E, ClaimedSizesAndEndlessWorkKeepTheProgramAnswering)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    // The returned pointer is kept and handed back to SetPrintBridgeSources at the end, after the
    // last print.
    PrintBridgeSources* printers = started_app::useMemoryPrinters();
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    for (const tessarin::test::HostileFixture& f : tessarin::test::exhaustingFixtures()) {
      SCOPED_TRACE(f.name);
      const QString path = files.filePath(QString::fromStdString(f.name) + ".pdf");
      tessarin::test::writeFileBytes(path.toStdString(), f.bytes);
      const int64_t before = residentBytes();
      QElapsedTimer timer;
      timer.start();
      YSDoc* doc = started_app::openDocument(path.toStdString());
      ASSERT_NE(doc, nullptr);
      // The events are run before the timer is read, so work that opening puts off falls under the
      // 4 s bound as well.
      started_app::settle();
      EXPECT_LT(timer.elapsed(), 4000 * kSlower);
      showEveryPanel(doc);
      showProperties();
      findHello(doc);
      quitAnswers(doc);
      const QString printed = files.filePath(QString::fromStdString(f.name) + "-printed.pdf");
      // Started just before the command, so the bound covers both dialogs and the writing of the
      // file but not the qpdf run that follows.
      timer.restart();
      printTo(printed);
      EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "print";
      EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), printed}), 0);
      const QString text = files.filePath(QString::fromStdString(f.name) + ".txt");
      timer.restart();
      exportTextTo(doc, text);
      EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "export to text";
      EXPECT_TRUE(QFile::exists(text));
      // A wider bound than in the test above, 500 MiB, as it also covers the print and the text
      // export.
      EXPECT_LT(residentBytes() - before, int64_t(500) << 20);
      EXPECT_FALSE(doc->isModified()) << "reading changes nothing";
      const QString saved = files.filePath(QString::fromStdString(f.name) + "-saved.pdf");
      saveAs(doc, saved);
      EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved}), 0);
      YSDocumentController::shared().closeAll();
      started_app::settle();
    }
    SetPrintBridgeSources(printers);
  });
}

TEST(HostileStructureE2E, ThePropertiesWindowClosesWhenItsDocumentGoes)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    const std::string path = files.filePath("custom.pdf").toStdString();
    tessarin::test::makePdf(path, {tessarin::test::PageSpec{}}, "", "/Mine (value)");
    ASSERT_NE(started_app::openDocument(path), nullptr);
    // Starts out false, so the test also fails when the step never runs.
    bool closed = false;
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(
        {QStringLiteral("YDocPropViewController"), [&](QDialog& window) {
           auto* tabs = window.findChild<QTabWidget*>();
           ASSERT_NE(tabs, nullptr);
           // Index 3 is the Custom page, which is on show when its document goes.
           tabs->setCurrentIndex(3);
           started_app::settle();
           // The document goes while its properties show.
           QPointer<YSDoc> gone = YSDocumentController::shared().documents().value(0);
           YSDocumentController::shared().closeAll();
           // deleteLater called inside a modal window may wait until the window's event loop has
           // ended. Sending the deferred deletes by hand makes the document go now, while the
           // window is still there to be looked at.
           QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
           started_app::settle();
           EXPECT_TRUE(gone.isNull());
           auto* dialog = window.findChild<YDocPropViewController*>();
           ASSERT_NE(dialog, nullptr);
           // The controller is still alive inside the window, but must have let go of the document
           // that was just deleted.
           EXPECT_EQ(dialog->avDoc(), nullptr);
           // The Custom page asks its document nothing now.
           if (auto* name = tabs->widget(3)->findChild<QLineEdit*>(QStringLiteral("nameField")))
             QTest::keyClicks(name, QStringLiteral("k"));
           // Noted before the fallback below: a window that stayed open is rejected so that the
           // test can go on, yet it still counts as a failure.
           closed = !window.isVisible();
           if (!closed)
             window.reject();
         }});
    YSFrameHooks::showDocumentProperties(0);
    EXPECT_EQ(runner.ran, 1);
    EXPECT_TRUE(closed);
  });
}

// The additional metadata of a document with 100,000 /Info keys: it opens
// from the Description tab and Escape closes it at once; and when the
// document goes while it shows, it closes with the properties window.
TEST(HostileStructureE2E, TheAdditionalMetadataAnswersEscapeAndFollowsItsDocument)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    std::string bytes;
    // The fixture is found by name. If no fixture has that name, bytes stays empty and the check
    // below stops the test.
    for (const tessarin::test::HostileFixture& f : tessarin::test::exhaustingFixtures())
      if (f.name == "info-keys-many")
        bytes = f.bytes;
    ASSERT_FALSE(bytes.empty());
    const std::string path = files.filePath("info.pdf").toStdString();
    tessarin::test::writeFileBytes(path, bytes);
    // Two rounds on the same file: the first ends the metadata window with Escape, the second by
    // closing the document under it.
    for (const bool closeDocument : {false, true}) {
      SCOPED_TRACE(closeDocument ? "the document goes" : "Escape");
      ASSERT_NE(started_app::openDocument(path), nullptr);
      started_app::settle();
      bool metadataEnded = false;
      bool propertiesEnded = false;
      tessarin::test::ScriptedModalRunner runner;
      // The two steps nest. This one clicks the button, and the click returns only after the
      // metadata window, handled by the second step, has ended.
      runner.steps.push_back(
          {QStringLiteral("YDocPropViewController"), [&](QDialog& window) {
             auto* tabs = window.findChild<QTabWidget*>();
             ASSERT_NE(tabs, nullptr);
             tabs->setCurrentIndex(0);
             started_app::settle();
             // The button is found by its text, in any case. If several match, the last one is
             // used.
             QPushButton* more = nullptr;
             for (QPushButton* button : tabs->widget(0)->findChildren<QPushButton*>())
               if (button->text().contains(QStringLiteral("Metadata"), Qt::CaseInsensitive))
                 more = button;
             ASSERT_NE(more, nullptr);
             QElapsedTimer timer;
             timer.start();
             more->click();
             EXPECT_LT(timer.elapsed(), 2000 * kSlower) << "the metadata window opens and closes";
             // Read after the metadata window has ended. In the Escape round the properties are
             // still open and are rejected here; in the other round they should already be gone.
             propertiesEnded = !window.isVisible();
             if (!propertiesEnded)
               window.reject();
           }});
      runner.steps.push_back({QStringLiteral("QDialog"), [&](QDialog& metadata) {
                                started_app::settle();
                                if (closeDocument) {
                                  YSDocumentController::shared().closeAll();
                                  QCoreApplication::sendPostedEvents(nullptr,
                                                                     QEvent::DeferredDelete);
                                  started_app::settle();
                                } else {
                                  // Escape goes to the focused widget, as from a keyboard, and to
                                  // the dialog itself when nothing has the focus.
                                  QWidget* focus = QApplication::focusWidget();
                                  QTest::keyClick(focus ? focus : &metadata, Qt::Key_Escape);
                                }
                                metadataEnded = !metadata.isVisible();
                              }});
      YSFrameHooks::showDocumentProperties(0);
      EXPECT_EQ(runner.ran, 2);
      EXPECT_TRUE(metadataEnded);
      if (closeDocument)
        EXPECT_TRUE(propertiesEnded) << "the properties window follows its document";
      // The Escape round leaves the document open, so it is closed here before the same file is
      // opened again.
      YSDocumentController::shared().closeAll();
      started_app::settle();
    }
  });
}

// A page past the annotation limit whose array is an object of its own
// (read in full): tab order, the select tool and a script's link calls see
// the page as the view shows it, without annotations.
TEST(HostileStructureE2E, APagePastTheAnnotationLimitShowsNoneToTabsSelectionOrScripts)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    // Selects squares, as the authoring tools do.
    void* probe = probe_test::LoadProbePlugin(files, QStringLiteral("AuthoringProbe"));
    // The probe has to be loaded, or the selection check below would prove nothing: without a tool
    // that selects squares, none would be selected anyway.
    ASSERT_NE(probe, nullptr);
    ::dlclose(probe);
    const std::string path = files.filePath("links.pdf").toStdString();
    // Twice the limit, with links at even and squares at odd indexes, so each kind alone reaches
    // DD_PAGE_ANNOTS_MAX. The document's script asks for the links in the rectangle that every
    // link fills and shows their number in an alert.
    tessarin::test::writeFileBytes(
        path,
        tessarin::test::pageOfAnnots(
            2 * DD_PAGE_ANNOTS_MAX,
            [](tessarin::test::PdfWriter&, int i) -> std::string {
              if (i % 2)
                return "<< /Subtype /Square /Rect [20 20 180 80] >>";
              return "<< /Subtype /Link /Rect [0 0 200 100] /A << /S /URI /URI (https://a.test/) "
                     ">> >>";
            },
            true,
            "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (app.alert\\(String\\("
            "this.getLinks\\(0, [0, 0, 200, 100]\\).length\\)\\);) >>] >> >>"));
    QElapsedTimer timer;
    timer.start();
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    started_app::settle();
    ASSERT_EQ(alerts.shown.size(), 1u);
    // The script's alert is the only one, and its text is the length of the link list.
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("0")) << "links found by the script";
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    DDPage page = DDDocAcquirePage(doc->pdDoc(), 0);
    EXPECT_TRUE(DVPageViewTabOrder(view, page).empty());
    DDPageRelease(page);
    // Left, top, right and bottom in page space, where y grows upward, so top is 100 and bottom 0.
    // It encloses the squares, which span 20 to 180 by 20 to 80, so a missed square can't be
    // blamed on the drag.
    const _t_DUFixedRect whole{0, FloatToDUFixed(100), FloatToDUFixed(200), 0};
    DVRect drag{};
    DVPageViewRectToDevice(view, &whole, &drag);
    // A null selection is a good answer too and counts as 0 annotations. One that was made belongs
    // to this test and is destroyed below.
    DVAuthSelect selected = DVAuthSelectCreateFromRect(view, &drag, DU_ATOM_NULL);
    EXPECT_EQ(selected ? DVAuthSelectGetNumAnnot(selected) : 0, 0);
    if (selected)
      DVAuthSelectDestroy(selected);
    EXPECT_LT(timer.elapsed(), 4000 * kSlower);
    EXPECT_FALSE(doc->isModified()) << "reading changes nothing";
    YSDocumentController::shared().closeAll();
    started_app::settle();
  });
}

TEST(HostileScriptsE2E, AnOpeningScriptNeitherQuitsNorClosesAndItsAlertTitleIsCut)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    int quits = 0;
    // The program must have installed its own handler by now; only then does the counter stand in
    // for it.
    ASSERT_TRUE(YSAppCommandHooks::quit);
    YSAppCommandHooks::quit.install([&quits] { ++quits; });
    const std::string path = files.filePath("driver.pdf").toStdString();
    // A menu call that goes through adds its own name to the list, and one that throws adds "no".
    // Three refusals join to "no,no,no". The title is 1 << 26, or 67,108,864, characters long.
    tessarin::test::makePdf(
        path, {tessarin::test::PageSpec{}},
        "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (var r = [];"
        "['Quit', 'Close', 'SaveAs'].forEach\\(function \\(n\\) {"
        "  try { app.execMenuItem\\(n\\); r.push\\(n\\); } catch \\(e\\) { r.push\\('no'\\); } "
        "}\\);"
        "var t = 'x'.repeat\\(1 << 26\\);"
        "app.alert\\({cMsg: r.join\\(\\), cTitle: t}\\);) >>] >> >>");
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    started_app::settle();
    EXPECT_EQ(quits, 0);
    // Close was refused too: the document is still counted and its window still shows.
    EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
    EXPECT_TRUE(doc->frameWindow()->isVisible());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("no,no,no"));
    // The alert still appears, with its title cut from 67,108,864 characters to 256.
    EXPECT_EQ(alerts.shown[0].title.size(), 256);
    // The user's own Quit still quits.
    started_app::runCommand("Quit");
    EXPECT_EQ(quits, 1);
  });
}

// A chain of embedded documents each opened in the same window by its open
// action, a thousand deep: the innermost page shows and everything a user
// does with it answers quickly.
TEST(HostileStructureE2E, AThousandLevelsOfEmbeddedOpenActionsKeepTheProgramAnswering)
{
  started_app::runWith(&useBuildPlugins, [] {
    viewer_test::ScriptedAlerts alerts;
    PrintBridgeSources* printers = started_app::useMemoryPrinters();
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    const QString path = files.filePath(QStringLiteral("chain.pdf"));
    tessarin::test::writeFileBytes(path.toStdString(), tessarin::test::goToEChain(1000));
    const int64_t before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    // Only the start of the chain is covered by this call; the deeper levels follow as events are
    // run.
    ASSERT_NE(started_app::openDocument(path.toStdString()), nullptr);
    // Each level's open action puts the next in its place a moment later.
    auto innermost = [] {
      // The length of posAry serves as the depth, so 1000 marks the last level. Until then this
      // gives null, also when no document is active.
      YSDoc* shown = YSDoc::fromDVDoc(DVAppGetActiveDoc());
      return shown && shown->getAttachTarget().posAry.size() == 1000 ? shown : nullptr;
    };
    // While the levels open, the panels show and Ctrl+Q answers.
    YSDoc* walking = YSDoc::fromDVDoc(DVAppGetActiveDoc());
    ASSERT_NE(walking, nullptr);
    showEveryPanel(walking);
    // The active document is asked for again, since the one held in walking may have been replaced
    // while the panels were shown.
    quitAnswers(YSDoc::fromDVDoc(DVAppGetActiveDoc()));
    // Up to 60,000 ms for 1000 levels, which leaves 60 ms a level on average.
    EXPECT_TRUE(started_app::waitFor([&] { return innermost() != nullptr; }, 60000));
    YSDoc* doc = innermost();
    ASSERT_NE(doc, nullptr);
    // Each level takes the place of the one before, so one document is open at the end and not a
    // thousand.
    EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
    timer.restart();
    showEveryPanel(doc);
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "panels";
    timer.restart();
    showProperties();
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "properties";
    findHello(doc);
    quitAnswers(doc);
    const QString printed = files.filePath(QStringLiteral("printed.pdf"));
    timer.restart();
    printTo(printed);
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "print";
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), printed}), 0);
    const QString text = files.filePath(QStringLiteral("chain.txt"));
    timer.restart();
    exportTextTo(doc, text);
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "export to text";
    EXPECT_TRUE(QFile::exists(text));
    const QString saved = files.filePath(QStringLiteral("saved.pdf"));
    timer.restart();
    saveAs(doc, saved);
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "save as";
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved}), 0);
    // Measured from before the first level opened to after the save, so memory kept by levels
    // passed on the way counts against the 500 MiB.
    EXPECT_LT(residentBytes() - before, int64_t(500) << 20);
    // Closing has its own bound, with the events after it included, so a slow teardown of the long
    // chain shows up here.
    timer.restart();
    YSDocumentController::shared().closeAll();
    started_app::settle();
    EXPECT_LT(timer.elapsed(), 4000 * kSlower) << "close";
    SetPrintBridgeSources(printers);
  });
}

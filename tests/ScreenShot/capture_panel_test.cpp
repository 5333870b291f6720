// The capture panel over an injected 800 x 600 picture: selecting, drawing
// tags, undo, the tool bar's place, and each way out: Done writes a PNG of
// the selection and hands a PDF of it to "RARA:Annot", Copy fills the
// clipboard, a bare click and Escape close without a hand-off, a failed
// write alerts and hands nothing off, a failed Save As keeps the panel.
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVSysCursor.h"
#include "Fixtures.h"
#include "RecordedAlerts.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CScreenShotToolbar.h"
#include "ScreenShot/CTagEditCtrl.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYDlgCaptureScreenView.h"
#include "ScreenShot/CYTagPropertyMgr.h"
#include "ScreenShot/CYTextTagInfo.h"
#include "ScreenShot/ScreenGrabber.h"
#include "ScreenShot/ScreenShotCommands.h"
#include "ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// Drives the capture panel with synthetic mouse and key events over a known picture and checks
// what each way out leaves behind. The fixture supplies the panel's surroundings: this grabber, a
// handler that turns a PNG into a one-page PDF, and an HFT server whose table records the paths it
// receives in gHandedOff. The hand-off after Done comes later than the click itself, so tests call
// settle before looking at its result. Mouse points count y downwards, while the view's selection
// counts it upwards.
class PictureGrabber final : public ScreenGrabber {
public:
  PictureGrabber()
  {
    picture = QImage(800, 600, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor(30, 90, 160));
    // The yellow block covers exactly the area from (100, 100) to (300, 250) that the copy test
    // selects, so a pixel near the corner shows whether the cut was made in the right place.
    p.fillRect(QRect(100, 100, 200, 150), QColor(240, 200, 40));
  }
  bool canCapture() const override { return true; }
  QImage grab(QScreen*) override { return picture; }
  QImage picture;
};

// "RARA:Annot" with entry 9 recording the paths it is given.
QStringList gHandedOff;
// Made on the first request and reused for later ones. TearDown destroys it and sets it to null,
// so the next test's server builds its own.
HFT gAnnotTable = nullptr;
void openCapture(const char* path)
{
  gHandedOff << QString::fromUtf8(path);
}
HFT provideAnnot(HFTServer server, uint32_t version, void*)
{
  if (version != 1)
    return nullptr;
  if (!gAnnotTable) {
    gAnnotTable = HFTNew(server, 10);
    // The entry is stored as an untyped pointer, so the compiler cannot check openCapture's
    // signature against the one its caller uses.
    HFTReplaceEntry(gAnnotTable, 9, reinterpret_cast<void*>(&openCapture), 0);
  }
  return gAnnotTable;
}

// PNG to PDF: a one-page file beside the picture.
uint16_t convertPng(DUCab, uint32_t, DUPathName, DUFileSys, DDDoc* out, void*, void*)
{
  // Static, so the folder stays until the program ends and the PDF is still there after the
  // document has been returned. Each call writes the same capture.pdf again.
  static QTemporaryDir folder;
  const std::string file =
      tessarin::test::makePdf((folder.path() + QStringLiteral("/capture.pdf")).toStdString(), 1);
  DUPathName name = DUPathFromPlatformPath(file.c_str());
  *out = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  // The path is needed only for opening, and is released through the same file system that opened
  // it, whether or not the open succeeded.
  DUFileSysReleasePath(DUGetDefaultFileSys(), name);
  return *out ? 1 : 0;
}

const _t_DVConversionFileFilter kPng = {"png"};

void registerPngConverter()
{
  // SetUp calls this before each test, but the static initialiser runs once, so the handler is
  // registered a single time. The handler is static as well because registration receives its
  // address.
  static const bool registered = [] {
    static _t_DVConversionToPDFHandler handler{};
    handler.common.size = sizeof handler;
    handler.common.fileFilters = &kPng;
    handler.common.numFileFilters = 1;
    std::strcpy(handler.common.uniqueID, "CaptureTest:Png");
    // This cast also hides the signature from the compiler, so convertPng's parameters must be
    // kept in step with the handler's Convert by hand.
    handler.common.Convert = reinterpret_cast<void*>(&convertPng);
    DVAppRegisterToPDFHandler(&handler);
    return true;
  }();
  (void)registered;
}

class CapturePanel : public testing::Test {
protected:
  void SetUp() override
  {
    LocalizedString::SetResourceFolder(QStringLiteral(CAPTURE_TEST_RESOURCES));
    previous_ = ScreenGrabber::install(&grabber_);
    // Hiding is on by default, so it is switched off here; the bare click test switches it on
    // again for itself.
    DVAppSetPrefBool("ScreenShot", "HideWindow", 0);
    registerPngConverter();
    server_ = HFTServerNew("RARA:Annot", &provideAnnot, nullptr, nullptr);
    gHandedOff.clear();
  }
  void TearDown() override
  {
    // Panels are closed first, and settle lets their pending work finish while the HFT table, the
    // server and the grabber still exist. Only then are those taken away.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<CYDlgCaptureScreen*>(w))
        w->close();
    settle();
    if (gAnnotTable)
      HFTDestroy(gAnnotTable);
    gAnnotTable = nullptr;
    HFTServerDestroy(server_);
    ScreenGrabber::install(previous_);
    DVAppRemovePref("ScreenShot");
    QApplication::clipboard()->clear();
    LocalizedString::SetResourceFolder(QString());
  }

  // Runs the event loop in five short rounds, because handling one event can queue another. Tests
  // expect a closed panel to be gone, and a hand-off to have happened, only after this.
  static void settle()
  {
    for (int i = 0; i < 5; ++i) {
      QTest::qWait(5);
      QApplication::processEvents();
    }
  }

  // Finds the panel among the top-level widgets after running the command. The visibility check
  // passes over a panel that is closed but not yet deleted. The result is null when none is
  // showing, so callers assert on it before use.
  CYDlgCaptureScreen* open()
  {
    ScreenShotExecute(nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* panel = qobject_cast<CYDlgCaptureScreen*>(w); panel && panel->isVisible()) {
        // The screen's size is the platform's; the tests want the picture's.
        panel->setGeometry(0, 0, 800, 600);
        return panel;
      }
    return nullptr;
  }

  // Mouse events in widget coordinates (y down), as the platform sends them.
  static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons)
  {
    // As in Qt's own events, buttons is the state after the event: a press includes its button, a
    // release no longer does, and a move passes NoButton as the button that changed.
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Delivery is synchronous, so a test can check direct effects on the next line; only queued
    // work needs settle.
    QApplication::sendEvent(w, &event);
  }
  // Goes by way of the midpoint, so the target must handle a drag in more than one step: (100,
  // 100) to (300, 250) passes (200, 175). The moves matter, as a press and release alone count as
  // a click.
  static void dragOut(QWidget* w, QPoint from, QPoint to)
  {
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  // A member, so it lives as long as it is installed; TearDown puts the previous grabber back
  // before this one is destroyed.
  PictureGrabber grabber_;
  ScreenGrabber* previous_ = nullptr;
  HFTServer server_ = nullptr;
  tessarin::test::RecordedAlerts alerts;
};

TEST_F(CapturePanel, SelectDrawUndoThenDoneHandsAPdfOfTheSelectionOff)
{
  // A QPointer turns null when the panel is deleted, which lets the test ask whether the panel
  // still exists after an action that may close it.
  QPointer<CYDlgCaptureScreen> panel = open();
  ASSERT_TRUE(panel);
  CYDlgCaptureScreenView* view = panel->view();
  ASSERT_EQ(view->size(), QSize(800, 600));
  CScreenShotToolbar* bar = view->toolbar();
  EXPECT_FALSE(bar->isVisible());

  dragOut(view, {100, 100}, {300, 250});
  EXPECT_TRUE(view->selectionMade());
  // The drag's lower edge at y 250 becomes 600 - 250 = 350, the rectangle's smaller y.
  EXPECT_EQ(view->selection(), QRectF(100, 350, 200, 150)) << "y up";
  // The selection ends at x 300 and the bar is 430 wide, so right alignment alone would start it
  // at -130. The geometry expected below shows it held at 0.
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->sizeText(), QStringLiteral("200 × 150"));
  // Right-aligned with the selection, just below it.
  EXPECT_EQ(bar->geometry(), QRect(0, 251, 430, 32));

  bar->button(CScreenShotToolbar::kArrow)->click();
  EXPECT_EQ(view->tagMode(), 3);
  EXPECT_EQ(bar->height(), 64) << "the pickers show";
  // With a tool chosen, a drag inside the selection draws a tag instead of moving the selection.
  dragOut(view, {150, 150}, {250, 200});
  ASSERT_EQ(view->tags().size(), 1u);
  EXPECT_TRUE(bar->undoEnabled());

  bar->button(CScreenShotToolbar::kFont)->click();
  EXPECT_EQ(view->tagMode(), 5);
  dragOut(view, {120, 120}, {220, 160});
  ASSERT_TRUE(view->openTextTag());
  ASSERT_TRUE(view->openTextTag()->isEditing());
  QTest::keyClicks(view->openTextTag()->edit(), QStringLiteral("Hi"));
  // The open text tag is not in the list yet, so this undo discards it, typed text included, and
  // leaves the arrow. The next undo finds no open tag and removes the arrow.
  view->undo();
  EXPECT_EQ(view->openTextTag(), nullptr) << "undo drops the open text tag only";
  EXPECT_EQ(view->tags().size(), 1u);
  view->undo();
  EXPECT_TRUE(view->tags().empty());
  EXPECT_FALSE(bar->undoEnabled());

  // A text tag with text joins the list when another tool is chosen.
  dragOut(view, {120, 120}, {220, 160});
  QTest::keyClicks(view->openTextTag()->edit(), QStringLiteral("Note"));
  bar->button(CScreenShotToolbar::kRect)->click();
  ASSERT_EQ(view->tags().size(), 1u);
  // The list was empty before, so the front tag is the committed text; its type is the same 5 that
  // the text tool set as the tag mode.
  EXPECT_EQ(view->tags().front()->type(), 5);

  // Kept for review: the panel with its tool bar, pickers and tags.
  const QImage shot = panel->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
  EXPECT_TRUE(shot.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/capture_panel.png")));

  // The click returns with the PNG written and the panel still alive, while the hand-off waits for
  // the event loop. The file's size and permissions must therefore be checked before settle, after
  // which the file is gone.
  bar->button(CScreenShotToolbar::kDone)->click();
  ASSERT_TRUE(panel);
  const QString png = panel->tempScreenFilePath();
  ASSERT_FALSE(png.isEmpty());
  EXPECT_EQ(QImage(png).size(), QSize(200, 150));
  // In QFile's permission flags 0x0070 is the group and 0x0007 everyone else. The owner's bits lie
  // higher and are not tested.
  EXPECT_EQ(QFileInfo(png).permissions() & 0x0077, 0) << "private to its owner";
  settle();
  ASSERT_EQ(gHandedOff.size(), 1);
  EXPECT_TRUE(gHandedOff.front().endsWith(QStringLiteral(".pdf")));
  EXPECT_FALSE(QFileInfo::exists(png)) << "the capture goes after the hand-off";
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join('\n').toStdString();
}

TEST_F(CapturePanel, CopyFillsTheClipboardAndHandsNothingOff)
{
  CYDlgCaptureScreen* panel = open();
  ASSERT_TRUE(panel);
  dragOut(panel->view(), {100, 100}, {300, 250});
  // Near the bottom, the tool bar goes above the selection.
  dragOut(panel->view(), {100, 560}, {300, 590});
  // Below the selection the bar would run from 591 to 623, past the view's height of 600. Above
  // it, 527 + 32 = 559 ends just before the selection's top at 560.
  EXPECT_EQ(panel->view()->toolbar()->geometry(), QRect(0, 527, 430, 32));
  // This press lies outside the current selection, so it starts a new one, back over the yellow
  // block.
  dragOut(panel->view(), {100, 100}, {300, 250});
  panel->view()->toolbar()->button(CScreenShotToolbar::kCopy)->click();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(200, 150));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/tiff")));
  // The picture's yellow block starts at the selection's corner.
  EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).pixelColor(5, 5), QColor(240, 200, 40));
  settle();
  EXPECT_TRUE(gHandedOff.isEmpty());
}

TEST_F(CapturePanel, ABareClickAndEscapeCloseWithoutAHandOff)
{
  // Hiding is on here and an ordinary window is showing, so the last check can tell whether
  // closing without a hand-off leaves that window minimised.
  DVAppSetPrefBool("ScreenShot", "HideWindow", 1);
  QWidget frame;
  frame.show();
  QPointer<CYDlgCaptureScreen> panel = open();
  ASSERT_TRUE(panel);
  mouse(panel->view(), QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
  mouse(panel->view(), QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
  settle();
  EXPECT_FALSE(panel) << "a click without movement closes";

  panel = open();
  ASSERT_TRUE(panel);
  dragOut(panel->view(), {100, 100}, {300, 250});
  QTest::keyClick(panel->view(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(panel);
  EXPECT_TRUE(gHandedOff.isEmpty());
  EXPECT_FALSE(frame.isMinimized());
}

TEST_F(CapturePanel, AFailedWriteAlertsAndHandsNothingOff)
{
  CYDlgCaptureScreen* panel = open();
  ASSERT_TRUE(panel);
  // The whole picture is selected so that its PNG is sure to exceed the 100 bytes allowed below.
  dragOut(panel->view(), {0, 0}, {800, 600});
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 100;
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error that the panel can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit applies to the whole process, so it covers this one call. The result is kept and
  // checked after the limit is restored, because a failing expectation produces output of its own.
  const bool written = panel->saveSelectBmp();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written) << QFileInfo(panel->tempScreenFilePath()).size();
  EXPECT_TRUE(panel->tempScreenFilePath().isEmpty());
  EXPECT_EQ(alerts.messages.size(), 1);
  panel->close();
  settle();
  EXPECT_TRUE(gHandedOff.isEmpty());
}

TEST_F(CapturePanel, AFailedSaveAsAlertsWithTheNameAndKeepsThePanel)
{
  QPointer<CYDlgCaptureScreen> panel = open();
  ASSERT_TRUE(panel);
  dragOut(panel->view(), {100, 100}, {300, 250});
  QTemporaryDir dir;
  // The folder "missing" is never created, so the dialog can be accepted with this name but the
  // write must fail.
  const QString target = dir.path() + QStringLiteral("/missing/Capture.png");
  tessarin::test::ScriptedModalRunner runner;
  // Answers the save dialog in place of a user: the step picks the target, then accepts. The
  // lambda holds target by reference, so target must outlive the click below.
  runner.steps.push_back({QStringLiteral("CYCaptureSavePanel"),
                          [&](QDialog& d) { static_cast<QFileDialog&>(d).selectFile(target); },
                          QDialog::Accepted});
  panel->view()->toolbar()->button(CScreenShotToolbar::kSave)->click();
  settle();
  ASSERT_TRUE(panel) << "the capture is not lost";
  ASSERT_EQ(alerts.messages.size(), 1);
  EXPECT_TRUE(alerts.messages.front().contains(QStringLiteral("Capture.png")))
      << alerts.messages.front().toStdString();
}

// The pointer over the selection, its edges and corners, outside, over the
// tool bar and inside with a tag tool.
TEST_F(CapturePanel, ThePointerShowsWhatAPressThereWouldDo)
{
  CYDlgCaptureScreen* panel = open();
  ASSERT_TRUE(panel);
  CYDlgCaptureScreenView* view = panel->view();
  dragOut(view, {100, 100}, {300, 250});
  ASSERT_EQ(view->toolbar()->geometry(), QRect(0, 251, 430, 32));
  // Cursors made from pixmaps all share one shape value, so the hot spot and the pixmap's cache
  // key are needed to tell them apart. Equal keys mean that both cursors use the same pixmap data.
  const auto same = [](const QCursor& a, const QCursor& b) {
    return a.shape() == b.shape() && a.hotSpot() == b.hotSpot() &&
           a.pixmap().cacheKey() == b.pixmap().cacheKey();
  };
  // Opposite edges share a cursor, and so do diagonally opposite corners: top-left and
  // bottom-right expect 1204, the other two 1205.
  struct Case {
    const char* where;
    QPoint at;
    int32_t cursor;
  };
  const Case cases[] = {
      {"inside", {200, 175}, 1206},        {"left edge", {100, 175}, 33},
      {"right edge", {300, 175}, 33},      {"top edge", {200, 100}, 35},
      {"bottom edge", {200, 250}, 35},     {"top-left", {100, 100}, 1204},
      {"top-right", {300, 100}, 1205},     {"bottom-left", {100, 250}, 1205},
      {"bottom-right", {300, 250}, 1204},  {"outside", {500, 400}, 1000},
      {"over the tool bar", {10, 260}, 0},
  };
  for (const Case& c : cases) {
    // The event is sent straight to the view, even for (10, 260), which lies under the tool bar.
    // That row therefore tests the view's own handling of the bar's area and not Qt's choice of
    // widget.
    mouse(view, QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(same(view->cursor(), *DVCursorToQCursor(DVSysGetStandardCursor(c.cursor))))
        << c.where;
  }
  // The point is the one that gave 1206 without a tool, so the change comes from the chosen tool
  // alone.
  for (auto [tool, cursor] :
       {std::pair{CScreenShotToolbar::kRect, 1000}, std::pair{CScreenShotToolbar::kFont, 1306}}) {
    view->toolbar()->button(tool)->click();
    mouse(view, QEvent::MouseMove, {200, 175}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(same(view->cursor(), *DVCursorToQCursor(DVSysGetStandardCursor(cursor))))
        << int(tool);
  }
}

// Clicks without movement make no tag, an empty text tag joins nothing, a
// press outside starts over without the tags, a double click inside puts
// the tool down and then is Done, and a right press closes.
TEST_F(CapturePanel, TagClicksEmptyTextAPressOutsideDoubleAndRightClicks)
{
  QPointer<CYDlgCaptureScreen> panel = open();
  ASSERT_TRUE(panel);
  CYDlgCaptureScreenView* view = panel->view();
  CScreenShotToolbar* bar = view->toolbar();
  dragOut(view, {100, 100}, {300, 250});
  // Press and release at one point, with no move between them, to tell a click from a drag.
  const auto click = [&](QPoint at) {
    mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  };

  for (CScreenShotToolbar::Button tool : {CScreenShotToolbar::kRect, CScreenShotToolbar::kFont}) {
    SCOPED_TRACE(int(tool));
    bar->button(tool)->click();
    click({150, 150});
    EXPECT_TRUE(view->tags().empty());
    EXPECT_EQ(view->openTextTag(), nullptr) << "no edit box opens";
  }
  // Still the text tool: a dragged box left empty adds nothing on commit.
  dragOut(view, {120, 120}, {220, 160});
  ASSERT_TRUE(view->openTextTag());
  bar->button(CScreenShotToolbar::kArrow)->click();
  EXPECT_EQ(view->openTextTag(), nullptr);
  EXPECT_TRUE(view->tags().empty());
  EXPECT_FALSE(bar->undoEnabled());

  dragOut(view, {150, 150}, {250, 200});
  ASSERT_EQ(view->tags().size(), 1u);
  // A press outside drops the tags for good and starts a new selection.
  mouse(view, QEvent::MouseButtonPress, {500, 400}, Qt::LeftButton, Qt::LeftButton);
  // Checked between press and release: the press alone already clears the tags, the tool and the
  // bar, before the new selection has any size.
  EXPECT_TRUE(view->tags().empty());
  EXPECT_EQ(view->tagMode(), 0);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(bar->undoEnabled());
  mouse(view, QEvent::MouseMove, {600, 500}, Qt::NoButton, Qt::LeftButton);
  mouse(view, QEvent::MouseButtonRelease, {600, 500}, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(view->selectionMade());
  // Dragged from y 400 to 500 downwards, so the smaller y is 600 - 500 = 100.
  EXPECT_EQ(view->selection(), QRectF(500, 100, 100, 100)) << "y up";
  view->undo();
  EXPECT_TRUE(view->tags().empty()) << "no way back";
  EXPECT_FALSE(bar->button(CScreenShotToolbar::kArrow)->isMarked());
  bar->button(CScreenShotToolbar::kPencil)->click();
  ASSERT_EQ(view->tagMode(), 4);
  // Sent without the press and release that normally come before a double click, so only the
  // double click's own handling is tested. The point lies inside the new selection, which runs
  // from (500, 400) to (600, 500) in widget coordinates.
  mouse(view, QEvent::MouseButtonDblClick, {550, 450}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(view->tagMode(), 0);
  EXPECT_FALSE(bar->button(CScreenShotToolbar::kPencil)->isMarked());
  EXPECT_TRUE(panel);
  // Without a tool a double click is Done.
  mouse(view, QEvent::MouseButtonDblClick, {550, 450}, Qt::LeftButton, Qt::LeftButton);
  settle();
  EXPECT_FALSE(panel);
  EXPECT_EQ(gHandedOff.size(), 1);

  // A right press closes without a hand-off, also before any selection.
  gHandedOff.clear();
  panel = open();
  ASSERT_TRUE(panel);
  mouse(panel->view(), QEvent::MouseButtonPress, {20, 20}, Qt::RightButton, Qt::RightButton);
  settle();
  EXPECT_FALSE(panel);
  EXPECT_TRUE(gHandedOff.isEmpty());
}

} // namespace

// The start screen's cloud page over a scripted account: what opens from
// the cloud, what the save dialog proposes, and how a download ends when it
// succeeds, fails or is cancelled.
#include "CloudBrowserSupport.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/ModalRunner.h"
#include "Document/YSCloudDrive.h"
#include "UIStartView/YStartCloudDriveViewController.h"
#include "UIStartView/YStartViewController.h"
#include "common/QuietProgressWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

namespace recent_test {
namespace {

// The marker tells a file that cannot be opened from an empty one, so a comparison against real
// contents fails visibly.
QByteArray contents(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because a fatal assertion needs it. A failed open leaves only this helper, not the
// test that called it. The data reaches the disk when the file object goes out of scope.
void write(const QString& path, const QByteArray& data)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// The save panel the page shows: notes the filter, title and proposed path
// it was shown with, and chooses gAnswer; an empty answer cancels it.
QStringList gAsked;
// Global because the panel factory is a free function with no access to the fixture, which reaches
// both values through references.
QString gAnswer;

// Joins each filter's description and extensions with bars. A filter for docx without a
// description gives "|docx", with the bar first because the empty description is still a part.
QString shownFilter(const _t_DVOpenSaveDialogParams& params)
{
  QStringList parts;
  for (uint16_t i = 0; i < params.numFileFilters; ++i) {
    const _t_DVFileFilterRec& filter = *params.fileFilters[i];
    parts << NSStringFromASText(filter.filterDescription);
    for (uint16_t d = 0; d < filter.numFileDescs; ++d)
      parts << QString::fromUtf8(filter.fileDescs[d].extension);
  }
  return parts.join('|');
}

class AnsweringSavePanel final : public DVFilePanel {
public:
  QDialog& dialog() override { return dialog_; }
  // Reads the answer when asked rather than when the panel is built, so the panel keeps no copy of
  // its own.
  QStringList chosenPaths() const override { return {gAnswer}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

// Notes the request when the panel is made, before any answer, so a cancelled dialog is recorded
// too. The arguments go to one arg() call, which keeps a percent sign in a file name from being
// taken as a place marker.
std::unique_ptr<DVFilePanel> answeringPanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  gAsked << QStringLiteral("%1 %2 %3/%4")
                .arg(shownFilter(*params), NSStringFromASText(params->windowTitle),
                     NSStringFromASPath(nullptr, params->initialPath),
                     NSStringFromASText(params->initialFileName));
  return std::make_unique<AnsweringSavePanel>();
}

// Answers at once without an event loop, so no test waits for a person at a dialog.
class AnsweringRunner final : public ModalRunner {
public:
  int run(QDialog&) override { return gAnswer.isEmpty() ? QDialog::Rejected : QDialog::Accepted; }
};

// The model's cloud drives: records what it is asked to fetch and open.
class RecordingDrive final : public YSCloudDrive {
public:
  bool hasAuthorizedClient(const CloudItemURL&) override { return true; }
  void upload(YSDoc*, const QString&, const QString&, void*, bool) override {}
  // Notes name, depth of the parent path and size: "Scan.PDF 1 20" is a 20-byte file below one
  // path item.
  bool download(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath,
                qint64 fileSize) override
  {
    opened << QStringLiteral("%1 %2 %3")
                  .arg(url.cloudDriveItemName())
                  .arg(parentPath.size())
                  .arg(fileSize);
    return true;
  }
  QString cacheFolder() const override { return QString(); }
  QStringList opened;
};

// Replaces the panel factory, modal runner and cloud drive for the whole process, and TearDown
// puts them back. The page is built after them and destroyed before them, so it only ever works
// with the replacements.
class CloudPage : public CloudFrontEndTest {
public:
  void SetUp() override
  {
    CloudFrontEndTest::SetUp();
    setupClouds();
    a = std::make_shared<ScriptedClient>("a");
    clouds->addAuthorizedClient(a);
    documents = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Documents";
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the folder name, so TearDown has to remove the folder.
    chosenFolder =
        QDir::tempPath() + "/cloud_page_" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(chosenFolder);
    gAsked.clear();
    gAnswer.clear();
    DVSetFilePanelFactories(nullptr, &answeringPanel);
    previousRunner = ModalRunner::install(&runner);
    previousDrive = YSGetCloudDrive();
    YSSetCloudDrive(&drive);
    page = std::make_unique<YStartCloudDriveViewController>();
    page->browserController()->setCloudDriveClient(a);
    // Answers the listing that setting the client asked for. The tests address rows by number, and
    // these differ from the order given here: Scan.PDF is row 2 and letter.docx row 3. The last
    // argument is the size.
    a->answer({folder("Sub"), file("letter.docx", 1, 10), file("Scan.PDF", 2, 20)});
  }
  void TearDown() override
  {
    // Goes first, because destroying the page ends a running download, which still needs the
    // shared state restored below.
    page.reset();
    ModalRunner::install(previousRunner);
    DVSetFilePanelFactories(nullptr, nullptr);
    YSSetCloudDrive(previousDrive);
    YCloudDrive::setState(YCloudDrive::Idle);
    QDir(chosenFolder).removeRecursively();
    CloudFrontEndTest::TearDown();
  }
  // Downloads the row's file to target and runs the queued transfer step.
  YCloudFileDownload* download(int row, const QString& target)
  {
    // This is the global the panel and the runner read, so an empty target means the dialog is
    // cancelled.
    answer = target;
    page->browserController()->tableViewOnMouseMovedToRow(nullptr, row, -1, {});
    page->browserController()->downloadButtonAtRow(row)->click();
    // The click only queues the transfer, so posted events are delivered and the loop is run once
    // before the download is looked up. The result is null if the dialog was cancelled.
    QCoreApplication::sendPostedEvents();
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents();
    return page->currentDownload();
  }
  // The client writes what it fetched where it was told, then answers.
  void deliver(const QByteArray& data, CloudDriveErrorPtr error = nullptr)
  {
    // Needs a request that is still waiting, since takeFirst() on an empty list is not allowed.
    // Taking it out means each request is answered once.
    ScriptedClient::Download request = a->downloads.takeFirst();
    if (!error)
      write(request.destination, data);
    // The response gets either an item or an error, never both. The item's name is a filler and
    // does not match the file asked for.
    request.response(
        error ? nullptr : std::static_pointer_cast<const CloudDriveFileItem>(file("x")), error);
  }
  QStringList filesIn(const QString& folder) const
  {
    // Hidden files are included so that a leftover private file is noticed even if its name starts
    // with a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
  }

  std::shared_ptr<ScriptedClient> a;
  std::unique_ptr<YStartCloudDriveViewController> page;
  QString documents, chosenFolder;
  QString& answer = gAnswer;
  QStringList& asked = gAsked;
  AnsweringRunner runner;
  ModalRunner* previousRunner = nullptr;
  RecordingDrive drive;
  YSCloudDrive* previousDrive = nullptr;
  // Refers into drive, so it has to stay declared after it.
  QStringList& opened = drive.opened;
};

TEST_F(CloudPage, APdfOpensFromTheCloudAndOtherFilesAskWhereToSave)
{
  YCloudDriveBrowserController* browser = page->browserController();
  // The extension is in capitals, yet the file is still taken as a PDF and goes to the model's
  // drive without a save dialog.
  browser->openRow(2); // Scan.PDF
  EXPECT_EQ(opened, QStringList{"Scan.PDF 1 20"});
  EXPECT_TRUE(asked.isEmpty());

  browser->openRow(3); // letter.docx; the dialog is cancelled
  // SetUp left the answer empty, so the dialog is noted and then rejected, and no download begins.
  ASSERT_EQ(asked.size(), 1);
  const QString title = LocalizedString::Lookup("ids_save_as");
  EXPECT_EQ(asked[0], "|docx " + title + " " + documents + "/letter.docx");
  EXPECT_EQ(page->currentDownload(), nullptr);

  // The download button of a PDF downloads it, with the PDF filter.
  download(2, QString());
  // The filter uses the lower-case extension while the proposed name keeps the cloud's spelling,
  // "Scan.PDF".
  EXPECT_EQ(asked.last(), LocalizedString::Lookup("file_filter_pdf") + "|pdf " + title + " " +
                              documents + "/Scan.PDF");
  // Still the one entry from openRow: the download button does not go through the model's drive.
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(CloudPage, TheStartScreensAccountEntryShowsItsFoldersOnTheCloudPage)
{
  YStartViewController screen(manager.get());
  screen.view()->resize(900, 600);
  screen.selectRow(screen.rowFromCloudDriveClient(a.get()));
  EXPECT_EQ(screen.entryTabView()->currentWidget(), screen.cloudDriveController());
  YCloudDriveBrowserController* browser = screen.cloudDriveController()->browserController();
  EXPECT_EQ(browser->cloudDriveClient(), a);
  EXPECT_TRUE(browser->showDownloadBtn());
  // The listing from SetUp was already answered, so the single one waiting was asked for by this
  // screen's own page.
  ASSERT_EQ(a->listings.size(), 1);
  a->answer({file("x.pdf")});
  // One file makes two rows, since the table has one row more than the listing has entries.
  EXPECT_EQ(browser->numberOfRows(), 2);
}

TEST_F(CloudPage, TheProposedNameIsOneComponentInsideTheDocumentsFolder)
{
  // A cloud name may contain path parts, and only its last one is kept: "../x.docx" becomes
  // "x.docx" and "a/../../b.pdf" becomes "b.pdf". A bare ".." leaves no usable name, so "Untitled"
  // takes its place.
  EXPECT_EQ(YStartCloudDriveViewController::defaultDownloadPath("../x.docx"),
            documents + "/x.docx");
  EXPECT_EQ(YStartCloudDriveViewController::defaultDownloadPath("a/../../b.pdf"),
            documents + "/b.pdf");
  EXPECT_EQ(YStartCloudDriveViewController::defaultDownloadPath(".."), documents + "/Untitled");
}

TEST_F(CloudPage, ASuccessfulDownloadReplacesTheChosenFileAndLeavesNothingElse)
{
  const QString target = chosenFolder + "/letter.docx";
  write(target, "old");
  YCloudFileDownload* running = download(3, target);
  ASSERT_NE(running, nullptr);
  ASSERT_EQ(a->downloads.size(), 1);
  // The client is told to overwrite because the private file it writes to already exists when the
  // request is made.
  EXPECT_TRUE(a->downloads[0].overwrite);
  EXPECT_NE(a->downloads[0].destination, target);
  EXPECT_EQ(a->downloads[0].url.cloudDriveItemName(), "letter.docx");
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Downloading);
  EXPECT_EQ(running->pollTimer()->interval(), 500);
  // The chosen file keeps its old contents until the whole download has arrived.
  EXPECT_EQ(contents(target), "old");

  // Taken before delivery, to check that the new file ends up with the permissions of the one it
  // replaces and not those of the private file.
  const QFileDevice::Permissions before = QFileInfo(target).permissions();
  deliver("new");
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(QFileInfo(target).permissions(), before);
  EXPECT_EQ(filesIn(chosenFolder), QStringList{"letter.docx"});
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
  EXPECT_TRUE(alerts.notes.isEmpty());
}

// A progress window that notes what had happened when it turned modal; the
// application's window does not return from that until the transfer ends.
class ModalProbe final : public QuietProgressWindow {
public:
  // Static because the factory creates the window, and the test has no instance to set the hook
  // on.
  static inline std::function<void()> onModal;
  void startAnimation(bool modal) override
  {
    if (modal && onModal)
      onModal();
  }
};

TEST_F(CloudPage, TheProgressWindowTurnsModalOnlyOnceTheDownloadWasAsked)
{
  // Starts at -1 so that a window that never turns modal differs from one that does so before any
  // request, which would give 0.
  qsizetype askedWhenModal = -1;
  int64_t stateWhenModal = -1;
  ModalProbe::onModal = [&] {
    askedWhenModal = a->downloads.size();
    stateWhenModal = YCloudDrive::state();
  };
  DVSetProgressWindowFactory(
      []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<ModalProbe>(); });
  YCloudFileDownload* running = download(3, chosenFolder + "/letter.docx");
  DVSetProgressWindowFactory(nullptr);
  // The hook refers to this test's local variables and must not outlive them.
  ModalProbe::onModal = nullptr;
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(askedWhenModal, 1);
  EXPECT_EQ(stateWhenModal, YCloudDrive::Downloading);
  deliver("new");
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
}

// A progress window whose Cancel is chosen when the test says so.
class CancellingWindow final : public QuietProgressWindow {
public:
  // Shared by every such window for the same reason as the hook above, so the test sets it back to
  // false once it is done.
  static inline bool chosen = false;
  bool isCancelled() const override { return chosen; }
};

TEST_F(CloudPage, CancelEndsAtTheNextTickAndALateFileLeavesTheEarlierOneIntact)
{
  const QString target = chosenFolder + "/letter.docx";
  write(target, "mine");
  CancellingWindow::chosen = false;
  DVSetProgressWindowFactory(
      []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<CancellingWindow>(); });
  YCloudFileDownload* running = download(3, target);
  DVSetProgressWindowFactory(nullptr);
  ASSERT_NE(running, nullptr);
  // Called directly instead of waiting half a second for the timer. Nothing is cancelled yet, so
  // the transfer goes on; the next tick sees the choice and ends it.
  running->onPollTick();
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Downloading);
  CancellingWindow::chosen = true;
  running->onPollTick();
  CancellingWindow::chosen = false;
  EXPECT_TRUE(running->finished());
  EXPECT_FALSE(running->pollTimer()->isActive());
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);

  // The client cannot be stopped midway and still writes its private file, so the late answer has
  // to remove that file without touching the chosen one.
  deliver("theirs");
  EXPECT_EQ(contents(target), "mine");
  EXPECT_EQ(filesIn(chosenFolder), QStringList{"letter.docx"});
  EXPECT_TRUE(alerts.notes.isEmpty());
}

TEST_F(CloudPage, APageClosedMidDownloadLeavesNoFileAndNoTransferRunning)
{
  ASSERT_NE(download(3, chosenFolder + "/letter.docx"), nullptr);
  EXPECT_EQ(filesIn(chosenFolder).size(), 1); // the private file
  page.reset();
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
  EXPECT_TRUE(filesIn(chosenFolder).isEmpty());
  // This writes the private file again after the page removed it, so the empty folder below shows
  // that the late answer deletes it even though its download is gone.
  deliver("late"); // the client answers a gone download: nothing is placed
  EXPECT_TRUE(filesIn(chosenFolder).isEmpty());
}

TEST_F(CloudPage, FailuresSayWhyAndKeepTheDestination)
{
  const QString target = chosenFolder + "/letter.docx";
  write(target, "mine");
  // A file that is gone is named in the message, while other errors get the general text. The
  // detail "x" appears in neither.
  const QList<std::pair<qint64, QString>> cases = {
      {kCloudDriveErrorNotFound, "The file \"letter.docx\" does not exist any more."},
      {kCloudDriveErrorSystem, LocalizedString::Lookup("ids_cloud_drive_download_error_failed")}};
  for (const auto& [type, note] : cases) {
    ASSERT_NE(download(3, target), nullptr);
    deliver({}, CloudDriveError::errorWithType(type, "x"));
    // Taking the note out leaves the list empty for the next pass, so each case reads its own
    // alert.
    EXPECT_EQ(alerts.notes.takeLast(), note);
    EXPECT_EQ(contents(target), "mine");
    EXPECT_EQ(filesIn(chosenFolder), QStringList{"letter.docx"});
    EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
  }
}

TEST_F(CloudPage, ProgressOfTwoGigabytesAndMoreReachesTheMonitorInKibibytes)
{
  // The largest value the monitor's 32-bit number can hold. Up to it bytes pass unchanged; above
  // it they are divided by 1024, so 2147483648 becomes 2097152 and 5 GiB becomes 5242880. The
  // constant is 64 bits wide, so adding 1 does not overflow.
  constexpr qint64 kMax = 2147483647;
  const QList<std::tuple<qint64, qint64, int32_t>> cases = {
      {100, 1000, 100},
      {kMax, kMax, int32_t(kMax)},
      {kMax + 1, kMax + 1, int32_t((kMax + 1) / 1024)},
      {5LL << 30, 6LL << 30, int32_t(5LL << 20)}};
  for (const auto& [bytes, total, value] : cases)
    EXPECT_EQ(YCloudFileDownload::monitorValue(bytes, total), value) << bytes;
}

} // namespace
} // namespace recent_test

// The cloud folder browser over scripted accounts: listing order and the
// column sorts, the filter, stale answers, the breadcrumb, the path kept
// per account, refresh after uploads, failures and the download buttons.
#include "CloudBrowserSupport.h"

#include "Document/YSDoc.h"
#include "UIStartView/YCloudDriveBrowserController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace recent_test {
namespace {

// Writes delegate calls as short lines such as "end Docs failed", so a test can check the kind of
// call, its item and the order with one string.
struct RecordingDelegate final : YCloudDriveBrowserDelegate {
  void cloudDriveBrowserDidSelectItem(YCloudDriveBrowserController*,
                                      const CloudDriveItemPtr& item) override
  {
    heard << "select " + (item ? item->name() : QStringLiteral("none"));
  }
  void cloudDriveBrowserEndListingFolder(YCloudDriveBrowserController*,
                                         const CloudDrivePathItem& folder,
                                         const CloudDriveErrorPtr& error) override
  {
    heard << QStringLiteral("end %1%2").arg(folder.name(), error ? " failed" : "");
  }
  void cloudDriveBrowserOpenFile(YCloudDriveBrowserController*,
                                 const CloudDriveFileItemPtr& file) override
  {
    heard << "open " + file->name();
  }
  void cloudDriveBrowserDownloadFile(YCloudDriveBrowserController*,
                                     const CloudDriveFileItemPtr& file) override
  {
    heard << "download " + file->name();
  }
  QStringList heard;
};

// Holds one signed-in scripted account, a, and the browser under test. Most tests call show(),
// hand over the client, which requests the first listing, and then answer it. Answers go to the
// oldest waiting request.
class CloudBrowser : public CloudFrontEndTest {
public:
  void SetUp() override
  {
    CloudFrontEndTest::SetUp();
    setupClouds();
    a = account("a");
  }
  void TearDown() override
  {
    browser.reset();
    // The transfer state belongs to YCloudDrive and not to the browser, so a test that left it at
    // Downloading would affect the next one.
    YCloudDrive::setState(YCloudDrive::Idle);
    CloudFrontEndTest::TearDown();
  }
  std::shared_ptr<ScriptedClient> account(const QString& id)
  {
    auto client = std::make_shared<ScriptedClient>(id);
    clouds->addAuthorizedClient(client);
    return client;
  }
  YCloudDriveBrowserController& show(bool downloads = true)
  {
    // No client is set yet, so nothing is listed and a test can still add a filter before the
    // first listing.
    browser = std::make_unique<YCloudDriveBrowserController>(downloads);
    browser->setDelegate(&delegate);
    browser->resize(800, 600);
    browser->show();
    return *browser;
  }
  QStringList shown() const
  {
    QStringList names;
    for (const CloudDriveItemPtr& item : browser->items())
      names << item->name();
    return names;
  }
  QStringList path() const { return browser->pathControl()->itemTitles(); }
  // Opens the folder row named name and answers its listing.
  void enter(const QString& name, const QList<CloudDriveItemPtr>& items)
  {
    // Row 0 lies before the items, so the item at index i is in row i + 1. A name that is not
    // shown has index -1 and would open row 0. No other listing of this account may be waiting, or
    // the answer would go to that one.
    browser->openRow(static_cast<int>(shown().indexOf(name)) + 1);
    a->answer(items);
  }

  std::shared_ptr<ScriptedClient> a;
  RecordingDelegate delegate;
  std::unique_ptr<YCloudDriveBrowserController> browser;
};

TEST_F(CloudBrowser, ListsFoldersAToZThenFilesNewestFirstAndColumnClicksCycle)
{
  show().setCloudDriveClient(a);
  ASSERT_EQ(a->listings.size(), 1);
  EXPECT_EQ(a->listings[0].folderId, QString());
  EXPECT_EQ(path(), QStringList{"Dropbox"});
  a->answer({file("b.pdf", 1, 30), folder("alpha"), file("a.pdf", 3, 10), folder("Zed"),
             file("c.pdf", 2, 20)});
  // Folders come first and ignore case, so "alpha" precedes "Zed"; the files follow by day 3, 2
  // and 1.
  EXPECT_EQ(shown(), QStringList({"alpha", "Zed", "a.pdf", "c.pdf", "b.pdf"}));
  EXPECT_EQ(browser->numberOfRows(), 6);
  EXPECT_EQ(browser->sortType(), 3);
  EXPECT_EQ(browser->headerImage(YCloudDriveBrowserController::ModifiedColumn), "sort_descent");
  // Dates in the medium style; folders show a dash.
  {
    // The expected date text depends on the default locale, which is changed for these checks and
    // put back after them. Row 3 is a.pdf, since rows 1 and 2 are the folders.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    browser->tableView()->viewport()->update();
    QAbstractItemModel* model = browser->tableView()->model();
    const auto modified = [&](int row) {
      return model->data(model->index(row, YCloudDriveBrowserController::ModifiedColumn))
          .toString();
    };
    EXPECT_EQ(modified(1), "-");
    EXPECT_EQ(modified(3), "Jan 4, 2026");
    QLocale::setDefault(previous);
  }

  struct Click {
    void (YCloudDriveBrowserController::*button)();
    int sort;
    QStringList order;
  };
  using B = YCloudDriveBrowserController;
  // The clicks build on each other. A click on another column starts with its descending order,
  // and a second click on the same column turns it round: from 3, Name gives 1 and then 0,
  // Modified 3 and then 2, Size 5 and then 4. The folders stay on top, with "Zed" before "alpha"
  // throughout.
  const QList<Click> clicks = {
      {&B::headerNameBtnClicked, 1, {"Zed", "alpha", "c.pdf", "b.pdf", "a.pdf"}},
      {&B::headerNameBtnClicked, 0, {"Zed", "alpha", "a.pdf", "b.pdf", "c.pdf"}},
      {&B::headerModifiedBtnClicked, 3, {"Zed", "alpha", "a.pdf", "c.pdf", "b.pdf"}},
      {&B::headerModifiedBtnClicked, 2, {"Zed", "alpha", "b.pdf", "c.pdf", "a.pdf"}},
      {&B::headerSizeBtnClicked, 5, {"Zed", "alpha", "b.pdf", "c.pdf", "a.pdf"}},
      {&B::headerSizeBtnClicked, 4, {"Zed", "alpha", "a.pdf", "c.pdf", "b.pdf"}},
      {&B::headerNameBtnClicked, 1, {"Zed", "alpha", "c.pdf", "b.pdf", "a.pdf"}},
  };
  for (const Click& click : clicks) {
    (browser.get()->*click.button)();
    EXPECT_EQ(browser->sortType(), click.sort);
    EXPECT_EQ(shown(), click.order) << click.sort;
  }
  EXPECT_EQ(browser->headerImage(B::NameColumn), "sort_descent");
  EXPECT_EQ(browser->headerImage(B::SizeColumn), "");

  // A new listing takes the listing order; the header keeps its arrow.
  enter("alpha", {file("x.pdf", 1), file("y.pdf", 5), folder("b"), folder("A")});
  // The last click had set names descending, yet the new folder shows A before b and day 5 before
  // day 1.
  EXPECT_EQ(shown(), QStringList({"A", "b", "y.pdf", "x.pdf"}));
  EXPECT_EQ(browser->headerImage(B::NameColumn), "sort_descent");
}

TEST_F(CloudBrowser, EqualTimesAndSizesFallBackToNamesDescending)
{
  show().setCloudDriveClient(a);
  // Day and size are equal, so only the name can decide. The answer comes as a, c, b, which is
  // neither order of the names, so keeping the order of arrival would not pass.
  a->answer({file("a.pdf", 1, 5), file("c.pdf", 1, 5), file("b.pdf", 1, 5)});
  browser->headerSizeBtnClicked();
  EXPECT_EQ(shown(), QStringList({"c.pdf", "b.pdf", "a.pdf"}));
  browser->headerModifiedBtnClicked();
  EXPECT_EQ(shown(), QStringList({"c.pdf", "b.pdf", "a.pdf"}));
}

TEST_F(CloudBrowser, AFilterKeepsFoldersAndOnlyFilesOfItsExtensions)
{
  // The filter is set before the client, because setting the client already requests a listing. It
  // must also hold for folders opened later, as the second listing shows.
  show(false).addFilterPathExtension("PDF");
  browser->setCloudDriveClient(a);
  a->answer({file("letter.docx"), folder("Sub"), file("Scan.PDF"), file("notes.doc")});
  EXPECT_EQ(shown(), QStringList({"Sub", "Scan.PDF"}));
  enter("Sub", {file("a.docx"), folder("Inner")});
  EXPECT_EQ(shown(), QStringList{"Inner"});
}

TEST_F(CloudBrowser, ABreadcrumbClickWhileASubfolderLoadsShowsOnlyThatLevel)
{
  show().setCloudDriveClient(a);
  a->answer({folder("One")});
  enter("One", {folder("Two")});
  EXPECT_EQ(path(), QStringList({"Dropbox", "One"}));
  browser->openRow(1); // Two, still loading
  ASSERT_TRUE(browser->isListingFolder());
  browser->onNavigateToPathItem(0);
  // Two's listing and the root's are now both waiting, with Two's the older, so the next answer is
  // the outdated one.
  ASSERT_EQ(a->listings.size(), 2);
  a->answer({file("late.pdf")}); // Two's answer comes late
  EXPECT_EQ(shown(), QStringList());
  // The late answer must not end the loading either, since the root's listing is still due.
  EXPECT_TRUE(browser->isListingFolder());
  a->answer({folder("One")});
  EXPECT_EQ(shown(), QStringList{"One"});
  EXPECT_EQ(path(), QStringList{"Dropbox"});
  EXPECT_EQ(browser->parentPath().size(), 1);

  // The arrow after an item leads to that item.
  enter("One", {folder("Two")});
  enter("Two", {});
  // Items and arrows alternate in the bar: 0 is Dropbox, 2 is One, 4 is Two, so view 3 is the
  // arrow after One.
  browser->pathControl()->pathItemClicked(browser->pathControl()->arrangedSubviews()[3]);
  EXPECT_EQ(a->listings.last().folderId, "id-One");
}

TEST_F(CloudBrowser, EachAccountComesBackAtItsFolderUnlessItWasSignedOut)
{
  auto b = account("b");
  show().setCloudDriveClient(a);
  a->answer({folder("Work")});
  enter("Work", {file("w.pdf")});
  browser->setCloudDriveClient(b);
  b->answer({});
  browser->setCloudDriveClient(a);
  // The account opens straight at the folder it was left in, with one request and no listing of
  // the root before it.
  EXPECT_EQ(a->listings.last().folderId, "id-Work");
  a->answer({file("w.pdf")});
  EXPECT_EQ(path(), QStringList({"Dropbox", "Work"}));

  // Signed out while shown: forgotten, so it opens at its root later.
  clouds->removeAuthorizedClientWithType(a->type(), "a");
  // Switching away is the moment when the path of the account shown would be kept. As a is no
  // longer signed in, no entry for it may appear.
  browser->setCloudDriveClient(b);
  EXPECT_FALSE(browser->cloudDriveParentPathBackup().contains("a"));
  clouds->addAuthorizedClient(a);
  browser->setCloudDriveClient(a);
  EXPECT_EQ(a->listings.last().folderId, QString());
}

TEST_F(CloudBrowser, AnUploadIntoTheShownFolderRefreshesItAndNoOtherDoes)
{
  show().setCloudDriveClient(a);
  a->answer({folder("Docs")});
  enter("Docs", {});
  const auto upload = [this](const QString& folderId) {
    YSDoc doc;
    // The last item of the path is the folder the document was uploaded to; the first one is the
    // root.
    doc.setCloud(CloudItemURL::URLWithCloud(a->type(), "a", "f", "f.pdf"),
                 {CloudDrivePathItem(), CloudDrivePathItem(folderId, "x")});
    YCloudDrive::onDocUploaded(&doc);
  };
  upload("id-Other");
  EXPECT_TRUE(a->listings.isEmpty());
  // The shown folder is id-Docs, so this upload requests exactly one new listing, while the one
  // before requested none.
  upload("id-Docs");
  ASSERT_EQ(a->listings.size(), 1);
  EXPECT_EQ(a->listings[0].folderId, "id-Docs");

  // A released browser's listener stays harmless.
  browser.reset();
  upload("id-Docs");
}

TEST_F(CloudBrowser, AFailedListingShowsThePromptAndRetryListsAgain)
{
  show().setCloudDriveClient(a);
  a->answer({folder("Docs")});
  browser->openRow(1);
  EXPECT_FALSE(browser->loadingProgress()->isHidden());
  a->fail();
  EXPECT_TRUE(browser->listFolderError());
  EXPECT_TRUE(browser->loadFailedPromptView()->isVisible());
  // Only row 0 is left, as a failed listing shows no items.
  EXPECT_EQ(browser->numberOfRows(), 1);
  // The path grows only when a folder has been listed, so it still ends at the root, while the
  // delegate is told the name of the folder that failed.
  EXPECT_EQ(path(), QStringList{"Dropbox"});
  EXPECT_EQ(delegate.heard.last(), "end Docs failed");
  browser->loadFailedRetryBtn()->click();
  ASSERT_EQ(a->listings.size(), 1);
  EXPECT_FALSE(browser->loadFailedPromptView()->isVisible());
  a->answer({});
  EXPECT_FALSE(browser->listFolderError());
}

TEST_F(CloudBrowser, DownloadButtonsOnFileRowsAreEnabledOnlyWhileNoTransferRuns)
{
  show().setCloudDriveClient(a);
  a->answer({folder("Docs"), file("a.docx")});
  // The first number is the row the mouse enters, the second the one it leaves, and -1 stands for
  // none. Row 1 is the folder, which gets no button.
  browser->tableViewOnMouseMovedToRow(browser->tableView(), 1, -1, {});
  EXPECT_EQ(browser->downloadButtonAtRow(1), nullptr);
  // Set before the mouse enters the row, because the test expects the button to take its enabled
  // state at that moment.
  YCloudDrive::setState(YCloudDrive::Downloading);
  browser->tableViewOnMouseMovedToRow(browser->tableView(), 2, 1, {});
  QPushButton* button = browser->downloadButtonAtRow(2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("tag").toInt(), 10012);
  EXPECT_FALSE(button->isEnabled());
  browser->tableViewOnMouseMovedToRow(browser->tableView(), -1, 2, {});
  EXPECT_TRUE(button->isHidden());
  YCloudDrive::setState(YCloudDrive::Idle);
  // Entering the row again shows the same button object, now enabled as no transfer runs; the
  // pointer taken earlier is still used for the click.
  browser->tableViewOnMouseMovedToRow(browser->tableView(), 2, -1, {});
  EXPECT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(delegate.heard.last(), "download a.docx");

  // Without download buttons no row gets one.
  show(false).setCloudDriveClient(a);
  a->answer({file("a.docx")});
  browser->tableViewOnMouseMovedToRow(browser->tableView(), 1, -1, {});
  EXPECT_EQ(browser->downloadButtonAtRow(1), nullptr);
}

TEST_F(CloudBrowser, KeysOpenTheSelectedRowAndAltUpGoesOneLevelUp)
{
  show().setCloudDriveClient(a);
  a->answer({folder("Docs")});
  enter("Docs", {file("r.pdf")});
  browser->selectRow(1);
  EXPECT_EQ(delegate.heard.last(), "select r.pdf");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the delegate can be checked on the next line.
  QApplication::sendEvent(browser->tableView(), &enter);
  EXPECT_EQ(delegate.heard.last(), "open r.pdf");
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::AltModifier);
  QApplication::sendEvent(browser->tableView(), &up);
  // Going up from Docs requests the root, which has an empty folder id.
  ASSERT_EQ(a->listings.size(), 1);
  EXPECT_EQ(a->listings[0].folderId, QString());
}

TEST_F(CloudBrowser, FindsFilesByNameIgnoringCaseAndPicksIconsByExtension)
{
  show().setCloudDriveClient(a);
  a->answer({folder("Report.pdf"), file("Report.PDF"), file("photo.JPG")});
  ASSERT_TRUE(browser->findFileItemByName("report.pdf"));
  // The folder "Report.pdf" matches the name as well and is listed first, but only files are
  // searched, so the file "Report.PDF" is found.
  EXPECT_EQ(browser->findFileItemByName("report.pdf")->name(), "Report.PDF");
  EXPECT_FALSE(browser->findFileItemByName("missing.pdf"));

  // Being a folder counts before the extension, so the folder "x.pdf" keeps the folder icon.
  // Extensions ignore case, and an unknown or absent one gives the general icon.
  const QList<std::pair<CloudDriveItemPtr, QString>> icons = {
      {folder("x.pdf"), "file_list_folder"}, {file("a.PDF"), "file_list_pdf"},
      {file("a.tiff"), "file_list_img"},     {file("a.Rtf"), "file_list_doc"},
      {file("a.pptx"), "file_list_ppt"},     {file("a.xls"), "file_list_xls"},
      {file("a.txt"), "file_list_txt"},      {file("a.zip"), "file_list_other"},
      {file("noext"), "file_list_other"}};
  for (const auto& [item, image] : icons)
    EXPECT_EQ(YCloudDriveBrowserController::imageForItem(*item), image)
        << item->name().toStdString();
}

} // namespace
} // namespace recent_test

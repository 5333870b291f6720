// Documents opened from and saved to a cloud drive in the real program:
// a OneDrive account whose Graph is a loopback fake, the document
// registry's cloud open, Save back to the item, Save As into a folder,
// Cancel with the answers that come after it, service failures, remote
// names that are not plain file names, and Open Recent of a cloud entry.
#include "CloudSignInE2E.h"

#include "common/FakeSecretStore.h"

#include "AppInit/YSApp.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODClient.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVProgressWindow.h"
#include "Dialog/YSProgressWindowController.h"
#include "Document/YSOwnTempFile.h"
#include "Recent/YRecentItem.h"
#include "Recent/YRecentMgr.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YCloudTransferWatch.h"
#include "ViewerTestSupport.h"

#include "Fixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QMenu>
#include <QUrl>

#include <folvane/dd.h>

namespace {

using namespace cloud_e2e;

const QString kType = QStringLiteral("clouddrive-onedrive");
// The token is a distinctive text so that failures() can search the alerts and the window title
// for it.
const QString kToken = QStringLiteral("secret-token-4711");
const QByteArray kItems = "/v1.0/me/drive/items/";

// A drive of a few files and folders behind the Graph routes the client
// uses: item metadata, content, and uploads to an item or into a folder.
class FakeDrive {
public:
  // The version starts at 1 and rises with each accepted upload. It feeds the eTag and the
  // modification time, so a client can tell that the content has changed.
  struct Item {
    QString name;
    QByteArray bytes;
    int version = 1;
  };

  FakeDrive()
  {
    // The handler keeps a pointer to this object, so a FakeDrive must stay at its address while
    // the server runs; CloudRun holds it through a unique_ptr for its whole life.
    server.setFallback([this](const Server::Request& r) { return answer(r); });
  }

  QJsonObject meta(const QString& id) const
  {
    // The map is const here, so an unknown id gives a default item and adds nothing. For version 2
    // the eTag is "v2", quotes included, and the time ends in 07:08:02Z.
    const Item& item = items[id];
    return {{"id", id},
            {"name", item.name},
            {"eTag", QString("\"v%1\"").arg(item.version)},
            {"lastModifiedDateTime",
             QString("2026-05-06T07:08:%1Z").arg(item.version, 2, 10, QChar('0'))},
            {"size", double(item.bytes.size())},
            {"file", QJsonObject{{"mimeType", "application/pdf"}}}};
  }

  // Uploads are handled before the check for a known item, because a new file in a folder has no
  // id yet. After that an unknown id gets 404, a GET gets the content or the metadata, and another
  // method gets 405.
  Server::Response answer(const Server::Request& r)
  {
    const QString path = QUrl::fromPercentEncoding(r.path);
    if (!path.startsWith(QString::fromLatin1(kItems)))
      return {404, {}, {}};
    QString rest = path.mid(kItems.size());
    // What remains after the ending is removed is an item id, or a folder and name in the form
    // F2:/Copy.pdf: for a new file.
    const bool content = rest.endsWith("/content");
    if (content)
      rest.chop(8);
    if (r.method == "PUT" && content) {
      // The body is recorded before the status is looked at, so refused uploads are counted too,
      // and the hook runs while the client is still waiting for its answer.
      uploads.append(r.body);
      if (onUpload)
        onUpload();
      QString id = rest;
      // For F2:/Copy.pdf: the part after the first separator is "Copy.pdf:" and dropping its last
      // character leaves the name.
      if (rest.contains(":/")) {
        // items/<folder>:/<name>: makes a new file in the folder.
        const QString name = rest.section(":/", 1).chopped(1);
        // The number is the count of items before the new one is added: with only "f1" in the
        // drive the first new file is "new-1", the id openSaveAndSaveAs expects.
        id = QString("new-%1").arg(items.size());
        items[id].name = name;
        uploadedInto.append(rest.section(":/", 0, 0) + " " + name);
      }
      // A refused upload changes neither bytes nor version. One into a folder has already added
      // its named, empty item and its uploadedInto entry by now.
      if (uploadStatus != 200)
        return slowly({uploadStatus, {{"Content-Type", "application/json"}}, "{\"error\":{}}"});
      items[id].bytes = r.body;
      ++items[id].version;
      return slowly(json(meta(id)));
    }
    // The error body carries a code besides the status, and this check also covers requests for an
    // item that a test has removed from the map.
    if (!items.contains(rest))
      return {
          404, {{"Content-Type", "application/json"}}, "{\"error\":{\"code\":\"itemNotFound\"}}"};
    if (r.method == "GET" && content) {
      if (onDownload)
        onDownload();
      return slowly({200, {}, items[rest].bytes});
    }
    // Metadata is answered at once even when delayed is set; only content and upload answers are
    // slowed.
    if (r.method == "GET")
      return json(meta(rest));
    return {405, {}, {}};
  }

  // Answers arrive late when delay is set: after any cancel was noticed.
  Server::Response slowly(Server::Response response) const
  {
    if (delayed) {
      // A 1000-byte body goes out in chunks of 250 bytes, 150 ms apart. The lower bound of 1
      // matters for bodies under four bytes, where the division gives 0.
      response.chunkBytes = std::max<int>(1, int(response.body.size() / 4));
      response.chunkDelayMs = 150;
    }
    return response;
  }

  CloudItemURL url(const QString& id) const
  {
    // The name is copied from the drive at the time of the call, so a URL for an item about to be
    // removed must be made first. The account id has to match the session in signIn().
    return CloudItemURL::URLWithCloud(kType, "acc-1", id, items[id].name);
  }

  Server server;
  QMap<QString, Item> items;
  QList<QByteArray> uploads;
  QStringList uploadedInto;
  // Any value other than 200 makes the drive refuse uploads with that status.
  int uploadStatus = 200;
  bool delayed = false;
  std::function<void()> onUpload;
  std::function<void()> onDownload;
};

QByteArray pdfBytes(const QString& title)
{
  // The folder is deleted when the function returns, so the content is read into memory first. The
  // file object is declared later and therefore closed before the folder goes. The title ends up
  // in the bytes, which lets tests tell one document from another.
  QTemporaryDir dir;
  const std::string path = dir.filePath("f.pdf").toStdString();
  tessarin::test::makePdf(path, {tessarin::test::PageSpec{}}, "",
                          "/Title (" + title.toStdString() + ")");
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// The application's progress window, whose Cancel is chosen while
// gCancelChosen is set and never otherwise (its own check would also run
// pending events).
bool gCancelChosen = false;

// Every call goes to the real window except the question whether Cancel was chosen, which is
// answered from the flag.
class CancellableProgressWindow final : public DVProgressWindow {
public:
  void startAnimation(bool modal) override { window_->startAnimation(modal); }
  void stopAnimation() override { window_->stopAnimation(); }
  void setShowCancel(bool show) override { window_->setShowCancel(show); }
  bool showCancel() const override { return window_->showCancel(); }
  void setDuration(int32_t duration) override { window_->setDuration(duration); }
  int32_t duration() const override { return window_->duration(); }
  void setCurrValue(int32_t value) override { window_->setCurrValue(value); }
  int32_t currValue() const override { return window_->currValue(); }
  void setText(const QString& text) override { window_->setText(text); }
  bool isCancelled() const override { return gCancelChosen; }

private:
  // The inner window comes straight from the controller's create function and not from the
  // installed factory, which makes this very class and would recurse without end.
  std::unique_ptr<DVProgressWindow> window_ = YSProgressWindowController::create();
};

// The program with the OneDrive provider pointed at the fake drive and an
// account signed in to it; cancel is what the progress window's Cancel
// answers.
struct CloudRun {
  // Declared before the delegate and so destroyed after it: the server is still there while the
  // program's object is taken down.
  std::unique_ptr<FakeDrive> drive;
  std::unique_ptr<AppDelegate> delegate;
  QTemporaryDir resources;
  // Refers to the global flag, since the progress window is made by a factory that knows nothing
  // of this run. Writing run.cancel is what the window's Cancel then reports.
  bool& cancel = gCancelChosen;

  void before()
  {
    // The server has to listen first because its base address goes into the resources, and both
    // the resources and the fake secret store are in place before the delegate is made.
    drive = std::make_unique<FakeDrive>();
    ASSERT_TRUE(drive->server.listen());
    useResources(resources, {{"CloudDriveOneDriveClientId", "client-guid"},
                             {"CloudDriveOneDriveBaseURL", drive->server.baseUrl().toString()}});
    CloudDriveStoreImpl::setDefaultSecretStore(std::make_shared<tessarin::test::FakeSecretStore>());
    delegate = std::make_unique<AppDelegate>();
  }

  void signIn()
  {
    CloudDriveODClient::Hosts hosts;
    // Both hosts point at the fake drive, so sign-in requests and file requests go to the same
    // loopback server.
    hosts.identity = hosts.graph = drive->server.baseUrl();
    hosts.clientId = "client-guid";
    YCloudDrive::manager().addAuthorizedClient(std::make_shared<CloudDriveODClient>(
        &YCloudDrive::manager(), hosts,
        ODAccountSession{"acc-1", "ann@example.com", kToken, "refresh-1", {}, {}}));
    // The flag is global and may still be set by an earlier test, so each sign-in clears it.
    cancel = false;
    DVSetProgressWindowFactory([]() -> std::unique_ptr<DVProgressWindow> {
      return std::make_unique<CancellableProgressWindow>();
    });
    // A poll interval of 10 is far below the 150 between delayed chunks, so a cancel is noticed
    // before the answer is complete.
    YCloudTransferWatch::setDefaultPollInterval(10);
    started_app::showFrame(*delegate);
  }

  // A true result does not prove that a document opened: the tests get true after a cancel and at
  // the document limit as well, so they look at document() too. The id should already be in the
  // drive, because indexing the map here would add an empty item for an unknown one.
  bool open(const QString& id)
  {
    return YSDocumentController::shared().openDocumentWithCloudURL(drive->url(id), {},
                                                                   drive->items[id].bytes.size());
  }

  YSDoc* document(const QString& id) const
  {
    // Gives null when no open document belongs to the item, which the tests use to show that a
    // cancelled download opened nothing.
    return YSDocumentController::shared().cloudDocumentWith(drive->url(id));
  }

  QString cacheFolder() const { return YCloudDrive::manager().fileCachePathForType(kType); }
};

// The body in the started program with the drive and account of a run.
void runCloud(void (*body)(CloudRun&))
{
  // The run is a local outside runWith, so the drive and the delegate last for the whole of it.
  CloudRun run;
  started_app::runWith([&] { run.before(); },
                       [&] {
                         // The body is a function of its own, so an ASSERT that fails in it
                         // returns to this point and the ordinary progress window is still put
                         // back for later tests.
                         body(run);
                         DVSetProgressWindowFactory(&YSProgressWindowController::create);
                       });
}

void change(YSDoc* doc, const char* title)
{
  // Changing the title does two jobs: it makes the document modified, and it puts a text into the
  // saved file that can be searched for in the uploaded bytes. The length leaves out the
  // terminating zero.
  DDDocSetInfo(doc->getPDDoc(), "Title", title, int32_t(std::strlen(title)));
}

// The save-as sheet's account and folder.
QString folderPlace(const QString& folderId, const QString& folderName)
{
  // The parent path is a list with a single folder here. Its id is what later appears in the
  // upload address, so "F2" gives an uploadedInto entry starting with F2.
  const QJsonObject place{
      {"cloud", kType},
      {"accountId", "acc-1"},
      {"parentPath", CloudDrivePathItem::encodeList({CloudDrivePathItem(folderId, folderName)})}};
  return QString::fromUtf8(QJsonDocument(place).toJson(QJsonDocument::Compact));
}

QStringList messages(const viewer_test::ScriptedAlerts& alerts)
{
  QStringList out;
  for (const DVAlertRequest& request : alerts.shown)
    out.append(request.message);
  return out;
}

// Every file below folder whose name contains part.
QStringList filesNamed(const QString& folder, const QString& part)
{
  QStringList found;
  // Hidden files and subfolders are included, so a leftover copy is found wherever it lies below
  // the folder. Only the file name is compared, and a folder that does not exist gives an empty
  // list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName().contains(part))
      found.append(path);
  }
  return found;
}

void openSaveAndSaveAs(CloudRun& run)
{
  viewer_test::ScriptedAlerts alerts;
  // The item's version is left at its default of 1.
  run.drive->items["f1"] = {"Report.pdf", pdfBytes("first")};
  run.signIn();
  ASSERT_TRUE(run.open("f1"));
  YSDoc* doc = run.document("f1");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->getTitle(), "Report.pdf");
  EXPECT_EQ(doc->cloudName(), "OneDrive");
  EXPECT_TRUE(YSApp::activeFrameController()->window()->windowTitle().startsWith(
      "Report.pdf (opened from OneDrive)"))
      << YSApp::activeFrameController()->window()->windowTitle().toStdString();
  // The downloaded version sits in the private cache; the document
  // reads its own private copy.
  ASSERT_EQ(QDir(run.cacheFolder()).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(YuIsInPrivateTempFolder(doc->getFilePath())) << doc->getFilePath().toStdString();
  EXPECT_FALSE(doc->isModified());

  // Opening it again shows the same document.
  const int count = YSDocumentController::shared().numDocs();
  ASSERT_TRUE(run.open("f1"));
  // The count is compared as well, since a second document for the same item would also make the
  // open succeed.
  EXPECT_EQ(YSDocumentController::shared().numDocs(), count);

  change(doc, "second");
  ASSERT_TRUE(doc->isModified());
  EXPECT_TRUE(doc->save());
  // One upload and an empty uploadedInto together show that the existing item was overwritten and
  // no new file was made beside it.
  ASSERT_EQ(run.drive->uploads.size(), 1);
  EXPECT_TRUE(run.drive->uploads[0].contains("second"));
  EXPECT_TRUE(run.drive->uploadedInto.isEmpty()) << "the same item";
  EXPECT_FALSE(doc->isModified());
  EXPECT_EQ(doc->cloudURL(), run.drive->url("f1"));

  change(doc, "third");
  doc->saveToCloud("Copy.pdf", folderPlace("F2", "Archive"), nullptr, true);
  // The drive held one item, so the new file gets the id "new-1". From here on the document's URL,
  // folder and title all describe the copy.
  ASSERT_EQ(run.drive->uploadedInto, QStringList{"F2 Copy.pdf"});
  EXPECT_TRUE(run.drive->uploads.last().contains("third"));
  EXPECT_EQ(doc->cloudURL().cloudDriveItemId(), "new-1");
  EXPECT_EQ(doc->cloudURL().cloudDriveItemName(), "Copy.pdf");
  EXPECT_EQ(doc->cloudParentPath(),
            (QList<CloudDrivePathItem>{CloudDrivePathItem("F2", "Archive")}));
  EXPECT_EQ(doc->getTitle(), "Copy.pdf");
  EXPECT_FALSE(doc->isModified());
  // The newest recent entry must be the copy, so that Open Recent leads to the file now being
  // edited.
  const YRecentItemPtr first = YRecentMgr::sharedInstance().recentFiles().value(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cloudURL(), doc->cloudURL());
  // Save goes to the new item now.
  change(doc, "fourth");
  EXPECT_TRUE(doc->save());
  // The count of folder uploads stays at one, which shows that this save addressed the new item by
  // its id.
  EXPECT_EQ(run.drive->uploadedInto.size(), 1);
  EXPECT_TRUE(run.drive->items["new-1"].bytes.contains("fourth"));
  EXPECT_TRUE(alerts.shown.empty()) << messages(alerts).join("; ").toStdString();
}

TEST(CloudOpenSaveE2E, AnItemOpensTitledWithItsDriveSavesBackAndSavesAsIntoAnotherFolder)
{
  runCloud(&openSaveAndSaveAs);
}

void cancelAndLateAnswers(CloudRun& run)
{
  viewer_test::ScriptedAlerts alerts;
  run.drive->items["f1"] = {"Report.pdf", pdfBytes("first")};
  run.drive->items["f2"] = {"Other.pdf", pdfBytes("other")};
  run.signIn();

  // A download cancelled while the content comes: no document, and no
  // copy of it anywhere once its late answer has come too.
  run.drive->delayed = true;
  // Cancel is set from inside the drive's handler, so the download request has certainly reached
  // the server by then.
  run.drive->onDownload = [&] { run.cancel = true; };
  // A cancelled open still answers true, and the lines after it show what it means: no document,
  // and a transfer state that is idle again.
  EXPECT_TRUE(run.open("f2"));
  EXPECT_EQ(run.document("f2"), nullptr);
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
  // The late answer files the whole item in the cache and opens nothing.
  const qint64 size = run.drive->items["f2"].bytes.size();
  EXPECT_TRUE(started_app::waitFor([&] {
    const QFileInfoList files = QDir(run.cacheFolder()).entryInfoList(QDir::Files);
    return files.size() == 1 && files[0].size() == size;
  }));
  started_app::settle();
  EXPECT_EQ(run.document("f2"), nullptr);
  EXPECT_TRUE(filesNamed(YSPrivateTempRoot(), "Other").isEmpty());
  // The flag, the delay and the hook would also act on the next open, so they are reset before
  // "f1" is opened normally.
  run.cancel = false;
  run.drive->delayed = false;
  run.drive->onDownload = nullptr;
  ASSERT_TRUE(run.open("f1"));
  YSDoc* doc = run.document("f1");
  ASSERT_NE(doc, nullptr);

  struct Case {
    int status;
    bool adopted;
  };
  // The refused upload comes first because it leaves the document on its old item; the accepted
  // one then moves it to the new item.
  for (const Case& c : {Case{500, false}, Case{200, true}}) {
    SCOPED_TRACE(c.status);
    alerts.shown.clear();
    run.cancel = false;
    run.drive->delayed = true;
    run.drive->uploadStatus = c.status;
    const CloudItemURL before = doc->cloudURL();
    // The count is taken for each case since the drive keeps its uploads from the case before.
    const int uploads = int(run.drive->uploads.size());
    run.drive->onUpload = [&] {
      // A second transfer while this one runs does nothing.
      EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Uploading);
      // The open answers true although it is ignored. That it had no effect is checked later, by
      // the missing "f2" document and by the single added upload.
      EXPECT_TRUE(run.open("f2"));
      doc->saveToCloud(QString(), QString(), nullptr, true);
      // Cancel is set last, so both attempts above meet a transfer that is still running.
      run.cancel = true;
    };
    change(doc, "changed");
    doc->saveToCloud("Late.pdf", folderPlace("F3", "Later"), nullptr, true);
    // At this point the save has returned but the answer is still on its way, so the document must
    // look just as it did before the save.
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->cloudURL(), before);
    EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Idle);
    run.drive->onUpload = nullptr;
    // The late answer: a note, or the copy removed.
    EXPECT_TRUE(started_app::waitFor([&] {
      return c.adopted ? !alerts.shown.empty() : filesNamed(run.cacheFolder(), "Late").isEmpty();
    }));
    started_app::settle();
    // Only the first transfer reached the drive; the save tried from the hook would have made it
    // two more.
    EXPECT_EQ(run.drive->uploads.size(), uploads + 1);
    EXPECT_EQ(run.document("f2"), nullptr);
    ASSERT_EQ(alerts.shown.size(), c.adopted ? 1u : 0u)
        << messages(alerts).join("; ").toStdString();
    // The document counts as modified in both cases, even when a late success has moved it to the
    // new item.
    EXPECT_TRUE(doc->isModified());
    if (c.adopted) {
      EXPECT_TRUE(alerts.shown[0].message.contains("Late.pdf"));
      EXPECT_EQ(doc->cloudURL().cloudDriveItemName(), "Late.pdf");
      EXPECT_EQ(doc->cloudParentPath().value(0).identifier(), "F3");
    } else {
      EXPECT_EQ(doc->cloudURL(), before);
      EXPECT_TRUE(filesNamed(run.cacheFolder(), "Late").isEmpty()) << "the copy goes";
    }
  }
}

TEST(CloudOpenSaveE2E, CancelEndsTheTransferAtOnceAndOnlyALateUploadChangesTheDocument)
{
  runCloud(&cancelAndLateAnswers);
}

void failures(CloudRun& run)
{
  viewer_test::ScriptedAlerts alerts;
  run.drive->items["f1"] = {"Report.pdf", pdfBytes("first")};
  run.signIn();
  ASSERT_TRUE(run.open("f1"));
  YSDoc* doc = run.document("f1");
  ASSERT_NE(doc, nullptr);

  // The service refuses the upload.
  run.drive->uploadStatus = 500;
  change(doc, "refused");
  // The result is not looked at; the modified mark, the single alert and the files in the cache
  // tell how the save ended.
  doc->save();
  ASSERT_EQ(run.drive->uploads.size(), 1);
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(messages(alerts),
            QStringList{LocalizedString::Lookup("ids_cloud_drive_upload_error_failed")});
  // Upload copies carry an underscore and a number after the base name, as b_0.pdf does in
  // remoteNames(), so this part finds a copy of Report.pdf that was left behind.
  EXPECT_TRUE(filesNamed(run.cacheFolder(), "Report_").isEmpty());
  EXPECT_EQ(QDir(run.cacheFolder()).entryList(QDir::Files).size(), 1) << "only the download";

  // A missing item is named; a broken one is not.
  alerts.shown.clear();
  // The item exists just long enough for its name to get into the URL. After the removal the
  // server answers 404, so the name in the alert can come only from the URL.
  run.drive->items["gone"] = {"Vanished.pdf", {}};
  const CloudItemURL gone = run.drive->url("gone");
  run.drive->items.remove("gone");
  EXPECT_FALSE(YSDocumentController::shared().openDocumentWithCloudURL(gone, {}, 10));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, YSLocalizedFormat("IDS_FILE_NOTEXIST", {"Vanished.pdf"}));

  for (const DVAlertRequest& shown : alerts.shown)
    EXPECT_FALSE(shown.message.contains(kToken));
  EXPECT_FALSE(YSApp::activeFrameController()->window()->windowTitle().contains(kToken));

  // At the limit of open documents nothing is downloaded.
  alerts.shown.clear();
  // The request log is emptied so that any entry found later must come from the open at the limit.
  run.drive->server.clearRequests();
  QList<YSDoc*> fillers;
  // The loop tops the number up to the limit, counting documents already open: with one open, 49
  // are added.
  while (YSDocumentController::shared().numDocs() < 50) {
    fillers.append(new YSDoc);
    YSDocumentController::shared().addWithDoc(fillers.last());
  }
  run.drive->items["f2"] = {"Other.pdf", pdfBytes("other")};
  // This refusal is reported through the alert and the open still answers true, unlike the missing
  // item above.
  EXPECT_TRUE(run.open("f2"));
  EXPECT_EQ(messages(alerts), QStringList{LocalizedString::Lookup("error_open_file_max")});
  EXPECT_TRUE(run.drive->server.requests().isEmpty());
  for (YSDoc* filler : fillers)
    YSDocumentController::shared().removeWithDoc(filler);
}

TEST(CloudOpenSaveE2E, FailuresAreShownAndNeverLeaveTheDocumentLookingSaved)
{
  runCloud(&failures);
}

void remoteNames(CloudRun& run)
{
  viewer_test::ScriptedAlerts alerts;
  run.signIn();
  // The path is resolved because a temporary folder may be reached through a symbolic link; the
  // document's folder is resolved the same way before the two are compared.
  const QString temp = QFileInfo(YSPrivateTempRoot()).canonicalFilePath();
  int n = 0;
  struct Case {
    QString name;
    // The upload copy's name in the cache.
    QString copyName;
  };
  // ".." leaves nothing usable and becomes "Untitled", "a/b.pdf" keeps only its last component,
  // and the two control characters are dropped from the third. The third literal is split because
  // a "d" directly after \x1f would be read as another hex digit.
  const QList<Case> cases = {
      {"..", "Untitled_0"}, {"a/b.pdf", "b_0.pdf"}, {QString("c\x01\x1f") + "d.pdf", "cd_0.pdf"}};
  for (const Case& odd : cases) {
    const QString& name = odd.name;
    SCOPED_TRACE(name.toStdString());
    const QString id = QString("odd%1").arg(++n);
    run.drive->items[id] = {name, pdfBytes("odd")};
    ASSERT_TRUE(run.open(id));
    YSDoc* doc = run.document(id);
    ASSERT_NE(doc, nullptr);
    // The document's copy: one component in a folder of the private folder.
    const QFileInfo copy(doc->getFilePath());
    EXPECT_EQ(QFileInfo(copy.absolutePath()).canonicalPath(), temp);
    EXPECT_FALSE(copy.fileName().contains('/'));
    EXPECT_NE(copy.fileName(), "..");
    for (const QChar ch : copy.fileName())
      EXPECT_GE(ch.unicode(), 0x20);
    // The upload copy: one plain file of the cache folder, named after the
    // item as one safe component.
    QStringList entries;
    QStringList files;
    // The cache is listed while the upload is being answered, when the upload copy must be there.
    run.drive->onUpload = [&] {
      const QDir cache(run.cacheFolder());
      entries =
          cache.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
      files = cache.entryList(QDir::Files);
    };
    change(doc, "named");
    EXPECT_TRUE(doc->save());
    EXPECT_TRUE(files.contains(odd.copyName)) << files.join(", ").toStdString();
    // The first list also holds folders, hidden and system entries, so equal lists mean that the
    // cache contains plain files and nothing else.
    EXPECT_EQ(entries, files);
    EXPECT_FALSE(doc->isModified());
    // A slash in a remote name must not have made a subfolder.
    EXPECT_EQ(QDir(run.cacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
    // Masking with the two read bits and comparing with 0 requires that neither group nor others
    // can read the folder.
    EXPECT_EQ(
        (QFile::permissions(run.cacheFolder()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
            .toInt(),
        0);
  }
  EXPECT_TRUE(alerts.shown.empty()) << messages(alerts).join("; ").toStdString();
}

TEST(CloudOpenSaveE2E, RemoteNamesBecomeOneFileInsideThePrivateFolders)
{
  runCloud(&remoteNames);
}

void openRecent(CloudRun& run)
{
  viewer_test::ScriptedAlerts alerts;
  run.drive->items["f1"] = {"Listed.pdf", pdfBytes("listed")};
  run.signIn();
  // The entry is added directly, without opening the item first, so the document below can come
  // only from choosing the menu row.
  YRecentMgr::sharedInstance().addRecentFileWithURL(run.drive->url("f1"),
                                                    qint64(run.drive->items["f1"].bytes.size()),
                                                    {CloudDrivePathItem("F9", "Shared")});
  QMenu menu;
  menu.setObjectName(QStringLiteral("recent_menu"));
  menu.addAction(QStringLiteral("Clear Menu"));
  run.delegate->menuNeedsUpdate(&menu);
  // Stays null unless the delegate added a row with the item's name, and then the test ends before
  // the trigger.
  QAction* row = nullptr;
  for (QAction* action : menu.actions())
    if (action->text() == "Listed.pdf")
      row = action;
  ASSERT_NE(row, nullptr);
  row->trigger();
  YSDoc* doc = run.document("f1");
  ASSERT_NE(doc, nullptr);
  // The drive's metadata says nothing about a parent folder, so "F9" must have been carried over
  // from the recent entry.
  EXPECT_EQ(doc->cloudParentPath().value(0).identifier(), "F9");
  EXPECT_TRUE(alerts.shown.empty()) << messages(alerts).join("; ").toStdString();
}

TEST(CloudOpenSaveE2E, OpenRecentOpensACloudEntryFromTheServer)
{
  runCloud(&openRecent);
}

} // namespace

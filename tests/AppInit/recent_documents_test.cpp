// The recent lists in the running application: documents opened and saved
// on the real open and save paths, Open Recent, and the next start-up.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "AppInit/AppRecentDocuments.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "RealDocumentFixture.h"
#include "Recent/YRecentMgr.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <folvane/dd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

// Counts notices whose type is 0 and ignores the others, so a test can tell how often the file
// list was reported as changed. The comparison adds 1 or 0 to the counter.
class CountingListener final : public YRecentMgrChangedListener {
public:
  void recentMgr(YRecentMgr*, int64_t type) override { fileNotices += type == 0; }
  int fileNotices = 0;
};

class RecentDocuments : public app_test::RealDocumentFixture {
protected:
  // The base set-up runs first. The maximum lives in a shared preferences object that outlasts the
  // test, so the old value is kept in the same step that sets 10; TearDown puts it back.
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    savedMaximum_ = std::exchange(YSDVPrefs::shared().nMaxRecentFileCount, 10);
  }
  // Undoes SetUp and startManager. The stored "recent_" keys go last, after the other steps, so
  // entries left in the application's store don't reach the next test.
  void TearDown() override
  {
    YSDVPrefs::shared().nMaxRecentFileCount = savedMaximum_;
    AppUninstallRecentDocuments();
    RealDocumentFixture::TearDown();
    YSPrefStore::application().removeWithPrefix(QStringLiteral("recent_"));
  }
  // A manager over the application's store, as start-up makes it.
  static std::unique_ptr<YRecentMgr> startManager()
  {
    // The caller owns the manager; the install call receives only a raw pointer to it. Two calls
    // in one test stand for two program runs, because both managers read the same application
    // store.
    auto manager = std::make_unique<YRecentMgr>(YSPrefStore::application(),
                                                CloudDriveManager::sharedInstance());
    AppInstallRecentDocuments(manager.get());
    return manager;
  }

private:
  int32_t savedMaximum_ = 0;
};

TEST_F(RecentDocuments, AnOpenedDocumentIsListedFirstAtTheNextStart)
{
  const QString other = dir.filePath("other.pdf");
  const QString path = dir.filePath("opened.pdf");
  tessarin::test::makePdf(other.toStdString(), 1);
  tessarin::test::makePdf(path.toStdString(), 2);
  {
    // The first run lives in this block. Its manager is gone at the closing brace, so whatever the
    // second manager lists can only have come through the store.
    std::unique_ptr<YRecentMgr> run = startManager();
    ASSERT_NE(openFile(other), nullptr);
    YSDocumentController::shared().closeAll();
    ASSERT_NE(openFile(path), nullptr);
    // Writes the lists while the second document is still open. other.pdf was opened earlier and
    // must therefore end up in the second row.
    AppSaveRecentDocuments();
    YSDocumentController::shared().closeAll();
    // Uninstalled before the block ends, so the raw pointer that was installed is not left in use
    // after its manager is destroyed.
    AppUninstallRecentDocuments();
  }

  std::unique_ptr<YRecentMgr> next = startManager();
  QMenu menu;
  menu.setObjectName(QStringLiteral("recent_menu"));
  menu.addAction(QStringLiteral("Clear Menu"));
  delegate_.menuNeedsUpdate(&menu);
  // Two file rows and the "Clear Menu" action make at least three. The assertion also guards the
  // indexing below.
  ASSERT_GE(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("opened.pdf"));
  EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("other.pdf"));
  ASSERT_FALSE(next->recentFolders().isEmpty());
  EXPECT_EQ(next->recentFolders().first()->localPath(), QFileInfo(path).absolutePath());

  // Opening the first row opens that file.
  menu.actions()[0]->trigger();
  // closeAll left no document open in the first run, so a count of one means the triggered row
  // opened exactly one.
  ASSERT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_EQ(QFileInfo(YSDocumentController::shared().document(0)->getFilePath()), QFileInfo(path));
}

TEST_F(RecentDocuments, ASaveRefreshesTheSizeOfItsEntryOnce)
{
  const QString path = dir.filePath("grows.pdf");
  tessarin::test::makePdf(path.toStdString(), 1);
  std::unique_ptr<YRecentMgr> manager = startManager();
  YSDoc* doc = openFile(path);
  ASSERT_NE(doc, nullptr);
  // value(0) gives a null pointer for an empty list instead of failing, and the next assertion
  // catches that. The entry is held across the save, so the later check shows that this same
  // object was updated.
  const YRecentItemPtr entry = manager->recentFiles().value(0);
  ASSERT_NE(entry, nullptr);
  const qint64 before = QFileInfo(path).size();
  EXPECT_EQ(entry->size(), before);

  // Only the saved-document notice speaks during this save.
  YSDocHooks::addRecentFile.take();
  CountingListener listener;
  // Registered after the open, so notices from opening are not counted, and unregistered before
  // the listener on the stack goes away.
  manager->registerChangedListener(&listener);
  // A title of 400 characters makes the saved file larger than the original.
  const std::string title(400, 'T');
  DDDocSetInfo(doc->getPDDoc(), "Title", title.c_str(), int32_t(title.size()));
  ASSERT_TRUE(doc->save());
  manager->unRegisterChangedListener(&listener);
  // Without real growth a stale size would pass the next check unnoticed, so the test stops here
  // if the file did not get bigger.
  ASSERT_GT(QFileInfo(path).size(), before);
  EXPECT_EQ(entry->size(), QFileInfo(path).size());
  EXPECT_EQ(listener.fileNotices, 1);
}

} // namespace

// Saving a file the user may write in a folder that refuses new files: as a
// user of a shared folder, an edit and Ctrl+S write the file in place.
#include "AppDelegate.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageView.h"
#include "SaveFixtures.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Root passes every access check: the program then runs as nobody.
constexpr uid_t kNobody = 65534;

} // namespace

TEST(SaveInPlace, CtrlSInAFolderThatRefusesNewFilesWritesTheFileItself)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    std::string pattern = "/tmp/tessarin-shared-XXXXXX";
    const std::string base = ::mkdtemp(pattern.data());
    ::chmod(base.c_str(), 0755);
    const std::string folder = base + "/shared", cache = base + "/cache";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(cache);
    const std::string path = tessarin::test::makePdf(folder + "/doc.pdf", 3);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(cache.c_str(), kNobody, kNobody), 0);
    } else {
      ::chmod(folder.c_str(), 0555);
    }
    // The started program is a child of its own: the suite's environment
    // and user stay as they were.
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    AppDelegate delegate;
    started_app::showFrame(delegate, 900, 700);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    // The start-up ran with its own folders; only the save is the user's.
    if (asRoot)
      ASSERT_EQ(::setresuid(kNobody, kNobody, 0), 0);
    DDDocSetInfo(doc->getPDDoc(), "Title", "Kept in place", 13);
    ASSERT_TRUE(doc->isModified());
    auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
    ASSERT_NE(pageView, nullptr);
    pageView->setFocus();
    started_app::settle();
    QTest::keyClick(pageView, Qt::Key_S, Qt::ControlModifier);
    started_app::settle();
    EXPECT_TRUE(alerts.shown.empty()) << "no refusal";
    EXPECT_FALSE(doc->isModified());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself was written";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--check"), QString::fromStdString(path)}),
              0);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    info.waitForFinished();
    EXPECT_TRUE(info.readAllStandardOutput().contains("Kept in place"));
    EXPECT_TRUE(tessarin::test::tempFilesIn(folder).empty());
    doc->close(true);
    started_app::settle();
    if (asRoot)
      ::setresuid(0, 0, 0);
    std::error_code ignored;
    ::chmod(folder.c_str(), 0755);
    std::filesystem::remove_all(base, ignored);
  });
}

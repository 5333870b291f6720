// The registry: lookups by index, path, engine document and URL, the list
// kept without duplicates, activation, and closing in order with refusals.
#include "DocumentTestSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/StringConv.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Document/YSRecentDocItem.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

using namespace document_test;
using tessarin::test::makePdf;

namespace {

// Gives the route table in the last test a public way to openPath. The lambdas there capture
// nothing and get the fixture as a Registry pointer.
class Registry : public DocumentTest {
public:
  YSDoc* openPathForTest(const std::string& path) { return openPath(path); }

protected:
  // Writes a new one-page PDF into the test's folder before opening it, so the tests need no
  // prepared files.
  YSDoc* openNamed(const std::string& name) { return openPath(makePdf(folder() + "/" + name, 1)); }
};

} // namespace

TEST_F(Registry, LookupsAnswerTheFirstMatchOrNothing)
{
  YSDocumentController& registry = YSDocumentController::shared();
  YSDoc* a = openNamed("a.pdf");
  YSDoc* b = openNamed("b.pdf");
  ASSERT_TRUE(a && b);

  // With two documents open, 0 and 1 are the valid indexes, and -1 and 2 are the nearest values
  // outside them. Both must answer null rather than the closest document.
  struct Case {
    int64_t index;
    YSDoc* expected;
  } cases[] = {{-1, nullptr}, {0, a}, {1, b}, {2, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(registry.document(c.index), c.expected) << c.index;

  EXPECT_EQ(registry.documentBy(QString::fromStdString(folder() + "/b.pdf")), b);
  // An empty path must match no entry, and neither may a null engine document below.
  EXPECT_EQ(registry.documentBy(QString()), nullptr);
  EXPECT_EQ(registry.documentBy(QString::fromStdString(folder() + "/missing.pdf")), nullptr);
  EXPECT_EQ(registry.documentFor(a->getPDDoc()), a);
  EXPECT_EQ(registry.documentFor(nullptr), nullptr);
  EXPECT_EQ(registry.cloudDocumentWith(CloudItemURL(QStringLiteral("clouddrive-dropbox://x/y"))),
            nullptr);
  // Takes the same zero-based index as document() but answers the viewer handle, so 1 gives the
  // handle of b.
  EXPECT_EQ(registry.documentAt(1), b->dvDoc());
  EXPECT_EQ(registry.currentDocument(), nullptr) << "no window shows a document";

  // Opening a has already listed it, so this second add must leave the count at 2.
  registry.addWithDoc(a);
  EXPECT_EQ(registry.numDocs(), 2) << "a document is listed once";
}

TEST_F(Registry, OpeningAnOpenFileShowsItAndRecordsItAgain)
{
  YSDocumentController& registry = YSDocumentController::shared();
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(makePdf(folder() + "/a.pdf", 1)));
  YSDoc* doc = registry.openDocumentWithContentsOf(url);
  ASSERT_NE(doc, nullptr);
  // Drops the record made by the first open, so that the list below shows what the second call
  // adds.
  recents.clear();
  EXPECT_EQ(registry.openDocumentWithContentsOf(url), doc);
  EXPECT_EQ(registry.numDocs(), 1);
  EXPECT_EQ(recents, QStringList{url.toLocalFile()});
  // The flag true asks for a record, so the list grows from one entry to two.
  EXPECT_EQ(registry.activateDocumentWithPdDoc(doc->getPDDoc(), true), doc->dvDoc());
  EXPECT_EQ(recents.size(), 2);
  // A path that no open document has gives null: activation does not open files.
  EXPECT_EQ(registry.activateDocumentWithPath(QStringLiteral("/no/such.pdf"), true), nullptr);
}

TEST_F(Registry, ARecentEntryIsShownWhenOpenAndLeavesTheListWhenItCannotBeOpened)
{
  YSDocumentController& registry = YSDocumentController::shared();
  std::vector<QUrl> removed;
  YSDocHooks::removeRecent.install(
      [&](const YSRecentDocItem& item) { removed.push_back(item.url); });
  YSRecentDocItem item;
  item.url = QUrl::fromLocalFile(QString::fromStdString(makePdf(folder() + "/a.pdf", 1)));
  EXPECT_TRUE(registry.openDocumentWithRecentItem(item));
  // The first call opens the file and the second meets it open. Both count as success, but the
  // list must not grow.
  EXPECT_TRUE(registry.openDocumentWithRecentItem(item));
  EXPECT_EQ(registry.numDocs(), 1) << "an open entry was opened again";

  YSRecentDocItem missing;
  missing.url = QUrl::fromLocalFile(QString::fromStdString(folder() + "/missing.pdf"));
  // The entry points at a file that was not created. The failed open has to answer false and also
  // hand the entry to the removal hook.
  EXPECT_FALSE(registry.openDocumentWithRecentItem(missing));
  // Takes the hook out while the vector it captures by reference still exists.
  YSDocHooks::removeRecent.take();
  EXPECT_EQ(removed, std::vector<QUrl>{missing.url});
}

TEST_F(Registry, CloseAllStopsAtTheFirstRefusal)
{
  YSDocumentController& registry = YSDocumentController::shared();
  YSDoc* a = openNamed("a.pdf");
  YSDoc* b = openNamed("b.pdf");
  YSDoc* c = openNamed("c.pdf");
  ASSERT_TRUE(a && b && c);
  // b has changes and the user cancels its save prompt.
  DDDocSetFlags(b->getPDDoc(), DD_DOC_MODIFIED);
  // The save prompt is answered Cancel.
  EXPECT_FALSE(registry.closeAll());
  // The unmodified a closes without a question, b asks once, and c is not reached, which leaves
  // exactly one message.
  ASSERT_EQ(alerts.messages.size(), 1);
  EXPECT_TRUE(alerts.messages.at(0).contains(QStringLiteral("b.pdf")));
  // The refusal does not bring a back: documents closed before it stay closed, and the rest keep
  // their order.
  EXPECT_EQ(registry.documents(), (QList<YSDoc*>{b, c}));
  // Closing b alone asks again and is refused again, so b and c remain.
  EXPECT_FALSE(registry.closeWithDocument(b));
  EXPECT_EQ(registry.numDocs(), 2);

  // b is still modified here. The second argument true closes it without asking, and its changes
  // are dropped.
  EXPECT_TRUE(registry.closeWithDocument(b, true)) << "no save prompt when asked not to";
  EXPECT_EQ(registry.documents(), QList<YSDoc*>{c});
}

TEST_F(Registry, ACloudDocumentKeepsItsUrlAndFolderPathAsGiven)
{
  // The host's Base64 (TWFyaz4+RXhhbXBsZQ==) holds upper case, "+" and "=",
  // which a QUrl would not keep; the item's holds "/", the name "%" and "/".
  const CloudItemURL url = CloudItemURL::URLWithCloud(
      QStringLiteral("clouddrive-onedrive"), QStringLiteral("Mark>>Example"),
      QStringLiteral("\u00ff\u00ff\u00ff"), QStringLiteral("R\u00e9sum\u00e9 100%/2.pdf"));
  const QList<CloudDrivePathItem> parents = {{QStringLiteral("F1"), QStringLiteral("Docs")}};
  QString recentUrl;
  QList<CloudDrivePathItem> recentParents;
  YSDocHooks::addRecentCloudFile.install(
      [&](const CloudItemURL& u, const QString&, const QList<CloudDrivePathItem>& p) {
        recentUrl = u.toString();
        recentParents = p;
      });

  const std::string path = makePdf(folder() + "/local.pdf", 1);
  // The path name belongs to this test. It is released right after the open and before the result
  // is checked, so a failed assertion does not leak it.
  DUPathName pathName = ASPathNameFromString(QString::fromStdString(path));
  YSDoc* doc = YSDoc::openFromFile(pathName, nullptr, nullptr, nullptr, nullptr, url, parents);
  DUFileSysReleasePath(nullptr, pathName);
  ASSERT_NE(doc, nullptr);

  EXPECT_EQ(doc->cloudURL().toString(), url.toString());
  EXPECT_EQ(doc->cloudURL().cloudDriveAccountId(), QStringLiteral("Mark>>Example"));
  EXPECT_EQ(doc->cloudParentPath(), parents);
  EXPECT_TRUE(doc->isCloudDrive());
  // The title comes from the item's name in the URL and not from local.pdf. The name holds a
  // slash, so taking the text after the last one would give just "2.pdf".
  EXPECT_EQ(doc->getTitle(), QStringLiteral("R\u00e9sum\u00e9 100%/2.pdf"));
  EXPECT_EQ(YSDocumentController::shared().cloudDocumentWith(url), doc);
  // Base64 depends on case, so the lower-cased URL names a different account and must not match.
  EXPECT_EQ(
      YSDocumentController::shared().cloudDocumentWith(CloudItemURL(url.toString().toLower())),
      nullptr);
  // Opening the document has already called the cloud hook, which must get the URL and the folder
  // path unchanged.
  EXPECT_EQ(recentUrl, url.toString());
  EXPECT_EQ(recentParents, parents);

  // Activating the open item records its local copy with the folder;
  // an item that is not open is neither shown nor recorded.
  std::vector<std::pair<QString, bool>> recorded;
  YSDocHooks::addRecentFile.install(
      [&](const QString& file, bool addFolder) { recorded.emplace_back(file, addFolder); });
  YSDocumentController& registry = YSDocumentController::shared();
  // With false the document is found and shown, but nothing is recorded.
  EXPECT_EQ(registry.activateCloudDocumentWith(url, false), doc);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(registry.activateCloudDocumentWith(url, true), doc);
  // The record holds the path of the local file, not the cloud URL.
  EXPECT_EQ(recorded, (std::vector<std::pair<QString, bool>>{{doc->getFilePath(), true}}));
  EXPECT_EQ(registry.activateCloudDocumentWith(
                CloudItemURL(QStringLiteral("clouddrive-dropbox://x/y")), true),
            nullptr);
  // The failed lookup must not add to the one record made before it.
  EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(Registry, BothOpenRoutesRegisterOnceAndRecordTheFileAlike)
{
  // Each route first opens the file, then meets it open; the other route
  // finds the same document.
  using Open = YSDoc* (*)(Registry*, const std::string&);
  // Plain function pointers, so both routes fit one table; whatever a route needs has to come in
  // as an argument.
  const struct {
    const char* name;
    Open open;
  } routes[] = {
      {"viewer API", [](Registry* t, const std::string& path) { return t->openPathForTest(path); }},
      {"url",
       [](Registry*, const std::string& path) {
         return YSDocumentController::shared().openDocumentWithContentsOf(
             QUrl::fromLocalFile(QString::fromStdString(path)));
       }},
  };
  for (const auto& route : routes) {
    std::vector<std::pair<QString, bool>> recorded;
    // A recorder for this turn's own vector, so the records of one route do not count for the
    // other.
    YSDocHooks::addRecentFile.install(
        [&](const QString& path, bool addFolder) { recorded.emplace_back(path, addFolder); });
    const std::string path = makePdf(folder() + "/" + route.name + ".pdf", 1);
    const QString file = QString::fromStdString(path);
    YSDoc* doc = route.open(this, path);
    ASSERT_NE(doc, nullptr) << route.name;
    EXPECT_EQ(route.open(this, path), doc) << route.name;
    // The table includes the current route, so this loop meets the file open twice more.
    for (const auto& other : routes)
      EXPECT_EQ(other.open(this, path), doc) << route.name << " then " << other.name;
    EXPECT_EQ(YSDocumentController::shared().documents().count(doc), 1) << route.name;
    // One record for the open, one for the repeated open above and two from the loop make four,
    // and each must carry the folder flag.
    const std::vector<std::pair<QString, bool>> expected(4, {file, true});
    EXPECT_EQ(recorded, expected) << route.name << ": opened, then met open three times";
    // Empties the registry before the next route, without a save prompt.
    ASSERT_TRUE(YSDocumentController::shared().closeWithDocument(doc, true));
  }
}

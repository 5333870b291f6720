// Cloud item URLs: identifiers and names read back exactly as built, old
// URLs still read, broken parts read as nothing; path items round-trip.
#include "CloudDriveTestFakes.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// One set of parts to build a URL from, which are also the values expected back. `what` names the
// case in a failure message.
struct RoundTrip {
  const char* what;
  QString account;
  QString item;
  QString name;
};

} // namespace

TEST(CloudItemURL, BuildsAndReadsBackEveryPart)
{
  const RoundTrip cases[] = {
      // Base64 of these holds upper case, "+", "=" and "/".
      {"upper case and padding", QStringLiteral("User@Example.COM"), QStringLiteral("A1B2"),
       QStringLiteral("a.pdf")},
      {"plus in Base64", QStringLiteral("\u00fb\u00ef"), QStringLiteral(">>>"),
       QStringLiteral("b.pdf")},
      {"slash in Base64", QStringLiteral("???"), QStringLiteral("\u00ff\u00ff\u00ff"),
       QStringLiteral("c.pdf")},
      {"colon in account", QStringLiteral("tenant:42"), QStringLiteral("01BYE5RZ!12"),
       QStringLiteral("d.pdf")},
      {"spaces", QStringLiteral("acc"), QStringLiteral("id"),
       QStringLiteral("Quarterly report 2024.pdf")},
      {"non-ASCII", QStringLiteral("acc"), QStringLiteral("id"),
       QStringLiteral("R\u00e9sum\u00e9 \u65e5\u672c.pdf")},
      {"percent", QStringLiteral("acc"), QStringLiteral("id"), QStringLiteral("100% done %2F.pdf")},
      {"slash in name", QStringLiteral("acc"), QStringLiteral("id"),
       QStringLiteral("a/b\\c?d#e.pdf")},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    const CloudItemURL url =
        CloudItemURL::URLWithCloud(kCloudDriveTypeOneDrive, c.account, c.item, c.name);
    EXPECT_EQ(url.cloudDrive(), QString(kCloudDriveTypeOneDrive));
    EXPECT_EQ(url.cloudDriveAccountId(), c.account);
    EXPECT_EQ(url.cloudDriveItemId(), c.item);
    EXPECT_EQ(url.cloudDriveItemName(), c.name);
    // Two slashes follow the scheme, one ends the account and one ends the item: four in all. A
    // slash from Base64 or from a name such as "a/b\c?d#e.pdf" has to be encoded, or the count
    // would rise and the parts would be split in the wrong places.
    EXPECT_EQ(url.toString().count(QLatin1Char('/')), 4) << url.toString().toStdString();
  }
}

TEST(CloudItemURL, KeepsBase64CaseAndPunctuationInTheHost)
{
  // "User@Example.COM" is VXNlckBFeGFtcGxlLkNPTQ== and "???" is Pz8_ once "/" is "_".
  const CloudItemURL url =
      CloudItemURL::URLWithCloud(kCloudDriveTypeDropbox, QStringLiteral("User@Example.COM"),
                                 QStringLiteral("???"), QStringLiteral("x.pdf"));
  // The account stands where a URL has its host, and host names are commonly turned to lower case.
  // Base64 depends on case, so "VXNl" must not become "vxnl", which would decode to other bytes.
  EXPECT_EQ(url.toString(),
            QStringLiteral("clouddrive-dropbox://VXNlckBFeGFtcGxlLkNPTQ==/Pz8_/x.pdf"));
  // The accessor gives back the standard alphabet: the "_" in the URL text is "/" again.
  EXPECT_EQ(url.cloudDriveItemIdBase64(), QStringLiteral("Pz8/"));
}

TEST(CloudItemURL, ReadsOldUrlsAndRefusesBrokenIdentifiers)
{
  // Old URLs kept a bare "/" in names: the name is what follows the last one.
  const CloudItemURL old(QStringLiteral("clouddrive-google://YWNj/aWQ=/Plans/2024.pdf"));
  // YWNj decodes to "acc" and aWQ= to "id"; the padding is kept in the URL.
  EXPECT_EQ(old.cloudDriveAccountId(), QStringLiteral("acc"));
  EXPECT_EQ(old.cloudDriveItemId(), QStringLiteral("id"));
  // After the item comes "Plans/2024.pdf", and what follows its last slash is the name.
  EXPECT_EQ(old.cloudDriveItemName(), QStringLiteral("2024.pdf"));

  const struct {
    const char* text;
  } broken[] = {
      {"clouddrive-google://not*base64/aWQ=/n.pdf"},
      {"clouddrive-google://YWN/YWN/n.pdf"},   // length not a multiple of four
      {"clouddrive-google://Y=Nj/Y=Nj/n.pdf"}, // padding inside
      {"clouddrive-google://_w==/_w==/n.pdf"}, // 0xFF is no UTF-8
      {"clouddrive-google:///n.pdf"},          // no host at all
      {"no scheme at all"},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.text);
    const CloudItemURL url{QString::fromUtf8(b.text)};
    // A broken part gives a null string, which Qt tells apart from an empty one; isEmpty() would
    // be true for both.
    EXPECT_TRUE(url.cloudDriveAccountId().isNull());
  }
  // The account is sound here and just the item is broken, so this checks that the item is refused
  // on its own account.
  EXPECT_TRUE(CloudItemURL(QStringLiteral("clouddrive-google://YWNj/%%%/n.pdf"))
                  .cloudDriveItemId()
                  .isNull());
  EXPECT_TRUE(CloudItemURL(QStringLiteral("no scheme at all")).cloudDrive().isEmpty());
}

TEST(CloudItemURL, IsCloudComparesTheSchemeOrAsksTheManager)
{
  const CloudItemURL url = CloudItemURL::URLWithCloud(kCloudDriveTypeGoogle, QStringLiteral("a"),
                                                      QStringLiteral("b"), QStringLiteral("c.pdf"));
  EXPECT_TRUE(url.isCloud(kCloudDriveTypeGoogle));
  // The comparison respects case: a capital C is enough to make it another scheme.
  EXPECT_FALSE(url.isCloud(QStringLiteral("Clouddrive-google")));
  EXPECT_FALSE(url.isCloud(kCloudDriveTypeDropbox));

  CloudDriveManager manager;
  // The manager has no provider set up yet, so even a well-formed Google URL is not one of its
  // clouds.
  EXPECT_FALSE(url.isCloudIn(manager));
  EXPECT_FALSE(CloudItemURL(QStringLiteral("file:///tmp/c.pdf")).isCloudIn(manager));

  // The factory is shared by all managers, so the fake is installed for one setup call and the
  // previous factory is put back right after. Otherwise later tests in this process would get the
  // fake too.
  const auto previous = CloudDriveManager::setProviderFactory(
      kCloudDriveTypeGoogle, [] { return std::make_shared<FakeProvider>(kCloudDriveTypeGoogle); });
  manager.setupGoogleDriveWithClientId(QStringLiteral("id"), QStringLiteral("secret"));
  CloudDriveManager::setProviderFactory(kCloudDriveTypeGoogle, previous);
  // The manager still knows the cloud after the factory was put back, so what counts is the
  // provider made during setup.
  EXPECT_TRUE(url.isCloudIn(manager));
  EXPECT_FALSE(CloudItemURL(QStringLiteral("file:///tmp/c.pdf")).isCloudIn(manager));
}

TEST(CloudDrivePathItem, RoundTripsThroughJsonAndRefusesOtherShapes)
{
  const QList<CloudDrivePathItem> path = {
      CloudDrivePathItem::itemWithIdentifier(QStringLiteral("F1"), QStringLiteral("Docs")),
      CloudDrivePathItem(QStringLiteral("F2"), QStringLiteral("R\u00e9sum\u00e9s/2024"))};
  // Going through bytes and back checks the written form itself, including the accented letters
  // and the slash in the second name.
  const QByteArray bytes = QJsonDocument(CloudDrivePathItem::encodeList(path)).toJson();
  EXPECT_EQ(CloudDrivePathItem::decodeList(QJsonDocument::fromJson(bytes).array()), path);

  FakeFileItem folder(kCloudDriveTypeDropbox, QStringLiteral("id:9"), QStringLiteral("Shared"));
  EXPECT_EQ(CloudDrivePathItem::itemWithItem(folder),
            CloudDrivePathItem(QStringLiteral("id:9"), QStringLiteral("Shared")));

  // The identifier has to be a string; the number 3 is refused, not converted, although the name
  // is fine.
  EXPECT_FALSE(CloudDrivePathItem::decode(QJsonObject{{"identifier", 3}, {"name", "x"}}));
  // Both fields are required, so an identifier without a name is refused.
  EXPECT_FALSE(CloudDrivePathItem::decode(QJsonObject{{"identifier", "x"}}));
  // Bad entries make the whole list fail; they are not skipped to leave a shorter or empty path.
  EXPECT_FALSE(CloudDrivePathItem::decodeList(QJsonArray{QJsonObject{}, 1}));
  EXPECT_FALSE(CloudDrivePathItem::decodeList(QJsonValue(QStringLiteral("x"))));
}

// New blank documents, the open limit, and the commands served by outside
// plug-in tables.
#include "AppDelegate.h"
#include "AppInit/YSDocCommands.h"
#include "Common/FixedConv.h"
#include "DocApiFakes.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string infoOf(DDDoc doc, const char* key)
{
  std::string bytes(size_t(DDDocGetInfo(doc, key, nullptr, 0)), '\0');
  DDDocGetInfo(doc, key, bytes.data(), int32_t(bytes.size()));
  return bytes;
}

TEST(NewDocument, BlankA4PagesAreNumberedUntitledOneTwo)
{
  viewer_test::FakeDocModel model;
  viewer_test::ScriptedAlerts alerts;
  DVDoc first = YSDocCommands::newDocument();
  DVDoc second = YSDocCommands::newDocument();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(model.doc(first).title(), QStringLiteral("Untitled 1"));
  EXPECT_EQ(model.doc(second).title(), QStringLiteral("Untitled 2"));
  EXPECT_EQ(model.numDocs(), 2);

  viewer_test::FakeDocument& doc = model.doc(first);
  EXPECT_TRUE(doc.isTemp());
  EXPECT_EQ(DDDocGetFlags(doc.pd) & DD_DOC_MODIFIED, 0u) << "a blank page is no change";
  ASSERT_EQ(DDDocGetNumPages(doc.pd), 1);
  DDPage page = DDDocAcquirePage(doc.pd, 0);
  _t_DUFixedRect box{};
  DDPageGetMediaBox(page, &box);
  DDPageRelease(page);
  EXPECT_NEAR(DUFixedToFloat(box.right) - DUFixedToFloat(box.left), 595.2756, 0.01);
  EXPECT_NEAR(DUFixedToFloat(box.top) - DUFixedToFloat(box.bottom), 841.8898, 0.01);
  EXPECT_EQ(infoOf(doc.pd, "Creator"), "Tessarin");
  EXPECT_EQ(infoOf(doc.pd, "CreationDate").rfind("D:", 0), 0u);
  EXPECT_EQ(infoOf(doc.pd, "CreationDate"), infoOf(doc.pd, "ModDate"));
  EXPECT_TRUE(alerts.shown.empty());
}

DDDoc gMadePortfolio = nullptr;
int gPortfolioCalls = 0;

DDDoc makePortfolio(int32_t)
{
  ++gPortfolioCalls;
  return gMadePortfolio = DDDocCreate();
}

TEST(NewDocument, TheOpenLimitHoldsForPagesAndPortfolios)
{
  viewer_test::FakeDocModel model;
  viewer_test::ScriptedAlerts alerts;
  YSDocCommands::setPortfolioMaker(&makePortfolio);
  for (int i = 0; i < 49; ++i)
    model.registry.push_back(model.make());
  DVDoc portfolio = YSDocCommands::newPortfolio();
  ASSERT_TRUE(portfolio);
  EXPECT_EQ(model.doc(portfolio).title(), QStringLiteral("Portfolio 1"));
  EXPECT_TRUE(model.doc(portfolio).isTemp());

  EXPECT_FALSE(YSDocCommands::newDocument());
  EXPECT_FALSE(YSDocCommands::newPortfolio());
  EXPECT_EQ(gPortfolioCalls, 1) << "nothing is made past the limit";
  ASSERT_EQ(alerts.shown.size(), 2u);
  for (const DVAlertRequest& alert : alerts.shown)
    EXPECT_EQ(alert.message,
              QStringLiteral("Too many documents are open. Close a document and try again."));
  YSDocCommands::setPortfolioMaker(nullptr);
}

int gScanMode = 0, gScanCalls = 0;

void scanEntry(int32_t mode, int32_t reserved)
{
  ++gScanCalls;
  gScanMode = mode * 10 + (reserved == -1 ? 1 : 0);
}

HFT gScanTable = nullptr;

HFT provideScan(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gScanTable) {
    gScanTable = HFTNew(server, 2);
    HFTReplaceEntry(gScanTable, 1, reinterpret_cast<void*>(&scanEntry), 0);
  }
  return gScanTable;
}

TEST(OutsideCommands, EnabledOnlyWhileTheirTableIsServed)
{
  AppDelegate delegate;
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocument")));
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doOpenDocument")));
  EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromScanner")));
  EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromClipboard")));
  EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromWebPage")));
  delegate.doNewDocumentFromScanner(); // nothing without the table
  delegate.doNewDocumentFromClipboard();
  EXPECT_EQ(gScanCalls, 0);

  HFTServer server = HFTServerNew("AcroSDK:ScanToPDF", provideScan, nullptr, nullptr);
  ASSERT_TRUE(server);
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromScanner")));
  delegate.doNewDocumentFromScanner();
  EXPECT_EQ(gScanMode, 11);
  YSDocCommands::scanSetting();
  EXPECT_EQ(gScanMode, 1);
  EXPECT_EQ(gScanCalls, 2);
}

} // namespace

// New blank documents, the open limit, and the commands served by outside
// plug-in tables.
#include "AppDelegate.h"
#include "AppInit/YSDocCommands.h"
#include "Common/FixedConv.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DocApiFakes.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The first call passes no buffer and returns the length that sizes the string; the second fills
// it. Comparing the result with a plain literal works only because that length leaves out the
// closing zero.
std::string infoOf(DDDoc doc, const char* key)
{
  std::string bytes(size_t(DDDocGetInfo(doc, key, nullptr, 0)), '\0');
  DDDocGetInfo(doc, key, bytes.data(), int32_t(bytes.size()));
  return bytes;
}

// The counters run for the whole process, so earlier tests may have
// counted: the first title carries some number from 1 on, the second the next.
void ExpectCountedInTurn(const QString& first, const QString& second, const QString& prefix)
{
  // If the prefix is missing, number is 0 and ok stays false, so the check fails instead of
  // passing by chance. With "Untitled 7" the number is 7, and the second title has to be "Untitled
  // 8".
  bool ok = false;
  const int number = first.startsWith(prefix) ? first.mid(prefix.size()).toInt(&ok) : 0;
  EXPECT_TRUE(ok && number >= 1) << first.toStdString();
  EXPECT_EQ(second, prefix + QString::number(number + 1));
}

TEST(NewDocument, BlankA4PagesAreNumberedUntitledInTurn)
{
  viewer_test::FakeDocModel model;
  viewer_test::ScriptedAlerts alerts;
  DVDoc first = YSDocCommands::newDocument();
  DVDoc second = YSDocCommands::newDocument();
  ASSERT_TRUE(first && second);
  ExpectCountedInTurn(model.doc(first).title(), model.doc(second).title(),
                      QStringLiteral("Untitled "));
  EXPECT_EQ(model.numDocs(), 2);

  viewer_test::FakeDocument& doc = model.doc(first);
  EXPECT_TRUE(doc.isTemp());
  EXPECT_EQ(DDDocGetFlags(doc.pd) & DD_DOC_MODIFIED, 0u) << "a blank page is no change";
  ASSERT_EQ(DDDocGetNumPages(doc.pd), 1);
  DDPage page = DDDocAcquirePage(doc.pd, 0);
  _t_DUFixedRect box{};
  DDPageGetMediaBox(page, &box);
  DDPageRelease(page);
  // A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.2756 points and 297 / 25.4 * 72 = 841.8898. The
  // tolerance leaves room for the rounding of fixed-point numbers.
  EXPECT_NEAR(DUFixedToFloat(box.right) - DUFixedToFloat(box.left), 595.2756, 0.01);
  EXPECT_NEAR(DUFixedToFloat(box.top) - DUFixedToFloat(box.bottom), 841.8898, 0.01);
  EXPECT_EQ(infoOf(doc.pd, "Creator"), "Tessarin");
  // rfind with position 0 looks only at the start of the string, so a result of 0 means the date
  // begins with "D:".
  EXPECT_EQ(infoOf(doc.pd, "CreationDate").rfind("D:", 0), 0u);
  EXPECT_EQ(infoOf(doc.pd, "CreationDate"), infoOf(doc.pd, "ModDate"));
  EXPECT_TRUE(alerts.shown.empty());
}

DDDoc gMadePortfolio = nullptr;
// Counts the maker's runs, so the test can tell a refusal before the portfolio is made from one
// that comes after.
int gPortfolioCalls = 0;

// The maker is installed as a plain function pointer and cannot capture, so its results go into
// globals.
DDDoc makePortfolio(int32_t)
{
  ++gPortfolioCalls;
  return gMadePortfolio = DDDocCreate();
}

// Pages and portfolios share one limit of 50: 48 documents are put in place, two portfolios fill
// it up, and after that both commands are refused.
TEST(NewDocument, TheOpenLimitHoldsForPagesAndPortfolios)
{
  viewer_test::FakeDocModel model;
  viewer_test::ScriptedAlerts alerts;
  // The counter is global and is set back here, so that the expected 2 counts this test's calls
  // alone.
  gPortfolioCalls = 0;
  YSDocCommands::setPortfolioMaker(&makePortfolio);
  for (int i = 0; i < 48; ++i)
    model.registry.push_back(model.make());
  DVDoc first = YSDocCommands::newPortfolio();
  DVDoc second = YSDocCommands::newPortfolio();
  ASSERT_TRUE(first && second);
  ExpectCountedInTurn(model.doc(first).title(), model.doc(second).title(),
                      QStringLiteral("Portfolio "));
  EXPECT_TRUE(model.doc(first).isTemp());

  EXPECT_FALSE(YSDocCommands::newDocument());
  EXPECT_FALSE(YSDocCommands::newPortfolio());
  EXPECT_EQ(gPortfolioCalls, 2) << "nothing is made past the limit";
  // Each refused command shows its own alert, one for the page and one for the portfolio.
  ASSERT_EQ(alerts.shown.size(), 2u);
  for (const DVAlertRequest& alert : alerts.shown)
    EXPECT_EQ(alert.message,
              QStringLiteral("Too many documents are open. Close a document and try again."));
  // The maker was set through a static call and would otherwise outlast this test.
  YSDocCommands::setPortfolioMaker(nullptr);
}

// An open panel that chooses the given files and keeps what it was asked.
struct PanelRecord {
  uint32_t flags = 0;
  QStringList filters;
  QStringList extensions;
  QStringList choice;
};
// Shared by the test, the factory and the panel. The factory is a plain function and the test
// holds no pointer to the panel, so what was asked is read from here afterwards.
PanelRecord gPanel;

class ChoosingPanel final : public DVFilePanel {
public:
  // The scripted runner's step names the dialog by this object name; the two must stay the same.
  ChoosingPanel() { dialog_.setObjectName(QStringLiteral("ChoosingPanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return gPanel.choice; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

// Copies the request into gPanel before the panel is made, so the test's checks do not depend on
// how long params lives. Of each filter only the first extension is kept.
std::unique_ptr<DVFilePanel> makeChoosingPanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  gPanel.flags = params->flags;
  for (uint16_t i = 0; i < params->numFileFilters; ++i) {
    gPanel.filters.append(NSStringFromASText(params->fileFilters[i]->filterDescription));
    gPanel.extensions.append(QString::fromUtf8(params->fileFilters[i]->fileDescs[0].extension));
  }
  return std::make_unique<ChoosingPanel>();
}

TEST(OpenCommand, ChosenFilesOpenUntilTheLimit)
{
  // The factory appends to the lists, so leftovers from an earlier run would break the exact
  // comparisons below.
  gPanel = {};
  viewer_test::FakeDocModel model;
  viewer_test::ScriptedAlerts alerts;
  viewer_test::ScriptedModalRunner runner;
  QTemporaryDir dir;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
    gPanel.choice.append(
        QString::fromStdString(tessarin::test::makePdf(dir.filePath(name).toStdString(), 1)));
  DVSetFilePanelFactories(&makeChoosingPanel, nullptr);
  // With 49 documents in place there is room for one more: the first chosen file opens as the 50th
  // and the second meets the limit.
  for (int i = 0; i < 49; ++i)
    model.registry.push_back(model.make());
  // The step has to be queued before open() is called, as the panel is answered while that call
  // runs.
  runner.steps.push_back({QStringLiteral("ChoosingPanel"), {}, QDialog::Accepted});

  YSDocCommands::open(QString());
  EXPECT_EQ(gPanel.flags, 3u);
  EXPECT_EQ(gPanel.filters, QStringList{QStringLiteral("PDF Files")});
  EXPECT_EQ(gPanel.extensions, QStringList{QStringLiteral("pdf")});
  EXPECT_EQ(model.fileOpens, 1) << "the third file is not tried";
  ASSERT_EQ(model.numDocs(), 50);
  // Index 49 is the place after the 49 fillers, so the document there must come from the first
  // chosen file.
  EXPECT_EQ(model.filePath(model.documentAt(49)), gPanel.choice[0]);
  // Two files are left out, but the user is told once.
  EXPECT_EQ(alerts.shown.size(), 1u);
  DVSetFilePanelFactories(nullptr, nullptr);
}

// Serves an outside table for its lifetime; afterwards the commands look
// for it again.
class ServedTable {
public:
  ServedTable(const char* name, HFTServerProvideHFTProc provide)
      : server_(HFTServerNew(name, provide, nullptr, nullptr))
  {}
  // The server goes first, then what the commands remember of its table. The next validation
  // therefore has to search again, and finds nothing.
  ~ServedTable()
  {
    HFTServerDestroy(server_);
    YSDocCommands::forgetOutsideTables();
  }
  explicit operator bool() const { return server_ != nullptr; }

private:
  HFTServer server_;
};

int gScanMode = 0, gScanCalls = 0;

void scanEntry(int32_t mode, int32_t reserved)
{
  ++gScanCalls;
  // Packs both arguments into one number: mode 1 with reserved -1 gives 11, mode 0 with reserved
  // -1 gives 1. A last digit of 0 would show a wrong reserved value.
  gScanMode = mode * 10 + (reserved == -1 ? 1 : 0);
}

HFT gScanTable = nullptr;

// Makes the table at the first request and hands out the same one later. Versions above 1 are
// turned down.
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
  gScanMode = gScanCalls = 0;
  AppDelegate delegate;
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocument")));
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doOpenDocument")));
  EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromScanner")));
  delegate.doNewDocumentFromScanner(); // nothing without the table
  EXPECT_EQ(gScanCalls, 0);

  {
    ServedTable served("AcroSDK:ScanToPDF", provideScan);
    ASSERT_TRUE(served);
    // The same delegate said no before the table was served, and nothing was reset in between, so
    // a failed lookup must not be remembered.
    EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromScanner")));
    delegate.doNewDocumentFromScanner();
    EXPECT_EQ(gScanMode, 11);
    YSDocCommands::scanSetting();
    EXPECT_EQ(gScanMode, 1);
    EXPECT_EQ(gScanCalls, 2);
  }
  EXPECT_FALSE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromScanner")));
}

std::string gClipboardFile;
int gWebPageCalls = 0;
HFT gConvertTable = nullptr;

// Gives a document only for an empty name, so a document that opens also shows which name the
// command passed.
DDDoc clipboardEntry(const char* name)
{
  return std::string(name).empty() ? tessarin::test::openDoc(gClipboardFile) : nullptr;
}

void webPageEntry()
{
  ++gWebPageCalls;
}

HFT provideConvert(HFTServer server, uint32_t version, void*)
{
  if (version > 1)
    return nullptr;
  if (!gConvertTable) {
    // Nine entries, so that number 8, the web page call, is in range; only 1 and 8 are filled.
    gConvertTable = HFTNew(server, 9);
    HFTReplaceEntry(gConvertTable, 1, reinterpret_cast<void*>(&clipboardEntry), 0);
    HFTReplaceEntry(gConvertTable, 8, reinterpret_cast<void*>(&webPageEntry), 0);
  }
  return gConvertTable;
}

TEST(OutsideCommands, ClipboardDocumentsOpenChangedUnderTheirFileName)
{
  viewer_test::FakeDocModel model;
  QTemporaryDir dir;
  gWebPageCalls = 0;
  gClipboardFile = tessarin::test::makePdf(dir.filePath("Clipboard 3.pdf").toStdString(), 1);
  {
    AppDelegate before;
    EXPECT_FALSE(before.validateMenuItem(QStringLiteral("doNewDocumentFromClipboard")));
    EXPECT_FALSE(before.validateMenuItem(QStringLiteral("doNewDocumentFromWebPage")));
    before.doNewDocumentFromClipboard(); // nothing without the table
    EXPECT_EQ(model.numDocs(), 0);
  }
  ServedTable served("RARA:ConvertFile", provideConvert);
  ASSERT_TRUE(served);
  AppDelegate delegate;
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromClipboard")));
  EXPECT_TRUE(delegate.validateMenuItem(QStringLiteral("doNewDocumentFromWebPage")));

  delegate.doNewDocumentFromClipboard();
  ASSERT_EQ(model.numDocs(), 1);
  viewer_test::FakeDocument& doc = model.doc(model.documentAt(0));
  EXPECT_EQ(doc.title(), QStringLiteral("Clipboard 3.pdf"));
  EXPECT_TRUE(doc.isTemp());
  // Unlike a blank page, this document counts as changed from the start, though nobody has edited
  // it.
  EXPECT_NE(DDDocGetFlags(doc.pd) & DD_DOC_MODIFIED, 0u);

  delegate.doNewDocumentFromWebPage();
  EXPECT_EQ(gWebPageCalls, 1);
}

} // namespace

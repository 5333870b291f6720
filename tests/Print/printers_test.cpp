/*
 * Checks how a list of printers turns into answers and settings: resolution, PostScript level,
 * two-sided printing, paper sizes and the printable area. Tests that need printers build a
 * Session, in which a device wraps an in-memory source and a setting reads that device together
 * with shared session info. A printer is chosen by ID on the setting, and results are read back
 * from the setting, the device or the session info. The CUPS cases work without a Session, on
 * hand-made destinations and on the loaded library.
 */
#include "Print/CupsLibrary.h"
#include "Print/CupsPrinterSource.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContextDevice.h"
#include "Print/PrintContextSetting.h"
#include "Print/PrintInfo.h"
#include "Print/PrintSessionInfo.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

PrinterRecord printer(const char* id, std::vector<int32_t> resolutions, int32_t output)
{
  PrinterRecord p;
  p.id = QString::fromLatin1(id);
  p.name = p.id;
  p.resolutions = std::move(resolutions);
  p.outputResolution = output;
  return p;
}

// setting is given the addresses of info and the device, so a Session must stay where it was
// built. setting is declared last and so is destroyed first, before what it points to.
struct Session {
  std::unique_ptr<PrintContextDevice> device;
  MemoryPrinterSource* source = nullptr;
  PrintSessionInfo info;
  PrintContextSetting setting;

  explicit Session(std::vector<PrinterRecord> printers)
  {
    auto s = std::make_unique<MemoryPrinterSource>();
    s->printers = std::move(printers);
    // A view into the source the device is about to own; it has to be taken before the move
    // empties s, and lasts as long as device.
    source = s.get();
    device = std::make_unique<PrintContextDevice>(std::move(s));
    setting.Initialize(&info, device.get());
  }
};

} // namespace

TEST(PrintersTest, ResolutionChoiceKeepsAReadableResolutionElsePrefers600Then300ThenTheHighest)
{
  struct Case {
    std::vector<int32_t> listed;
    int32_t output; // 0: cannot be read
    int32_t expected;
  };
  // A readable 360 is kept although the list lacks it. With nothing readable, {300, 1200} gives
  // 300, {720, 1200} has neither preferred value and gives its highest, and an empty list gives
  // 600.
  const Case cases[] = {
      {{1200, 600, 300}, 0, 600},   {{300, 1200}, 0, 300}, {{720, 1200}, 0, 1200},
      {{1200, 600, 300}, 360, 360}, {{}, 0, 600},
  };
  for (const Case& c : cases) {
    Session s({printer("p", c.listed, c.output)});
    EXPECT_EQ(s.setting.CurPrinterCapsPPI(), 0) << "no printer chosen yet";
    s.setting.SetCurPrinterByID(QStringLiteral("p"));
    EXPECT_EQ(s.setting.CurPrinterCapsPPI(), c.expected) << c.output;
    EXPECT_EQ(s.setting.PrintSettingGetPrintDCInfo()->pPPI, c.expected);
  }
}

TEST(PrintersTest, ChoosingAnUnknownPrinterChangesNothing)
{
  Session s({printer("a", {300}, 300)});
  s.setting.SetCurPrinterByID(QStringLiteral("a"));
  s.setting.SetCurPrinterByID(QStringLiteral("missing"));
  EXPECT_EQ(s.setting.CurPrinterID(), QStringLiteral("a"));
  EXPECT_EQ(s.setting.CurPrinterCapsPPI(), 300);
}

TEST(PrintersTest, ListQueriesAnswerNeutralValuesOutsideTheList)
{
  PrinterRecord a = printer("a", {300, 1200, 600}, 0);
  PrinterRecord b = printer("b", {}, 0);
  b.isDefault = true;
  b.papers = {{QStringLiteral("A4"), {595, 842}}, {QStringLiteral("A4"), {1, 1}}};
  Session s({a, b});
  const PrintContextDevice& d = *s.device;
  EXPECT_EQ(d.PrinterByIndex(-1), nullptr);
  EXPECT_EQ(d.PrinterByIndex(d.NumPrinters()), nullptr);
  EXPECT_EQ(d.PrinterIndexByID(QStringLiteral("nobody")), -1);
  EXPECT_EQ(d.PrinterIndex(d.DefaultPrinter()), 1);
  EXPECT_EQ(d.PrinterAvailPPI(d.PrinterByIndex(0)), (std::vector<int32_t>{1200, 600, 300}));
  EXPECT_TRUE(d.PrinterType(d.PrinterByIndex(0)).isNull());
  // Starts with an entry to show that the call adds to the table: Letter plus the one distinct A4
  // make two.
  PaperTable papers{{QStringLiteral("Letter"), {612, 792}}};
  d.PrinterGetPaperSizes(d.DefaultPrinter(), s.info, papers);
  ASSERT_EQ(papers.size(), 2u);
  EXPECT_EQ(papers[QStringLiteral("A4")].width, 595.f) << "the first size of a paper stays";
}

TEST(PrintersTest, PostScriptLevelIsTheLeadingDigitsOfTheLevelText)
{
  const std::pair<const char*, int32_t> cases[] = {{"3", 3}, {"2 (clone)", 2}, {"", 0}, {"x2", 0}};
  for (const auto& [text, level] : cases) {
    PrinterRecord p = printer("p", {}, 0);
    p.postScript = true;
    p.languageLevel = QString::fromLatin1(text);
    Session s({p});
    s.setting.SetCurPrinterByID(QStringLiteral("p"));
    EXPECT_EQ(s.setting.CurPrinterPsLevel(), level) << text;
  }
  PrinterRecord notPs = printer("p", {}, 0);
  notPs.languageLevel = QStringLiteral("3");
  Session s({notPs});
  s.setting.SetCurPrinterByID(QStringLiteral("p"));
  EXPECT_EQ(s.setting.CurPrinterPsLevel(), 0) << "only a PostScript printer has a level";
}

TEST(PrintersTest, TwoSidedAnswersAreAskedOncePerListAndNeedALongOrShortEdge)
{
  Session s({printer("one", {}, 0), printer("both", {}, 0), printer("unlisted", {}, 0)});
  // The answers are bit masks: 1 alone is no two-sided printing, while 1 | 2 | 4 = 7 includes it.
  // A printer without an entry counts as no, and that answer is remembered too: three printers in
  // four calls make three queries.
  s.source->sides = {{QStringLiteral("one"), 1}, {QStringLiteral("both"), 1 | 2 | 4}};
  PrintContextDevice& d = *s.device;
  EXPECT_FALSE(d.PrinterSupportDuplex(d.PrinterByID(QStringLiteral("one"))));
  EXPECT_TRUE(d.PrinterSupportDuplex(d.PrinterByID(QStringLiteral("both"))));
  EXPECT_FALSE(d.PrinterSupportDuplex(d.PrinterByID(QStringLiteral("unlisted"))));
  EXPECT_TRUE(d.PrinterSupportDuplex(d.PrinterByID(QStringLiteral("both"))));
  EXPECT_EQ(s.source->sidesQueries, 3) << "a known answer is not asked again";
  d.ReloadPrinterInfo();
  d.PrinterSupportDuplex(d.PrinterByID(QStringLiteral("both")));
  EXPECT_EQ(s.source->sidesQueries, 4) << "a reload forgets the answers";
}

TEST(PrintersTest, CupsDestinationsAreKeyedByNameAndInstance)
{
  char office[] = "office", duplex[] = "duplex", lab[] = "lab";
  // Zeroed entries leave instance null, which is how a destination without an instance is marked.
  cups_dest_t dests[3] = {};
  dests[0].name = office;
  dests[1].name = office;
  dests[1].instance = duplex;
  dests[2].name = lab;
  EXPECT_EQ(CupsDestKey(dests[1]), QStringLiteral("office/duplex"));
  // Both parts must match: an instance name alone finds nothing, and "lab/duplex" does not fall
  // back to plain "lab".
  const std::pair<const char*, int32_t> cases[] = {
      {"office", 0}, {"office/duplex", 1}, {"lab", 2}, {"duplex", -1}, {"lab/duplex", -1}};
  for (const auto& [id, index] : cases)
    EXPECT_EQ(CupsFindDest(dests, 3, QString::fromLatin1(id)), index) << id;
}

TEST(PrintersTest, EveryCupsCallIsFoundInTheLibraryLoadedAtFirstUse)
{
  const CupsLibrary* cups = CupsLoad();
  ASSERT_NE(cups, nullptr);
  EXPECT_EQ(CupsLoad(), cups);
#define TESSARIN_CUPS_EXPECT(name) EXPECT_NE(cups->name, nullptr) << #name;
  TESSARIN_CUPS_CALLS(TESSARIN_CUPS_EXPECT)
#undef TESSARIN_CUPS_EXPECT
}

TEST(PrintersTest, PrintableAreaOfLetterAt300)
{
  Session s({printer("p", {300}, 300)});
  s.info.imageableX = 18;
  s.info.imageableY = 36; // from the bottom: 792 - 36 - 720 = 36 from the top
  s.info.imageableWidth = 576;
  s.info.imageableHeight = 720;
  s.setting.SetCurPrinterByID(QStringLiteral("p"));
  // The sizes in pixels are points * 300 / 72: 612 gives 2550, 576 gives 2400, and the offsets 18
  // and 36 give 75 and 150. The millimetres are points / 72 * 25.4, so 612 gives 215.9.
  const PrintDCInfo_s& dc = *s.setting.PrintSettingGetPrintDCInfo();
  EXPECT_NEAR(dc.mmWidth, 215.9, 1e-4);
  EXPECT_NEAR(dc.mmHeight, 279.4, 1e-4);
  EXPECT_EQ(dc.ptDevWidth, 2550.f);
  EXPECT_EQ(dc.ptDevHeight, 3300.f);
  EXPECT_EQ(dc.ptWidth, 2400.f);
  EXPECT_EQ(dc.ptHeight, 3000.f);
  EXPECT_EQ(dc.ptOffX, 75.f);
  EXPECT_EQ(dc.ptOffY, 150.f);
  EXPECT_EQ(dc.dmPaperLength, 0);
}

TEST(PrintersTest, SettingsRecordSetsCopiesCollationAndTurnsThePageFormat)
{
  Session s({printer("p", {300}, 300)});
  PrintInfo record;
  record.copies = 3;
  record.collate = false;
  record.orientation = 2;
  s.setting.PrintSettingUpdateWith(record);
  EXPECT_EQ(s.setting.PrintSettingGetCopies(), 3);
  EXPECT_FALSE(s.setting.PrintSettingGetCollate());
  EXPECT_EQ(s.setting.PageFormatGetOrientation(), 2);
  // Orientation 2 turns the 612 by 792 sheet, so its width becomes 792; going back to 1 restores
  // 612.
  EXPECT_EQ(s.info.paperWidth, 792);
  record.orientation = 1;
  s.setting.PrintSettingUpdateWith(record);
  EXPECT_EQ(s.setting.PageFormatGetOrientation(), 1);
  EXPECT_EQ(s.info.paperWidth, 612);
}

// The print settings dialog, answered from a script, over documents of the
// engine and printers kept in memory.
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPrint.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Print/CYPDFPrint.h"
#include "Print/CYPreviewWnd.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/NSPageHandlingIntroduceViewController.h"
#include "Print/PageFormatBooklet.h"
#include "Print/PageFormatMultiple.h"
#include "Print/PageFormatPoster.h"
#include "Print/PreviewView.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPackage.h"
#include "Print/PrintSettingKeys.h"
#include "Print/SettingWindowController.h"
#include "Print/Utility/CStepper.h"

#include "../Viewer/DocApiFakes.h"
#include "../Viewer/FakeSelectionHost.h"
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "common/RecordedAlerts.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/du.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Expected alert words are fetched by key at run time, so the comparisons hold whatever words the
// string table gives for that key.
QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The id and the name are the same string, so a test can compare both the list's text and the
// context's printer id with one literal. The model is derived from it: "Hall" gives "Model Hall".
PrinterRecord printer(const char* id, bool isDefault)
{
  PrinterRecord p;
  p.id = p.name = QString::fromLatin1(id);
  p.makeAndModel = QStringLiteral("Model ") + p.name;
  p.isDefault = isDefault;
  p.resolutions = {300};
  p.outputResolution = 300;
  return p;
}

// The fixture is itself the source of printers for the print bridge. Tests change its fields
// before opening a dialog, and the dialog then meets those printers instead of the machine's own.
class PrintDialog : public testing::Test, public PrintBridgeSources {
protected:
  // A new source is filled from the current lists on each call and handed to the caller. A change
  // to the lists therefore reaches sources made later, not one that a dialog already holds.
  std::unique_ptr<PrinterSource> printerSource() override
  {
    auto source = std::make_unique<MemoryPrinterSource>();
    source->printers = printers;
    source->sides = sides;
    return source;
  }
  void SetUp() override
  {
    // A confirmed dialog saves its choices, so the section is emptied here and again in TearDown.
    // Otherwise one test's OK would decide what the next dialog shows.
    DVAppRemovePref(PrintSettingKeys::kSection);
    // The order counts: Desk gets index 0 and is the default, Hall gets index 1, and tests choose
    // by these indexes.
    printers.push_back(printer("Desk", true));
    printers.push_back(printer("Hall", false));
    previousSources_ = SetPrintBridgeSources(this);
  }
  void TearDown() override
  {
    SetPrintBridgeSources(previousSources_);
    // The last printer is static state that a confirmed dialog changes, so the value from before
    // the test is put back.
    PrintInfo::lastPrinter = previousLastPrinter_;
    DVAppRemovePref(PrintSettingKeys::kSection);
  }

  // Makes a document of numbered pages under a fresh file name. With restrictions, qpdf writes an
  // encrypted copy that carries them, and that copy is opened in place of the plain file.
  DDDoc open(int pages, const std::vector<std::string>& restrictions = {})
  {
    std::string path = makePdf(folder + "/doc" + std::to_string(++made_) + ".pdf", pages);
    if (!restrictions.empty()) {
      const std::string locked = path + ".locked.pdf";
      EXPECT_TRUE(encryptWithQpdf(path, locked, "", "owner", 128, true, restrictions));
      path = locked;
    }
    DDDoc pd = openDoc(path);
    // The document is known both to the map, which leads from the engine's handle to the viewer's,
    // and to the model's registry. Requests through DVDocDoPrint take the viewer's handle.
    docs[pd] = model.make(QString::fromStdString(path), pd);
    model.registry.push_back(docs[pd]);
    return pd;
  }

  struct Outcome {
    // Stays -1 until the dialog has run; a confirmed dialog gives 1 and any other end gives 0.
    int answer = -1;
    PrintInfo info;
    std::shared_ptr<PrintContext> context;
  };
  // Runs the dialog once; the action plays the user.
  Outcome run(DDDoc doc, const std::function<void(SettingWindowController&)>& action,
              const PrintInfo* seed = nullptr)
  {
    auto dialog = SettingWindowController::Create(doc, false);
    // The record has to be set before the dialog runs. Without a seed the dialog starts from the
    // saved settings, which is a different path in the tests on thumbnails.
    if (seed)
      dialog->SetPrintData(*seed);
    ScriptedModalRunner runner;
    // The runner calls this step when the dialog comes up. The lambda holds references to locals
    // of this method, which is sound because RunModal returns before they go.
    runner.steps.push_back({"SettingWindowController", [&](QDialog&) { action(*dialog); }});
    Outcome outcome;
    outcome.answer = dialog->RunModal();
    // The record is copied and the context shared, so both outlive the dialog, which is destroyed
    // when this method returns.
    outcome.info = dialog->GetPrintData();
    outcome.context = dialog->GetPrintContext();
    return outcome;
  }

  static void retype(QLineEdit* field, const QString& keys)
  {
    // Real key events are used instead of setText, so the field reacts as it does to a user:
    // Ctrl+A selects the old text and the first key replaces it.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
  }
  static void choose(QComboBox* list, int index)
  {
    // Setting the index from code does not make Qt emit activated, which is kept for a user's
    // choice. It is emitted by hand so that handlers of that signal run as well.
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  const std::string folder = makeScratchFolder("print-dialog");
  viewer_test::FakeDocModel model;
  std::map<DDDoc, DVDoc> docs;
  RecordedAlerts alerts;
  std::vector<PrinterRecord> printers;
  // Values by printer id, such as "Desk"; a printer missing from the map has no entry in the
  // source either.
  std::map<QString, int32_t> sides;

private:
  PrintBridgeSources* previousSources_ = nullptr;
  // Read while the fixture is constructed, before SetUp and the test body can change the static
  // value.
  std::string previousLastPrinter_ = PrintInfo::lastPrinter;
  int made_ = 0;
};

TEST_F(PrintDialog, AOnePageDocumentPrintsAllPagesAndCannotReverse)
{
  DDDoc doc = open(1);
  PrintInfo seed;
  // The seed asks for page 1 as a custom range. In a document of one page that is the whole
  // document, so the dialog shows all pages and returns kAllPages, not the range it was given.
  seed.rangeType = PrintInfo::kCustomRanges;
  seed.ranges = {{0, 0}};
  const Outcome out = run(
      doc,
      [](SettingWindowController& d) {
        EXPECT_TRUE(d.radioRangeAllPages->isChecked());
        EXPECT_FALSE(d.radioRangeCurrentPage->isEnabled());
        EXPECT_TRUE(d.chkReversePages->isHidden());
        d.btnOK->click();
      },
      &seed);
  EXPECT_EQ(out.answer, 1);
  EXPECT_EQ(out.info.rangeType, PrintInfo::kAllPages);
}

TEST_F(PrintDialog, CustomRangesWithTheOddSubsetReachTheRecord)
{
  DDDoc doc = open(12);
  const Outcome out = run(doc, [this](SettingWindowController& d) {
    d.radioRangeCustom->click();
    retype(d.editRangeCustom, "1-3,5");
    EXPECT_TRUE(d.listSubset->isEnabled()) << "several pages may be thinned";
    choose(d.listSubset, 1);
    d.btnOK->click();
  });
  ASSERT_EQ(out.answer, 1);
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join('\n').toStdString();
  EXPECT_EQ(out.info.rangeType, PrintInfo::kCustomRanges);
  // Typed pages count from 1 and the record's from 0: "1-3" becomes 0 to 2 and "5" becomes 4 to 4.
  // The odd subset is stored beside the ranges and does not thin them here.
  ASSERT_EQ(out.info.ranges.size(), 2u);
  EXPECT_EQ(out.info.ranges[0].first, 0);
  EXPECT_EQ(out.info.ranges[0].last, 2);
  EXPECT_EQ(out.info.ranges[1].first, 4);
  EXPECT_EQ(out.info.ranges[1].last, 4);
  EXPECT_EQ(out.info.subset, 1);
}

TEST_F(PrintDialog, RangesOutsideTheDocumentKeepTheDialogOpen)
{
  DDDoc doc = open(12);
  // The document has pages 1 to 12, so these are one page below, one page above, and a range whose
  // start is valid but whose end is not.
  for (const char* typed : {"0", "13", "2-13"}) {
    SCOPED_TRACE(typed);
    // The fixture's list grows over the whole test, so it is emptied for each typed value to count
    // just the alerts of that run.
    alerts.messages.clear();
    const Outcome out = run(doc, [&](SettingWindowController& d) {
      d.radioRangeCustom->click();
      retype(d.editRangeCustom, QString::fromLatin1(typed));
      d.btnOK->click();
      EXPECT_TRUE(d.panel()->isVisible()) << "the dialog stays open";
      EXPECT_EQ(d.panel()->focusWidget(), d.editRangeCustom);
    });
    // OK was clicked but refused, so the run ends without the answer 1.
    EXPECT_EQ(out.answer, 0);
    EXPECT_EQ(alerts.messages, QStringList{text("IDS_PRINT_RANGE_INVALID")});
  }
}

TEST_F(PrintDialog, ASubsetWithoutPagesSnapsBackToAllPages)
{
  DDDoc doc = open(12);
  run(doc, [this](SettingWindowController& d) {
    d.radioRangeCustom->click();
    retype(d.editRangeCustom, "3");
    EXPECT_FALSE(d.listSubset->isEnabled()) << "one page has nothing to thin";
    d.editRangeCustom->clearFocus();
    // Index 2 is the even pages. Page 3 alone has none, so the alert appears and the list returns
    // to index 0. Index 1, the odd pages, contains page 3 and is accepted, which leaves the count
    // of alerts at one.
    choose(d.listSubset, 2);
    EXPECT_EQ(alerts.messages, QStringList{text("IDS_PRINT_SUBSET_RANGE_INVALID")});
    EXPECT_EQ(d.listSubset->currentIndex(), 0);
    choose(d.listSubset, 1);
    EXPECT_EQ(alerts.messages.size(), 1) << "page 3 is odd";
    d.btnCancel->click();
  });
}

TEST_F(PrintDialog, TheThumbnailSelectionSeedsOnlyTheSavedSettings)
{
  // The thumbnail panel's selection: ascending 0-based pages.
  viewer_test::FakeSelectionHost selection;
  // Neighbours are joined into runs and every number is raised by one for display: 2, 3, 4 becomes
  // "3-5", 7 becomes "8", and 9, 10 becomes "10-11".
  std::vector<int32_t> thumbnails = {2, 3, 4, 7, 9, 10};
  selection.type = DUAtomFromString("Thumbnail");
  selection.data = &thumbnails;
  DDDoc doc = open(12);
  run(doc, [](SettingWindowController& d) {
    EXPECT_TRUE(d.radioRangeCustom->isChecked());
    EXPECT_EQ(d.editRangeCustom->text(), "3-5,8,10-11");
    d.btnCancel->click();
  });
  // A caller's record, such as a bookmark's pages, is printed as asked.
  PrintInfo seed;
  // The thumbnail selection is still in place here, yet the dialog shows the seed: 0-based pages 5
  // to 6 read "6-7" and come back unchanged after OK.
  seed.rangeType = PrintInfo::kCustomRanges;
  seed.ranges = {{5, 6}};
  const Outcome out = run(
      doc,
      [](SettingWindowController& d) {
        EXPECT_EQ(d.editRangeCustom->text(), "6-7");
        d.btnOK->click();
      },
      &seed);
  ASSERT_EQ(out.answer, 1);
  ASSERT_EQ(out.info.ranges.size(), 1u);
  EXPECT_EQ(out.info.ranges[0].first, 5);
  EXPECT_EQ(out.info.ranges[0].last, 6);
}

TEST_F(PrintDialog, ImageResolutionFollowsTheHighQualityPrintPermission)
{
  // One row gives the document's restrictions, the resolutions the list must offer, the one shown
  // at first, the one typed, and whether OK takes it.
  struct Case {
    const char* what;
    std::vector<std::string> restrictions;
    QStringList offered;
    QString shown;
    QString typed;
    bool accepted;
  };
  // Under low quality printing the list ends at 150 and 150 is shown in place of 300. The limit
  // also holds for typed values: 300 is refused although the field lets it be entered, while 150
  // passes.
  const std::vector<Case> cases = {
      {"allowed", {}, {"72", "150", "300", "400", "600"}, "300", "1200", true},
      {"low only, typed 300", {"--print=low"}, {"72", "150"}, "150", "300", false},
      {"low only, typed 150", {"--print=low"}, {"72", "150"}, "150", "150", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.messages.clear();
    DVAppRemovePref(PrintSettingKeys::kSection); // OK saved the last case's choices
    DDDoc doc = open(2, c.restrictions);
    const Outcome out = run(doc, [&](SettingWindowController& d) {
      QStringList offered;
      for (int i = 0; i < d.editImageDPI->count(); ++i)
        offered << d.editImageDPI->itemText(i);
      EXPECT_EQ(offered, c.offered);
      EXPECT_EQ(d.editImageDPI->currentText(), c.shown);
      // The resolution belongs to printing as an image, so the list is disabled until that box is
      // ticked below.
      EXPECT_FALSE(d.editImageDPI->isEnabled());
      d.chkPrintAsImage->click();
      retype(d.editImageDPI->lineEdit(), c.typed);
      d.btnOK->click();
    });
    EXPECT_EQ(out.answer, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_TRUE(out.info.printAsImage);
      EXPECT_EQ(QString::number(out.info.imageDpi), c.typed);
    } else {
      EXPECT_EQ(alerts.messages, QStringList{text("IDS_PRINT_DPI_ERROR")});
    }
  }
}

TEST_F(PrintDialog, ReopeningSelectsTheConfirmedPrinterWhileItExists)
{
  DDDoc doc = open(3);
  // With no remembered printer the first dialog must fall back on the default one, whatever ran
  // before this test.
  PrintInfo::lastPrinter.clear();
  const Outcome first = run(doc, [](SettingWindowController& d) {
    EXPECT_EQ(d.listDevice->currentText(), "Desk") << "the default printer";
    choose(d.listDevice, 1);
    EXPECT_EQ(d.valueDeviceType->text(), "Model Hall");
    d.btnOK->click();
  });
  ASSERT_EQ(first.answer, 1);
  EXPECT_EQ(first.context->CurPrinterID(), "Hall");
  run(doc, [](SettingWindowController& d) {
    EXPECT_EQ(d.listDevice->currentText(), "Hall");
    d.btnCancel->click();
  });
  // Hall was added last, so this removes it. The remembered name then matches no printer and the
  // dialog shows the default, Desk, again.
  printers.pop_back();
  run(doc, [](SettingWindowController& d) {
    EXPECT_EQ(d.listDevice->currentText(), "Desk");
    d.btnCancel->click();
  });
}

TEST_F(PrintDialog, CollateIsOfferedFromTwoCopies)
{
  DDDoc doc = open(3);
  const Outcome out = run(doc, [](SettingWindowController& d) {
    EXPECT_EQ(d.editCopys->text(), "1");
    EXPECT_FALSE(d.chkCollate->isEnabled());
    retype(d.editCopys, "2");
    EXPECT_TRUE(d.chkCollate->isEnabled());
    // The copies go from 2 down to 1, which disables collating again, and then up twice to 3, the
    // number the record must hold.
    d.stepperCopys->downButton()->click();
    EXPECT_FALSE(d.chkCollate->isEnabled());
    d.stepperCopys->upButton()->click();
    d.stepperCopys->upButton()->click();
    d.btnOK->click();
  });
  ASSERT_EQ(out.answer, 1);
  EXPECT_EQ(out.info.copies, 3);
}

TEST_F(PrintDialog, TwoSidedControlsShowOnlyForPrintersThatHaveThem)
{
  struct Case {
    int32_t sides;
    bool shown;
    int spacing;
  };
  for (const Case& c : {Case{7, true, 57}, Case{1, false, 10}}) {
    SCOPED_TRACE(c.sides);
    // Desk is the default printer and so the one the dialog opens on; its entry alone decides
    // whether the two-sided box is shown.
    sides = {{"Desk", c.sides}};
    DDDoc doc = open(2);
    const Outcome out = run(doc, [&](SettingWindowController& d) {
      EXPECT_EQ(!d.chkPrintBothSides->isHidden(), c.shown);
      EXPECT_TRUE(d.radioFlipLongEdge->isHidden()) << "until two-sided is on";
      EXPECT_EQ(d.dpiTopSpacing(), c.spacing);
      if (c.shown) {
        d.chkPrintBothSides->click();
        EXPECT_FALSE(d.radioFlipLongEdge->isHidden());
        EXPECT_TRUE(d.radioFlipLongEdge->isChecked()) << "the long edge unless chosen";
        d.radioFlipShortEdge->click();
      }
      d.btnOK->click();
    });
    ASSERT_EQ(out.answer, 1);
    // With the short edge chosen the setting reads back as 3. Where the controls are hidden
    // nothing was clicked, and it reads 1.
    EXPECT_EQ(out.context->mSetting().PrintSettingGetDuplex(), c.shown ? 3 : 1);
  }
}

TEST_F(PrintDialog, WithoutPrintersARequestOpensOnPrintingToAFile)
{
  printers.clear();
  DDDoc doc = open(2);
  SettingWindowController::Install();
  // Installing null returns the bridge that was in force, which is kept for the end of the test.
  // PrintBridgeInstall then puts the real one in, so the request takes the whole way from
  // DVDocDoPrint to the dialog.
  DVPrintBridge* previousBridge = DVInstallPrintBridge(nullptr);
  PrintBridgeInstall();
  ScriptedModalRunner runner;
  runner.steps.push_back({"SettingWindowController", [](QDialog& dialog) {
                            // The step gets a plain QDialog, so the controls are found by their
                            // object names. An ASSERT in this lambda leaves the lambda alone, not
                            // the test.
                            auto* toFile = dialog.findChild<QCheckBox*>("chkPrintToFile");
                            ASSERT_NE(toFile, nullptr);
                            EXPECT_TRUE(toFile->isChecked());
                            EXPECT_FALSE(toFile->isEnabled());
                            dialog.findChild<QPushButton*>("btnCancel")->click();
                          }});
  DVDocDoPrint(docs[doc]);
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join('\n').toStdString();
  EXPECT_EQ(runner.ran, 1);

  // The members of a portfolio go to a file the same way.
  class Member final : public PortfolioMember {
  public:
    explicit Member(std::string bytes) : bytes_(std::move(bytes)) {}
    QString Name() const override { return QStringLiteral("member.pdf"); }
    // Reports success only if the file opened and all the bytes were written, so a short write
    // counts as a failed export.
    bool ExportTo(const QString& path) override
    {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) &&
             file.write(bytes_.data(), qint64(bytes_.size())) == qint64(bytes_.size());
    }

  private:
    std::string bytes_;
  };
  class Portfolio final : public PortfolioPrintSource {
  public:
    explicit Portfolio(std::string bytes) : bytes_(std::move(bytes)) {}
    std::vector<std::unique_ptr<PortfolioMember>> Members(int, DVDoc) override
    {
      std::vector<std::unique_ptr<PortfolioMember>> out;
      out.push_back(std::make_unique<Member>(bytes_));
      return out;
    }

  private:
    std::string bytes_;
  };
  auto previousPortfolio = SetPortfolioPrintSource(
      std::make_shared<Portfolio>(readFileBytes(makePdf(folder + "/member.pdf", 1))));
  runner.steps.push_back({"SettingWindowController", [](QDialog& dialog) {
                            auto* toFile = dialog.findChild<QCheckBox*>("chkPrintToFile");
                            ASSERT_NE(toFile, nullptr);
                            EXPECT_TRUE(toFile->isChecked());
                            dialog.findChild<QPushButton*>("btnCancel")->click();
                          }});
  PrintBridge_PrintPortofioSelected();
  SetPortfolioPrintSource(previousPortfolio);
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join('\n').toStdString();
  // The same runner serves both requests, so its count goes from 1 to 2 if the portfolio opened
  // the dialog too.
  EXPECT_EQ(runner.ran, 2);
  // This test installed its own bridge and window maker, which the fixture's TearDown does not
  // know of. They are undone here so that later tests do not print through them.
  DVInstallPrintBridge(previousBridge);
  SetPrintSettingWindowMaker(nullptr);
  FreePDFPrintInstance();
}

} // namespace

TEST_F(PrintDialog, TheBookletSheetsFollowTheRangesWhenItsPanelIsShownAgain)
{
  DDDoc doc = open(10);
  const Outcome out = run(doc, [](SettingWindowController& d) {
    PageFormatBooklet* booklet = d.bookletPanel();
    ASSERT_NE(booklet, nullptr);
    d.btnBookletMode->click();
    // A folded sheet holds four pages, so 10 pages need 3 sheets.
    EXPECT_EQ(booklet->editSheetsTo->text(), QStringLiteral("3"));
    d.btnSizeMode->click();
    d.radioRangeCustom->click();
    // A descending range counts like an ascending one: 9 down to 4 is six pages, which need 2
    // sheets. Return commits the text, and going back to the booklet panel must show the new
    // number instead of the earlier 3.
    retype(d.editRangeCustom, "9-4");
    QTest::keyClick(d.editRangeCustom, Qt::Key_Return);
    d.btnBookletMode->click();
    EXPECT_EQ(booklet->editSheetsTo->text(), QStringLiteral("2"));
    retype(booklet->editSheetsFrom, "2");
    d.btnOK->click();
  });
  ASSERT_EQ(out.answer, 1);
  EXPECT_EQ(out.info.pageSizeType, PrintInfo::kBookletPanel);
  EXPECT_EQ(out.info.bookletSheetFrom, 2);
  EXPECT_EQ(out.info.bookletSheetTo, 2);
}

TEST_F(PrintDialog, ThePreviewsSheetsDriveTheNavigationButtonsAndTheTipsShow)
{
  DDDoc doc = open(10);
  const Outcome out = run(doc, [](SettingWindowController& d) {
    PreviewView* preview = d.preview();
    ASSERT_NE(preview, nullptr);
    // The four states in the order first, previous, next, last, read anew at each call.
    const auto enabled = [&] {
      return std::vector<bool>{d.btnFirstPage->isEnabled(), d.btnPrevPage->isEnabled(),
                               d.btnNextPage->isEnabled(), d.btnLastPage->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true}));
    d.btnLastPage->click();
    // Page numbers of the preview start at 0, so the last of 10 pages is 9.
    EXPECT_EQ(preview->GetPageNo(), 9);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
    d.btnPrevPage->click();
    EXPECT_EQ(preview->GetPageNo(), 8);
    // Four per sheet: the preview stays on its page.
    d.btnMultipleMode->click();
    choose(d.multiplePanel()->listPagesPerSheet, 1);
    // Ten pages at four per sheet make 3 sheets. The preview was on page 9, which starts the third
    // sheet, so that sheet is shown and, being the last, disables next and last.
    EXPECT_EQ(preview->wnd()->drawn().title, QStringLiteral("Page 3 of 3 (9)"));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));

    d.btnIntroduce->click();
    auto* tips = d.btnIntroduce->findChild<NSPageHandlingIntroduceViewController*>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_TRUE(tips->labelIntroduce->text().startsWith(text("print_page_type_size_tip") + "\n"));
    tips->close();
    d.btnCancel->click();
  });
  EXPECT_EQ(out.answer, 0);
}

// Printing to a file needs no printer: the preview measures the paper the
// job prints on and shows the poster tiles the job prints.
TEST_F(PrintDialog, WithoutPrintersThePreviewShowsThePaperAndTheTilesTheJobPrints)
{
  printers.clear();
  DDDoc doc = open(1);
  run(doc, [](SettingWindowController& d) {
    PreviewView* preview = d.preview();
    ASSERT_NE(preview, nullptr);
    // Grabbing renders the widget, which brings what was drawn up to date. The reference taken
    // below stays valid for the second grab, after which it shows the poster's values.
    preview->grab();
    const CYPreviewWnd::Drawn& drawn = preview->wnd()->drawn();
    // Letter at actual size.
    EXPECT_EQ(drawn.horzText.trimmed(), QStringLiteral("8.50"));
    EXPECT_EQ(drawn.vertText.trimmed(), QStringLiteral("11.00"));
    EXPECT_EQ(drawn.zoomText, text("IDS_PRINT_ZOOM") + QStringLiteral(" 100.00%"));
    d.btnPosterMode->click();
    retype(d.posterPanel()->editTileScale, "200");
    QTest::keyClick(d.posterPanel()->editTileScale, Qt::Key_Return);
    preview->grab();
    // Twice the size: two tiles across and two down, as the job prints.
    EXPECT_EQ(preview->wnd()->tileColumns(), 2);
    EXPECT_EQ(preview->wnd()->tileRowsShown(), 2);
    EXPECT_EQ(drawn.horzText.trimmed(), QStringLiteral("8.50 x 2"));
    // Two columns by two rows give four sheets for the one page.
    EXPECT_TRUE(drawn.infoText.contains(text("IDS_PRINT_PAGE_TITLE") + QStringLiteral("4")))
        << drawn.infoText.toStdString();
    d.btnCancel->click();
  });
}

// The preview follows the range: to the first page of a typed range, to the
// first page of the chosen subset within it, to the first page of all pages
// that the subset prints.
TEST_F(PrintDialog, ThePreviewMovesToTheFirstPageOfTheRangeAndSubset)
{
  DDDoc doc = open(12);
  run(doc, [this](SettingWindowController& d) {
    ASSERT_NE(d.preview(), nullptr);
    d.radioRangeCustom->click();
    retype(d.editRangeCustom, "5-8");
    d.editRangeCustom->clearFocus();
    // The signal is emitted by hand so that the typed range is taken up without relying on the
    // window having had the focus.
    emit d.editRangeCustom->editingFinished();
    EXPECT_EQ(d.preview()->GetPageNo(), 4) << "page 5";
    choose(d.listSubset, 2);
    EXPECT_TRUE(alerts.messages.isEmpty());
    EXPECT_EQ(d.preview()->GetPageNo(), 5) << "page 6, the first even one";
    d.radioRangeAllPages->click();
    // The even subset is still chosen when the range changes to all pages, so the preview goes to
    // index 1 and not to index 0.
    EXPECT_EQ(d.preview()->GetPageNo(), 1) << "page 2, the first even page of all";
    d.btnCancel->click();
  });
}

// A plug-in prints pages 2 to 4 through the served viewer table, to a PDF
// file named in the save panel: the whole road from the served entry to
// the file.
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocPrint.h"
#include "HFT/HFTInit.h"
#include "Plugin/PluginHost.h"
#include "Print/CYPDFPrint.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintBridge.h"
#include "Print/PrintSettingKeys.h"

#include "../Viewer/DocApiFakes.h"
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "PrintedSheets.h"
#include "ProbeLoading.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>

#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tessarin::test;

namespace {

// The panel factory is a plain function pointer and can capture nothing, so the path travels
// through this global. It must be set before the print starts, as the panel reads it when asked
// for its paths.
QString gChosenOutput;

class ChoosingPanel final : public DVFilePanel {
public:
  // The modal runner's step finds the dialog by this name, so the two strings must match.
  ChoosingPanel() { dialog_.setObjectName(QStringLiteral("savePanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {gChosenOutput}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

// Ignores the parameters it is given; whatever the caller proposes, the panel answers with
// gChosenOutput.
std::unique_ptr<DVFilePanel> choosingPanel(const _t_DVOpenSaveDialogParams*, int16_t)
{
  return std::make_unique<ChoosingPanel>();
}

TEST(PrintFromPlugIn, PagesTwoToFourToAPdfFile)
{
  using namespace PrintSettingKeys;
  QTemporaryDir dir;
  const std::string folder = makeScratchFolder("print-plugin");
  viewer_test::FakeDocModel model;
  const std::string source = makePdf(folder + "/six.pdf", 6);
  DVDoc doc = model.make(QString::fromStdString(source), openDoc(source));
  model.registry.push_back(doc);

  struct DeskPrinter final : PrintBridgeSources {
    std::unique_ptr<PrinterSource> printerSource() override
    {
      return MemoryPrinterSource::withDefault(QStringLiteral("Desk"), 300);
    }
  } desk;
  // The previous sources and bridge are kept and put back below, because desk is a local that ends
  // with this test.
  PrintBridgeSources* const previousSources = SetPrintBridgeSources(&desk);
  DVPrintBridge* previousBridge = DVInstallPrintBridge(nullptr);
  PrintBridgeInstall();
  // Clears leftovers first, so that printing to a file is the one stored choice and the job has to
  // ask for a path.
  DVAppRemovePref(kSection);
  DVAppSetPrefBool(kSection, kPrintToFile, 1);
  gChosenOutput = QString::fromStdString(folder + "/out.pdf");
  DVSetFilePanelFactories(nullptr, &choosingPanel);

  HFTInit();
  void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("PrintProbe"));
  ASSERT_NE(handle, nullptr);
  using PrintPages = void (*)(DVDoc, int32_t, int32_t);
  // The function is called after this handle is given back, so it relies on the plug-in still
  // being loaded: UnloadPlugins must come after printPages.
  auto printPages = reinterpret_cast<PrintPages>(::dlsym(handle, "PrintProbePrintPages"));
  ::dlclose(handle);
  ASSERT_NE(printPages, nullptr);
  {
    ScriptedModalRunner runner;
    // Queued before the call, since printPages does not return until the save panel has been
    // answered.
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    // Page numbers count from 0 here: 1 to 3 are the second to the fourth page.
    printPages(doc, 1, 3);
  }
  UnloadPlugins();
  HFTUnInit();

  DVSetFilePanelFactories(nullptr, nullptr);
  DVAppRemovePref(kSection);
  DVInstallPrintBridge(previousBridge);
  SetPrintBridgeSources(previousSources);
  FreePDFPrintInstance();

  QProcess qpdf;
  // Needs qpdf on the path; if it cannot be started, the wait fails and the test stops here.
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), gChosenOutput});
  ASSERT_TRUE(qpdf.waitForFinished());
  EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
  // Compares what the sheets show, not just how many there are, so a shifted range or a wrong
  // order fails too.
  EXPECT_EQ(sheetsOf(gChosenOutput), (std::vector<std::string>{"2", "3", "4"}));
}

} // namespace

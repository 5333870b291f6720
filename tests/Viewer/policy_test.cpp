// Policy hooks: the fixed answers, the signature flags, and the prompt
// after a security change with its save (flags and target) or none.
#include "DocApiFakes.h"
#include "ModalScript.h"
#include "ViewerTestSupport.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ProgressMonitor.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocImpl.h"
#include "ProductPrivate/ProductPrivate.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace viewer_test;
using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

// What one saveToFile call asked for, copied out of its parameters because those belong to the
// caller and may be gone once the call returns. For the monitor just its presence is kept.
struct SaveCall {
  uint16_t flags;
  QString path;
  bool withMonitor;
};

// A document that records the saves it is asked for.
class RecordingDocument final : public DVDocImpl {
public:
  DDDoc pdDoc() const override { return pd; }
  QString filePath() const override { return QString(); }
  QString savePath() const override { return proposed; }
  QString title() const override { return QString(); }
  QString attachContainerPath() const override { return QString(); }
  void show() override {}
  QWidget* frameWindow() const override { return nullptr; }
  bool canSave() const override { return true; }
  bool isModified() const override { return true; }
  bool save() override { return false; }
  void saveAsWithCloud() override {}
  int16_t saveAs(bool, const char*, bool, bool) override { return 0; }
  // Records the request, writes no file and answers 1. The other save methods record nothing, so a
  // save that took one of those routes would show up as a missing entry in saves.
  int32_t saveToFile(const _t_DDDocSaveParams* params) override
  {
    saves.push_back({params->saveFlags, NSStringFromASPath(nullptr, params->newPath),
                     params->monitor != nullptr});
    return 1;
  }
  int32_t saveToFileSilent(const _t_DDDocSaveParams*) override { return 0; }
  void saveToCloud(const QString&, const QString&, void*, bool) override {}
  void setReadOnly(bool) override {}
  bool isReadOnly() const override { return false; }
  void setTemp(bool flag) override { temp = flag; }
  bool isTemp() const override { return temp; }
  void setFromPath(const QString&) override {}
  DVDoc openAnotherFile(DUPathName, bool, DUFileSys, DUBool*) override { return nullptr; }

  DDDoc pd = nullptr;
  bool temp = false;
  // The path savePath() proposes; the test for temporary documents expects the panel to open with
  // its file name and folder.
  QString proposed;
  std::vector<SaveCall> saves;
};

// The save panel: records what it proposed and answers with a fixed path.
struct PanelSeen {
  QStringList extensions, filters;
  QString initialName, initialFolder;
  int shown = 0;
};
// The panel factory is a plain function pointer and can't reach the fixture, so what it sees and
// what it answers live in globals. SetUp resets gPanel but not gChosen, which a test must set
// before it accepts a panel.
PanelSeen gPanel;
QString gChosen;

class ChoosingPanel final : public DVFilePanel {
public:
  // The scripted modal runner's steps name the dialog they answer, so this object name must match
  // the one in the tests' steps.
  ChoosingPanel() { dialog_.setObjectName(QStringLiteral("ChoosingPanel")); }
  QDialog& dialog() override { return dialog_; }
  // Gives gChosen whether the dialog was accepted or rejected. The caller has to look at the
  // dialog's result first, which is what the cancelled case checks.
  QStringList chosenPaths() const override { return {gChosen}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

std::unique_ptr<DVFilePanel> makePanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  ++gPanel.shown;
  for (uint16_t i = 0; i < params->numFileFilters; ++i) {
    gPanel.filters << NSStringFromASText(params->fileFilters[i]->filterDescription);
    // Just the first extension of each filter is kept, so a filter with several would still add
    // one entry.
    gPanel.extensions << QString::fromUtf8(params->fileFilters[i]->fileDescs[0].extension);
  }
  gPanel.initialName = NSStringFromASText(params->initialFileName);
  gPanel.initialFolder = NSStringFromASPath(nullptr, params->initialPath);
  return std::make_unique<ChoosingPanel>();
}

class SecurityTip : public testing::Test {
protected:
  void SetUp() override
  {
    gPanel = PanelSeen{};
    // Only the second factory is set, and the tests see it called for saving. Installing it again
    // for each test pairs with the reset in TearDown.
    DVSetFilePanelFactories(nullptr, &makePanel);
  }
  void TearDown() override
  {
    // The saves asked for the shared progress window; nothing ended it.
    if (void* data = YuGetCurrentProgressData())
      YuGetProgressMonitor(&data)->endOperation(data);
    DVSetFilePanelFactories(nullptr, nullptr);
    // Documents are closed after the progress operation has ended, and here rather than in the
    // tests, so a failed ASSERT that leaves a test early still closes them.
    for (DDDoc doc : docs_)
      DDDocClose(doc);
  }

  std::string file(const char* name) { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
  // Each document gets a file of its own: open files are read lazily.
  DDDoc open(const char* name, const std::string& catalogExtra)
  {
    // The count of open documents goes in front of the name, giving 0signed.pdf, 1signed.pdf and
    // 2signed.pdf for three calls. The given name stays at the end, which the endsWith check on
    // the saved path relies on.
    const std::string path = file((std::to_string(docs_.size()) + name).c_str());
    DDDoc doc = openDoc(makePdf(path, {tessarin::test::PageSpec{}}, catalogExtra));
    docs_.push_back(doc);
    return doc;
  }

  QTemporaryDir dir;
  FakeDocModel model; // the registry that says who is a portfolio member
  ScriptedAlerts alerts;

private:
  std::vector<DDDoc> docs_;
};

TEST_F(SecurityTip, SaveNowUsesTheSignatureFlagsAndTheDocumentsFile)
{
  // SigFlags is a bit field: 1 says that signatures exist, 2 that the file may only be appended
  // to. The value 3 has both bits and expects flags 64; 1 alone expects the same 53 as a document
  // without a form.
  const struct {
    const char* catalog;
    uint16_t flags;
  } cases[] = {
      {"/AcroForm << /Fields [] /SigFlags 3 >>", 64},
      {"/AcroForm << /Fields [] /SigFlags 1 >>", 53},
      {"", 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catalog);
    RecordingDocument doc;
    doc.pd = open("signed.pdf", c.catalog);
    // Answers are button numbers counted from 1: here 1 picks Save Now, and 2 in the next test
    // picks Save Later.
    alerts.answers = {1};
    alerts.shown.clear();
    PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromImpl(&doc));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].iconType, 4);
    EXPECT_EQ(alerts.shown[0].message,
              LocalizedString::Lookup(QStringLiteral("IDS_SECURITY_CHANGE_TIP")));
    EXPECT_EQ(
        alerts.shown[0].buttons,
        (QStringList{LocalizedString::Lookup(QStringLiteral("IDS_SECURITY_SETTING_SAVE_NOW")),
                     LocalizedString::Lookup(QStringLiteral("IDS_SECURITY_SETTING_SAVE_LATER"))}));
    ASSERT_EQ(doc.saves.size(), 1u);
    EXPECT_EQ(doc.saves[0].flags, c.flags);
    EXPECT_TRUE(doc.saves[0].path.endsWith(QStringLiteral("signed.pdf")))
        << doc.saves[0].path.toStdString();
    EXPECT_TRUE(doc.saves[0].withMonitor);
  }
  // None of the three documents is temporary, so each save goes to the document's own file without
  // asking for a path.
  EXPECT_EQ(gPanel.shown, 0);
}

TEST_F(SecurityTip, SaveLaterACancelledPanelAndPortfolioMembersSaveNothing)
{
  RecordingDocument doc;
  doc.pd = open("later.pdf", "");
  alerts.answers = {2};
  PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromImpl(&doc));
  EXPECT_TRUE(doc.saves.empty());

  // A temporary document asks where; cancelling saves nothing.
  doc.temp = true;
  doc.proposed = dir.filePath(QStringLiteral("Untitled.pdf"));
  ScriptedModalRunner runner;
  // A step is queued before the call that opens the dialog, since the panel runs modally inside
  // AlertSetSecurityTip and the test gets control back only after it has closed.
  runner.steps.push_back({QStringLiteral("ChoosingPanel"), {}, QDialog::Rejected});
  alerts.answers = {1};
  PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromImpl(&doc));
  EXPECT_TRUE(doc.saves.empty());
  EXPECT_EQ(gPanel.shown, 1);
  EXPECT_EQ(gPanel.extensions, QStringList{QStringLiteral("pdf")});
  EXPECT_EQ(gPanel.filters,
            QStringList{LocalizedString::Lookup(QStringLiteral("file_filter_pdf"))});
  // The proposed path is expected to reach the panel in two parts: the name Untitled.pdf and the
  // folder that holds it.
  EXPECT_EQ(gPanel.initialName, QStringLiteral("Untitled.pdf"));
  EXPECT_EQ(gPanel.initialFolder, dir.path());

  // Accepted: saved to the chosen path.
  gChosen = dir.filePath(QStringLiteral("chosen.pdf"));
  runner.steps.push_back({QStringLiteral("ChoosingPanel"), {}, QDialog::Accepted});
  alerts.answers = {1};
  PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromImpl(&doc));
  ASSERT_EQ(doc.saves.size(), 1u);
  EXPECT_EQ(doc.saves[0].path, gChosen);
  EXPECT_EQ(doc.saves[0].flags, 53);

  // A temporary member of a portfolio is not saved from here.
  model.hosts[DVDocFromImpl(&doc)] = model.make();
  alerts.answers = {1};
  PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromImpl(&doc));
  EXPECT_EQ(doc.saves.size(), 1u);
  EXPECT_EQ(gPanel.shown, 2);
}

TEST_F(SecurityTip, SignatureFlagsAndFixedAnswers)
{
  // The second bit counts only together with the first: SigFlags 2 answers false to both
  // questions, 3 answers true to both. A value that is not a number, such as the name /Odd, reads
  // as no flags.
  const struct {
    const char* catalog;
    bool any;
    bool appendOnly;
  } cases[] = {
      {"", false, false},
      {"/AcroForm << /Fields [] >>", false, false},
      {"/AcroForm << /Fields [] /SigFlags 1 >>", true, false},
      {"/AcroForm << /Fields [] /SigFlags 2 >>", false, false},
      {"/AcroForm << /Fields [] /SigFlags 3 >>", true, true},
      {"/AcroForm << /Fields [] /SigFlags /Odd >>", false, false},
  };
  for (const auto& c : cases) {
    DDDoc doc = open("flags.pdf", c.catalog);
    // The second argument picks the question: 0 asks whether there are signatures at all, 1
    // whether the document is also append-only.
    EXPECT_EQ(PRODUCT_PRIVATE::IsThereSignatures(doc, 0), c.any) << c.catalog;
    EXPECT_EQ(PRODUCT_PRIVATE::IsThereSignatures(doc, 1), c.appendOnly) << c.catalog;
  }
  EXPECT_FALSE(PRODUCT_PRIVATE::IsThereSignatures(nullptr, 0));
  EXPECT_TRUE(PRODUCT_PRIVATE::CanModifyDocProperty());
  EXPECT_TRUE(PRODUCT_PRIVATE::HasSecuritySetting());
  EXPECT_TRUE(PRODUCT_PRIVATE::SecurityDlgNeedPermissionPwd());
  EXPECT_FALSE(PRODUCT_PRIVATE::IsSelectToolLimited());
}

} // namespace

// The attachment panel over a shown document: its rows, sorting, enabling,
// adding and removing with undo, opening under the per-extension policy and
// saving several attachments into a folder.
#include "ActionTestBase.h"
#include "BuildinPanel/Attachment/AttachDocOpen.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/AttachOpen.h"
#include "BuildinPanel/Attachment/AttachmentPanel.h"
#include "BuildinPanel/Attachment/YSAttachDescDlg.h"
#include "BuildinPanel/Attachment/YSAttachHistory.h"
#include "BuildinPanel/Attachment/YSAttachmentModel.h"
#include "BuildinPanel/Attachment/YSAttachmentPanel.h"
#include "Common/YuDocEngine.h"
#include "Common/YuExternalOpen.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/YSPrefStore.h"
#include "Document/YSDoc.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"
#include "attachment_fixture.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using namespace attach_test;
using tessarin::test::readFileBytes;
using tessarin::test::writeFileBytes;

namespace {

// Collects what recordOpen receives. The callback has no context argument, so the list lives at
// namespace scope, and SetUp empties it so that each test counts only its own openings.
QList<QUrl> gOpened;

// Counts the viewer's alerts and answers No.
class CountingAlerts final : public DVAlertSink {
public:
  // Keeps the sink that DVInstallAlertSink answers, so the destructor can put it back. Instances
  // that overlap must therefore end in reverse order of their creation, or an ended one would be
  // installed again.
  CountingAlerts() : previous_(DVInstallAlertSink(this)) {}
  ~CountingAlerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest&) override
  {
    ++shown;
    return 2;
  }
  int shown = 0;

private:
  DVAlertSink* previous_;
};

// Answers true as if the desktop had taken the URL, but starts no program. Tests read the outcome
// from gOpened.
bool recordOpen(const QUrl& url)
{
  gOpened.append(url);
  return true;
}

// One page annotation: a file attachment (name set) embedding its name as
// bytes, or a square.
std::string fileAnnot(const std::string& name, const std::string& extra = "")
{
  // The first newline ends the name and the rest is raw dictionary text. The name therefore can't
  // hold a newline, neither part can hold "|", which separates specs, and the name goes unescaped
  // into a PDF literal string, so parentheses in it must balance.
  return name + "\n" + extra;
}

// An empty name is what writeAnnotPdf turns into a square. The newline keeps the spec from being
// an empty string: a last spec of no characters would end the loop there and add no annotation.
std::string plainAnnot()
{
  return "\n";
}

// Writes a one-page PDF whose annotations are the given specs, joined by
// "|".
std::string writeAnnotPdf(const std::string& path, const std::string& specs)
{
  // Object numbers are reserved first because the objects refer to each other both ways: an
  // annotation names its page before the page can list its annotations. The bodies are set once
  // all the references are known.
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  std::string refs;
  size_t from = 0;
  // Takes one spec per turn. For "\n|\n|b.dat\n" the bars stand at 1 and 3, so from goes 0, 2, 4
  // and then 11, past the size of 10, and gives two squares and one attachment. An empty string
  // gives a page with an empty Annots array.
  while (from < specs.size()) {
    size_t bar = specs.find('|', from);
    if (bar == std::string::npos)
      bar = specs.size();
    const std::string spec = specs.substr(from, bar - from);
    from = bar + 1;
    const size_t nl = spec.find('\n');
    const std::string name = spec.substr(0, nl);
    // A spec without a newline is all name. The check is needed because npos + 1 wraps to 0, and
    // substr(0) would then repeat the name as extra dictionary text.
    const std::string extra = nl == std::string::npos ? "" : spec.substr(nl + 1);
    int annot = 0;
    if (name.empty()) {
      annot = w.add("<< /Type /Annot /Subtype /Square /Rect [40 40 60 60] >>");
    } else {
      // The file's content is its own name, so its size follows from the name: "b.dat" holds 5
      // bytes.
      const int stream = w.addStream(
          "/Type /EmbeddedFile /Params << /Size " + std::to_string(name.size()) + " >>", name);
      // The extra text goes in ahead of /FS, at the level of the annotation. There "/F 128" sets
      // annotation flags, while the /F inside the file specification is the file name.
      annot = w.add("<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] " + extra +
                    " /FS << /Type /Filespec /F (" + name + ") /UF (" + name + ") /EF << /F " +
                    std::to_string(stream) + " 0 R >> >> /P " + std::to_string(page) + " 0 R >>");
    }
    // References are collected in the order of the specs, so the position of a spec is the
    // annotation's index on the page. Tests rely on this when they check indexes.
    refs += std::to_string(annot) + " 0 R ";
  }
  w.set(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                  " 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>");
  w.set(pages, "<< /Type /Pages /Count 1 /Kids [" + std::to_string(page) + " 0 R] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return path;
}

// Sets up what the attachment tests share: the attachment library and its undo handler are
// initialized, and URL openings go to recordOpen. What is global, the open proc and the stored
// policies, is put back after each test so that no test depends on an earlier one.
class AttachPanel : public action_test::ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    InitAttachmentLib();
    InitAttachmentUndoHandler();
    gOpened.clear();
    YuSetURLOpenProc(&recordOpen);
  }
  void TearDown() override
  {
    YuSetURLOpenProc(nullptr);
    // Policies sit in the application's store, one entry per extension, and not in the document.
    // Removing them by prefix catches whatever extension a test used; a leftover "always open"
    // would keep a later test from being asked.
    YSPrefStore::application().removeWithPrefix(QStringLiteral("OpenAttachment."));
    ShownDocumentTest::TearDown();
  }

  // One embedded file, then a page whose annotations are given.
  std::string fixture(const std::string& annots, const std::string& embeddedName = "notes.txt")
  {
    // The page is written first because embedInto opens the finished PDF, adds the file and saves
    // it again. An empty embeddedName leaves the document without an embedded file. The path is
    // the same on each call, so a second call in one test would overwrite the first document.
    const std::string pdf = writeAnnotPdf(folder() + "/doc.pdf", annots);
    if (!embeddedName.empty()) {
      const std::string file = folder() + "/" + embeddedName;
      writeFileBytes(file, "hello");
      embedInto(pdf, file);
    }
    return pdf;
  }

  // Writes the file into the test's folder and answers its full path, ready for enginePath or
  // embedInto.
  std::string textFile(const std::string& name, const std::string& bytes = "data")
  {
    const std::string path = folder() + "/" + name;
    writeFileBytes(path, bytes);
    return path;
  }

  static bool hasKey(DDDoc doc, const char* key)
  {
    // The lookup answers an object of null type when the embedded files hold no such key, so the
    // type alone tells presence; the file itself is not read.
    return DabObjGetType(GetFSObjFromPDDoc(doc, key, int32_t(std::strlen(key)))) != DAB_T_NULL;
  }
};

} // namespace

TEST_F(AttachPanel, RowsAreEmbeddedFilesThenAnnotationsIndexedAmongAllAnnotations)
{
  // The two squares take indexes 0 and 1 on the page, so the attachment must report 2 although it
  // is the only annotation with a row. An index counted among attachments alone would be 0 and
  // point at a square.
  YSDoc* doc = openShown(fixture(plainAnnot() + "|" + plainAnnot() + "|" + fileAnnot("b.dat")));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  const auto& rows = panel.model()->attachments();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_FALSE(rows[0].isAnnot());
  EXPECT_EQ(rows[0].name(), QStringLiteral("notes.txt"));
  EXPECT_TRUE(rows[1].isAnnot());
  EXPECT_EQ(rows[1].indexOfAnnot(), 2);
  EXPECT_EQ(rows[1].pageOfAnnot(), 0);

  // Size, Size, Name: ascending, descending, then by name still descending.
  YSAttachmentModel* model = panel.model();
  model->clickColumn(YSAttachmentModel::kSize);
  EXPECT_TRUE(model->sortAscending());
  model->clickColumn(YSAttachmentModel::kSize);
  EXPECT_FALSE(model->sortAscending());
  model->clickColumn(YSAttachmentModel::kName);
  EXPECT_EQ(model->sortColumn(), QStringLiteral("Name"));
  EXPECT_FALSE(model->sortAscending());
  // Descending by name puts "notes.txt" ahead of "b.dat".
  EXPECT_EQ(model->attachments()[0].name(), QStringLiteral("notes.txt"));
  // Location, ascending: embedded files before annotations.
  model->clickColumn(YSAttachmentModel::kLocation);
  // The first click changes the column and keeps the descending direction; this second click on
  // the same column turns it to ascending.
  model->clickColumn(YSAttachmentModel::kLocation);
  ASSERT_TRUE(model->sortAscending());
  EXPECT_FALSE(model->attachments()[0].isAnnot());
  EXPECT_TRUE(model->attachments()[1].isAnnot());
}

TEST_F(AttachPanel, NamesSortAsTheyShow)
{
  // "\u202Ea.txt" as the panel shows it, in UTF-16 as a document stores it.
  const std::string reversed("\xFE\xFF\x20\x2E\x00\x61\x00\x2E\x00\x74\x00\x78\x00\x74", 14);
  YSDoc* doc = openShown(fixture(fileAnnot("b.txt") + "|" + fileAnnot(reversed)));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  YSAttachmentModel* model = panel.model();
  ASSERT_EQ(model->rowCount(), 3);
  model->clickColumn(YSAttachmentModel::kName);
  // A click on a new column keeps the direction in force, so a second click is made only if that
  // direction was descending.
  if (!model->sortAscending())
    model->clickColumn(YSAttachmentModel::kName);
  QStringList shown;
  for (int row = 0; row < model->rowCount(); ++row)
    shown << model->data(model->index(row, YSAttachmentModel::kName), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, QStringList({QStringLiteral("\\u202Ea.txt"), QStringLiteral("b.txt"),
                                QStringLiteral("notes.txt")}));
}

TEST(AttachSize, ShowsKilobytes)
{
  // Below 1024 bytes the text has two decimals: 1023 / 1024 is 0.999 and shows as 1.00. From 1024
  // on it is a whole number, and 1536 bytes, which is 1.5 KB, must show as 1 and not 2.
  const struct {
    int32_t size;
    const char* text;
  } cases[] = {{0, "0.00 KB"}, {1023, "1.00 KB"}, {1024, "1 KB"}, {1536, "1 KB"}, {4096, "4 KB"}};
  for (const auto& c : cases)
    EXPECT_EQ(YSAttachmentModel::SizeText(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST_F(AttachPanel, AddingTwoFilesIsOneUndoStep)
{
  YSDoc* doc = openShown(fixture("", ""));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  EXPECT_EQ(panel.model()->rowCount(), 0);
  DUOwnedPath first = enginePath(textFile("one.txt"));
  DUOwnedPath second = enginePath(textFile("two.txt"));
  // The array only borrows the paths, so first and second must stay alive through the call.
  const DUPathName paths[] = {first.get(), second.get()};
  ASSERT_EQ(panel.addAttachment(paths, 2), 2);
  EXPECT_EQ(panel.model()->rowCount(), 2);
  DDDoc pd = doc->getPDDoc();
  EXPECT_TRUE(hasKey(pd, "Untitled Object 000"));
  EXPECT_TRUE(hasKey(pd, "Untitled Object 001"));
  // Two files but one step: the single undo below must take both keys away, and the redo must
  // bring both back under the same names.
  ASSERT_EQ(doc->undoList()->count(), 1);

  doc->undoList()->undo();
  EXPECT_FALSE(hasKey(pd, "Untitled Object 000"));
  EXPECT_FALSE(hasKey(pd, "Untitled Object 001"));
  doc->undoList()->redo();
  EXPECT_TRUE(hasKey(pd, "Untitled Object 000"));
  EXPECT_TRUE(hasKey(pd, "Untitled Object 001"));
}

TEST_F(AttachPanel, RemovingWithoutAnnotationServicesKeepsTheEmbeddedFileUndoable)
{
  YSDoc* doc = openShown(fixture(fileAnnot("b.dat")));
  ASSERT_NE(doc, nullptr);
  // The test depends on no annotation services being registered, so it must not run while a
  // FakeAnnotServices object is alive.
  ASSERT_EQ(GetAnnotServices(), nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 2);
  panel.selectRows({0, 1});
  ASSERT_TRUE(panel.canRemove());
  panel.remove();
  settle();
  DDDoc pd = doc->getPDDoc();
  EXPECT_FALSE(hasKey(pd, "Untitled Object 000"));
  // Both entries leave the document, the annotation too, although there are no services to make
  // undo data for it. After the undo only the embedded file's key is looked for.
  EXPECT_EQ(YSAttachmentModel::LoadAttachments(pd).size(), 0);
  ASSERT_EQ(doc->undoList()->count(), 1);
  doc->undoList()->undo();
  EXPECT_TRUE(hasKey(pd, "Untitled Object 000"));

  // An annotation entry cannot come back without the services: not a success.
  int token = 0;
  // The address of token serves only as an undo handle that is not null. With no services to take
  // it, both directions must answer false.
  EXPECT_FALSE(RestoreAttachEntries(pd, {YSAttachItem(static_cast<void*>(&token))}));
  EXPECT_FALSE(RemoveAttachEntries(pd, {YSAttachItem(static_cast<void*>(&token))}));
}

TEST_F(AttachPanel, ALockedAnnotationAnywhereInTheSelectionDisablesRemove)
{
  // 128 is bit 8 of the PDF annotation flags, Locked. Only the second attachment carries it, so
  // row 0 alone can be removed, while the selection of both rows can't.
  YSDoc* doc = openShown(fixture(fileAnnot("a.dat") + "|" + fileAnnot("b.dat", "/F 128"), ""));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 2);
  panel.selectRows({0});
  EXPECT_TRUE(panel.canRemove());
  EXPECT_TRUE(panel.canEditDesc());
  panel.selectRows({0, 1});
  EXPECT_FALSE(panel.canRemove());
  panel.selectRows({1});
  EXPECT_FALSE(panel.canEditDesc());
}

TEST_F(AttachPanel, OpenPolicyIsAskedAndStoredUnderTheExtensionAsWritten)
{
  YSDoc* doc = openShown(fixture("", "data.xyz"));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 1);
  const YSAttachItem item = panel.model()->attachments()[0];
  {
    // The steps are used up in order, one per dialog. The first open is cancelled, the second
    // chooses "always" and confirms, and the open after this block finds no step at all.
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back({"YSAttachLaunchWindowController",
                            [](QDialog& d) {
                              auto& launch = static_cast<YSAttachLaunchWindowController&>(d);
                              EXPECT_TRUE(launch.radioOpen()->isChecked());
                              launch.cancelClicked();
                            },
                            0});
    runner.steps.push_back({"YSAttachLaunchWindowController",
                            [](QDialog& d) {
                              auto& launch = static_cast<YSAttachLaunchWindowController&>(d);
                              launch.radioAlways()->setChecked(true);
                              launch.okClicked();
                            },
                            1});
    const QDir temp(YuGetTempDirPath());
    // The listing is taken before the first open, so a copy left behind by the cancelled dialog
    // would show up as a difference.
    const QStringList before = temp.entryList(QDir::Files);
    panel.open(item);
    EXPECT_TRUE(gOpened.isEmpty()) << "Cancel opens nothing";
    EXPECT_EQ(temp.entryList(QDir::Files), before) << "Cancel removes its copy";
    panel.open(item);
    ASSERT_EQ(gOpened.size(), 1);
    EXPECT_TRUE(gOpened[0].toLocalFile().endsWith(QStringLiteral(".xyz")));
    // The mask holds read and write for group and others. The temporary copy must have none of
    // these bits, since the temporary folder may be shared with other users.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(gOpened[0].toLocalFile()) & others);
  }
  // The answer given in the dialog was stored under the extension without its dot, so "data.xyz"
  // is filed under "xyz".
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("xyz")), kAttachPolicyOpen);
  panel.open(item); // no dialog scripted: it must not ask
  EXPECT_EQ(gOpened.size(), 2);

  // Capitals and small letters are separate entries.
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("XYZ")), kAttachPolicyAsk);
  SetAttachOpenPolicy(QStringLiteral("XYZ"), kAttachPolicyNever);
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("XYZ")), kAttachPolicyNever);
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("xyz")), kAttachPolicyOpen);
  // The preference name is "OpenAttachment." followed by the extension with its case kept.
  // TearDown relies on that prefix, so a change here needs the same change there.
  EXPECT_EQ(YSPrefStore::application().getInt(QStringLiteral("OpenAttachment.XYZ")),
            kAttachPolicyNever);
  ResetAttachOpenPolicies();
  // After a reset both spellings fall back to asking, the same answer an extension gets that was
  // never stored.
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("xyz")), kAttachPolicyAsk);
  EXPECT_EQ(AttachOpenPolicy(QStringLiteral("XYZ")), kAttachPolicyAsk);
}

TEST_F(AttachPanel, APdfAttachmentOpensHereWhateverTheCaseOfItsName)
{
  // The name is in capitals on purpose: policies distinguish case, but recognizing a PDF must not,
  // or this file would go through the dialog and out to the desktop.
  const std::string inner = writeAnnotPdf(folder() + "/INNER.PDF", "");
  const std::string outer = writeAnnotPdf(folder() + "/outer.pdf", "");
  embedInto(outer, inner);
  YSDoc* doc = openShown(outer);
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 1);
  // The outer document is already open and counted, so the test compares with the count before the
  // call rather than with a fixed number.
  const int32_t before = DVAppGetNumDocs();
  panel.open(panel.model()->attachments()[0]); // no dialog scripted: it must not ask
  EXPECT_TRUE(gOpened.isEmpty());
  EXPECT_EQ(DVAppGetNumDocs(), before + 1);
}

TEST_F(AttachPanel, ARunnableAttachmentIsNeverHandedToTheDesktop)
{
  YSDoc* doc = openShown(fixture("", "run.sh"));
  ASSERT_NE(doc, nullptr);
  // The policy already says open, so nothing would be asked. The refusal must come from the kind
  // of file and win over the stored policy.
  SetAttachOpenPolicy(QStringLiteral("sh"), kAttachPolicyOpen);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 1);
  panel.open(panel.model()->attachments()[0]);
  EXPECT_TRUE(gOpened.isEmpty());
  // The refusal is not silent: exactly one note is recorded.
  EXPECT_EQ(notes.notes.size(), 1);
}

TEST_F(AttachPanel, SavingSeveralAsksOnceAndStaysInsideTheFolder)
{
  YSDoc* doc = openShown(fixture(fileAnnot("b.txt") + "|" + fileAnnot("../x"), "a.txt"));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 3);
  const QString target = QString::fromStdString(folder()) + QStringLiteral("/out");
  // Creates "out" and "out/inner" in one call. With "b.txt" written next, the folder holds one
  // name that collides with an attachment and two that don't.
  QDir().mkpath(target + QStringLiteral("/inner"));
  writeFileBytes((target + QStringLiteral("/b.txt")).toStdString(), "old");
  tessarin::test::ScriptedModalRunner runner;
  // The first dialog picks the folder for all three files. The second comes up only for "b.txt",
  // and rejecting it must leave that one file unsaved without stopping the others.
  runner.steps.push_back({"QFileDialog",
                          [&](QDialog& d) {
                            auto& dialog = static_cast<QFileDialog&>(d);
                            dialog.setDirectory(target);
                            dialog.selectFile(target);
                          },
                          QDialog::Accepted});
  QStringList proposed;
  runner.steps.push_back(
      {"QFileDialog", [&](QDialog& d) { proposed = static_cast<QFileDialog&>(d).selectedFiles(); },
       QDialog::Rejected});
  CountingAlerts asked;
  panel.selectRows({0, 1, 2});
  panel.save();
  EXPECT_EQ(runner.ran, 2) << "only the existing name asks for another place";
  ASSERT_EQ(proposed.size(), 1);
  EXPECT_EQ(QFileInfo(proposed.front()).fileName(), QStringLiteral("b.txt"));
  // The name clash is settled by the second file dialog, so no alert may ask about overwriting.
  EXPECT_EQ(asked.shown, 0);
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/a.txt")));
  EXPECT_EQ(readFileBytes((target + QStringLiteral("/b.txt")).toStdString()), "old");
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/x")));
  // Taken literally, "../x" from "out" leads to this path, one level above the chosen folder. The
  // file must be saved as "x" inside "out" instead.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder()) + QStringLiteral("/x")));
}

TEST_F(AttachPanel, SavingOneProposesItsPlainNameInTheDocumentsFolder)
{
  YSDoc* doc = openShown(fixture(fileAnnot("/etc/passwd") + "|" + fileAnnot("../../x.txt"), ""));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 2);
  // Both sides are compared in canonical form, because a temporary folder is often reached through
  // a symbolic link and the same place would then have two spellings.
  const QString home = QDir(QString::fromStdString(folder())).canonicalPath();
  QStringList names;
  for (int row : {0, 1}) {
    QStringList proposed;
    tessarin::test::ScriptedModalRunner runner;
    // The dialog is rejected once its proposal is read, so nothing is written; only the suggested
    // name and folder matter.
    runner.steps.push_back(
        {"QFileDialog",
         [&](QDialog& d) { proposed = static_cast<QFileDialog&>(d).selectedFiles(); },
         QDialog::Rejected});
    panel.selectRows({row});
    panel.save();
    ASSERT_EQ(proposed.size(), 1) << row;
    const QFileInfo file(proposed.front());
    names << file.fileName();
    EXPECT_EQ(QDir(file.absolutePath()).canonicalPath(), home) << row;
  }
  // Sorting makes the check independent of the order in which the panel lists the two rows.
  names.sort();
  EXPECT_EQ(names, QStringList({QStringLiteral("passwd"), QStringLiteral("x.txt")}));
}

TEST_F(AttachPanel, ThePanelButtonShowsWhetherTheDocumentHoldsAttachments)
{
  // The portfolio case embeds a file like the one before it, but its catalog has a /Collection
  // entry, and then the embedded file must not change the icon.
  const struct {
    const char* name;
    std::string catalogExtra;
    bool embed;
    const char* icon;
  } cases[] = {
      {"plain", "", false, "panel_attachments_32"},
      {"embedded", "", true, "panel_attachments_new_32"},
      {"portfolio", "/Collection << /Type /Collection >>", true, "panel_attachments_32"},
  };
  for (const auto& c : cases) {
    const std::string pdf =
        tessarin::test::makePdf(folder() + "/" + c.name + ".pdf", {{}}, c.catalogExtra);
    if (c.embed)
      embedInto(pdf, textFile("inside.txt"));
    DDDoc doc = tessarin::test::openDoc(pdf);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(YuAttachmentPanelIcon(doc, false), c.icon) << c.name;
    // With the second argument true the icon is the one for attachments in each case, even for the
    // plain document that holds none.
    EXPECT_STREQ(YuAttachmentPanelIcon(doc, true), "panel_attachments_new_32") << c.name;
    DDDocClose(doc);
  }
  // An annotation alone counts too.
  DDDoc doc = tessarin::test::openDoc(fixture(fileAnnot("a.dat"), ""));
  EXPECT_STREQ(YuAttachmentPanelIcon(doc, false), "panel_attachments_new_32");
  DDDocClose(doc);
}

// The annotation on the last page of a nested page tree is found; a tree
// whose branch lists its own root ends the search instead of looping.
TEST_F(AttachPanel, AnAttachmentDeepInThePageTreeMarksTheButton)
{
  for (const bool looped : {false, true}) {
    tessarin::test::PdfWriter w;
    // The numbers are reserved before any body exists because parents and kids name each other,
    // and in the looped case the branch also names the root above it.
    const int catalog = w.reserve(), root = w.reserve(), branch = w.reserve();
    const int first = w.reserve(), last = w.reserve();
    const int stream = w.addStream("/Type /EmbeddedFile", "x");
    const int annot = w.add("<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /FS "
                            "<< /Type /Filespec /F (x) /EF << /F " +
                            std::to_string(stream) + " 0 R >> >> >>");
    for (const int page : {first, last})
      w.set(page, "<< /Type /Page /Parent " + std::to_string(branch) +
                      " 0 R /MediaBox [0 0 612 792]" +
                      (page == last ? " /Annots [" + std::to_string(annot) + " 0 R]" : "") + " >>");
    // In the looped case the kids are first, root, last. A walk that entered the root again would
    // go through branch and first back to root and never reach last, which carries the attachment.
    w.set(branch, "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Count 2 /Kids [" +
                      std::to_string(first) + " 0 R " +
                      (looped ? std::to_string(root) + " 0 R " : "") + std::to_string(last) +
                      " 0 R] >>");
    w.set(root, "<< /Type /Pages /Count 2 /Kids [" + std::to_string(branch) + " 0 R] >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
    const std::string path = folder() + (looped ? "/looped.pdf" : "/nested.pdf");
    tessarin::test::writeFileBytes(path, w.finish(catalog));
    DDDoc doc = tessarin::test::openDoc(path);
    ASSERT_NE(doc, nullptr) << looped;
    // Both trees expect the same icon, so the repeated root must not keep the attachment from
    // being found.
    EXPECT_STREQ(YuAttachmentPanelIcon(doc, false), "panel_attachments_new_32") << looped;
    DDDocClose(doc);
  }
}

namespace {

// A stand-in annotation services table: entry 2 removes the annotation and
// hands out its dictionary as undo data, entry 1 puts it back or removes it
// again, entry 3 counts releases.
struct FakeAnnotServices {
  // The table entries are plain functions without an object to work on, so their log and document
  // are static and shared by all instances. Use one instance at a time and set doc before anything
  // is removed.
  static inline std::vector<std::string> calls;
  static inline DDDoc doc = nullptr;
  HFTServer server = nullptr;
  HFT table = nullptr;

  // Holds the dictionary of the one removed annotation, and its address is the undo data. There is
  // a single slot, so a second removal would overwrite the first; tests can remove only one
  // annotation per instance.
  static DabObj* slot()
  {
    static DabObj annot;
    return &annot;
  }
  // Saves the annotation's dictionary before taking the annotation off its page, since the undo
  // needs it to put the same annotation back. The page is acquired and released within the call.
  static void* deleteWithUndo(DVDoc, int32_t page, DDAnnot annot)
  {
    calls.push_back("delete " + std::to_string(page));
    *slot() = DDAnnotGetDabObj(annot);
    DDPage p = DDDocAcquirePage(doc, page);
    DDPageRemoveAnnot(p, DDPageGetAnnotIndex(p, annot));
    DDPageRelease(p);
    return slot();
  }
  // Runs both directions on the same undo data: a nonzero restore adds the annotation again, zero
  // takes it off. It works on page 0 whatever page the removal named, so the annotation must come
  // from the first page.
  static DUBool redoOrRestore(DUBool restore, void* data)
  {
    calls.push_back(restore ? "restore" : "remove");
    DDPage p = DDDocAcquirePage(doc, 0);
    if (restore)
      DDPageAddAnnot(p, -2, DDAnnotFromDabObj(*static_cast<DabObj*>(data)));
    else
      DDPageRemoveAnnot(p, DDPageGetAnnotIndex(p, DDAnnotFromDabObj(*static_cast<DabObj*>(data))));
    DDPageRelease(p);
    return 1;
  }
  // Only logs the call. The data is the static slot, so there is nothing to free.
  static void release(void*) { calls.push_back("release"); }

  FakeAnnotServices()
  {
    calls.clear();
    // The server gets this object as its context and reads table when asked for it, not now. That
    // allows the order here, as the table can only be made once its server exists.
    server = HFTServerNew(
        "RARA:Annot",
        [](HFTServer, uint32_t, void* self) -> HFT {
          return static_cast<FakeAnnotServices*>(self)->table;
        },
        nullptr, this);
    table = HFTNew(server, 4);
    // The entry numbers are the contract with the code under test, which calls the services by
    // position. Each function must keep the signature expected at its number, because the cast
    // hides a mismatch from the compiler.
    HFTReplaceEntry(table, 1, reinterpret_cast<void*>(&redoOrRestore), 0);
    HFTReplaceEntry(table, 2, reinterpret_cast<void*>(&deleteWithUndo), 0);
    HFTReplaceEntry(table, 3, reinterpret_cast<void*>(&release), 0);
  }
  ~FakeAnnotServices()
  {
    // The table goes before the server it was made from. Ending the registration here also matters
    // to the tests that require GetAnnotServices to answer null.
    HFTDestroy(table);
    HFTServerDestroy(server);
  }
};

} // namespace

TEST_F(AttachPanel, RemovingAFileAndAnAnnotationIsOneStepThatUndoBringsBothBack)
{
  YSDoc* doc = openShown(fixture(fileAnnot("b.dat")));
  ASSERT_NE(doc, nullptr);
  FakeAnnotServices services;
  FakeAnnotServices::doc = doc->getPDDoc();
  ASSERT_NE(GetAnnotServices(), nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  ASSERT_EQ(panel.model()->rowCount(), 2);
  panel.selectRows({0, 1});
  panel.remove();
  DDDoc pd = doc->getPDDoc();
  EXPECT_EQ(YSAttachmentModel::LoadAttachments(pd).size(), 0);
  ASSERT_EQ(doc->undoList()->count(), 1);
  doc->undoList()->undo();
  EXPECT_EQ(YSAttachmentModel::LoadAttachments(pd).size(), 2);
  doc->undoList()->redo();
  EXPECT_EQ(YSAttachmentModel::LoadAttachments(pd).size(), 0);
  // The redo goes through the entry that restored the annotation, with a zero flag, and not
  // through a second deletion. One piece of undo data thus serves the step in both directions.
  EXPECT_EQ(FakeAnnotServices::calls, (std::vector<std::string>{"delete 0", "restore", "remove"}));
  // Dropping the undo steps must release their data. This has to happen while services is still
  // alive, or the release entry could not be reached.
  DVDocClearUndos(doc->dvDoc());
  EXPECT_EQ(FakeAnnotServices::calls.back(), "release");
}

TEST_F(AttachPanel, EditingADescriptionStoresItAndClosingTheDialogKeepsIt)
{
  YSDoc* doc = openShown(fixture("", "notes.txt"));
  ASSERT_NE(doc, nullptr);
  YSAttachmentPanel panel(doc->dvDoc());
  panel.selectRows({0});
  ASSERT_TRUE(panel.canEditDesc());
  tessarin::test::ScriptedModalRunner runner;
  // The first dialog is left by reject after text was typed, so the description must stay empty;
  // the second is confirmed and its text must be stored.
  runner.steps.push_back({"YSAttachDescDlg",
                          [](QDialog& d) {
                            static_cast<YSAttachDescDlg&>(d).editDesc()->setText("Quarterly");
                            d.reject();
                          },
                          0});
  runner.steps.push_back(
      {"YSAttachDescDlg",
       [](QDialog& d) { static_cast<YSAttachDescDlg&>(d).editDesc()->setText("Yearly"); }, 1});
  panel.editDesc();
  EXPECT_EQ(panel.model()->attachments()[0].description(), QString());
  panel.editDesc();
  EXPECT_EQ(panel.model()->attachments()[0].description(), QStringLiteral("Yearly"));
  // The same text is read a second time through the model's index, as a view would read it, so the
  // shown cell is checked along with the stored item.
  EXPECT_EQ(panel.model()->index(0, YSAttachmentModel::kDescription).data().toString(),
            QStringLiteral("Yearly"));
}

namespace {

QStringList rowNames(const YSAttachmentPanel& panel)
{
  QStringList names;
  for (const YSAttachItem& item : panel.model()->attachments())
    names << item.name();
  return names;
}

// Gives the selection as names and not as row numbers, so that it can be compared across removals:
// "notes.txt" stays selected while its row moves from 1 to 0.
QStringList selectedNames(const YSAttachmentPanel& panel)
{
  QStringList names;
  for (int row : panel.selectedRows())
    names << panel.model()->item(row)->name();
  return names;
}

// Writes the value between the will-change and did-change notifications for the same key, which
// tell listeners what changed. The new string is made in the document that owns the dictionary.
void changeKey(DDAnnot annot, const char* key, const char* text)
{
  const DUAtom atom = DUAtomFromString(key);
  DabObj dict = DDAnnotGetDabObj(annot);
  DDAnnotNotifyWillChange(annot, atom);
  DabDictPut(dict, atom, DabNewString(DabObjGetDoc(dict), 0, text, int32_t(std::strlen(text))));
  DDAnnotNotifyDidChange(annot, atom, 0);
}

} // namespace

// Each change of an annotation touches at most the row of its own file
// attachment: the table is never reloaded, so the selection stays, and a
// returning attachment is appended even while the rows are sorted.
TEST_F(AttachPanel, AnnotationChangesTouchOnlyTheRowOfTheirAttachment)
{
  YSDoc* doc = openShown(fixture(fileAnnot("b.dat") + "|" + plainAnnot()));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->getPDDoc();
  DDPage page = DDDocAcquirePage(pd, 0);
  // The annotations are fetched once and used through all the steps, because their indexes shift
  // as annotations are added and removed. Each step asks for the current index again.
  const DDAnnot attachment = DDPageGetAnnot(page, 0);
  const DDAnnot square = DDPageGetAnnot(page, 1);
  YSAttachmentPanel panel(doc->dvDoc());
  panel.model()->clickColumn(YSAttachmentModel::kName);
  ASSERT_EQ(rowNames(panel), QStringList({"b.dat", "notes.txt"}));
  panel.selectRows({1});
  // The spies start after the sorting and the selection, so signals from that preparation are not
  // counted.
  QSignalSpy resets(panel.model(), &QAbstractItemModel::modelReset);
  QSignalSpy redrawn(panel.model(), &QAbstractItemModel::dataChanged);
  const _t_DUFixedRect rect{0, FloatToDUFixed(20), FloatToDUFixed(20), 0};

  // The steps build on one another and must keep their order: the attachment can only come back
  // after it was removed. redrawnRows names the rows that must be redrawn; only the Contents key
  // of the attachment, its description, leads to one.
  const struct {
    const char* what;
    std::function<void()> act;
    QStringList rows;
    QList<int> redrawnRows;
  } steps[] = {
      {"a square is added",
       [&] { DDPageCreateAnnot(page, DUAtomFromString("Square"), &rect); },
       {"b.dat", "notes.txt"},
       {}},
      {"the square's contents change",
       [&] { changeKey(square, "Contents", "a square"); },
       {"b.dat", "notes.txt"},
       {}},
      {"the attachment's contents change",
       [&] { changeKey(attachment, "Contents", "Quarterly"); },
       {"b.dat", "notes.txt"},
       {0}},
      {"another key of the attachment changes",
       [&] { changeKey(attachment, "T", "Someone"); },
       {"b.dat", "notes.txt"},
       {}},
      {"the square is removed",
       [&] { DDPageRemoveAnnot(page, DDPageGetAnnotIndex(page, square)); },
       {"b.dat", "notes.txt"},
       {}},
      {"the attachment is removed",
       [&] { DDPageRemoveAnnot(page, DDPageGetAnnotIndex(page, attachment)); },
       {"notes.txt"},
       {}},
      {"the attachment comes back",
       [&] { DDPageAddAnnot(page, DD_ANNOT_INDEX_END, attachment); },
       {"notes.txt", "b.dat"},
       {}},
  };
  for (const auto& step : steps) {
    // Redraws are counted per step. The resets are not cleared, as their number must stay 0 over
    // the whole run.
    redrawn.clear();
    step.act();
    settle();
    EXPECT_EQ(rowNames(panel), step.rows) << step.what;
    EXPECT_EQ(resets.count(), 0) << step.what;
    QList<int> rows;
    for (const QList<QVariant>& args : redrawn) {
      const auto from = args[0].toModelIndex(), to = args[1].toModelIndex();
      EXPECT_EQ(from.row(), to.row()) << step.what;
      // A redraw must cover one row over its full width, so the first and last index share the row
      // and span all the columns.
      EXPECT_EQ(to.column() - from.column() + 1, YSAttachmentModel::kColumnCount) << step.what;
      rows << from.row();
    }
    EXPECT_EQ(rows, step.redrawnRows) << step.what;
    EXPECT_EQ(selectedNames(panel), QStringList{"notes.txt"}) << step.what;
  }
  EXPECT_EQ(panel.model()->index(1, YSAttachmentModel::kDescription).data().toString(),
            QStringLiteral("Quarterly"));
  EXPECT_EQ(panel.findAnnotAttachment(DDAnnotGetDabObj(attachment)), 1);
  // The page began as attachment, square. With the new square added, the old one removed and the
  // attachment put back at the end, it holds new square, attachment, so the row must now report
  // index 1 and not its former 0.
  EXPECT_EQ(panel.model()->attachments()[1].indexOfAnnot(), 1);
  EXPECT_EQ(panel.findAnnotAttachment(DDAnnotGetDabObj(square)), -1);
  DDPageRelease(page);
}

// An attachment step whose entries are gone or cannot be handled stays in
// the undo list, and so do the steps before it; only a record of no known
// operation answers failure, which drops the list.
TEST_F(AttachPanel, UndoKeepsAStepWhoseEntriesCannotBeHandled)
{
  // Static because its address stays in an undo record, which can outlive the loop body that
  // created it.
  static int token = 0;
  const struct {
    const char* what;
    int32_t oper;
    QList<YSAttachItem> entries;
    bool kept;
  } cases[] = {
      {"an add of nothing", YSAttachHistory::kAdd, {}, true},
      {"a delete of nothing", YSAttachHistory::kDelete, {}, true},
      {"an annotation without the services",
       YSAttachHistory::kDelete,
       {YSAttachItem(static_cast<void*>(&token))},
       true},
      {"no operation", YSAttachHistory::kNone, {}, false},
  };
  ASSERT_EQ(GetAnnotServices(), nullptr);
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file, "undo0.pdf" to "undo3.pdf", because the documents of earlier
    // cases are not closed in the loop.
    YSDoc* doc = openShown(writeAnnotPdf(folder() + "/undo" + std::to_string(n++) + ".pdf", ""));
    ASSERT_NE(doc, nullptr) << c.what;
    YSAttachmentPanel panel(doc->dvDoc());
    DUOwnedPath file = enginePath(textFile("one.txt"));
    const DUPathName paths[] = {file.get()};
    // A real addition goes in first, so that the list has a step below the one under test and
    // shows whether earlier steps survive.
    ASSERT_EQ(panel.addAttachment(paths, 1), 1) << c.what;
    ASSERT_NE(DVUndoNew(doc->dvDoc(), GetAttachmentUndoHandler(),
                        new YSAttachHistory(c.oper, doc->getPDDoc(), c.entries)),
              nullptr)
        << c.what;
    ASSERT_EQ(doc->undoList()->count(), 2) << c.what;
    // One step counts as undone even though its entries could not be handled; only the record
    // without an operation answers 0.
    EXPECT_EQ(doc->undoList()->undo(1), c.kept ? 1 : 0) << c.what;
    // A kept list still counts 2, the undone step included: the addition can be undone next and
    // the step above it redone. After a failure the list is empty, so neither is possible.
    EXPECT_EQ(doc->undoList()->count(), c.kept ? 2 : 0) << c.what;
    EXPECT_EQ(doc->undoList()->canUndo(), c.kept) << c.what;
    EXPECT_EQ(doc->undoList()->canRedo(), c.kept) << c.what;
  }
}

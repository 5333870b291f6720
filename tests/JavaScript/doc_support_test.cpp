// What the "Doc" members share: named arguments, the document's privilege
// check, data objects on disk, temporary names, dates and byte strings.
#include "Common/TString.h"
#include "DVAPI/DVAppDialogs.h"
#include "Fixtures.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocSupport.h"
#include "JavaScript/JSFileUtil.h"
#include "JavaScript/JSInit.h"
#include "ScriptDocFixtures.h"
#include "ScriptTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dab.h>

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using script_test::RealEngine;

// Checks the helpers behind the Doc members, some called directly and some through a script object
// named probe. The probe's native functions and the recording file panel report through globals,
// and gChoice is the path that the panel hands back, so a test sets or resets these before the
// call it checks. DocSupport registers the probe and closes the documents it opened, and
// DataObjects adds a document with embedded files. Panel factories are installed by the tests that
// need them and taken out again at their end.
int32_t gAnswer = -9;
std::vector<std::string> gValues;
bool gAllowed = false;

std::string textOf(ESValue value)
{
  if (!value)
    return "<empty>";
  DUText text = JSEngine()->valueToText(nullptr, value);
  std::string s = text ? DUTextGetEncoded(text, 2) : "<none>";
  DUTextDestroy(text);
  return s;
}

DUBool readArguments(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  static const char* const names[] = {"nStart", "nEnd"};
  // Starting at -1 and not at 0 means that "<empty>" can only appear when GetArgument itself
  // stored the empty value.
  ESValue values[2] = {-1, -1};
  // Without an argument the answer is -9, which keeps that case apart from a count of names found.
  gAnswer = argc > 0
                ? JSDoc::GetArgument(cx, JSEngine()->valueToObject(cx, argv[0]), names, 2, values)
                : -9;
  gValues = {textOf(values[0]), textOf(values[1])};
  return 1;
}

DUBool checkDoc(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  // A flat list of type, name, type, name. The 4 passed below counts strings, not pairs.
  static const char* const pairs[] = {"Batch", "Exec", "Console", "Exec"};
  gAllowed = argc > 0 && JSDoc::EventCheck(cx, JSEngine()->valueToObject(cx, argv[0]), pairs, 4);
  return 1;
}

// What the open panel was asked to show, and the path it chooses.
struct OfferedPanel {
  bool hasFolder = false;
  std::string fileName;
  std::vector<std::string> filters; // "description:extension"
};
OfferedPanel gOffered;
QString gChoice;

class RecordingPanel final : public DVFilePanel {
public:
  // The tests' ScriptedModalRunner steps find the dialog by this object name, so both must change
  // together.
  RecordingPanel() { dialog_.setObjectName(QStringLiteral("recordingPanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {gChoice}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

std::unique_ptr<DVFilePanel> recordingPanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  // Runs when the panel is created, before the user's answer, so the offer is recorded even if the
  // dialog is then rejected. Clearing it first keeps filters of an earlier panel from piling up.
  gOffered = {};
  gOffered.hasFolder = params->initialPath != nullptr;
  gOffered.fileName =
      params->initialFileName ? ASTextGetTString(params->initialFileName) : std::string();
  for (uint16_t i = 0; i < params->numFileFilters; ++i) {
    const _t_DVFileFilterRec* f = params->fileFilters[i];
    // Only the first extension of a filter is kept; a filter without any is recorded as its
    // description and a bare colon.
    gOffered.filters.push_back(ASTextGetTString(f->filterDescription) + ":" +
                               (f->numFileDescs ? f->fileDescs[0].extension : ""));
  }
  return std::make_unique<RecordingPanel>();
}

class DocSupport : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    InitBuildinJS();
    JSCreateClass("Probe", 0);
    JSAddMethod("Probe", "arguments", 1, &readArguments);
    JSAddMethod("Probe", "check", 1, &checkDoc);
    // The probe lives in the global context, yet scripts run for a document can use it too, as
    // probe.check(this) does. The class and its methods are registered before the object is made.
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Probe"), "probe",
                     es->globalObject(), nullptr);
  }
  void TearDown() override
  {
    // Ends the engine first, because documents have been `this` in its scripts and must outlive
    // it.
    RealEngine::TearDown();
    for (DDDoc doc : docs_)
      DDDocClose(doc);
  }

  DDDoc open(const std::string& catalogExtra)
  {
    // The name is fixed, so a second call in one test would overwrite the file under the first
    // document.
    const std::string path = dir.filePath(QStringLiteral("doc.pdf")).toStdString();
    tessarin::test::makePdf(path, {tessarin::test::PageSpec{}}, catalogExtra);
    DDDoc doc = script_test::openEngineDoc(path);
    docs_.push_back(doc);
    return doc;
  }

  void runInEvent(DDDoc doc, const char* type, const char* name, const char* script)
  {
    // The engine gets a pointer to this local record, so the record and its two texts stay alive
    // until endEvent has returned. Each beginEvent needs its endEvent, or later scripts would
    // still run inside the event.
    ESEventRec event{};
    event.type = DUTextFromEncoded(type, 2);
    event.name = DUTextFromEncoded(name, 2);
    es->beginEvent(doc, &event);
    run(script, doc);
    es->endEvent(doc);
    DUTextDestroy(event.type);
    DUTextDestroy(event.name);
  }

  QTemporaryDir dir;

private:
  std::vector<DDDoc> docs_;
};

TEST_F(DocSupport, NamedArgumentsFillMissingNamesWithTheEmptyValue)
{
  run("probe.arguments({nEnd: 5})");
  // The answer is the number of names found, here 1 of 2, while the values keep the order of the
  // names list: nStart is missing and comes first as "<empty>".
  EXPECT_EQ(gAnswer, 1);
  EXPECT_EQ(gValues, (std::vector<std::string>{"<empty>", "5"}));
  run("probe.arguments({nStart: 2, nEnd: 3})");
  EXPECT_EQ(gAnswer, 2);
  EXPECT_EQ(gValues, (std::vector<std::string>{"2", "3"}));
}

TEST_F(DocSupport, TheDocumentsOwnEventMustBeOneOfThePairs)
{
  DDDoc doc = open({});
  struct Case {
    const char* type;
    const char* name;
    bool allowed;
  };
  // Type and name must match as one pair. Exec/Batch uses two strings that are both in the list,
  // so it would pass if each were merely looked up on its own.
  const Case cases[] = {
      {"Batch", "Exec", true},  {"Console", "Exec", true}, {"Batch", "Open", false},
      {"Exec", "Batch", false}, {"Doc", "Open", false},
  };
  for (const Case& c : cases) {
    // Preset to the wrong answer, so a probe that never ran fails the check.
    gAllowed = !c.allowed;
    runInEvent(doc, c.type, c.name, "probe.check(this)");
    EXPECT_EQ(gAllowed, c.allowed) << c.type << "/" << c.name;
  }
  // No event in progress vouches for nothing.
  gAllowed = true;
  run("probe.check(this)", doc);
  EXPECT_FALSE(gAllowed);
}

TEST_F(DocSupport, TakenTemporaryNamesGetANumberBeforeTheExtension)
{
  const std::string folder = dir.path().toStdString() + "/";
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i) {
    answers.push_back(UniqueFileName(folder, "N", ".pdf"));
    // Creating the file makes the name taken for the next round; without this each call would
    // answer N.pdf again.
    QFile(QString::fromStdString(answers.back())).open(QIODevice::WriteOnly);
  }
  EXPECT_EQ(answers,
            (std::vector<std::string>{folder + "N.pdf", folder + "N(1).pdf", folder + "N(2).pdf"}));
  const std::string fresh = GenerateTempFileName("N", ".pdf");
  // The last six characters are the separator and N.pdf, so a fresh temporary name has no number.
  EXPECT_EQ(fresh.substr(fresh.size() - 6), "/N.pdf");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(fresh)).dir().exists());
}

TEST_F(DocSupport, DatesAndStringsAreFormatted)
{
  const QDate day(2020, 1, 1);
  EXPECT_EQ(FileTimeToString(QDateTime(day, QTime(0, 0), Qt::UTC)), "D:20200101000000Z");
  // The clock time is kept and the offset appended: 7200 seconds are two hours, giving +02'00'.
  EXPECT_EQ(LocalTimeToPDFTime(QDateTime(day, QTime(12, 30, 5), Qt::OffsetFromUTC, 7200)),
            "D:20200101123005+02'00'");
  EXPECT_EQ(LocalTimeToPDFTime(QDateTime(day, QTime(0, 0), Qt::UTC)), "D:20200101000000+00'00'");
  // -19800 seconds are five and a half hours, so the sign is written once and the minutes stay
  // positive: -05'30'.
  EXPECT_EQ(LocalTimeToPDFTime(QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, -19800)),
            "D:20200101000000-05'30'");

  struct Case {
    const char* text;
    const char* find;
    const char* put;
    const char* expected;
  };
  // Replaced text is not searched again. "aaaa" becomes "aa" and is not reduced further to "a",
  // and putting "//" for "/" comes to an end although the new text contains the old.
  const Case cases[] = {
      {"aaaa", "aa", "a", "aa"},
      {"aaaa", "", "b", "aaaa"},
      {"a/b/c", "/", "//", "a//b//c"},
      {"abc", "x", "y", "abc"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    Util_ReplaceString(text, c.find, c.put);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.find;
  }
  std::string padded = "xxabx";
  Util_TrimLeft(padded, 'x');
  // Both leading x characters go, but the one at the end stays.
  EXPECT_EQ(padded, "abx");
}

TEST_F(DocSupport, ADocumentOpensOnlyAsTheUserConfirmsItInTheOpenPanel)
{
  const std::string path = dir.filePath(QStringLiteral("pick.pdf")).toStdString();
  tessarin::test::makePdf(path, 2);
  gChoice = QString::fromStdString(path);
  // The factories stay in force beyond this test until they are reset at its end. The loop
  // therefore uses EXPECT only, since a failed ASSERT would return before the reset.
  DVSetFilePanelFactories(&recordingPanel, nullptr);
  struct Case {
    const char* asked;
    bool confirm;
    bool hasFolder;
    const char* fileName;
    std::vector<std::string> filters;
  };
  // The path asked for only shapes the offer: folder, file name and a filter split at the last
  // dot, so a.b.txt gives "a.b:txt". A name without a dot gets no filter.
  const Case cases[] = {
      {"/some/where/report.pdf", true, true, "report.pdf", {"report:pdf"}},
      {"report", true, false, "report", {}},
      {"/x/a.b.txt", false, true, "a.b.txt", {"a.b:txt"}},
  };
  for (const Case& c : cases) {
    tessarin::test::ScriptedModalRunner runner;
    // The answer is queued before the call, because the call shows the dialog and does not return
    // until it is closed.
    runner.steps.push_back(
        {QStringLiteral("recordingPanel"), {}, c.confirm ? QDialog::Accepted : QDialog::Rejected});
    DDDoc doc = sandBox_PDDocOpen(c.asked);
    EXPECT_EQ(gOffered.hasFolder, c.hasFolder) << c.asked;
    EXPECT_EQ(gOffered.fileName, c.fileName) << c.asked;
    EXPECT_EQ(gOffered.filters, c.filters) << c.asked;
    EXPECT_EQ(doc != nullptr, c.confirm) << c.asked;
    if (doc) {
      // Two pages identify pick.pdf, the panel's choice; the path asked for is never created.
      EXPECT_EQ(DDDocGetNumPages(doc), 2);
      DDDocClose(doc);
    }
  }
  DVSetFilePanelFactories(nullptr, nullptr);
}

TEST_F(DocSupport, AnAttachedFileBecomesAStreamWithItsSizeAndType)
{
  DDDoc doc = open({});
  const DabDoc dab = DDDocGetDabDoc(doc);
  struct Case {
    const char* name;
    const char* subtype;
  };
  // The subtype is "application/" followed by the extension. README has no extension and so must
  // have no Subtype entry.
  const Case cases[] = {{"notes.txt", "application/txt"}, {"README", nullptr}};
  for (const Case& c : cases) {
    const std::string file = dir.filePath(QString::fromUtf8(c.name)).toStdString();
    tessarin::test::writeFileBytes(file, "twelve bytes");
    const DabObj stream = AttachFileGenerateEF_F(dab, file.c_str());
    ASSERT_EQ(DabObjGetType(stream), DAB_T_STREAM) << c.name;
    const DabObj dict = DabStreamDict(stream);
    const DabObj subtype = DabDictGet(dict, DUAtomFromString("Subtype"));
    if (c.subtype)
      EXPECT_STREQ(DUAtomGetString(DabNameValue(subtype)), c.subtype);
    else
      EXPECT_EQ(DabObjGetType(subtype), DAB_T_NULL) << c.name;
    const DabObj params = DabDictGet(dict, DUAtomFromString("Params"));
    EXPECT_EQ(DabIntegerValue(DabDictGet(params, DUAtomFromString("Size"))), 12);
    // Its contents copy into another stream under "F".
    const DabObj holder = DabNewDict(dab, 0, 1);
    // The result is the number of bytes copied, 12 for "twelve bytes", the same as the Size entry
    // checked above.
    EXPECT_EQ(SetContent(stream, holder, dab, DabNewDict(dab, 0, 0)), 12);
    EXPECT_EQ(DabObjGetType(DabDictGet(holder, DUAtomFromString("F"))), DAB_T_STREAM);
  }
  // A file that cannot be read gives a null object, which callers have to check for.
  EXPECT_EQ(DabObjGetType(AttachFileGenerateEF_F(dab, "/nonexistent/x.txt")), DAB_T_NULL);
}

TEST_F(DocSupport, RelativeNamesArePlacedBesideTheDocument)
{
  DDDoc doc = open({});
  const std::string folder = dir.path().toStdString();
  DUText name = DUTextFromEncoded("n.txt", 2);
  DUText absolute = DUTextFromEncoded("/etc/x.txt", 2);
  // n.txt is not created in this test, so the path is worked out from the document's folder and
  // does not need an existing file.
  EXPECT_EQ(GetAbsolutePathEx(doc, name), folder + "/n.txt");
  EXPECT_EQ(GetAbsolutePathEx(doc, absolute), "/etc/x.txt");
  EXPECT_EQ(GetAbsolutePath(doc, name), folder + "/n.txt");
  EXPECT_EQ(PDDocGetPathName(doc), folder + "/doc.pdf");
  DUTextDestroy(name);
  DUTextDestroy(absolute);
}

class DataObjects : public DocSupport {
protected:
  DDDoc openWithFiles()
  {
    using script_test::ref;
    const std::string pdf = script_test::onePagePdf([](tessarin::test::PdfWriter& w, std::string&) {
      const int stream = w.addStream("/Type /EmbeddedFile", "embedded bytes");
      const auto spec = [&](const char* name) {
        return std::string("<< /Type /Filespec /F (") + name + ") /EF << /F " + ref(stream) +
               " >> >>";
      };
      // The names are in ascending order, as a PDF name tree requires, so a new entry must go in
      // its sorted place. Both files share one stream, and nofile has no embedded data.
      return "/Names << /EmbeddedFiles << /Names [(nofile) << /Type /Filespec >> (pdf) " +
             spec("Report.PDF") + " (png) " + spec("image.png") + "] >> >>";
    });
    const std::string path = dir.filePath(QStringLiteral("files.pdf")).toStdString();
    tessarin::test::writeFileBytes(path, pdf);
    DDDoc doc = script_test::openEngineDoc(path);
    opened_.push_back(doc);
    return doc;
  }
  void TearDown() override
  {
    // The base class ends the engine first; only then may the documents kept here be closed.
    DocSupport::TearDown();
    for (DDDoc doc : opened_)
      DDDocClose(doc);
  }

  static std::string contentsOf(const std::string& path)
  {
    QFile f(QString::fromStdString(path));
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
  }

private:
  std::vector<DDDoc> opened_;
};

TEST_F(DataObjects, APdfDataObjectGetsAPrivateTemporaryFile)
{
  DDDoc doc = openWithFiles();
  struct Case {
    const char* name;
    int32_t answer;
  };
  // 0 means a temporary file was made, -2 that there is a file but not a PDF, and -1 that the name
  // is absent or has no embedded file. Report.PDF also shows that the extension's case does not
  // matter.
  const Case cases[] = {{"pdf", 0}, {"png", -2}, {"nofile", -1}, {"absent", -1}};
  for (const Case& c : cases) {
    DUText name = DUTextFromEncoded(c.name, 2);
    std::string out = "unchanged";
    EXPECT_EQ(GetDataObjectTempPath(doc, name, out), c.answer) << c.name;
    if (c.answer != 0) {
      // On failure the caller's string must be left as it was.
      EXPECT_EQ(out, "unchanged") << c.name;
    } else {
      EXPECT_EQ(out.substr(out.size() - 11), "/Report.PDF");
      struct stat st {};
      // lstat does not follow links, so a symbolic link would fail the regular file check. The
      // mode 0600 lets only the owner read and write.
      ASSERT_EQ(::lstat(out.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      // Its contents go into that very file.
      DUPathName path = DUPathFromPlatformPath(out.c_str());
      EF_FWrtieToPath(path, doc, name);
      DUFileSysReleasePath(nullptr, path);
      EXPECT_EQ(contentsOf(out), "embedded bytes");
    }
    // The name lookup is not limited to PDFs: image.png is answered although it got no temporary
    // path.
    EXPECT_EQ(GetDataFileName(doc, name), std::string(c.answer == 0    ? "Report.PDF"
                                                      : c.answer == -2 ? "image.png"
                                                                       : ""));
    DUTextDestroy(name);
  }
}

TEST_F(DataObjects, WritingToALinkReplacesTheLinkAndLeavesItsTargetAlone)
{
  DDDoc doc = openWithFiles();
  const std::string victim = dir.filePath(QStringLiteral("victim")).toStdString();
  const std::string link = dir.filePath(QStringLiteral("chosen.pdf")).toStdString();
  tessarin::test::writeFileBytes(victim, "keep");
  // Opening chosen.pdf for writing in the ordinary way would follow the link and overwrite victim.
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  DUText name = DUTextFromEncoded("pdf", 2);
  DUPathName path = DUPathFromPlatformPath(link.c_str());
  EF_FWrtieToPath(path, doc, name);
  DUFileSysReleasePath(nullptr, path);
  DUTextDestroy(name);
  EXPECT_EQ(contentsOf(victim), "keep");
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(contentsOf(link), "embedded bytes");
}

TEST_F(DataObjects, ADataFileIsLocatedThroughTheOpenOrSavePanel)
{
  DDDoc doc = openWithFiles();
  DVSetFilePanelFactories(&recordingPanel, &recordingPanel);
  DUText name = DUTextFromEncoded("pdf", 2);
  const std::string chosen = dir.filePath(QStringLiteral("chosen.pdf")).toStdString();
  gChoice = QString::fromStdString(chosen);
  struct Case {
    int32_t flag;
    bool confirm;
    const char* offeredName;
    std::string answer;
  };
  // Flag 1 offers neither a name nor a folder, flag 0 offers both. A rejected panel gives an empty
  // path.
  const Case cases[] = {
      {1, true, "", chosen}, {0, true, "Report.PDF", chosen}, {0, false, "Report.PDF", ""}};
  for (const Case& c : cases) {
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(
        {QStringLiteral("recordingPanel"), {}, c.confirm ? QDialog::Accepted : QDialog::Rejected});
    EXPECT_EQ(LocateDataFile(doc, c.flag, name), c.answer) << c.flag;
    EXPECT_EQ(gOffered.fileName, c.offeredName) << c.flag;
    EXPECT_EQ(gOffered.hasFolder, c.flag == 0) << c.flag;
  }
  DUTextDestroy(name);
  DVSetFilePanelFactories(nullptr, nullptr);
}

} // namespace

// Temporary folders and files, the filter string of the file dialogs and
// the user context.
#include "DocApiFakes.h"
#include "ViewerTestSupport.h"

#include "Common/StringConv.h"
#include "Common/TempFile.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/YuFileDialog.h"
#include "DVAPI/YuUserContext.h"
#include "HFT/HFTInit.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The engine's private folder: where its fresh names go.
QString privateFolder()
{
  // One byte larger than the size passed on, and zeroed, so the text ends within the buffer even
  // if all 4096 bytes are used.
  char buffer[4097] = {};
  Util_GetTempPath(4096, buffer, 0);
  return QFileInfo(QString::fromUtf8(buffer)).absolutePath();
}

TEST(TempFiles, FoldersAreFreshAndNamedByDate)
{
  // Eight digits for the date and four capitals or digits to tell folders apart, 12 characters in
  // all, such as 20240305A1B2.
  const QRegularExpression name(QStringLiteral("^\\d{8}[0-9A-Z]{4}$"));
  const QString first = YuGetTempDirPath();
  const QString second = YuGetTempDirPath();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  for (const QString& folder : {first, second}) {
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // The folder must sit directly in the private folder, not deeper.
    EXPECT_EQ(info.absolutePath(), privateFolder());
    EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << folder.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &st), 0);
    // The mask drops the file type bits; what is left must be exactly read, write and search for
    // the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST(TempFiles, AFolderThatCannotBeMadeIsReported)
{
  // Asked for once, before the modes change, so the chmod calls below keep a path that does not
  // depend on a further request.
  const QByteArray root = privateFolder().toUtf8();
  // Not ours alone: refused.
  ::chmod(root.constData(), 0755);
  EXPECT_TRUE(YuGetTempDirPath().isEmpty());
  EXPECT_TRUE(YuGetTempFilePath(QStringLiteral("a.pdf")).isEmpty());
  // Ours but not writable: mkdir fails.
  ::chmod(root.constData(), 0500);
  // The superuser is not bound by the missing write bit and could still make the folder, so the
  // check holds only for other users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(YuGetTempDirPath().isEmpty());
  }
  ::chmod(root.constData(), 0700);
  // With mode 0700 back, folders can be made again, which later tests rely on as well.
  EXPECT_FALSE(YuGetTempDirPath().isEmpty());
}

TEST(TempFiles, NamesBecomeOneComponentOfAFreshFolder)
{
  // Only the last component survives, with both the slash and the backslash as separators. When
  // that leaves nothing, as for "dir/", or only dots, the name becomes Untitled. Control
  // characters are dropped, not replaced: "line\nbreak\t.pdf" becomes linebreak.pdf.
  const struct {
    QString given;
    QString kept;
  } cases[] = {
      {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
      {QString(), QStringLiteral("Untitled")},
      {QStringLiteral("."), QStringLiteral("Untitled")},
      {QStringLiteral(".."), QStringLiteral("Untitled")},
      {QStringLiteral("a/../../x.pdf"), QStringLiteral("x.pdf")},
      {QStringLiteral("..\\..\\evil.pdf"), QStringLiteral("evil.pdf")},
      {QStringLiteral("dir/"), QStringLiteral("Untitled")},
      {QStringLiteral("line\nbreak\t.pdf"), QStringLiteral("linebreak.pdf")},
  };
  for (const auto& c : cases) {
    const QString path = YuGetTempFilePath(c.given);
    const QFileInfo info(path);
    EXPECT_EQ(info.fileName(), c.kept) << c.given.toStdString();
    // Two levels up: the file's folder is the fresh one, and its parent is the private folder.
    EXPECT_EQ(QFileInfo(info.absolutePath()).absolutePath(), privateFolder());
    // Made at once, private, so the name stays ours.
    struct stat st {};
    // lstat does not follow links, so a symbolic link under this name would fail the check for a
    // regular file.
    ASSERT_EQ(::lstat(path.toUtf8().constData(), &st), 0) << path.toStdString();
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // Equal names do not collide, because each call gets a folder of its own.
  const QString a = YuGetTempFilePath(QStringLiteral("same.pdf"));
  const QString b = YuGetTempFilePath(QStringLiteral("same.pdf"));
  EXPECT_NE(QFileInfo(a).absolutePath(), QFileInfo(b).absolutePath());

  // 304 bytes in all. The cut falls in the stem and not at the end: 251 letters and the 4 bytes of
  // .pdf make 255.
  const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".pdf");
  const QString cut = QFileInfo(YuGetTempFilePath(longName)).fileName();
  // A fresh folder leaves the whole of a file name's 255 bytes.
  EXPECT_EQ(cut.toUtf8().size(), 255);
  EXPECT_TRUE(cut.endsWith(QStringLiteral(".pdf")));
}

struct ParsedFilter {
  QString description; // "(null)" for a filter without a title
  QString extension;
};

// Runs a filter string through PrepareDialogParams and reads the records back in plain form, so
// the table below can compare texts.
std::vector<ParsedFilter> parse(const QString& filter)
{
  _t_DVOpenSaveDialogParams params{};
  YuDialogFilters blocks;
  PrepareDialogParams(filter, &params, &blocks);
  std::vector<ParsedFilter> parsed;
  for (uint16_t i = 0; i < params.numFileFilters; ++i) {
    const _t_DVFileFilterRec* rec = params.fileFilters[i];
    EXPECT_EQ(rec->numFileDescs, 1);
    // Texts are copied into QStrings here because the records are given back right after the loop.
    // A null description is legal and is shown as "(null)".
    parsed.push_back({rec->filterDescription ? NSStringFromASText(rec->filterDescription)
                                             : QStringLiteral("(null)"),
                      QString::fromUtf8(rec->fileDescs[0].extension)});
  }
  ReleaseOpenSaveDialogParams(&params);
  FreeDialogFilters(&blocks);
  return parsed;
}

TEST(FileDialogFilters, StringsBecomeFilterRecords)
{
  // Pieces between bars are taken in pairs of title and extension. A title left without an
  // extension is dropped, an empty piece between the two is skipped, and an empty first piece
  // means a filter with no title. A 32-character extension yields no filter at all.
  const struct {
    QString filter;
    std::vector<std::pair<QString, QString>> expected;
  } cases[] = {
      {QStringLiteral("PDF Files|pdf"), {{"PDF Files", "pdf"}}},
      {QStringLiteral("PDF|pdf|Text"), {{"PDF", "pdf"}}},
      {QStringLiteral("|pdf"), {{"(null)", "pdf"}}},
      {QStringLiteral("PDF||pdf"), {{"PDF", "pdf"}}},
      {QStringLiteral("PDF|pdf|Text|txt|"), {{"PDF", "pdf"}, {"Text", "txt"}}},
      {QString(), {}},
      {QStringLiteral("All Files (*.*)"), {}},
      {QStringLiteral("Long|") + QString(32, QLatin1Char('x')), {}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.filter);
    // Stops on a different count, so that the loop below never indexes past the expected pairs.
    ASSERT_EQ(parsed.size(), c.expected.size()) << c.filter.toStdString();
    for (size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].description, c.expected[i].first) << c.filter.toStdString();
      EXPECT_EQ(parsed[i].extension, c.expected[i].second) << c.filter.toStdString();
    }
  }
}

QString gSeenFolder, gSeenName, gSeenTitle;
// Starts at -1, a value no call can leave, so an unused dialog is told apart from one shown with 0
// filters.
int gSeenFilters = -1;
// Stands in for the viewer's save dialog. It copies what it is shown into the globals, as a plain
// function pointer can carry no state, and answers with a fixed path.
DUBool recordingSaveDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys*, DUPathName* path,
                           int16_t* filterIndex)
{
  gSeenFolder = NSStringFromASPath(nullptr, params->initialPath);
  gSeenName = NSStringFromASText(params->initialFileName);
  gSeenTitle = NSStringFromASText(params->windowTitle);
  gSeenFilters = params->numFileFilters;
  EXPECT_EQ(params->size, 120u);
  EXPECT_EQ(filterIndex, nullptr);
  *path = ASPathNameFromString(QStringLiteral("/chosen/out.pdf"));
  return 1;
}

TEST(FileDialogFilters, SaveDialogGoesThroughTheServedTable)
{
  HFTInit();
  HFT viewer = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), 0x90000);
  ASSERT_NE(viewer, nullptr);
  // Swaps the entry in the served table, so YuSaveFileDialog reaches the recorder although it is
  // never told of it.
  HFTReplaceEntry(viewer, kDVEntryAppSaveDialog, reinterpret_cast<void*>(recordingSaveDialog), 0);

  DUPathName chosen = nullptr;
  // The one suggested path is split for the dialog: /home/someone becomes the starting folder and
  // Report.pdf the file name.
  EXPECT_EQ(YuSaveFileDialog(QStringLiteral("PDF|pdf"), QStringLiteral("Save"),
                             QStringLiteral("/home/someone/Report.pdf"), &chosen, 0),
            1);
  EXPECT_EQ(gSeenFolder, QStringLiteral("/home/someone"));
  EXPECT_EQ(gSeenName, QStringLiteral("Report.pdf"));
  EXPECT_EQ(gSeenTitle, QStringLiteral("Save"));
  EXPECT_EQ(gSeenFilters, 1);
  EXPECT_EQ(NSStringFromASPath(nullptr, chosen), QStringLiteral("/chosen/out.pdf"));
  // The chosen path now belongs to the caller, who has to release it.
  DUFileSysReleasePath(nullptr, chosen);
  HFTUnInit();
}

TEST(UserContext, LoginNameAndFileAccess)
{
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(YuGetLoginName(), QString::fromLocal8Bit(entry->pw_name));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.pdf"));
  // The temporary object creates the empty file and closes it at the end of this statement.
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_EQ(YuEnsureSecurityScope(file, 1), 1);
  EXPECT_EQ(YuEnsureSecurityScope(file, 0), 1);
  // A directory answers 0 although it exists: only a file counts. A missing file answers 0 too.
  EXPECT_EQ(YuEnsureSecurityScope(dir.path(), 1), 0);
  EXPECT_EQ(YuEnsureSecurityScope(dir.filePath(QStringLiteral("absent.pdf")), 1), 0);
}

TEST(UserContext, ActiveDocumentAndFrameWindow)
{
  viewer_test::FakeDocModel model;
  EXPECT_EQ(YuGetCurrentFrameWnd(), nullptr);
  QWidget window;
  DVDoc behind = model.make(QStringLiteral("/behind.pdf"));
  DVDoc active = model.make(QStringLiteral("/active.pdf"));
  // The documents are listed with the active one last, and only that one is given a window.
  model.registry = {behind, active};
  model.doc(active).window = &window;

  // Activating the document that is already active must not show it again; the one behind is shown
  // exactly once.
  YuActiveDoc(active);
  EXPECT_EQ(model.doc(active).shows, 0);
  YuActiveDoc(behind);
  EXPECT_EQ(model.doc(behind).shows, 1);
  // Null is accepted and leaves the current frame window as it was.
  YuActiveDoc(nullptr);
  EXPECT_EQ(YuGetCurrentFrameWnd(), &window);
}

} // namespace

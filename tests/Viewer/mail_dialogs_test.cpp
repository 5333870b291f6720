// Mail through xdg-email and mailto URLs, and the open, save and
// choose-folder dialogs.
#include "AppFakes.h"
#include "ModalScript.h"
#include "ViewerTestSupport.h"

#include "Common/LocalizedString.h"
#include "Common/ProcessRunner.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAppMail.h"

#include <folvane/du.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstring>

using namespace viewer_test;

namespace {

// Builds the expected alert text the way the alerts do, with the argument in place of %@.
QString formatted(const char* key, const QString& argument)
{
  QString text = LocalizedString::Lookup(QString::fromLatin1(key));
  text.replace(QStringLiteral("%@"), argument);
  return text;
}

// Catches mailto URLs before they reach the desktop. QDesktopServices calls the slot by its name,
// so the class needs Q_OBJECT and the .moc include further down. The destructor unregisters the
// handler, which would otherwise point at a destroyed object.
class UrlRecorder : public QObject {
  Q_OBJECT
public:
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST(Mail, WithoutAttachmentOpensAMailtoUrlOfEncodedAddresses)
{
  UrlRecorder urls;
  // The list is split at the semicolon, trimmed and joined with a comma. The question mark in the
  // second address has to be percent-encoded, or "bcc=" would become a field of the URL; path()
  // decodes it again, so the comparison below sees it as typed.
  EXPECT_EQ(
      DVAppSendEmail(" ann@example.org ; bob@example.org?bcc=eve@example.org", "S", "B", nullptr),
      1);
  ASSERT_EQ(urls.opened.size(), 1);
  const QUrl url = urls.opened[0];
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_FALSE(url.hasQuery()) << "an address must not add fields: " << qPrintable(url.toString());
  EXPECT_EQ(url.path(), QStringLiteral("ann@example.org,bob@example.org?bcc=eve@example.org"));
  // An empty attachment path counts as no attachment, and missing recipients, subject and body
  // still open a URL.
  EXPECT_EQ(DVAppSendEmail(nullptr, nullptr, nullptr, ""), 1);
  EXPECT_EQ(urls.opened.size(), 2);
}

TEST(Mail, AttachmentGoesToXdgEmailAsSeparateArgumentsOnlyWhenConfirmed)
{
  ScriptedAlerts alerts;
  RecordingRunner runner;
  // Quotes, a semicolon, $( ) and a line break would all mean something to a shell. The expected
  // argument list below holds the name unchanged, as a single argument.
  const char* hostile = "/tmp/a \"b\"; $(touch x)\n.pdf";
  alerts.answers = {2};
  // The result is 1 even though nothing was sent: refusing the attachment does not count as a
  // failure.
  EXPECT_EQ(DVAppSendEmail("ann@example.org", "S", "B", hostile), 1);
  EXPECT_EQ(runner.runs, 0) << "a refused attachment sends nothing";
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, formatted("mail_attach_confirm", QString::fromUtf8(hostile)));

  alerts.answers = {1};
  // The entry "--attach" is dropped from the recipients, since xdg-email would take it for an
  // option. The two real addresses are trimmed and go last, one argument each.
  EXPECT_EQ(DVAppSendEmail(" ann@example.org; --attach;bob@example.org ", "Say \"hi\" $(id)",
                           "line1\nline2", hostile),
            1);
  ASSERT_EQ(runner.runs, 1);
  EXPECT_EQ(runner.program, QStringLiteral("xdg-email"));
  EXPECT_EQ(runner.arguments, (QStringList{"--utf8", "--subject", "Say \"hi\" $(id)", "--body",
                                           "line1\nline2", "--attach", QString::fromUtf8(hostile),
                                           "ann@example.org", "bob@example.org"}));

  runner.succeed = false;
  alerts.answers = {1};
  alerts.shown.clear();
  EXPECT_EQ(DVAppSendEmail("ann@example.org", nullptr, nullptr, hostile), 0);
  // The first alert is the question about the attachment, the second reports the failure with the
  // runner's own error text.
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[1].message,
            formatted("error_send_mail", QStringLiteral("No such program")));
}

TEST(Mail, TheActiveDocumentIsAttachedWithoutAsking)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("doc.pdf"));
  // Creates an empty file; the temporary QFile closes it at the end of the statement.
  QFile(path).open(QIODevice::WriteOnly);
  FakeRegistry registry;
  registry.current = FakeDoc(1);
  // The registry reports the same path for the current document as the one passed to the call, and
  // that match makes the question unnecessary.
  registry.paths[FakeDoc(1)] = path;
  ScriptedAlerts alerts;
  RecordingRunner runner;
  EXPECT_EQ(DVAppSendEmail("ann@example.org", nullptr, nullptr, path.toUtf8().constData()), 1);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(runner.runs, 1);

  // Both outs start with other values, so the checks prove that the call writes them.
  char buffer[8] = "garbage";
  DUBool isMail = 1;
  DVAppSelectEmailApp(buffer, sizeof buffer, &isMail);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(isMail, 0);
}

namespace {

// Dialog parameters offering a PDF filter at index 0 and a text filter at index 1. params points
// into the other members, so a copy would still refer to the original; use the object where it was
// built.
struct Filters {
  _t_DVFileDescRec pdf{}, txt{};
  _t_DVFileFilterRec pdfFilter{}, textFilter{};
  _t_DVFileFilterRec* list[2]{};
  _t_DVOpenSaveDialogParams params{};
  Filters()
  {
    std::strcpy(pdf.extension, "pdf");
    std::strcpy(txt.extension, "txt");
    pdfFilter = {nullptr, &pdf, 1};
    textFilter = {nullptr, &txt, 1};
    list[0] = &pdfFilter;
    list[1] = &textFilter;
    params.size = sizeof params;
    params.fileFilters = list;
    params.numFileFilters = 2;
  }
};

} // namespace

TEST(SaveDialog, ChosenFilterDecidesTheExtension)
{
  Filters f;
  const struct {
    uint32_t flags;
    int16_t filter;
    const char* typed;
    const char* expected;
  } cases[] = {
      {0, 0, "/d/Report.PDF", "/d/Report.PDF"},  {0, 0, "/d/Report.txt", "/d/Report.pdf"},
      {0, 0, "/d/Report", "/d/Report.pdf"},      {0, 1, "/d/a.b.pdf", "/d/a.b.txt"},
      {1, 0, "/d/Report.txt", "/d/Report.txt"},  {0, 2, "/d/Report.txt", "/d/Report.txt"},
      {0, -1, "/d/Report.txt", "/d/Report.txt"},
  };
  for (const auto& c : cases) {
    f.params.flags = c.flags;
    EXPECT_EQ(DVAdjustSavePath(&f.params, c.filter, QString::fromUtf8(c.typed)),
              QString::fromUtf8(c.expected))
        << c.typed << " filter " << c.filter << " flags " << c.flags;
  }
}

TEST(FileDialogs, OpenThroughTheRoutedCallAndChooseFolder)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("one.pdf"));
  QFile(file).open(QIODevice::WriteOnly);
  Filters f;
  ScriptedModalRunner runner;
  bool modalDuring = false;
  // The runner matches the step by class name, runs it while the dialog is up and then ends the
  // dialog with the given result.
  runner.steps.push_back({"QFileDialog",
                          [&](QDialog& d) {
                            modalDuring = DVAppModalWindowIsOpen();
                            static_cast<QFileDialog&>(d).selectFile(file);
                          },
                          QDialog::Accepted});
  // Starts as a non-null value that is no file system, so the comparison below shows that the call
  // replaced it.
  DUFileSys fs = reinterpret_cast<DUFileSys>(1);
  DUPathName* names = nullptr;
  uint16_t count = 0;
  int16_t filter = 0;
  ASSERT_EQ(HFT_AVAppOpenDialog(&f.params, &fs, &names, &count, &filter), 1);
  EXPECT_TRUE(modalDuring);
  EXPECT_FALSE(DVAppModalWindowIsOpen());
  EXPECT_EQ(fs, DUGetDefaultFileSys());
  ASSERT_EQ(count, 1);
  // Both sides are made canonical because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QFileInfo(NSStringFromASPath(nullptr, names[0])).canonicalFilePath(),
            QFileInfo(file).canonicalFilePath());
  EXPECT_EQ(filter, 0);
  // The caller owns the results: first the path itself is released, then the array that held it.
  DUFileSysReleasePath(nullptr, names[0]);
  DUfree(names);

  // Cancel leaves the outs alone.
  runner.steps.push_back({"QFileDialog", nullptr, QDialog::Rejected});
  count = 9;
  // Null is accepted for the outs the caller does not want, and a cancelled dialog leaves the
  // count at 9.
  EXPECT_EQ(DVAppOpenDialog(&f.params, nullptr, nullptr, &count, nullptr), 0);
  EXPECT_EQ(count, 9);

  // params only points at this text, so it must live until the last dialog call and is destroyed
  // after it.
  DUText action = DUTextFromEncoded("Use Folder", 2);
  f.params.actionButtonTitle = action;
  runner.steps.push_back({"QFileDialog",
                          [&](QDialog& d) {
                            auto& panel = static_cast<QFileDialog&>(d);
                            EXPECT_EQ(panel.labelText(QFileDialog::Accept),
                                      QStringLiteral("Use Folder"));
                            panel.setDirectory(dir.path());
                            panel.selectFile(dir.path());
                          },
                          QDialog::Accepted});
  DUPathName folder = nullptr;
  ASSERT_EQ(DVAppChooseFolderDialog(&f.params, &fs, &folder), 1);
  EXPECT_EQ(QFileInfo(NSStringFromASPath(nullptr, folder)).canonicalFilePath(),
            QFileInfo(dir.path()).canonicalFilePath());
  DUFileSysReleasePath(nullptr, folder);

  runner.steps.push_back({"QFileDialog", nullptr, QDialog::Rejected});
  // A non-null value to start from, so the null checked below must come from the call, although
  // the dialog is cancelled.
  folder = reinterpret_cast<DUPathName>(1);
  EXPECT_EQ(DVAppChooseFolderDialog(&f.params, &fs, &folder), 0);
  EXPECT_EQ(folder, nullptr) << "the choose-folder dialog clears its outs first";
  EXPECT_EQ(fs, nullptr);
  // No dialog step is queued for this call; without a place for the folder it just answers 0.
  EXPECT_EQ(DVAppChooseFolderDialog(&f.params, &fs, nullptr), 0);
  DUTextDestroy(action);
}

#include "mail_dialogs_test.moc"

TEST(Mail, ARememberedMailChoiceIsNeitherReadNorBuiltIntoACommand)
{
  // The desktop picks the mail program: an answer stored by another build
  // names no program here, and the attachment still goes as arguments.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("doc.pdf"));
  QFile(path).open(QIODevice::WriteOnly);
  FakeRegistry registry;
  registry.current = FakeDoc(1);
  registry.paths[FakeDoc(1)] = path;
  // The stored answer outlives the test, so the earlier value is put back at the end.
  const int32_t previous = DVAlertGetPref("SelectEmailApp");
  DVAlertSetPref("SelectEmailApp", 2);
  char buffer[16] = "Mail";
  DUBool isMail = 1;
  DVAppSelectEmailApp(buffer, sizeof buffer, &isMail);
  // The stored choice of 2 changes nothing: the name comes back empty, as it does without one.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(isMail, 0);
  RecordingRunner runner;
  EXPECT_EQ(DVAppSendEmail("ann@example.org", nullptr, nullptr, path.toUtf8().constData()), 1);
  EXPECT_EQ(runner.program, QStringLiteral("xdg-email"));
  // A null subject and body leave out their options altogether instead of passing empty values.
  EXPECT_EQ(runner.arguments, (QStringList{"--utf8", "--attach", path, "ann@example.org"}));
  DVAlertSetPref("SelectEmailApp", previous);
}

// The real start-up with a document whose open action is a web link: the
// question comes up when the document opens; "no" opens nothing, "yes"
// hands exactly the encoded address to the desktop once.
#include "AppInit/AppInit.h"
#include "DVAPI/DVAlertSink.h"
#include "Dialog/YSAlertDlg.h"
#include "Dialog/YSAlertSink.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "ModalScript.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

#include "StartedApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes one small PDF into a temporary folder and opens it twice in the started program, with a
// scripted runner answering the alert each time. While OpenedUrls lives it is the http handler of
// QDesktopServices, so an address handed to the desktop lands in a list instead of a browser.
// After each open the test compares the runner's running count and that list, and both carry over
// from the first open to the second.
class OpenedUrls : public QObject {
  Q_OBJECT
public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
  QStringList opened;
public slots:
  void open(const QUrl& url) { opened << QString::fromLatin1(url.toEncoded()); }
};

void settle()
{
  // Handling one event can post further ones, so the queue is worked through ten times rather than
  // once.
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
}

std::string writeFixture(const std::string& path)
{
  tessarin::test::makePdf(path, 2);
  DDDoc pd = tessarin::test::openDoc(path);
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabObj action = DabNewDict(dab, 1, 2);
  DabDictPut(action, DUAtomFromString("S"), DabNewName(dab, 0, DUAtomFromString("URI")));
  const char* uri = "www.a.b.c/x%20y";
  DabDictPut(action, DUAtomFromString("URI"),
             DabNewString(dab, 0, uri, static_cast<int32_t>(std::strlen(uri))));
  DabDictPut(DabDocGetRoot(dab), DUAtomFromString("OpenAction"), action);
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return path;
}

void openAndClose(const std::string& file)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  // The path is released before the assertion on doc, which returns early when the open failed.
  DUFileSysReleasePath(fileSys, path);
  settle();
  ASSERT_NE(doc, nullptr);
  doc->close(true);
  settle();
}

} // namespace

TEST(URIActionEndToEnd, TheOpenActionAsksAndOpensOnlyAfterYes)
{
  started_app::run([] {
    DVInstallAlertSink(&YSAlertSink::shared());
    QTemporaryDir files;
    const std::string file = writeFixture(files.filePath("link.pdf").toStdString());
    OpenedUrls urls;
    viewer_test::ScriptedModalRunner runner;
    auto answer = [&](bool yes) {
      // Yes is the first button's response and no is the value one above it.
      return viewer_test::ScriptedModalRunner::Step{
          QStringLiteral("YSAlertDlg"), nullptr, YSAlertDlg::kFirstButtonResponse + (yes ? 0 : 1)};
    };
    runner.steps.push_back(answer(false));
    openAndClose(file);
    EXPECT_EQ(runner.ran, 1) << "the question came up";
    EXPECT_TRUE(urls.opened.isEmpty());

    runner.steps.push_back(answer(true));
    openAndClose(file);
    EXPECT_EQ(runner.ran, 2);
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://www.a.b.c/x%20y")});
    DVInstallAlertSink(nullptr);
  });
}

#include "uri_action_e2e_test.moc"

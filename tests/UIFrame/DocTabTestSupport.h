// A shown frame window whose document tabs are real document views over
// fake pages, and screenshots of it.
#pragma once

#include "DocViewFakes.h"
#include "FrameTestSupport.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "UIDocView/YSDocViewController.h"
#include "UIFrame/YSTabContentFactory.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

namespace frame_test {

class DocTabTest : public FrameTest {
protected:
  void SetUp() override
  {
    YSTabContentHooks::docViewControllerFactory.install(
        [](YSFrameDocument* doc) { return new YSDocViewController(doc); });
    FrameTest::SetUp();
  }

  void TearDown() override
  {
    FrameTest::TearDown();
    YSTabContentHooks::docViewControllerFactory.install({});
  }

  FakeDoc& openDoc(const QString& name)
  {
    FakeDoc& doc = makeDoc(name, QStringLiteral("/docs/") + name + QStringLiteral(".pdf"));
    doc.pages = &pages;
    client->showWithDoc(&doc);
    return doc;
  }

  void showWindow(int width, int height)
  {
    window->resize(width, height);
    window->show();
    settle();
  }

  // Lets queued layout passes run.
  void settle()
  {
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    client->tabBar()->layoutPass();
  }

  // Saved under the test's temporary folder (FRAME_TEST_SHOTS overrides).
  QString saveShot(const QPixmap& shot, const QString& name)
  {
    const QByteArray keep = qgetenv("FRAME_TEST_SHOTS");
    const QString folder = keep.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(keep);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    shot.save(path);
    return path;
  }

  FakePages pages;
};

} // namespace frame_test

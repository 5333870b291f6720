/*
 * Opens a plain and an encrypted PDF with the real engine, hangs them on two fake documents and
 * follows the frame's lock button through tab changes, explicit hiding, hover and a click. The
 * engine has to be up before a document is opened. The tabs leave the client before the engine
 * documents behind them are closed, and the engine goes down last.
 */
#include "DocTabTestSupport.h"

#include "Fixtures.h"
#include "UIFrame/YSFrameProcs.h"
#include "UITabbar/YSSecureButton.h"

#include <folvane/folvane.h>

#include <QEnterEvent>
#include <QImage>

using namespace frame_test;

namespace {

// The engine, for one test.
class EngineRun {
public:
  // Both 0 and -1 let the test go on, but only 0 marks the engine as started by this object.
  EngineRun()
  {
    const QByteArray temp = (QDir::tempPath() + QStringLiteral("/engine")).toUtf8();
    QDir().mkpath(QString::fromUtf8(temp));
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.constData());
    started_ = rc == 0;
    ok_ = rc == 0 || rc == -1;
  }
  ~EngineRun()
  {
    // With -1 nothing was started here, so the engine is left as it was found.
    if (started_)
      CoreLibFin();
  }
  bool ok() const { return ok_; }

private:
  bool started_ = false;
  bool ok_ = false;
};

} // namespace

TEST_F(DocTabTest, EncryptedDocumentShowsTheLockWhileItsTabIsSelected)
{
  EngineRun engine;
  ASSERT_TRUE(engine.ok());
  const std::string folder = QDir::tempPath().toStdString();
  const std::string plainPath = tessarin::test::makePdf(folder + "/plain.pdf", 1);
  const std::string lockedPath = folder + "/locked.pdf";
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plainPath, lockedPath, "", "owner-pw", 256, true));
  DDDoc plainPd = tessarin::test::openDoc(plainPath);
  DDDoc lockedPd = tessarin::test::openDoc(lockedPath);
  ASSERT_NE(lockedPd, nullptr);

  // Starts at -1 so that the check after the click shows the hook was really called with a page.
  int opened = -1;
  YSFrameHooks::showDocumentProperties.install([&opened](int page) { opened = page; });

  FakeDoc& plain = makeDoc(QStringLiteral("plain"), QString::fromStdString(plainPath));
  plain.pdDoc = plainPd;
  plain.pages = &pages;
  FakeDoc& locked = makeDoc(QStringLiteral("locked"), QString::fromStdString(lockedPath));
  locked.pdDoc = lockedPd;
  locked.pages = &pages;
  client->showWithDoc(&plain);
  client->showWithDoc(&locked);
  showWindow(900, 600);
  auto* lock = qobject_cast<YSSecureButton*>(frame->secureButton());
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->parentWidget(), client->tabBar());

  struct Case {
    int tab;
    bool shown;
  };
  // Tab 0 is the start tab, 1 the plain document and 2 the encrypted one. The last case returns to
  // 2, which shows that the lock comes back and leaves it visible for the position and picture
  // checks below.
  for (const Case& c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{2, true}}) {
    client->tabSelectAt(c.tab);
    EXPECT_EQ(lock->isSecured(), c.shown) << c.tab;
    EXPECT_EQ(lock->isVisible(), c.shown) << c.tab;
  }
  // The lock sits at the leading edge of the tab row, before the tabs.
  EXPECT_EQ(lock->x(), 0);
  EXPECT_GE(client->tabBar()->scrollStrip()->x(), lock->width());
  saveShot(window->grab(), QStringLiteral("encrypted_tab.png"));
  // The lock is the named image, drawn in its own blue.
  const QImage drawn = lock->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  int blue = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor pixel = drawn.pixelColor(x, y);
      // Counts only clearly blue pixels: (40, 100, 200) passes, as 200 is above both 120 and 150,
      // while white fails because 255 is not above 335.
      if (pixel.blue() > pixel.red() + 80 && pixel.blue() > 150)
        ++blue;
    }
  EXPECT_GT(blue, 10);

  // Asking to show it does not show it for an unsecured document.
  client->tabSelectAt(1);
  lock->setLockHidden(false);
  EXPECT_TRUE(lock->isHidden());
  client->tabSelectAt(2);
  // A request to hide wins even on the encrypted document, so the lock needs both a secured tab
  // and no such request.
  lock->setLockHidden(true);
  EXPECT_TRUE(lock->isHidden());
  lock->setLockHidden(false);
  EXPECT_TRUE(lock->isVisible());

  // The enter and leave events are sent by hand, so the highlight does not depend on where the
  // real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(lock, &enter);
  EXPECT_TRUE(lock->isHighlighted());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(lock, &leave);
  EXPECT_FALSE(lock->isHighlighted());

  lock->click();
  EXPECT_EQ(opened, YSSecureButton::kSecurityPage);

  // The tabs go first, because the fake documents still point at the engine documents closed
  // below.
  client->hideWithDoc(&locked);
  client->hideWithDoc(&plain);
  DDDocClose(lockedPd);
  DDDocClose(plainPd);
}

// Closing a document gives back what it held, the style's cached pixmaps
// among them, while another document stays open: the window still showing
// draws as it did before, its scroll bars and buttons drawn again.
#include "AppInit/AppInit.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using started_app::pressCtrlW;

} // namespace

// Compares two grabs of one window: the first with a single document open, the second after
// another document was opened and closed again with Ctrl+W. In between, a pixmap is put into the
// process-wide QPixmapCache under a known key, and its absence after the close shows that cached
// pixmaps were given back. The second grab must still equal the first, so what was dropped has to
// be drawn anew without a visible difference.
TEST(MemoryGiveBackEndToEnd, TheDocumentLeftOpenDrawsAsBeforeTheOtherClosed)
{
  started_app::launchWith(
      [] {},
      [](YSFrameController* frame) {
        QTemporaryDir dir;
        const std::string stays = dir.filePath("stays.pdf").toStdString();
        const std::string closes = dir.filePath("closes.pdf").toStdString();
        tessarin::test::makePdf(stays, 12);
        tessarin::test::makePdf(closes, 5);
        ASSERT_NE(started_app::openDocument(stays), nullptr);
        // The condition never holds, so this waits out the full limit of 500 and gives the window
        // time to settle before it is grabbed.
        started_app::waitFor([] { return false; }, 500);
        const QImage before = frame->window()->grab().toImage();

        ASSERT_NE(started_app::openDocument(closes), nullptr);
        started_app::waitFor([] { return false; }, 500);
        ASSERT_EQ(YSDocumentController::shared().documents().size(), 2);
        ASSERT_NE(frame->window()->grab().toImage(), before) << "the second document is not shown";
        const QString sentinel = QStringLiteral("memory-give-back-e2e");
        QPixmap cached(8, 8);
        cached.fill(Qt::gray);
        // insert answers false when the cache does not take the pixmap. Asserting it here means
        // that a miss after the close comes from a removal.
        ASSERT_TRUE(QPixmapCache::insert(sentinel, cached));
        pressCtrlW();
        ASSERT_TRUE(started_app::waitFor(
            [] { return YSDocumentController::shared().documents().size() == 1; }, 5000));
        started_app::waitFor([] { return false; }, 500);
        QPixmap found;
        EXPECT_FALSE(QPixmapCache::find(sentinel, &found)) << "the close gave nothing back";

        const QImage after = frame->window()->grab().toImage();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after, before) << "the window left open draws otherwise after the close";
        if (after != before) {
          started_app::keepGrab(frame->window(), "memory-give-back-after.png");
          before.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/memory-give-back-before.png"));
        }
      });
}

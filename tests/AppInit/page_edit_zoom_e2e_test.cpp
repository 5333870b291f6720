// A page edit keeps the zoom the user reads at: deleting, inserting and
// rotating pages lay the pages out again at the same zoom.
#include "AppDelegate.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "MenuCommand.h"
#include "PageView/YSLayoutTypes.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PageEditZoom, DeletingInsertingAndRotatingPagesKeepTheZoom)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    started_app::showFrame(delegate);
    QTemporaryDir files;
    YSDoc* doc = started_app::openDocument(
        tessarin::test::makePdf(files.filePath("six.pdf").toStdString(), 6));
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    // A fit keeps its kind and fits again; a zoom the user chose stays.
    const int32_t fit = DVPageViewGetZoomType(view);
    DVPageViewZoomTo(view, kYSZoomFixed, FloatToDUFixed(1.0));
    started_app::settle();
    const DUFixed zoom = DVPageViewGetZoom(view);
    const int32_t type = DVPageViewGetZoomType(view);
    ASSERT_EQ(zoom, FloatToDUFixed(1.0));

    DDDoc pd = doc->getPDDoc();
    DDDocDeletePages(pd, 2, 2, nullptr, nullptr);
    started_app::settle();
    EXPECT_EQ(DVPageViewGetZoom(view), zoom) << "after deleting a page";
    EXPECT_EQ(DVPageViewGetZoomType(view), type);

    DDDocInsertPages(pd, 0, pd, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
    started_app::settle();
    EXPECT_EQ(DVPageViewGetZoom(view), zoom) << "after inserting pages";

    started_app::runCommand("RotatePageLeft");
    started_app::settle();
    EXPECT_EQ(DVPageViewGetZoom(view), zoom) << "after rotating a page";
    EXPECT_EQ(DVPageViewGetZoomType(view), type);

    DVPageViewZoomTo(view, int16_t(fit), 0);
    started_app::settle();
    DDDocDeletePages(pd, 0, 0, nullptr, nullptr);
    started_app::settle();
    EXPECT_EQ(DVPageViewGetZoomType(view), fit);
  });
}

} // namespace

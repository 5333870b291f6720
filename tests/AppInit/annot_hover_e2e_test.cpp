// The mouse over annotations in the started program: a handler that
// leaves the cursor alone still hears the mouse come onto its annotation
// and leave it for bare page.
#include "AnnotsBundle.h"

#include "DVAPI/DVAnnotHandler.h"
#include "Fixtures.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

// One page with a Square.
std::string writePage(const QString& path)
{
  tessarin::test::PdfWriter w;
  // Numbers are reserved before the bodies are written because the objects refer to each other:
  // the page names its parent and the parent lists the page as a kid.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int square =
      w.add("<< /Type /Annot /Subtype /Square /Rect [300 400 360 460] /C [0 0 1] >>");
  w.set(page, "<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + " /Annots [" +
                  ref(square) + "] >>");
  w.set(pages, "<< /Type /Pages /Count 1 /Kids [" + ref(page) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

// The counts live at namespace scope because the handler takes plain function pointers, and a
// lambda that captured a local could not convert to one.
int gEnters = 0;
int gExits = 0;

DUAtom squareType(DVAnnotHandler)
{
  return DUAtomFromString("Square");
}

class AnnotHoverEndToEnd : public BundleTest {};

TEST_F(AnnotHoverEndToEnd, AHandlerThatLeavesTheCursorAloneHearsTheMouseComeAndGo)
{
  started_app::run([] {
    // Registered in this child process only.
    _t_DVAnnotHandler square{};
    square.size = sizeof square;
    square.GetType = squareType;
    square.AdjustCursor = [](DVAnnotHandler, DDAnnot, DVPageView, int32_t, int32_t) -> DUBool {
      return 0;
    };
    square.CursorEnter = [](DVAnnotHandler, DDAnnot, DVPageView) { ++gEnters; };
    square.CursorExit = [](DVAnnotHandler, DDAnnot, DVPageView) { ++gExits; };
    DVAppRegisterAnnotHandler(&square);

    QTemporaryDir files;
    Shown s;
    show(s, writePage(files.filePath("square.pdf")));
    // A fatal assertion inside a helper ends just that helper, so its failure is checked here
    // before s is used.
    ASSERT_FALSE(HasFailure());
    // The middle of the square: (300 + 360) / 2 = 330 and (400 + 460) / 2 = 430.
    QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 330, 430));
    settle();
    EXPECT_EQ(gEnters, 1);
    EXPECT_EQ(gExits, 0);
    // Left of 300 and above 460, so outside the square. The enter count must stay at 1 while the
    // exit count goes from 0 to 1.
    QTest::mouseMove(s.area->viewport(), onViewport(s, 0, 250, 700));
    settle();
    EXPECT_EQ(gEnters, 1);
    EXPECT_EQ(gExits, 1);
    YSDocumentController::shared().closeAll();
  });
}

} // namespace

// The question a document script asks with app.response, in the started
// program after the user chose the dark appearance: the question reads on
// the dark window, not on a light box.
#include "AnnotsBundle.h"

#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/YSAppearance.h"
#include "Fixtures.h"
#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

// The middle of the link in page units. The link's rectangle reaches 20 above and below it, and
// the test clicks at this height.
constexpr double kLinkY = 700;

// One page with a link whose script asks a question.
std::string writeAsking(const QString& path)
{
  tessarin::test::PdfWriter w;
  // The catalog and the page tree get their object numbers before their contents exist, because
  // the page must name its parent while the parent must name the page. Both are filled in with
  // set() once the page has a number.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  // With kLinkY at 700 the rectangle is [50 680 300 720]. The script sits in a PDF string, so its
  // own parentheses carry a backslash, doubled here for the C++ literal.
  const int link =
      w.add("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [50 " +
            std::to_string(int(kLinkY) - 20) + " 300 " + std::to_string(int(kLinkY) + 20) +
            "] /A << /S /JavaScript /JS (app.response\\('Your name?'\\);) >> >>");
  const int page = w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) +
                         " /Annots [" + ref(link) + "] >>");
  w.set(pages, "<< /Type /Pages /Count 1 /Kids [" + ref(page) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

class ResponseQuestionEndToEnd : public BundleTest {};

TEST_F(ResponseQuestionEndToEnd, InTheDarkAppearanceTheQuestionReadsOnTheDarkWindow)
{
  started_app::run([] {
    // Read before the menu changes it, so that the user's setting can be put back at the end; 0
    // stands in when none is stored.
    const int saved = DVAppGetPrefInt(nullptr, "appdarkmode", 0);
    QTemporaryDir files;
    Shown s;
    show(s, writeAsking(files.filePath("asking.pdf")));
    ASSERT_FALSE(HasFailure());
    YSMainMenu* menu = YSMainMenu::ofWindow(s.doc->frameWindow());
    ASSERT_NE(menu, nullptr);
    // Goes through the menu action, as the user would, instead of writing the preference directly.
    ASSERT_TRUE(menu->perform(menu->actionNamed(QStringLiteral("toDarkMode:"))));
    settle();

    tessarin::test::ScriptedModalRunner runner;
    // Both start at 255, the lightest value. If the dialog never appears, the checks for less than
    // 128 fail instead of passing by default.
    int window = 255;
    int question = 255;
    QString shown;
    // The dialog is shown and events are settled before it is grabbed, so the picture has its
    // final layout and colours.
    runner.steps.push_back({QStringLiteral("YResponseDlg"), [&](QDialog& d) {
                              d.show();
                              settle();
                              auto* view = d.findChild<QTextEdit*>(QStringLiteral("txtQuestion"));
                              ASSERT_NE(view, nullptr);
                              shown = view->toPlainText();
                              const QImage grab = d.grab().toImage();
                              window = grab.pixelColor(2, 2).lightness();
                              // The grab covers the whole dialog, so the text box's rectangle is
                              // first mapped into the dialog's coordinates.
                              const QRect box(view->mapTo(&d, QPoint(0, 0)), view->size());
                              // A corner of the box, away from the question's one line.
                              question =
                                  grab.pixelColor(box.bottomRight() - QPoint(6, 6)).lightness();
                              // Ends the dialog as cancelled; the answer to the question plays no
                              // part in this test.
                              d.reject();
                            }});
    // The point (100, 700) lies inside the link, since 100 is between 50 and 300, so the click
    // runs the script and the queued step meets its dialog.
    clickOnPage(s, 0, 100, kLinkY);
    settle();
    // Restored before the checks. The preference and the look of the windows are set separately,
    // so the loop below also returns each top-level window to the saved appearance.
    DVAppSetPrefInt(nullptr, "appdarkmode", saved);
    for (QWidget* top : QApplication::topLevelWidgets())
      YSSetWindowAppearance(top, YSAppearanceFromPreference(saved));
    EXPECT_EQ(runner.ran, 1);
    EXPECT_EQ(shown, QStringLiteral("Your name?"));
    EXPECT_LT(window, 128);
    EXPECT_LT(question, 128);
  });
}

} // namespace

// The real program with a plug-in's property sheet: the viewer table's show
// call brings up the inspector with the sheet's pages, and closing the
// document hides it.
#include "Dialog/YSPropertyDlg.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using ShowProc = void (*)(DVDoc);

} // namespace

TEST(PropertyInspector, APluginSheetShowsForItsDocumentAndHidesWhenItCloses)
{
  // Both folders are declared outside the run, so they stay on disk until the program has ended.
  QTemporaryDir plugins;
  QTemporaryDir files;
  ASSERT_TRUE(plugins.isValid() && files.isValid());
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "PropertyProbe");
  const std::string file = files.filePath("sample.pdf").toStdString();
  tessarin::test::makePdf(file, 2);

  // The first callback sets the folder before start-up looks for plug-ins; the second runs in the
  // started program.
  started_app::runWith([&] { AppSetPluginsFolder(plugins.path()); },
                       [&] {
                         AppDelegate delegate;
                         started_app::showFrame(delegate);
                         YSDoc* doc = started_app::openDocument(file);
                         ASSERT_NE(doc, nullptr);
                         // The cast checks nothing, so ShowProc must match the function the
                         // plug-in exports.
                         auto show = reinterpret_cast<ShowProc>(
                             viewer_test::MappedPluginSymbol(probe, "PropertyProbeShow"));
                         ASSERT_TRUE(show);
                         show(doc->dvDoc());
                         started_app::settle();

                         YSPropertyDlg* dlg = GetPropertyDlg(nullptr, false);
                         ASSERT_NE(dlg, nullptr);
                         EXPECT_TRUE(dlg->isVisible());
                         EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Probe Sheet"));
                         // Asserted rather than expected, because the two lines below read tabs 0
                         // and 1.
                         ASSERT_EQ(dlg->tabView()->count(), 2);
                         EXPECT_EQ(dlg->tabView()->tabText(0), QStringLiteral("Probe One"));
                         EXPECT_EQ(dlg->tabView()->tabText(1), QStringLiteral("Probe Two"));
                         // Grabbing renders the dialog with the plug-in's page in it, so the page
                         // has to paint and not merely be listed as a tab.
                         EXPECT_FALSE(dlg->grab().isNull());

                         EXPECT_TRUE(doc->close(true));
                         started_app::settle();
                         // The same pointer is used after the close: the inspector is hidden, not
                         // destroyed, and the next line finds both of its pages still there.
                         EXPECT_FALSE(dlg->isVisible());
                         EXPECT_EQ(dlg->tabView()->count(), 2);
                       });
}

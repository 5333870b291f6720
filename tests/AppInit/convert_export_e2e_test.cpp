// Export in the started program with the conversion services bundle loaded
// from the plug-ins folder: File > Export To offers the formats a handler
// serves and no others; its PNG row and Save As with the PNG type reach the
// same handler through the same panel type, and write one image per page.
#include "AnnotsBundle.h"

#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/YuFileDialog.h"
#include "Fixtures.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace annots_test;

// Where the desktop is asked to show what was written.
class OpenedFiles : public QObject {
  Q_OBJECT
public:
  // Qt calls the handler's slot by its name, so "open" must match the slot below. While this
  // object lives, file links are recorded instead of starting a desktop program.
  OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList opened;
public slots:
  void open(const QUrl& url) { opened << url.toLocalFile(); }
};

class ConvertExportEndToEnd : public BundleTest {};

TEST_F(ConvertExportEndToEnd, ExportToListsServedFormatsAndPngWritesEachPage)
{
  started_app::run([] {
    Notes notes;
    OpenedFiles desktop;
    QTemporaryDir files;
    Shown s;
    show(s, tessarin::test::makePdf(files.filePath("three.pdf").toStdString(), 3));
    // A failed ASSERT inside show() leaves only that function, so the body has to look for the
    // failure itself before it uses the document.
    ASSERT_FALSE(HasFailure());
    YSMainMenu* menu = YSMainMenu::ofWindow(s.doc->frameWindow());
    ASSERT_NE(menu, nullptr);
    QAction* png = menu->actionNamed(QStringLiteral("doExportToPNG:"));
    ASSERT_NE(png, nullptr);
    // The action's parent is the Export To submenu, which is how the test reaches it without
    // searching by title.
    auto* exportMenu = qobject_cast<QMenu*>(png->parent());
    ASSERT_NE(exportMenu, nullptr);
    // The menu is not really opened, so its signal is sent by hand before the rows are read.
    emit exportMenu->aboutToShow();

    const struct {
      const char* action;
      bool offered;
    } rows[] = {
        {"doExportToTextSimple:", true},  {"doExportToTextUnicode:", true},
        {"doExportToPNG:", true},         {"doExportToJPEG:", true},
        {"doExportToTIFF:", true},        {"doExportToWordDocx:", false},
        {"doExportToExcel:", false},      {"doExportToExcelXlsx:", false},
        {"doExportToPowerPoint:", false}, {"doExportToRTF:", false},
        {"doExportToJPEG2000:", false},
    };
    // Formats without a handler still have their action; it is hidden and disabled, not missing.
    for (const auto& row : rows) {
      QAction* item = menu->actionNamed(QString::fromLatin1(row.action));
      ASSERT_NE(item, nullptr) << row.action;
      EXPECT_EQ(item->isVisible(), row.offered) << row.action;
      EXPECT_EQ(item->isEnabled(), row.offered) << row.action;
    }

    DVSetFilePanelFactories(nullptr, &test_panels::choosingTypedPanel);
    test_panels::gChosenPath = files.filePath(QStringLiteral("menu.png"));
    // -1 stands for no panel shown yet, as a chosen type has an index from 0 on.
    test_panels::gShownFilter = -1;
    {
      tessarin::test::ScriptedModalRunner runner;
      // The panel runs its own modal loop inside perform(), so the answer must be queued before
      // the call.
      runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
      EXPECT_TRUE(menu->perform(png));
    }
    const int16_t viaMenu = test_panels::gShownFilter;
    for (int page = 1; page <= 3; ++page) {
      // The chosen name is only a pattern: menu.png becomes menu_1.png, menu_2.png and menu_3.png.
      const QImage image(files.filePath(QStringLiteral("menu_%1.png").arg(page)));
      ASSERT_FALSE(image.isNull()) << page;
      // A 612 x 792 point page at the default 150 dpi.
      EXPECT_EQ(image.size(), QSize(1275, 1650)) << page;
    }

    _t_DVDocSaveParams params{};
    params.size = sizeof params;
    params.filterID = "com.ynok.quarnel.png";
    test_panels::gChosenPath = files.filePath(QStringLiteral("saved.png"));
    // Set back so that a match with viaMenu cannot be left over from the first panel.
    test_panels::gShownFilter = -1;
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
      EXPECT_EQ(DVDocDoSaveAsWithParams(s.doc->dvDoc(), &params), 1);
    }
    EXPECT_EQ(test_panels::gShownFilter, viaMenu) << "the same type is chosen";
    // The image of the last page is enough to show that this way, too, writes past the first page.
    EXPECT_FALSE(QImage(files.filePath(QStringLiteral("saved_3.png"))).isNull());
    // Writing images does not count as a change to the document.
    EXPECT_FALSE(s.doc->isModified());
    // The menu's export asks whether to show what it wrote, and shows it.
    EXPECT_EQ(notes.messages.size(), 1) << notes.messages.join(u'|').toStdString();
    // Counted after both exports: one question and one opened file mean that Save As added
    // neither.
    EXPECT_EQ(desktop.opened.size(), 1);
    DVSetFilePanelFactories(nullptr, nullptr);
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(ConvertExportEndToEnd, SaveAsNamesEveryTypeOnceAndAnUnfilteredSaveOffersAllFiles)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    Shown s;
    show(s, tessarin::test::makePdf(files.filePath("one.pdf").toStdString(), 1));
    ASSERT_FALSE(HasFailure());
    // Opens a save dialog through the given call, reads the titles in its type list while it is
    // up, and rejects it, so no file is written. The list stays empty if the dialog has no type
    // box.
    const auto typesShown = [](const std::function<void()>& open) {
      QStringList titles;
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSSavePanel"),
                              [&titles](QDialog& d) {
                                auto* types =
                                    d.findChild<QComboBox*>(QStringLiteral("btnFileTypes"));
                                if (!types)
                                  return;
                                for (int i = 0; i < types->count(); ++i)
                                  titles << types->itemText(i);
                              },
                              QDialog::Rejected});
      // Must run while the runner is alive. The step fills titles before this call returns.
      open();
      return titles;
    };

    const QStringList saveAs = typesShown([&] { s.doc->saveAs(true, nullptr, false, false); });
    for (const char* title : {"Plain Text (*.txt)", "Unicode Text (*.txt)", "PNG Image (*.png)"})
      EXPECT_TRUE(saveAs.contains(QLatin1String(title)))
          << title << ": " << saveAs.join(u'|').toStdString();
    // A set drops repeats, so the sizes are equal only if no title occurs twice.
    EXPECT_EQ(QSet<QString>(saveAs.begin(), saveAs.end()).size(), saveAs.size())
        << "each title once: " << saveAs.join(u'|').toStdString();
    // A type without a name would show its bare pattern, such as "*.png", and so begin with a
    // star.
    for (const QString& title : saveAs)
      EXPECT_FALSE(title.startsWith(u'*')) << "a type without a name: " << title.toStdString();

    // A save without types, as an attachment's, still names what it offers.
    const QStringList plain = typesShown([&] {
      DUPathName chosen = nullptr;
      YuSaveFileDialog(QString(), QString(), files.filePath(QStringLiteral("a.bin")), &chosen, 0);
    });
    ASSERT_EQ(plain.size(), 1) << plain.join(u'|').toStdString();
    // Trimmed first, so that a title made of spaces fails as well.
    EXPECT_FALSE(plain.front().trimmed().isEmpty());
    YSDocumentController::shared().closeAll();
  });
}

} // namespace

#include "convert_export_e2e_test.moc"

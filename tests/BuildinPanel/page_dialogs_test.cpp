// The page dialogs run through the scripted modal runner over numbered
// documents: how they open, what they refuse, and what OK does to the pages.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSCropPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSCropPreviewView.h"
#include "BuildinPanel/Thumbnail/YSDeletePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSDuplicatePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSExtractPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSRotatePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSSendToWindowController.h"
#include "BuildinPanel/Thumbnail/YSSwapPagesWindowController.h"
#include "BuildinTool/CropTool.h"
#include "Common/LocalizedString.h"
#include "Common/RectHitTest.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocModel.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSysCursor.h"
#include "History/YSDocUndoList.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "Viewer/FakePageView.h"
#include "Viewer/FakeSelectionHost.h"
#include "Viewer/FakeViewHost.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// Expected messages are fetched by key from the string table, so the tests compare against
// whatever wording is loaded and do not repeat the text here.
QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Answers the viewer's own alerts (the overwrite question, the send-to
// note) from a list; 0 when it runs out.
class ViewerAlerts final : public DVAlertSink {
public:
  // Installing a sink hands back the one it replaces. The destructor puts that one back, so nested
  // instances must end in the reverse order of their creation.
  ViewerAlerts() : previous_(DVInstallAlertSink(this)) {}
  ~ViewerAlerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    // The message is recorded before the answers are looked at, so an alert that finds the list
    // empty still shows up in shown.
    shown << request.message;
    if (answers.empty())
      return 0;
    const int16_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Used from the front, one entry per alert. The list may be refilled between two runs of a
  // dialog.
  std::deque<int16_t> answers;
  QStringList shown;

private:
  DVAlertSink* previous_;
};

// Joins a fake page view, a fake selection host and the scripted runner, so that a dialog finds a
// current page and selected thumbnails without a real window. These members last for the whole
// test, so state set by one show() is still there at the next.
class PageDialogTest : public PageTest {
protected:
  // A document shown in a page view at page current, with the thumbnails
  // selected (none when empty).
  YSDoc* show(int pages, int current = 0, std::vector<int32_t> selected = {},
              std::string name = std::string())
  {
    // The counter makes a new name for each unnamed document (pages0.pdf, pages1.pdf and so on),
    // so a test that calls show() several times does not write over a file it still has open.
    if (name.empty())
      name = "pages" + std::to_string(files_++) + ".pdf";
    return showFile(numberedFile(pages, name), pages, current, std::move(selected));
  }

  YSDoc* showFile(const std::string& path, int pages, int current = 0,
                  std::vector<int32_t> selected = {})
  {
    YSDoc* doc = openPath(path);
    if (!doc)
      return nullptr;
    // The one fake view is pointed at the new document on each call. Page numbers in the layout
    // count from 0, while the dialogs show and accept numbers from 1.
    view_.document = doc->dvDoc();
    view_.layout.pages = pages;
    view_.layout.current = current;
    view_.layout.logical = current;
    views_.view = view_.handle();
    // The list is kept in a member because the selection host stores only its address, and the
    // dialog reads it after this method has returned.
    selection_ = std::move(selected);
    // An empty selection leaves the host's type and data as they were. A test that showed a
    // selection earlier must reset both itself before it shows a document without one.
    if (!selection_.empty()) {
      selectionHost_.type = DUAtomFromString("Thumbnail");
      selectionHost_.data = &selection_;
    }
    return doc;
  }

  // Runs the dialog with one scripted step; answers runModal's result.
  template <class Dialog>
  int64_t run(Dialog& dlg, YSDoc* doc, const std::function<void(Dialog&, QDialog&)>& act)
  {
    // The step is matched by the panel's object name and holds references to dlg and act, so it
    // has to be played within this call. The runModal call below does that, since it returns only
    // when the dialog has ended.
    runner_.steps.push_back({dlg.panel()->objectName(), [&](QDialog& d) { act(dlg, d); }});
    return dlg.runModal(doc->dvDoc());
  }

  // A click goes through the dialog's own checks, so the dialog may still be open afterwards.
  // Scripts that expect a refusal look at isVisible() next and must then close the dialog
  // themselves.
  static void ok(QDialog& d) { dialog_test::clickWidget(d.findChild<QWidget*>("okButton")); }
  static void cancel(QDialog& d)
  {
    dialog_test::clickWidget(d.findChild<QWidget*>("cancelButton"));
  }

  viewer_test::FakePageView view_;
  viewer_test::FakeViewHost views_;
  viewer_test::FakeSelectionHost selectionHost_;
  std::vector<int32_t> selection_;
  // Steps are played in the order they were pushed. A dialog that leads to a second one, such as
  // the folder choice after extracting, needs both steps queued before runModal.
  dialog_test::DialogRunner runner_;
  // Also numbers the files that CropDialogTest makes, under another prefix.
  int files_ = 0;
};

TEST_F(PageDialogTest, NoDocumentShowsNothing)
{
  // Without a document each of these calls answers -1001, which differs from both 0 for a
  // cancelled dialog and 1 for OK.
  EXPECT_EQ(YSExtractPagesWindowController().runModal(nullptr), -1001);
  EXPECT_EQ(YSDeletePagesWindowController().runModal(nullptr), -1001);
  EXPECT_EQ(YSRotatePagesWindowController().runModal(nullptr), -1001);
  EXPECT_EQ(YSDuplicatePagesWindowController().runModal(nullptr), -1001);
  EXPECT_EQ(YSSwapPagesWindowController().runModal(nullptr), -1001);
  EXPECT_EQ(YSExtractPagesWindowController().runModalWithCommand(nullptr), -1001);
  // This dialog is loaded and run in two calls. When loading fails, a later runModal answers 0, as
  // a cancelled dialog would, and not -1001.
  YSSendToWindowController sendTo;
  EXPECT_FALSE(sendTo.initWithDoc(nullptr));
  EXPECT_EQ(sendTo.runModal(), 0);
  // The return values alone would not show whether a window had appeared; the runner's count does.
  EXPECT_EQ(runner_.ran, 0);
}

// What the page-range group shows when a dialog opens.
struct Opened {
  // The names of the checked radio buttons joined together. If two were checked at once, the
  // joined name would match neither expected value.
  QString checked;
  QString from, to, count, selected;
  bool rangeEnabled, listEnabled;
};

// A template because the dialogs are read here only through accessors of the same names. It must
// be called while the dialog is open, before Cancel ends it.
template <class Dialog> Opened openedState(Dialog& dlg)
{
  Opened o;
  // The casts to the common base let one loop take the buttons whatever their own classes are. A
  // dialog may answer null for a choice it does not offer, hence the check below.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(dlg.radioAllPages()),
                             static_cast<QAbstractButton*>(dlg.radioCurPage()),
                             static_cast<QAbstractButton*>(dlg.radioRange()),
                             static_cast<QAbstractButton*>(dlg.radioSelected())}) {
    if (b && b->isChecked())
      o.checked += b->objectName();
  }
  o.from = dlg.editFrom()->text();
  o.to = dlg.editTo()->text();
  o.count = dlg.labelCount()->text();
  o.selected = dlg.editSelected()->text();
  o.rangeEnabled = dlg.editFrom()->isEnabled();
  o.listEnabled = dlg.editSelected()->isEnabled();
  return o;
}

TEST_F(PageDialogTest, OpensOnTheSelectionOrTheDefaultButton)
{
  // The selection {1, 2, 3, 6} counts from 0 and must appear as "2-4,7": each number goes up by
  // one and neighbours join into a run. From and To take its first and last page, 2 and 7. Without
  // a selection the range spans the document, 1 to 10, and the list holds "1" although the current
  // page is the third.
  for (const bool withSelection : {true, false}) {
    SCOPED_TRACE(withSelection);
    YSDoc* doc =
        show(10, 2, withSelection ? std::vector<int32_t>{1, 2, 3, 6} : std::vector<int32_t>{});
    ASSERT_NE(doc, nullptr);
    std::vector<Opened> seen;
    // A generic lambda, so the same recorder serves four dialog types. It ends each dialog with
    // Cancel, which is why the runs below must answer 0.
    const auto record = [&](auto& dlg, QDialog& d) {
      seen.push_back(openedState(dlg));
      dialog_test::saveScreenshot(&d, d.objectName());
      cancel(d);
    };
    YSExtractPagesWindowController extract;
    EXPECT_EQ(run<YSExtractPagesWindowController>(extract, doc, record), 0);
    YSDeletePagesWindowController del;
    EXPECT_EQ(run<YSDeletePagesWindowController>(del, doc, record), 0);
    YSDuplicatePagesWindowController duplicate;
    EXPECT_EQ(run<YSDuplicatePagesWindowController>(duplicate, doc, record), 0);
    YSRotatePagesWindowController rotate;
    EXPECT_EQ(run<YSRotatePagesWindowController>(rotate, doc, record), 0);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      const Opened& o = seen[i];
      // Entries follow the order of the runs above, so index 3 is the rotate dialog, the one that
      // starts on all pages when nothing is selected.
      const QString fallback = i == 3 ? "radioAllPages" : "radioCurPage";
      EXPECT_EQ(o.checked, withSelection ? QStringLiteral("radioSelected") : fallback);
      EXPECT_EQ(o.selected, withSelection ? QStringLiteral("2-4,7") : QStringLiteral("1"));
      EXPECT_EQ(o.from, withSelection ? QStringLiteral("2") : QStringLiteral("1"));
      EXPECT_EQ(o.to, withSelection ? QStringLiteral("7") : QStringLiteral("10"));
      EXPECT_EQ(o.count, QStringLiteral("10"));
      // The range fields are off in both rounds because the range button is not the checked one.
      // The list field, by contrast, follows the selected-pages button.
      EXPECT_FALSE(o.rangeEnabled);
      EXPECT_EQ(o.listEnabled, withSelection);
    }
    // The dialogs changed nothing.
    EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The second round needs a host without a selection, and show() does not clear the type when
    // its list is empty.
    selectionHost_.type = DU_ATOM_NULL;
    selectionHost_.data = nullptr;
  }
}

TEST_F(PageDialogTest, RefusedPageChoicesKeepTheDialogOpenWithTheFieldFocused)
{
  // The message names the missing page, so it is formatted with the 12 that one of the cases types
  // into the To field.
  const QString notExist = YSLocalizedFormat("error_pagenum_not_exist_string", {"12"});
  // One row is one refused entry on a ten-page document. In the list field a page past the end, as
  // in "3,11", gets the same message as malformed text such as "1,,x", while in the range fields
  // the two faults have separate messages. A null focused means that the focus is not checked for
  // that row.
  struct Case {
    const char* radio;
    const char* from;
    const char* to;
    const char* list;
    QString alert;
    const char* focused;
  } cases[] = {
      {"radioRange", "5", "3", "", text("error_pagenum_order"), nullptr},
      {"radioRange", "", "3", "", text("error_pagenum_empty"), "editFrom"},
      {"radioRange", "2", "12", "", notExist, "editTo"},
      {"radioSelected", "", "", "1,,x", text("error_pagenum_selected_invalid"), "editSelected"},
      {"radioSelected", "", "", "3,11", text("error_pagenum_selected_invalid"), "editSelected"},
      {"radioSelected", "", "", ",,", text("error_pagenum_selected_invalid"), "editSelected"},
  };
  YSDoc* doc = show(10);
  ASSERT_NE(doc, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.list);
    // The alert log belongs to the fixture and would otherwise carry over from the previous row,
    // breaking the comparison with a single message.
    alerts.messages.clear();
    YSDeletePagesWindowController dlg;
    bool stayed = false;
    QString focused;
    const int64_t result = run<YSDeletePagesWindowController>(dlg, doc, [&](auto& dl, QDialog& d) {
      // The choice is made first and the fields are filled afterwards. All three fields are
      // written in each row, but only those of the chosen button decide the outcome.
      d.findChild<QAbstractButton*>(c.radio)->click();
      dl.editFrom()->setText(c.from);
      dl.editTo()->setText(c.to);
      dl.editSelected()->setText(c.list);
      ok(d);
      // Visibility and focus are read here because they are gone once the dialog has been closed
      // and runModal has returned.
      stayed = d.isVisible();
      focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
      // The close box answers 0.
      d.close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stayed);
    // Comparing the whole list also proves that one refusal raises one alert, not a chain of them.
    EXPECT_EQ(alerts.messages, QStringList{c.alert});
    if (c.focused) {
      EXPECT_EQ(focused, QLatin1String(c.focused));
    }
  }
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 10);
}

TEST_F(PageDialogTest, DeleteConfirmsInTheSingularOrPluralAndRefusesEveryPage)
{
  // Answer 1 confirms the deletion and 2 declines it. With four pages, "2-3" and answer 1 leave
  // two, while answer 2 leaves four. The one-page document gets no question at all: its only page
  // may not go, so the refusal is the sole message and its answer changes nothing.
  struct Case {
    int pages;
    const char* list; // empty: the current page
    int16_t answer;
    QStringList messages;
    int remaining;
  } cases[] = {
      {1, "", 1, {text("error_page_cannot_delete_all")}, 1},
      {4, "", 1, {text("thumbnail_confirm_deletepage")}, 3},
      {4, "2-3", 1, {text("thumbnail_confirm_deletepages")}, 2},
      {4, "2-3", 2, {text("thumbnail_confirm_deletepages")}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + std::to_string(c.answer));
    alerts.messages.clear();
    alerts.buttons = {c.answer};
    YSDoc* doc = show(c.pages);
    ASSERT_NE(doc, nullptr);
    YSDeletePagesWindowController dlg;
    run<YSDeletePagesWindowController>(dlg, doc, [&](auto& dl, QDialog& d) {
      if (*c.list) {
        dl.radioSelected()->click();
        dl.editSelected()->setText(c.list);
      }
      ok(d);
      // A refused or declined deletion may leave the dialog open, and runModal would then not come
      // back. Cancelling only when it is still visible covers both outcomes.
      if (d.isVisible())
        cancel(d);
    });
    EXPECT_EQ(alerts.messages, c.messages);
    EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), c.remaining);
  }
}

TEST_F(PageDialogTest, RotateEvenPagesCounterClockwiseIsOneUndoStep)
{
  YSDoc* doc = show(6, 0, {0, 1, 2, 3, 4, 5});
  ASSERT_NE(doc, nullptr);
  YSRotatePagesWindowController dlg;
  // Filled inside the script and checked after it, because the popups' state has to be read while
  // the current-page button is the chosen one.
  bool evenOddOffForCurrentPage = false;
  EXPECT_EQ(run<YSRotatePagesWindowController>(dlg, doc,
                                               [&](auto& dl, QDialog& d) {
                                                 EXPECT_EQ(dl.editSelected()->text(),
                                                           QStringLiteral("1-6"));
                                                 // The current page alone has no even or odd pages.
                                                 dl.popupEvenOddPages()->setCurrentIndex(1);
                                                 dl.radioCurPage()->click();
                                                 evenOddOffForCurrentPage =
                                                     !dl.popupEvenOddPages()->isEnabled() &&
                                                     dl.popupEvenOddPages()->currentIndex() == 0 &&
                                                     dl.popupOrientation()->isEnabled();
                                                 // Choosing the current page has put the even/odd
                                                 // popup back to its first entry, so the filter must
                                                 // be set again after the range is chosen. Set before
                                                 // the click on the current page, it would be lost
                                                 // and all six pages would turn.
                                                 dl.radioRange()->click();
                                                 dl.editFrom()->setText("1");
                                                 dl.editTo()->setText("6");
                                                 dl.popupEvenOddPages()->setCurrentIndex(1);
                                                 dl.popupDirection()->setCurrentIndex(1);
                                                 ok(d);
                                               }),
            1);
  EXPECT_TRUE(evenOddOffForCurrentPage);
  std::vector<int> rotations;
  for (int i = 0; i < 6; ++i)
    rotations.push_back(rotation(doc->pdDoc(), i));
  // Page indexes 1, 3 and 5 are the even pages 2, 4 and 6. A quarter turn counter-clockwise from 0
  // is stored as 270, not as -90.
  EXPECT_EQ(rotations, std::vector<int>({0, 270, 0, 270, 0, 270}));
  // Three pages were turned, yet the list holds one entry, so a single undo takes back the whole
  // operation.
  EXPECT_EQ(doc->undoList()->count(), 1);
}

TEST_F(PageDialogTest, RotateWithNoPageLeftByTheFiltersTurnsNothing)
{
  // Portrait pages only; the landscape filter leaves none.
  YSDoc* doc = show(3);
  ASSERT_NE(doc, nullptr);
  YSRotatePagesWindowController dlg;
  // The result is 1 although no page turns: it says that the dialog was ended by OK, not that the
  // document changed. The alert and the empty undo list show the rest.
  EXPECT_EQ(run<YSRotatePagesWindowController>(dlg, doc,
                                               [&](auto& dl, QDialog& d) {
                                                 dl.popupOrientation()->setCurrentIndex(0);
                                                 ok(d);
                                               }),
            1);
  EXPECT_EQ(alerts.messages, QStringList{text("error_invalid_page_range")});
  EXPECT_EQ(rotation(doc->pdDoc(), 0), 0);
  EXPECT_EQ(doc->undoList()->count(), 0);
}

// Adds a helper that queues the steps for an extraction. It does not use run(), because saving
// separate files needs a second step for the folder dialog, and both must be queued before the
// modal call.
class ExtractTest : public PageDialogTest {
protected:
  // Runs the extract dialog on the typed pages with the check boxes given;
  // folder, when set, is chosen in the folder dialog.
  int64_t extract(YSDoc* doc, const char* pages, bool separate, bool deleteAfter,
                  const QString& folder = QString())
  {
    YSExtractPagesWindowController dlg;
    runner_.steps.push_back({"YSExtractPagesWindowController", [&](QDialog& d) {
                               // The button is clicked before the text is set, so that the list
                               // field is the one the dialog reads when OK is pressed.
                               dlg.radioSelected()->click();
                               dlg.editSelected()->setText(pages);
                               dlg.checkSeparateFiles()->setChecked(separate);
                               dlg.checkDelete()->setChecked(deleteAfter);
                               ok(d);
                             }});
    // The folder is asked for once the dialog has closed.
    if (!folder.isNull()) {
      // Queued only when a folder was passed. A leftover step would wait for a dialog that never
      // comes, so the default is a null string and is tested as such.
      runner_.steps.push_back({"QFileDialog",
                               [folder](QDialog& d) {
                                 // The cast relies on the step's name: the runner plays this step
                                 // for the QFileDialog it was queued for. The folder is set both
                                 // as the directory and as the selected entry, so that accepting
                                 // the dialog yields the folder itself.
                                 auto& panel = static_cast<QFileDialog&>(d);
                                 panel.setDirectory(folder);
                                 panel.selectFile(folder);
                               },
                               QDialog::Accepted});
    }
    return dlg.runModal(doc->dvDoc());
  }
};

TEST_F(ExtractTest, SeparateFilesStopAtADeclinedOverwriteAndDeleteNothing)
{
  YSDoc* doc = show(6, 0, {}, "report.pdf");
  ASSERT_NE(doc, nullptr);
  const QString out = QString::fromStdString(folder()) + "/out";
  ASSERT_TRUE(QDir().mkpath(out));
  // Output files are named after the source's title and the page number counted from 1, so
  // extracting page 5 of report.pdf runs into this file. Its contents are compared later to prove
  // that a declined overwrite left it alone.
  QFile kept(out + "/report 5.pdf");
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("keep");
  kept.close();
  // Reads a written file back as the numbers its pages had in the source, counted from 0. The file
  // for page 2 must therefore give {1}. A file that cannot be opened gives an empty list, which
  // fails the comparison without stopping the test.
  const auto pageOf = [&](const char* file) {
    DDDoc written = tessarin::test::openDoc((out + "/" + file).toStdString());
    const std::vector<int> pages = written ? order(written) : std::vector<int>{};
    if (written)
      DDDocClose(written);
    return pages;
  };
  ViewerAlerts viewerAlerts;

  // No to overwriting report 5.pdf: report 2.pdf stays, nothing is deleted.
  viewerAlerts.answers = {2};
  // One answer is enough, since report 2.pdf does not exist yet and is written without a question.
  // The result is still 1, because the dialog itself was ended by OK before the files were
  // written.
  ASSERT_EQ(extract(doc, "2,5", true, true, out), 1);
  EXPECT_EQ(viewerAlerts.shown, QStringList{text("confirm_overwrite_file")});
  EXPECT_EQ(pageOf("report 2.pdf"), std::vector<int>({1}));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));
  kept.close();
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2, 3, 4, 5}));

  // Yes to both: every file is written, then the pages go.
  viewerAlerts.answers = {1, 1};
  // Now both files exist, one from the run before and one from the setup, so two answers are
  // needed.
  ASSERT_EQ(extract(doc, "2,5", true, true, out), 1);
  EXPECT_EQ(pageOf("report 2.pdf"), std::vector<int>({1}));
  EXPECT_EQ(pageOf("report 5.pdf"), std::vector<int>({4}));
  // Pages 2 and 5 are indexes 1 and 4. Taking them out of 0 to 5 leaves 0, 2, 3 and 5.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 2, 3, 5}));

  // A cancelled folder choice writes nothing.
  YSExtractPagesWindowController dlg;
  // The page choice is left at its default, the current page, which is the first. Had the folder
  // been accepted, the output would be report 1.pdf, the name looked for below.
  runner_.steps.push_back({"YSExtractPagesWindowController", [&](QDialog& d) {
                             dlg.checkSeparateFiles()->setChecked(true);
                             ok(d);
                           }});
  runner_.steps.push_back({"QFileDialog", nullptr, QDialog::Rejected});
  EXPECT_EQ(dlg.runModal(doc->dvDoc()), 1);
  EXPECT_FALSE(QFile::exists(out + "/report 1.pdf"));
}

TEST_F(ExtractTest, NewDocumentsAreTitledByACounter)
{
  YSDoc* doc = show(5);
  ASSERT_NE(doc, nullptr);
  std::vector<QString> titles;
  for (int i = 0; i < 3; ++i) {
    const std::size_t before = didOpen.size();
    // Set again in each round, because extracting a single page changes the view's mode to 1 and
    // the next round needs a source layout of 2 to copy.
    view_.layout.mode = 2;
    ASSERT_EQ(extract(doc, i == 0 ? "2" : "2-3", false, false), 1);
    // Exactly one document must open per extraction; the lines below rely on the last entry of
    // didOpen being this round's.
    ASSERT_EQ(didOpen.size(), before + 1);
    YSDoc* extracted = YSDoc::fromDVDoc(didOpen.back().doc);
    ASSERT_NE(extracted, nullptr);
    titles.push_back(extracted->title());
    EXPECT_TRUE(DVDocIsTemp(didOpen.back().doc));
    // One page opens single-page; more take the source's layout.
    EXPECT_EQ(view_.layout.mode, i == 0 ? 1 : 2);
  }
  // Formatting with an empty argument gives the text before the number. This works only while the
  // number stands at the end of the title.
  const QString prefix = YSLocalizedFormat("thumbnail_extractpage_filename", {""});
  ASSERT_TRUE(titles[0].startsWith(prefix)) << titles[0].toStdString();
  // The first number is read from the title and not assumed, so the test holds wherever the
  // counter stands when it begins. Only the steps of one between the three titles are checked.
  const int first = titles[0].mid(prefix.size()).toInt();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(titles[static_cast<std::size_t>(i)], prefix + QString::number(first + i));
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 5);
}

TEST_F(ExtractTest, TheSourceLosesItsPagesOnlyOnceTheCopyHasOpened)
{
  YSDoc* doc = show(4);
  ASSERT_NE(doc, nullptr);
  // Without a document model nothing can open.
  DVDocModel* model = DVInstallDocModel(nullptr);
  // The pages are typed and the delete box is ticked just as in the second run below, so the
  // missing model is the only difference between the two outcomes.
  const int64_t refused = extract(doc, "2-3", false, true);
  // Put back before anything is checked, so that a failed expectation cannot leave the program
  // without its document model.
  DVInstallDocModel(model);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2, 3}));

  const std::size_t before = didOpen.size();
  ASSERT_EQ(extract(doc, "2-3", false, true), 1);
  ASSERT_EQ(didOpen.size(), before + 1);
  // Pages "2-3" are indexes 1 and 2. The source keeps 0 and 3, and the new document holds 1 and 2,
  // so no page is lost or held twice.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 3}));
  EXPECT_EQ(order(DVDocGetDDDoc(didOpen.back().doc)), std::vector<int>({1, 2}));
}

TEST_F(ExtractTest, DeletingEveryPageIsRefusedBeforeClosing)
{
  YSDoc* doc = show(3);
  ASSERT_NE(doc, nullptr);
  YSExtractPagesWindowController dlg;
  bool stayed = false;
  EXPECT_EQ(run<YSExtractPagesWindowController>(dlg, doc,
                                                [&](auto& dl, QDialog& d) {
                                                  EXPECT_TRUE(dl.checkDelete()->isEnabled());
                                                  // The range fields open on the whole document, 1 to
                                                  // 3 here, so choosing the range without typing
                                                  // anything already covers every page.
                                                  dl.radioRange()->click();
                                                  dl.checkDelete()->setChecked(true);
                                                  ok(d);
                                                  stayed = d.isVisible();
                                                  cancel(d);
                                                }),
            0);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(alerts.messages, QStringList{text("error_page_cannot_delete_all")});

  // With one page, extracting and deleting would always empty the document, so the check box is
  // off from the start and no alert is needed.
  YSDoc* single = show(1, 0, {}, "single.pdf");
  ASSERT_NE(single, nullptr);
  YSExtractPagesWindowController one;
  run<YSExtractPagesWindowController>(one, single, [&](auto& dl, QDialog& d) {
    EXPECT_FALSE(dl.checkDelete()->isEnabled());
    cancel(d);
  });
}

TEST_F(PageDialogTest, DuplicateBeforeTheFirstPageAndTheCopiesField)
{
  YSDoc* doc = show(3, 1);
  ASSERT_NE(doc, nullptr);
  YSDuplicatePagesWindowController dlg;
  QStringList notes;
  QString focusedOnRefusal;
  int stepperAfter70 = 0;
  EXPECT_EQ(run<YSDuplicatePagesWindowController>(
                dlg, doc,
                [&](auto& dl, QDialog& d) {
                  // The destination starts at the current page, and the page-number field stays
                  // off until its own button is chosen.
                  EXPECT_TRUE(dl.radioDestCurPage()->isChecked());
                  EXPECT_FALSE(dl.editDestPageNum()->isEnabled());
                  // Leaving the field holds the stepper to 50; the field keeps 70.
                  dl.editCopies()->setText("70");
                  // Setting a line edit's text from code does not emit editingFinished, so the
                  // signal is sent by hand to act out leaving the field.
                  emit dl.editCopies()->editingFinished();
                  stepperAfter70 = dl.spinCopies()->value();
                  EXPECT_EQ(dl.editCopies()->text(), QStringLiteral("70"));
                  // OK judges the typed 70 and not the stepper's 50. The request is refused with
                  // the limit in the message, instead of quietly making 50 copies.
                  ok(d);
                  focusedOnRefusal = d.focusWidget() ? d.focusWidget()->objectName() : QString();
                  // Stepping goes on from the held value, 50 to 49, and writes the result into the
                  // field, where it replaces the refused 70.
                  dl.spinCopies()->stepDown();
                  EXPECT_EQ(dl.editCopies()->text(), QStringLiteral("49"));
                  dl.editCopies()->setText("2");
                  dl.radioDestFirstPage()->click();
                  // The second entry places the copies before the chosen page; the first page is
                  // the one chosen just above.
                  dl.popupDestLocation()->setCurrentIndex(1);
                  ok(d);
                }),
            1);
  EXPECT_EQ(stepperAfter70, 50);
  EXPECT_EQ(alerts.messages,
            QStringList{YSLocalizedFormat("thumbnail_error_duplicatepages_copiesrange", {"50"})});
  EXPECT_EQ(focusedOnRefusal, QStringLiteral("editCopies"));
  // Two copies of the current page (1) before page 0.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({1, 1, 0, 1, 2}));
}

TEST_F(PageDialogTest, SwapProposesNeighboursAndRefusesOnePageTwice)
{
  // Without a selection the current page is paired with the next one: index 4 gives 5 and 6. The
  // last page has no next, so index 9 gives 10 and 9. Two selected thumbnails take precedence over
  // the current page: indexes 2 and 7 give 3 and 8.
  struct Case {
    int current;
    std::vector<int32_t> selected;
    const char* first;
    const char* second;
  } cases[] = {
      {4, {}, "5", "6"},
      {9, {}, "10", "9"},
      {0, {2, 7}, "3", "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    YSDoc* doc = show(10, c.current, c.selected);
    ASSERT_NE(doc, nullptr);
    YSSwapPagesWindowController dlg;
    QString a, b, count;
    run<YSSwapPagesWindowController>(dlg, doc, [&](auto& dl, QDialog& d) {
      a = dl.editPage1()->text();
      b = dl.editPage2()->text();
      count = dl.labelCount()->text();
      cancel(d);
    });
    EXPECT_EQ(a, QLatin1String(c.first));
    EXPECT_EQ(b, QLatin1String(c.second));
    EXPECT_EQ(count, QStringLiteral("10"));
    // Needed before the next show(), which leaves the host's old type in place when no selection
    // is passed.
    selectionHost_.type = DU_ATOM_NULL;
    selectionHost_.data = nullptr;
  }

  YSDoc* doc = show(10, 9);
  ASSERT_NE(doc, nullptr);
  YSSwapPagesWindowController dlg;
  QString focused;
  EXPECT_EQ(run<YSSwapPagesWindowController>(dlg, doc,
                                             [&](auto& dl, QDialog& d) {
                                               // The current page is the last, so the first field
                                               // already holds 10. Typing 10 in the second names
                                               // the same page twice.
                                               dl.editPage2()->setText("10");
                                               ok(d);
                                               focused = d.focusWidget()
                                                             ? d.focusWidget()->objectName()
                                                             : QString();
                                               // The dialog is still open after the refusal, so the
                                               // second field can be corrected and OK pressed
                                               // again. Pages 10 and 2 are indexes 9 and 1, which
                                               // change places in the order checked below.
                                               dl.editPage2()->setText("2");
                                               ok(d);
                                             }),
            1);
  EXPECT_EQ(alerts.messages, QStringList{text("thumbnail_error_swappages_cannotsamepage")});
  EXPECT_EQ(focused, QStringLiteral("editPage1"));
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 9, 2, 3, 4, 5, 6, 7, 8, 1}));
}

TEST_F(PageDialogTest, SendToHoldsTheFieldToThePagesAndAnswersTheSide)
{
  YSDoc* doc = show(10);
  ASSERT_NE(doc, nullptr);
  YSSendToWindowController dlg;
  ASSERT_TRUE(dlg.initWithDoc(doc->pdDoc()));
  QStringList typed;
  QStringList items;
  runner_.steps.push_back({"YSSendToWindowController", [&](QDialog& d) {
                             items << dlg.locationButton()->itemText(0)
                                   << dlg.locationButton()->itemText(1);
                             // OK stays off while the page field is empty, so the dialog cannot be
                             // confirmed without a page.
                             EXPECT_FALSE(dlg.okButton()->isEnabled());
                             // The text is typed key by key, because the field corrects its
                             // contents as they change. In a ten-page document "25" is held down
                             // to 10, and a lone "x" turns into 1.
                             dialog_test::typeText(dlg.pageField(), "25");
                             typed << dlg.pageField()->text();
                             dlg.pageField()->clear();
                             dialog_test::typeText(dlg.pageField(), "x");
                             typed << dlg.pageField()->text();
                             dlg.pageField()->setText("7");
                             dlg.locationButton()->setCurrentIndex(1);
                             ok(d);
                           }});
  EXPECT_EQ(dlg.runModal(), 1);
  EXPECT_EQ(typed, QStringList({"10", "1"}));
  EXPECT_EQ(items, QStringList({text("page_sendto_before"), text("page_sendto_after")}));
  EXPECT_EQ(dlg.totalLabel()->text(), YSLocalizedFormat("page_sendto_total", {"10"}));
  // The position is the number as typed, counted from 1, and not a page index. The second entry of
  // the location list is what makes bAfter true.
  EXPECT_EQ(dlg.pos(), 7);
  EXPECT_TRUE(dlg.bAfter());
}

} // namespace

namespace {

// Takes left, top, right, bottom in that order. Page coordinates grow upwards, so top is the
// larger number for a normal box, as in (0, 792, 612, 0).
_t_DUFixedRect fixedRect(double l, double t, double r, double b)
{
  return {FloatToDUFixed(l), FloatToDUFixed(t), FloatToDUFixed(r), FloatToDUFixed(b)};
}

// The page is acquired only to read its box and must be released again before returning.
_t_DUFixedRect cropBox(DDDoc pd, int page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  _t_DUFixedRect crop{};
  DDPageGetCropBox(p, &crop);
  DDPageRelease(p);
  return crop;
}

// Exact comparison is fine because these are fixed-point values, not floating-point ones.
bool sameRect(const _t_DUFixedRect& a, const _t_DUFixedRect& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void typeMargin(KeyboardNavigationPanel& panel, const char* name, const char* value)
{
  auto* edit = panel.findChild<KeyboardNavigationTextField*>(QLatin1String(name));
  // A failed ASSERT leaves only this helper, not the test that called it; the name in the message
  // tells which field was missing.
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(QLatin1String(value));
  // Setting the text alone does not send this signal, and the dialog takes over a typed margin
  // when the field is left.
  emit edit->editingFinished();
}

// A grab of the dialog holds the white page and the blue crop outline.
bool showsPageAndBlueRect(QDialog& d)
{
  const QImage shot = d.grab().toImage();
  // White must match exactly, while blue is accepted within bounds, so a blended outline pixel
  // still counts. Both colours have to occur somewhere in the picture; their places are not
  // checked.
  bool white = false, blue = false;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      white = white || c == Qt::white;
      blue = blue || (c.blue() > 200 && c.red() < 60 && c.green() < 60);
    }
  }
  return white && blue;
}

// Keeps the page-units preference as it was.
class PageUnits {
public:
  // The old value is read in the initialiser list, before the body overwrites it. The destructor
  // writes it back, also when a test stops early at a failed ASSERT.
  explicit PageUnits(intptr_t units) : saved_(DVAppGetPreference(kDVPrefPageUnits))
  {
    DVAppSetPreference(kDVPrefPageUnits, units);
  }
  ~PageUnits() { DVAppSetPreference(kDVPrefPageUnits, saved_); }

private:
  intptr_t saved_;
};

} // namespace

TEST(CropMarginsTest, TurnsBetweenPageAndScreenRoundTrip)
{
  const YSMargins page{1, 2, 3, 4};
  // Margins are listed as left, top, right, bottom. At 90 the page's bottom margin, 4, is shown on
  // the left and the others move along by one, giving {4, 1, 2, 3}. Each row is also turned back
  // and must give the page's own margins again.
  struct Case {
    int32_t turn;
    YSMargins shown;
  } const cases[] = {
      {0, {1, 2, 3, 4}}, {90, {4, 1, 2, 3}}, {180, {3, 4, 1, 2}}, {270, {2, 3, 4, 1}}};
  for (const Case& c : cases) {
    YSMargins shown;
    ASSERT_TRUE(YSMarginsShownAt(page, c.turn, &shown));
    EXPECT_EQ(shown, c.shown) << c.turn;
    EXPECT_EQ(YSMarginsOfPage(shown, c.turn), page) << c.turn;
  }
  // A turn that is not a quarter turn is refused, and the output keeps its earlier values; the
  // nines would reveal a partial write.
  YSMargins untouched{9, 9, 9, 9};
  EXPECT_FALSE(YSMarginsShownAt(page, 45, &untouched));
  EXPECT_EQ(untouched, (YSMargins{9, 9, 9, 9}));

  const _t_DUFixedRect box = fixedRect(0, 792, 612, 0);
  const _t_DUFixedRect inside = fixedRect(10, 700, 600, -5);
  // Each margin is the distance from the box inwards: 10 - 0 on the left, 792 - 700 = 92 at the
  // top, 612 - 600 = 12 on the right. The bottom edge at -5 lies outside the box, so its margin is
  // held at 0. Without a box all four are 0.
  EXPECT_TRUE(sameRect(GetMarginRect(&box, &inside), fixedRect(10, 92, 12, 0)));
  EXPECT_TRUE(sameRect(GetMarginRect(nullptr, &inside), fixedRect(0, 0, 0, 0)));
}

TEST(CropMarginsTest, SettingStartsInThePreferredUnitAndConverts)
{
  {
    // Unit 2 is millimetres. The braces end this object's life before the next one is made, so
    // each restores the value it found.
    const PageUnits mm(2);
    YSCropPagesSetting setting;
    EXPECT_EQ(setting.unit(), 2);
    EXPECT_EQ(setting.unitStr(), text("generic_unit_millimeters"));
    EXPECT_EQ(setting.margins(), YSMargins{});
  }
  const PageUnits points(0);
  YSCropPagesSetting setting;
  setting.setMargins({72, 0, 0, 0});
  int notified = 0;
  // Connected after the margins were set, so the count covers only the change of unit.
  QObject::connect(&setting, &YSCropPagesSetting::marginsChanged, [&] { ++notified; });
  // 72 points are one inch, which is 25.4 millimetres. The stored margins are converted, and
  // listeners hear of it once, not once per side.
  setting.setUnit(2);
  EXPECT_NEAR(setting.left(), 25.4, 1e-9);
  EXPECT_EQ(notified, 1);
  // The popup's order differs from the unit numbers, so item and unit have to be translated in
  // both directions: item 3 is unit 1, and unit 3 is item 2.
  EXPECT_EQ(YSCropPagesWindowController::unitOfItem(3), 1);
  EXPECT_EQ(YSCropPagesWindowController::itemOfUnit(3), 2);
}

TEST(CropMarginsTest, TypedMarginsKeepAPointOfPageAndFollowTheTurn)
{
  const PageUnits points(0);
  YSCropPagesWindowController dlg;
  dlg.setSamplePage(fixedRect(0, 792, 612, 0), 0);
  // The sides are numbered as in the margins: 0 left, 1 top, 2 right. With 10 on the right of a
  // page 612 wide, a left margin of 700 is cut to 612 - 10 - 1 = 601, which keeps one point of
  // page. A negative margin becomes 0.
  dlg.normalizeMargin(2, 10);
  dlg.normalizeMargin(0, 700);
  EXPECT_DOUBLE_EQ(dlg.setting()->left(), 601);
  dlg.normalizeMargin(1, -5);
  EXPECT_DOUBLE_EQ(dlg.setting()->top(), 0);

  // A page turned by 90 shows its bottom margin on the left.
  dlg.setSamplePage(fixedRect(0, 792, 612, 0), 90);
  dlg.setMarginRect(fixedRect(1, 2, 3, 4));
  EXPECT_EQ(dlg.setting()->margins(), (YSMargins{4, 1, 2, 3}));

  dlg.setSamplePage(fixedRect(0, 842, 595, 0), 0);
  // The margins from the step before are cleared first, so the description gives the full size of
  // the page.
  dlg.setMarginRect(fixedRect(0, 0, 0, 0));
  const QString pts = text("generic_unit_points");
  EXPECT_EQ(dlg.labelDescription()->text(),
            text("thumbnail_crop_size") + QStringLiteral("595.00 %1 x 842.00 %1").arg(pts));
  // The same box turned by 90 swaps the two figures: the description gives the size as shown on
  // screen, not as stored in the page.
  dlg.setSamplePage(fixedRect(0, 842, 595, 0), 90);
  dlg.updateDescription();
  EXPECT_TRUE(
      dlg.labelDescription()->text().endsWith(QStringLiteral("842.00 %1 x 595.00 %1").arg(pts)));
}

// Fixes the unit to points for its tests, so a typed 10 means ten points, and builds documents
// from page specifications when a test needs turned or blank pages.
class CropDialogTest : public PageDialogTest {
protected:
  YSDoc* showPages(std::vector<tessarin::test::PageSpec> pages)
  {
    const std::string path =
        tessarin::test::makePdf(folder() + "/crop" + std::to_string(files_++) + ".pdf", pages);
    return showFile(path, static_cast<int>(pages.size()));
  }
  void TearDown() override
  {
    // The crop rectangle and its drawing hook live outside the fixture. They are dropped before
    // the base class tears down the rest, so that nothing of them reaches the next test.
    ClearCropRect();
    UnregisterCropDrawing();
    PageDialogTest::TearDown();
  }
  const PageUnits points_{0};
};

TEST_F(CropDialogTest, OkCropsATurnedPageAsOneUndoStep)
{
  tessarin::test::PageSpec turned;
  turned.rotate = 90;
  YSDoc* doc = showPages({turned, {}});
  ASSERT_NE(doc, nullptr);
  const _t_DUFixedRect before = cropBox(doc->pdDoc(), 0);
  YSCropPagesWindowController dlg;
  bool previewShown = false;
  EXPECT_EQ(run<YSCropPagesWindowController>(dlg, doc,
                                             [&](auto& dl, QDialog& d) {
                                               typeMargin(*dl.panel(), "editLeft", "10");
                                               typeMargin(*dl.panel(), "editTop", "20");
                                               typeMargin(*dl.panel(), "editRight", "30");
                                               typeMargin(*dl.panel(), "editBottom", "40");
                                               // Taken after the margins are typed and before OK,
                                               // while the preview still exists.
                                               previewShown = showsPageAndBlueRect(d);
                                               dl.radioCurPage()->click();
                                               ok(d);
                                             }),
            1);
  EXPECT_TRUE(previewShown);
  // The live-selection choice has no field, so its title names the choice.
  EXPECT_EQ(dlg.radioSelected()->text().remove(u'&'), QStringLiteral("Selected pages"));
  EXPECT_FALSE(dlg.editSelected()->isVisibleTo(dlg.radioSelected()->window()));
  // The margins are typed as seen on screen and turned back into page terms. On this page, turned
  // by 90, the typed top 20 becomes the page's left, right 30 its top, bottom 40 its right and
  // left 10 its bottom. The box is therefore (20, 762, 572, 10).
  EXPECT_TRUE(sameRect(cropBox(doc->pdDoc(), 0), fixedRect(20, 792 - 30, 612 - 40, 10)));
  EXPECT_TRUE(sameRect(cropBox(doc->pdDoc(), 1), before));
  EXPECT_EQ(doc->undoList()->count(), 1);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_TRUE(sameRect(cropBox(doc->pdDoc(), 0), before));
  // Closed with another tool active: nothing stays drawn.
  EXPECT_EQ(g_CropData.pageView, nullptr);
  EXPECT_EQ(g_CropData.registered, 0);
}

TEST_F(CropDialogTest, RemoveWhiteMarginsRestoresConvertedMarginsAndSkipsBlankPages)
{
  tessarin::test::PageSpec blank;
  // The content saves and restores the graphics state and paints nothing, so there is no ink to
  // which the margins could be fitted.
  blank.content = "q Q";
  YSDoc* doc = showPages({blank});
  ASSERT_NE(doc, nullptr);
  const _t_DUFixedRect before = cropBox(doc->pdDoc(), 0);
  YSCropPagesWindowController dlg;
  YSMargins restored;
  bool marginsOff = false;
  EXPECT_EQ(run<YSCropPagesWindowController>(
                dlg, doc,
                [&](auto& dl, QDialog& d) {
                  typeMargin(*dl.panel(), "editLeft", "72");
                  // Turning the option on puts the typed margins aside and switches off both the
                  // fields and dragging in the preview, since the margins now come from the page
                  // content.
                  dl.checkRemoveWhiteMargins()->click();
                  marginsOff = !dl.panel()->template findChild<QWidget*>("editLeft")->isEnabled() &&
                               !dl.preview()->dragEnabled();
                  dl.popupUnit()->setCurrentIndex(3);
                  // Setting a combo box's index from code does not emit Qt's activated signal, so
                  // the handler is called directly. Item 3 is inches.
                  dl.unitChosen(3);
                  dl.checkRemoveWhiteMargins()->click();
                  restored = dl.setting()->margins();
                  dl.checkRemoveWhiteMargins()->click();
                  ok(d);
                }),
            1);
  EXPECT_TRUE(marginsOff);
  // The 72 points typed before the option was turned on come back as 1 inch. The margins put aside
  // must follow a change of unit made in the meantime.
  EXPECT_NEAR(restored.left, 1.0, 1e-9);
  EXPECT_TRUE(sameRect(cropBox(doc->pdDoc(), 0), before));
}

TEST_F(CropDialogTest, RangeErrorsKeepTheDialogOrCropNothing)
{
  YSDoc* doc = show(6);
  ASSERT_NE(doc, nullptr);
  const _t_DUFixedRect before = cropBox(doc->pdDoc(), 0);
  YSCropPagesWindowController dlg;
  bool stayedOpen = false;
  EXPECT_EQ(run<YSCropPagesWindowController>(dlg, doc,
                                             [&](auto& dl, QDialog& d) {
                                               typeMargin(*dl.panel(), "editLeft", "10");
                                               dl.radioRange()->click();
                                               dl.editFrom()->setText("5");
                                               dl.editTo()->setText("3");
                                               // The pages are out of order, 5 to 3, which is found
                                               // while the dialog is still open, so the user can
                                               // correct the fields.
                                               ok(d);
                                               stayedOpen = d.isVisible();
                                               EXPECT_EQ(alerts.messages,
                                                         QStringList{text("error_pagenum_order")});
                                               dl.editFrom()->setText("1");
                                               dl.editTo()->setText("1");
                                               // The second entry keeps even pages only, and the
                                               // range 1 to 1 has none. This is no longer an error
                                               // that holds the dialog: it closes with 1, warns,
                                               // and leaves both the boxes and the undo list alone.
                                               dl.popupEvenOdd()->setCurrentIndex(1);
                                               ok(d);
                                             }),
            1);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(alerts.messages,
            (QStringList{text("error_pagenum_order"), text("error_invalid_page_range")}));
  EXPECT_TRUE(sameRect(cropBox(doc->pdDoc(), 0), before));
  EXPECT_EQ(doc->undoList()->count(), 0);
}

TEST_F(CropDialogTest, PreviewDragsStopAUnitShortAndFlush)
{
  YSDoc* doc = show(1);
  ASSERT_NE(doc, nullptr);
  YSCropPagesWindowController dlg;
  QRectF page, afterLeft, afterMove;
  // Starts at values that no margin can have, so the check for 0 at the end proves that the drag
  // has written them.
  YSMargins shown{-1, -1, -1, -1};
  EXPECT_EQ(run<YSCropPagesWindowController>(dlg, doc,
                                             [&](auto& dl, QDialog& d) {
                                               YSCropPreviewView* v = dl.preview();
                                               page = v->getPageRect();
                                               v->setCropRect(page.adjusted(10, 10, -10, -10));
                                               const QRectF c = v->getCropRect();
                                               // Zone 0 is the left edge. It is pulled 50 past the
                                               // right edge and must stop one unit short of it, so
                                               // the crop rectangle never becomes empty or turns
                                               // inside out.
                                               v->drag(0, QPointF(c.right() + 50, c.center().y()),
                                                       c.topLeft());
                                               afterLeft = v->getCropRect();
                                               // Back to the first rectangle, so the second drag
                                               // does not start from the one-unit strip left by the
                                               // first.
                                               v->setCropRect(page.adjusted(10, 10, -10, -10));
                                               // Zone 8 moves the whole rectangle. The distance is
                                               // far beyond the page, so it must come to rest
                                               // against the left and bottom edges; view
                                               // coordinates grow downwards, so 500 means down.
                                               v->drag(8, QPointF(-500, 500), QPointF(0, 0));
                                               afterMove = v->getCropRect();
                                               shown = dl.setting()->margins();
                                               cancel(d);
                                             }),
            0);
  ASSERT_FALSE(page.isEmpty());
  EXPECT_DOUBLE_EQ(afterLeft.left(), afterLeft.right() - 1);
  EXPECT_DOUBLE_EQ(afterMove.left(), page.left());
  EXPECT_DOUBLE_EQ(afterMove.bottom(), page.bottom());
  // The dragged rectangle becomes the margins.
  EXPECT_NEAR(shown.left, 0, 1e-9);
  EXPECT_NEAR(shown.bottom, 0, 1e-9);
  // The rectangle is 20 shorter than the page in the preview, and moving it to the bottom leaves
  // that gap at the top. Only its sign is checked, because margins are in page units and not in
  // those of the preview.
  EXPECT_GT(shown.top, 0);
}

TEST_F(CropDialogTest, PreviewShowsTheZonesStandardCursors)
{
  YSDoc* doc = show(1);
  ASSERT_NE(doc, nullptr);
  YSCropPagesWindowController dlg;
  // The shape alone cannot tell two picture cursors apart, since both report BitmapCursor. For
  // those the pixmap's cache key is compared as well; other shapes use 0.
  struct Seen {
    Qt::CursorShape shape;
    qint64 image;
  };
  const auto seen = [](const QCursor& c) {
    return Seen{c.shape(), c.shape() == Qt::BitmapCursor ? c.pixmap().cacheKey() : 0};
  };
  std::vector<std::pair<int32_t, Seen>> shown;
  bool unsetWhenDisabled = false;
  run<YSCropPagesWindowController>(dlg, doc, [&](auto& dl, QDialog& d) {
    YSCropPreviewView* v = dl.preview();
    const QRectF c = v->getPageRect().adjusted(20, 20, -20, -20);
    v->setCropRect(c);
    // The move is sent straight to the view with no button held, so it counts as hovering and not
    // as dragging. sendEvent returns after the event is handled, so the cursor can be read at
    // once.
    const auto hover = [v](const QPointF& at) {
      QMouseEvent move(QEvent::MouseMove, at, v->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(v, &move);
    };
    // The points lie on the left edge, in the top left corner, in the top right corner, in the
    // middle and just outside on the left. They match the zones 0, 4, 5, 8 and 9 listed below, in
    // the same order.
    for (const QPointF& at :
         {QPointF(c.left() + 1, c.center().y()), c.topLeft() + QPointF(1, 1),
          c.topRight() + QPointF(-1, 1), c.center(), QPointF(c.left() - 5, c.center().y())}) {
      hover(at);
      shown.emplace_back(v->zoneAt(at), seen(v->cursor()));
    }
    // With dragging off, one more move must make the view give up its own cursor. Qt clears
    // WA_SetCursor when that happens.
    v->enableDrag(false);
    hover(c.center());
    unsetWhenDisabled = !v->testAttribute(Qt::WA_SetCursor);
    cancel(d);
  });
  ASSERT_EQ(shown.size(), 5u);
  const int32_t zones[] = {0, 4, 5, 8, 9};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(zones[i]);
    EXPECT_EQ(shown[i].first, zones[i]);
    // The expected cursor is looked up from the zone number through the same identifiers, so the
    // test asks for the standard cursor of each zone without naming shapes.
    const Seen standard = seen(*DVCursorToQCursor(DVSysGetStandardCursor(GetCursorId(zones[i]))));
    EXPECT_EQ(shown[i].second.shape, standard.shape);
    EXPECT_EQ(shown[i].second.image, standard.image);
  }
  EXPECT_TRUE(unsetWhenDisabled);
}

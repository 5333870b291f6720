// The open and save panels: the type pop-up built from the filter records,
// the initial entry, the allowed types, the chosen filter (also after a
// filter without extensions was left out), the label and the settings
// button, and the viewer's dialogs running them.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "Dialog/YSDialogInstall.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSSavePanel.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/du.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

using namespace dialog_test;

namespace {

// Filter records and the dialog record over them, owning their texts.
class Record {
public:
  // description null: none; extensions may hold "" entries.
  void addFilter(const char* description, std::initializer_list<const char*> extensions)
  {
    Filter& f = filters_.emplace_back();
    // Null and an empty text are kept apart here, because the panels are tested with both.
    f.rec.filterDescription =
        description ? ASTextFromString(QString::fromUtf8(description)) : nullptr;
    for (const char* extension : extensions) {
      // The record gets its pointer into descs only in params(), since this vector may move its
      // contents as it grows.
      _t_DVFileDescRec& desc = f.descs.emplace_back();
      std::memset(&desc, 0, sizeof desc);
      // The zeroed last byte is never written, so the text stays terminated and a longer extension
      // is cut.
      std::strncpy(desc.extension, extension, sizeof desc.extension - 1);
    }
  }
  // Call this after the last addFilter: it ties the records to their extensions and collects their
  // addresses, so a filter added later is missing from the result. The returned record is a member
  // and lives as long as this object. Texts and a path set earlier are kept.
  _t_DVOpenSaveDialogParams* params(uint32_t flags)
  {
    pointers_.clear();
    for (Filter& f : filters_) {
      f.rec.fileDescs = f.descs.data();
      f.rec.numFileDescs = static_cast<uint16_t>(f.descs.size());
      pointers_.push_back(&f.rec);
    }
    params_.size = sizeof params_;
    params_.flags = flags;
    params_.fileFilters = pointers_.empty() ? nullptr : pointers_.data();
    params_.numFileFilters = static_cast<uint16_t>(pointers_.size());
    return &params_;
  }
  // Counts from 0 over all filters added, including those a panel leaves out, and throws when the
  // index is out of range.
  _t_DVFileFilterRec* filter(int i) { return &filters_.at(i).rec; }
  // The pointer to member lets one function fill any text field. A text that is replaced stays in
  // texts_ until the destructor, so setting the same field twice does not leak the first.
  void setText(DUText _t_DVOpenSaveDialogParams::*field, const QString& text)
  {
    texts_.push_back(ASTextFromString(text));
    params_.*field = texts_.back();
  }
  // Frees only the path held at the end. A test that replaces initialPath has to release the
  // earlier one itself.
  ~Record()
  {
    for (Filter& f : filters_)
      if (f.rec.filterDescription)
        DUTextDestroy(f.rec.filterDescription);
    for (DUText t : texts_)
      DUTextDestroy(t);
    if (params_.initialPath)
      DUFileSysReleasePath(nullptr, params_.initialPath);
  }
  // Starts zeroed, so a field that no test sets is null or 0.
  _t_DVOpenSaveDialogParams params_{};

private:
  struct Filter {
    _t_DVFileFilterRec rec{};
    std::vector<_t_DVFileDescRec> descs;
  };
  // A deque does not move its elements when one is added at the end, so addresses given out by
  // filter() and params() stay valid.
  std::deque<Filter> filters_;
  std::vector<_t_DVFileFilterRec*> pointers_;
  std::vector<DUText> texts_;
};

// PDF, a filter whose extensions are all empty, Text, Images.
void fourFilters(Record& r)
{
  r.addFilter("PDF", {"pdf"});
  // The panels drop this filter, so list positions and record indexes differ from here on: Text is
  // record 2 but entry 1, Images is record 3 but entry 2.
  r.addFilter("Nothing", {"", ""});
  r.addFilter("Text", {"txt"});
  r.addFilter("Images", {"png", "", "jpg"});
}

// Qt sends activated only for a choice made by the user, so setting the index alone would not
// reach a panel listening for that signal.
void choose(KeyboardNavigationComboBox* combo, int entry)
{
  combo->setCurrentIndex(entry);
  emit combo->activated(entry);
}

QString allFiles()
{
  return LocalizedString::Lookup(QStringLiteral("file_filter_all")) + QStringLiteral(" (*.*)");
}

} // namespace

TEST(FilePanels, TypeListsOfBothPanels)
{
  Record r;
  fourFilters(r);
  r.addFilter(nullptr, {"a", "b"});
  r.addFilter("", {"c"});
  _t_DVOpenSaveDialogParams* params = r.params(kDVOpenSaveAllowAllFlag);

  YSSavePanel save(params, nullptr);
  // A filter with a null or an empty description is titled by its extensions alone, and empty
  // extensions are left out of the title.
  EXPECT_EQ(save.titles, (QStringList{"PDF (*.pdf)", "Text (*.txt)", "Images (*.png,*.jpg)",
                                      "*.a,*.b", "*.c", allFiles()}));
  // Maps list positions to record indexes. Index 1 is absent because that filter was dropped, and
  // the all-files entry has none, which makes five indexes for six titles.
  EXPECT_EQ(save.filterIndexs, (QList<int>{0, 2, 3, 4, 5}));
  EXPECT_EQ(save.filters.value(2), (QStringList{"png", "jpg"}));

  // The open panel leaves out filters without a description.
  YSOpenPanel open(params, nullptr);
  EXPECT_EQ(open.titles,
            (QStringList{"PDF (*.pdf)", "Text (*.txt)", "Images (*.png,*.jpg)", allFiles()}));
  // An empty extension list is how the all-files entry says that nothing is restricted.
  EXPECT_EQ(open.filters.last(), QStringList());
}

TEST(FilePanels, NoFiltersMeansNoRestriction)
{
  Record r;
  // Without the all-files flag and without filters, the save panel still shows that entry while
  // the open panel's list stays empty.
  _t_DVOpenSaveDialogParams* params = r.params(0);
  YSSavePanel save(params, nullptr);
  YSOpenPanel open(params, nullptr);
  // The save panel's list names what it offers rather than standing blank.
  ASSERT_EQ(save.btnFileTypes()->count(), 1);
  EXPECT_EQ(save.btnFileTypes()->itemText(0), allFiles());
  EXPECT_EQ(open.btnFilter()->count(), 0);
  EXPECT_TRUE(save.allowedFileTypes().isEmpty());
  // -1 says that no filter of the record was chosen.
  EXPECT_EQ(save.chosenFilterIndex(), -1);
  EXPECT_EQ(open.chosenFilterIndex(), -1);
}

TEST(FilePanels, SavePanelSelectsAndAnswersTheRecordsFilter)
{
  Record r;
  fourFilters(r);
  _t_DVOpenSaveDialogParams* params = r.params(kDVOpenSaveAllowAllFlag);
  // The index going in counts the record's filters from 1, while the one coming out counts them
  // from 0. For example, 3 names Text, which is record 2 and stands at entry 1. An index that is
  // 0, negative, too large or names the dropped filter falls back to the first entry; even with
  // all files on offer, 5 does not select it.
  struct Case {
    int16_t in;
    int entry;
    int16_t chosen;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0} /* the skipped filter */, {3, 1, 2}, {4, 2, 3},
               {5, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    YSSavePanel save(params, &c.in);
    EXPECT_EQ(save.btnFileTypes()->currentIndex(), c.entry);
    EXPECT_EQ(save.chosenFilterIndex(), c.chosen);
  }

  YSSavePanel save(params, nullptr);
  choose(save.btnFileTypes(), 2);
  EXPECT_EQ(save.allowedFileTypes(), (QStringList{"png", "jpg"}));
  // The dialog's own name filter has to follow the pop-up, with the patterns separated by spaces.
  EXPECT_EQ(save.panel()->selectedNameFilter(), QStringLiteral("*.png *.jpg"));
  EXPECT_EQ(save.chosenFilterIndex(), 3) << "the pop-up position would name Text";
  choose(save.btnFileTypes(), 3); // all files
  EXPECT_TRUE(save.allowedFileTypes().isEmpty());
  EXPECT_EQ(save.chosenFilterIndex(), -1);
}

TEST(FilePanels, OpenPanelInitialEntryAndChoice)
{
  Record r;
  fourFilters(r);
  _t_DVOpenSaveDialogParams* params = r.params(kDVOpenSaveAllowAllFlag | kDVOpenSaveAllowMultiple);
  // Here the index is the position in the pop-up, counted from 0, both going in and coming out. So
  // 2 selects Images and 3 the all-files entry, while 4 and -1 fall back to the first.
  struct Case {
    int16_t in;
    int entry;
  } cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    YSOpenPanel open(params, &c.in);
    EXPECT_EQ(open.btnFilter()->currentIndex(), c.entry);
  }
  const int16_t images = 2;
  YSOpenPanel open(params, &images);
  EXPECT_EQ(open.panel()->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(open.chosenFilterIndex(), 2);
  choose(open.btnFilter(), 3);
  // Choosing all files answers -1 instead of its position 3.
  EXPECT_EQ(open.chosenFilterIndex(), -1);
  choose(open.btnFilter(), 1);
  EXPECT_EQ(open.chosenFilterIndex(), 1);
}

TEST(FilePanels, SaveLabelTitleFolderAndName)
{
  const std::string folder = scratchFolder("panel");
  Record r;
  fourFilters(r);
  _t_DVOpenSaveDialogParams* params = r.params(0);
  r.setText(&_t_DVOpenSaveDialogParams::label, QStringLiteral("Export the pages"));
  r.setText(&_t_DVOpenSaveDialogParams::initialFileName, QStringLiteral("report.pdf"));
  params->initialPath = ASPathNameFromString(QString::fromStdString(folder));
  {
    // This panel has its own block so that it is gone before the path it was given is released.
    YSSavePanel save(params, nullptr);
    EXPECT_EQ(save.label()->text(), QStringLiteral("Export the pages"));
    EXPECT_FALSE(save.label()->isHidden());
    EXPECT_TRUE(save.btnSetting()->isHidden());
    // No title was set in the record, so the localized default is used.
    EXPECT_EQ(save.panel()->windowTitle(), LocalizedString::Lookup(QStringLiteral("ids_save")));
    // Both sides are made canonical, so a scratch folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(QDir(save.panel()->directory()).canonicalPath(),
              QDir(QString::fromStdString(folder)).canonicalPath());
    EXPECT_TRUE(save.panel()->selectedFiles().value(0).endsWith(QStringLiteral("/report.pdf")));
  }
  DUFileSysReleasePath(nullptr, params->initialPath);
  params->initialPath = ASPathNameFromString(QString::fromStdString(folder) + "/missing");
  // An empty label hides the widget instead of leaving a blank line.
  r.setText(&_t_DVOpenSaveDialogParams::label, QString());
  r.setText(&_t_DVOpenSaveDialogParams::windowTitle, QStringLiteral("Export"));
  YSSavePanel save(params, nullptr);
  EXPECT_TRUE(save.label()->isHidden());
  EXPECT_EQ(save.panel()->windowTitle(), QStringLiteral("Export"));
  // Compares absolute paths because canonicalPath is empty for a folder that does not exist.
  EXPECT_NE(QDir(save.panel()->directory()).absolutePath(),
            QString::fromStdString(folder) + "/missing");
}

namespace {

// Passed to both callbacks as settingsProcData. The test fills in enabledFor and panel; the
// callbacks write the other fields.
struct SettingsCalls {
  std::vector<_t_DVFileFilterRec*> enabledAsked;
  std::vector<_t_DVFileFilterRec*> shown;
  _t_DVFileFilterRec* enabledFor = nullptr;
  bool coverDuringCall = false;
  // Set only once the panel exists. Its constructor already asks settingsEnabled, so that callback
  // must not use this pointer.
  QWidget* panel = nullptr;
};

DUBool settingsEnabled(_t_DVFileFilterRec* filter, void* data)
{
  auto* calls = static_cast<SettingsCalls*>(data);
  calls->enabledAsked.push_back(filter);
  // Compares addresses, so the panel has to pass the record's own filter and not a copy.
  return filter == calls->enabledFor ? 1 : 0;
}

void showSettings(_t_DVFileFilterRec* filter, void* data)
{
  auto* calls = static_cast<SettingsCalls*>(data);
  calls->shown.push_back(filter);
  // Looked up during the call, because the cover is gone again once the callback has returned.
  auto* cover = calls->panel->findChild<QWidget*>(QStringLiteral("settingsCover"));
  calls->coverDuringCall = cover && cover->isVisible();
}

} // namespace

TEST(FilePanels, SettingsButtonFollowsTheChosenFilter)
{
  Record r;
  fourFilters(r);
  _t_DVOpenSaveDialogParams* params = r.params(kDVOpenSaveShowSettings);
  SettingsCalls calls;
  calls.enabledFor = r.filter(3); // Images
  params->settingsComputeEnabledProc = settingsEnabled;
  params->settingsProc = showSettings;
  params->settingsProcData = &calls;

  // Counted from 1, so this is Text, record 2, for which the settings are disabled.
  const int16_t text = 3;
  YSSavePanel save(params, &text);
  calls.panel = save.panel();
  EXPECT_FALSE(save.btnSetting()->isHidden());
  EXPECT_FALSE(save.btnSetting()->isEnabled());
  EXPECT_EQ(calls.enabledAsked.back(), r.filter(2));

  choose(save.btnFileTypes(), 2);
  EXPECT_TRUE(save.btnSetting()->isEnabled());
  // A widget counts as visible only when its parents are shown, so the cover could not pass the
  // check in a hidden panel.
  save.panel()->show();
  clickWidget(save.btnSetting());
  save.panel()->hide();
  ASSERT_EQ(calls.shown.size(), 1u);
  EXPECT_EQ(calls.shown[0], r.filter(3));
  EXPECT_TRUE(calls.coverDuringCall);
  EXPECT_EQ(save.panel()->findChild<QWidget*>(QStringLiteral("settingsCover")), nullptr);
}

TEST(FilePanels, ViewerDialogsRunThePanels)
{
  InitDialogs();
  const QString folder = QString::fromStdString(scratchFolder("dialogs"));
  // The temporary QFile creates an empty file and closes it at the end of the statement.
  QFile(folder + "/a.pdf").open(QIODevice::WriteOnly);
  QFile(folder + "/b.pdf").open(QIODevice::WriteOnly);
  Record r;
  fourFilters(r);
  _t_DVOpenSaveDialogParams* params = r.params(0);
  params->initialPath = ASPathNameFromString(folder);

  // One runner serves all three dialogs; each step is queued just before the call that opens its
  // dialog.
  DialogRunner runner;
  // Save: choose Text (the third record filter, second entry) and type a name.
  runner.steps.push_back({"YSSavePanel", [](QDialog& d) {
                            auto* types = d.findChild<KeyboardNavigationComboBox*>(
                                QStringLiteral("btnFileTypes"));
                            choose(types, 1);
                            static_cast<QFileDialog&>(d).selectFile(QStringLiteral("notes"));
                            d.accept();
                          }});
  DUPathName saved = nullptr;
  // Going in, 1 selects the first filter. On return the same variable holds 2, the index of Text
  // counted from 0.
  int16_t index = 1;
  ASSERT_TRUE(DVAppSaveDialog(params, nullptr, &saved, &index));
  EXPECT_EQ(index, 2);
  // The name was typed without an extension and takes the one of the chosen type.
  EXPECT_EQ(NSStringFromASPath(nullptr, saved), folder + "/notes.txt");
  DUFileSysReleasePath(nullptr, saved);

  // Open: two files of the PDF type.
  params->flags = kDVOpenSaveAllowMultiple;
  runner.steps.push_back({"YSOpenPanel", [](QDialog& d) {
                            static_cast<QFileDialog&>(d).selectFile(
                                QStringLiteral("\"a.pdf\" \"b.pdf\""));
                            d.accept();
                          }});
  DUPathName* paths = nullptr;
  uint16_t count = 0;
  index = 0;
  ASSERT_TRUE(DVAppOpenDialog(params, nullptr, &paths, &count, &index));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(index, 0);
  QStringList chosen;
  // The caller owns each path as well as the array, so the paths are released one by one and the
  // array is freed after them.
  for (uint16_t i = 0; i < count; ++i) {
    chosen << NSStringFromASPath(nullptr, paths[i]);
    DUFileSysReleasePath(nullptr, paths[i]);
  }
  DUfree(paths);
  // Sorted because the order in which the dialog lists the files does not matter here.
  chosen.sort();
  EXPECT_EQ(chosen, (QStringList{folder + "/a.pdf", folder + "/b.pdf"}));

  runner.steps.push_back({"YSOpenPanel", [](QDialog& d) { d.reject(); }});
  EXPECT_FALSE(DVAppOpenDialog(params, nullptr, &paths, &count, &index));
}

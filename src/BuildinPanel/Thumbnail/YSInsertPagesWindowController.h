// The insert pages dialog: a list of source files to extend, reorder, prune
// and preview, a page range when it holds one file, and where the pages go.
// OK closes the window and then inserts.
#pragma once

#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

#include <QAbstractTableModel>

class KeyboardNavigationComboBox;
class QTableView;
class QTimer;
class QWidget;

// The source list as the table shows it: one column "filepath".
class YSInsertFilesModel : public QAbstractTableModel {
  Q_OBJECT

public:
  // The model stores the pointer, not a copy, so the list must outlive the model and later edits
  // to it show through at once.
  explicit YSInsertFilesModel(YSDocItems* files, QObject* parent = nullptr)
      : QAbstractTableModel(parent), files_(files)
  {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Qt views can't notice a change in a plain list behind a model. Whoever edits the list must
  // report it through the call that fits: a full reset, an append, a removal or a swap.
  void reset();
  void appended(int first, int last);
  void removed(int row);
  void swapped(int row, int other);

private:
  // Borrowed: the class declares no destructor that would free it.
  YSDocItems* files_;
};

class YSInsertPagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  // afterThisPage when the settings are hidden and no position is known.
  static constexpr int32_t kNoPosition = 2147483646;

  YSInsertPagesWindowController();
  ~YSInsertPagesWindowController() override;

  // docs comes by value, so the dialog can reorder and prune its list without touching the
  // caller's.
  int64_t runModal(DVDoc doc, bool multiFileMode, bool showSetting, YSDocItems docs,
                   int32_t afterThisPage = kNoPosition);
  int64_t runModalWithCommand(DUCab cmdParam);
  void windowDidLoad() override;

  void addClicked();
  void upClicked();
  void downClicked();
  void deleteClicked();
  void previewClicked();
  void updateButtonState();
  void updateSourceRange();
  void updateColumnWidth();

  // Hands out the live list by reference. A caller that needs it unchanged, or after the
  // controller is gone, must copy it.
  const YSDocItems& files() const { return files_; }
  QTableView* tableFiles() const { return tableFiles_; }
  QWidget* stackSourceFile() const { return stackSourceFile_; }
  QWidget* stackSourceFiles() const { return stackSourceFiles_; }
  QWidget* stackSetting() const { return stackSetting_; }
  QLabel* labelHint() const { return labelHint_; }
  KeyboardNavigationTextField* editSourceFile() const { return editSourceFile_; }
  KeyboardNavigationButton* btnUp() const { return btnUp_; }
  KeyboardNavigationButton* btnDown() const { return btnDown_; }
  KeyboardNavigationButton* btnDelete() const { return btnDelete_; }
  KeyboardNavigationButton* btnPreview() const { return btnPreview_; }
  KeyboardNavigationButton* radioSrcAllPages() const { return radioSrcAllPages_; }
  KeyboardNavigationButton* radioSrcRange() const { return radioSrcRange_; }
  KeyboardNavigationTextField* editSrcFrom() const { return editSrcFrom_; }
  KeyboardNavigationTextField* editSrcTo() const { return editSrcTo_; }
  QLabel* labelSrcCount() const { return labelSrcCount_; }
  const YSLocationGroup& location() const { return dest_; }

protected:
  // Dialogs built on this one name their own window and title.
  YSInsertPagesWindowController(const char* className, const char* titleKey);
  // The range comes back through the pointers as a start and a length, not as two ends: three to
  // seven is a count of 5. The bool says whether they can be used.
  bool checkSourceRange(int32_t* first, int32_t* count);
  void resetControls() override;
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  // A refusal has to come from here, since operate() returns nothing.
  bool validate() override;
  void operate() override;

  // Protected, so that a dialog built on this one can use the list and the range in its own
  // operate().
  YSDocItems files_;
  int32_t srcFirst_ = -1;
  int32_t srcCount_ = 0;

private:
  void insertPages(int32_t after, int32_t first, int32_t count);
  void enableSourceRange(bool enable);
  void selectOnly(int row);
  // The rows are a snapshot by value and don't follow later moves or removals.
  std::vector<int> selectedRows() const;

  YSInsertFilesModel* model_ = nullptr;
  bool bMultiFileMode_ = true;
  bool bShowSetting_ = true;
  // Starts at the same value as runModal()'s default argument, so the position counts as unknown
  // until one is given.
  int32_t afterThisPage_ = kNoPosition;
  bool bNeedUpdate_ = false;
  // Owned: assigning another set frees the one before, and the last goes with the controller.
  std::unique_ptr<YSPageLabels> srcPageLabels_;
  QTimer* timer_ = nullptr;
  int32_t insertAfter_ = 0;

  // The widget pointers start null and the getters above pass them on unchecked, so they are
  // usable only once the controls are built.
  QWidget* stackSourceFile_ = nullptr;
  KeyboardNavigationTextField* editSourceFile_ = nullptr;
  QWidget* stackSourceFiles_ = nullptr;
  QTableView* tableFiles_ = nullptr;
  KeyboardNavigationButton* btnAdd_ = nullptr;
  KeyboardNavigationButton* btnUp_ = nullptr;
  KeyboardNavigationButton* btnDown_ = nullptr;
  KeyboardNavigationButton* btnDelete_ = nullptr;
  KeyboardNavigationButton* btnPreview_ = nullptr;
  QLabel* labelHint_ = nullptr;
  QWidget* stackSetting_ = nullptr;
  QButtonGroup* srcGroup_ = nullptr;
  KeyboardNavigationButton* radioSrcAllPages_ = nullptr;
  KeyboardNavigationButton* radioSrcRange_ = nullptr;
  KeyboardNavigationTextField* editSrcFrom_ = nullptr;
  KeyboardNavigationTextField* editSrcTo_ = nullptr;
  QLabel* labelSrcTo_ = nullptr;
  QLabel* labelSrcOf_ = nullptr;
  QLabel* labelSrcCount_ = nullptr;
  YSLocationGroup dest_;
};

// What the page dialogs share: the modal run over a document, the page-range
// group (all, current, from-to, typed list) with its initial state and its
// checks, and OK that closes first and then hands the pages on.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationTextField;
class KeyboardNavigationComboBox;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QVBoxLayout;
class YSPageLabels;

// An ascending list of 0-based pages in engine memory (DUmalloc), freed with
// DUfree when the owner goes.
class YSPageList {
public:
  YSPageList() = default;
  explicit YSPageList(int32_t count);
  ~YSPageList();
  YSPageList(YSPageList&& other) noexcept;
  YSPageList& operator=(YSPageList&& other) noexcept;
  YSPageList(const YSPageList&) = delete;
  YSPageList& operator=(const YSPageList&) = delete;

  int32_t* data() const { return pages_; }

private:
  int32_t* pages_ = nullptr;
};

// (start, list, count): count pages from start without a list, or count
// listed pages with start -1. count 0: nothing chosen.
struct YSPageSet {
  int32_t start = -1;
  YSPageList list;
  int32_t count = 0;
};

// Where pages go: an after/before pop-up and the first, last, current or a
// typed page (with its "of n" labels). The names are the dialog's own.
struct YSLocationNames {
  const char* popup;
  const char* first;
  const char* last;
  const char* current;
  const char* typed;
  const char* field;
  const char* of;
  const char* count;
};
struct YSLocationGroup {
  KeyboardNavigationComboBox* popup = nullptr;
  QButtonGroup* group = nullptr;
  KeyboardNavigationButton* first = nullptr;
  KeyboardNavigationButton* last = nullptr;
  KeyboardNavigationButton* current = nullptr;
  KeyboardNavigationButton* typed = nullptr;
  KeyboardNavigationTextField* field = nullptr;
  QLabel* of = nullptr;
  QLabel* count = nullptr;
};

class YSPageDialogController : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  static constexpr int64_t kNoDocument = -1001;

  ~YSPageDialogController() override;

  // 1 after OK, 0 after Cancel or the close box, -1001 without a document.
  // The chosen operation has run when this returns.
  int64_t runModal(DVDoc doc);

  DVDoc doc() const { return doc_; }
  int64_t retModal() const { return retModal_; }
  YSPageLabels* pageLabels() const { return pageLabels_.get(); }
  KeyboardNavigationPanel* panel() const { return panel_.get(); }

  void okClicked();
  void cancelClicked();
  // Ends the modal run with retModal.
  void windowWillClose();
  void enableRange(bool enable);
  void enableSelected(bool enable);

  // The page-range group; a dialog has the controls its layout made.
  KeyboardNavigationButton* radioAllPages() const { return radioAllPages_; }
  KeyboardNavigationButton* radioCurPage() const { return radioCurPage_; }
  KeyboardNavigationButton* radioRange() const { return radioRange_; }
  KeyboardNavigationButton* radioSelected() const { return radioSelected_; }
  KeyboardNavigationTextField* editFrom() const { return editFrom_; }
  KeyboardNavigationTextField* editTo() const { return editTo_; }
  KeyboardNavigationTextField* editSelected() const { return editSelected_; }
  QLabel* labelTo() const { return labelTo_; }
  QLabel* labelOf() const { return labelOf_; }
  QLabel* labelCount() const { return labelCount_; }
  KeyboardNavigationButton* okButton() const { return okButton_; }
  KeyboardNavigationButton* cancelButton() const { return cancelButton_; }

protected:
  // className names the window (its object name); titleKey its title.
  YSPageDialogController(const char* className, const char* titleKey);

  // The page-range rows, with or without the all-pages button.
  void addPageRangeGroup(bool withAllPages);
  // The OK and Cancel row; then the window counts as loaded.
  void finishLayout();
  QVBoxLayout* content() const { return content_; }
  static QLabel* label(const char* key);
  static KeyboardNavigationButton* radio(const char* key, const char* name);
  static KeyboardNavigationTextField* textField(const char* name, int minimumWidth);
  // Puts the button into the group; a click calls radioClicked with it.
  KeyboardNavigationButton* addRadio(QButtonGroup* group, KeyboardNavigationButton* button);

  // The location rows in a box added to the content; a click on one of its
  // radio buttons calls radioClicked with it.
  YSLocationGroup addLocationGroup(const YSLocationNames& names);
  // After, the current page chosen, the field showing fieldPage's label and
  // the count the last page's; the buttons enabled only with enable.
  void initLocationGroup(const YSLocationGroup& location, int32_t fieldPage, bool enable);
  void enableLocationGroup(const YSLocationGroup& location, bool enable);
  // The field and its labels, used only with the typed page.
  static void enableTypedPage(const YSLocationGroup& location, bool enable);
  // The page after which to insert (-1: before the first); false after an
  // alert, with the field focused.
  bool readLocation(const YSLocationGroup& location, int32_t* after);

  // Extract, delete and rotate: a parameter cabinet instead of a document;
  // OK then only closes.
  int64_t runModalWithCommand(DUCab cmdParam);
  virtual void initDialogWithCommand() {}

  // Switches off the group's radio buttons and the dialog's check boxes.
  virtual void resetControls();
  virtual void initDialog() = 0;
  // New page labels of the document.
  void makePageLabels();
  // The common start: labels, selection, default button, fields.
  void initPageRangeGroup(KeyboardNavigationButton* defaultRadio);
  // Enables the range fields or the page list after the chosen button.
  virtual void radioClicked(QObject* sender);
  // The checks of OK; false keeps the dialog open (after an alert).
  virtual bool validate();
  // Runs after the window closed after OK, with what validate kept.
  virtual void operate() {}

  // The 1-based pages two fields name, the first not after the second;
  // false after an alert, the faulty field focused.
  static bool readFieldRange(KeyboardNavigationTextField* fromField,
                             KeyboardNavigationTextField* toField, const YSPageLabels* labels,
                             int32_t pageCount, int32_t* from, int32_t* to);
  // Reads the chosen pages; false after an alert, the field focused.
  bool readPageSet(YSPageSet* set);
  // False, after the alert, when the chosen pages are every page.
  bool chosenKeepsAPage() const;
  int32_t pageCount() const;
  DDDoc pdDoc() const;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Centres the window and runs it; answers retModal, then operates after OK.
  int64_t run();

  YSPageSet chosen_;
  QButtonGroup* rangeGroup_ = nullptr;

private:
  std::unique_ptr<KeyboardNavigationPanel> panel_;
  QVBoxLayout* content_ = nullptr;
  DVDoc doc_ = nullptr;
  DUCab cmdParam_ = nullptr;
  int64_t retModal_ = 0;
  std::unique_ptr<YSPageLabels> pageLabels_;

  KeyboardNavigationButton* radioAllPages_ = nullptr;
  KeyboardNavigationButton* radioCurPage_ = nullptr;
  KeyboardNavigationButton* radioRange_ = nullptr;
  KeyboardNavigationButton* radioSelected_ = nullptr;
  KeyboardNavigationTextField* editFrom_ = nullptr;
  KeyboardNavigationTextField* editTo_ = nullptr;
  KeyboardNavigationTextField* editSelected_ = nullptr;
  QLabel* labelTo_ = nullptr;
  QLabel* labelOf_ = nullptr;
  QLabel* labelCount_ = nullptr;
  KeyboardNavigationButton* okButton_ = nullptr;
  KeyboardNavigationButton* cancelButton_ = nullptr;
};

// Switches off every button of an exclusive group.
void YSClearRadioGroup(QButtonGroup* group);
// The text of a localised key with its one "%@" filled with value.
QString YSPageDialogText(const char* key, int64_t value);

/*
 * Builds a modal page dialog in code, fills it for one run and turns its controls into page
 * numbers. A derived dialog adds its groups to the content layout and then calls finishLayout,
 * which appends the buttons and hooks up the window. Each run stores its document or cabinet,
 * clears the range radio buttons, lets the derived class initialise and enters the modal loop. OK
 * in a document run must pass validate, which by default fills chosen_; run calls operate once the
 * loop has ended and then empties chosen_. Users type 1-based pages or labels, while page sets and
 * locations are 0-based.
 */
#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

// Nothing here fills the memory, so the caller must write all count entries before they are read.
YSPageList::YSPageList(int32_t count)
    : pages_(static_cast<int32_t*>(DUmalloc(sizeof(int32_t) * static_cast<size_t>(count))))
{}

YSPageList::~YSPageList()
{
  if (pages_)
    DUfree(pages_);
}

// The source is left null, so exactly one of the two lists frees the memory.
YSPageList::YSPageList(YSPageList&& other) noexcept : pages_(std::exchange(other.pages_, nullptr))
{}

YSPageList& YSPageList::operator=(YSPageList&& other) noexcept
{
  // Without this test a self-move would free the pages and then keep the dangling pointer.
  // Assigning an empty list frees the old one, which is how resetting a YSPageSet releases its
  // pages.
  if (this != &other) {
    if (pages_)
      DUfree(pages_);
    pages_ = std::exchange(other.pages_, nullptr);
  }
  return *this;
}

// Leaves the group exclusive whatever it was before. A null group is accepted because a dialog
// without the range rows has none.
void YSClearRadioGroup(QButtonGroup* group)
{
  if (!group)
    return;
  // An exclusive group keeps its checked button on.
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons())
    button->setChecked(false);
  group->setExclusive(true);
}

QString YSPageDialogText(const char* key, int64_t value)
{
  return YSLocalizedFormat(key, {QString::number(value)});
}

// The panel has no parent widget, so panel_ alone owns it, and the layout and the widgets placed
// in it go with it.
YSPageDialogController::YSPageDialogController(const char* className, const char* titleKey)
    : panel_(std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog))
{
  panel_->setObjectName(QLatin1String(className));
  panel_->setWindowTitle(localized(titleKey));
  content_ = new QVBoxLayout(panel_.get());
  content_->setSpacing(12);
  content_->setContentsMargins(18, 18, 18, 18);
}

YSPageDialogController::~YSPageDialogController()
{
  // The filter and the base class's window are dropped while the panel still exists; panel_ is
  // destroyed after this body but before the base class's destructor runs.
  if (panel_)
    panel_->removeEventFilter(this);
  setWindow(nullptr);
}

QLabel* YSPageDialogController::label(const char* key)
{
  return new QLabel(localized(key));
}

KeyboardNavigationTextField* YSPageDialogController::textField(const char* name, int minimumWidth)
{
  auto* edit = new KeyboardNavigationTextField;
  edit->setObjectName(QLatin1String(name));
  edit->setMinimumWidth(minimumWidth);
  return edit;
}

KeyboardNavigationButton* YSPageDialogController::radio(const char* key, const char* name)
{
  auto* button =
      new KeyboardNavigationButton(localized(key), KeyboardNavigationButton::RadioButton);
  button->setObjectName(QLatin1String(name));
  return button;
}

// The connection uses this as its context, so it ends with the controller. Qt updates the checked
// state before it emits clicked, so radioClicked already sees the new choice.
KeyboardNavigationButton* YSPageDialogController::addRadio(QButtonGroup* group,
                                                           KeyboardNavigationButton* button)
{
  group->addButton(button);
  connect(button, &QAbstractButton::clicked, this, [this, button] { radioClicked(button); });
  return button;
}

// Controls a layout leaves out stay null, and the methods that read or enable them test for that.
// The rows are spread over several layouts, so exclusivity comes from the button group and not
// from a common parent.
void YSPageDialogController::addPageRangeGroup(bool withAllPages)
{
  auto* box = new QGroupBox(localized("pagedlg_group_pages"));
  auto* rows = new QVBoxLayout(box);
  rangeGroup_ = new QButtonGroup(this);
  const auto add = [this](KeyboardNavigationButton* button) {
    return addRadio(rangeGroup_, button);
  };
  if (withAllPages)
    rows->addWidget(radioAllPages_ = add(radio("pagedlg_radio_all", "radioAllPages")));
  rows->addWidget(radioCurPage_ = add(radio("pagedlg_radio_current", "radioCurPage")));

  auto* range = new QHBoxLayout;
  range->addWidget(radioRange_ = add(radio("pagedlg_radio_from", "radioRange")));
  range->addWidget(editFrom_ = textField("editFrom", 60));
  range->addWidget(labelTo_ = label("pagedlg_label_to"));
  range->addWidget(editTo_ = textField("editTo", 60));
  range->addWidget(labelOf_ = label("pagedlg_label_of"));
  range->addWidget(labelCount_ = new QLabel);
  labelCount_->setObjectName(QStringLiteral("labelCount"));
  range->addStretch(1);
  rows->addLayout(range);

  auto* selected = new QHBoxLayout;
  selected->addWidget(radioSelected_ = add(radio("pagedlg_radio_pages", "radioSelected")));
  selected->addWidget(editSelected_ = textField("editSelected", 160), 1);
  rows->addLayout(selected);
  content_->addWidget(box);
}

// Each call makes its own button group, so several location groups in one dialog don't switch each
// other off. The caller must keep the returned struct, as no member here remembers it.
YSLocationGroup YSPageDialogController::addLocationGroup(const YSLocationNames& names)
{
  YSLocationGroup g;
  auto* box = new QGroupBox(localized("pagedlg_group_destination"));
  auto* rows = new QVBoxLayout(box);
  g.popup = new KeyboardNavigationComboBox;
  g.popup->setObjectName(QLatin1String(names.popup));
  // The order of these two items matters: readLocation takes index 1 to mean before.
  g.popup->addItem(localized("pagedlg_location_after"));
  g.popup->addItem(localized("pagedlg_location_before"));
  auto* location = new QHBoxLayout;
  location->addWidget(label("pagedlg_label_location"));
  location->addWidget(g.popup);
  location->addStretch(1);
  rows->addLayout(location);
  g.group = new QButtonGroup(this);
  QButtonGroup* group = g.group;
  const auto add = [this, group](const char* key, const char* name) {
    return addRadio(group, radio(key, name));
  };
  rows->addWidget(g.first = add("pagedlg_radio_first", names.first));
  rows->addWidget(g.last = add("pagedlg_radio_last", names.last));
  rows->addWidget(g.current = add("pagedlg_radio_current", names.current));
  auto* typed = new QHBoxLayout;
  typed->addWidget(g.typed = add("pagedlg_radio_page", names.typed));
  typed->addWidget(g.field = textField(names.field, 60));
  typed->addWidget(g.of = label("pagedlg_label_of"));
  g.of->setObjectName(QLatin1String(names.of));
  typed->addWidget(g.count = new QLabel);
  g.count->setObjectName(QLatin1String(names.count));
  typed->addStretch(1);
  rows->addLayout(typed);
  content_->addWidget(box);
  return g;
}

// Needs makePageLabels to have run, since both texts come from pageLabels_.
void YSPageDialogController::initLocationGroup(const YSLocationGroup& location, int32_t fieldPage,
                                               bool enable)
{
  location.popup->setCurrentIndex(0);
  location.current->setChecked(true);
  // setChecked emits no clicked signal, so the handler is called by hand to bring the dependent
  // controls into line.
  radioClicked(location.current);
  location.field->setText(pageLabels_->getLabelText(fieldPage));
  location.count->setText(pageLabels_->getLastPageLabelText(pageCount() - 1));
  enableLocationGroup(location, enable);
}

void YSPageDialogController::enableTypedPage(const YSLocationGroup& location, bool enable)
{
  location.field->setEnabled(enable);
  location.of->setEnabled(enable);
  location.count->setEnabled(enable);
}

void YSPageDialogController::enableLocationGroup(const YSLocationGroup& location, bool enable)
{
  for (QAbstractButton* button : location.group->buttons())
    button->setEnabled(enable);
  // Enabling the group doesn't open the typed field by itself; its radio button must be checked
  // too.
  enableTypedPage(location, enable && location.typed->isChecked());
}

// Works out a 0-based target page, then steps back one for before. With page 3 typed, page is 2:
// after gives 2 and before gives 1. First page with before gives -1. On failure the output is not
// written.
bool YSPageDialogController::readLocation(const YSLocationGroup& location, int32_t* after)
{
  const int32_t n = pageCount();
  int32_t page = 0;
  if (location.first->isChecked()) {
    page = 0;
  } else if (location.last->isChecked()) {
    page = n - 1;
  } else if (location.typed->isChecked()) {
    // The answer is 1-based, and anything below 1 means the text was refused.
    const int32_t typed = CheckPageNumberEx(location.field->text(), pageLabels_.get(), n, true);
    if (typed < 1) {
      location.field->setFocus();
      return false;
    }
    page = typed - 1;
  } else {
    // The current page is also the fallback when no button is checked; without a page view it is
    // page 0.
    const DVPageView view = DVDocGetPageView(doc_);
    page = view ? DVPageViewGetCurPageNo(view) : 0;
  }
  // Item 1 is before.
  *after = location.popup->currentIndex() == 1 ? page - 1 : page;
  return true;
}

// Must come last in a derived dialog's layout, because the button row is appended below whatever
// the content holds by then.
void YSPageDialogController::finishLayout()
{
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  cancelButton_ = new KeyboardNavigationButton(localized("generic_cancel"));
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  okButton_ = new KeyboardNavigationButton(localized("generic_ok"));
  okButton_->setObjectName(QStringLiteral("okButton"));
  // Both buttons get the wider hint, but at least 80: hints of 64 and 91 give 91, hints of 64 and
  // 70 give 80.
  const int width =
      qMax(80, qMax(cancelButton_->sizeHint().width(), okButton_->sizeHint().width()));
  cancelButton_->setFixedWidth(width);
  okButton_->setFixedWidth(width);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  content_->addLayout(buttons);
  connect(okButton_, &QAbstractButton::clicked, this, &YSPageDialogController::okClicked);
  connect(cancelButton_, &QAbstractButton::clicked, this, &YSPageDialogController::cancelClicked);

  setWindow(panel_.get());
  // Installed only after both buttons exist, because the filter passes them on.
  panel_->installEventFilter(this);
  windowDidLoad();
}

int64_t YSPageDialogController::runModal(DVDoc doc)
{
  if (!doc)
    return kNoDocument;
  // Set before the initialisation, which reads the page count through doc_. The null cabinet makes
  // OK validate and lets run call operate.
  doc_ = doc;
  cmdParam_ = nullptr;
  resetControls();
  initDialog();
  return run();
}

int64_t YSPageDialogController::runModalWithCommand(DUCab cmdParam)
{
  if (!cmdParam)
    return kNoDocument;
  cmdParam_ = cmdParam;
  // Without a document pageCount is 0 and pdDoc is null, so initDialogWithCommand can't rely on
  // either.
  doc_ = nullptr;
  resetControls();
  initDialogWithCommand();
  return run();
}

int64_t YSPageDialogController::run()
{
  // Starts at 0, so closing the window by any way other than OK counts as cancelled.
  retModal_ = 0;
  panel_->adjustSize();
  YSCenterWindow(panel_.get());
  DVRunModalDialog(*panel_);
  // The window is gone before the pages change, and any alert of the
  // operation stands alone.
  if (retModal_ == 1 && !cmdParam_)
    operate();
  // Frees the page list; operate is the last place that can use chosen_.
  chosen_ = YSPageSet{};
  return retModal_;
}

void YSPageDialogController::resetControls()
{
  YSClearRadioGroup(rangeGroup_);
}

int32_t YSPageDialogController::pageCount() const
{
  DDDoc pd = pdDoc();
  return pd ? DDDocGetNumPages(pd) : 0;
}

DDDoc YSPageDialogController::pdDoc() const
{
  return doc_ ? DVDocGetDDDoc(doc_) : nullptr;
}

void YSPageDialogController::makePageLabels()
{
  pageLabels_ = std::make_unique<YSPageLabels>();
  pageLabels_->setPdDoc(pdDoc());
}

// Expects doc_ to be set. The fields are filled whichever button is chosen, so switching buttons
// shows usable values at once.
void YSPageDialogController::initPageRangeGroup(KeyboardNavigationButton* defaultRadio)
{
  const int32_t n = pageCount();
  makePageLabels();
  // These are the values for the whole document, such as 0 and 9 for ten pages, handed in for the
  // selection to replace.
  int32_t first = 0, last = n - 1, count = 0;
  QString text = ParseFromSelection(doc_, n, &first, &last, &count);
  if (text.isEmpty())
    text = QStringLiteral("1");
  // A selection wins over the dialog's default, provided the layout has the page-list button.
  KeyboardNavigationButton* on = count > 0 && radioSelected_ ? radioSelected_ : defaultRadio;
  if (on)
    on->setChecked(true);
  radioClicked(on);
  editFrom_->setText(pageLabels_->getLabelText(first));
  editTo_->setText(pageLabels_->getLabelText(last));
  labelCount_->setText(pageLabels_->getLastPageLabelText(n - 1));
  editSelected_->setText(text);
}

// Ignores the sender and reads the checked states, so a null sender works too. An override that
// adds controls should still call this for the range rows.
void YSPageDialogController::radioClicked(QObject*)
{
  enableRange(radioRange_ && radioRange_->isChecked());
  enableSelected(radioSelected_ && radioSelected_->isChecked());
}

void YSPageDialogController::enableRange(bool enable)
{
  // The casts give the list one element type, as labels and text fields differ.
  for (QWidget* w : {static_cast<QWidget*>(labelTo_), static_cast<QWidget*>(labelOf_),
                     static_cast<QWidget*>(labelCount_), static_cast<QWidget*>(editFrom_),
                     static_cast<QWidget*>(editTo_)}) {
    if (w)
      w->setEnabled(enable);
  }
}

void YSPageDialogController::enableSelected(bool enable)
{
  if (editSelected_)
    editSelected_->setEnabled(enable);
}

// Equal pages are accepted: 4 to 4 is one page. With 5 to 3 both fields pass on their own and the
// order check refuses them. The outputs are written only on success.
bool YSPageDialogController::readFieldRange(KeyboardNavigationTextField* fromField,
                                            KeyboardNavigationTextField* toField,
                                            const YSPageLabels* labels, int32_t pageCount,
                                            int32_t* from, int32_t* to)
{
  const int32_t a = CheckPageNumberEx(fromField->text(), labels, pageCount, true);
  if (a < 1) {
    fromField->setFocus();
    return false;
  }
  const int32_t b = CheckPageNumberEx(toField->text(), labels, pageCount, true);
  if (b < 1) {
    toField->setFocus();
    return false;
  }
  if (b < a) {
    AVAlertNoteString(localized("error_pagenum_order"));
    fromField->setFocus();
    return false;
  }
  *from = a;
  *to = b;
  return true;
}

// Clears the set first, so a refused entry leaves no pages from an earlier OK. With no button
// checked it succeeds with count 0.
bool YSPageDialogController::readPageSet(YSPageSet* set)
{
  *set = YSPageSet{};
  const int32_t n = pageCount();
  if (radioAllPages_ && radioAllPages_->isChecked()) {
    set->start = 0;
    set->count = n;
  } else if (radioCurPage_ && radioCurPage_->isChecked()) {
    set->start = DVPageViewGetCurPageNo(DVDocGetPageView(doc_));
    set->count = 1;
  } else if (radioRange_ && radioRange_->isChecked()) {
    const int32_t from = CheckPageNumberEx(editFrom_->text(), pageLabels_.get(), n, true);
    if (from < 1) {
      editFrom_->setFocus();
      return false;
    }
    const int32_t to = CheckPageNumberEx(editTo_->text(), pageLabels_.get(), n, true);
    if (to < 1) {
      editTo_->setFocus();
      return false;
    }
    if (to < from) {
      AVAlertNoteString(localized("error_pagenum_order"));
      return false;
    }
    // From 3 to 5 becomes start 2 and count 3, as both ends are included.
    set->start = from - 1;
    set->count = to - from + 1;
  } else if (radioSelected_ && radioSelected_->isChecked()) {
    const auto pages = ParsePageRanges(editSelected_->text(), n);
    if (!pages || pages->empty()) {
      AVAlertNoteString(localized("error_pagenum_selected_invalid"));
      editSelected_->setFocus();
      return false;
    }
    // start stays -1, which marks the set as a list. count is set only after the copy, so a failed
    // allocation leaves it at 0.
    set->list = YSPageList(static_cast<int32_t>(pages->size()));
    int32_t* out = set->list.data();
    if (!out)
      return false;
    for (const int32_t page : *pages)
      *out++ = page;
    set->count = static_cast<int32_t>(pages->size());
  }
  return true;
}

// Compares counts only, so chosen_ must have been read first: of ten pages, nine pass and ten are
// refused.
bool YSPageDialogController::chosenKeepsAPage() const
{
  if (chosen_.count < pageCount())
    return true;
  AVAlertNoteString(localized("error_page_cannot_delete_all"));
  return false;
}

bool YSPageDialogController::validate()
{
  return readPageSet(&chosen_);
}

// A command run skips validate, so chosen_ stays empty. retModal_ is set before the panel is done
// because run decides by it and not by the dialog's own result.
void YSPageDialogController::okClicked()
{
  if (!cmdParam_ && !validate())
    return;
  retModal_ = 1;
  panel_->done(1);
}

void YSPageDialogController::cancelClicked()
{
  retModal_ = 0;
  panel_->done(0);
}

void YSPageDialogController::windowWillClose()
{
  panel_->done(static_cast<int>(retModal_));
}

// Only the panel's events go to the dialog key handling; an empty answer means it left the event
// alone, and the base class then decides.
bool YSPageDialogController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == panel_.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, panel_.get(), okButton_, cancelButton_,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}

/*
 * Shows and edits the "Tabs" name in the dictionaries of the selected pages. setAVDoc stores the
 * document and checks the radio button that fits the selected pages; a click runs radioClicked,
 * which turns the checked button into an atom for setTabs. setTabs reads the selection afresh,
 * writes page by page and gathers the old values in one history record. Page access runs inside
 * engine frames, and a scoped deleter releases each acquired page.
 */
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"

#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Stands for a missing entry as well as for pages that disagree, so the two cannot be told apart
// later.
constexpr DUAtom kNoTabs = static_cast<DUAtom>(-1);

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

QRadioButton* radio(const char* key, const char* name, QWidget* parent)
{
  auto* button = new QRadioButton(localized(key), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// Lets a unique_ptr release the page when its scope ends, in an engine frame nested in the one
// that acquired it. unique_ptr does not call its deleter for a null page.
struct PageRelease {
  void operator()(std::remove_pointer_t<DDPage>* page) const
  {
    CallInEngineFrame([&] { DDPageRelease(page); });
  }
};

} // namespace

// The result stays -1 unless the entry is a name, so a missing document or an entry of another
// type also reads as no tabs.
DUAtom GetTabsFromPage(DVDoc doc, int32_t page)
{
  DUAtom tabs = kNoTabs;
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pd)
    return tabs;
  CallInEngineFrame([&] {
    const std::unique_ptr<std::remove_pointer_t<DDPage>, PageRelease> p(DDDocAcquirePage(pd, page));
    const DabObj value = DabDictGet(DDPageGetDabObj(p.get()), DUAtomFromString("Tabs"));
    if (DabObjGetType(value) == DAB_T_NAME)
      tabs = DabNameValue(value);
  });
  return tabs;
}

YSPageTabOrderController::YSPageTabOrderController(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("YSPageTabOrderController"));
  radioRowOrder_ = radio("page_property_taborder_row", "radioRowOrder", this);
  radioColOrder_ = radio("page_property_taborder_column", "radioColOrder", this);
  radioDocStructure_ = radio("page_property_taborder_structure", "radioDocStructure", this);
  radioUnspecified_ = radio("page_property_taborder_unspecified", "radioUnspecified", this);
  labelHint_ = new QLabel(localized("page_property_taborder_hint"), this);
  labelHint_->setWordWrap(true);
  auto* group = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(15, 15, 15, 15);
  layout->setSpacing(8);
  for (QRadioButton* button :
       {radioRowOrder_, radioColOrder_, radioDocStructure_, radioUnspecified_}) {
    group->addButton(button);
    layout->addWidget(button);
  }
  layout->addSpacing(7);
  layout->addWidget(labelHint_);
  layout->addStretch(1);
  // buttonClicked comes from real clicks and not from setChecked(), so setAVDoc can change the
  // shown button without writing to the pages.
  connect(group, &QButtonGroup::buttonClicked, this, &YSPageTabOrderController::radioClicked);
  setEnabled(false);
}

YSPageTabOrderController::~YSPageTabOrderController() = default;

void YSPageTabOrderController::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // The arrow keys move among the radio buttons of whatever window hosts
  // the page.
  if (auto* root = dynamic_cast<KeyboardNavigationRootItem*>(window()))
    root->setKeyViewGroups(
        {{radioRowOrder_, radioColOrder_, radioDocStructure_, radioUnspecified_}});
}

// Hides QWidget::setEnabled, which is not virtual. It switches the controls one by one, not the
// widget itself, and isEnabled reports the flag kept here; a call through a QWidget pointer
// bypasses both.
void YSPageTabOrderController::setEnabled(bool enabled)
{
  for (QWidget* control :
       {static_cast<QWidget*>(radioRowOrder_), static_cast<QWidget*>(radioColOrder_),
        static_cast<QWidget*>(radioDocStructure_), static_cast<QWidget*>(radioUnspecified_),
        static_cast<QWidget*>(labelHint_)})
    control->setEnabled(enabled);
  enabled_ = enabled;
}

void YSPageTabOrderController::setAVDoc(DVDoc doc)
{
  doc_ = doc;
  const YSThumbSelectionData* pages = GetThumbSelection(doc);
  DUAtom tabs = kNoTabs;
  if (!pages || pages->empty()) {
    setEnabled(false);
  } else {
    setEnabled(true);
    tabs = GetTabsFromPage(doc, pages->front());
    // Ends at the first difference: with "R", "C", "R" the second page sets -1 and the third is
    // not opened.
    for (std::size_t i = 1; i < pages->size() && tabs != kNoTabs; ++i) {
      if (GetTabsFromPage(doc, (*pages)[i]) != tabs)
        tabs = kNoTabs;
    }
  }
  // Also the choice for a name other than the three tested below.
  QRadioButton* shown = radioUnspecified_;
  if (tabs == DUAtomFromString("R"))
    shown = radioRowOrder_;
  else if (tabs == DUAtomFromString("C"))
    shown = radioColOrder_;
  else if (tabs == DUAtomFromString("S"))
    shown = radioDocStructure_;
  shown->setChecked(true);
}

// With the unspecified button checked no branch applies, and the -1 makes setTabs remove the
// entry.
void YSPageTabOrderController::radioClicked()
{
  DUAtom tabs = kNoTabs;
  if (radioRowOrder_->isChecked())
    tabs = DUAtomFromString("R");
  else if (radioColOrder_->isChecked())
    tabs = DUAtomFromString("C");
  else if (radioDocStructure_->isChecked())
    tabs = DUAtomFromString("S");
  setTabs(tabs);
}

// Each page is handled in an engine frame of its own, so a failure on one page does not keep the
// others from being written and recorded.
void YSPageTabOrderController::setTabs(DUAtom tabs)
{
  const YSThumbSelectionData* pages = GetThumbSelection(doc_);
  const DDDoc pd = doc_ ? DVDocGetDDDoc(doc_) : nullptr;
  if (!pages || pages->empty() || !pd)
    return;
  auto* record = new YSPageHisData_TabOrder;
  if (tabs != kNoTabs)
    record->newval = QString::fromLatin1(DUAtomGetString(tabs));
  const DUAtom key = DUAtomFromString("Tabs");
  for (int32_t page : *pages) {
    auto item = std::make_unique<YSPageHisDataItem_TabOrder>();
    item->pageNum = page;
    const bool done = CallInEngineFrame([&] {
      const std::unique_ptr<std::remove_pointer_t<DDPage>, PageRelease> p(
          DDDocAcquirePage(pd, page));
      const DabObj dict = DDPageGetDabObj(p.get());
      const DabObj old = DabDictGet(dict, key);
      if (DabObjGetType(old) == DAB_T_NAME)
        item->oldval = QString::fromLatin1(DUAtomGetString(DabNameValue(old)));
      // The old entry goes in either case: for -1 that is the whole change, otherwise the new name
      // is put in afterwards.
      if (DabDictKnown(dict, key))
        DabDictRemove(dict, key);
      if (tabs != kNoTabs)
        DabDictPut(dict, key, DabNewName(DDDocGetDabDoc(pd), 0, tabs));
    });
    // The record lists only pages whose write ran to its end.
    if (done)
      record->items.push_back(std::move(item));
  }
  // Must come before the release below, which would otherwise delete the record while it is still
  // needed.
  if (!record->items.empty())
    AddPageHistory(doc_, record);
  // Gives up the maker's reference. When no page was changed it is the only one, and the record is
  // deleted here.
  record->release();
}

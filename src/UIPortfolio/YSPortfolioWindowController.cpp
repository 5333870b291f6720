/*
 * Builds a modal dialog for a portfolio's fields, sort and initial view, and holds the answers
 * until the caller reads them. The constructor creates the widgets first, then fills them from the
 * delegate's package info and the document, and then settles what is enabled. Field edits change
 * m_schema, and list row i stands for m_schema[i]; the sort pop-up keeps its own order and is
 * matched to fields by key. runModal blocks until the panel closes, and OnClickOK stores the field
 * order, the view and the check box bit before it closes with 1.
 */
#include "UIPortfolio/YSPortfolioWindowController.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/NewFieldNameWindowController.h"

#include <folvane/folvane.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kRowHeight = 25;
// Both a result of ReadPortfolioInitialView and an index in initialViewValue, so the pop-up's
// items must stay in that order.
constexpr int kCustomView = 3;
constexpr uint32_t kCheckedBit = 1;
constexpr uint32_t kMemberBit = 2;
constexpr uint32_t kDisabledBit = 4;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Fields are told apart by key: display texts may repeat.
QString keyOf(const SCollectionField& field)
{
  // The string key wins over the atom; a field with neither gives an empty string.
  if (!field.strKey.empty())
    return QString::fromStdString(field.strKey);
  const char* key = field.asKey ? DUAtomGetString(field.asKey) : nullptr;
  return key ? QString::fromUtf8(key) : QString();
}

// Gives 0 when the entry is not a name, which matches no case in the callers, so a missing or
// mistyped entry falls to their defaults.
char firstLetter(DabObj dict, const char* key)
{
  const DabObj name = DabDictGet(dict, DUAtomFromString(key));
  if (DabObjGetType(name) != DAB_T_NAME)
    return 0;
  const char* text = DUAtomGetString(DabNameValue(name));
  return text ? text[0] : 0;
}

// The button has no parent yet; the layout or button box it is added to hands it to the panel.
KeyboardNavigationButton* button(const char* name, const char* key)
{
  auto* made = new KeyboardNavigationButton(localized(key));
  made->setObjectName(QString::fromLatin1(name));
  return made;
}

} // namespace

// Only first letters are compared. A view starting with T gives 1, but 3 if its Split dictionary
// has a Direction starting with N or H; a View that is absent or starts with another letter gives
// 0.
int32_t ReadPortfolioInitialView(DDDoc doc)
{
  int32_t view = 0;
  const bool read = CallInEngineFrame([&] {
    const DabObj collection =
        DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Collection"));
    if (DabObjGetType(collection) != DAB_T_DICT)
      return;
    switch (firstLetter(collection, "View")) {
    case 'C':
      view = 3;
      break;
    case 'H':
      view = 2;
      break;
    case 'T': {
      // Tiles split along a direction are the custom layout.
      const DabObj split = DabDictGet(collection, DUAtomFromString("Split"));
      const char direction =
          DabObjGetType(split) == DAB_T_DICT ? firstLetter(split, "Direction") : 0;
      view = direction == 'N' || direction == 'H' ? 3 : 1;
      break;
    }
    default:
      break;
    }
  });
  // The lambda may have set view before the engine raised, so a failed read drops it and answers
  // 0.
  return read ? view : 0;
}

// The order matters: the fill steps need the widgets from build, InitComboBoxs and InitFieldList
// need m_pPackageInfo, and the check box needs m_initialViewType.
YSPortfolioWindowController::YSPortfolioWindowController(DDDoc doc, PortfolioCmdDelegate* delegate,
                                                         uint32_t asDefaultDoc)
    : mDoc(doc), mDelegate(delegate), m_asDefaultDoc(asDefaultDoc)
{
  build();
  m_pPackageInfo = mDelegate ? mDelegate->getPackageInfo() : nullptr;
  InitInitialView();
  InitComboBoxs();
  InitFieldList();
  UpdateButtons();

  chkShowCoverWhenOpen->setChecked(m_asDefaultDoc & kCheckedBit);
  chkShowCoverWhenOpen->setEnabled(!(m_asDefaultDoc & kDisabledBit) &&
                                   m_initialViewType != kCustomView);
  // build gave the box the wording for the selected member; without bit 1 the cover wording
  // replaces it.
  if (!(m_asDefaultDoc & kMemberBit))
    chkShowCoverWhenOpen->setText(localized("portfolio_prop_show_cover_when_open"));

  // Runs last so that it overrides what UpdateButtons enabled. Cancel is not in the list, so a
  // read-only portfolio's dialog can still be closed. The element type is spelled out because the
  // controls are pointers to different classes.
  if (!mDelegate || !mDelegate->CanEditPortfolio()) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             mFieldList, btnUp, btnDown, btnShow, btnHide, btnAdd, btnDelete, sortbyValue,
             sortorderValue, initialViewValue, chkShowCoverWhenOpen, btnOK})
      control->setEnabled(false);
  }
}

// Members are destroyed after this body but before the base class. The filter is removed first so
// that the dying panel sends no events to a half-destroyed controller, and the base is told to let
// go of the window.
YSPortfolioWindowController::~YSPortfolioWindowController()
{
  if (mPanel)
    mPanel->removeEventFilter(this);
  setWindow(nullptr);
}

// Creates the widgets without a parent; putting the content layout on the panel makes the panel
// own them. The raw widget pointers are therefore valid only as long as mPanel.
void YSPortfolioWindowController::build()
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QStringLiteral("YSPortfolioWindowController"));
  mPanel->setWindowTitle(localized("portfolio_portfolio_properties_title"));

  fieldLabel = new QLabel(localized("portfolio_field_label"));
  mFieldList = new QListWidget;
  mFieldList->setObjectName(QStringLiteral("fieldList"));
  mFieldList->setSelectionMode(QAbstractItemView::SingleSelection);
  mFieldList->setMinimumSize(220, 8 * kRowHeight);
  btnUp = button("btnUp", "portfolio_field_action_up");
  btnDown = button("btnDown", "portfolio_field_action_down");
  btnShow = button("btnShow", "portfolio_field_action_show");
  btnHide = button("btnHide", "portfolio_field_action_hide");
  btnAdd = button("btnAdd", "portfolio_field_action_add");
  btnDelete = button("btnDelete", "portfolio_field_action_delete");
  auto* actions = new QVBoxLayout;
  for (KeyboardNavigationButton* action : {btnUp, btnDown, btnShow, btnHide, btnAdd, btnDelete})
    actions->addWidget(action);
  actions->addStretch(1);
  auto* fields = new QHBoxLayout;
  fields->addWidget(mFieldList, 1);
  fields->addLayout(actions);

  sortbyLabel = new QLabel(localized("portfolio_prop_sort_by"));
  sortorderLabel = new QLabel(localized("portfolio_prop_sort_order"));
  initialViewLabel = new QLabel(localized("portfolio_prop_initial_view"));
  sortbyValue = new KeyboardNavigationComboBox;
  sortbyValue->setObjectName(QStringLiteral("sortbyValue"));
  sortorderValue = new KeyboardNavigationComboBox;
  sortorderValue->setObjectName(QStringLiteral("sortorderValue"));
  // Index 0 is ascending and 1 descending; InitComboBoxs and getSortAscending rely on it.
  for (const char* key : {"portfolio_prop_sort_order_ascend", "portfolio_prop_sort_order_descend"})
    sortorderValue->addItem(localized(key));
  initialViewValue = new KeyboardNavigationComboBox;
  initialViewValue->setObjectName(QStringLiteral("initialViewValue"));
  // The item index is the view number itself, 0 to 3, so no mapping is needed when the choice is
  // read or set.
  for (const char* key : {"portfolio_prop_initial_view_top", "portfolio_prop_initial_view_left",
                          "portfolio_prop_initial_view_min", "portfolio_prop_initial_view_custom"})
    initialViewValue->addItem(localized(key));
  auto* form = new QFormLayout;
  form->addRow(sortbyLabel, sortbyValue);
  form->addRow(sortorderLabel, sortorderValue);
  form->addRow(initialViewLabel, initialViewValue);

  chkShowCoverWhenOpen = new QCheckBox(localized("portfolio_prop_show_currentdoc_when_open"));
  chkShowCoverWhenOpen->setObjectName(QStringLiteral("chkShowCoverWhenOpen"));

  // The box puts OK and Cancel in the desktop's order.
  auto* buttons = new QDialogButtonBox;
  btnOK = button("btnOK", "generic_ok");
  btnCancel = button("btnCancel", "generic_cancel");
  buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

  auto* content = new QVBoxLayout(mPanel.get());
  content->setSpacing(10);
  content->setContentsMargins(15, 15, 15, 15);
  content->addWidget(fieldLabel);
  content->addLayout(fields, 1);
  content->addLayout(form);
  content->addWidget(chkShowCoverWhenOpen);
  content->addWidget(buttons);

  using Self = YSPortfolioWindowController;
  // Connected after the pop-ups got their fixed items, because adding the first item to a combo
  // box changes its current index and would already call OnInitialViewChange.
  connect(btnUp, &QAbstractButton::clicked, this, &Self::OnClickUp);
  connect(btnDown, &QAbstractButton::clicked, this, &Self::OnClickDown);
  connect(btnShow, &QAbstractButton::clicked, this, &Self::OnClickShow);
  connect(btnHide, &QAbstractButton::clicked, this, &Self::OnClickHide);
  connect(btnAdd, &QAbstractButton::clicked, this, &Self::OnClickAdd);
  connect(btnDelete, &QAbstractButton::clicked, this, &Self::OnClickDelete);
  connect(btnOK, &QAbstractButton::clicked, this, &Self::OnClickOK);
  connect(btnCancel, &QAbstractButton::clicked, this, &Self::OnClickCancel);
  connect(mFieldList, &QListWidget::itemSelectionChanged, this, &Self::UpdateButtons);
  connect(initialViewValue, &QComboBox::currentIndexChanged, this, &Self::OnInitialViewChange);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

QWidget* YSPortfolioWindowController::panel() const
{
  return mPanel.get();
}

// Keeps the view as read, so that OnClickOK can tell whether the user changed it. The signal is
// blocked because the constructor sets the check box's state itself afterwards.
void YSPortfolioWindowController::InitInitialView()
{
  m_initialViewType = ReadPortfolioInitialView(mDoc);
  m_bInitialViewTypeChanged = false;
  const QSignalBlocker quiet(initialViewValue);
  initialViewValue->setCurrentIndex(m_initialViewType);
}

// Adds one sort item per field, with the field's key as item data. At this point the items lie in
// schema order, so a schema index is also an item index; moving rows later breaks that match.
void YSPortfolioWindowController::InitComboBoxs()
{
  sortbyValue->clear();
  if (!m_pPackageInfo)
    return;
  for (const SCollectionField& field : m_pPackageInfo->schema)
    sortbyValue->addItem(QString::fromStdString(field.strName), keyOf(field));
  // Adding items selected the first one; -1 clears that, so nothing is chosen when the package has
  // no sort or its field is not in the schema.
  sortbyValue->setCurrentIndex(-1);
  sortorderValue->setCurrentIndex(0);
  if (m_pPackageInfo->sortInfo.empty())
    return;
  // Only the first sort entry is used. If its atom is that of the third field, item 2 is chosen.
  const SCollectionSortField& sort = m_pPackageInfo->sortInfo.front();
  const std::vector<SCollectionField>& schema = m_pPackageInfo->schema;
  for (size_t i = 0; i < schema.size(); ++i)
    if (schema[i].asKey == sort.asField) {
      sortbyValue->setCurrentIndex(int(i));
      break;
    }
  sortorderValue->setCurrentIndex(sort.bAscending ? 0 : 1);
}

// Without package info m_schema stays empty, and so does the list.
void YSPortfolioWindowController::InitFieldList()
{
  if (m_pPackageInfo)
    m_schema = m_pPackageInfo->schema;
  reloadFieldList();
}

// Rebuilds the rows from m_schema, which also drops the selection. Signals are blocked, so
// UpdateButtons does not run by itself: callers must select a row if they want one and then call
// it.
void YSPortfolioWindowController::reloadFieldList()
{
  const QSignalBlocker quiet(mFieldList);
  mFieldList->clear();
  for (int row = 0; row < int(m_schema.size()); ++row)
    addRow(row);
}

// The new item goes to the end of the list, so rows must be added in ascending order for row to be
// its position.
void YSPortfolioWindowController::addRow(int row)
{
  const SCollectionField& field = m_schema[size_t(row)];
  auto* item = new QListWidgetItem(mFieldList);
  item->setSizeHint(QSize(0, kRowHeight));
  auto* check = new QCheckBox(QString::fromStdString(field.strName));
  check->setChecked(field.bVisible != 0);
  check->setEnabled(mDelegate && mDelegate->HasPermToCreateAnnot());
  // The lambda holds the row number, not the field. That stays right because swapRows leaves the
  // check boxes in place and adding or deleting a field rebuilds them all. clicked, unlike
  // toggled, is not sent when code calls setChecked.
  connect(check, &QCheckBox::clicked, this,
          [this, row](bool checked) { OnShowHideFieldChk(row, checked); });
  mFieldList->setItemWidget(item, check);
}

QCheckBox* YSPortfolioWindowController::rowCheckBox(int row) const
{
  QListWidgetItem* item = mFieldList->item(row);
  return item ? qobject_cast<QCheckBox*>(mFieldList->itemWidget(item)) : nullptr;
}

int YSPortfolioWindowController::selectedRow() const
{
  const QList<QListWidgetItem*> selected = mFieldList->selectedItems();
  if (selected.isEmpty())
    return -1;
  const int row = mFieldList->row(selected.front());
  // The check against m_schema lets callers index it with the result whenever it is not -1.
  return row >= 0 && row < int(m_schema.size()) ? row : -1;
}

// A row outside the list has no item and changes nothing. A changed selection reaches
// UpdateButtons through itemSelectionChanged.
void YSPortfolioWindowController::selectRow(int row)
{
  QListWidgetItem* item = mFieldList->item(row);
  if (!item)
    return;
  mFieldList->setCurrentItem(item);
  item->setSelected(true);
  mFieldList->scrollToItem(item);
}

// Without a selection only Add can be enabled. With three fields and row 2 selected, Up is on, but
// Down is off because 2 + 1 equals the size. Must run after changes to a field that leave the
// selection as it was.
void YSPortfolioWindowController::UpdateButtons()
{
  const bool allowed = mDelegate && mDelegate->HasPermToCreateAnnot();
  const int row = selectedRow();
  const SCollectionField* field = row >= 0 ? &m_schema[size_t(row)] : nullptr;
  btnUp->setEnabled(field && row > 0 && allowed);
  btnDown->setEnabled(field && row + 1 != int(m_schema.size()) && allowed);
  btnShow->setEnabled(field && !field->bVisible && allowed);
  btnHide->setEnabled(field && field->bVisible && allowed);
  btnAdd->setEnabled(allowed);
  btnDelete->setEnabled(field && field->bRemovable && allowed);
}

// Both rows must exist. The two fields trade places in m_schema and the existing check boxes are
// relabelled, so no row is rebuilt. The selection follows the moved field: Up on row 2 swaps rows
// 2 and 1 and selects row 1.
void YSPortfolioWindowController::swapRows(int row, int other)
{
  std::swap(m_schema[size_t(row)], m_schema[size_t(other)]);
  for (int redraw : {row, other}) {
    QCheckBox* check = rowCheckBox(redraw);
    const SCollectionField& field = m_schema[size_t(redraw)];
    const QSignalBlocker quiet(check);
    check->setText(QString::fromStdString(field.strName));
    check->setChecked(field.bVisible != 0);
  }
  selectRow(other);
  UpdateButtons();
}

void YSPortfolioWindowController::OnClickUp()
{
  const int row = selectedRow();
  // This also turns away -1, the answer for no selection.
  if (row > 0)
    swapRows(row, row - 1);
}

void YSPortfolioWindowController::OnClickDown()
{
  const int row = selectedRow();
  if (row >= 0 && row + 1 < int(m_schema.size()))
    swapRows(row, row + 1);
}

// The row must be valid, as m_schema is indexed unchecked. The selection does not change here, so
// UpdateButtons is called directly to flip Show and Hide.
void YSPortfolioWindowController::setVisible(int row, bool visible)
{
  m_schema[size_t(row)].bVisible = visible ? 1 : 0;
  if (QCheckBox* check = rowCheckBox(row)) {
    const QSignalBlocker quiet(check);
    check->setChecked(visible);
  }
  UpdateButtons();
}

void YSPortfolioWindowController::OnClickShow()
{
  if (const int row = selectedRow(); row >= 0)
    setVisible(row, true);
}

void YSPortfolioWindowController::OnClickHide()
{
  if (const int row = selectedRow(); row >= 0)
    setVisible(row, false);
}

// The clicked check box may sit on a row that is not selected. That row is selected first, so that
// the buttons then act on the field just changed.
void YSPortfolioWindowController::OnShowHideFieldChk(int row, bool visible)
{
  if (row < 0 || row >= int(m_schema.size()))
    return;
  if (row != selectedRow())
    selectRow(row);
  setVisible(row, visible);
}

// The entered name serves as both key and display text. Any result but 1 from the name dialog adds
// nothing.
void YSPortfolioWindowController::OnClickAdd()
{
  NewFieldNameWindowController ask(&m_schema);
  if (ask.runModal() != 1)
    return;
  const QString name = ask.getName();
  SCollectionField field;
  field.strKey = name.toStdString();
  field.asKey = DUAtomFromString(field.strKey.c_str());
  field.asSubtype = DUAtomFromString("S");
  field.strName = field.strKey;
  // Provisional: OnClickOK numbers the fields again by their final rows.
  field.nOrder = int32_t(m_schema.size());
  field.bVisible = 1;
  field.bEditable = 1;
  field.bRemovable = 1;
  m_schema.push_back(field);
  // The item data must equal what keyOf gives for the new field, or OnClickDelete and
  // getSortByFieldIndex would not find it.
  sortbyValue->addItem(name, name);
  reloadFieldList();
  selectRow(int(m_schema.size()) - 1);
  UpdateButtons();
}

void YSPortfolioWindowController::OnClickDelete()
{
  const int row = selectedRow();
  if (row < 0 || !m_schema[size_t(row)].bRemovable)
    return;
  // Looked up by key, since moved rows no longer line up with the pop-up, and before the erase,
  // while the field is still there.
  const int item = sortbyValue->findData(keyOf(m_schema[size_t(row)]));
  if (item >= 0) {
    // The pop-up would move the choice to a neighbour; a deleted sort field
    // leaves no sort chosen instead.
    const bool chosen = item == sortbyValue->currentIndex();
    sortbyValue->removeItem(item);
    if (chosen)
      sortbyValue->setCurrentIndex(-1);
  }
  m_schema.erase(m_schema.begin() + row);
  reloadFieldList();
  if (!m_schema.empty())
    selectRow(row > 1 ? row - 1 : 0);
  UpdateButtons();
}

// Only the enabled state changes; the check mark survives a switch to the custom view and back.
void YSPortfolioWindowController::OnInitialViewChange()
{
  chkShowCoverWhenOpen->setEnabled(initialViewValue->currentIndex() != kCustomView &&
                                   !(m_asDefaultDoc & kDisabledBit));
}

void YSPortfolioWindowController::OnClickOK()
{
  for (size_t i = 0; i < m_schema.size(); ++i)
    m_schema[i].nOrder = int32_t(i);
  int32_t view = initialViewValue->currentIndex();
  // An index of -1, meaning no choice, becomes 0.
  if (view < 1 || view > 3)
    view = 0;
  // Compared before m_initialViewType is overwritten, or the answer would always be false. Opened
  // at 1 and left at 3, it is true.
  m_bInitialViewTypeChanged = view != m_initialViewType;
  m_initialViewType = view;
  // Only bit 0 follows the check box; 6 becomes 7 when it is checked, and 3 becomes 2 when it is
  // not.
  m_asDefaultDoc = (m_asDefaultDoc & ~kCheckedBit) | (chkShowCoverWhenOpen->isChecked() ? 1 : 0);
  ret = 1;
  mPanel->done(1);
}

// ret keeps the 0 that runModal set. Edits already made to m_schema are not undone.
void YSPortfolioWindowController::OnClickCancel()
{
  mPanel->done(0);
}

// The answer comes from ret, not from the panel's own result, so closing by any way other than
// OnClickOK gives 0.
int64_t YSPortfolioWindowController::runModal()
{
  ret = 0;
  mPanel->adjustSize();
  YSCenterWindow(mPanel.get());
  DVRunModalDialog(*mPanel);
  return ret;
}

int32_t YSPortfolioWindowController::getSortByFieldIndex() const
{
  // No choice, or a field deleted since, sorts by the first field.
  const int item = sortbyValue->currentIndex();
  if (item < 0)
    return 0;
  // Matched by key because rows may have moved: if the first field is the sort field and was moved
  // down once, its item index is still 0 but the result is 1.
  const QString key = sortbyValue->itemData(item).toString();
  for (size_t i = 0; i < m_schema.size(); ++i)
    if (keyOf(m_schema[i]) == key)
      return int32_t(i);
  return 0;
}

bool YSPortfolioWindowController::getSortAscending() const
{
  return sortorderValue->currentIndex() == 0;
}

// An answer from the dialog helper is final, even when it is false; without one the event goes on
// to the base class.
bool YSPortfolioWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mPanel.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), btnOK, btnCancel,
                                                     [this] { mPanel->done(0); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}

/*
 * Edits a list of name and value pairs, custom_, through two text fields, an Add/Change button, a
 * Delete button and a table. Row i of the table shows custom_[i], so a change to the list is
 * followed by reloadTable. The name field, not the selected row, decides which entry is changed or
 * deleted. Typing and row selection both end in onEditCustom, which sets the buttons to suit the
 * current name. The first showEvent runs loadView, which reads the permission through avDoc_.
 */
#include "DocInfo/YDocCustomViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVDocPerm.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <array>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

constexpr std::array<const char*, 10> s_keyArray = {"CreationDate", "Creator", "Author", "Subject",
                                                    "Producer",     "ModDate", "Title",  "Keywords",
                                                    "Trapped",      "RevInfo"};

// A control character would be cut or mangled on its way into the Info
// dictionary ("Title\0x" ends as "Title").
bool hasControlCharacter(const QString& name)
{
  return std::any_of(name.begin(), name.end(),
                     [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

YDocCustomViewController::YDocCustomViewController(QWidget* parent) : YDocCustomPage(parent)
{
  setObjectName(QStringLiteral("YDocCustomViewController"));
  setWindowTitle(text("IDS_DOCUINFO_CUSTOM"));
  auto* descLabel = new QLabel(text("IDS_DOCINFO_CUSTOM_DESC"), this);
  descLabel->setWordWrap(true);
  nameField_ = new QLineEdit(this);
  nameField_->setObjectName(QStringLiteral("nameField"));
  textField_ = new QLineEdit(this);
  textField_->setObjectName(QStringLiteral("textField"));
  addBtn_ = new QPushButton(text("IDS_CUSTOM_ADD"), this);
  delBtn_ = new QPushButton(text("IDS_CUSTOM_DELETE"), this);
  propTableView_ = new QTableWidget(0, 2, this);
  propTableView_->setHorizontalHeaderLabels(
      {text("IDS_DOCINFO_CUSTOM_NAME_COLUMN"), text("IDS_DOCINFO_CUSTOM_VALUE_COLUMN")});
  propTableView_->horizontalHeader()->setStretchLastSection(true);
  propTableView_->verticalHeader()->hide();
  propTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  propTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  propTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* grid = new QGridLayout(this);
  grid->addWidget(descLabel, 0, 0, 1, 3);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_CUSTOM_NAME"), this), 1, 0);
  grid->addWidget(nameField_, 1, 1);
  grid->addWidget(addBtn_, 1, 2);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_CUSTOM_VALUE"), this), 2, 0);
  grid->addWidget(textField_, 2, 1);
  grid->addWidget(delBtn_, 2, 2);
  grid->addWidget(propTableView_, 3, 0, 1, 3);

  // textEdited fires for the user's typing but not for setText, so code that fills the fields does
  // not come back through here and has to call onEditCustom itself where the buttons must follow.
  connect(nameField_, &QLineEdit::textEdited, this, [this] { onEditCustom(); });
  connect(textField_, &QLineEdit::textEdited, this, [this] { onEditCustom(); });
  connect(addBtn_, &QPushButton::clicked, this, [this] { addAction(); });
  connect(delBtn_, &QPushButton::clicked, this, [this] { delAction(); });
  connect(propTableView_, &QTableWidget::itemSelectionChanged, this,
          [this] { tableViewSelectionDidChange(); });
}

// Null entries are dropped, so the other methods use the elements of custom_ without a check.
void YDocCustomViewController::setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  custom_.clear();
  for (const YDocInfoCustomKeyPtr& entry : custom)
    if (entry)
      custom_.push_back(entry->clone());
}

// A name still in the field survives the new list if the list has it, and gets the new value;
// otherwise both fields are emptied.
void YDocCustomViewController::updateCustom(const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  setCustomArray(custom);
  reloadTable();
  const int32_t index = findCustomInArray(nameField_->text());
  if (index >= 0) {
    textField_->setText(custom_[static_cast<size_t>(index)]->value);
  } else {
    nameField_->clear();
    textField_->clear();
  }
}

int32_t YDocCustomViewController::findCustomInArray(const QString& name) const
{
  for (size_t i = 0; i < custom_.size(); ++i)
    if (custom_[i]->key == name)
      return static_cast<int32_t>(i);
  return -1;
}

// The comparison is exact and case-sensitive: "Title" is reserved, "title" is not.
bool YDocCustomViewController::isReservedName(const QString& name)
{
  return std::any_of(s_keyArray.begin(), s_keyArray.end(),
                     [&](const char* key) { return name == QLatin1String(key); });
}

bool YDocCustomViewController::editable() const
{
  return DVDocPermRequest(avDoc_, 1, 4) != 0;
}

void YDocCustomViewController::setCrtlStateByDoc()
{
  const bool enabled = editable();
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget* control : {static_cast<QWidget*>(addBtn_), static_cast<QWidget*>(delBtn_),
                           static_cast<QWidget*>(nameField_), static_cast<QWidget*>(textField_)})
    control->setEnabled(enabled);
}

// A button that ends up disabled keeps its former caption. Reserved names are not looked at here;
// onEditCustom sets the enabled state again after this call.
void YDocCustomViewController::updateAddBtnWithTitle(const QString& title)
{
  const bool enabled = !nameField_->text().isEmpty() && !textField_->text().isEmpty() && editable();
  addBtn_->setEnabled(enabled);
  if (enabled)
    addBtn_->setText(title);
}

// An empty name is usable, so the value field stays open before a name is typed. A reserved name
// such as "Title" closes the value field and both buttons, though the name field stays open to
// correct it. Delete also needs an entry of that name.
void YDocCustomViewController::onEditCustom()
{
  const QString name = nameField_->text();
  const QString value = textField_->text();
  const bool found = findCustomInArray(name) >= 0;
  updateAddBtnWithTitle(found ? text("IDS_CUSTOM_CHANGE") : text("IDS_CUSTOM_ADD"));
  const bool usable = !isReservedName(name) && !hasControlCharacter(name) && editable();
  addBtn_->setEnabled(usable && !name.isEmpty() && !value.isEmpty());
  textField_->setEnabled(usable);
  delBtn_->setEnabled(found && usable);
}

void YDocCustomViewController::addAction()
{
  const QString name = nameField_->text();
  const QString value = textField_->text();
  // The button is disabled for these; a direct call is refused the same way.
  if (name.isEmpty() || value.isEmpty() || isReservedName(name) || hasControlCharacter(name))
    return;
  auto entry = std::make_shared<YDocInfoCustomKey>(name, value);
  int32_t row = findCustomInArray(name);
  // A known name gets a new entry in its old place; a new name goes to the end, so with three
  // entries already there it becomes row 3.
  if (row < 0) {
    custom_.push_back(entry);
    row = static_cast<int32_t>(custom_.size()) - 1;
    addBtn_->setText(text("IDS_CUSTOM_CHANGE"));
  } else {
    custom_[static_cast<size_t>(row)] = entry;
  }
  reloadTable();
  // Selecting the row raises the table's signal, and tableViewSelectionDidChange then refreshes
  // the fields and buttons.
  selectRow(row);
}

void YDocCustomViewController::delAction()
{
  const int32_t index = findCustomInArray(nameField_->text());
  if (index < 0)
    return;
  custom_.erase(custom_.begin() + index);
  reloadTable();
  {
    // The selection goes silently because the fields and the Delete button are reset by hand
    // below.
    const QSignalBlocker block(propTableView_);
    propTableView_->clearSelection();
  }
  nameField_->clear();
  textField_->clear();
  delBtn_->setEnabled(false);
  addBtn_->setText(text("IDS_CUSTOM_ADD"));
  nameField_->setFocus();
}

void YDocCustomViewController::tableViewSelectionDidChange()
{
  const QList<QTableWidgetSelectionRange> ranges = propTableView_->selectedRanges();
  const int row = ranges.isEmpty() ? -1 : ranges.first().topRow();
  if (row >= 0 && row < static_cast<int>(custom_.size())) {
    nameField_->setText(custom_[static_cast<size_t>(row)]->key);
    textField_->setText(custom_[static_cast<size_t>(row)]->value);
  } else if (findCustomInArray(nameField_->text()) >= 0) {
    // The fields held an entry that is no longer selected. A name the list lacks is a new entry
    // being typed and is left alone.
    nameField_->clear();
    textField_->clear();
  }
  onEditCustom();
}

// Signals are blocked so that rebuilding the rows does not run tableViewSelectionDidChange and
// alter the fields. The table owns the items it is given.
void YDocCustomViewController::reloadTable()
{
  const QSignalBlocker block(propTableView_);
  propTableView_->clearContents();
  propTableView_->setRowCount(static_cast<int>(custom_.size()));
  for (size_t i = 0; i < custom_.size(); ++i) {
    propTableView_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(custom_[i]->key));
    propTableView_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(custom_[i]->value));
  }
}

void YDocCustomViewController::selectRow(int32_t row)
{
  // Single selection: the row replaces any other; the fields follow it.
  propTableView_->selectRow(row);
}

void YDocCustomViewController::loadView()
{
  if (viewLoaded_)
    return;
  viewLoaded_ = true;
  // The order matters: setCrtlStateByDoc enables all four controls by permission alone, then
  // onEditCustom disables the buttons again while the fields are empty.
  setCrtlStateByDoc();
  onEditCustom();
  reloadTable();
}

void YDocCustomViewController::showEvent(QShowEvent* event)
{
  loadView();
  YDocCustomPage::showEvent(event);
}

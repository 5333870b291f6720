/*
 * Edits the XMP description fields and offers remembered values for eight of them in drop-down
 * menus. The table rows_ ties each remembered name to its control, its button and whether a picked
 * value is appended; button states, menu lookup and insertion all work from it. Loading fills the
 * controls from docInfo_, a description generated from the model, and saving compares the controls
 * with that same object to find what changed. A picked or typed value stays in its control until
 * saveToDocInfoData moves it on.
 */
#include "DocInfo/YDocAdditionalDescViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVDocPerm.h"
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YAdditionalData.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

YDocAdditionalDescViewController::YDocAdditionalDescViewController(QWidget* parent)
    : QWidget(parent)
{
  setObjectName(QStringLiteral("YDocAdditionalDescViewController"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Holds row by reference, so each call moves one grid row down. A null button leaves the third
  // column empty.
  auto addRow = [&](const char* key, QWidget* control, QToolButton* button) {
    auto* caption = new QLabel(text(key), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(caption, row, 0);
    grid->addWidget(control, row, 1);
    if (button)
      grid->addWidget(button, row, 2, Qt::AlignTop);
    ++row;
  };
  auto textView = [this] {
    auto* view = new QPlainTextEdit(this);
    view->setMaximumHeight(60);
    return view;
  };
  auto valueLabel = [this] {
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
  };

  docTitleField_ = new QLineEdit(this);
  authorField_ = new QLineEdit(this);
  authorTitleField_ = new QLineEdit(this);
  descTextView_ = textView();
  descWriterField_ = new QLineEdit(this);
  keywordsTextView_ = textView();
  copyrightNoticeTextView_ = textView();
  copyrightInfoUrlField_ = new QLineEdit(this);
  copyrightStatusPopBtn_ = new QComboBox(this);
  copyrightStatusPopBtn_->addItems({text("IDS_ADDITIONAL_COPYRIGHT_UNKNOWN"),
                                    text("IDS_ADDITIONAL_COPYRIGHTED"),
                                    text("IDS_ADDITIONAL_PUBLIC_DOMAIN")});
  createDataValueLabel_ = valueLabel();
  modifiedDataValueLabel_ = valueLabel();
  applicationValueLabel_ = valueLabel();
  formatValueLabel_ = valueLabel();

  // The flag marks the two lists, authors and keywords, where a picked value is added to the text
  // instead of replacing it.
  rows_ = {
      {PREFS_DC_TITLE, docTitleField_, dropButton(), false},
      {PREFS_DC_CREATOR, authorField_, dropButton(), true},
      {PREFS_PHOTOSHOT_AUTHORPOS, authorTitleField_, dropButton(), false},
      {PREFS_DC_DESC, descTextView_, dropButton(), false},
      {PREFS_PHOTOSHOT_CAPTIONWRITER, descWriterField_, dropButton(), false},
      {PREFS_DC_SUBJECT, keywordsTextView_, dropButton(), true},
      {PREFS_DC_RIGHTS, copyrightNoticeTextView_, dropButton(), false},
      {PREFS_XAP_RIGHTS_WEB, copyrightInfoUrlField_, dropButton(), false},
  };
  // Paired with rows_ by index, so both tables must keep the same order and length.
  const char* captions[] = {"IDS_ADDITIONAL_DOC_TITLE",        "IDS_ADDITIONAL_AUTHOR",
                            "IDS_ADDITIONAL_AUTHOR_TITLE",     "IDS_ADDITIONAL_DESCRIPTION",
                            "IDS_ADDITIONAL_DESC_WRITER",      "IDS_ADDITIONAL_KEYWORDS",
                            "IDS_ADDITIONAL_COPYRIGHT_NOTICE", "IDS_ADDITIONAL_COPYRIGHT_URL"};
  for (size_t i = 0; i < rows_.size(); ++i) {
    addRow(captions[i], rows_[i].control, rows_[i].button);
    dropButtons_.push_back(rows_[i].button);
    if (i == 5)
      addRow("IDS_ADDITIONAL_COPYRIGHT_STATUS", copyrightStatusPopBtn_, nullptr);
  }
  addRow("IDS_ADDITIONAL_CREATED", createDataValueLabel_, nullptr);
  addRow("IDS_ADDITIONAL_MODIFIED", modifiedDataValueLabel_, nullptr);
  addRow("IDS_ADDITIONAL_APPLICATION", applicationValueLabel_, nullptr);
  addRow("IDS_ADDITIONAL_FORMAT", formatValueLabel_, nullptr);
  // By now row is 13, one past the last used row (eight fields, the status and four labels). That
  // empty row takes the spare height and keeps the others together at the top.
  grid->setRowStretch(row, 1);
}

QToolButton* YDocAdditionalDescViewController::dropButton()
{
  auto* button = new QToolButton(this);
  button->setArrowType(Qt::DownArrow);
  // The button passes itself along, as its place in rows_ is how dropBtnAction learns which field
  // was meant.
  connect(button, &QToolButton::clicked, this, [this, button] { dropBtnAction(button); });
  return button;
}

void YDocAdditionalDescViewController::viewDidLoad()
{
  // Must come before updateStatus, which enables a drop-down button only if remembered values are
  // found for it.
  prefsDoc_.createXmlDoc();
  updateStatus();
}

// Covers the two control types that rows_ uses; another type reads as empty, and setControlText
// ignores it.
QString YDocAdditionalDescViewController::controlText(const QWidget* control) const
{
  if (const auto* field = qobject_cast<const QLineEdit*>(control))
    return field->text();
  if (const auto* view = qobject_cast<const QPlainTextEdit*>(control))
    return view->toPlainText();
  return QString();
}

void YDocAdditionalDescViewController::setControlText(QWidget* control, const QString& value)
{
  if (auto* field = qobject_cast<QLineEdit*>(control))
    field->setText(value);
  else if (auto* view = qobject_cast<QPlainTextEdit*>(control))
    view->setPlainText(value);
}

void YDocAdditionalDescViewController::initWithDocInfoData(
    const std::shared_ptr<YAdditionalData>& model)
{
  // Stored even when null, which makes a later saveToDocInfoData do nothing. The controls keep
  // their old contents in that case.
  xmpData_ = model;
  if (!model)
    return;
  // Kept as the baseline that saveToDocInfoData compares the controls with, so it has to be
  // replaced whenever the controls are refilled.
  docInfo_ = model->genearteDocInfo();
  if (!docInfo_)
    return;
  docTitleField_->setText(docInfo_->title);
  authorField_->setText(docInfo_->author);
  authorTitleField_->setText(docInfo_->authorTitle);
  descTextView_->setPlainText(docInfo_->desc);
  descWriterField_->setText(docInfo_->descWriter);
  keywordsTextView_->setPlainText(docInfo_->subject);
  copyrightNoticeTextView_->setPlainText(docInfo_->copyrightNotice);
  copyrightInfoUrlField_->setText(docInfo_->copyrightURL);
  copyrightStatusPopBtn_->setCurrentIndex(static_cast<int>(docInfo_->copyrightStatus));
  createDataValueLabel_->setText(docInfo_->createData);
  modifiedDataValueLabel_->setText(docInfo_->modifyData);
  applicationValueLabel_->setText(docInfo_->creator);
  formatValueLabel_->setText(docInfo_->format);
  // A long application name shows whole as a tool tip.
  const QFontMetricsF metrics(applicationValueLabel_->font());
  // The height of 1e6 is in effect unlimited, so only the label's width forces wrapping. With a
  // label 16 high, text wrapping to two lines needs about 32, more than 24, and gets the tool tip;
  // a single line does not.
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, applicationValueLabel_->width(), 1e6),
                                             Qt::TextWordWrap, applicationValueLabel_->text());
  applicationValueLabel_->setToolTip(needed.height() > 1.5 * applicationValueLabel_->height()
                                         ? applicationValueLabel_->text()
                                         : QString());
}

// Works on the model kept by initWithDocInfoData and does not read its argument.
void YDocAdditionalDescViewController::saveToDocInfoData(const std::shared_ptr<YAdditionalData>&)
{
  if (!xmpData_ || !docInfo_)
    return;
  bool changed = false;
  // Assigns only on a real difference, so unchanged fields leave the flag alone.
  auto take = [&changed](QString& value, const QString& typed) {
    if (typed != value) {
      value = typed;
      changed = true;
    }
  };
  take(docInfo_->title, docTitleField_->text());
  // An author list differing only by ";" in place of "," is unchanged.
  QString author = authorField_->text();
  // The replacement is made on a copy, because replace alters the string in place. The second test
  // covers a stored list that itself contains ";": typed "A;B" becomes "A,B" and differs from the
  // stored "A;B", yet the plain comparison finds them equal.
  if (QString(author).replace(u';', u',') != docInfo_->author && author != docInfo_->author) {
    docInfo_->author = author;
    changed = true;
  }
  take(docInfo_->subject, keywordsTextView_->toPlainText());
  take(docInfo_->desc, descTextView_->toPlainText());
  take(docInfo_->descWriter, descWriterField_->text());
  take(docInfo_->copyrightNotice, copyrightNoticeTextView_->toPlainText());
  take(docInfo_->copyrightURL, copyrightInfoUrlField_->text());
  take(docInfo_->authorTitle, authorTitleField_->text());
  if (copyrightStatusPopBtn_->currentIndex() != docInfo_->copyrightStatus) {
    docInfo_->copyrightStatus = copyrightStatusPopBtn_->currentIndex();
    changed = true;
  }
  // The modified mark is what the dialog checks before storing the packet, so confirming with
  // untouched fields does not set it from here.
  if (changed) {
    xmpData_->setIsModified(true);
    xmpData_->setDocInfoToXML(docInfo_);
  }
}

// Remembers the values in docInfo_, not those in the controls, so it belongs after
// saveToDocInfoData or a fresh load.
void YDocAdditionalDescViewController::saveToPrefsDoc()
{
  if (docInfo_)
    prefsDoc_.saveDoc(*docInfo_);
}

void YDocAdditionalDescViewController::updateStatus()
{
  const bool editable = DVDocPermRequest(avDoc_, 1, 4) != 0;
  for (QLineEdit* field :
       {docTitleField_, authorField_, descWriterField_, copyrightInfoUrlField_, authorTitleField_})
    field->setEnabled(editable);
  copyrightStatusPopBtn_->setEnabled(editable);
  // The text views become read-only rather than disabled, so long text can still be scrolled and
  // selected.
  for (QPlainTextEdit* view : {keywordsTextView_, descTextView_, copyrightNoticeTextView_})
    view->setReadOnly(!editable);
  for (const Row& row : rows_) {
    const QStringList* items = prefsDoc_.getItemsByName(QLatin1String(row.name));
    // getItemsByName may answer null for a name, so the pointer is tested before the list.
    row.button->setEnabled(editable && items && !items->isEmpty());
  }
}

// Hands out the very pointer stored in rows_, which getMenuByName uses as its key. An unknown
// button gives null, and that leads to no menu.
const char* YDocAdditionalDescViewController::getNameByDropBtn(const QToolButton* button) const
{
  for (const Row& row : rows_)
    if (row.button == button)
      return row.name;
  return nullptr;
}

QMenu* YDocAdditionalDescViewController::getMenuByName(const char* name)
{
  if (!name)
    return nullptr;
  // The map compares pointer addresses, not text, so callers must pass the same pointer for a name
  // each time. A menu is built once and then reused; values remembered later do not appear in it.
  const auto found = dropMenus_.find(name);
  if (found != dropMenus_.end())
    return found->second;
  const QStringList* items = prefsDoc_.getItemsByName(QLatin1String(name));
  if (!items)
    return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QLatin1String(name));
  for (const QString& value : *items) {
    QAction* action = menu->addAction(value);
    // Captures the name as a bare pointer, so the string must live as long as the menu.
    connect(action, &QAction::triggered, this,
            [this, name, value] { dropMenuAction(name, value); });
  }
  dropMenus_[name] = menu;
  return menu;
}

void YDocAdditionalDescViewController::dropBtnAction(QToolButton* button)
{
  QMenu* menu = getMenuByName(getNameByDropBtn(button));
  if (!menu)
    return;
  // Takes the keyboard focus off the field being edited before the menu opens.
  setFocus();
  // popup returns at once; the choice arrives later through the action's triggered signal.
  menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

void YDocAdditionalDescViewController::dropMenuAction(const char* name, const QString& value)
{
  for (const Row& row : rows_) {
    // Names are compared by their text here, unlike in the menu map.
    if (!name || qstrcmp(row.name, name) != 0)
      continue;
    const QString old = controlText(row.control);
    // In an appending row "A" and a picked "B" give "A;B", while an empty field takes "B" without
    // a leading separator. In the other rows "B" replaces the text.
    setControlText(row.control,
                   row.append && !old.isEmpty() ? old + QLatin1Char(';') + value : value);
    return;
  }
}

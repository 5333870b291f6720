/*
 * Keeps one zoom type and value and shows them in an editable list between two step buttons. Typed
 * text, a chosen row and a step each end in a new type or value, a refreshed display and then
 * action(). Code that writes the public zoomValue directly must call validate() itself. The list
 * has 18, 17 or 14 rows depending on the layout mode, and its length alone tells which rows are
 * absent, so updatePopupList(), entryForShownIndex() and kEntries have to change together.
 */
#include "UIToolbar/YSZoomControl.h"

#include "Common/LocalizedString.h"
#include "Common/NSStringUtil.h"
#include "UIToolbar/YSToolbarFormatters.h"
#include "UIToolbar/YSToolbarImage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <cstdlib>

namespace {

// The list in full: five keyed entries, then the percentages.
struct ListEntry {
  // With a key the text is looked up for the user's language; without one the label is shown as it
  // stands.
  const char* key;
  const char* label;
  // When set, the entry selects this zoom type and its value is not used; when empty, the value is
  // the percentage.
  std::optional<int32_t> type;
  double value;
};
constexpr ListEntry kEntries[YSZoomControl::kFullListSize] = {
    {"generic_zoom_actualsize", "Actual Size", std::nullopt, 100},
    {"generic_zoom_fitpage", "Fit Page", 1, 0},
    {"generic_zoom_fitwidth", "Fit Width", 2, 0},
    {"generic_zoom_fitvisible", "Fit Visible", 4, 0},
    {"generic_zoom_fitheight", "Fit Height", 3, 0},
    {nullptr, "12.5%", std::nullopt, 12.5},
    {nullptr, "25%", std::nullopt, 25},
    {nullptr, "50%", std::nullopt, 50},
    {nullptr, "75%", std::nullopt, 75},
    {nullptr, "100%", std::nullopt, 100},
    {nullptr, "125%", std::nullopt, 125},
    {nullptr, "150%", std::nullopt, 150},
    {nullptr, "200%", std::nullopt, 200},
    {nullptr, "400%", std::nullopt, 400},
    {nullptr, "800%", std::nullopt, 800},
    {nullptr, "1600%", std::nullopt, 1600},
    {nullptr, "3200%", std::nullopt, 3200},
    {nullptr, "6400%", std::nullopt, 6400},
};
// The row of "Fit Visible", both in kEntries and in the full list.
constexpr int kFitVisibleIndex = 3;
constexpr int kFitCount = 4;

// The leading decimal number of a text, 0 when it starts with none.
double leadingNumber(const QString& text)
{
  // strtod() stops at the first character it cannot use, so "150%" gives 150 and "%" gives 0.
  const QByteArray bytes = text.trimmed().toLatin1();
  return std::strtod(bytes.constData(), nullptr);
}

QToolButton* stepButton(const char* image, const char* tooltip, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setIcon(QIcon(QPixmap::fromImage(YSToolbarImage(image))));
  button->setToolTip(LocalizedString::Lookup(QLatin1String(tooltip)));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

} // namespace

YSZoomComboBox::YSZoomComboBox(QWidget* parent) : KeyboardNavigationComboBox(parent)
{
  setEditable(true);
  // Typed text must not become a row, since rows are mapped to entries by the list's length.
  setInsertPolicy(QComboBox::NoInsert);
  // Completion would turn a typed "12" into "12.5%".
  setCompleter(nullptr);
  setFrame(false);
  setFocusPolicy(Qt::ClickFocus);
  lineEdit()->setAlignment(Qt::AlignCenter);
  // A line edit does not own its validator, so the combo box is made its parent.
  lineEdit()->setValidator(new YSZoomFormatter(this));
}

void YSZoomComboBox::paintEvent(QPaintEvent* event)
{
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect arrow =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  QComboBox::paintEvent(event);
  // The platform's arrow is painted over with a chevron.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(arrow, palette().color(QPalette::Base));
  const QPointF c = QRectF(arrow).center();
  painter.setPen(QPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray), 1));
  // The chevron is 10 wide and 5 high: around a centre of (10, 10) it runs from (5, 8) through
  // (10, 13) to (15, 8).
  painter.drawPolyline(
      QPolygonF{{c.x() - 5, c.y() - 2}, {c.x(), c.y() + 3}, {c.x() + 5, c.y() - 2}});
}

YSZoomControl::YSZoomControl(const QRect& rect, QWidget* parent) : QWidget(parent)
{
  setGeometry(rect);
  setFixedSize(rect.size());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  zoomOut_ = stepButton("collapse_16", "tooltip_zoomout", this);
  combo_ = new YSZoomComboBox(this);
  zoomIn_ = stepButton("expand_16", "tooltip_zoomin", this);
  for (QToolButton* button : {zoomOut_, zoomIn_})
    button->setFixedSize(rect.height(), rect.height());
  layout->addWidget(zoomOut_);
  layout->addWidget(combo_, 1);
  layout->addWidget(zoomIn_);
  combo_->setMaxVisibleItems(kFullListSize);
  for (int i = 0; i < kFullListSize; ++i)
    combo_->addItem(entryText(i));
  // Adding the first row makes it current, so the selection and text are cleared again.
  combo_->setCurrentIndex(-1);
  combo_->setEditText(QString());

  connect(zoomOut_, &QToolButton::clicked, this, &YSZoomControl::zoomout);
  connect(zoomIn_, &QToolButton::clicked, this, &YSZoomControl::zoomin);
  connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, &YSZoomControl::comboBoxAction);
  // activated() comes from the user's choice, not from rows that updatePopupList() adds or
  // removes.
  connect(combo_, &QComboBox::activated, this, &YSZoomControl::comboBoxSelectionDidChange);
}

QString YSZoomControl::entryText(int entry) const
{
  const ListEntry& row = kEntries[entry];
  return row.key ? LocalizedString::Lookup(QLatin1String(row.key)) : QLatin1String(row.label);
}

void YSZoomControl::setEnabled(bool enabled)
{
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  for (QWidget* child : {static_cast<QWidget*>(zoomOut_), static_cast<QWidget*>(combo_),
                         static_cast<QWidget*>(zoomIn_)})
    child->setEnabled(enabled);
  // Runs last because it may switch a step button off again at an end of the range; when disabled
  // it only blanks the text.
  validate();
}

QString YSZoomControl::zoomText() const
{
  return enabled_ ? NSStringFormatFloat(zoomValue) + QLatin1Char('%') : QString();
}

void YSZoomControl::writeZoomText()
{
  const QString text = zoomText();
  // Writing only on a difference leaves the cursor and selection alone.
  if (combo_->currentText() != text)
    combo_->setEditText(text);
}

void YSZoomControl::validate()
{
  writeZoomText();
  if (!enabled_)
    return;
  // Relies on kZoomRatio being in descending order: zooming in stops at 6400, zooming out at 6.25.
  zoomIn_->setEnabled(kZoomRatio.front() > zoomValue);
  zoomOut_->setEnabled(zoomValue > kZoomRatio.back());
}

void YSZoomControl::setZoomValue(double value)
{
  if (value == zoomValue)
    return;
  zoomValue = value;
  validate();
}

void YSZoomControl::send()
{
  emit action(this);
}

void YSZoomControl::comboBoxAction()
{
  const QString text = combo_->currentText();
  const double number = text.isEmpty() ? 0 : leadingNumber(text);
  // Empty, zero or unreadable input puts the current zoom's text back and announces nothing.
  if (number == 0) {
    validate();
    return;
  }
  // Confirming the percentage already in force is no change. Under a fit type the same number
  // still counts, because it sets the type back to 0.
  if (zoomType == 0 && number == zoomValue)
    return;
  zoomType = 0;
  setZoomValue(number);
  send();
}

YSZoomControl::Entry YSZoomControl::entryForShownIndex(int index) const
{
  // With 17 rows "Fit Visible" is absent, so shown row 3 is entry 4. With 14 rows all four fit
  // entries are absent, so shown row 1 is entry 5, 12.5%.
  const int count = combo_->count();
  if (count == kFullListSize - 1 && index > 2)
    index += 1;
  else if (count < kFullListSize - 1 && index > 0)
    index += kFitCount;
  if (index < 0 || index >= kFullListSize)
    return {};
  return {kEntries[index].type, kEntries[index].value};
}

void YSZoomControl::comboBoxSelectionDidChange(int index)
{
  if (index < 0)
    return;
  const Entry entry = entryForShownIndex(index);
  // A fit row changes only the type and leaves zoomValue as it was.
  if (entry.type) {
    zoomType = *entry.type;
  } else {
    zoomType = 0;
    setZoomValue(entry.value);
  }
  send();
}

void YSZoomControl::step(bool in)
{
  // A step first drops whatever was typed and not confirmed.
  combo_->lineEdit()->clearFocus();
  writeZoomText();
  // Steps within 0.001 of the value are the value itself.
  std::optional<double> next;
  // From 110, zooming in passes 6400 down to 125 and keeps the last match, 125; zooming out stops
  // at the first ratio below, 100.
  for (const double ratio : kZoomRatio) {
    if (in && ratio > zoomValue + 0.001)
      next = ratio; // descending: the last match is the smallest
    if (!in && ratio < zoomValue - 0.001) {
      next = ratio;
      break;
    }
  }
  if (!next)
    return;
  zoomType = 0;
  setZoomValue(*next);
  send();
}

void YSZoomControl::zoomin()
{
  step(true);
}

void YSZoomControl::zoomout()
{
  step(false);
}

void YSZoomControl::updatePopupList(int mode)
{
  const int count = combo_->count();
  const QString shown = combo_->currentText();
  if (mode >= 3 && mode <= 6) {
    // The full list loses just "Fit Visible". The short list gains entries 4, 2 and 1, each
    // inserted at row 1, so they end up in the order 1, 2, 4.
    if (count == kFullListSize)
      combo_->removeItem(kFitVisibleIndex);
    else if (count < kFullListSize - 1)
      for (int entry : {4, 2, 1})
        combo_->insertItem(1, entryText(entry));
  } else if (mode == 7) {
    // Removes row 1 until 14 rows are left: four times from 18, three times from 17. The bound
    // uses the count taken at the start, so it does not shift as rows go.
    if (count >= kFullListSize - 1)
      for (int i = 0; i < count - (kFullListSize - kFitCount); ++i)
        combo_->removeItem(1);
  } else {
    if (count == kFullListSize - 1)
      combo_->insertItem(kFitVisibleIndex, entryText(kFitVisibleIndex));
    else if (count < kFullListSize - 1)
      for (int entry = 1; entry <= kFitCount; ++entry)
        combo_->insertItem(entry, entryText(entry));
  }
  // Changing rows can replace the edit text, so the text shown before is put back.
  if (combo_->count() != count && combo_->currentText() != shown)
    combo_->setEditText(shown);
}

int getZoomControlWidth(const QString& language)
{
  // The first code found anywhere in the name decides: "fr-CA" gives 225, and a name with none of
  // them gives 150.
  static const std::pair<const char*, int> kWidths[] = {
      {"it", 200}, {"fr", 225}, {"de", 180}, {"es", 225}, {"ja", 200}};
  for (const auto& [part, width] : kWidths)
    if (language.contains(QLatin1String(part), Qt::CaseSensitive))
      return width;
  return 150;
}

int getZoomControlWidth()
{
  // The desktop's first interface language is the user's preferred one here.
  return getZoomControlWidth(QLocale::system().uiLanguages().value(0));
}

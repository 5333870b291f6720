/*
 * Shows the text style and colour of a set of bookmarks in a combo box and a colour button, and
 * writes the user's choice back to them. setData supplies the document and bookmarks, updateState
 * reads the engine into the controls, and onChange runs it again when a shown bookmark changes.
 * The widget signals lead through popupStyleClicked and colorChanged to setStyle and setColor,
 * which fill one undo record and pass it to addRecord. updateState does nothing while the page is
 * disabled, so setEnabled(true) has to come before setData for the controls to be filled.
 */
#include "BuildinPanel/Bookmark/YSBmApController.h"

#include "Common/LocalizedString.h"
#include "Common/YSColorButton.h"
#include "DVAPI/DVImageResources.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/BookmarkHistory.h"
#include "DocCore/YSBmHisData.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QGridLayout>
#include <QLabel>

#include <memory>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Membership goes by BookmarkKey, not by comparing the handles themselves.
bool containsBookmark(const QList<DDBookmark>& list, DDBookmark bookmark)
{
  const uint64_t key = BookmarkKey(bookmark);
  for (DDBookmark b : list) {
    if (BookmarkKey(b) == key)
      return true;
  }
  return false;
}

// All four components as stored, alpha included.
bool sameComponents(const QColor& a, const QColor& b)
{
  float ar = 0, ag = 0, ab = 0, aa = 0;
  float br = 0, bg = 0, bb = 0, ba = 0;
  a.toRgb().getRgbF(&ar, &ag, &ab, &aa);
  b.toRgb().getRgbF(&br, &bg, &bb, &ba);
  return ar == br && ag == bg && ab == bb && aa == ba;
}

// Takes over the caller's reference to the record. A record without items is not put into the
// history, so a choice that changes nothing leaves no undo step, but it is released all the same.
void addRecord(DVDoc doc, YSBmMultiHisData* record)
{
  if (!record->items.empty())
    AddBookmarkHistory(doc, record);
  record->release();
}

} // namespace

YSBmApController::YSBmApController(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("YSBmApController"));
  labelStyle_ = new QLabel(localized("bookmark_property_style"), this);
  labelColor_ = new QLabel(localized("bookmark_property_color"), this);
  popupStyle_ = new KeyboardNavigationComboBox(this);
  popupStyle_->setObjectName(QStringLiteral("popupStyle"));
  // The order is fixed by the index arithmetic in updateState and the switch in popupStyleClicked:
  // 0 regular, 1 bold, 2 italic, 3 both.
  for (const char* key : {"bookmark_style_regular", "bookmark_style_bold", "bookmark_style_italic",
                          "bookmark_style_bolditalic"})
    popupStyle_->addItem(localized(key));
  btnColor_ = new YSColorButton(this);
  btnColor_->setObjectName(QStringLiteral("btnColor"));
  btnColor_->setFixedSize(44, 22);
  btnColor_->setUnknownImage(LoadImage("color_varies_16", "png"));
  // QComboBox emits activated on a user's choice only, so the setCurrentIndex calls in updateState
  // do not come back as style changes.
  connect(popupStyle_, qOverload<int>(&QComboBox::activated), this,
          &YSBmApController::popupStyleClicked);
  connect(btnColor_, &YSColorButton::colorAction, this, &YSBmApController::colorChanged);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(15, 15, 15, 15);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(12);
  grid->addWidget(labelStyle_, 0, 0);
  grid->addWidget(popupStyle_, 0, 1);
  grid->addWidget(labelColor_, 1, 0);
  grid->addWidget(btnColor_, 1, 1, Qt::AlignLeft);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  setEnabled(false);
}

YSBmApController::~YSBmApController() = default;

// Switches the controls and the flag that updateState and onChange test. It does not read the
// bookmarks: after enabling, setData or updateState must run to show current values.
void YSBmApController::setEnabled(bool enabled)
{
  for (QWidget* control : {static_cast<QWidget*>(labelStyle_), static_cast<QWidget*>(labelColor_),
                           static_cast<QWidget*>(popupStyle_), static_cast<QWidget*>(btnColor_)})
    control->setEnabled(enabled);
  enabled_ = enabled;
}

void YSBmApController::setData(DVDoc doc, const QList<DDBookmark>& bookmarks)
{
  if (doc && !bookmarks.isEmpty()) {
    doc_ = doc;
    bookmarks_ = bookmarks;
    updateState();
  } else {
    // With no document or no bookmarks the page forgets its old selection, so that a later
    // onChange or click cannot reach those bookmarks.
    doc_ = nullptr;
    bookmarks_.clear();
    setEnabled(false);
  }
}

void YSBmApController::onChange(DVDoc doc, DDBookmark bookmark)
{
  if (enabled_ && doc && doc == doc_ && BookmarkIsValid(bookmark) &&
      containsBookmark(bookmarks_, bookmark))
    updateState();
}

// Compares every other bookmark with the first one. A bold first bookmark and a bold italic second
// one make the style vary, while their colours may still agree and be shown.
void YSBmApController::updateState()
{
  if (!enabled_ || bookmarks_.isEmpty())
    return;
  bool bold = false;
  bool italic = false;
  GetBookmarkTextStyle(bookmarks_.front(), &bold, &italic);
  const QColor color = GetBookmarkTextColor(bookmarks_.front());
  bool styleVaries = false;
  bool colorVaries = false;
  // The scan ends early once both properties are known to differ, as further bookmarks cannot
  // alter the result.
  for (qsizetype i = 1; i < bookmarks_.size() && !(styleVaries && colorVaries); ++i) {
    if (!styleVaries) {
      bool b = false;
      bool it = false;
      GetBookmarkTextStyle(bookmarks_[i], &b, &it);
      styleVaries = b != bold || it != italic;
    }
    if (!colorVaries)
      colorVaries = !sameComponents(GetBookmarkTextColor(bookmarks_[i]), color);
  }
  const QString varies = localized("generic_varies");
  // The "varies" row exists only while the styles differ. It is looked up first, so that repeated
  // updates neither add it twice nor leave it behind.
  const int variesIndex = popupStyle_->findText(varies, Qt::MatchExactly);
  if (styleVaries) {
    if (variesIndex < 0)
      popupStyle_->addItem(varies);
    popupStyle_->setCurrentIndex(popupStyle_->findText(varies, Qt::MatchExactly));
  } else {
    if (variesIndex >= 0)
      popupStyle_->removeItem(variesIndex);
    // Bold counts 1 and italic 2, which gives the row directly: bold italic is 1 + 2 = 3.
    popupStyle_->setCurrentIndex((bold ? 1 : 0) + (italic ? 2 : 0));
  }
  if (colorVaries)
    btnColor_->setDisplay(YSColorButton::kShowUnknown);
  else
    btnColor_->setColor(YSColorButton::kShowColor, color);
}

void YSBmApController::popupStyleClicked()
{
  switch (popupStyle_->currentIndex()) {
  case 0:
    setStyle(false, false);
    break;
  case 1:
    setStyle(true, false);
    break;
  case 2:
    setStyle(false, true);
    break;
  case 3:
    setStyle(true, true);
    break;
  // The "varies" row comes after the four styles, at index 4, and choosing it changes nothing.
  default:
    break;
  }
}

void YSBmApController::colorChanged()
{
  // While the button shows the unknown image there is no single colour to apply.
  if (btnColor_->display() == YSColorButton::kShowColor)
    setColor(btnColor_->color());
}

// Bookmarks that have the style already are left out of the record, so undo touches only those
// that changed. The old values are read before the engine call overwrites them.
void YSBmApController::setStyle(bool bold, bool italic)
{
  auto* record = new YSBmHisData_Style;
  for (DDBookmark bookmark : bookmarks_) {
    if (!BookmarkIsValid(bookmark))
      continue;
    bool oldBold = false;
    bool oldItalic = false;
    GetBookmarkTextStyle(bookmark, &oldBold, &oldItalic);
    if (oldBold == bold && oldItalic == italic)
      continue;
    SetBookmarkTextStyle(bookmark, bold, italic);
    auto item = std::make_unique<YSBmHisDataItem_Style>();
    // The record names the bookmark by its position in the outline, not by its handle.
    item->pos = GetBookmarkPosition(bookmark);
    item->bBoldOld = oldBold;
    item->bItalicOld = oldItalic;
    item->bBoldNew = bold;
    item->bItalicNew = italic;
    record->items.push_back(std::move(item));
  }
  addRecord(doc_, record);
}

void YSBmApController::setColor(const QColor& color)
{
  if (!color.isValid())
    return;
  // Converted once, so that the value compared, stored and recorded as new is the same RGB colour.
  const QColor rgb = color.toRgb();
  auto* record = new YSBmHisData_Color;
  for (DDBookmark bookmark : bookmarks_) {
    if (!BookmarkIsValid(bookmark))
      continue;
    const QColor current = GetBookmarkTextColor(bookmark);
    if (sameComponents(current, rgb))
      continue;
    SetBookmarkTextColor(bookmark, rgb);
    auto item = std::make_unique<YSBmHisDataItem_Color>();
    item->pos = GetBookmarkPosition(bookmark);
    item->clrOld = current;
    item->clrNew = rgb;
    record->items.push_back(std::move(item));
  }
  addRecord(doc_, record);
}

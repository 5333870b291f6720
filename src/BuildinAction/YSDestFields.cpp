/*
 * Builds and runs the controls that describe a destination either by page and zoom or by name. The
 * show methods load an existing destination into the controls, selectKind turns on one half of
 * them, and readDest turns the active half back into a record. There is little state besides the
 * controls: the name lives in its label and the zoom choice in the popup's index, with customZoom
 * holding the value behind the custom item. Two free functions translate between fit types and
 * popup indexes and have to stay in step with each other and with the order of the popup's items.
 */
#include "BuildinAction/YSDestFields.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YSChooseDestDlg.h"
#include "BuildinAction/YuDestination.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/PageNumberCheck.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/du.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include <cstring>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

bool is(DUAtom fit, const char* name)
{
  // Atoms are interned, so equal atoms mean equal strings.
  return fit == DUAtomFromString(name);
}

QLabel* newLabel(const char* key, const char* name, QWidget* parent)
{
  auto* label = new QLabel(key ? localized(key) : QString(), parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

} // namespace

QString YuDestNameText(const _t_DVDestInfo& info)
{
  if (!info.namedDest || info.nameLength <= 0)
    return QString();
  // The text is built from the stated length, not up to a terminator. It is a temporary of the
  // engine and is destroyed once the QString has been made.
  DUText text = DUTextFromSizedDDText(info.namedDest, info.nameLength);
  const QString name = NSStringFromASText(text);
  DUTextDestroy(text);
  return name;
}

int YuZoomIndexForDest(const _t_DVDestInfo& info)
{
  const DUAtom fit = info.fitType;
  if (is(fit, "XYZ")) {
    // Zoom is a fixed-point number with 0x10000 as 1.0. So 0x10000 gives choice 1, 0 gives choice
    // 4, and 0x18000 (150 %) gives the custom choice.
    if (info.zoom == 0x10000)
      return 1;
    return info.zoom == 0 ? 4 : kZoomChoiceCustom;
  }
  if (is(fit, "FitH"))
    return 2;
  if (is(fit, "FitB") || is(fit, "FitBH") || is(fit, "FitBV"))
    return 3;
  if (is(fit, "FitV"))
    return 5;
  if (is(fit, "FitR"))
    return kZoomChoiceCustom;
  return 0;
}

// The fit choices leave info->zoom as the caller set it; only the "XYZ" choices write it. Callers
// therefore fill in the zoom first, as readDest does.
void YuApplyZoomIndex(int index, DUFixed customZoom, _t_DVDestInfo* info)
{
  switch (index) {
  case 0:
    info->fitType = DUAtomFromString("Fit");
    break;
  case 2:
    info->fitType = DUAtomFromString("FitH");
    break;
  case 3:
    info->fitType = DUAtomFromString("FitBH");
    break;
  case 4:
    info->fitType = DUAtomFromString("XYZ");
    info->zoom = 0;
    break;
  case 5:
    info->fitType = DUAtomFromString("FitV");
    break;
  case kZoomChoiceCustom:
    info->fitType = DUAtomFromString("XYZ");
    info->zoom = customZoom;
    break;
  // Takes index 1, and also the -1 a combo box reports when nothing is selected.
  default:
    info->fitType = DUAtomFromString("XYZ");
    info->zoom = 0x10000;
    break;
  }
}

YSDestFields::YSDestFields(QWidget* parent) : QObject(parent)
{
  radioPage = new QRadioButton(localized("action_dialog_goto_bypage"), parent);
  radioPage->setObjectName(QStringLiteral("radioPage"));
  radioName = new QRadioButton(localized("action_dialog_goto_byname"), parent);
  radioName->setObjectName(QStringLiteral("radioName"));
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(radioPage);
  kinds->addButton(radioName);
  connect(kinds, &QButtonGroup::buttonClicked, this, &YSDestFields::radioClicked);

  labelPage = newLabel("action_dialog_goto_page", "labelPage", parent);
  editPage = new KeyboardNavigationTextField(parent);
  editPage->setObjectName(QStringLiteral("editPage"));
  editPage->setFixedWidth(80);
  labelOf = newLabel("action_dialog_goto_of", "labelOf", parent);
  labelCount = newLabel(nullptr, "labelCount", parent);
  labelZoom = newLabel("action_dialog_goto_zoom", "labelZoom", parent);
  popupZoom = new KeyboardNavigationComboBox(parent);
  popupZoom->setObjectName(QStringLiteral("popupZoom"));
  // The order is the index that YuZoomIndexForDest returns and YuApplyZoomIndex takes. These six
  // items fill 0 to 5, so a custom item appended later lands on kZoomChoiceCustom. A new choice
  // has to change all of these together.
  for (const char* key :
       {"action_zoom_fitpage", "action_zoom_actualsize", "action_zoom_fitwidth",
        "action_zoom_fitvisible", "action_zoom_inheritzoom", "action_zoom_fitheight"})
    popupZoom->addItem(localized(key));
  labelName = newLabel("action_dialog_goto_name", "labelName", parent);
  labelNameVal = newLabel(nullptr, "labelNameVal", parent);
  labelNameVal->setWordWrap(true);
  // Long names wrap, but take at most three lines of the dialog.
  labelNameVal->setMaximumHeight(labelNameVal->fontMetrics().lineSpacing() * 3);
  labelNameVal->setMinimumWidth(200);
  btnBrowse = YSActionDialogButton("action_dialog_goto_browse", "btnBrowse");
  btnBrowse->setParent(parent);

  // Made without a parent: the dialog that uses grid() has to put it into its own layout.
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(8);
  grid_->setVerticalSpacing(10);
  grid_->addWidget(radioPage, 0, 0, 1, 5);
  grid_->addWidget(labelPage, 1, 0);
  grid_->addWidget(editPage, 1, 1);
  grid_->addWidget(labelOf, 1, 2);
  grid_->addWidget(labelCount, 1, 3, 1, 2);
  grid_->addWidget(labelZoom, 2, 0);
  grid_->addWidget(popupZoom, 2, 1, 1, 4);
  grid_->addWidget(radioName, 3, 0, 1, 5);
  grid_->addWidget(labelName, 4, 0);
  grid_->addWidget(labelNameVal, 4, 1, 1, 3);
  grid_->addWidget(btnBrowse, 4, 4);
}

void YSDestFields::enablePage(bool enable)
{
  for (QWidget* control : {static_cast<QWidget*>(labelPage), static_cast<QWidget*>(editPage),
                           static_cast<QWidget*>(labelOf), static_cast<QWidget*>(labelCount),
                           static_cast<QWidget*>(labelZoom), static_cast<QWidget*>(popupZoom)})
    control->setEnabled(enable);
}

void YSDestFields::enableName(bool enable)
{
  labelName->setEnabled(enable);
  labelNameVal->setEnabled(enable);
  btnBrowse->setEnabled(enable);
}

void YSDestFields::radioClicked()
{
  const bool page = radioPage->isChecked();
  enablePage(page);
  enableName(!page);
}

void YSDestFields::selectKind(bool page)
{
  // An exclusive group ignores switching off its checked button. Going from page to name, the
  // first call therefore does nothing, and the second turns radioName on, which turns radioPage
  // off.
  radioPage->setChecked(page);
  radioName->setChecked(!page);
  // buttonClicked is sent for user clicks, not for setChecked, so the enabled states are brought
  // up to date by hand.
  radioClicked();
}

void YSDestFields::showPage(const YSPageLabels& labels, int32_t page, int32_t pageCount)
{
  labelCount->setText(labels.getLastPageLabelText(pageCount - 1));
  // Page numbers are zero-based here; a negative one, meaning no page, shows the first page's
  // label.
  editPage->setText(labels.getLabelText(page < 0 ? 0 : page));
}

void YSDestFields::showZoom(const _t_DVDestInfo& info)
{
  const int index = YuZoomIndexForDest(info);
  const QString custom = localized("action_zoom_custom");
  // The custom item can only be the last one, after the six fixed items.
  const bool hasCustom = popupZoom->count() > kZoomChoiceCustom &&
                         popupZoom->itemText(popupZoom->count() - 1) == custom;
  // The list is corrected before the index is set, because index 6 can be selected only while the
  // item exists. Going from 150 % to 100 % removes item 6 and then selects item 1.
  if (index == kZoomChoiceCustom) {
    customZoom = info.zoom;
    if (!hasCustom)
      popupZoom->addItem(custom);
  } else if (hasCustom) {
    popupZoom->removeItem(popupZoom->count() - 1);
  }
  popupZoom->setCurrentIndex(index);
}

void YSDestFields::showName(const QString& name)
{
  labelNameVal->setText(name.isEmpty() ? localized("action_destname_notspecified_label") : name);
}

QString YSDestFields::chosenName() const
{
  const QString text = labelNameVal->text();
  // The label is the only store of the name, so the placeholder must come from the same key that
  // showName uses.
  return text == localized("action_destname_notspecified_label") ? QString() : text;
}

void YSDestFields::browseName(DDDoc doc)
{
  QStringList names;
  // No document and a document without names end in the same alert, and the chooser is not opened.
  if (doc)
    YuGetNamedDests(doc, names);
  if (names.isEmpty()) {
    AVAlertNoteString(localized("action_destname_not_exist"));
    return;
  }
  YSChooseDestDlg chooser;
  DVAppBeginModal(nullptr);
  const int64_t answer = chooser.runModal(names, chosenName());
  DVAppEndModal();
  const QString chosen = chooser.getSelectedName();
  // A row stays selected after Cancel too, so the answer has to be checked as well as the name.
  if (answer == 1 && !chosen.isEmpty())
    labelNameVal->setText(chosen);
}

bool YSDestFields::readDest(_t_DVDestInfo* info, const YSPageLabels* labels, int32_t pageCount,
                            DUFixed currentZoom, const _t_DUFixedRect& rect) const
{
  // Clearing the record leaves namedDest null for the page kind, which is how YuDestNameText and
  // YuSetGoToRInfoToAction tell the two kinds apart.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  if (radioPage->isChecked()) {
    const int32_t page = CheckPageNumberEx(editPage->text(), labels, pageCount, true);
    if (page < 0) {
      editPage->setFocus();
      return false;
    }
    // The check answers a one-based number and the record holds a zero-based one: 5 is stored as
    // 4.
    info->pageNum = page - 1;
    info->zoom = currentZoom;
    info->destRect = rect;
    YuApplyZoomIndex(popupZoom->currentIndex(), customZoom, info);
    return true;
  }
  const QString name = chosenName();
  if (name.isEmpty()) {
    AVAlertNoteString(localized("action_destname_notspecified_error"));
    return false;
  }
  const QByteArray bytes = YuDestNameBytes(name);
  // The block goes out with info, so whoever receives the record has to release it. A name of 5
  // bytes takes a block of 6 with the terminator, while nameLength stays 5.
  info->namedDest = static_cast<char*>(DUmalloc(static_cast<std::size_t>(bytes.size()) + 1));
  std::memcpy(info->namedDest, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  info->namedDest[bytes.size()] = '\0';
  info->nameLength = static_cast<int32_t>(bytes.size());
  info->fitType = 0;
  return true;
}

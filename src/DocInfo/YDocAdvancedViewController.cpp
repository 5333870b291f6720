/*
 * Shows the binding side and the document language in two combo boxes and writes the choices back
 * to option_. The constructor only builds the controls; the first showEvent runs loadView, which
 * fills them once from the language table and option_, so option_ and avDoc_ need to be set by
 * then. onOK goes through updateDataOption, which changes option_ alone.
 */
#include "DocInfo/YDocAdvancedViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVDocPerm.h"
#include "DocInfo/YDocInfoLanguage.h"
#include "DocInfo/YDocInfoReadOption.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

YDocAdvancedViewController::YDocAdvancedViewController(QWidget* parent) : YDocAdvancedPage(parent)
{
  setObjectName(QStringLiteral("YDocAdvancedViewController"));
  setWindowTitle(text("IDS_DOCUINFO_ADVANCED"));
  auto* readingOptionBox = new QGroupBox(text("IDS_DOCINFO_READING_OPTIONS"), this);
  directionPopupBtn_ = new QComboBox(readingOptionBox);
  languagePopupBtn_ = new QComboBox(readingOptionBox);
  auto* form = new QFormLayout(readingOptionBox);
  form->addRow(text("IDS_DOCINFO_BINDING"), directionPopupBtn_);
  form->addRow(text("IDS_DOCINFO_LANGUAGE"), languagePopupBtn_);
  auto* box = new QVBoxLayout(this);
  box->addWidget(readingOptionBox);
  box->addStretch(1);
}

// Skips a row whose key equals the one before it, so the keys A, A, B give two titles.
QStringList YDocAdvancedViewController::languageTitles()
{
  QStringList titles;
  const char* previous = nullptr;
  for (int32_t i = 0; i < getLangCodeCount(); ++i) {
    const char* key = getLangRow(i).titleKey;
    // The rows of one title are adjacent.
    if (previous && std::strcmp(previous, key) == 0)
      continue;
    previous = key;
    titles.append(getLangTitle(i));
  }
  return titles;
}

void YDocAdvancedViewController::setCtrlStateByDoc()
{
  const bool enabled = DVDocPermRequest(avDoc_, 1, 4) != 0;
  directionPopupBtn_->setEnabled(enabled);
  languagePopupBtn_->setEnabled(enabled);
}

void YDocAdvancedViewController::loadView()
{
  if (viewLoaded_)
    return;
  viewLoaded_ = true;
  setCtrlStateByDoc();
  languagePopupBtn_->clear();
  languagePopupBtn_->addItems(languageTitles());
  // addItems on an empty box selects its first item, so the index is set outright: -1, from
  // indexOf or a missing option_, clears the selection, and updateDataOption then leaves the
  // language alone.
  languagePopupBtn_->setCurrentIndex(
      option_ ? static_cast<int>(languageTitles().indexOf(option_->language)) : -1);
  directionPopupBtn_->clear();
  directionPopupBtn_->addItems(
      {text("IDS_READ_OPTIONS_BIND_LEFT"), text("IDS_READ_OPTIONS_BIND_RIGHT")});
  directionPopupBtn_->setCurrentIndex(option_ && option_->rightBinding ? 1 : 0);
}

void YDocAdvancedViewController::updateDataOption()
{
  // Before loadView the boxes are empty, and their index of -1 would be stored as left binding.
  if (!option_ || !viewLoaded_)
    return;
  // With no item selected (no language, or a code the table lacks) the
  // copy keeps its language rather than erasing the document's.
  if (languagePopupBtn_->currentIndex() >= 0)
    option_->language = languagePopupBtn_->currentText();
  // Index 1 means right because of the order in which loadView adds the two items.
  option_->rightBinding = directionPopupBtn_->currentIndex() == 1;
}

void YDocAdvancedViewController::onOK()
{
  updateDataOption();
}

void YDocAdvancedViewController::showEvent(QShowEvent* event)
{
  loadView();
  YDocAdvancedPage::showEvent(event);
}

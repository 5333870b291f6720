/*
 * Builds and runs a small modal dialog with one text field. The constructor lays out the widgets
 * once; runModal then loads the current text, runs the dialog and reduces its result to one of
 * three answers. The field keeps its text after the dialog ends, so getDescription can be read
 * once runModal has returned.
 */
#include "BuildinPanel/Attachment/YSAttachDescDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

constexpr int kSpacing = 15;
constexpr int kFieldWidth = 300;

} // namespace

YSAttachDescDlg::YSAttachDescDlg() : editDesc_(new QLineEdit(this))
{
  setWindowTitle(localized("attachment_descdlg_title"));
  editDesc_->setFixedWidth(kFieldWidth);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->setSpacing(kSpacing);
  fieldRow->addStretch();
  fieldRow->addWidget(new QLabel(localized("attachment_descdlg_desclabel"), this));
  fieldRow->addWidget(editDesc_);
  auto* cancel = new QPushButton(localized("generic_cancel"), this);
  auto* ok = new QPushButton(localized("generic_ok"), this);
  ok->setDefault(true);
  // Cancel calls done(0) itself, because reject() is overridden to end with kClosed and the two
  // answers must stay apart.
  connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(kSpacing);
  buttonRow->addStretch();
  buttonRow->addWidget(cancel);
  buttonRow->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(kSpacing);
  outer->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
  outer->addLayout(fieldRow);
  outer->addLayout(buttonRow);
}

int YSAttachDescDlg::runModal(const QString& text)
{
  editDesc_->setText(text);
  adjustSize();
  // Escape and the window's close button both end here as "closed".
  setResult(kClosed);
  const int answer = DVRunModalDialog(*this);
  // Whatever else the runner returns is folded into kClosed, so callers have three values to
  // handle.
  return answer == 1 || answer == 0 ? answer : kClosed;
}

QString YSAttachDescDlg::getDescription() const
{
  return editDesc_->text();
}

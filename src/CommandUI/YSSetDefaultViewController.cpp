/*
 * Builds a small popup with one wrapped label, fills it with a localized explanation plus an
 * optional detail, and places it under a given widget.
 */
#include "CommandUI/YSSetDefaultViewController.h"

#include "Common/LocalizedString.h"

#include <QLabel>
#include <QVBoxLayout>

YSSetDefaultViewController::YSSetDefaultViewController() : QWidget(nullptr, Qt::Popup)
{
  setObjectName(QStringLiteral("YSSetDefaultViewController"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  // Made without a parent; adding it to the layout hands it to this widget.
  label_ = new QLabel;
  label_->setWordWrap(true);
  label_->setMaximumWidth(320);
  layout->addWidget(label_);
}

void YSSetDefaultViewController::showBelow(QWidget* anchor, const QString& detail)
{
  QString text = LocalizedString::Lookup(QStringLiteral("prefs_setdefault_failed"));
  if (!detail.isEmpty())
    text += QStringLiteral("\n\n") + detail;
  label_->setText(text);
  // The new text may need another size, so this precedes showing.
  adjustSize();
  if (anchor)
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  show();
}

QString YSSetDefaultViewController::text() const
{
  return label_->text();
}

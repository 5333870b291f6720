/*
 * Shows page and count in one field and turns edited text back into a page jump. The base class
 * keeps the page and calls validateTexts to rewrite the field.
 */
#include "UIToolbar/YSPageControl.h"

#include <QAbstractButton>

void YSPageControl::setParts(QAbstractButton* prev, QAbstractButton* next, YSPageTextField* field)
{
  setButtons(prev, next);
  editPage_ = field;
  if (field)
    connect(field, &QLineEdit::editingFinished, this, &YSPageControl::controlTextDidEndEditing);
}

QList<QWidget*> YSPageControl::controls() const
{
  return YSPageStepControl::controls() << editPage_.data();
}

void YSPageControl::validateTexts(bool inRange)
{
  if (!editPage_)
    return;
  editPage_->setText(inRange ? QStringLiteral("%1/%2").arg(pageNum()).arg(numPages()) : QString());
}

void YSPageControl::controlTextDidEndEditing()
{
  if (!editPage_)
    return;
  const QString text = editPage_->text();
  if (text.isEmpty()) {
    validate();
    return;
  }
  // The alert names the typed page without the count the field showed.
  QString alertText = text;
  // With 12 pages, "15/12" loses "/12" and the alert names "15".
  const QString countTail = QStringLiteral("/%1").arg(numPages());
  if (alertText.endsWith(countTail) && alertText.size() > countTail.size())
    alertText.chop(countTail.size());
  const int64_t page = YSLeadingInteger(text);
  // Rewrites the field after a refused page, and also when the typed page is now current, so "3"
  // becomes "3/12".
  if (!goToTypedPage(page, alertText) || page == pageNum())
    validate();
}

/*
 * Keeps the page, the count and the enabled state behind the page controls. Changes to them end in
 * validate(), which sets the buttons and then lets the subclass update its texts. Button clicks
 * pass through prevPage or nextPage to step(), which either hands the step over or changes the
 * page and announces it.
 */
#include "UIToolbar/YSPageStepControl.h"

#include "DVAPI/FrameBridge.h"

#include <QAbstractButton>

#include <cstdlib>

YSPageStepControl::YSPageStepControl(QWidget* parent) : QWidget(parent) {}

void YSPageStepControl::setButtons(QAbstractButton* prev, QAbstractButton* next)
{
  btnPrev_ = prev;
  btnNext_ = next;
  if (prev)
    connect(prev, &QAbstractButton::clicked, this, &YSPageStepControl::prevPage);
  if (next)
    connect(next, &QAbstractButton::clicked, this, &YSPageStepControl::nextPage);
}

QList<QWidget*> YSPageStepControl::controls() const
{
  return {btnPrev_.data(), btnNext_.data()};
}

void YSPageStepControl::setEnabled(bool enabled)
{
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  for (QWidget* control : controls())
    if (control)
      control->setEnabled(enabled);
  // Must follow the loop, which has just enabled both buttons whatever the page.
  validate();
}

void YSPageStepControl::setPageNum(int64_t page)
{
  if (page == pageNum_)
    return;
  pageNum_ = page;
  validate();
}

void YSPageStepControl::setNumPages(int64_t count)
{
  if (count == numPages_)
    return;
  numPages_ = count;
  validate();
}

void YSPageStepControl::validate()
{
  // Page 1 of 3 enables only next, page 3 of 3 only previous, and page 0 of 0 neither.
  const bool inRange = enabled_ && pageNum_ >= 1 && pageNum_ <= numPages_;
  if (enabled_) {
    if (btnPrev_)
      btnPrev_->setEnabled(inRange && pageNum_ > 1);
    if (btnNext_)
      btnNext_->setEnabled(inRange && pageNum_ < numPages_);
  }
  validateTexts(inRange);
}

void YSPageStepControl::sendAction()
{
  emit action(this);
}

void YSPageStepControl::step(int delta)
{
  // A step handed over leaves pageNum_ as it was; the receiver reports the new page through
  // setPageNum.
  if (delta < 0 && handsOver(&YSPageStepControl::actionPrevPage)) {
    emit actionPrevPage(this);
    return;
  }
  if (delta > 0 && handsOver(&YSPageStepControl::actionNextPage)) {
    emit actionNextPage(this);
    return;
  }
  pageNum_ += delta;
  // Validating first lets receivers of action() find the buttons and texts already updated.
  validate();
  sendAction();
}

void YSPageStepControl::prevPage()
{
  if (pageNum_ < 2)
    return;
  step(-1);
}

void YSPageStepControl::nextPage()
{
  if (pageNum_ >= numPages_)
    return;
  step(+1);
}

bool YSPageStepControl::goToTypedPage(int64_t page, const QString& alertText)
{
  if (page < 1 || page > numPages_) {
    AVAlertInvalidPage(alertText);
    return false;
  }
  if (page == pageNum_)
    return true;
  pageNum_ = page;
  validate();
  sendAction();
  return true;
}

int64_t YSLeadingInteger(const QString& text)
{
  // "3/12" gives 3 and "abc" gives 0, which goToTypedPage refuses. strtoll holds overlong numbers
  // at the 64-bit limits.
  const QByteArray bytes = text.trimmed().toLatin1();
  return std::strtoll(bytes.constData(), nullptr, 10);
}

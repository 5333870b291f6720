/*
 * Builds the page item with its arrows, field and count label, and sends a confirmed page entry
 * onward. The base class holds the page and the enabled state; this class adds its field and label
 * to the controls that follow that state. Texts are only cleared here, when the page is out of
 * range or the control is disabled, and are otherwise left as they are.
 */
#include "UIToolbar/YSPageNavigationControl.h"

#include "Common/LocalizedString.h"
#include "Common/StartupDeferral.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace {

// Returns a button without a parent; the constructor's layout takes it in. NoFocus keeps a click
// on an arrow from pulling the keyboard focus out of the page field.
QToolButton* arrowButton(QStyle::StandardPixmap icon, const char* tooltip, int side)
{
  auto* button = new QToolButton;
  // The style's arrows are looked up in the desktop's icon theme, whose
  // index is read at the first lookup: while a launch brings up page 1,
  // after it.
  StartupDeferral::defer([button = QPointer<QToolButton>(button), icon] {
    // The button may be deleted before the deferred call runs; the QPointer is then null.
    if (button)
      button->setIcon(QApplication::style()->standardIcon(icon));
  });
  button->setToolTip(LocalizedString::Lookup(QLatin1String(tooltip)));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(side, side);
  return button;
}

} // namespace

YSVerticalCenteredTextField::YSVerticalCenteredTextField(QWidget* parent)
    : KeyboardNavigationTextField(parent)
{
  // A line edit centres its text vertically by itself.
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setFrame(false);
}

YSPageLabelTextField::YSPageLabelTextField(QWidget* parent) : QLabel(parent) {}

void YSPageLabelTextField::setEnabled(bool enabled)
{
  // QWidget::setEnabled is not virtual, so this version runs only when called through the label's
  // own type.
  QLabel::setEnabled(enabled);
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText,
                  QApplication::palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                                QPalette::WindowText));
  setPalette(colors);
}

YSPageNavigationControl::YSPageNavigationControl(int height, QWidget* parent)
    : YSPageStepControl(parent)
{
  setFixedHeight(height);
  auto* prev = arrowButton(QStyle::SP_ArrowLeft, "tooltip_prevpage", height);
  auto* next = arrowButton(QStyle::SP_ArrowRight, "tooltip_nextpage", height);
  editPage_ = new YSVerticalCenteredTextField;
  editPage_->setAlignment(Qt::AlignCenter);
  editPage_->setFixedWidth(40);
  editPage_->setFixedHeight(height);
  labelPage_ = new YSPageLabelTextField;
  QFont font = labelPage_->font();
  font.setPointSizeF(12);
  labelPage_->setFont(font);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(prev);
  layout->addWidget(editPage_);
  layout->addSpacing(5);
  layout->addWidget(labelPage_, 0, Qt::AlignVCenter);
  layout->addWidget(next);
  setButtons(prev, next);
  // Return confirms the entry; merely leaving the field does not change the page.
  connect(editPage_, &QLineEdit::returnPressed, this, &YSPageNavigationControl::gotoPageAction);
}

QList<QWidget*> YSPageNavigationControl::controls() const
{
  return YSPageStepControl::controls() << editPage_ << labelPage_;
}

bool YSPageNavigationControl::currentEditor() const
{
  return editPage_->hasFocus();
}

void YSPageNavigationControl::validateTexts(bool inRange)
{
  // The base class enables its controls through QWidget pointers, which bypasses the label's
  // recolouring, so it is called here by its own type.
  labelPage_->setEnabled(isEnabled());
  if (inRange)
    return;
  editPage_->clear();
  labelPage_->clear();
}

void YSPageNavigationControl::gotoPageAction()
{
  if (handsOver(&YSPageNavigationControl::actionGoToPageString)) {
    emit actionGoToPageString(this);
    return;
  }
  const QString text = editPage_->text();
  if (text.isEmpty())
    return;
  // A refused page leaves the typed text in the field, since an in-range validation writes
  // nothing.
  goToTypedPage(YSLeadingInteger(text), text);
}

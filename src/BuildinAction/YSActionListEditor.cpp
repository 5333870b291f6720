/*
 * Lays out the page for editing an action list and passes its buttons and selection changes to the
 * subclass's virtual methods. Changes to the outline only raise a flag; a timer that runs while
 * the page is visible picks it up and refits the column, so several changes within one tick cost a
 * single fit. The controls start out disabled until enableControls is called with true.
 */
#include "BuildinAction/YSActionListEditor.h"

#include "BuildinAction/YSActionEditorParts.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Has no parent yet; the button gets one when its row joins the page's layout.
KeyboardNavigationButton* button(const char* key, const char* name)
{
  auto* b = new KeyboardNavigationButton;
  b->setText(localized(key));
  b->setObjectName(QLatin1String(name));
  return b;
}

} // namespace

YSActionListEditor::YSActionListEditor(const QString& objectName, QLayout* topRow, QWidget* parent)
    : QWidget(parent)
{
  setObjectName(objectName);
  labelSelAction_ = new QLabel(localized("bookmark_property_selaction"), this);
  labelDoAction_ = new QLabel(localized("bookmark_property_doaction"), this);
  popupActions_ = new KeyboardNavigationComboBox(this);
  popupActions_->setObjectName(QStringLiteral("popupActions"));
  btnAdd_ = button("bookmark_property_add", "btnAdd");
  btnDel_ = button("generic_delete", "btnDel");
  btnEdit_ = button("bookmark_property_edit", "btnEdit");
  btnUp_ = button("bookmark_property_up", "btnUp");
  btnDown_ = button("bookmark_property_down", "btnDown");
  model_ = new YSActionOutlineModel(this);
  outlineActions_ = YuNewActionOutline(model_, this);
  // Needs the model to be set already, because setting a model on a view gives it a new selection
  // model and this connection would stay with the old one.
  connect(outlineActions_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { updateButtonState(); });
  // A reset or an expansion can bring wider rows into view. The fit is left to the next tick
  // instead of being done inside the signal.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { bNeedUpdate = true; });
  connect(outlineActions_, &QTreeView::expanded, this, [this] { bNeedUpdate = true; });
  // The handlers are virtual and pure here, so they may run only once the subclass is constructed;
  // the lambdas look them up at the time of the click.
  connect(btnAdd_, &QAbstractButton::clicked, this, [this] { addClicked(); });
  connect(btnDel_, &QAbstractButton::clicked, this, [this] { delClicked(); });
  connect(btnEdit_, &QAbstractButton::clicked, this, [this] { editClicked(); });
  connect(btnUp_, &QAbstractButton::clicked, this, [this] { upClicked(); });
  connect(btnDown_, &QAbstractButton::clicked, this, [this] { downClicked(); });

  auto* addRow = new QHBoxLayout;
  addRow->setSpacing(8);
  addRow->addWidget(popupActions_, 1);
  addRow->addWidget(btnAdd_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(btnUp_);
  buttons->addWidget(btnDown_);
  buttons->addStretch(1);
  buttons->addWidget(btnEdit_);
  buttons->addWidget(btnDel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(15, 15, 15, 15);
  layout->setSpacing(8);
  if (topRow)
    layout->addLayout(topRow);
  layout->addWidget(labelSelAction_);
  layout->addLayout(addRow);
  layout->addWidget(labelDoAction_);
  layout->addWidget(outlineActions_, 1);
  layout->addLayout(buttons);

  // An item's index in the pop-up is also its index in types_, so neither may be reordered or
  // filtered alone.
  YuFillActionTypes(popupActions_, &types_);
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &YSActionListEditor::updateTimerMethod);
  enableControls(false);
}

YSActionListEditor::~YSActionListEditor()
{
  timer_->stop();
}

// Sets the controls one by one and leaves the page widget itself alone; enabled_ remembers the
// last request, and the class's own isEnabled answers with it, not with QWidget's state.
void YSActionListEditor::enableControls(bool enabled, std::initializer_list<QWidget*> extra)
{
  for (QWidget* control :
       {static_cast<QWidget*>(labelSelAction_), static_cast<QWidget*>(labelDoAction_),
        static_cast<QWidget*>(popupActions_), static_cast<QWidget*>(outlineActions_),
        static_cast<QWidget*>(btnAdd_), static_cast<QWidget*>(btnDel_),
        static_cast<QWidget*>(btnEdit_), static_cast<QWidget*>(btnUp_),
        static_cast<QWidget*>(btnDown_)})
    control->setEnabled(enabled);
  for (QWidget* control : extra)
    control->setEnabled(enabled);
  enabled_ = enabled;
}

// A flag raised while the page was hidden is still set, so the column is fitted at the first tick,
// about 200 ms after showing.
void YSActionListEditor::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  timer_->start();
}

void YSActionListEditor::hideEvent(QHideEvent* event)
{
  timer_->stop();
  QWidget::hideEvent(event);
}

void YSActionListEditor::updateTimerMethod()
{
  if (!bNeedUpdate)
    return;
  // Cleared before the fit, so that a request arriving during the fit is kept for the next tick.
  bNeedUpdate = false;
  YuFitActionColumn(outlineActions_);
}

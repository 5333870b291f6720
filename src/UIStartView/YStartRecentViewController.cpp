/*
 * Builds the page in its constructor and then keeps it in step with the recents manager. Tab
 * clicks and change notices both end in selectTabWithIndex(), which shows either the table for
 * that type or the shared empty prompt. The number 0 or 1 serves as tab index, recents type and
 * stack page alike, so the three orders must agree. Quick-launch clicks are passed to the hooks in
 * YStartQuickLaunchHooks, and showing the page rechecks which of those commands exist.
 */
#include "UIStartView/YStartRecentViewController.h"

#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YRecentDisplay.h"
#include "UIStartView/YRecentItemsViewController.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YStartQuickLaunchProcs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Stores the colour as resolved at the time of the call, so a later change of the named colour
// needs another call.
void colorLabel(QLabel* label, const YSNamedColor& color)
{
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color.resolve(label));
  label->setPalette(palette);
}

// After a click the button must not look pressed while a dialog runs.
void clearHighlight(YCustomButtonCell* button)
{
  button->setDown(false);
  button->update();
}

} // namespace

// The manager is kept by reference and must outlive the page, whose destructor still uses it.
YStartRecentViewController::YStartRecentViewController(YRecentMgr* manager, QWidget* parent)
    : QWidget(parent), manager_(manager ? *manager : YRecentMgr::sharedInstance())
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 24, 32, 16);
  layout->setSpacing(12);

  welcomeLabel_ = new QLabel(text("ids_start_recent_welcome"), this);
  // The welcome line is 1.6 times the inherited size, for example 16 pt from 10 pt.
  QFont big = welcomeLabel_->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  welcomeLabel_->setFont(big);
  startEditPDFPromptLabel_ = new QLabel(text("ids_start_recent_to_start_edit_pdf"), this);
  quickLauchLabel_ = new QLabel(text("ids_start_recent_quick_launch"), this);
  layout->addWidget(welcomeLabel_);
  layout->addWidget(startEditPDFPromptLabel_);
  layout->addWidget(quickLauchLabel_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  openBtn_ = makeQuickLaunchButton("ids_start_recent_open", "start_open",
                                   &YStartRecentViewController::openBtnClicked);
  createBtn_ = makeQuickLaunchButton("ids_start_recent_create", "start_create",
                                     &YStartRecentViewController::createBtnClicked);
  reduceBtn_ = makeQuickLaunchButton("ids_start_recent_reduce", "start_reduce",
                                     &YStartRecentViewController::reduceBtnClicked);
  combineBtn_ = makeQuickLaunchButton("ids_start_recent_combine", "start_combine",
                                      &YStartRecentViewController::combineBtnClicked);
  for (YCustomButtonCell* button : {openBtn_, createBtn_, reduceBtn_, combineBtn_})
    buttons->addWidget(button);
  buttons->addStretch();
  layout->addLayout(buttons);

  recentTabHeader_ = new YTabHeaderControl(this);
  recentTabHeader_->addTabItem(text("ids_start_recent_file"));
  recentTabHeader_->addTabItem(text("ids_start_recent_folder"));
  recentTabHeader_->selectTabItem(0);
  // Set after the first tab is selected, so that selection cannot call back into
  // selectTabWithIndex() while recentTabView_ is still null.
  recentTabHeader_->setTabHeaderDelegate(this);
  layout->addWidget(recentTabHeader_, 0, Qt::AlignLeft);

  recentTabView_ = new QStackedWidget(this);
  // The insertion order fixes the page numbers: files 0, folders 1, and the prompt added
  // afterwards 2, matching the Page enum.
  for (int type = 0; type < 2; ++type) {
    recentItemsController_[type] = new YRecentItemsViewController(type, &manager_);
    recentTabView_->addWidget(recentItemsController_[type]);
  }
  noRecentPromptLabel_ = new QLabel(recentTabView_);
  noRecentPromptLabel_->setAlignment(Qt::AlignCenter);
  recentTabView_->addWidget(noRecentPromptLabel_);
  layout->addWidget(recentTabView_, 1);

  colorLabel(quickLauchLabel_, YSColors::normalFontColor());
  colorLabel(welcomeLabel_, YSColors::normalFontColor());
  colorLabel(startEditPDFPromptLabel_, YSColors::normalFontColor());
  colorLabel(noRecentPromptLabel_, YSColors::normalSecondFontColor());

  // Needs both tables and the prompt in the stack, since it may show any of them.
  selectTabWithIndex(0);
  // Registered last, so a change notice finds a complete page.
  manager_.registerChangedListener(this);
}

// The manager would otherwise keep a pointer to a destroyed listener.
YStartRecentViewController::~YStartRecentViewController()
{
  manager_.unRegisterChangedListener(this);
}

// The action is a member function pointer, so the four buttons share this set-up and differ in
// title key, image name and slot.
YCustomButtonCell*
YStartRecentViewController::makeQuickLaunchButton(const char* titleKey, const char* image,
                                                  void (YStartRecentViewController::*action)())
{
  auto* button = new YCustomButtonCell(this);
  button->setText(text(titleKey));
  button->setIcon(YRecentImage(QLatin1String(image)));
  button->setIconSize(QSize(32, 32));
  initQuickLauchBtn(button);
  connect(button, &QPushButton::clicked, this, action);
  return button;
}

void YStartRecentViewController::initQuickLauchBtn(YCustomButtonCell* button)
{
  button->setHighlightBackgroundColor(YSColors::startQuickLauchBtnHighlightColor());
  button->setTitleColor(YSColors::normalFontColor());
  button->setHighlightTitleColor(YSColors::normalFontColor());
  button->setFlat(true);
  button->setEdgeEnsets(QMarginsF(2, 2, 2, 2));
  button->setImageTitleSpace(10);
}

// Picks the page from the current contents of the list, so calling it again for the same tab
// refreshes the choice. It does not move the tab header.
void YStartRecentViewController::selectTabWithIndex(int index)
{
  if (index != 0 && index != 1)
    return;
  if (manager_.getRecentsByType(index).isEmpty()) {
    // One label serves both tabs, so its text is set before it is shown: an empty folders list,
    // index 1, gets the no-folder text.
    noRecentPromptLabel_->setText(
        text(index == 0 ? "ids_start_recent_no_file" : "ids_start_recent_no_folder"));
    recentTabView_->setCurrentIndex(EmptyPromptPage);
    return;
  }
  recentTabView_->setCurrentIndex(index);
  // A different table is now in front, so the nearest keyboard root above rebuilds its focus
  // order. In the constructor of a page without a parent the loop finds nothing and ends.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* root = qobject_cast<KeyboardNavigationRootView*>(up)) {
      root->buildKeyViewLoop();
      break;
    }
  }
}

void YStartRecentViewController::openBtnClicked()
{
  YStartQuickLaunchHooks::open();
  clearHighlight(openBtn_);
}

void YStartRecentViewController::createBtnClicked()
{
  YStartQuickLaunchHooks::create();
}

// A button needs its command hook. If the matching "can" hook is missing the button is enabled; if
// it is present its answer decides. So reduce without canReduce is enabled, and canReduce without
// reduce is not.
void YStartRecentViewController::updateQuickLaunchButtons()
{
  using namespace YStartQuickLaunchHooks;
  reduceBtn_->setEnabled(reduce && (!canReduce || canReduce()));
  combineBtn_->setEnabled(combine && (!canCombine || canCombine()));
}

// The commands can appear or go while the page is hidden, so their state is read again here.
void YStartRecentViewController::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  updateQuickLaunchButtons();
}

void YStartRecentViewController::reduceBtnClicked()
{
  YStartQuickLaunchHooks::reduce();
}

void YStartRecentViewController::combineBtnClicked()
{
  YStartQuickLaunchHooks::combine();
  clearHighlight(combineBtn_);
}

void YStartRecentViewController::tabHeaderControlOnTabItemSelected(YTabHeaderControl*, int index)
{
  selectTabWithIndex(index);
}

// Refreshes the view only when the changed list belongs to the selected tab. A change to the other
// list needs no work now, since selecting its tab looks at the contents again.
void YStartRecentViewController::recentMgr(YRecentMgr*, int64_t type)
{
  if (type != 0 && type != 1)
    return;
  const int shown = recentTabView_->currentIndex();
  // The prompt page counts as showing the selected type. If the files tab shows page 2 and the
  // first file is added, type 0 arrives and the table replaces the prompt; removing the last file
  // goes the other way.
  if (recentTabHeader_->selectedIndex() == type && (shown == type || shown == EmptyPromptPage))
    selectTabWithIndex(static_cast<int>(type));
}

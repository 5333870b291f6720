/*
 * Builds the frame's tool bar, sends clicks on its controls to the current document and copies the
 * document's state back into the controls. install() hands the frame hooks a factory, and the
 * constructor makes the items in default order and connects their signals. A timer, the actions
 * and the hooks all start validation; an item's actionValidate signal lands in
 * validateToolbarViewItem(), which picks the validator for that item. The Main item shares two
 * fields with the frame: customToolbars, whose order must match the segments, and
 * selectedMainSegment, which is -1 while no strip is selected.
 */
#include "UICustomToolbar/YSFrameToolBar.h"

#include "Common/LocalizedString.h"
#include "Common/StartupDeferral.h"
#include "DVAPI/FrameBridge.h"
#include "Document/YSDoc.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "ToolBar/YSToolBar.h"
#include "UICustomToolbar/YSCustomToolbarController.h"
#include "UICustomToolbar/YSCustomToolbarView.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIToolbar/YSPageNavigationControl.h"
#include "UIToolbar/YSSegmentedControl.h"
#include "UIToolbar/YSToolbarImage.h"
#include "UIToolbar/YSToolbarViewItem.h"
#include "UIToolbar/YSZoomControl.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Neither identifier has a tool bar item of its own: itemForItemIdentifier() returns null for
// both, and the constructor turns the flexible one into an expanding widget.
const QString kFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString kSpace = QStringLiteral("NSToolbarSpaceItem");

constexpr int kItemHeight = 22;

// Tags identify File segments because positions can shift. If the print image failed to load, Save
// would sit at index 1 but still carry tag 2.
enum FileTag { kPanelTag = 0, kPrintTag = 1, kSaveTag = 2 };
struct FileSegment {
  int tag;
  const char* image;
  const char* tooltip;
};
constexpr FileSegment kFileSegments[] = {
    {kPanelTag, "toolbar_panel_hidden_16", "tooltip_navipanel_show"},
    {kPrintTag, "toolbar_print_16", "tooltip_print"},
    {kSaveTag, "toolbar_save_16", "tooltip_save"},
};

// The layout is held as a function, so it is read when makeMainView() runs and not when this table
// is initialised.
struct MainCandidate {
  const QStringList& (*layout)();
  const char* label;
  const char* tooltip;
  int tag;
};
// Table order is segment order. A candidate that is left out moves the later ones up: without
// Edit, View becomes segment 1 instead of 2, while its tag stays 11.
const MainCandidate kMainCandidates[] = {
    {&YSFrameController::homeLayout, "label_home", "tooltip_home", 3},
    {&YSFrameController::editLayout, "label_edit", "tooltip_edit", 5},
    {&YSFrameController::viewLayout, "label_view", "tooltip_view", 11},
    {&YSFrameController::commentLayout, "label_comment", "tooltip_comment", 6},
    {&YSFrameController::documentLayout, "label_document", "tooltip_document", 7},
    {&YSFrameController::advancedLayout, "label_advanced", "tooltip_advanced", 10},
    {&YSFrameController::securityLayout, "label_security", "tooltip_security", 8},
    {&YSFrameController::formLayout, "label_form", "tooltip_form", 9},
};

// Stops at the first name that has a button. A layout holding just separators or unknown names
// gives false, and so gets neither a segment nor a strip.
bool namesARegisteredButton(const QStringList& layout)
{
  for (const QString& name : layout)
    if (name != QLatin1String("-") && YSToolBar::shared().getButtonByName(name))
      return true;
  return false;
}

// Marks the frame as the temporary active one for the validation's scope.
class TempActiveFrame {
public:
  explicit TempActiveFrame(YSFrameController* frame) { SetTempActiveDoc(frame); }
  // Clears the mark and puts no earlier frame back, because the object does not remember one.
  ~TempActiveFrame() { ClearTempActiveDoc(); }
  TempActiveFrame(const TempActiveFrame&) = delete;
  TempActiveFrame& operator=(const TempActiveFrame&) = delete;
};

} // namespace

// The factory makes the bar without a parent, so whoever calls the hook has to give it one. The
// other two hooks find the bar through ofFrame() and do nothing for a frame that has no bar of
// this class.
void YSFrameToolBar::install()
{
  YSFrameHooks::createToolBar.install(
      [](YSFrameController* frame) -> QToolBar* { return new YSFrameToolBar(frame); });
  YSFrameHooks::validateToolBar.install([](YSFrameController* frame) {
    if (YSFrameToolBar* bar = ofFrame(frame))
      bar->validateToolBar();
  });
  YSFrameHooks::hideCustomToolbar.install([](YSFrameController* frame) {
    if (YSFrameToolBar* bar = ofFrame(frame))
      bar->hideCustomToolbar();
  });
}

void YSFrameToolBar::uninstall()
{
  YSFrameHooks::createToolBar.take();
  YSFrameHooks::validateToolBar.take();
  YSFrameHooks::hideCustomToolbar.take();
}

// Null covers three cases alike: no frame, a frame without a tool bar, and a tool bar of another
// class, since qobject_cast accepts null.
YSFrameToolBar* YSFrameToolBar::ofFrame(const YSFrameController* frame)
{
  return frame ? qobject_cast<YSFrameToolBar*>(frame->toolBar()) : nullptr;
}

QStringList YSFrameToolBar::toolbarAllowedItemIdentifiers()
{
  return {YSFrameController::fileToolbarItemID(),
          YSFrameController::zoomToolbarItemID(),
          YSFrameController::pageToolbarItemID(),
          YSFrameController::mainToolbarItemID(),
          YSFrameController::fmatToolbarItemID(),
          kSpace,
          kFlexibleSpace};
}

// The constructor adds items in exactly this order. The two flexible spaces share the free width,
// which keeps Main between the left group and the Fmat button at the right end.
QStringList YSFrameToolBar::toolbarDefaultItemIdentifiers()
{
  return {YSFrameController::fileToolbarItemID(), YSFrameController::zoomToolbarItemID(),
          YSFrameController::pageToolbarItemID(), kFlexibleSpace,
          YSFrameController::mainToolbarItemID(), kFlexibleSpace,
          YSFrameController::fmatToolbarItemID()};
}

YSFrameToolBar::YSFrameToolBar(YSFrameController* frame) : frame_(frame)
{
  setObjectName(QStringLiteral("FrameToolbar"));
  // Stays null when the window is not a KeyboardNavigationMainWindow; the items are then made as
  // usual but not registered as key views.
  auto* keyWindow = frame ? qobject_cast<KeyboardNavigationMainWindow*>(frame->window()) : nullptr;
  for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
    if (identifier == kFlexibleSpace) {
      auto* space = new QWidget;
      space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      addWidget(space);
      continue;
    }
    YSToolbarViewItem* item = itemForItemIdentifier(identifier);
    // Happens when no File image loads or when no Main layout has a registered button; the bar is
    // then built without that item.
    if (!item)
      continue;
    // QWidget::addAction() does not take ownership, so the parent set here is what deletes the
    // item together with the bar.
    item->setParent(this);
    connect(item, &YSToolbarViewItem::actionValidate, this,
            &YSFrameToolBar::validateToolbarViewItem);
    addAction(item);
    if (keyWindow)
      keyWindow->getToolBarObject()->getHandle()->addKeyView(item->view());
  }
  // The timer is only prepared here. showEvent() starts it and hideEvent() stops it, so a hidden
  // bar costs no periodic validation.
  pump_ = new QTimer(this);
  pump_->setInterval(kValidateIntervalMs);
  connect(pump_, &QTimer::timeout, this, &YSFrameToolBar::validateVisibleItems);
}

YSFrameToolBar::~YSFrameToolBar() = default;

// This accessor and the four after it return null when the item was never made or its control has
// since been deleted, because the members are QPointers.
YSSegmentedControl* YSFrameToolBar::fileControl() const
{
  return fileControl_;
}
YSZoomControl* YSFrameToolBar::zoomControl() const
{
  return zoomControl_;
}
YSPageNavigationControl* YSFrameToolBar::pageControl() const
{
  return pageControl_;
}
YSSegmentedControl* YSFrameToolBar::mainControl() const
{
  return mainControl_;
}
QPushButton* YSFrameToolBar::fmatButton() const
{
  return fmatButton_;
}

// Makes the control, connects its signals to the actions and stores it in the matching member. For
// the items that have such a member, a second call points it at the newer control, and validators
// and actions then work on that one. Items without a menu form pass null for it.
YSToolbarViewItem* YSFrameToolBar::itemForItemIdentifier(const QString& identifier)
{
  QWidget* view = nullptr;
  QAction* menuForm = nullptr;
  if (identifier == YSFrameController::fileToolbarItemID()) {
    view = makeFileView();
  } else if (identifier == YSFrameController::zoomToolbarItemID()) {
    auto* zoom = new YSZoomControl(QRect(0, 0, getZoomControlWidth(), kItemHeight));
    connect(zoom, &YSZoomControl::action, this, &YSFrameToolBar::zoomAction);
    zoomControl_ = zoom;
    view = zoom;
  } else if (identifier == YSFrameController::pageToolbarItemID()) {
    auto* page = new YSPageNavigationControl(kItemHeight);
    connect(page, &YSPageStepControl::action, this, &YSFrameToolBar::gotoPageNumberAction);
    connect(page, &YSPageNavigationControl::actionGoToPageString, this,
            &YSFrameToolBar::gotoPageStringAction);
    connect(page, &YSPageStepControl::actionPrevPage, this, &YSFrameToolBar::gotoPrevPage);
    connect(page, &YSPageStepControl::actionNextPage, this, &YSFrameToolBar::gotoNextPage);
    pageControl_ = page;
    view = page;
  } else if (identifier == YSFrameController::mainToolbarItemID()) {
    view = makeMainView(&menuForm);
  } else if (identifier == YSFrameController::findToolbarItemID()) {
    auto* find = new QLineEdit;
    find->setClearButtonEnabled(true);
    find->setFixedSize(200, kItemHeight);
    view = find;
  } else if (identifier == YSFrameController::fmatToolbarItemID()) {
    auto* button = new QPushButton;
    button->setCheckable(true);
    button->setFlat(true);
    // The icon holds both pictures, so validateFmat() changes the picture just by setting the
    // checked state.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(YSToolbarImage("toolbar_format_hidden_16")), QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(YSToolbarImage("toolbar_format_shown_16")), QIcon::Normal,
                   QIcon::On);
    button->setIcon(icon);
    button->setToolTip(text("tooltip_format_show"));
    button->setFixedSize(35, kItemHeight);
    // clicked is emitted for user clicks but not by setChecked(), so validateFmat() can update the
    // button without opening or closing the panel.
    connect(button, &QPushButton::clicked, this, &YSFrameToolBar::formatAction);
    fmatButton_ = button;
    view = button;
    menuForm = new QAction(text("menu_title_showformat"));
    connect(menuForm, &QAction::triggered, this, &YSFrameToolBar::formatMenuItemAction);
    formatMenuItem_ = menuForm;
  }
  if (!view)
    return nullptr;
  auto* item = new YSToolbarViewItem(identifier, view);
  item->setMenuFormRepresentation(menuForm);
  return item;
}

QWidget* YSFrameToolBar::makeFileView()
{
  auto* control = new YSSegmentedControl(YSSegmentedControl::Momentary);
  for (const FileSegment& row : kFileSegments) {
    const QImage image = YSToolbarImage(row.image);
    // A segment without its image is left out, which is why later code looks segments up by tag
    // and not by position.
    if (image.isNull())
      continue;
    control->addSegment(image, QString(), row.tag);
    const int index = control->segmentCount() - 1;
    // The image is stored with its name so that validateFile() can compare names and replace the
    // picture only when it differs.
    control->setImage(index, image, QLatin1String(row.image));
    control->setToolTip(index, text(row.tooltip));
  }
  if (control->segmentCount() == 0) {
    delete control;
    return nullptr;
  }
  connect(control, &YSSegmentedControl::segmentClicked, this, &YSFrameToolBar::fileSegmentAction);
  fileControl_ = control;
  return control;
}

QWidget* YSFrameToolBar::makeMainView(QAction** menuForm)
{
  if (!frame_)
    return nullptr;
  // Which segments exist is decided once: every button is registered
  // before a frame window builds its tool bar.
  auto* control = new YSSegmentedControl(YSSegmentedControl::SelectOne);
  // A segment and its strip are added in the same pass, and a skipped candidate adds neither, so
  // segment i belongs to customToolbars[i]. This holds only if customToolbars is empty when the
  // loop starts. The show and validate methods use the segment index directly as the list index.
  for (const MainCandidate& candidate : kMainCandidates) {
    const QStringList& layout = candidate.layout();
    if (layout.isEmpty() || !namesARegisteredButton(layout))
      continue;
    auto* strip = new YSCustomToolbarController(frame_);
    strip->setLayout(layout);
    frame_->customToolbars.append(strip);
    control->addSegment(QImage(), text(candidate.label), candidate.tag);
    control->setToolTip(control->segmentCount() - 1, text(candidate.tooltip));
  }
  if (control->segmentCount() == 0) {
    delete control;
    return nullptr;
  }
  connect(control, &YSSegmentedControl::segmentClicked, this, &YSFrameToolBar::mainSegmentAction);
  mainControl_ = control;

  auto* toolkit = new QAction(text("menu_title_toolkit"));
  auto* menu = new QMenu;
  // QAction::setMenu() does not take ownership and the menu has no parent, so it is tied to the
  // life of its action here.
  connect(toolkit, &QObject::destroyed, menu, &QObject::deleteLater);
  // Entries follow segment order, so the captured i is also the position of the strip to show.
  for (int i = 0; i < control->segmentCount(); ++i) {
    QAction* entry = menu->addAction(control->segment(i)->text());
    entry->setCheckable(true);
    // The state read is the one validation set before the click toggled it.
    connect(entry, &QAction::triggered, this,
            [this, i](bool checked) { toolkitMenuItemAction(i, !checked); });
  }
  // Refreshes the check marks just before the menu opens. toolkitMenuItemAction() depends on them:
  // a stale mark would turn a show into a hide.
  connect(menu, &QMenu::aboutToShow, this, &YSFrameToolBar::validateMenuForms);
  toolkit->setMenu(menu);
  toolkitMenu_ = toolkit;
  *menuForm = toolkit;
  return control;
}

YSToolbarViewItem* YSFrameToolBar::item(const QString& identifier) const
{
  // The actions also include the ones QToolBar made for the flexible spaces; the cast filters
  // those out.
  for (QAction* action : actions())
    if (auto* each = qobject_cast<YSToolbarViewItem*>(action))
      if (each->itemIdentifier() == identifier)
        return each;
  return nullptr;
}

void YSFrameToolBar::showEvent(QShowEvent* event)
{
  QToolBar::showEvent(event);
  pump_->start();
}

void YSFrameToolBar::hideEvent(QHideEvent* event)
{
  pump_->stop();
  QToolBar::hideEvent(event);
}

// While a launch brings up page 1 the items are validated once after it:
// their states cost the first paint time and nobody can use them yet.
bool YSFrameToolBar::holdValidation()
{
  // Once no start-up work is pending, callers validate straight away.
  if (!StartupDeferral::pending())
    return false;
  // Timer ticks and direct calls can arrive many times while the launch is pending; the flag lets
  // the first one queue the callback and the rest return.
  if (!validationHeld_) {
    validationHeld_ = true;
    // The bar may be destroyed before the callback runs, hence the guarded pointer instead of a
    // plain this.
    StartupDeferral::defer([self = QPointer<YSFrameToolBar>(this)] {
      if (!self)
        return;
      // Cleared before validating, because validateVisibleItems() calls holdValidation() again and
      // must be able to queue a new callback if start-up work is still pending.
      self->validationHeld_ = false;
      self->validateVisibleItems();
    });
  }
  return true;
}

void YSFrameToolBar::validateToolBar()
{
  if (holdValidation())
    return;
  for (QAction* action : actions())
    if (auto* each = qobject_cast<YSToolbarViewItem*>(action))
      each->validate();
}

void YSFrameToolBar::validateVisibleItems()
{
  // Checked here as well as in validateToolBar(), since the strip and the full-screen bar have no
  // such check of their own.
  if (holdValidation())
    return;
  validateToolBar();
  validateCustomToolbar();
  validateFullScreenNavBar();
}

void YSFrameToolBar::validateFileItem()
{
  if (YSToolbarViewItem* file = item(YSFrameController::fileToolbarItemID()))
    file->validate();
}

void YSFrameToolBar::validateToolbarViewItem(YSToolbarViewItem* each)
{
  if (!each || !each->view() || !frame_)
    return;
  // Hooks such as canSaveDocument() take no frame argument, so the mark has to be in place before
  // any validator runs.
  TempActiveFrame mark(frame_);
  const QString& identifier = each->itemIdentifier();
  if (identifier == YSFrameController::fileToolbarItemID()) {
    // The validators use their control without a null check. They rely on being reached through an
    // item whose view still exists, so call them from here and not directly.
    validateFile();
  } else if (identifier == YSFrameController::zoomToolbarItemID()) {
    validateZoom();
    // Without a current document the Zoom and Page items disappear from the bar, while File, Main
    // and Fmat stay visible.
    each->setVisible(frame_->getCurrentDocument() != nullptr);
  } else if (identifier == YSFrameController::pageToolbarItemID()) {
    validatePage();
    each->setVisible(frame_->getCurrentDocument() != nullptr);
  } else if (identifier == YSFrameController::mainToolbarItemID()) {
    validateMain();
  } else if (identifier == YSFrameController::fmatToolbarItemID()) {
    validateFmat();
  }
}

YSPageView* YSFrameToolBar::currentPageView() const
{
  DocViewControllerProtocol* controller = frame_ ? frame_->getCurrentDocViewController() : nullptr;
  return controller ? controller->getPageView() : nullptr;
}

void YSFrameToolBar::validateFile()
{
  YSFrameDocument* doc = frame_->getDocument();
  // This item asks getDocument(), unlike the others, which ask getCurrentDocument(). With no
  // document the whole control is disabled and its segments keep their last state.
  fileControl_->setEnabled(doc != nullptr);
  if (!doc)
    return;
  for (int i = 0; i < fileControl_->segmentCount(); ++i) {
    switch (fileControl_->tagForSegment(i)) {
    case kSaveTag:
      fileControl_->setSegmentEnabled(i, YSFrameToolBarHooks::canSaveDocument());
      // The tab titles follow the document's modified state.
      if (YSFrameViewController* content = frame_->frameViewController())
        content->updateTabTitles();
      break;
    case kPrintTag: {
      fileControl_->setSegmentEnabled(i, YSFrameHooks::canPrintDocument(frame_));
      break;
    }
    case kPanelTag: {
      fileControl_->setSegmentEnabled(i, true);
      DocViewControllerProtocol* controller = frame_->getCurrentDocViewController();
      const bool shown = controller && controller->isPanelShown();
      const char* image = shown ? "toolbar_panel_shown_16" : "toolbar_panel_hidden_16";
      // The comparison spares loading and setting the same picture on every tick.
      if (fileControl_->imageName(i) != QLatin1String(image))
        fileControl_->setImage(i, YSToolbarImage(image), QLatin1String(image));
      fileControl_->setToolTip(i,
                               text(shown ? "tooltip_navipanel_hide" : "tooltip_navipanel_show"));
      break;
    }
    default:
      break;
    }
  }
}

void YSFrameToolBar::validateZoom()
{
  if (!frame_->getCurrentDocument()) {
    zoomControl_->setEnabled(false);
    return;
  }
  zoomControl_->setEnabled(true);
  YSPageView* view = currentPageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  // Mode 0 and 100 percent stand in while the document has no page view or layout yet.
  int mode = 0;
  double value = 100;
  if (layout) {
    mode = layout->getMode();
    // The control works in percent and the layout in factors: 1.5 becomes 150 here, and
    // zoomAction() divides by 100 on the way back.
    value = layout->getZoomFactor() * 100;
  }
  if (zoomControl_->zoomValue != value) {
    zoomControl_->zoomValue = value;
    zoomControl_->validate();
  }
  // Runs even when the value is unchanged, because the mode can change while the zoom factor stays
  // the same.
  zoomControl_->updatePopupList(mode);
}

void YSFrameToolBar::validatePage()
{
  if (!frame_->getCurrentDocument()) {
    pageControl_->setEnabled(false);
    return;
  }
  pageControl_->setEnabled(true);
  YSPageView* view = currentPageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  int64_t count = 1;
  int64_t page = 1;
  QString number;
  QString label;
  if (layout) {
    count = layout->numPages();
    // The layout counts pages from 0 and the control from 1, so currentPage 6 is shown as 7;
    // gotoPageNumberAction() subtracts the 1 again.
    page = layout->currentPage + 1;
    number = view->getPageNumberString();
    label = view->getPageLabelString();
  }
  // Text being typed stays unless the page or the count moved under it.
  if (pageControl_->currentEditor() && page == pageControl_->pageNum() &&
      count == pageControl_->numPages())
    return;
  // Suppose the user is typing 7 on page 3 of 10. Ticks return above as long as the layout still
  // says 3 of 10; if it moves to page 4, the code gets here and the typed text is replaced.
  pageControl_->setNumPages(count);
  pageControl_->setPageNum(page);
  if (pageControl_->editPage()->text() != number)
    pageControl_->editPage()->setText(number);
  if (pageControl_->labelPage()->text() != label)
    pageControl_->labelPage()->setText(label);
}

void YSFrameToolBar::validateMain()
{
  DocViewControllerProtocol* controller = frame_->getCurrentDocViewController();
  const qint64 recorded = controller ? controller->getSelectedMainSegment() : -1;
  const qint64 shown = frame_->selectedMainSegment;
  // Both sides have a strip but disagree, as after a switch to a tab that recorded another one.
  // With recorded 2 and shown 0, segment 0 is cleared, 2 is selected and strip 2 is shown. If
  // either side is -1, the strip is left as it is.
  if (recorded >= 0 && shown >= 0 && recorded != shown) {
    mainControl_->setSelected(int(shown), false);
    mainControl_->setSelected(int(recorded), true);
    showCustomToolbarForSegment(int(recorded));
  }
  // Read again because showCustomToolbarForSegment() above may have changed it. From here on the
  // frame's value wins: -1 clears whatever segment the control still has selected.
  const qint64 selected = frame_->selectedMainSegment;
  if (mainControl_->selectedSegment() != selected) {
    if (selected >= 0)
      mainControl_->setSelected(int(selected), true);
    else
      mainControl_->setSelected(mainControl_->selectedSegment(), false);
  }
}

void YSFrameToolBar::validateFmat()
{
  YSFrameDocument* doc = frame_->getCurrentDocument();
  YSDocPresenter* presenter = YSDocPresenter::of(dynamic_cast<YSDoc*>(doc));
  const bool shown = presenter && presenter->formatPanels().isFormatPanelShown();
  fmatButton_->setChecked(shown);
  fmatButton_->setToolTip(text(shown ? "tooltip_format_hide" : "tooltip_format_show"));
  // A panel that is already shown keeps the button enabled even if the document would not allow
  // opening one, so that it can still be closed.
  fmatButton_->setEnabled(shown || (doc && doc->canFormatPanel()));
}

void YSFrameToolBar::validateMenuForms()
{
  if (!frame_)
    return;
  TempActiveFrame mark(frame_);
  if (toolkitMenu_ && toolkitMenu_->menu()) {
    DocViewControllerProtocol* controller = frame_->getCurrentDocViewController();
    const qint64 recorded = controller ? controller->getSelectedMainSegment() : -1;
    const QList<QAction*> entries = toolkitMenu_->menu()->actions();
    for (int i = 0; i < entries.size(); ++i) {
      // With no controller or no strip, recorded is -1 and no entry is checked.
      entries[i]->setChecked(i == recorded);
      entries[i]->setEnabled(true);
    }
  }
  if (formatMenuItem_) {
    YSFrameDocument* doc = frame_->getCurrentDocument();
    YSDocPresenter* presenter = YSDocPresenter::of(dynamic_cast<YSDoc*>(doc));
    const bool shown = presenter && presenter->formatPanels().isFormatPanelShown();
    formatMenuItem_->setText(text(shown ? "menu_title_hideformat" : "menu_title_showformat"));
    formatMenuItem_->setEnabled(shown || (doc && doc->canFormatPanel()));
  }
}

void YSFrameToolBar::showCustomToolbarForSegment(int position)
{
  if (!frame_ || position < 0 || position >= frame_->customToolbars.size())
    return;
  // The frame and the tab's controller must get the same position. If they differed, the next
  // validateMain() would take it for a tab change and switch strips.
  frame_->selectedMainSegment = position;
  if (DocViewControllerProtocol* controller = frame_->getCurrentDocViewController())
    controller->setSelectedMainSegment(position);
  if (YSFrameViewController* content = frame_->frameViewController()) {
    // The strip validates as it shows: for this window's document.
    std::optional<TempActiveFrame> mark;
    // A mark clears on leaving its scope, so a second one here would end a caller's mark early;
    // one is made only when none is in use.
    if (!YuUseTempActiveDoc())
      mark.emplace(frame_);
    content->showCustomToolbar(frame_->customToolbars.at(position));
  }
  validateCustomToolbarForSegment(position);
}

void YSFrameToolBar::hideCustomToolbar()
{
  if (!frame_)
    return;
  // Both records go to -1. If the controller kept its old position, the toolkit menu would still
  // check that entry. The Main control is not touched here; validateMain() or the caller clears
  // its segment.
  frame_->selectedMainSegment = -1;
  if (DocViewControllerProtocol* controller = frame_->getCurrentDocViewController())
    controller->setSelectedMainSegment(-1);
  if (YSFrameViewController* content = frame_->frameViewController())
    content->hideCustomToolbar();
}

void YSFrameToolBar::validateCustomToolbar()
{
  if (frame_ && frame_->selectedMainSegment >= 0)
    validateCustomToolbarForSegment(int(frame_->selectedMainSegment));
}

void YSFrameToolBar::validateCustomToolbarForSegment(int position)
{
  if (!frame_ || position < 0 || position >= frame_->customToolbars.size())
    return;
  TempActiveFrame mark(frame_);
  auto* strip = qobject_cast<YSCustomToolbarController*>(frame_->customToolbars.at(position));
  if (strip) {
    strip->view();
    if (YSCustomToolbarView* view = strip->toolbarview())
      view->validate();
  }
  if (DocViewControllerProtocol* controller = frame_->getCurrentDocViewController())
    controller->validateNoticeButtons(position);
}

void YSFrameToolBar::validateFullScreenNavBar()
{
  // Both flags are required, so a window that is merely full screen without isPDFFullScreen is
  // skipped.
  if (!frame_ || !frame_->isFullScreen() || !frame_->isPDFFullScreen)
    return;
  YSPageView* view = currentPageView();
  if (!view || !view->contentViewController())
    return;
  TempActiveFrame mark(frame_);
  view->contentViewController()->validateNavigationBar();
}

void YSFrameToolBar::fileSegmentAction(int segment)
{
  if (!frame_ || !fileControl_)
    return;
  switch (fileControl_->tagForSegment(segment)) {
  case kSaveTag:
    YSFrameToolBarHooks::saveDocument();
    break;
  case kPrintTag:
    YSFrameHooks::printDocument(frame_);
    break;
  case kPanelTag:
    // Flips the panel from the controller's own state, not from the picture on the segment, which
    // can be one tick old.
    if (DocViewControllerProtocol* controller = frame_->getCurrentDocViewController())
      controller->setPanelShownWithShow(!controller->isPanelShown());
    break;
  default:
    break;
  }
  // Updates the panel picture and the save state at once instead of waiting for the next tick.
  validateFileItem();
}

void YSFrameToolBar::zoomAction(YSZoomControl* control)
{
  YSPageView* view = currentPageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout || !control)
    return;
  layout->zoomTo(control->zoomType, control->zoomValue / 100);
  // Hands keyboard focus from the zoom control back to the page.
  view->setFocus(Qt::OtherFocusReason);
  validateToolBar();
}

void YSFrameToolBar::gotoPageNumberAction()
{
  YSPageView* view = currentPageView();
  if (YSPageLayout* layout = view ? view->getPageLayout() : nullptr)
    layout->goTo(pageControl_->pageNum() - 1);
  validateToolBar();
}

void YSFrameToolBar::gotoPageStringAction()
{
  // Passes the text on unparsed; the page view decides which page it means.
  if (YSPageView* view = currentPageView())
    view->gotoPageString(pageControl_ ? pageControl_->editPage()->text() : QString());
  validateToolBar();
}

void YSFrameToolBar::gotoPrevPage()
{
  YSPageView* view = currentPageView();
  if (YSPageLayout* layout = view ? view->getPageLayout() : nullptr)
    layout->gotoPrevPage();
  validateToolBar();
}

void YSFrameToolBar::gotoNextPage()
{
  YSPageView* view = currentPageView();
  if (YSPageLayout* layout = view ? view->getPageLayout() : nullptr)
    layout->gotoNextPage();
  validateToolBar();
}

void YSFrameToolBar::mainSegmentAction(int segment)
{
  if (!frame_)
    return;
  // selectedMainSegment still holds the value from before the click, as only the show and hide
  // methods write it here. Clicking the segment of the shown strip therefore closes it, and the
  // segment has to be cleared by hand.
  if (segment == frame_->selectedMainSegment) {
    mainControl_->setSelected(segment, false);
    hideCustomToolbar();
  } else {
    showCustomToolbarForSegment(segment);
  }
}

// Choosing the checked entry closes its strip. Qt has already unchecked it by then and sends
// false, which the connection inverts to true, so this method hides. The validation at the end
// brings the Main control into line.
void YSFrameToolBar::toolkitMenuItemAction(int position, bool checked)
{
  if (checked)
    hideCustomToolbar();
  else
    showCustomToolbarForSegment(position);
  validateToolBar();
}

void YSFrameToolBar::formatAction(bool on)
{
  YSFrameDocument* doc = frame_ ? frame_->getCurrentDocument() : nullptr;
  if (!doc)
    return;
  // The argument is the button's state after the click. Showing goes through the document, while
  // hiding needs a presenter and does nothing without one.
  if (on)
    doc->showFormatPanel(true);
  else if (YSDocPresenter* presenter = YSDocPresenter::of(dynamic_cast<YSDoc*>(doc)))
    presenter->formatPanels().hideFormatPanel(true);
}

void YSFrameToolBar::formatMenuItemAction()
{
  YSFrameDocument* doc = frame_ ? frame_->getCurrentDocument() : nullptr;
  YSDocPresenter* presenter = YSDocPresenter::of(dynamic_cast<YSDoc*>(doc));
  if (!doc)
    return;
  // The menu item has no checked state to read, so the panel itself decides between hiding and
  // showing.
  if (presenter && presenter->formatPanels().isFormatPanelShown())
    presenter->formatPanels().hideFormatPanel(true);
  else
    doc->showFormatPanel(true);
}

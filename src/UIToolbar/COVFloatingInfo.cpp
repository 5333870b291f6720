/*
 * Keeps the shared list of floating button bars and drives each bar's window. A bar holds two
 * lists: the records added to it and the ones its layout file selects, which Init rebuilds and
 * Show puts on the screen. A click comes back from a tool button through a plain function pointer
 * with the bar as client data, so a bar must take that pointer back before it dies. The free
 * functions that take a bar accept null, and some also obey a suppress flag that the bar's own
 * methods do not look at.
 */
#include "UIToolbar/COVFloatingInfo.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVSpecialFolder.h"
#include "DVAPI/DVWindow.h"
#include "PDF/NoThrow.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UIToolbar/COVFBButtonInfor.h"
#include "UIToolbar/FloatingBarLayout.h"
#include "UIToolbar/FloatyCustom.h"
#include "UIToolbar/YFloatingView.h"
#include "UIToolbar/YSToolButtonView.h"

#include <folvane/du.h>

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBarHeight = 28;
constexpr int kInset = 3;
constexpr int kButtonSide = 22;
// Leaves 5 points between buttons that are 22 wide. The bar height follows from the same sizes: 22
// + 2 * 3 = 28.
constexpr int kButtonStep = 27;
constexpr int kScreenMargin = 22;

// Built at first use, so it is ready even for a caller that runs during static initialization.
// OVFloatingWndNew and OVFloatingWndDestroy maintain it; the class itself does not.
std::vector<COVFloatingInfo*>& bars()
{
  static std::vector<COVFloatingInfo*> list;
  return list;
}

// Nonzero turns the table's show, hide, hide-all and customize entries into no-ops. A click on a
// button still hides its bar, because hideFloatingExecute calls Hide directly.
int16_t& noShowHide()
{
  static int16_t flag = 0;
  return flag;
}

// One step per button plus one more button's width, which leaves room for the show-more button:
// three buttons give 27 * 3 + 22 = 103.
int contentWidth(std::size_t buttons)
{
  return kButtonStep * static_cast<int>(buttons) + kButtonSide;
}

} // namespace

COVFloatingInfo::COVFloatingInfo(QWidget* parent, DUAtom name) : parent_(parent), name_(name)
{
  // The window gets no Qt parent, so window_ is its one owner. parent_ is a guarded pointer that
  // turns null when that widget is destroyed.
  window_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                   Qt::WindowStaysOnTopHint);
  // Without this, showing the bar would activate it and take the keyboard focus from the window
  // the user works in.
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  window_->setObjectName(QStringLiteral("FloatingBar"));
  // Show sets just the palette's Window colour; this flag makes Qt paint it as the background.
  window_->setAutoFillBackground(true);
  window_->resize(kBarHeight, kBarHeight);
  content_ = new YFloatingView(window_.get());
  content_->setGeometry(kInset, kInset, kButtonSide, kButtonSide);
}

// The hide procedures are taken back while the records still exist, since Release may end a
// record's life. Release runs once per entry of all_, so adding a record hands the bar one
// reference.
COVFloatingInfo::~COVFloatingInfo()
{
  Hide();
  for (COVFBButtonInfor* record : all_) {
    releaseToolButton(record);
    record->setView(nullptr);
    record->Release();
  }
  all_.clear();
  shown_.clear();
  DVToolButtonDestroy(more_);
}

// The check on the client data matters because another bar may have installed its own procedure on
// the same button since; that one must stay.
void COVFloatingInfo::releaseToolButton(COVFBButtonInfor* record)
{
  YSToolButton* button = record->toolButton();
  // A button shown elsewhere must not call into a bar that is gone.
  if (button && button->hideFloatingData() == this)
    button->setHideFloatingProc(nullptr, nullptr);
}

// Copies the label and icon from the tool button at this moment. The record joins all_ alone and
// becomes visible at the next Init. Duplicates are not filtered.
void COVFloatingInfo::AddButton(COVFBButtonInfor* record)
{
  if (YSToolButton* button = record->toolButton()) {
    record->setLabel(button->getLabelText().toUtf8());
    if (const QImage* icon = button->getAVIcon())
      record->SetIcon(*icon, 0);
  }
  all_.push_back(record);
}

void COVFloatingInfo::RemoveButton(COVFBButtonInfor* record)
{
  bool removed = false;
  // Walks backwards and goes on after a match, so a record that was added more than once loses
  // each of its entries. erase returns the element after the gap, which the next decrement steps
  // back from.
  for (auto it = all_.end(); it != all_.begin();) {
    --it;
    if (*it == record) {
      it = all_.erase(it);
      removed = true;
    }
  }
  if (!removed)
    return;
  shown_.erase(std::remove(shown_.begin(), shown_.end(), record), shown_.end());
  releaseToolButton(record);
  if (QWidget* view = record->view()) {
    content_->removeButtonView(view);
    record->setView(nullptr);
  }
}

COVFBButtonInfor* COVFloatingInfo::GetButtonByName(DUAtom name) const
{
  return FindButtonByName(all_, name);
}

QString COVFloatingInfo::GetUserInfFileName() const
{
  const QString folder = DVSpecialFolderPathString(kDVUserCategory, 2);
  if (folder.isEmpty())
    return QString();
  const QString bars = QDir(folder).filePath(QStringLiteral("FloatingBar"));
  QDir().mkpath(bars);
  const char* name = nASAtomGetString(name_);
  return QDir(bars).filePath(FloatingBarFileName(QString::fromUtf8(name ? name : "")));
}

// Safe to repeat: it drops the old views and makes new ones in layout order. Without an active
// document it returns early and the previous buttons stay as they are.
void COVFloatingInfo::Init()
{
  if (!DVAppGetActiveDoc())
    return;
  const QString file = GetUserInfFileName();
  // With no user folder there is no path, and the added buttons are shown in the order they were
  // added.
  shown_ = file.isEmpty() ? all_ : ReadFloatingBarLayout(file, all_);
  content_->clearButtons();
  // Runs over all_, not shown_, so that a record the new layout leaves out does not keep a pointer
  // to its old view.
  for (COVFBButtonInfor* record : all_)
    record->setView(nullptr);
  for (COVFBButtonInfor* record : shown_) {
    YSToolButton* button = record->toolButton();
    if (button) {
      // A record marked to keep the bar open must also lose a procedure set by an earlier Init,
      // from before it was marked.
      if (record->keepsBarOpen() == 0)
        button->setHideFloatingProc(&COVFloatingInfo::hideFloatingExecute, this);
      else
        releaseToolButton(record);
    }
    auto* view = new YSToolButtonView(YSToolButtonView::Small16, button);
    record->setView(view);
    content_->addButton(view);
  }
  // A hidden window needs no resize here, as Show computes the whole frame itself.
  if (window_->isVisible())
    window_->resize(contentWidth(shown_.size()) + 2 * kInset, kBarHeight);
}

void COVFloatingInfo::Show(int x, int y)
{
  // Must come first: the width below depends on how many buttons the layout selects.
  Init();
  // Keeps the requested point, not the adjusted frame, so a later Show from position() works out
  // the placement afresh.
  position_ = QPoint(x, y);
  // Set on each Show, so a switch between dark and light takes effect the next time the bar
  // appears.
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window,
                   DVAppIsDarkMode() ? QColor(Qt::darkGray) : QColor(233, 233, 233));
  window_->setPalette(palette);
  DVWindowUpdateAppearance(DVWindowFromQWidget(window_.get()));

  const int width = contentWidth(shown_.size());
  QRect frame(x, y, width + 2 * kInset, kBarHeight);
  // The screen that holds the point, not always the main one.
  QScreen* screen = QGuiApplication::screenAt(position_);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (screen) {
    // The screen's origin is added because a second screen need not start at 0. On a 1920 by 1080
    // screen at the origin, a three-button bar is 109 wide; at x = 1850 it would end at 1959, past
    // 1898, so it moves to 1789. At y = 1030 just 50 points remain, so the top becomes 974 and the
    // bottom edge 1002.
    const QRect area = screen->geometry();
    if (frame.x() + frame.width() > area.x() + area.width() - kScreenMargin)
      frame.moveLeft(area.x() + area.width() - kScreenMargin - frame.width());
    // Too near the bottom: the bar's bottom edge sits 28 points above
    // the point instead.
    if (area.y() + area.height() - y <= 2 * kBarHeight)
      frame.moveTop(y - 2 * kBarHeight);
  }
  window_->setGeometry(frame);
  content_->setGeometry(kInset, kInset, width, kButtonSide);
  window_->show();
  window_->raise();
  content_->update();
  content_->onShow();
}

void COVFloatingInfo::Hide()
{
  content_->onHide();
  window_->hide();
}

// The button is made by the first call and reused; later calls swap the procedure and its data.
void COVFloatingInfo::SetShowMoreProc(OVFloatingShowMoreProc proc, void* clientData)
{
  if (!more_) {
    QImage icon = LoadImage("customize_floating_toolbar_16", "png");
    more_ = DVToolButtonNew(DUAtomFromString("FloatyMore"), icon.isNull() ? nullptr : &icon, false,
                            false);
    DVToolButtonSetHelpText(
        more_,
        LocalizedString::Lookup(QStringLiteral("IDS_HELP_MORE_BUTTON")).toUtf8().constData());
    content_->addMoreView(new YSToolButtonView(YSToolButtonView::Small16, more_));
  }
  showMore_ = proc;
  // Slot 1 keeps the bar's own address from construction, so just slot 0 is written here.
  clientPair_[0] = clientData;
  DVToolButtonSetExecuteProc(more_, &COVFloatingInfo::showMoreExecute, this);
}

void COVFloatingInfo::hideFloatingExecute(void* clientData)
{
  static_cast<COVFloatingInfo*>(clientData)->Hide();
}

void COVFloatingInfo::showMoreExecute(void* clientData)
{
  auto* bar = static_cast<COVFloatingInfo*>(clientData);
  if (!bar->showMore_)
    return;
  const QPoint at = QCursor::pos();
  // The procedure gets a 16 by 16 rectangle with the pointer at its top left: a pointer at (300,
  // 200) gives {300, 200, 316, 216}.
  const int32_t rect[4] = {at.x(), at.y(), at.x() + 16, at.y() + 16};
  bar->showMore_(rect, bar->clientPair_);
}

bool COVFloatingInfo::IsSelf(QWidget* pageView, QWidget* eventWindow, const QPoint& globalPos) const
{
  if (!window_)
    return false;
  // An event from the bar's own window counts at once, even where the bar reaches beyond the page
  // view.
  if (eventWindow && eventWindow == window_.get())
    return true;
  // 22 points of slack on the left and below, 42 on the right and above.
  const QRect frame = window_->geometry();
  // The added 64 is 22 + 42. A 109 by 28 bar at (100, 200) gives x from 78 to 250 and y from 158
  // to 249.
  const QRect around(frame.x() - 22, frame.y() - 42, frame.width() + 64, frame.height() + 64);
  if (!around.contains(globalPos))
    return false;
  // The slack around the bar counts just where it lies over the page view, so a null view answers
  // false.
  return pageView && pageView->rect().contains(pageView->mapFromGlobal(globalPos));
}

COVFloatingInfo* OVFloatingWndFindByName(DVWindow parent, DUAtom name)
{
  if (!parent || name == DU_ATOM_NULL)
    return nullptr;
  for (COVFloatingInfo* bar : bars()) {
    if (bar->parent() == QWidgetFromDVWindow(parent) && bar->name() == name)
      return bar;
  }
  return nullptr;
}

// Asking twice for the same parent and name returns the same bar, so the caller that destroys it
// ends it for the other as well.
COVFloatingInfo* OVFloatingWndNew(DVWindow parent, DUAtom name)
{
  if (!parent || name == DU_ATOM_NULL)
    return nullptr;
  if (COVFloatingInfo* found = OVFloatingWndFindByName(parent, name))
    return found;
  auto* bar = new COVFloatingInfo(QWidgetFromDVWindow(parent), name);
  bars().push_back(bar);
  return bar;
}

void OVFloatingWndDestroy(COVFloatingInfo* bar)
{
  if (!bar)
    return;
  // Leaves the list before the delete, so a walk over the bars cannot meet one that is being
  // destroyed.
  bars().erase(std::remove(bars().begin(), bars().end(), bar), bars().end());
  delete bar;
}

void OVFloatingWndAddBtn(COVFloatingInfo* bar, COVFBButtonInfor* record, void*, void*)
{
  if (bar && record)
    bar->AddButton(record);
}

void OVFloatingWndRemoveBtn(COVFloatingInfo* bar, COVFBButtonInfor* record)
{
  if (bar && record)
    bar->RemoveButton(record);
}

COVFBButtonInfor* OVFloatingWndGetBtnByName(COVFloatingInfo* bar, DUAtom name)
{
  return bar ? bar->GetButtonByName(name) : nullptr;
}

void OVFloatingWndShow(COVFloatingInfo* bar, int16_t x, int16_t y, void*)
{
  if (bar && !noShowHide())
    bar->Show(x, y);
}

void OVFloatingWndHide(COVFloatingInfo* bar)
{
  if (bar && !noShowHide())
    bar->Hide();
}

DUBool OVFloatingWndSetBitmap(COVFloatingInfo* bar)
{
  return bar != nullptr;
}

void OVFloatingWndSetShowMoreProc(COVFloatingInfo* bar, OVFloatingShowMoreProc proc,
                                  void* clientData)
{
  if (bar)
    bar->SetShowMoreProc(proc, clientData);
}

DUAtom OVFloatingWndGetName(COVFloatingInfo* bar)
{
  return bar ? bar->name() : DU_ATOM_NULL;
}

void OVFloatingWndShowCustomDlg(COVFloatingInfo* bar)
{
  if (!bar || noShowHide())
    return;
  // The dialog edits the layout file, not the bar. The Show afterwards runs Init, which reads that
  // file again; this is how a change reaches the screen. After Cancel the bar comes back too.
  bar->Hide();
  FloatyCustom dialog(bar);
  dialog.runModal();
  const QPoint at = bar->position();
  bar->Show(at.x(), at.y());
}

COVFBButtonInfor* OVFloatingWndNewBtn(YSToolButton* button)
{
  if (!button)
    return nullptr;
  auto* record = new COVFBButtonInfor(button->getASName(), 0);
  record->setToolButton(button);
  return record;
}

COVFBButtonInfor* OVFloatingWndNewBtnByName(const char* group, const char* name)
{
  // The hook is tested before it is called, as it may have no function installed. The group
  // comparison is case-sensitive.
  if (!group || !name || std::strcmp(group, "Start") != 0 || !YSFloatingHooks::makeButton)
    return nullptr;
  return OVFloatingWndNewBtn(YSFloatingHooks::makeButton(name));
}

void OVFloatingWndSetNoShowHide(int16_t flag, COVFBButtonInfor* record)
{
  // Init reads the record's flag when it connects the buttons, so a flag set on a bar already
  // built counts from the next Init.
  if (record)
    record->setKeepsBarOpen(flag);
  else
    noShowHide() = flag;
}

void OVHideAllFloatingWnd()
{
  if (noShowHide())
    return;
  for (COVFloatingInfo* bar : bars())
    bar->Hide();
}

void HideOtherFloatingWnd(QWidget* pageView, QWidget* eventWindow)
{
  // Read once, so that the bars are judged against the same pointer position.
  const QPoint at = QCursor::pos();
  for (COVFloatingInfo* bar : bars()) {
    if (!bar->IsSelf(pageView, eventWindow, at))
      bar->Hide();
  }
}

void HidePageFloatingWnd()
{
  for (COVFloatingInfo* bar : bars())
    bar->Hide();
}

const std::vector<COVFloatingInfo*>& OVFloatingWndList()
{
  return bars();
}

int16_t OVFloatingWndNoShowHide()
{
  return noShowHide();
}

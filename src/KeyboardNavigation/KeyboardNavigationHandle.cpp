/*
 * Keeps the ordered list of views that Tab visits under one root item and moves the focus along
 * it. Building the loop walks the widget tree and wraps each stop; key presses then look up a
 * target by index and pass it to makeFirstResponderInternal. Views in a group act as one stop for
 * Tab, while the arrows move between the members. Two handles can be linked, so that Tab leaves
 * one loop for the other before it wraps. Whether a stop can take the focus is tested at each Tab
 * move, not when the loop is built.
 */
#include "KeyboardNavigation/KeyboardNavigationHandle.h"

#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "KeyboardNavigation/KeyboardNavigationToolButton.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"
#include "KeyboardNavigation/ViewWithFocusRing.h"
#include "KeyboardNavigation/ViewWrapperObj.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <cstring>

using namespace NSViewClassCheckExt;

namespace {

bool isTextView(const QWidget* view)
{
  return qobject_cast<const QTextEdit*>(view) || qobject_cast<const QPlainTextEdit*>(view);
}

bool isControl(const QWidget* view)
{
  return qobject_cast<const QAbstractButton*>(view) || qobject_cast<const QComboBox*>(view) ||
         qobject_cast<const QAbstractSlider*>(view) ||
         qobject_cast<const QAbstractSpinBox*>(view) || qobject_cast<const QTabBar*>(view) ||
         qobject_cast<const QLineEdit*>(view) ||
         qobject_cast<const KeyboardNavigationToolButton*>(view);
}

QList<QWidget*> directChildren(QWidget* view)
{
  return view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// Looks at direct children only; enumKeyView uses it to tell a button that merely holds other
// buttons from a real one.
bool hasButtonChild(QWidget* view)
{
  for (QWidget* child : directChildren(view)) {
    if (qobject_cast<QAbstractButton*>(child))
      return true;
  }
  return false;
}

// Whether a read-only line edit still does something on Return.
struct LineEditAction : QLineEdit {
  static bool has(const QLineEdit* edit)
  {
    // receivers() is protected in QObject. Naming it through this derived struct gives a member
    // pointer that can be called on any QLineEdit, so no LineEditAction object is ever made.
    auto receivers = &LineEditAction::receivers;
    return (edit->*receivers)(SIGNAL(returnPressed())) > 0 ||
           (edit->*receivers)(SIGNAL(editingFinished())) > 0;
  }
};

} // namespace

KeyboardNavigationHandle::KeyboardNavigationHandle(KeyboardNavigationRootItem* rootItem)
    : mRootItem(rootItem)
{}

KeyboardNavigationHandle::~KeyboardNavigationHandle() = default;

// Replaces the whole loop with the stops found under rootView; a null root leaves it empty. The
// excludes must be stored before the walk, which consults them. Groups and the navigation state
// are kept across a rebuild.
void KeyboardNavigationHandle::buildKeyViewLoop(QWidget* rootView, const QList<QWidget*>& excludes)
{
  mExcludes.clear();
  for (QWidget* view : excludes)
    mExcludes.append(view);
  mControls.clear();
  mViews.clear();
  if (rootView)
    enumKeyViews(rootView);
}

// Builds the loop from the given views in their order instead of from a tree. Each one still goes
// through enumKeyView, so a plain container adds the stops inside it rather than itself.
void KeyboardNavigationHandle::setKeyViews(const QList<QWidget*>& views)
{
  mExcludes.clear();
  mControls.clear();
  mViews.clear();
  for (QWidget* view : views)
    addKeyView(view);
}

void KeyboardNavigationHandle::addKeyView(QWidget* view)
{
  if (view)
    enumKeyView(view);
}

QList<QWidget*> KeyboardNavigationHandle::getKeyViews() const
{
  QList<QWidget*> views;
  for (const auto& view : mViews)
    views.append(view);
  return views;
}

void KeyboardNavigationHandle::RequireKeyViewUpdateOn(QObject*)
{
  // Every lookup tests the views afresh, so there is nothing to refresh.
}

void KeyboardNavigationHandle::setKeyViewGroups(const QList<QList<QWidget*>>& groups)
{
  mGroups.clear();
  mItemToGroupMap.clear();
  for (const auto& group : groups) {
    Group copy;
    for (QWidget* view : group)
      copy.append(view);
    mGroups.append(copy);
    // The map holds the group's index, so the group must already be appended: after the third one
    // the size is 3 and its members map to 2.
    for (QWidget* view : group)
      mItemToGroupMap.emplace(view, int(mGroups.size()) - 1);
  }
}

// Single items all join the first group, which is created when there is none yet.
void KeyboardNavigationHandle::addKeyViewGroupItem(QWidget* view)
{
  if (mGroups.isEmpty())
    mGroups.append(Group());
  mGroups.first().append(view);
  mItemToGroupMap.emplace(view, 0);
}

void KeyboardNavigationHandle::setInitKeyView(QWidget* view)
{
  mInitKeyView = view;
}

// The preferred view wins as long as it can take the focus. Otherwise the first usable stop is
// taken, but when its group has a checked member, that member stands in for it: with radios A, B
// and C and only C checked, the search stops at A and returns C.
QWidget* KeyboardNavigationHandle::getInitKeyView()
{
  if (mInitKeyView && canBeFirstResponder(mInitKeyView))
    return mInitKeyView;
  for (const auto& control : mControls) {
    QWidget* view = control->view();
    if (!canBeFirstResponder(view))
      continue;
    if (!isInGroup(view) || allInactiveInGroup(view))
      return view;
    return getFirstActiveInGroup(view);
  }
  return nullptr;
}

QWidget* KeyboardNavigationHandle::getLastKeyView()
{
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    if (canBeFirstResponder((*it)->view()))
      return (*it)->view();
  }
  return nullptr;
}

void KeyboardNavigationHandle::setNextHandle(KeyboardNavigationHandle* handle)
{
  if (mNextHandle == handle)
    return;
  // The old neighbour's back link is cleared first, or it would still lead into this handle after
  // the link moved elsewhere.
  if (mNextHandle)
    mNextHandle->setPrevHandle(nullptr);
  mNextHandle = handle;
  if (handle)
    handle->setPrevHandle(this);
}

void KeyboardNavigationHandle::setPrevHandle(KeyboardNavigationHandle* handle)
{
  mPrevHandle = handle;
}

// Switches every wrapper along with the flag. Linked handles are not touched here; they are
// switched on when Tab crosses into them.
void KeyboardNavigationHandle::setNavigationEnabled(bool enabled)
{
  if (mNavigationEnabled == enabled)
    return;
  mNavigationEnabled = enabled;
  for (const auto& control : mControls) {
    if (enabled)
      control->enable();
    else
      control->disable();
  }
}

// Returns true when the key is used up. Tab is always used up, even if the focus has nowhere to
// go, while an arrow is used up only for a view in a group, so other views keep their own arrow
// handling.
bool KeyboardNavigationHandle::handleKeyDownEvent(QWidget* focused, QKeyEvent* event)
{
  using namespace KeyboardNavigationKeys;
  if (isOptionHeld(event))
    return false; // the main window switches areas
  const int c = keyCharacter(event);
  if (c < 0)
    return false;
  if ((c == kTab || c == kBackTab) && !mNavigationEnabled) {
    // The first Tab only shows the rings and enters at the initial key view.
    QWidget* initial = getInitKeyView();
    setNavigationEnabled(true);
    makeFirstResponderInternal(initial);
    return true;
  }
  switch (c) {
  case kBackTab:
    return navigationPrev(focused);
  case kTab:
    return navigationNext(focused);
  case kDownArrow:
  case kRightArrow:
    return navigationNextInGroup(focused);
  case kUpArrow:
  case kLeftArrow:
    return navigationPrevInGroup(focused);
  default:
    return false;
  }
}

// Without a focused view the move starts at the initial key view. The result is true even when no
// target was found, which keeps Qt from moving the focus by its own chain.
bool KeyboardNavigationHandle::navigationNext(QWidget* view)
{
  QWidget* target = view ? getNextKeyView(view) : getInitKeyView();
  if (target)
    makeFirstResponderInternal(target);
  return true;
}

bool KeyboardNavigationHandle::navigationPrev(QWidget* view)
{
  QWidget* target = view ? getPrevKeyView(view) : getInitKeyView();
  if (target)
    makeFirstResponderInternal(target);
  return true;
}

// False tells the caller that the view has no group and the arrow key is still free.
bool KeyboardNavigationHandle::navigationNextInGroup(QWidget* view)
{
  QWidget* target = getNextKeyViewInGroup(view);
  if (!target)
    return false;
  makeFirstResponderInternal(target);
  return true;
}

bool KeyboardNavigationHandle::navigationPrevInGroup(QWidget* view)
{
  QWidget* target = getPrevKeyViewInGroup(view);
  if (!target)
    return false;
  makeFirstResponderInternal(target);
  return true;
}

// The index must lie within mControls; it is not checked here.
QWidget* KeyboardNavigationHandle::loopView(int index) const
{
  return mControls[size_t(index)]->view();
}

// Climbs from the view to its window until a stop is found, so focus on an inner widget, such as
// the editor of a spin box, counts as the stop that contains it. Returns -1 when nothing on the
// way is in the loop.
int KeyboardNavigationHandle::indexInLoopOrAncestor(QWidget* view) const
{
  for (QWidget* v = view; v; v = v->isWindow() ? nullptr : v->parentWidget()) {
    const int index = indexForView(v);
    if (index >= 0)
      return index;
  }
  return -1;
}

// Makes a group behave as one Tab stop. Take an edit field followed by radios R1, R2 and R3 with
// R2 checked: from the field R1 is refused and R2 accepted, and from R2 the search passes R3 as a
// member of the same group. With none checked, the field accepts the first member it meets. When
// the current view is itself in a group, another group is entered only at a checked member.
bool KeyboardNavigationHandle::qualifiesAsNextStop(QWidget* current, QWidget* candidate) const
{
  if (!candidate || candidate == current || !canBeFirstResponder(candidate))
    return false;
  if (!isInGroup(candidate))
    return true;
  if (isInGroup(current))
    return !inSameGroup(current, candidate) && isActiveInGroup(candidate);
  return isActiveInGroup(candidate) || allInactiveInGroup(candidate);
}

// Searches in three stages: the stops after the current one, then the linked handles, then the
// start of this loop. With four stops and the focus on index 2 it tries 3, then the links, then 0
// and 1. A view outside the loop enters at the initial key view, and null means that no other stop
// qualifies.
QWidget* KeyboardNavigationHandle::getNextKeyView(QWidget* view)
{
  const int index = indexInLoopOrAncestor(view);
  if (index < 0)
    return getInitKeyView();
  const int count = int(mControls.size());
  for (int i = index + 1; i < count; ++i) {
    if (qualifiesAsNextStop(view, loopView(i)))
      return loopView(i);
  }
  // Both links are tried because the last handle of a pair has no next one: its previous link
  // leads back to the first and closes the circle.
  for (KeyboardNavigationHandle* linked : {mNextHandle.data(), mPrevHandle.data()}) {
    if (QWidget* initial = linked ? linked->getInitKeyView() : nullptr) {
      // The other loop has its own navigation flag, which must be on before the focus arrives
      // there.
      linked->setNavigationEnabled(true);
      return initial;
    }
  }
  for (int i = 0; i < index; ++i) {
    if (qualifiesAsNextStop(view, loopView(i)))
      return loopView(i);
  }
  return nullptr;
}

// Mirrors getNextKeyView: from index 2 of four stops it tries 1 and 0, then the linked handles
// with the previous one first, then 3. A linked handle is entered at its last usable stop.
QWidget* KeyboardNavigationHandle::getPrevKeyView(QWidget* view)
{
  const int index = indexInLoopOrAncestor(view);
  if (index < 0)
    return getLastKeyView();
  for (int i = index - 1; i >= 0; --i) {
    if (qualifiesAsNextStop(view, loopView(i)))
      return loopView(i);
  }
  for (KeyboardNavigationHandle* linked : {mPrevHandle.data(), mNextHandle.data()}) {
    if (QWidget* last = linked ? linked->getLastKeyView() : nullptr) {
      linked->setNavigationEnabled(true);
      return last;
    }
  }
  for (int i = int(mControls.size()) - 1; i > index; --i) {
    if (qualifiesAsNextStop(view, loopView(i)))
      return loopView(i);
  }
  return nullptr;
}

// Returns null for an ungrouped view or an index beyond the list. The pointer leads into mGroups,
// so it must not be kept across a change of the groups.
const KeyboardNavigationHandle::Group* KeyboardNavigationHandle::groupOf(QWidget* view) const
{
  auto it = mItemToGroupMap.find(view);
  if (it == mItemToGroupMap.end() || it->second >= mGroups.size())
    return nullptr;
  return &mGroups[it->second];
}

QWidget* KeyboardNavigationHandle::getNextKeyViewInGroup(QWidget* view) const
{
  const Group* group = groupOf(view);
  if (!group || group->isEmpty())
    return nullptr;
  const int pos = int(group->indexOf(view));
  // The modulo wraps from the last member to the first: in a group of three, position 2 gives (2 +
  // 1) % 3 = 0.
  return group->at((pos + 1) % group->size());
}

QWidget* KeyboardNavigationHandle::getPrevKeyViewInGroup(QWidget* view) const
{
  const Group* group = groupOf(view);
  if (!group || group->isEmpty())
    return nullptr;
  const int pos = int(group->indexOf(view));
  // The size is added before the modulo because -1 % 3 is -1 in C++: position 0 of three gives (0
  // - 1 + 3) % 3 = 2, the last member.
  return group->at((pos - 1 + group->size()) % group->size());
}

// Ignores a view that lies outside this handle's root view or can't take the focus now.
void KeyboardNavigationHandle::makeSubViewFirstResponder(QWidget* view)
{
  QWidget* root = mRootItem ? mRootItem->rootView() : nullptr;
  if (view && root && (root == view || root->isAncestorOf(view)) && canBeFirstResponder(view))
    makeFirstResponderInternal(view);
}

// Leaves the focus alone when it is already somewhere inside rootView, so the user's place is not
// lost. A null rootView skips that test and goes straight to the initial key view.
void KeyboardNavigationHandle::makeRootViewFirstResponder(QWidget* rootView)
{
  if (rootView) {
    QWidget* focus = windowFirstResponderView(rootView->window());
    if (focus && (focus == rootView || rootView->isAncestorOf(focus)))
      return;
  }
  makeFirstResponderInternal(getInitKeyView());
}

// Every focus move of this handle ends here. The previously focused view is looked up before
// setFocus, since afterwards the window reports the new one, and both are redrawn so that the old
// ring goes and the new one appears.
void KeyboardNavigationHandle::makeFirstResponderInternal(QWidget* view)
{
  if (!view)
    return;
  QWidget* window = view->window();
  QWidget* previous = nullptr;
  if (window->focusWidget() == view)
    view->clearFocus(); // focusing again redraws the ring
  else
    previous = windowFirstResponderView(window);
  // With the Tab reason a QLineEdit selects its text, as it does when Qt itself tabs into it.
  view->setFocus(Qt::TabFocusReason);
  if (previous)
    reDrawFocusRing(previous);
  reDrawFocusRing(view);
}

// Tests the view's present state, so hiding, disabling or collapsing a view takes it out of the
// Tab order without a rebuild. Null is refused, which lets the loop searches pass whatever a
// wrapper returns.
bool KeyboardNavigationHandle::canBeFirstResponder(QWidget* view) const
{
  if (!view || isHiddenInWindow(view))
    return false;
  // Only the Tab bit counts: StrongFocus passes, ClickFocus and NoFocus do not.
  if (!(view->focusPolicy() & Qt::TabFocus))
    return false;
  if (isViewSizeZeroInTree(view))
    return false;
  QWidget* window = view->window();
  bool toolbarItem = false;
  // The exact class name is compared, so a subclass does not match and the cast below is reached
  // only for that very class.
  if (std::strcmp(window->metaObject()->className(), "KeyboardNavigationMainWindow") == 0) {
    // Tool bar items lie outside the content view.
    auto* toolbar = static_cast<KeyboardNavigationMainWindow*>(window)->getToolBarObject();
    toolbarItem = static_cast<KeyboardNavigationRootItem*>(toolbar) == mRootItem;
  }
  if (!toolbarItem && !isInsideContentView(view))
    return false;
  if (isControl(view) && !view->isEnabled())
    return false;
  if (auto* edit = qobject_cast<QLineEdit*>(view)) {
    // A read-only field is still worth a stop if something is connected to its returnPressed or
    // editingFinished signal.
    if (edit->isReadOnly() && !LineEditAction::has(edit))
      return false;
  }
  if (auto* text = qobject_cast<QTextEdit*>(view); text && text->isReadOnly())
    return false;
  if (auto* text = qobject_cast<QPlainTextEdit*>(view); text && text->isReadOnly())
    return false;
  return true;
}

// The ancestors count as well, because a collapsed pane hides its children without changing their
// size: a 100x20 field in a pane of width 0 gives true. Null is treated as having no size.
bool KeyboardNavigationHandle::isViewSizeZeroInTree(const QWidget* view)
{
  if (!view)
    return true;
  for (const QWidget* w = view; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (w->width() <= 0 || w->height() <= 0)
      return true;
  }
  return false;
}

bool KeyboardNavigationHandle::isInGroup(QWidget* view) const
{
  return mItemToGroupMap.count(view) > 0;
}

// Active means a checked button; a group member that is not a button never counts as active.
bool KeyboardNavigationHandle::isActiveInGroup(QWidget* view)
{
  auto* button = qobject_cast<QAbstractButton*>(view);
  return button && button->isChecked();
}

// Also true for a view without a group, so callers test isInGroup first.
bool KeyboardNavigationHandle::allInactiveInGroup(QWidget* view) const
{
  return getFirstActiveInGroup(view) == nullptr;
}

QWidget* KeyboardNavigationHandle::getFirstActiveInGroup(QWidget* view) const
{
  const Group* group = groupOf(view);
  if (!group)
    return nullptr;
  for (const auto& member : *group) {
    if (isActiveInGroup(member))
      return member;
  }
  return nullptr;
}

bool KeyboardNavigationHandle::inSameGroup(QWidget* a, QWidget* b) const
{
  const Group* ga = groupOf(a);
  // Compares the groups by address; the test of ga keeps two ungrouped views, both null here, from
  // counting as one group.
  return ga && ga == groupOf(b);
}

int KeyboardNavigationHandle::indexForView(QWidget* view) const
{
  if (!view)
    return -1;
  for (size_t i = 0; i < mControls.size(); ++i) {
    if (mControls[i]->view() == view)
      return int(i);
  }
  return -1;
}

// Visits the children in order, which becomes the Tab order. A root stack view supplies its
// arranged order, any other container its Qt child order. Children that are windows of their own,
// such as dialogs, are skipped.
void KeyboardNavigationHandle::enumKeyViews(QWidget* container)
{
  QList<QWidget*> children;
  if (auto* stack = qobject_cast<KeyboardNavigationRootStackView*>(container))
    children = stack->arrangedSubviews();
  else
    children = directChildren(container);
  // The tabs of a tab widget are part of the tab widget's own stop.
  if (auto* tabs = qobject_cast<QTabWidget*>(container))
    children.removeAll(tabs->tabBar());
  for (QWidget* child : children) {
    if (!child->isWindow())
      enumKeyView(child);
  }
}

// Sorts a view into a stop, a container or neither; excluding a view drops everything below it
// too. The order of the tests matters, since a broader test placed earlier would catch the special
// cases.
void KeyboardNavigationHandle::enumKeyView(QWidget* view)
{
  if (mExcludes.contains(view))
    return;
  if (qobject_cast<ViewWithFocusRing*>(view)) {
    addView(view, nullptr);
    // This view is a stop itself, and the stops inside it follow directly after it.
    enumKeyViews(view);
    return;
  }
  // Text and item views are one stop and are not searched further, so their viewports, scroll bars
  // and cell editors stay out of the loop.
  if (isTextView(view) || qobject_cast<QAbstractItemView*>(view)) {
    QWidget* scroll = nullptr;
    const bool ownRing = viewIsKindOf2(view, "KeyboardNavigationWrappedCollectionView") &&
                         view->property("containerView").value<QWidget*>();
    QWidget* parent = view->parentWidget();
    // A widget placed in a scroll area has the viewport as its parent and the scroll area as its
    // grandparent, hence the two steps up. A wrapped collection view with a container view passes
    // no scroll area.
    if (!ownRing && parent && !parent->isWindow())
      scroll = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    addView(view, scroll);
    return;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(view)) {
    // With the tab bar hidden there is nothing to switch, so only the stops on the pages are
    // added.
    if (!tabs->tabBar()->isHidden())
      addView(view, nullptr);
    enumKeyViews(view);
    return;
  }
  if (qobject_cast<QLineEdit*>(view)) {
    addControl(view);
    return;
  }
  // Must come before isControl, which would accept a scroll bar as a QAbstractSlider.
  if (qobject_cast<QScrollBar*>(view))
    return;
  if (isControl(view)) {
    // A button that contains other buttons serves as their container: its children become the
    // stops, not the button itself.
    if (qobject_cast<QAbstractButton*>(view) && hasButtonChild(view))
      enumKeyViews(view);
    else
      addControl(view);
    return;
  }
  enumKeyViews(view);
}

void KeyboardNavigationHandle::addControl(QWidget* view)
{
  addView(view, nullptr);
}

// Appends to mControls and mViews together, so both keep the same order. The wrapper takes the
// present navigation state at once, because setNavigationEnabled reaches only the wrappers that
// exist when the state changes.
void KeyboardNavigationHandle::addView(QWidget* view, QWidget* scrollView)
{
  auto wrapper = std::make_unique<ViewWrapperObj>();
  wrapper->setView(view, scrollView);
  if (mNavigationEnabled)
    wrapper->enable();
  else
    wrapper->disable();
  mControls.push_back(std::move(wrapper));
  mViews.append(view);
}

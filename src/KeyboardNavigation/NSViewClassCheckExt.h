// What every widget can ask about keyboard navigation: its root item, its
// focus-ring state and class checks by type or by class name.
#pragma once

class KeyboardNavigationRootItem;
class QKeyEvent;
class QMetaObject;
class QWidget;

namespace NSViewClassCheckExt {

// Focus-ring types, kept as the widget property "focusRingType".
enum FocusRingType { FocusRingTypeDefault = 0, FocusRingTypeNone = 1, FocusRingTypeExterior = 2 };

bool viewIsKindOf1(const QWidget* view, const QMetaObject* cls);
// The class, its superclass or that one's superclass is named `name`.
bool viewIsKindOf2(const QWidget* view, const char* name);
// `ancestor` is a strict ancestor of `view`.
bool viewIsSubViewOf(const QWidget* view, const QWidget* ancestor);
// The nearest matching ancestor; of directly nested ancestors of one class, the outermost.
QWidget* getParentViewOfKind(const QWidget* view, const QMetaObject* cls, const char* name);

KeyboardNavigationRootItem* getKeyboardNavigationRootItem(const QWidget* view);
void reDrawFocusRing(QWidget* view);
bool isNavigationEnabled(const QWidget* view);
void setNavigationEnabled(QWidget* view, bool enabled);
bool isKeyboardNavigationAreaEvent(const QKeyEvent* event);

int focusRingType(const QWidget* view);
void setFocusRingType(QWidget* view, int type);

// The central widget of a main window, else the window itself.
QWidget* windowContentView(QWidget* window);
// The focused widget of the window, null when none or when the window itself holds the focus.
QWidget* windowFirstResponderView(QWidget* window);
bool isInsideContentView(QWidget* view);
// Hidden itself or below a hidden widget of its window.
bool isHiddenInWindow(const QWidget* view);
const char* windowClassName(const QWidget* view);

} // namespace NSViewClassCheckExt

/*
 * Builds the menu bar of a frame window from static tables and decides what its items show and do.
 * menuSpecs() gives the layout, rules() maps an action name to a run and a validate function, and
 * the name kept as a property on the QAction links the two. Opening a menu validates its own
 * items; a click, a key or a caller holding an item goes through perform(), which validates again
 * before running. Rules hold no frame: they are handed a Target worked out afresh from the bar's
 * frame. Key chords are matched by hand, not by Qt shortcuts.
 */
#include "CommandUI/YSMainMenu.h"

#include "CommandUI/YDocuSign.h"
#include "CommandUI/YSAboutBox.h"
#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSAppMenuProcs.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSFileCommands.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "CommandUI/YSViewCommands.h"
#include "Common/AlertShortcuts.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/YSAppearance.h"
#include "DocInfo/YDocPropShow.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "History/YSDocUndoList.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"

#include <folvane/du.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <functional>
#include <map>
#include <vector>

namespace {

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

// One row of a menu table. The constructor turns it into a QAction and stores action as a
// property, so the string must match a key of rules() exactly, trailing colon included.
struct Item {
  const char* action;   // null: a separator
  const char* titleKey; // a localisation key
  // A default QKeyCombination holds Qt::Key_unknown, which is not zero when combined; the
  // constructor therefore tests for both before it treats the row as having a key.
  QKeyCombination key = QKeyCombination();
  // Becomes the QAction's object name, for code that looks an item up by name; null leaves the
  // name empty.
  const char* identifier = nullptr;
};

// A menu and, recursively, its submenus. The constructor adds the items first and the submenus
// after them, so a table cannot place a submenu between two items.
struct MenuSpec {
  const char* titleKey; // null: the display name
  const char* identifier;
  std::vector<Item> items;
  // Submenus follow the items, each under an item of its own.
  std::vector<MenuSpec> submenus = {};
  // The rule that shows and enables the item holding this submenu; null:
  // always shown.
  const char* action = nullptr;
};

// The frame whose menu bar asked, its documents and the presenter of the
// active one.
struct Target {
  // May be null; rules that use it test it first.
  YSFrameController* frame;
  YSDoc* tabDoc;    // the selected tab's own document
  YSDoc* activeDoc; // the document shown in it
  // Belongs to activeDoc, not to tabDoc, so the two can refer to different documents.
  YSDocPresenter* presenter;
};

// Without a frame, or with a frame that has no current view controller, the documents and the
// presenter are null but the frame is kept. That lets rules such as toggleToolbar: still work in a
// window with no document.
Target targetOf(YSFrameController* frame)
{
  DocViewControllerProtocol* controller = frame ? frame->getCurrentDocViewController() : nullptr;
  if (!controller)
    return {frame, nullptr, nullptr, nullptr};
  YSDoc* active = YSDoc::fromFrameDocument(controller->getActiveDoc());
  return {frame, YSDoc::fromFrameDocument(controller->getDoc()), active,
          YSDocPresenter::of(active)};
}

struct Rule {
  // May be null for a row that only shows something or opens a submenu; perform() then returns the
  // validator's answer and runs nothing.
  std::function<void(const Target&, QAction*)> run;
  // Null: always enabled.
  std::function<bool(const Target&, QAction*)> validate;
};

// The rules that use this validator have no run function either, so such an item stays disabled
// and does nothing if performed.
bool never(const Target&, QAction*)
{
  return false;
}

// A rule over a plain enable/execute pair.
Rule plain(bool (*enabled)(), void (*execute)())
{
  // Either pointer may be null: no execute means nothing happens, no enabled means the item is
  // always enabled. The pair gets no Target, so it has to find its document by itself;
  // validateMenuItem() sets the temporary active document around the enabled call for this reason,
  // but perform() does not do so around execute.
  return {[execute](const Target&, QAction*) {
            if (execute)
              execute();
          },
          [enabled](const Target&, QAction*) { return enabled ? enabled() : true; }};
}

// A rule whose item is shown only while it can be used.
Rule shownWhen(bool (*can)(), void (*execute)())
{
  // Unlike plain(), both pointers must be given, since they are called without a test.
  return {[execute](const Target&, QAction*) { execute(); },
          [can](const Target&, QAction* item) {
            const bool allowed = can();
            // Visibility is only brought up to date when the item is validated, that is when its
            // menu opens or the item is performed.
            item->setVisible(allowed);
            return allowed;
          }};
}

// Adapts a viewer procedure pair to a Rule. The procedures are called with null client data, and
// any non-zero DUBool counts as enabled.
Rule viewerProc(DUBool (*enabled)(void*), void (*execute)(void*))
{
  return {[execute](const Target&, QAction*) { execute(nullptr); },
          [enabled](const Target&, QAction*) { return enabled(nullptr) != 0; }};
}

// Undo and Redo share this rule and differ only in the flag: true steps back and uses the undo
// title, false steps forward and uses the redo title. Without an active document the list is null
// and the item is disabled.
Rule undoRule(bool undo)
{
  auto list = [](const Target& t) { return t.activeDoc ? t.activeDoc->undoList() : nullptr; };
  return {[undo](const Target& t, QAction*) {
            if (t.activeDoc)
              StepUndoList(t.activeDoc->dvDoc(), undo);
          },
          [list, undo](const Target& t, QAction* item) {
            YSDocUndoList* l = list(t);
            const QString title = l ? (undo ? l->getUndoTitle() : l->getRedoTitle()) : QString();
            // The list may name the step it would take; an empty title, or no list, falls back to
            // the plain label. Setting the text also drops the key shown after the tab, which
            // validateMenu() puts back.
            item->setText(title.isEmpty() ? YSLocalized(undo ? "label_undo" : "label_redo")
                                          : title);
            return l && (undo ? l->canUndo() : l->canRedo());
          }};
}

// Changes the windows that are open now and stores the preference. Nothing here derives one
// argument from the other, so callers must keep them paired as the table does: None with 0, Light
// with 1, Dark with -1.
void setAppearance(YSAppearance appearance, int preference)
{
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isWindow())
      YSSetWindowAppearance(window, appearance);
  DVAppSetPrefInt(nullptr, "appdarkmode", preference);
}

Rule appearanceRule(YSAppearance appearance, int preference)
{
  return {
      [appearance, preference](const Target&, QAction*) { setAppearance(appearance, preference); },
      [appearance](const Target&, QAction* item) {
        QWidget* source = YSAppearanceSourceWindow();
        item->setCheckable(true);
        // The mark follows the appearance of the source window, not the stored preference. With no
        // source window the None row is the one checked.
        item->setChecked(source ? YSGetWindowAppearance(source) == appearance
                                : appearance == YSAppearance::None);
        return true;
      }};
}

// Collects the top-level widgets that have a frame controller, hidden ones included; zoomAll:
// tests visibility itself.
QList<QWidget*> frameWindows()
{
  QList<QWidget*> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (YSFrameController::controllerOfWindow(window))
      windows.append(window);
  return windows;
}

// Centres the last window of the list and activates it, then places each earlier one 23 pixels
// further left and up. In an available area of 1920 by 1040 at the origin, windows of 1000 by 800
// go to (460, 120), (437, 97), (414, 74) and so on; the seventh would have y = -18 and is held at
// 0.
void cascadeAll()
{
  const QList<QWidget*> windows = frameWindows();
  QWidget* previous = nullptr;
  QPoint topLeft;
  int screenTop = 0;
  // The index is signed, so an empty list starts at -1 and the body never runs.
  for (qsizetype i = windows.size() - 1; i >= 0; --i) {
    QWidget* window = windows[i];
    if (!previous) {
      window->raise();
      window->activateWindow();
      // With no screen the rectangle is empty: its width, height and top are 0, both centred
      // coordinates come out negative, and the clamps put the window at (0, 0).
      const QRect screen = window->screen() ? window->screen()->availableGeometry() : QRect();
      screenTop = screen.top();
      topLeft = QPoint(std::max(0, (screen.width() - window->width()) / 2),
                       screen.top() + (screen.height() - window->height()) / 2);
    } else {
      window->stackUnder(previous);
      topLeft = QPoint(std::max(0, topLeft.x() - 23), topLeft.y() - 23);
    }
    // The clamped value is kept in topLeft, so once the cascade reaches the top of the screen the
    // following windows stay on that line and only move left.
    topLeft.setY(std::max(topLeft.y(), screenTop));
    window->move(topLeft);
    previous = window;
  }
}

// Does nothing unless the user confirms. The hook of the same name must be called with its
// qualifier, or this function would call itself.
void clearRecents()
{
  if (!AVAlertConfirmString(YSLocalized("confirm_clear_recent")))
    return;
  YSAppCommandHooks::clearRecents();
}

// The hook is captured by reference: what it holds when the item is chosen is what runs, even if
// it was set after the table was built. It must therefore be an object that outlives the table,
// never a temporary.
Rule appRule(const YSHook<void()>& hook)
{
  return {[&hook](const Target&, QAction*) { hook(); },
          [](const Target&, QAction* item) {
            QString action = item->property(kYSActionProperty).toString();
            // The permission check takes the name without its colon, so "preferences:" is asked
            // about as "preferences".
            action.chop(1);
            return YSAppCommandHooks::appActionAllowed(action);
          }};
}

// Qt flips the mark of a checkable action on a click before it emits triggered. The validation in
// perform() sets it back to the real state before the command runs, and the next opening of the
// menu shows the result.
void setCheck(QAction* item, bool on)
{
  item->setCheckable(true);
  item->setChecked(on);
}

// A View method of the active tab document's presenter, its check mark
// from marked (none when null) and its enabled state from enabled (null:
// the document exists).
Rule viewRule(void (YSDocViewMenu::*run)(), bool (YSDocViewMenu::*marked)() const,
              bool (YSDocViewMenu::*enabled)() const = nullptr)
{
  // All the members are called on the presenter of the active document; a null presenter makes the
  // run do nothing.
  return {[run](const Target& t, QAction*) {
            if (t.presenter)
              (t.presenter->*run)();
          },
          [marked, enabled](const Target& t, QAction* item) {
            // Done before the presenter test, so that an item whose document has gone loses its
            // mark instead of keeping the last one. A null marked leaves the item uncheckable.
            if (marked)
              setCheck(item, t.presenter && (t.presenter->*marked)());
            if (!t.presenter)
              return false;
            return !enabled || (t.presenter->*enabled)();
          }};
}

// One step of the document's page view.
Rule zoomStepRule(void (*step)(DVPageView), DUBool (*can)(DVPageView))
{
  // The page view is looked up again on each call instead of being kept, because the rule is
  // shared by all frames and outlives their documents. No document or no page view disables the
  // item.
  auto view = [](const Target& t) {
    return t.activeDoc ? DVDocGetPageView(t.activeDoc->dvDoc()) : nullptr;
  };
  return {[view, step](const Target& t, QAction*) {
            if (DVPageView v = view(t))
              step(v);
          },
          [view, can](const Target& t, QAction*) {
            DVPageView v = view(t);
            return v && can(v) != 0;
          }};
}

// A navigation panel by name; needDoc also makes it do nothing, and
// unchecks it, without a document.
Rule panelRule(const char* panel, bool needDoc = false)
{
  const QString name = QString::fromLatin1(panel);
  return {[name, needDoc](const Target& t, QAction*) {
            if (!needDoc || t.activeDoc)
              navigationPanelExecute(name);
          },
          [name, needDoc](const Target& t, QAction* item) {
            const bool allowed = !needDoc || t.activeDoc;
            // The && skips the marked query when a document is needed and there is none, which
            // unchecks the row; the enabled query below is skipped in the same way.
            setCheck(item, allowed && navigationPanelMarked(name));
            return allowed && navigationPanelEnabled(name);
          }};
}

// A View procedure pair with its client data, optionally marked.
Rule viewProcRule(DVComputeStateProc enabled, DVExecuteProc execute, DVComputeStateProc marked,
                  intptr_t data)
{
  // The same data goes to the execute, marked and enabled procedures. The two split rows share all
  // three procedures and are told apart only by it: 1 for the horizontal row, 2 for the vertical
  // one.
  return {[execute, data](const Target&, QAction*) { execute(YSViewData(data)); },
          [enabled, marked, data](const Target&, QAction* item) {
            if (marked)
              setCheck(item, marked(YSViewData(data)) != 0);
            return enabled(YSViewData(data)) != 0;
          }};
}

// File > Close in that window: a document shown in other windows too only
// leaves this one.
void closeShownDocument(QWidget* window)
{
  // The call arrives through the event queue, and the QPointer it comes from reads null if the
  // window was destroyed in the meantime.
  if (!window)
    return;
  // Worked out now rather than taken from the click, since the selected tab may have changed while
  // the call was queued.
  const Target t = targetOf(YSFrameController::controllerOfWindow(window));
  DocViewControllerProtocol* view = t.frame ? t.frame->getCurrentDocViewController() : nullptr;
  // With two or more view controllers on the document only this one is detached and the document
  // stays open. With a single one the document itself is closed below.
  if (t.tabDoc && view && t.tabDoc->docViewControllers().size() > 1) {
    YSDocumentController::shared().closeWithDocViewController(t.tabDoc, view);
    return;
  }
  if (YSDoc* doc = YSDocumentController::shared().getDocument())
    YSDocumentController::shared().closeWithDocument(doc);
}

// An Export row: the tab document's command, enabled when the document
// may be exported and a conversion handler has the identifier; the tooltip
// says why not.
Rule exportRule(void (YSDoc::*command)(), bool (YSDoc::*allowed)() const, const char* uniqueID)
{
  // Works on the tab's own document, not on activeDoc, so an export concerns the document of the
  // tab even when another one is shown in it.
  return {[command](const Target& t, QAction*) {
            if (t.tabDoc)
              (t.tabDoc->*command)();
          },
          [allowed, uniqueID](const Target& t, QAction* item) {
            // A null reason means that export is possible. The missing converter is tested last
            // and overrides the portfolio reason; with neither, the tooltip is reset to an empty
            // string so that an old reason does not linger.
            const char* why = nullptr;
            if (t.tabDoc && !(t.tabDoc->*allowed)())
              why = "tooltip_export_portfolio";
            // A format no converter serves is not offered at all.
            const bool served = DVConversionFromPDFHandlerWithID(uniqueID) != nullptr;
            // The handler is looked up at every validation, so a converter registered after the
            // bar was built makes its row appear the next time the menu opens.
            item->setVisible(served);
            if (!served)
              why = "tooltip_export_no_converter";
            item->setToolTip(why ? YSLocalized(why) : QString());
            // With no document there is no reason to show, yet the row is still disabled.
            return t.tabDoc && !why;
          }};
}

// A sign-in item of the e-signature service: shown, titled and enabled
// only while its rule holds.
Rule docuSignShownRule(bool (*can)(), QString (*title)(), void (*execute)())
{
  return {[execute](const Target&, QAction*) { execute(); },
          [can, title](const Target&, QAction* item) {
            // The title is only asked for while the rule holds; a hidden item keeps its previous
            // text.
            const bool allowed = can();
            if (allowed)
              item->setText(title());
            item->setVisible(allowed);
            return allowed;
          }};
}

// Both open and create actions of the application delegate, Quit, and the
// frame's own actions.
const std::map<QString, Rule>& rules()
{
  // Built on the first call and shared by the menu bars of all frames, so a rule must not capture
  // anything that belongs to one window. The keys are the action names used in the menu tables. An
  // item whose name has no entry here is shown enabled, but perform() finds nothing to run, so a
  // new row needs an entry in both places.
  static const std::map<QString, Rule> table = {
      {"preferences:", appRule(YSAppCommandHooks::preferences)},
      {"terminate:", appRule(YSAppCommandHooks::quit)},
      {"doOpenDocument:", appRule(YSAppCommandHooks::openDocument)},
      {"doNewDocument:", appRule(YSAppCommandHooks::newDocument)},
      {"doNewDocumentFromFile:", appRule(YSAppCommandHooks::newDocumentFromFile)},
      {"doNewPDFPortfolio:", appRule(YSAppCommandHooks::newPortfolio)},
      {"doNewDocumentFromScanner:", appRule(YSAppCommandHooks::newDocumentFromScanner)},
      {"doNewDocumentFromClipboard:", appRule(YSAppCommandHooks::newDocumentFromClipboard)},
      {"doNewDocumentFromWebPage:", appRule(YSAppCommandHooks::newDocumentFromWebPage)},
      {"doNewMultiDocument:", {nullptr, &never}},
      {"doCombineDocument:", {nullptr, &never}},
      {"doOverlayDocument:", {nullptr, &never}},
      {"doSaveDocument:", viewerProc(&FileSaveEnabled, &FileSaveExecute)},
      {"doSaveDocumentAs:", viewerProc(&SaveAsEnabled, &SaveAsExecute)},
      {"doSaveRevision:", plain(&SaveRevisionEnabled, &SaveRevisionExecute)},
      {"doRevertToLastSave:", plain(&CanRevertToLastSave, &RevertToLastSave)},
      {"doOpenRevision:", plain(&OpenRevisionEnabled, &OpenRevisionExecute)},
      {"doCloseDocument:",
       {[](const Target& t, QAction*) {
          // Once the key that chose it is delivered: its page view goes.
          QPointer<QWidget> window = t.frame ? t.frame->window() : nullptr;
          // The application is the context object, not the menu bar, so the queued call still
          // arrives if the bar is destroyed first. The window is held by a QPointer for the same
          // reason.
          QMetaObject::invokeMethod(
              qApp, [window] { closeShownDocument(window); }, Qt::QueuedConnection);
        },
        [](const Target& t, QAction*) { return t.tabDoc != nullptr; }}},
      {"doCloseAllDocument:",
       {[](const Target&, QAction*) { YSDocumentController::shared().closeAll(); },
        [](const Target& t, QAction*) { return t.frame && t.frame->numDocs() > 0; }}},
      {"doMakePDFSearchable:", plain(&CanMakePDFSearchableExecute, &MakePDFSearchableExecute)},
      {"doReduceFileSize:", plain(&CanReduceFileSize, &ReduceFileSizeExecute)},
      {"doShowProperties:",
       {[](const Target&, QAction*) { ShowDocumentProperties(0); },
        [](const Target&, QAction*) { return CanShowDocumentProperties(); }}},
      {"doClearRecentDocuments:",
       {[](const Target&, QAction*) { clearRecents(); },
        [](const Target&, QAction*) { return YSAppCommandHooks::hasRecentFiles(); }}},
      {"doExportToRTF:",
       exportRule(&YSDoc::exportToRTF, &YSDoc::canExportTo, "com.ynok.quarnel.rtf")},
      {"doExportToWordDocx:",
       exportRule(&YSDoc::exportToWordDocx, &YSDoc::canExportTo, "com.ynok.quarnel.docx")},
      {"doExportToExcel:",
       exportRule(&YSDoc::exportToXLS, &YSDoc::canExportTo, "com.ynok.quarnel.xls")},
      {"doExportToExcelXlsx:",
       exportRule(&YSDoc::exportToXLSX, &YSDoc::canExportTo, "com.ynok.quarnel.xlsx")},
      {"doExportToPowerPoint:",
       exportRule(&YSDoc::exportToPPTX, &YSDoc::canExportTo, "com.ynok.quarnel.pptx")},
      {"doExportToTextSimple:", exportRule(&YSDoc::exportToSimpleText, &YSDoc::canExportTo,
                                           "com.ynok.quarnel.TextTransSimple")},
      {"doExportToTextUnicode:", exportRule(&YSDoc::exportToUnicodeText, &YSDoc::canExportTo,
                                            "com.ynok.quarnel.TextTransUnicode")},
      {"doExportToJPEG:",
       exportRule(&YSDoc::exportToJPEG, &YSDoc::canExportToImage, "com.ynok.quarnel.jpeg")},
      {"doExportToJPEG2000:",
       exportRule(&YSDoc::exportToJPX, &YSDoc::canExportToImage, "com.ynok.quarnel.jpx")},
      {"doExportToPNG:",
       exportRule(&YSDoc::exportToPNG, &YSDoc::canExportToImage, "com.ynok.quarnel.png")},
      {"doExportToTIFF:",
       exportRule(&YSDoc::exprotToTIFF, &YSDoc::canExportToImage, "com.ynok.quarnel.tiff")},
      {"doMailAsDocument:", plain(&CanMailAsDocument, &MailAsDocument)},
      {"doMailAsFlatten:", plain(&CanMailAsFlatten, &MailAsFlatten)},
      {"doSendToMessages:", plain(&CanSendToMessages, &SendToMessages)},
      {"doSendToAirDrop:", plain(&CanSendToAirDrop, &SendToAirDrop)},
      {"doSendToNotes:", plain(&CanSendToNotes, &SendToNotes)},
      {"doDocuSignLogin:",
       docuSignShownRule(&CanDocuSignLoginExecute, &GetDocuSignLoginString, &DocuSignLoginExecute)},
      {"doDocuSignAccount:",
       {nullptr,
        [](const Target&, QAction* item) {
          // An information row: it shows the account text, is hidden when there is none to show,
          // and always returns false so that it cannot be chosen.
          item->setText(GetDocuSignAccountString());
          item->setVisible(CanDocuSignAccountExecute());
          return false;
        }}},
      {"doDocuSignLogout:", docuSignShownRule(&CanDocuSignLogoutExecute, &GetDocuSignLogoutString,
                                              &DocuSignLogoutExecute)},
      {"doDocuSignUpload:",
       {[](const Target&, QAction*) { DocuSignUploadExecute(); },
        [](const Target&, QAction* item) {
          // Unlike the sign-in rows this one stays visible; only its title and enabled state
          // change.
          item->setText(GetDocuSignUploadString());
          return CanDocuSignUploadExecute();
        }}},
      {"doPrintDocument:",
       {[](const Target&, QAction*) { PrintExecute(nullptr); },
        [](const Target&, QAction* item) {
          // The plain Print item and the portfolio submenu test the same condition the opposite
          // way round, so one of the two is visible at a time. Change both rules together.
          item->setVisible(PrintPortofioEnabled(nullptr) == 0);
          return PrintEnabled(nullptr) != 0;
        }}},
      {"doPrintPortofio:",
       {nullptr,
        [](const Target&, QAction* item) {
          // This rule belongs to the item that holds the submenu, through MenuSpec::action. It has
          // no run function because choosing the item only opens the submenu.
          const bool shown = PrintPortofioEnabled(nullptr) != 0;
          item->setVisible(shown);
          return shown;
        }}},
      {"doPrintPortofioCurrentDocument:",
       viewerProc(&PrintPortofioCurrentDocumentEnabled, &PrintPortofioCurrentDocumentExecute)},
      {"doPrintPortofioSelectedDocument:",
       viewerProc(&PrintPortofioSelectedDocumentEnabled, &PrintPortofioSelectedDocumentExecute)},
      {"doPrintPortofioEntireDocument:",
       viewerProc(&PrintPortofioEntireDocumentEnabled, &PrintPortofioEntireDocumentExecute)},
      {"doUndo:", undoRule(true)},
      {"doRedo:", undoRule(false)},
      {"cut:", viewerProc(&CutEnabled, &CutExecute)},
      {"copy:", viewerProc(&CopyEnabled, &CopyExecute)},
      {"paste:", viewerProc(&PasteEnabled, &PasteExecute)},
      {"delete:", viewerProc(&DeleteEnabled, &DeleteExecute)},
      {"selectAll:", viewerProc(&SelectAllEnabled, &SelectAllExecute)},
      {"deSelectAll:", viewerProc(&DeselectAllEnabled, &DeselectAllExecute)},
      {"editObject:", {nullptr, &never}},
      {"editText:", {nullptr, &never}},
      {"doFind:",
       {[](const Target& t, QAction*) {
          if (t.presenter)
            t.presenter->showFind();
        },
        [](const Target& t, QAction*) { return t.presenter && t.presenter->canShowFind(); }}},
      {"doSearch:", plain(&CanShowSearch, &ShowSearch)},
      {"doCheckSpelling:", plain(&CanShowCheckSpelling, &ShowCheckSpelling)},
      {"toggleToolbar:",
       {[](const Target& t, QAction*) {
          if (QToolBar* bar = t.frame ? t.frame->toolBar() : nullptr)
            bar->setVisible(!bar->isVisible());
        },
        [](const Target& t, QAction* item) {
          // The title names what the next click will do: Hide while the tool bar is visible, Show
          // while it is hidden or there is none.
          QToolBar* bar = t.frame ? t.frame->toolBar() : nullptr;
          item->setText(YSLocalized(bar && bar->isVisible() ? "menu_title_hidetoolbar"
                                                            : "menu_title_showtoolbar"));
          return true;
        }}},
      {"togglePDFFullScreen:",
       {[](const Target& t, QAction*) {
          if (t.frame)
            t.frame->togglePDFFullScreen();
        },
        [](const Target& t, QAction* item) {
          // As with the tool bar, the title describes the coming change, not the present state.
          item->setText(YSLocalized(t.frame && t.frame->isDoingFullScreen()
                                        ? "menu_title_exit_fullscreen"
                                        : "menu_title_enter_fullscreen"));
          return true;
        }}},
      {"pageSingle:",
       viewRule(&YSDocViewMenu::setPageLayoutSingle, &YSDocViewMenu::isPageLayoutSingle)},
      {"pageContinuous:",
       viewRule(&YSDocViewMenu::setPageLayoutContinuous, &YSDocViewMenu::isPageLayoutContinuous)},
      {"pageContinuousFacing:", viewRule(&YSDocViewMenu::setPageLayoutContinuousFacing,
                                         &YSDocViewMenu::isPageLayoutContinuousFacing)},
      {"pageFacing:",
       viewRule(&YSDocViewMenu::setPageLayoutFacing, &YSDocViewMenu::isPageLayoutFacing)},
      {"rotateClockwise:", viewRule(&YSDocViewMenu::rotateViewClockwise, nullptr)},
      {"rotateCounterclockwise:", viewRule(&YSDocViewMenu::rotateViewCounterclockwise, nullptr)},
      {"zoomIn:", zoomStepRule(&DVPageViewZoomIn, &DVPageViewCanZoomIn)},
      {"zoomOut:", zoomStepRule(&DVPageViewZoomOut, &DVPageViewCanZoomOut)},
      {"zoomDynamic:", viewRule(&YSDocViewMenu::setZoomDynamic, &YSDocViewMenu::isZoomDynamicMarked,
                                &YSDocViewMenu::isZoomDynamicEnabled)},
      {"loupeView:", viewRule(&YSDocViewMenu::setLoupe, &YSDocViewMenu::isLoupeMarked,
                              &YSDocViewMenu::isLoupeEnabled)},
      {"actualSize:", viewRule(&YSDocViewMenu::actualSize, &YSDocViewMenu::actualSizeMarked,
                               &YSDocViewMenu::actualSizeEnabled)},
      {"fitPage:", viewRule(&YSDocViewMenu::fitPage, &YSDocViewMenu::fitPageMarked,
                            &YSDocViewMenu::fitPageEnabled)},
      {"fitWidth:", viewRule(&YSDocViewMenu::fitWidth, &YSDocViewMenu::fitWidthMarked,
                             &YSDocViewMenu::fitWidthEnabled)},
      {"fitVisible:", viewRule(&YSDocViewMenu::fitVisible, &YSDocViewMenu::fitVisibleMarked,
                               &YSDocViewMenu::fitVisibleEnabled)},
      {"fitHeight:", viewRule(&YSDocViewMenu::fitHeight, &YSDocViewMenu::fitHeightMarked,
                              &YSDocViewMenu::fitHeightEnabled)},
      {"toFirstPage:",
       viewRule(&YSDocViewMenu::toFirstPage, nullptr, &YSDocViewMenu::toFirstPageEnabled)},
      {"toPreviousPage:",
       viewRule(&YSDocViewMenu::toPrePage, nullptr, &YSDocViewMenu::toPrePageEnabled)},
      {"toNextPage:",
       viewRule(&YSDocViewMenu::toNextPage, nullptr, &YSDocViewMenu::toNextPageEnabled)},
      {"toLastPage:",
       viewRule(&YSDocViewMenu::toLastPage, nullptr, &YSDocViewMenu::toLastPageEnabled)},
      {"gotoPage:",
       {[](const Target& t, QAction*) {
          if (t.presenter)
            t.presenter->gotoPage();
        },
        [](const Target& t, QAction*) { return t.presenter && t.presenter->gotoPageEnabled(); }}},
      {"previousView:",
       viewRule(&YSDocViewMenu::previousView, nullptr, &YSDocViewMenu::previousViewEnabled)},
      {"nextView:", viewRule(&YSDocViewMenu::nextView, nullptr, &YSDocViewMenu::nextViewEnabled)},
      {"pageThumbnails:", panelRule("Thumbnail")},
      {"bookmarks:", panelRule("Bookmark")},
      {"attachments:", panelRule("Attachment")},
      {"destinations:", panelRule("Destinations")},
      {"layers:", panelRule("Layer", true)},
      {"watermarks:",
       {[](const Target&, QAction*) { organizerPanelExecute(QStringLiteral("Watermark")); },
        [](const Target&, QAction* item) {
          setCheck(item, organizerPanelMarked(QStringLiteral("Watermark")));
          // Nothing to show until a plug-in registers the panel.
          return organizerPanelEnabled() &&
                 DVFindOrganizerPanelByName(DUAtomFromString("Watermark")) != nullptr;
        }}},
      {"grid:",
       viewRule(&YSDocViewMenu::grid, &YSDocViewMenu::gridMarked, &YSDocViewMenu::gridEnabled)},
      {"snapToGrid:", viewRule(&YSDocViewMenu::snapToGrid, &YSDocViewMenu::snapToGridMarked,
                               &YSDocViewMenu::snapToGridEnabled)},
      {"viewRulers:", viewRule(&YSDocViewMenu::viewRulers, &YSDocViewMenu::viewRulersMarked,
                               &YSDocViewMenu::viewRulersEnabled)},
      {"viewGuides:", viewRule(&YSDocViewMenu::viewGuides, &YSDocViewMenu::viewGuidesMarked,
                               &YSDocViewMenu::viewGuidesEnabled)},
      {"lineWeights:", viewRule(&YSDocViewMenu::lineWeights, &YSDocViewMenu::lineWeightsMarked,
                                &YSDocViewMenu::lineWeightsEnabled)},
      {"newWindow:", viewProcRule(&NewWindowEnabled, &NewWindowExecute, nullptr, 0)},
      {"horizontalSplit:", viewProcRule(&SplitEnabled, &SplitExecute, &SplitMarked, 1)},
      {"verticalSplit:", viewProcRule(&SplitEnabled, &SplitExecute, &SplitMarked, 2)},
      {"toSystemMode:", appearanceRule(YSAppearance::None, 0)},
      {"toNormalMode:", appearanceRule(YSAppearance::Light, 1)},
      {"toDarkMode:", appearanceRule(YSAppearance::Dark, -1)},
      {"zoomAll:",
       {[](const Target&, QAction*) {
          // Each visible frame window is toggled on its own: a maximised one goes back to normal
          // size and the others are maximised, so a mixed set of windows swaps states.
          for (QWidget* window : frameWindows())
            if (window->isVisible())
              window->isMaximized() ? window->showNormal() : window->showMaximized();
        },
        nullptr}},
      {"cascadeAll:", {[](const Target&, QAction*) { cascadeAll(); }, nullptr}},
      {"appShowHelp:", plain(&CanShowHelp, &ShowHelpURL)},
      {"showOnlineDocumentation:", plain(&CanShowHelp, &ShowOnlineDocumentation)},
      {"showProductInformation:",
       shownWhen(&HasProductInformationAddress, &ShowProductInformation)},
      {"showProductSupport:", shownWhen(&HasProductSupportAddress, &ShowProductSupport)},
      {"showOnlineShop:", shownWhen(&HasOnlineShopAddress, &ShowOnlineShop)},
      {"showPrivacy:", shownWhen(&HasPrivacyAddress, &ShowPrivacy)},
      {"showAbout:",
       {[](const Target& target, QAction*) {
          // The box gets a null window when the bar has no frame.
          ShowAboutBox(target.frame ? target.frame->window() : nullptr);
        },
        nullptr}},
  };
  return table;
}

// The first two titles only stand until the first validation, which replaces them with the
// Show/Hide or Enter/Exit text. The separator at the end divides these items from the submenus
// that the constructor adds after them. menuSpecs() copies this and the two tables below on its
// first call, so it must not be called while static objects are still being initialised.
const std::vector<Item> kViewItems = {
    {"toggleToolbar:", "menu_title_hidetoolbar"},
    {"togglePDFFullScreen:", "menu_title_enter_fullscreen", QKeyCombination(kCtrl, Qt::Key_L)},
    {nullptr, nullptr},
    {"pageSingle:", "menu_title_page_single"},
    {"pageContinuous:", "menu_title_page_continuous"},
    {"pageFacing:", "menu_title_page_facing"},
    {"pageContinuousFacing:", "menu_title_page_continuous_facing"},
    {nullptr, nullptr},
    {"rotateClockwise:", "menu_title_rotate_clockwise"},
    {"rotateCounterclockwise:", "menu_title_rotate_counterclockwise"},
    {nullptr, nullptr},
    {"previousView:", "menu_title_previous_view", QKeyCombination(Qt::AltModifier, Qt::Key_Left)},
    {"nextView:", "menu_title_next_view", QKeyCombination(Qt::AltModifier, Qt::Key_Right)},
    {nullptr, nullptr},
    {"grid:", "menu_title_grid", QKeyCombination(kCtrl, Qt::Key_U)},
    {"snapToGrid:", "menu_title_snap_to_grid", QKeyCombination(kCtrl | kShift, Qt::Key_U)},
    {"viewRulers:", "menu_title_view_rulers", QKeyCombination(kCtrl, Qt::Key_R)},
    {"viewGuides:", "menu_title_view_guides"},
    {"lineWeights:", "menu_title_line_weights"},
    {nullptr, nullptr},
    {"pageThumbnails:", "menu_title_panel_thumbnails"},
    {"bookmarks:", "menu_title_panel_bookmarks"},
    {"attachments:", "menu_title_panel_attachments"},
    {"destinations:", "menu_title_panel_destinations"},
    {"layers:", "menu_title_panel_layers"},
    {"watermarks:", "menu_title_panel_watermarks"},
    {nullptr, nullptr},
};

// The Zoom and Go To submenus of View; their keys are those of the viewer
// menu's Zoom and Go To items.
const std::vector<Item> kZoomItems = {
    {"zoomIn:", "menu_title_zoom_in"},
    {"zoomOut:", "menu_title_zoom_out"},
    {"zoomDynamic:", "menu_title_zoomdynamictool"},
    {"loupeView:", "menu_title_loupetool"},
    {nullptr, nullptr},
    {"actualSize:", "menu_title_actual_size", QKeyCombination(kCtrl, Qt::Key_1)},
    {"fitPage:", "menu_title_fit_page", QKeyCombination(kCtrl, Qt::Key_0)},
    {"fitWidth:", "menu_title_fit_width", QKeyCombination(kCtrl, Qt::Key_2)},
    {"fitVisible:", "menu_title_fit_visible", QKeyCombination(kCtrl, Qt::Key_3)},
    {"fitHeight:", "menu_title_fit_height", QKeyCombination(kCtrl, Qt::Key_4)},
};

// gotoPage: shows no key here, but Ctrl+G reaches it through kDesktopKeys; the same holds for the
// two zoom steps in the table above.
const std::vector<Item> kGoToItems = {
    {"toFirstPage:", "menu_title_first_page"},
    // Ctrl+Page Up / Down switch tabs on Linux desktops, so the page items show no key.
    {"toPreviousPage:", "menu_title_previous_page"},
    {"toNextPage:", "menu_title_next_page"},
    {"toLastPage:", "menu_title_last_page"},
    {"gotoPage:", "menu_title_goto_page"},
};

// The order of the entries is the order of the menus in the bar. The application menu, the one
// with a null title, must stay first, because the constructor gives the object name
// ApplicationMenu to the first menu without a name.
const std::vector<MenuSpec>& menuSpecs()
{
  static const std::vector<MenuSpec> specs = {
      {nullptr,
       nullptr,
       {{"preferences:", "menu_title_preferences", QKeyCombination(kCtrl, Qt::Key_Comma)},
        {nullptr, nullptr},
        {"terminate:", "menu_title_file_quit", QKeyCombination(kCtrl, Qt::Key_Q)}}},
      {"menu_title_file",
       nullptr,
       {{"doNewDocument:", "menu_title_file_newblankpdf", QKeyCombination(kCtrl, Qt::Key_N)},
        {"doNewDocumentFromFile:", "menu_title_file_newfromfile"},
        {"doNewDocumentFromClipboard:", "menu_title_file_newfromclipboard"},
        {"doNewDocumentFromScanner:", "menu_title_file_newfromscanner"},
        {"doNewDocumentFromWebPage:", "menu_title_file_newfromweb"},
        {"doNewPDFPortfolio:", "menu_title_file_newportfolio"},
        {nullptr, nullptr},
        {"doOpenDocument:", "menu_title_file_open", QKeyCombination(kCtrl, Qt::Key_O)},
        {nullptr, nullptr},
        {"doCloseDocument:", "menu_title_file_close", QKeyCombination(kCtrl, Qt::Key_W)},
        {"doCloseAllDocument:", "menu_title_file_closeall"},
        {"doSaveDocument:", "menu_title_file_save", QKeyCombination(kCtrl, Qt::Key_S)},
        {"doSaveDocumentAs:", "menu_title_file_saveas", QKeyCombination(kCtrl | kShift, Qt::Key_S)},
        {"doSaveRevision:", "menu_title_file_saverevision"},
        {"doOpenRevision:", "menu_title_file_openrevision"},
        {"doRevertToLastSave:", "menu_title_file_revert"},
        {nullptr, nullptr},
        {"doMakePDFSearchable:", "menu_title_file_makesearchable"},
        {"doReduceFileSize:", "menu_title_file_reducesize"},
        {nullptr, nullptr},
        {"doMailAsDocument:", "menu_title_file_email"},
        {"doMailAsFlatten:", "menu_title_file_email_Flatten"},
        {"doSendToMessages:", "menu_title_file_send_messages"},
        {"doSendToAirDrop:", "menu_title_file_send_airdrop"},
        {"doSendToNotes:", "menu_title_file_send_notes"},
        {nullptr, nullptr},
        {"doDocuSignLogin:", "IDS_DOCUSIGN_LOGIN"},
        {"doDocuSignAccount:", "IDS_DOCUSIGN_ACCOUNT_NONE"},
        {"doDocuSignLogout:", "IDS_DOCUSIGN_LOGOUT"},
        {"doDocuSignUpload:", "IDS_DOCUSIGN_UPLOAD"},
        {nullptr, nullptr},
        {"doShowProperties:", "menu_title_properties"},
        {"doPrintDocument:", "menu_title_file_print", QKeyCombination(kCtrl, Qt::Key_P)}},
       {{"menu_title_file_openrecent",
         "recent_menu",
         {{"doClearRecentDocuments:", "menu_title_clear_recents", QKeyCombination(),
           "clear_recents"}}},
        {"menu_title_file_export",
         "export_menu",
         {{"doExportToWordDocx:", "menu_title_export_docx"},
          {"doExportToExcelXlsx:", "menu_title_export_xlsx"},
          {"doExportToExcel:", "menu_title_export_xls"},
          {"doExportToPowerPoint:", "menu_title_export_pptx"},
          {"doExportToRTF:", "menu_title_export_rtf"},
          {"doExportToTextSimple:", "menu_title_export_text_simple"},
          {"doExportToTextUnicode:", "menu_title_export_text_unicode"},
          {nullptr, nullptr},
          {"doExportToJPEG:", "menu_title_export_jpeg"},
          {"doExportToJPEG2000:", "menu_title_export_jpx"},
          {"doExportToPNG:", "menu_title_export_png"},
          {"doExportToTIFF:", "menu_title_export_tiff"}}},
        {"menu_title_file_print_portfolio",
         "printportfolio_menu",
         {{"doPrintPortofioCurrentDocument:", "menu_title_file_print_portfolio_current"},
          {"doPrintPortofioSelectedDocument:", "menu_title_file_print_portfolio_selected"},
          {"doPrintPortofioEntireDocument:", "menu_title_file_print_portfolio_entire"}},
         {},
         "doPrintPortofio:"}}},
      {"menu_title_edit",
       nullptr,
       {{"doUndo:", "label_undo", QKeyCombination(kCtrl, Qt::Key_Z)},
        {"doRedo:", "label_redo", QKeyCombination(kCtrl | kShift, Qt::Key_Z)},
        {nullptr, nullptr},
        {"cut:", "title_edit_cut", QKeyCombination(kCtrl, Qt::Key_X)},
        {"copy:", "title_edit_copy", QKeyCombination(kCtrl, Qt::Key_C)},
        {"paste:", "title_edit_paste", QKeyCombination(kCtrl, Qt::Key_V)},
        {"delete:", "title_edit_delete"},
        {"selectAll:", "title_edit_selectall", QKeyCombination(kCtrl, Qt::Key_A)},
        {"deSelectAll:", "title_edit_deselectall", QKeyCombination(kCtrl | kShift, Qt::Key_A)},
        {nullptr, nullptr},
        {"doFind:", "menu_title_edit_find", QKeyCombination(kCtrl, Qt::Key_F)},
        {"doSearch:", "menu_title_edit_search"},
        {"doCheckSpelling:", "menu_title_edit_checkspelling"}}},
      {"menu_title_view",
       nullptr,
       kViewItems,
       {{"menu_title_zoom", nullptr, kZoomItems},
        {"menu_title_go_to", nullptr, kGoToItems},
        {"menu_title_appearance",
         nullptr,
         {{"toSystemMode:", "menu_title_appearance_system"},
          {"toNormalMode:", "menu_title_appearance_light"},
          {"toDarkMode:", "menu_title_appearance_dark"}}}}},
      {"menu_title_window",
       "window_menu",
       {{"newWindow:", "menu_title_window_new"},
        {"horizontalSplit:", "menu_title_window_hori_split"},
        {"verticalSplit:", "menu_title_window_vert_split"},
        {nullptr, nullptr},
        {"zoomAll:", "menu_title_window_zoomall"},
        {"cascadeAll:", "menu_title_window_cascade"}}},
      {"menu_title_help",
       nullptr,
       {{"appShowHelp:", "menu_title_help_app"},
        {"showOnlineDocumentation:", "menu_title_help_documentation"},
        {"showProductInformation:", "menu_title_help_productinfo"},
        {"showProductSupport:", "menu_title_help_support"},
        {"showOnlineShop:", "menu_title_help_shop"},
        {"showPrivacy:", "menu_title_help_privacy"},
        {nullptr, nullptr},
        {"showAbout:", "menu_title_help_about"}}},
  };
  return specs;
}

// Holds the chord as the combined integer of a QKeyCombination. Reading it from an item that has
// none gives 0, which the users of the property take as no key.
constexpr const char* kKeyProperty = "ysKey";

// Beside the mapped chords; a mapped chord of the same keys wins, since
// those are matched first.
struct DesktopKey {
  // The item is found by this name in the bar, so several chords can lead to one item, as
  // Ctrl+Plus and Ctrl+Equal do for zoomIn:.
  const char* action;
  QKeyCombination key;
};
// The chords must be written in the form typedChord() returns, or they can never match: no Shift
// with punctuation or digits, and Return rather than Enter.
const DesktopKey kDesktopKeys[] = {
    {"zoomIn:", QKeyCombination(kCtrl, Qt::Key_Plus)},
    {"zoomIn:", QKeyCombination(kCtrl, Qt::Key_Equal)},
    {"zoomOut:", QKeyCombination(kCtrl, Qt::Key_Minus)},
    {"gotoPage:", QKeyCombination(kCtrl, Qt::Key_G)},
    {"doRedo:", QKeyCombination(kCtrl, Qt::Key_Y)},
    {"doShowProperties:", QKeyCombination(Qt::AltModifier, Qt::Key_Return)},
};

// The chord as the character typed: the keypad is no modifier, Enter is
// Return, and Shift belongs to a punctuation character.
QKeyCombination typedChord(const QKeyEvent& event)
{
  // Dropping the keypad bit makes the keypad's plus and minus equal to those of the main keys.
  Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
  int key = event.key() == Qt::Key_Enter ? Qt::Key_Return : event.key();
  const QString text = event.text();
  // Takes the printed character when the key gives one between 0x21 and 0x7E. Control characters,
  // which Ctrl with a letter may produce, fall outside the range, and letters are left out because
  // a lower-case code is not a Qt key value: 'a' is 0x61 while Key_A is 0x41.
  if (text.size() == 1 && text.at(0).unicode() > 0x20 && text.at(0).unicode() < 0x7F &&
      !text.at(0).isLetter())
    key = text.at(0).unicode();
  const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
  // Ctrl+Shift with the key that types a plus becomes Ctrl+Plus and so zooms in. Letters keep
  // Shift, so Ctrl+Shift+G does not match Ctrl+G, and Return lies above the range and keeps it
  // too.
  if (key > Qt::Key_Space && key < 0x7F && !letter)
    modifiers &= ~Qt::ShiftModifier;
  return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

QString keyText(int key)
{
  return QKeySequence(QKeyCombination::fromCombined(key)).toString(QKeySequence::NativeText);
}

// A null key stands for the application menu, which takes the display name from the hooks, or the
// Qt application name when that is empty.
QString menuTitle(const MenuSpec& spec)
{
  if (spec.titleKey)
    return YSLocalized(spec.titleKey);
  const QString title = YSAppCommandHooks::displayName();
  return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

YSMainMenu::YSMainMenu(YSFrameController* frame, QWidget* parent) : QMenuBar(parent), frame_(frame)
{
  setObjectName(QStringLiteral("YSMainMenu"));
  // The bar belongs to its window everywhere, also where a desktop would
  // take it into a global menu.
  setNativeMenuBar(false);
  // Fills one menu and calls itself for the submenus. It captures by reference, which is fine
  // because it only runs inside this constructor; the slots connected in it outlive it and
  // therefore capture the action or menu pointer by value.
  std::function<void(QMenu*, const MenuSpec&)> fill = [&](QMenu* menu, const MenuSpec& spec) {
    if (spec.identifier)
      menu->setObjectName(QString::fromLatin1(spec.identifier));
    // Disabled rows say why.
    menu->setToolTipsVisible(true);
    for (const Item& item : spec.items) {
      if (!item.action) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(YSLocalized(item.titleKey));
      action->setProperty(kYSActionProperty, QString::fromLatin1(item.action));
      if (item.identifier)
        action->setObjectName(QString::fromLatin1(item.identifier));
      if (item.key.key() != Qt::Key_unknown && item.key.toCombined() != 0) {
        // The property is what performKeyEquivalent() compares; the text after the tab is only for
        // display.
        action->setProperty(kKeyProperty, item.key.toCombined());
        // Shown beside the title; the matcher, not a shortcut, takes it.
        action->setText(action->text() + QLatin1Char('\t') + keyText(item.key.toCombined()));
      }
      // Clicks take the same path as keys and outside callers, so the item is validated again
      // before it runs.
      connect(action, &QAction::triggered, this, [this, action] { perform(action); });
    }
    for (const MenuSpec& sub : spec.submenus) {
      QMenu* submenu = menu->addMenu(menuTitle(sub));
      // Marks the submenu's own item for validation; validateMenu() leaves submenu items without
      // this property alone.
      if (sub.action)
        submenu->menuAction()->setProperty(kYSActionProperty, QString::fromLatin1(sub.action));
      fill(submenu, sub);
    }
    // Connected for every level, so each menu is validated when it opens itself, not when its
    // parent does.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
  };
  for (const MenuSpec& spec : menuSpecs())
    fill(addMenu(menuTitle(spec)), spec);
  // Plug-ins find the application menu by this name in every frame.
  if (!actions().isEmpty())
    if (QMenu* first = actions().first()->menu(); first && first->objectName().isEmpty())
      first->setObjectName(QStringLiteral("ApplicationMenu"));
  // Run last, when all titles are in place.
  YSAssignMnemonics(this);
}

YSFrameController* YSMainMenu::frame() const
{
  return static_cast<YSFrameController*>(frame_.data());
}

// Only a bar that is a direct child of the window is found, not one nested deeper in another
// widget. A null window gives null.
YSMainMenu* YSMainMenu::ofWindow(const QWidget* window)
{
  return window ? window->findChild<YSMainMenu*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Searches the menus in bar order and returns the first match, or null; both callers that look an
// item up this way test for null.
QAction* YSMainMenu::actionNamed(const QString& action) const
{
  for (QAction* top : actions())
    if (QAction* found = findMenuItem(top->menu(), action))
      return found;
  return nullptr;
}

void YSMainMenu::validateMenu(QMenu* menu)
{
  // Comes before the list of actions is read, so rows that the hook adds or removes now are taken
  // into account.
  YSAppCommandHooks::menuNeedsUpdate(menu);
  for (QAction* item : menu->actions()) {
    // Separators are skipped, and so is an item that merely holds a submenu, unless its spec gave
    // it a rule.
    if (!item->isSeparator() && (!item->menu() || item->property(kYSActionProperty).isValid()))
      item->setEnabled(validateMenuItem(item));
    // Validation may retitle items; the key stays shown beside the new title.
    if (const int key = item->property(kKeyProperty).toInt(); key && !item->text().contains(u'\t'))
      item->setText(item->text() + QLatin1Char('\t') + keyText(key));
  }
  // Repeated here because validation may have changed titles since the bar was built.
  YSAssignMnemonics(menu);
}

// Returns whether the item may be used and leaves setEnabled() to the caller. The validator may
// still change the item's title, mark, tooltip or visibility, so this is more than a query.
bool YSMainMenu::validateMenuItem(QAction* item)
{
  const QString action = item->property(kYSActionProperty).toString();
  // Rows without an action name, such as those added by other code, keep the state their owner
  // gave them.
  if (action.isEmpty())
    return item->isEnabled();
  const auto& table = rules();
  const auto rule = table.find(action);
  if (rule == table.end()) {
    // Only reached for an item of this object name whose action has no rule.
    if (item->objectName() == QLatin1String("clear_recents"))
      return YSAppCommandHooks::hasRecentFiles();
    return true;
  }
  if (!rule->second.validate)
    return true;
  // The temporary active document must be set before the target is worked out and cleared after
  // the validator returns. An early return added between the two calls would leave it set for
  // whatever runs next.
  SetTempActiveDoc(frame());
  const Target target = targetOf(frame());
  const bool enabled = rule->second.validate(target, item);
  ClearTempActiveDoc();
  return enabled;
}

// Validates first because a key or mouse button can arrive without the menu ever having been
// opened, when the item's enabled state may be out of date. Returns whether the item was enabled,
// which is also true for an enabled item that has nothing to run.
bool YSMainMenu::perform(QAction* item)
{
  const bool enabled = validateMenuItem(item);
  item->setEnabled(enabled);
  const auto rule = rules().find(item->property(kYSActionProperty).toString());
  if (!enabled || rule == rules().end() || !rule->second.run)
    return enabled;
  // The target is worked out again, now that the temporary active document used for validation has
  // been cleared.
  rule->second.run(targetOf(frame()), item);
  return true;
}

// Looks for the pressed chord depth first through all menus, submenus included, and runs the first
// item that carries it.
bool YSMainMenu::performKeyEquivalent(const QKeyEvent& event)
{
  // Compared as it is, without the clean-up of typedChord(), so all modifiers must agree:
  // Ctrl+Shift+Z finds doRedo: and never doUndo:.
  const int pressed = event.keyCombination().toCombined();
  std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
    if (!menu)
      return nullptr;
    for (QAction* item : menu->actions()) {
      // An item without a key reads as 0, so the second test stops an event with an empty
      // combination from matching every such item.
      if (item->property(kKeyProperty).toInt() == pressed && pressed != 0)
        return item;
      if (QAction* found = find(item->menu()))
        return found;
    }
    return nullptr;
  };
  for (QAction* top : actions()) {
    if (QAction* item = find(top->menu())) {
      // A disabled item ends the search without using up the key, so the caller can go on to the
      // next matcher.
      if (!validateMenuItem(item))
        return false;
      perform(item);
      return true;
    }
  }
  return false;
}

// Handles the extra chords that are not shown in the menus. The first table entry that matches
// decides: a missing or disabled item returns false and leaves the key unused.
bool YSMainMenu::performDesktopKey(const QKeyEvent& event)
{
  const QKeyCombination pressed = typedChord(event);
  for (const DesktopKey& desktop : kDesktopKeys) {
    if (desktop.key != pressed)
      continue;
    QAction* item = actionNamed(QString::fromLatin1(desktop.action));
    return item && perform(item);
  }
  return false;
}

// Offers a key press to three matchers in turn and returns true as soon as one takes it: the
// chords shown in the active frame's bar, then the viewer's own menu bar, then the desktop keys.
// The order settles clashes, so a chord shown in a menu beats a desktop key.
bool YSMainMenu::performKeyEquivalentInActiveFrame(const QKeyEvent& event)
{
  // The frame takes its chords from any focus when the key press arrives.
  if (YSFrameMgr::isFrameChord(event, QApplication::focusWidget()))
    return false;
  // With no active frame bar stays null and only the viewer's menu bar is asked.
  DVFrame* frame = DVActiveFrame();
  YSMainMenu* bar = ofWindow(frame ? frame->window() : nullptr);
  if (bar && bar->performKeyEquivalent(event))
    return true;
  if (AVMenuBarPerformKeyEquivalent(event))
    return true;
  return bar && bar->performDesktopKey(event);
}

// Every enabled item of every menu of a frame with a document open does
// something a user can see when chosen: a window or dialog, an alert or
// note, an address handed to the desktop, or a change of the view, the
// document, the menus' own state or the program's. Dialogs and alerts are
// answered with Cancel.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/ModalRunner.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using started_app::settle;

// Answers every dialog with Cancel and counts them.
class CancelEveryDialog final : public ModalRunner {
public:
  CancelEveryDialog() : previous_(ModalRunner::install(this)) {}
  ~CancelEveryDialog() override { ModalRunner::install(previous_); }
  int run(QDialog& dialog) override
  {
    ++shown;
    dialog.hide();
    return 0;
  }
  int shown = 0;

private:
  ModalRunner* previous_;
};

int gOpened = 0;
bool recordOpen(const QUrl&)
{
  ++gOpened;
  return true;
}

// What a user could see of the program's state.
QString stateOf(YSFrameController* frame, YSMainMenu* bar)
{
  QStringList parts;
  parts << QString::number(DVAppGetNumDocs())
        << QString::number(YSFrameMgr::shared().windows().size());
  const DVDoc doc = DVAppGetActiveDoc();
  parts << QString::number(reinterpret_cast<quintptr>(doc));
  if (doc) {
    const DVPageView view = DVDocGetPageView(doc);
    parts << QString::number(DVPageViewGetPageNum(view)) << QString::number(DVPageViewGetZoom(view))
          << QString::number(DVPageViewGetLayoutMode(view))
          << QString::number(DVPageViewGetRotate(view));
    for (const char* panel : {"Thumbnail", "Bookmark", "Attachment", "Destination", "Layer"})
      parts << QString::number(DVDocIsPanelVisible(doc, DUAtomFromString(panel)));
    parts << QString::number(DVDocGetSelectionType(doc));
    const DDDoc pd = DVDocGetDDDoc(doc);
    parts << QString::number(DDDocGetFlags(pd)) << QString::number(DDDocGetNumPages(pd));
  }
  parts << QString::number(DVAppDoingFullScreen()) << QString::number(frame->isFullScreen())
        << QString::number(reinterpret_cast<quintptr>(DVAppGetActiveTool()));
  if (QToolBar* tools = frame->toolBar())
    parts << QString::number(tools->isVisible());
  parts << QApplication::clipboard()->text();
  // A bar inside the window shows by taking the focus.
  if (QWidget* focus = QApplication::focusWidget())
    parts << focus->metaObject()->className() + focus->objectName();
  // The menus' own state: titles and marks after validation.
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
      parts << item->text() + QString::number(item->isChecked());
      if (item->menu())
        walk(item->menu());
    }
  };
  for (QAction* top : bar->actions())
    if (top->menu())
      walk(top->menu());
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      parts << window->objectName() + window->metaObject()->className() +
                   QString::number(window->windowState()) +
                   QString::number(window->geometry().x()) +
                   QString::number(window->geometry().y());
  return parts.join(QLatin1Char('|'));
}

} // namespace

TEST(EveryMenuItem, DoesSomethingWhenChosen)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    CancelEveryDialog dialogs;
    YuSetURLOpenProc(&recordOpen);
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    QTemporaryDir files;
    const std::string path = files.filePath("menus.pdf").toStdString();
    tessarin::test::makePdf(path, 3);
    YSMainMenu* bar = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(bar, nullptr);
    const auto ready = [&] {
      if (DVAppDoingFullScreen())
        DVAppEndFullScreen();
      if (frame->isFullScreen())
        frame->window()->showNormal();
      QApplication::setActiveWindow(frame->window());
      if (!DVAppGetActiveDoc())
        started_app::openDocument(path);
      // Each item is chosen with the focus where reading leaves it.
      if (auto* view =
              dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(DVAppGetActiveDoc()))))
        view->setFocus();
      settle();
    };

    // The menus of the frame, items before their submenus; the program's
    // end is left out, and so is the Update bundle's item, which runs its
    // own modal window (the update end-to-end test chooses it).
    const QStringList kLeftOut{QStringLiteral("terminate:")};
    const QString kUpdateItem = QStringLiteral("checkforupdate");
    QList<QPair<QString, QAction*>> items;
    std::function<void(QMenu*, const QString&)> collect = [&](QMenu* menu, const QString& where) {
      for (QAction* item : menu->actions()) {
        const QString title = where + " > " + YSWithoutMnemonic(item->text().section('\t', 0, 0));
        if (item->menu())
          collect(item->menu(), title);
        else if (!item->isSeparator() &&
                 !kLeftOut.contains(item->property("ysAction").toString()) &&
                 item->objectName() != kUpdateItem)
          items.append({title, item});
      }
    };
    for (QAction* top : bar->actions())
      if (top->menu())
        collect(top->menu(), YSWithoutMnemonic(top->text()));
    ASSERT_GT(items.size(), 50);

    int chosen = 0;
    for (const auto& [title, item] : items) {
      ready();
      // Choosing the marked one of a set again changes nothing by design.
      if (!bar->validateMenuItem(item) || item->isChecked())
        continue;
      const QString before = stateOf(frame, bar);
      const size_t alertsBefore = alerts.shown.size();
      const int dialogsBefore = dialogs.shown;
      const int openedBefore = gOpened;
      ++chosen;
      bar->perform(item);
      settle();
      const bool seen = alerts.shown.size() != alertsBefore || dialogs.shown != dialogsBefore ||
                        gOpened != openedBefore || stateOf(frame, bar) != before;
      EXPECT_TRUE(seen) << "nothing happened: " << title.toStdString();
    }
    EXPECT_GT(chosen, 20);
    YuSetURLOpenProc(nullptr);
  });
}

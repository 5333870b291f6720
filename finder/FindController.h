// Find in one document window: its bar, the search of the window's active
// document, the matches found so far, the current one, and the highlights
// the page view draws. One controller per window, made on first use.
#pragma once

#include "FindHost.h"
#include "FindSearch.h"
#include "FindText.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class FindBar;
class QMainWindow;
class QToolBar;

class FindController : public QObject {
public:
  // Opens the bar of the active document's window with the focus in its
  // field; nothing without a document.
  static void showFind();
  // Draws the matches of the view's document on its visible pages.
  static void drawView(DVPageView view);
  // The view scrolled or zoomed: the text of pages that came into view is
  // read now, not while the view paints.
  static void viewChanged(DVPageView view);
  // The document's text changed: searches again. Closing stops it.
  static void documentChanged(DDDoc doc);
  static void documentWillClose(DDDoc doc);
  // Another tab came to the front: its window's bar shows that document's
  // own query and result.
  static void documentActivated(DVDoc doc);
  static void closeAll();

  ~FindController() override;

private:
  explicit FindController(QMainWindow* window);
  static FindController* of(QMainWindow* window, bool make);

  void show();
  void close();
  void restart();
  void step(bool forward);
  void select(int32_t page, int32_t index);
  void found(int32_t page, std::vector<FindMatch> matches);
  void updateCount();
  void clearMatches();
  void invalidate();
  void prepareVisible(DVPageView view, int32_t onlyPage);
  // The window's active document becomes the target; true when it changed.
  bool retarget();
  void switchTo(DVDoc doc);
  // Takes back the match the search selected in the document.
  void dropSelection();
  DDTextSelect pageSelection(int32_t page);
  DDTextSelect makeSelection(int32_t page, const FindMatch* matches, std::size_t count);
  void draw(DVPageView view);

  QPointer<QMainWindow> window_;
  QPointer<QToolBar> holder_;
  FindBar* bar_ = nullptr;
  FindSearch search_;
  DVDoc doc_ = nullptr;
  DDDoc ddDoc_ = nullptr;
  std::u16string query_;
  FindOptions options_;
  std::map<int32_t, std::vector<FindMatch>> matches_;
  std::map<int32_t, DDTextSelect> highlights_;
  DDTextSelect currentSel_ = nullptr;
  int32_t total_ = 0;
  int32_t curPage_ = -1;
  int32_t curIndex_ = -1;
  int32_t done_ = 0;
  int32_t pages_ = 0;
  int32_t skipped_ = 0;
  bool restartPending_ = false;
  bool selected_ = false;
  struct Query {
    QString text;
    bool matchCase = false;
    bool wholeWords = false;
  };
  // The queries of this window's other documents.
  std::map<DDDoc, Query> queries_;
};

/*
 * Runs the find bar of each window: it searches the active document, keeps the matches by page and
 * highlights them while the page view paints. restart() folds the bar's text and starts the
 * search, found() stores each page's matches and selects the first to arrive, step() moves the
 * current match, and draw() paints from cached selections. The static entry points pass host
 * events to the controllers in one shared list. Matches and selections belong to one document, so
 * a change of target cancels the search and calls clearMatches() before doc_ is replaced.
 */
#include "FindController.h"

#include "FindBar.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// Room kept around a match scrolled into view, in device pixels.
constexpr int32_t kScrollMargin = 24;

// Holds weak pointers: a controller is a child of its window and dies with it, which leaves a null
// entry here. Code that calls through an entry must test it first; of() removes the null ones.
std::vector<QPointer<FindController>>& controllers()
{
  static std::vector<QPointer<FindController>> list;
  return list;
}

// Channels run from 0 to 1 and become 16.16 fixed point: 1.0 gives 65536, 0.5 gives 32768.
_t_DDColorValue rgb(double r, double g, double b)
{
  _t_DDColorValue c{};
  c.space = 1;
  c.value[0] = DUFixed(r * 65536);
  c.value[1] = DUFixed(g * 65536);
  c.value[2] = DUFixed(b * 65536);
  return c;
}

// Turns any exception of an engine call into false, so that one failed release cannot keep the
// next object from being released.
template <class Call> bool guarded(Call call)
{
  try {
    call();
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace

FindHost& FindHostProcs()
{
  static FindHost host;
  return host;
}

// The search callbacks capture this and the engine procedures are handed over here, so
// FindHostProcs() must be filled before the first controller is made.
FindController::FindController(QMainWindow* window)
    : QObject(window), window_(window),
      search_(FindHostProcs().engine,
              {[this](int32_t page, std::vector<FindMatch> m) { found(page, std::move(m)); },
               [this](int32_t done, int32_t total) {
                 done_ = done;
                 pages_ = total;
                 updateCount();
               },
               [this](int32_t skipped) {
                 skipped_ = skipped;
                 updateCount();
               }})
{}

FindController::~FindController()
{
  // The search stops first, because its callbacks write to the matches released next.
  search_.cancel();
  clearMatches();
  // The window may have deleted the tool bar already; the QPointer is then null and the delete
  // does nothing.
  delete holder_.data();
}

// Looks the window up after dropping dead entries. With make false an unknown window gives null;
// otherwise the new controller is owned by the window, not by the list.
FindController* FindController::of(QMainWindow* window, bool make)
{
  auto& list = controllers();
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return !c; }),
             list.end());
  for (const auto& c : list)
    if (c->window_ == window)
      return c;
  if (!make)
    return nullptr;
  auto* made = new FindController(window);
  list.emplace_back(made);
  return made;
}

void FindController::showFind()
{
  const FindHost& host = FindHostProcs();
  DVDoc doc = host.activeDoc();
  auto* widget = doc ? reinterpret_cast<QWidget*>(host.docGetWindow(doc)) : nullptr;
  auto* window = widget ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
  if (window)
    of(window, true)->show();
}

void FindController::drawView(DVPageView view)
{
  for (const auto& c : controllers())
    if (c)
      c->draw(view);
}

// Only controllers with a visible bar take part; -1 stands for every visible page that has
// matches.
void FindController::viewChanged(DVPageView view)
{
  for (const auto& c : controllers())
    if (c && c->holder_ && c->holder_->isVisible())
      c->prepareVisible(view, -1);
}

// Builds the selections of visible pages ahead of painting, so that draw() finds them in the
// cache. An onlyPage of 0 or more limits the work to that page.
void FindController::prepareVisible(DVPageView view, int32_t onlyPage)
{
  const FindHost& host = FindHostProcs();
  if (!doc_ || matches_.empty() || host.viewGetDoc(view) != doc_)
    return;
  const int32_t first = host.viewFirstVisible(view);
  const int32_t last = host.viewLastVisible(view);
  // Only pages with matches are visited: with matches on pages 2, 5 and 9 and pages 3 to 6
  // visible, the walk touches page 5 alone.
  for (auto it = matches_.lower_bound(first); it != matches_.end() && it->first <= last; ++it) {
    if (onlyPage >= 0 && it->first != onlyPage)
      continue;
    if (DDTextSelect sel = pageSelection(it->first))
      host.viewInvalidateText(view, sel);
  }
}

void FindController::documentChanged(DDDoc doc)
{
  for (const auto& c : controllers()) {
    if (!c || c->ddDoc_ != doc || c->restartPending_)
      continue;
    // The engine holds the document here: stop the thread without
    // waiting and search again once the change is over.
    c->search_.stopSoon();
    // The flag folds a burst of change notices into one restart, as later ones are skipped until
    // the timer fires. The controller is the timer's context, so the call is dropped if the
    // controller is deleted first.
    c->restartPending_ = true;
    QTimer::singleShot(0, c.data(), [c = c.data()] {
      c->restartPending_ = false;
      if (c->holder_ && c->holder_->isVisible())
        c->restart();
    });
  }
}

// Lets go of everything tied to the document while it still exists. The saved query goes too,
// since a later document could get the same address and would inherit it.
void FindController::documentWillClose(DDDoc doc)
{
  for (const auto& c : controllers()) {
    if (!c || c->ddDoc_ != doc)
      continue;
    c->search_.cancel();
    c->clearMatches();
    c->queries_.erase(doc);
    c->selected_ = false;
    c->doc_ = nullptr;
    c->ddDoc_ = nullptr;
    c->updateCount();
  }
}

void FindController::documentActivated(DVDoc doc)
{
  const FindHost& host = FindHostProcs();
  auto* widget = doc ? reinterpret_cast<QWidget*>(host.docGetWindow(doc)) : nullptr;
  if (!widget)
    return;
  for (const auto& c : controllers())
    if (c && c->bar_ && c->window_ == widget->window())
      c->switchTo(doc);
}

// Stores the bar's query under the document being left, then shows the one saved for the new
// document, or an empty field if there is none.
void FindController::switchTo(DVDoc doc)
{
  if (doc == doc_)
    return;
  if (ddDoc_)
    queries_[ddDoc_] = {bar_->text(), bar_->matchCase(), bar_->wholeWords()};
  search_.cancel();
  // This repaints the views of the old document, so it has to come before doc_ changes.
  invalidate();
  clearMatches();
  selected_ = false;
  // An empty query_ beside a filled field tells step() that the text has not been searched yet for
  // this document.
  query_.clear();
  doc_ = doc;
  ddDoc_ = FindHostProcs().docGetDDDoc(doc);
  Query shown;
  if (const auto it = queries_.find(ddDoc_); it != queries_.end())
    shown = it->second;
  bar_->setQuery(shown.text, shown.matchCase, shown.wholeWords);
  if (holder_ && holder_->isVisible() && !shown.text.isEmpty())
    restart();
  else
    updateCount();
}

// The destructor does not touch the list, so deleting while looping is fine; the entries turn null
// and are cleared afterwards.
void FindController::closeAll()
{
  for (const auto& c : controllers())
    delete c.data();
  controllers().clear();
}

// The bar is built on the first call and reused after that; the tool bar takes ownership of it.
// Its toggle action is hidden so that the window's tool bar menu does not offer it.
void FindController::show()
{
  if (!bar_) {
    bar_ = new FindBar(
        {[this] { restart(); }, [this](bool forward) { step(forward); }, [this] { close(); }});
    holder_ = new QToolBar(window_);
    holder_->setObjectName(QStringLiteral("FindToolBar"));
    holder_->setMovable(false);
    holder_->setFloatable(false);
    holder_->toggleViewAction()->setVisible(false);
    holder_->addWidget(bar_);
    window_->addToolBar(Qt::BottomToolBarArea, holder_);
  }
  holder_->show();
  bar_->focusField();
  // Closing dropped the matches: the text still in the field is searched
  // again.
  if (retarget() || matches_.empty())
    restart();
}

// The text in the field and the document's own selection stay; only the search, the matches and
// their highlights go.
void FindController::close()
{
  search_.cancel();
  invalidate();
  clearMatches();
  if (holder_)
    holder_->hide();
  if (window_)
    window_->setFocus();
}

// Returns false only when there is an active document and it is already the target. Without one it
// returns true on each call and leaves doc_ and ddDoc_ null.
bool FindController::retarget()
{
  DVDoc doc = FindHostProcs().activeDoc();
  if (doc && doc == doc_)
    return false;
  search_.cancel();
  clearMatches();
  selected_ = false;
  doc_ = doc;
  ddDoc_ = doc ? FindHostProcs().docGetDDDoc(doc) : nullptr;
  return true;
}

// Starts over from the bar's current text and options. The old search is cancelled before the
// matches are cleared, and the selection is dropped while doc_ still names the document that holds
// it.
void FindController::restart()
{
  if (!bar_)
    return;
  retarget();
  search_.cancel();
  invalidate();
  // A match of the earlier query stays selected on the page otherwise.
  dropSelection();
  clearMatches();
  options_ = {bar_->matchCase(), bar_->wholeWords()};
  query_ = FindFoldQuery(bar_->text().toStdU16String(), options_.matchCase);
  int32_t from = 0;
  // The search starts at the first visible page, so that matches near the reader can come first;
  // without a view it starts at page 0.
  if (DVPageView view = doc_ ? FindHostProcs().docGetPageView(doc_) : nullptr)
    from = std::max(0, FindHostProcs().viewFirstVisible(view));
  // With no document or a query that folds to nothing, no search starts and the count simply shows
  // the cleared state.
  if (ddDoc_ && !query_.empty())
    search_.start(ddDoc_, from, query_, options_);
  updateCount();
}

void FindController::dropSelection()
{
  if (selected_ && doc_)
    FindHostProcs().docClearSelection(doc_, 1);
  selected_ = false;
}

// Releases the selections made here and resets the counters. A curPage_ of -1 means no current
// match, which makes found() select the next match that arrives. The copy given to the document is
// not touched; dropSelection() deals with that one.
void FindController::clearMatches()
{
  const FindHost& host = FindHostProcs();
  for (auto& [page, sel] : highlights_)
    guarded([&] { host.selectDestroy(sel); });
  highlights_.clear();
  if (currentSel_)
    guarded([&] { host.selectDestroy(currentSel_); });
  currentSel_ = nullptr;
  matches_.clear();
  total_ = 0;
  curPage_ = -1;
  curIndex_ = -1;
  done_ = 0;
  pages_ = 0;
  skipped_ = 0;
}

void FindController::found(int32_t page, std::vector<FindMatch> matches)
{
  total_ += int32_t(matches.size());
  matches_[page] = std::move(matches);
  // The first match is shown at once; the search goes on.
  if (curPage_ < 0)
    select(page, 0);
  else
    updateCount();
  const FindHost& host = FindHostProcs();
  // A document can have several views; each prepares just the page that has arrived, since the
  // others were handled when they came in.
  for (int64_t i = 0, n = doc_ ? host.docNumPageViews(doc_) : 0; i < n; ++i)
    prepareVisible(host.docNthPageView(doc_, i), page);
}

// Moves to the next or previous match and wraps at both ends. With three matches on page 2 and one
// on page 5, forward from the last on page 2 goes to page 5, and forward again returns to the
// first on page 2.
void FindController::step(bool forward)
{
  // A new target, or text in the field that was never searched, needs a search rather than a step.
  if (retarget() || (query_.empty() && !bar_->text().trimmed().isEmpty())) {
    restart();
    return;
  }
  if (matches_.empty())
    return;
  int32_t page = curPage_;
  int32_t index = curIndex_;
  // With no current match the step begins at the first page with matches from the visible one on,
  // or at the first of all if none follow.
  if (curPage_ < 0) {
    int32_t first = 0;
    if (DVPageView view = FindHostProcs().docGetPageView(doc_))
      first = FindHostProcs().viewFirstVisible(view);
    auto it = matches_.lower_bound(first);
    if (it == matches_.end())
      it = matches_.begin();
    page = it->first;
    index = forward ? 0 : int32_t(it->second.size()) - 1;
  } else if (forward) {
    if (index + 1 < int32_t(matches_[page].size())) {
      ++index;
    } else {
      auto it = matches_.upper_bound(page);
      if (it == matches_.end())
        it = matches_.begin();
      page = it->first;
      index = 0;
    }
  } else if (index > 0) {
    --index;
  } else {
    auto it = matches_.lower_bound(page);
    it = it == matches_.begin() ? std::prev(matches_.end()) : std::prev(it);
    page = it->first;
    index = int32_t(it->second.size()) - 1;
  }
  select(page, index);
}

// Makes one selection from any number of matches on a page. The caller owns the result, which is
// null when the page cannot be acquired or the ranges are refused.
DDTextSelect FindController::makeSelection(int32_t page, const FindMatch* matches,
                                           std::size_t count)
{
  const FindHost& host = FindHostProcs();
  std::vector<_t_DDTextRange> ranges;
  ranges.reserve(count);
  // Range offsets count bytes of UTF-16 text, two for each unit: a match from unit 3 to unit 7
  // becomes 6 to 14.
  for (std::size_t i = 0; i < count; ++i)
    ranges.push_back({matches[i].startWord, matches[i].endWord, 2 * matches[i].startChar,
                      2 * matches[i].endChar});
  DDTextSelect sel = nullptr;
  DDPage pdPage = nullptr;
  guarded([&] {
    pdPage = host.acquirePage(ddDoc_, page);
    sel = host.selectRanges(pdPage, ranges.data(), int32_t(ranges.size()));
  });
  // The page is released even when making the selection threw, because pdPage was set before that
  // call.
  if (pdPage)
    guarded([&] { host.releasePage(pdPage); });
  return sel;
}

// Makes a match current, selects it in the document and brings it into view. A page without
// matches or an index out of range changes nothing.
void FindController::select(int32_t page, int32_t index)
{
  const FindHost& host = FindHostProcs();
  const auto it = matches_.find(page);
  if (it == matches_.end() || index < 0 || index >= int32_t(it->second.size()))
    return;
  curPage_ = page;
  curIndex_ = index;
  if (currentSel_)
    guarded([&] { host.selectDestroy(currentSel_); });
  currentSel_ = makeSelection(page, &it->second[std::size_t(index)], 1);
  // The document's selection gets its own copy: the selection server owns it.
  if (DDTextSelect sel = makeSelection(page, &it->second[std::size_t(index)], 1))
    selected_ = host.docSetSelection(doc_, host.atom("Text"), sel, 1) != 0;
  DVPageView view = host.docGetPageView(doc_);
  if (view && currentSel_ && page >= host.viewFirstVisible(view) &&
      page <= host.viewLastVisible(view)) {
    _t_DUFixedRect bounds{};
    if (guarded([&] { host.selectBounds(currentSel_, &bounds); })) {
      // The rectangle is in page coordinates, so the view's working page is set to the match's
      // page for the conversion and the scroll, then put back.
      const int32_t previous = host.viewSetPageNum(view, page);
      FindDeviceRect device{};
      host.viewRectToDevice(view, &bounds, &device);
      host.viewScrollToRect(view, &device, 1, 0, kScrollMargin);
      host.viewSetPageNum(view, previous);
    }
  } else if (view) {
    host.docShowSelection(doc_);
  }
  updateCount();
  invalidate();
}

// The current number is 1-based over all pages found so far: with 3 matches on page 2 and the
// current one at index 1 on page 5, it is 3 + 1 + 1 = 5. It can rise while the search adds earlier
// pages.
void FindController::updateCount()
{
  if (!bar_)
    return;
  int32_t current = 0;
  if (curPage_ >= 0) {
    for (auto it = matches_.begin(); it != matches_.end() && it->first < curPage_; ++it)
      current += int32_t(it->second.size());
    current += curIndex_ + 1;
  }
  // The product is taken in 64 bits so that it cannot overflow; 50 of 200 pages give 25, and an
  // unknown page total gives 0.
  const int percent = pages_ > 0 ? int(int64_t(done_) * 100 / pages_) : 0;
  bar_->setCount(current, total_, search_.running(), percent, skipped_);
}

void FindController::invalidate()
{
  const FindHost& host = FindHostProcs();
  for (int64_t i = 0, n = doc_ ? host.docNumPageViews(doc_) : 0; i < n; ++i)
    host.viewInvalidate(host.docNthPageView(doc_, i), nullptr);
}

// Builds a page's selection once and keeps it until clearMatches(). A null result is kept as well,
// so a page that fails is not tried again at each paint. Call it only for pages in matches_,
// because the lookup below would add an empty entry for others.
DDTextSelect FindController::pageSelection(int32_t page)
{
  const auto cached = highlights_.find(page);
  if (cached != highlights_.end())
    return cached->second;
  const auto& list = matches_[page];
  DDTextSelect sel = makeSelection(page, list.data(), list.size());
  highlights_[page] = sel;
  return sel;
}

// Paints the matches of the one page being drawn: all of them first, then the current one on top
// in its own colour.
void FindController::draw(DVPageView view)
{
  const FindHost& host = FindHostProcs();
  if (!holder_ || !holder_->isVisible() || !doc_ || matches_.empty() ||
      host.viewGetDoc(view) != doc_)
    return;
  // The view draws page by page, each its working page while it draws.
  const int32_t page = host.viewGetPageNum(view);
  if (matches_.find(page) == matches_.end())
    return;
  static const _t_DDColorValue kMatch = rgb(1.0, 0.85, 0.0);
  static const _t_DDColorValue kCurrent = rgb(1.0, 0.45, 0.0);
  if (DDTextSelect sel = pageSelection(page))
    host.viewHighlightText(view, sel, &kMatch);
  if (currentSel_ && curPage_ == page) {
    // Twice over the others: the current match stands out.
    host.viewHighlightText(view, currentSel_, &kCurrent);
    host.viewHighlightText(view, currentSel_, &kCurrent);
  }
}

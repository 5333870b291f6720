// A document's view state: the view of record (page, zoom, place), and the
// walk through the document's view history that Previous View and Next
// View make. Links, Go To and the history keys land here; the view that
// shows the document follows, and every move is posted on the change route
// (kYSDocView).
#pragma once

#include "Document/YSViewDest.h"

#include <folvane/notify.h>

#include <memory>

class YSDoc;
class YSDocViewTarget;
struct _t_DVDestInfo;

class YSDocViewState {
public:
  explicit YSDocViewState(YSDoc& doc);
  ~YSDocViewState();
  YSDocViewState(const YSDocViewState&) = delete;
  YSDocViewState& operator=(const YSDocViewState&) = delete;

  // The document's own, made on first use; null for a null document.
  static YSDocViewState* of(YSDoc* doc);

  // What the state moves; null: the document's page view.
  void setTarget(std::unique_ptr<YSDocViewTarget> target);

  // The view shown after the last move made here, or as the view says now.
  YSViewDest current() const;

  // Where the view is goes into the history first, so that Previous View
  // comes back to it.
  void goTo(const YSViewDest& view);
  void goTo(const _t_DVDestInfo& dest);
  // A document just opened to show dest has no view to come back to.
  void land(const _t_DVDestInfo& dest);

  bool canGoBack() const;
  bool canGoForward() const;
  // Shows the previous or next entry in view, or in the view the state
  // moves when view is null; records nothing while doing it.
  void goBack(DVPageView view = nullptr);
  void goForward(DVPageView view = nullptr);

private:
  YSDocViewTarget* target() const;
  void step(int delta, DVPageView view);
  void moved(const YSDocViewTarget& t);

  YSDoc& doc_;
  std::unique_ptr<YSDocViewTarget> target_;
  mutable std::unique_ptr<YSDocViewTarget> pageViewTarget_;
  YSViewDest current_;
};

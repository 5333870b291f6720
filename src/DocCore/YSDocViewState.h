// A document's view state: the view of record (page, zoom, place), and the
// walk through the document's view history that Previous View and Next
// View make. Links, Go To and the history keys land here; the view that
// shows the document follows, and every move is posted on the change route
// (kYSDocView).
#pragma once

#include "DocCore/YSDocViewHistory.h"
#include "Document/YSDocViewStateBase.h"
#include "Document/YSViewDest.h"

#include <folvane/notify.h>

#include <memory>

class YSDoc;
class YSDocViewTarget;
struct _t_DVDestInfo;

class YSDocViewState final : public YSDocViewStateBase {
public:
  explicit YSDocViewState(YSDoc& doc);
  ~YSDocViewState() override;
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
  // moves when view is null; records nothing while doing it. Every history
  // move, the application's and the plug-ins', comes here and is posted
  // once on the change route.
  void goBack(DVPageView view = nullptr);
  void goForward(DVPageView view = nullptr);
  // Shows entry in view as goBack shows one, without stepping.
  void show(const YSViewDest& entry, DVPageView view = nullptr);

  // Records where view is (null: the document's page view), unless the
  // history is locked or the view has no layout yet; inside a layout
  // operation the view records at its end.
  void record(DVPageView view = nullptr);
  YSDocViewHistory& history() { return history_; }
  const YSDocViewHistory& history() const { return history_; }

  void fileMoved(const QString& oldPath, const QString& newPath) override;

private:
  YSDocViewTarget* target() const;
  void step(int delta, DVPageView view);
  void moved(const YSDocViewTarget& t);

  YSDoc& doc_;
  std::unique_ptr<YSDocViewTarget> target_;
  mutable std::unique_ptr<YSDocViewTarget> pageViewTarget_;
  YSViewDest current_;
  YSDocViewHistory history_;
};

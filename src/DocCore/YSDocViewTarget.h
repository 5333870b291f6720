// What a document's view state moves: the view that shows the document.
// The page view serves it through the viewer layer (YSPageViewTarget);
// tests stand in with their own.
#pragma once

#include "Document/YSViewDest.h"

struct _t_DVDestInfo;

class YSDocViewTarget {
public:
  virtual ~YSDocViewTarget() = default;

  // Where the view is now; an entry with page -1 when it shows nothing yet.
  virtual YSViewDest shown() const = 0;
  // Records where the view is into the document's history, as the view
  // wants it recorded (inside a layout operation, at its end).
  virtual void record() = 0;
  virtual void show(const YSViewDest& view) = 0;
  // A destination of the document: a link's, a bookmark's.
  virtual void show(const _t_DVDestInfo& dest) = 0;
};

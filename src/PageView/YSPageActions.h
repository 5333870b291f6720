// PDF page actions (the "AA" open and close actions of a page) and the
// annotation operations that tell handlers about page changes.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class YSPageView;

// Annotation operations sent by the page view.
enum : int16_t {
  kAnnotOpPageOpened = 6,
  kAnnotOpPageClosed = 7,
  kAnnotOpPageVisible = 8,
  kAnnotOpPageInvisible = 9,
};

// Runs the page's open or close action inside a "Page" script event. The
// event ends only when the document still shows pdDoc afterwards: the page
// view shownIn shows it, or without one the viewer document holds it.
void DoPageAction(DVDoc doc, DDDoc pdDoc, int32_t page, bool open,
                  const YSPageView* shownIn = nullptr);
// The operation to every annotation of the page.
void PagePerformAnnotOp(DVPageView view, int32_t page, int16_t op);
// Through the annotation's handler; a performed operation is followed by
// the handler's follow-up and the did-perform notification.
void AVAnnotPerformOp(DVPageView view, DDAnnot annot, int16_t op);

// What the reader needs of the application: the active document and its
// view, the word finder's page and selection texts, progress, tool-bar
// revalidation, notes and delayed calls. The application's host works
// over the viewer calls; tests put their own in its place.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <functional>

class YReadOutLoudHost {
public:
  virtual ~YReadOutLoudHost() = default;

  virtual DVDoc activeDoc() = 0;
  // The document's active frame controller, or null.
  virtual void* activeFrame(DVDoc doc) = 0;
  virtual DDDoc engineDoc(DVDoc doc) = 0;
  // The page view's current page; negative without a page view.
  virtual int32_t currentPage(DVDoc doc) = 0;
  virtual void goToPage(DVDoc doc, int32_t page) = 0;
  virtual int32_t pageCount(DVDoc doc) = 0;
  virtual bool hasWordFinder(DVDoc doc) = 0;
  // The page's words as one text, line ends as spaces; empty when the page
  // has no words or cannot be read.
  virtual QString pageText(DVDoc doc, int32_t page) = 0;
  // The text selection's text as read aloud; empty for any other selection.
  virtual QString selectionText(DVDoc doc) = 0;

  virtual void progressBegin(int32_t duration) = 0;
  virtual void progressValue(int32_t value) = 0;
  virtual void progressEnd() = 0;
  virtual bool cancelled() = 0;

  virtual void revalidateToolBar(void* frame) = 0;
  virtual void note(const QString& message) = 0;
  // Calls fn once after ms milliseconds on the main event loop.
  virtual void callLater(int32_t ms, std::function<void()> fn) = 0;
};

// What the content of every document tab answers: the document view
// controller and the portfolio controller implement it.
#pragma once

#include "UIFrame/YSViewController.h"

class YSFrameDocument;
class YSTabViewItem;

class DocViewControllerProtocol : public YSViewController {
  Q_OBJECT

public:
  using YSViewController::YSViewController;

  // The document that owns the tab; null when it is gone.
  virtual YSFrameDocument* getDoc() const = 0;
  // The document being worked on; a portfolio tab's member document.
  virtual YSFrameDocument* getActiveDoc() const { return getDoc(); }
  // The tab view item that shows this controller.
  virtual void setTabViewItemWithItem(YSTabViewItem*) {}
  virtual void enterFullScreen() {}
  virtual void exitFullScreen() {}
};

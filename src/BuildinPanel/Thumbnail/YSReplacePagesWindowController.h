// The replace pages dialog: the run of target pages, the source files as in
// the insert dialog and a page range when there is one source. OK closes the
// window and then replaces.
#pragma once

#include "BuildinPanel/Thumbnail/YSInsertPagesWindowController.h"

class YSReplacePagesWindowController : public YSInsertPagesWindowController {
  Q_OBJECT

public:
  YSReplacePagesWindowController();

  // first and last are the 0-based target pages.
  int64_t runModal(DVDoc doc, int32_t first, int32_t last, YSDocItems docs);

  KeyboardNavigationTextField* editDestFrom() const { return editDestFrom_; }
  KeyboardNavigationTextField* editDestTo() const { return editDestTo_; }
  KeyboardNavigationTextField* editDestPath() const { return editDestPath_; }
  QLabel* labelDestCount() const { return labelDestCount_; }

protected:
  void initDialog() override;
  bool validate() override;
  void operate() override;

private:
  bool checkDestRange(int32_t* first, int32_t* count);

  int32_t initFrom_ = 0;
  int32_t initTo_ = 0;
  int32_t destFirst_ = -1;
  int32_t destCount_ = 0;
  KeyboardNavigationTextField* editDestFrom_ = nullptr;
  KeyboardNavigationTextField* editDestTo_ = nullptr;
  KeyboardNavigationTextField* editDestPath_ = nullptr;
  QLabel* labelDestCount_ = nullptr;
};

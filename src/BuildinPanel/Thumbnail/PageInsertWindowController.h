// Where pages from the clipboard go: before or after the first, last or
// current page or a typed page. It only answers; the caller inserts.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <folvane/types.h>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class KeyboardNavigationPanel;
class KeyboardNavigationTextField;
class QLabel;

// Owns the dialog panel and keeps the answer after it closes. The caller creates it, calls
// runModal, and reads getIsInsertAfter and getInsertAtPageNum only if that gave 1.
class PageInsertWindowController : public KeyboardNavigationWindowController,
                                   public CIntegerInputDelegate {
  Q_OBJECT

public:
  enum LocationType : int32_t { kFirstPage = 0, kLastPage = 1, kCurrentPage = 2, kInputPage = 3 };

  static std::unique_ptr<PageInsertWindowController> create(DDDoc doc);
  explicit PageInsertWindowController(DDDoc doc);
  // Defined in the source file, because unique_ptr can delete the panel only where
  // KeyboardNavigationPanel is a complete type.
  ~PageInsertWindowController() override;

  // 1 after OK, 0 after Cancel or the close box.
  int64_t runModal();
  bool getIsInsertAfter() const { return mIsInsertAfter; }
  // Zero-based, and -1 when no page could be determined. After Cancel it may still hold a number
  // typed before.
  int32_t getInsertAtPageNum() const { return mInsertPageNum; }

  void windowDidLoad() override;
  void onIntegerInputValueChanged(int32_t value, int32_t tag) override;
  void OnClickFirstPage();
  void OnClickLastPage();
  void OnClickCurrentPage();
  void OnClickInputPage();
  // Empty because the list is read just once, in OnClickOk.
  void OnLocationChange() {}
  void OnClickOk();
  void OnClickCancel();

  KeyboardNavigationPanel* panel() const { return panel_.get(); }
  KeyboardNavigationComboBox* locationList() const { return mLocationList; }
  KeyboardNavigationButton* firstPageRadio() const { return mFirstPageRadio; }
  KeyboardNavigationButton* lastPageRadio() const { return mLastPageRadio; }
  KeyboardNavigationButton* currentPageRadio() const { return mCurrentPageRadio; }
  KeyboardNavigationButton* inputPageRadio() const { return mInputPageRadio; }
  KeyboardNavigationTextField* inputPageText() const { return mInputPageText; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void setLocationType(int32_t type);
  void updateControlState();
  int32_t pageCount() const;

  std::unique_ptr<KeyboardNavigationPanel> panel_;
  DDDoc mDoc;
  int64_t mRet = 0;
  bool mIsInsertAfter = true;
  int32_t mInsertPageNum = 0;
  // Holds a LocationType. The initial value decides which button is checked when the dialog first
  // opens.
  int32_t mLocationType = kCurrentPage;
  // Declared after panel_ and therefore destroyed before it, so the control never outlives the
  // text field it works on.
  std::unique_ptr<CIntegerInputControl> mPagesNumberCtrl;

  // The widgets below belong to panel_ through Qt's parent relation; these pointers must not be
  // deleted and are valid only as long as the panel.
  QLabel* mLocationLabel = nullptr;
  KeyboardNavigationComboBox* mLocationList = nullptr;
  KeyboardNavigationButton* mFirstPageRadio = nullptr;
  KeyboardNavigationButton* mLastPageRadio = nullptr;
  KeyboardNavigationButton* mCurrentPageRadio = nullptr;
  KeyboardNavigationButton* mInputPageRadio = nullptr;
  KeyboardNavigationTextField* mInputPageText = nullptr;
  QLabel* mInputPageLabelEnd = nullptr;
  KeyboardNavigationButton* mCancelBtn = nullptr;
  KeyboardNavigationButton* mOKBtn = nullptr;
};

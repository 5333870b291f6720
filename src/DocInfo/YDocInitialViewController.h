// The Initial View page of the document-properties dialog: navigation
// panel, layout, zoom, opening page and window options of the document.
#pragma once

#include "DocInfo/YDocPropPages.h"

#include <QString>

#include <cstdint>

// Declarations are enough, since the class holds these types only through pointers.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class YSPageLabels;

class YDocInitialViewController : public YDocInitialViewPage {
public:
  explicit YDocInitialViewController(QWidget* parent = nullptr);
  // Defined in the source file, where YSPageLabels is complete; the unique_ptr could not delete it
  // from here.
  ~YDocInitialViewController() override;

  void setInitalViewInfo(const std::shared_ptr<YDocInfoInitialView>& view) override;
  std::shared_ptr<YDocInfoInitialView> initalViewInfo() override;

  void initPopupBtns();
  void setCtrlStateByDoc();
  void onFullScreenAction();
  void loadView();
  // The zoom list's item for a zoom type and value; current when the type
  // is none of the known ones.
  static int32_t zoomItemFor(int32_t zoomType, float zoom, int32_t current);

  // The item last worked out from the view or read back by initalViewInfo(), not the live
  // selection of zoomPopupBtn().
  int32_t zoomCurSel() const { return zoomCurSel_; }
  QComboBox* docDisplayPopupBtn() const { return docDisplayPopupBtn_; }
  QComboBox* pageLayoutPupupBtn() const { return pageLayoutPupupBtn_; }
  QComboBox* zoomPopupBtn() const { return zoomPopupBtn_; }
  QComboBox* windowDisplayPopupBtn() const { return windowDisplayPopupBtn_; }
  QLineEdit* gotoPageField() const { return gotoPageField_; }
  QLabel* numOfPagesLabel() const { return numOfPagesLabel_; }
  QCheckBox* windowResizeChkBtn() const { return windowResizeChkBtn_; }
  QCheckBox* windowCenterChkBtn() const { return windowCenterChkBtn_; }
  QCheckBox* windowFullScreenChkBtn() const { return windowFullScreenChkBtn_; }
  // Null before setInitalViewInfo(). Each call of that method replaces the object, so do not keep
  // the pointer across one.
  YSPageLabels* pageLabels() const { return pageLabels_.get(); }

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool editable() const;

  int32_t zoomCurSel_ = 0;
  // The label of the opening page, not its index; the user's entry replaces it when the page is
  // read back.
  QString strPageNumber_;
  QString strNumOfPages_;
  // Never goes back to false. Until it is set, initalViewInfo() ignores the controls.
  bool viewLoaded_ = false;
  std::unique_ptr<YSPageLabels> pageLabels_;

  // Set once in the constructor and owned by their Qt parents, so nothing here deletes them.
  QComboBox* docDisplayPopupBtn_ = nullptr;
  QComboBox* pageLayoutPupupBtn_ = nullptr;
  QComboBox* zoomPopupBtn_ = nullptr;
  QComboBox* windowDisplayPopupBtn_ = nullptr;
  QLineEdit* gotoPageField_ = nullptr;
  QLabel* numOfPagesLabel_ = nullptr;
  QCheckBox* windowResizeChkBtn_ = nullptr;
  QCheckBox* windowCenterChkBtn_ = nullptr;
  QCheckBox* windowFullScreenChkBtn_ = nullptr;
};

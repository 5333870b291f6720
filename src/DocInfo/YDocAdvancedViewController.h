// The Advanced page of the document-properties dialog: binding side and
// the document's language.
#pragma once

#include "DocInfo/YDocPropPages.h"

#include <QStringList>

class QComboBox;

class YDocAdvancedViewController : public YDocAdvancedPage {
public:
  explicit YDocAdvancedViewController(QWidget* parent = nullptr);

  void onOK() override;
  void setCtrlStateByDoc();
  void updateDataOption();
  void loadView();
  // Each title of the language table once, in table order.
  static QStringList languageTitles();

  QComboBox* directionPopupBtn() const { return directionPopupBtn_; }
  QComboBox* languagePopupBtn() const { return languagePopupBtn_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool viewLoaded_ = false;
  QComboBox* directionPopupBtn_ = nullptr;
  QComboBox* languagePopupBtn_ = nullptr;
};

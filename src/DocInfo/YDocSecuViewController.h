// The Security page of the document-properties dialog: the security
// method with its permission summary. Changes act on the document at once
// (after the user is authorised) and survive the dialog's Cancel.
#pragma once

#include "DocInfo/YDocPropPages.h"

#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class YDocInfoSecurity;

class YDocSecuViewController : public YDocSecuPage {
public:
  explicit YDocSecuViewController(QWidget* parent = nullptr);
  ~YDocSecuViewController() override;

  void setSecurityInfo(YDocInfo* info) override;
  void loadView();
  void setDocumentState();
  void setSecurityBtnByMethod();
  void securityMethodchangedAction();
  void settingsAction();
  void detailsAction();
  void alertSetSecurityTip();
  // Whether the user may change the security: at once with the change
  // right in perms, else after up to three tries of the handler's data.
  bool authorizeChange(uint32_t perms);

  const YDocInfoSecurity* securityInfo() const { return securityInfo_.get(); }
  QComboBox* secMethodPopupBtn() const { return secMethodPopupBtn_; }
  QPushButton* settingsBtn() const { return settingsBtn_; }
  QPushButton* detailsBtn() const { return detailsBtn_; }
  // The nine permission values, in summary order.
  const std::array<QLabel*, 9>& valueLabels() const { return valueLabels_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  DDDoc pdDoc() const;
  bool docReadOnly() const;
  void selectMethod(int32_t item);
  // The engine's permission word; 0 when it raises.
  uint32_t permissions() const;
  // The list item of the handler the document will be saved with.
  int32_t newHandlerItem() const;
  void rereadSummary();

  std::shared_ptr<YDocInfoSecurity> securityInfo_;
  bool viewLoaded_ = false;
  QComboBox* secMethodPopupBtn_ = nullptr;
  QPushButton* settingsBtn_ = nullptr;
  QPushButton* detailsBtn_ = nullptr;
  std::array<QLabel*, 9> valueLabels_{};
};

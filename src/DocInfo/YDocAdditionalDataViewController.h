// The additional-metadata dialog: a page list on the left, the Description
// and Advanced pages on the right, working on the document's cached XMP
// model. It ends its window with 1 when confirmed.
#pragma once

#include "DocInfo/YDocAdditionalDataDialog.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QStackedWidget;
class YAdditionalData;
class YDocAdditionalAdvancedViewController;
class YDocAdditionalDescViewController;

class YDocAdditionalDataViewController : public QWidget, public YDocAdditionalDataDialog {
  Q_OBJECT
public:
  YDocAdditionalDataViewController();

  QWidget* view() override;
  void setDesc(const std::shared_ptr<YDocInfoDesc>& desc) override { desc_ = desc; }
  void setAVDoc(DVDoc doc) override;
  void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom) override;
  bool getDocInfoDes(YDocInfoDesc& desc) override;

  int retModal() const { return retModal_; }
  void setRetModal(int ret) { retModal_ = ret; }
  void initXmpData();
  void showPage(int index);
  void okAction();
  void cancelAction();

  QListWidget* catalogOutlineView() const { return catalogOutlineView_; }
  YDocAdditionalDescViewController* descController() const { return descController_; }
  YDocAdditionalAdvancedViewController* advancedController() const { return advancedController_; }
  QPushButton* okButton() const { return okBtn_; }
  QPushButton* cancelButton() const { return cancelBtn_; }

private:
  void viewDidLoad();
  void endWindow();

  DVDoc avDoc_ = nullptr;
  DDDoc pdDoc_ = nullptr;
  std::shared_ptr<YDocInfoDesc> desc_;
  std::shared_ptr<YAdditionalData> xmpData_;
  int retModal_ = 0;
  // The model's packet was started empty by this dialog.
  bool startedPacket_ = false;
  bool loaded_ = false;
  QListWidget* catalogOutlineView_ = nullptr;
  QStackedWidget* tabView_ = nullptr;
  YDocAdditionalDescViewController* descController_ = nullptr;
  YDocAdditionalAdvancedViewController* advancedController_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
};

// Installs the dialog's maker, which enables the Description page's button.
void YDocInstallAdditionalDataMaker();

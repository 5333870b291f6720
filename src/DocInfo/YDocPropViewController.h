// The document-properties dialog: six tabbed pages over one model read
// from the document when the dialog is built. OK writes back, in a fixed
// order, only the parts a page changed; Cancel and the close button write
// nothing.
#pragma once

#include "DocInfo/YDocInfoCustomKey.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;
class YDocAdvancedPage;
class YDocCustomPage;
class YDocDescViewController;
class YDocFontsPage;
class YDocInfo;
class YDocInitialViewPage;
class YDocSecuPage;

class YDocPropViewController : public QWidget {
  Q_OBJECT

public:
  // Builds the pages over the active document (null: none).
  explicit YDocPropViewController(QWidget* parent = nullptr);
  ~YDocPropViewController() override;

  QString title() const;
  // Tabs 0 to 4; any other number changes nothing.
  void setCurPage(int32_t page);
  void okAction();
  void cancelAction();
  // Hands the Description page's record to the model and writes it when
  // it changed.
  void updateDescription();
  // Gives the Custom page the list and writes it when the model takes it
  // as a change.
  void updateCustom(const std::vector<YDocInfoCustomKeyPtr>& custom);
  // A new list of the Custom page's entries (the entries are shared).
  std::vector<YDocInfoCustomKeyPtr> customArray() const;
  // The window becomes the tab's content size plus the dialog's frame,
  // with its top-left corner kept.
  void updateWindowSizeByTabIndex(int64_t index);
  // The content size of a tab.
  static QSize tabSize(int64_t index);

  DVDoc avDoc() const { return avDoc_; }
  YDocInfo* docInfo() const { return docInfo_.get(); }
  QTabWidget* tabView() const { return tabView_; }
  QPushButton* okBtn() const { return okBtn_; }
  QPushButton* cancelBtn() const { return cancelBtn_; }
  YDocDescViewController* descController() const { return descController_; }
  YDocSecuPage* secuController() const { return secuController_; }
  YDocInitialViewPage* initialController() const { return initialController_; }
  YDocCustomPage* customController() const { return customController_; }
  YDocFontsPage* fontsController() const { return fontsController_; }
  YDocAdvancedPage* advancedController() const { return advancedController_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildPages();
  void followDocument();
  void tabDidSelect(int index);
  void closeWindow();

  DVDoc avDoc_ = nullptr;
  std::unique_ptr<YDocInfo> docInfo_;
  QTabWidget* tabView_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  YDocDescViewController* descController_ = nullptr;
  YDocSecuPage* secuController_ = nullptr;
  YDocInitialViewPage* initialController_ = nullptr;
  YDocCustomPage* customController_ = nullptr;
  YDocFontsPage* fontsController_ = nullptr;
  YDocAdvancedPage* advancedController_ = nullptr;
};

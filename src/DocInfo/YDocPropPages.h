// The pages of the document-properties dialog other than Description, as
// the dialog sees them. Each page keeps its own copy of the part it edits
// until the dialog's OK. Until the pages' own controllers are installed,
// the dialog shows empty pages that hand their copies back unchanged.
#pragma once

#include "DocInfo/YDocInfoCustomKey.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

#include <memory>
#include <vector>

class YDocInfo;
class YDocInfoInitialView;
class YDocInfoReadOption;

class YDocPropPage : public QWidget {
public:
  explicit YDocPropPage(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual void setAVDoc(DVDoc doc) { avDoc_ = doc; }
  DVDoc avDoc() const { return avDoc_; }

protected:
  DVDoc avDoc_ = nullptr;
};

class YDocSecuPage : public YDocPropPage {
public:
  using YDocPropPage::YDocPropPage;
  // The model itself: the page changes the document's security at once
  // and refreshes the model's summary.
  virtual void setSecurityInfo(YDocInfo* info) { info_ = info; }

protected:
  YDocInfo* info_ = nullptr;
};

class YDocInitialViewPage : public YDocPropPage {
public:
  using YDocPropPage::YDocPropPage;
  virtual void initWithInPackage(bool inPackage) { inPackage_ = inPackage; }
  // Keeps a copy.
  virtual void setInitalViewInfo(const std::shared_ptr<YDocInfoInitialView>& view);
  // The page's result; null when its go-to-page entry names no page of the
  // document (OK then writes nothing and the dialog stays open).
  virtual std::shared_ptr<YDocInfoInitialView> initalViewInfo() { return view_; }

protected:
  bool inPackage_ = false;
  std::shared_ptr<YDocInfoInitialView> view_;
};

class YDocCustomPage : public YDocPropPage {
public:
  using YDocPropPage::YDocPropPage;
  virtual void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom) { custom_ = custom; }
  virtual const std::vector<YDocInfoCustomKeyPtr>& customArray() const { return custom_; }
  // A list written while the dialog is open (after the additional-metadata
  // dialog): the page shows it from now on.
  virtual void updateCustom(const std::vector<YDocInfoCustomKeyPtr>& custom) { custom_ = custom; }

protected:
  std::vector<YDocInfoCustomKeyPtr> custom_;
};

class YDocFontsPage : public YDocPropPage {
public:
  using YDocPropPage::YDocPropPage;
};

class YDocAdvancedPage : public YDocPropPage {
public:
  using YDocPropPage::YDocPropPage;
  // Keeps a copy.
  virtual void setReadOption(const std::shared_ptr<YDocInfoReadOption>& option);
  // Copies the controls into the page's reading option.
  virtual void onOK() {}
  virtual std::shared_ptr<YDocInfoReadOption> readOption() const { return option_; }

protected:
  std::shared_ptr<YDocInfoReadOption> option_;
};

// Makes the five pages; the base makes the empty ones.
class YDocPropPageMaker {
public:
  virtual YDocSecuPage* security() { return new YDocSecuPage; }
  virtual YDocInitialViewPage* initialView() { return new YDocInitialViewPage; }
  virtual YDocCustomPage* custom() { return new YDocCustomPage; }
  virtual YDocFontsPage* fonts() { return new YDocFontsPage; }
  virtual YDocAdvancedPage* advanced() { return new YDocAdvancedPage; }

protected:
  ~YDocPropPageMaker() = default;
};

// Not owned; null puts back the empty pages.
void YDocPropSetPageMaker(YDocPropPageMaker* maker);
YDocPropPageMaker& YDocPropGetPageMaker();

// What the Description page needs of the additional-metadata dialog. The
// dialog's controller installs a maker; without one the page's button stays
// disabled.
#pragma once

#include "DocInfo/YDocInfoCustomKey.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <memory>
#include <vector>

class QWidget;
class YDocInfoDesc;

class YDocAdditionalDataDialog {
public:
  virtual ~YDocAdditionalDataDialog() = default;
  // The dialog's content; it ends its window with 1 when confirmed.
  virtual QWidget* view() = 0;
  virtual void setDesc(const std::shared_ptr<YDocInfoDesc>& desc) = 0;
  virtual void setAVDoc(DVDoc doc) = 0;
  virtual void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom) = 0;
  // Copies the dialog's description into desc; true when the document's
  // XMP model was modified.
  virtual bool getDocInfoDes(YDocInfoDesc& desc) = 0;
};

class YDocAdditionalDataMaker {
public:
  virtual std::unique_ptr<YDocAdditionalDataDialog> make() = 0;

protected:
  ~YDocAdditionalDataMaker() = default;
};

// Not owned; null: none.
void YDocSetAdditionalDataMaker(YDocAdditionalDataMaker* maker);
YDocAdditionalDataMaker* YDocGetAdditionalDataMaker();

/*
 * Supplies the dialog with its working controllers: after the install call, each request builds a
 * new page without a parent, which the dialog takes over when it adds the page as a tab.
 */
#include "DocInfo/YDocPropPageMakers.h"

#include "DocInfo/YDocAdvancedViewController.h"
#include "DocInfo/YDocCustomViewController.h"
#include "DocInfo/YDocFontsViewController.h"
#include "DocInfo/YDocInitialViewController.h"
#include "DocInfo/YDocPropPages.h"
#include "DocInfo/YDocSecuViewController.h"

namespace {

class OwnPages final : public YDocPropPageMaker {
public:
  YDocSecuPage* security() override { return new YDocSecuViewController; }
  YDocInitialViewPage* initialView() override { return new YDocInitialViewController; }
  YDocCustomPage* custom() override { return new YDocCustomViewController; }
  YDocFontsPage* fonts() override { return new YDocFontsViewController; }
  YDocAdvancedPage* advanced() override { return new YDocAdvancedViewController; }
};

} // namespace

void YDocPropInstallPageMakers()
{
  // Static because YDocPropSetPageMaker() keeps only the pointer, which would dangle if the object
  // ended with this call.
  static OwnPages pages;
  YDocPropSetPageMaker(&pages);
}

#include "DocInfo/YDocPropPageMakers.h"

#include "DocInfo/YDocAdvancedViewController.h"
#include "DocInfo/YDocCustomViewController.h"
#include "DocInfo/YDocFontsViewController.h"
#include "DocInfo/YDocInitialViewController.h"
#include "DocInfo/YDocPropPages.h"
#include "DocInfo/YDocSecuViewController.h"

void YDocPropInstallPageMakers()
{
  YDocPropPageFactory factory;
  factory.security = [] { return new YDocSecuViewController; };
  factory.initialView = [] { return new YDocInitialViewController; };
  factory.custom = [] { return new YDocCustomViewController; };
  factory.fonts = [] { return new YDocFontsViewController; };
  factory.advanced = [] { return new YDocAdvancedViewController; };
  YDocPropSetPageFactory(factory);
}

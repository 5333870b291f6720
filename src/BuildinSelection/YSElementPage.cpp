/*
 * Builds a one-page document around a copied element in the constructor and takes it down in the
 * destructor. The engine calls run inside CallInEngineFrame; if building raises, ready_ stays
 * false and page() answers null.
 */
#include "BuildinSelection/YSElementPage.h"

#include "Common/EngineFrame.h"

#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/hft.h>

YSElementPage::YSElementPage(DDEElement element, const _t_DUFixedMatrix& matrix, DUFixed width,
                             DUFixed height, int16_t rotation)
{
  if (!element)
    return;
  ready_ = CallInEngineFrame([&] {
    doc_ = DDDocCreate();
    const _t_DUFixedRect box{0, height, width, 0};
    page_ = DDDocCreatePage(doc_, DDE_AFTER_LAST, &box);
    copy_ = DDEElementCopy(element, 0);
    DDEElementSetMatrix(copy_, &matrix);
    DDEContent content = DDPageAcquireDDEContent(page_, gExtensionID);
    DDEContentAddElem(content, DDE_AFTER_LAST, copy_);
    DDPageSetDDEContent(page_, gExtensionID);
    DDPageReleaseDDEContent(page_, gExtensionID);
    // Brings the angle into 0 to 359: -90 becomes 270 and 450 becomes 90.
    DDPageSetRotate(page_, static_cast<int16_t>(((rotation % 360) + 360) % 360));
  });
}

YSElementPage::~YSElementPage()
{
  CallInEngineFrame([&] {
    if (copy_)
      DDERelease(copy_);
    DDPageRelease(page_);
    DDDocClose(doc_);
  });
}

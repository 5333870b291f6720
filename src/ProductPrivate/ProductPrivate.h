// Policy answers that the document-properties and security dialogs ask,
// so the policy lives in one place, and the prompt that follows a change
// of a document's security settings.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

namespace PRODUCT_PRIVATE {

bool CanModifyDocProperty();
bool HasSecuritySetting();
bool SecurityDlgNeedPermissionPwd();
bool IsSelectToolLimited();
// False for widgets, movies, screens and 3D annotations.
bool SelectToolLimitCanOperateAnnot(DDAnnot annot);
// Whether the document's form says it holds signatures; with appendOnly
// set, only when it also asks for append-only saves.
bool IsThereSignatures(DDDoc doc, int16_t appendOnly);
// Offers to save now; a temporary document asks where first.
void AlertSetSecurityTip(DVDoc doc);

} // namespace PRODUCT_PRIVATE

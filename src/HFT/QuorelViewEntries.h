// The procedures of the product-family table "QuorelView", by entry number.
// B binds the function of that name; P holds a placeholder of that name,
// which shows the "not implemented yet" note, until the function's owner
// lands and turns the line into B. Entry numbers never move.
#pragma once

// clang-format off
#define QUORELVIEW_ENTRIES(B, P) \
  B(1, OVAppModeIsReadOnly) \
  B(3, OVAppRegisterAppModeUpdateNotify) \
  B(4, OVAppUnRegisterAppModeUpdateNotify) \
  B(5, OVAppGetLoginName) \
  B(6, OVAppRegisterFormatHandler) \
  B(7, OVAppGetFormatHandlerByType) \
  B(8, OVAppRequireFontFile) \
  B(9, OVAppRegisterOperHandler) \
  B(10, OVAppGetOperHandlerByName) \
  B(11, OVAppGetCurrentFrame) \
  B(13, OVDocAddPassword) \
  B(14, OVDocGetPassword) \
  B(15, OVDocGetRunMode) \
  B(16, OVDocGetFormatPanelView) \
  B(17, OVDocGetFormatPanelViewController) \
  B(18, OVDocShowFormatPanel) \
  B(19, OVDocHideFormatPanel) \
  B(20, OVDocDisableFormatPanel) \
  B(21, OVDocGetCurrentFormatPanel) \
  B(22, OVDocEnumFormatPanel) \
  P(23, OVDocInsertFile) \
  B(24, OVDocIsPDFA) \
  B(25, OVDocConvertToPDFA) \
  P(26, OVCreatePortfolioFromFiles) \
  B(27, OVPageViewSnapRectAcrossEx) \
  B(28, OVPageViewDragRectAcrossEx) \
  B(29, OVOperNew) \
  B(30, OVOperAddOne) \
  B(31, OVOperGetAVDoc) \
  B(32, OVOperGetSenderPID) \
  B(33, OVOperGetNumItems) \
  B(34, OVOperGetNthItem) \
  B(35, OVOperIsMyself) \
  B(36, OVOperSetUndoRedoTitle) \
  B(37, OVOperPerform) \
  B(38, OVOperDestroy) \
  B(39, OVOperPerform2) \
  B(40, OVOperItemAddPosRange) \
  B(41, OVOperItemSetAsyncData) \
  B(42, OVOperItemGetHandler) \
  B(43, OVOperItemGetNumPosRanges) \
  B(44, OVOperItemGetNthPosRange) \
  B(45, OVOperItemGetUserData) \
  B(46, OVOperItemGetAsyncData) \
  B(47, OVOperItemAdjustPos) \
  B(48, OVOperItemAddChanges) \
  B(49, OVOperItemGetNthPosChange) \
  B(50, OVDropGetFormat) \
  P(51, PDDocEnumAllPackageItem) \
  B(52, OVDocGetNoticeWnd) \
  B(53, OVNoticeWndAddText) \
  B(54, OVNoticeWndRemoveText) \
  B(55, OVNoticeWndAddButton) \
  B(56, OVNoticeWndRemoveButton) \
  B(57, OVNoticeWndShow) \
  B(58, OVNoticeWndShowNoticeIcon) \
  B(59, OVNoticeWndReplaceText) \
  B(60, OVFloatingWndNew) \
  B(61, OVFloatingWndDestroy) \
  B(62, OVFloatingWndAddBtn) \
  B(63, OVFloatingWndRemoveBtn) \
  B(64, OVFloatingWndGetBtnByName) \
  B(65, OVFloatingWndShow) \
  B(66, OVFloatingWndHide) \
  B(67, OVFloatingWndSetBitmap) \
  B(68, OVFloatingWndSetShowMoreProc) \
  B(69, OVFloatingWndGetName) \
  B(70, OVFloatingWndFindByName) \
  B(71, OVFloatingWndShowCustomDlg) \
  B(72, OVFloatingWndNewBtn) \
  B(73, OVFloatingWndNewBtnByName) \
  B(74, OVFloatingWndSetNoShowHide) \
  B(75, OVAppFindNumKeysInMetaData) \
  B(76, OVAppFindExportKeysInMetaData) \
  B(77, OVToolButtonSetHelpText) \
  B(78, OVHideAllFloatingWnd) \
  P(79, AVOpenPDDocFromEmbedPathEx) \
  B(80, OVPageViewSetToolTip)
// clang-format on

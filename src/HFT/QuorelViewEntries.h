// The procedures of the product-family table "QuorelView", by entry number.
// B binds the function of that name; P holds a placeholder of that name,
// which shows the "not implemented yet" note, until the function's owner
// lands and turns the line into B. Entry numbers never move.
#pragma once

// clang-format off
#define QUORELVIEW_ENTRIES(B, P) \
  P(1, OVAppModeIsReadOnly) \
  P(3, OVAppRegisterAppModeUpdateNotify) \
  P(4, OVAppUnRegisterAppModeUpdateNotify) \
  P(5, OVAppGetLoginName) \
  P(6, OVAppRegisterFormatHandler) \
  P(7, OVAppGetFormatHandlerByType) \
  P(8, OVAppRequireFontFile) \
  P(9, OVAppRegisterOperHandler) \
  P(10, OVAppGetOperHandlerByName) \
  P(11, OVAppGetCurrentFrame) \
  B(13, OVDocAddPassword) \
  B(14, OVDocGetPassword) \
  P(15, OVDocGetRunMode) \
  P(16, OVDocGetFormatPanelView) \
  P(17, OVDocGetFormatPanelViewController) \
  P(18, OVDocShowFormatPanel) \
  P(19, OVDocHideFormatPanel) \
  P(20, OVDocDisableFormatPanel) \
  P(21, OVDocGetCurrentFormatPanel) \
  P(22, OVDocEnumFormatPanel) \
  P(23, OVDocInsertFile) \
  P(24, OVDocIsPDFA) \
  P(25, OVDocConvertToPDFA) \
  P(26, OVCreatePortfolioFromFiles) \
  P(27, OVPageViewSnapRectAcrossEx) \
  P(28, OVPageViewDragRectAcrossEx) \
  P(29, OVOperNew) \
  P(30, OVOperAddOne) \
  P(31, OVOperGetAVDoc) \
  P(32, OVOperGetSenderPID) \
  P(33, OVOperGetNumItems) \
  P(34, OVOperGetNthItem) \
  P(35, OVOperIsMyself) \
  P(36, OVOperSetUndoRedoTitle) \
  P(37, OVOperPerform) \
  P(38, OVOperDestroy) \
  P(39, OVOperPerform2) \
  P(40, OVOperItemAddPosRange) \
  P(41, OVOperItemSetAsyncData) \
  P(42, OVOperItemGetHandler) \
  P(43, OVOperItemGetNumPosRanges) \
  P(44, OVOperItemGetNthPosRange) \
  P(45, OVOperItemGetUserData) \
  P(46, OVOperItemGetAsyncData) \
  P(47, OVOperItemAdjustPos) \
  P(48, OVOperItemAddChanges) \
  P(49, OVOperItemGetNthPosChange) \
  P(50, OVDropGetFormat) \
  P(51, PDDocEnumAllPackageItem) \
  P(52, OVDocGetNoticeWnd) \
  P(53, OVNoticeWndAddText) \
  P(54, OVNoticeWndRemoveText) \
  P(55, OVNoticeWndAddButton) \
  P(56, OVNoticeWndRemoveButton) \
  P(57, OVNoticeWndShow) \
  P(58, OVNoticeWndShowNoticeIcon) \
  P(59, OVNoticeWndReplaceText) \
  P(60, OVFloatingWndNew) \
  P(61, OVFloatingWndDestroy) \
  P(62, OVFloatingWndAddBtn) \
  P(63, OVFloatingWndRemoveBtn) \
  P(64, OVFloatingWndGetBtnByName) \
  P(65, OVFloatingWndShow) \
  P(66, OVFloatingWndHide) \
  P(67, OVFloatingWndSetBitmap) \
  P(68, OVFloatingWndSetShowMoreProc) \
  P(69, OVFloatingWndGetName) \
  P(70, OVFloatingWndFindByName) \
  P(71, OVFloatingWndShowCustomDlg) \
  P(72, OVFloatingWndNewBtn) \
  P(73, OVFloatingWndNewBtnByName) \
  P(74, OVFloatingWndSetNoShowHide) \
  P(75, OVAppFindNumKeysInMetaData) \
  P(76, OVAppFindExportKeysInMetaData) \
  P(77, OVToolButtonSetHelpText) \
  P(78, OVHideAllFloatingWnd) \
  P(79, AVOpenPDDocFromEmbedPathEx)
// clang-format on

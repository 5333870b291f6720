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
  B(75, OVAppFindNumKeysInMetaData) \
  B(76, OVAppFindExportKeysInMetaData) \
  P(77, OVToolButtonSetHelpText) \
  P(78, OVHideAllFloatingWnd) \
  P(79, AVOpenPDDocFromEmbedPathEx)
// clang-format on

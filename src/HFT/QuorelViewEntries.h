// The procedures of the product-family table "QuorelView", by entry number.
// B binds the function of that name; P holds a placeholder of that name,
// which shows the "not implemented yet" note, until the function's owner
// lands and turns the line into B. S names a function of a library above
// the viewer layer (windows, document information), which start-up installs
// with HFTInstallEntry; until then the entry shows the same note. Entry
// numbers never move.
#pragma once

// clang-format off
#define QUORELVIEW_ENTRIES(B, P, S) \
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
  B(23, OVDocInsertFile) \
  S(24, OVDocIsPDFA) \
  S(25, OVDocConvertToPDFA) \
  S(26, OVCreatePortfolioFromFiles) \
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
  S(51, PDDocEnumAllPackageItem) \
  S(52, OVDocGetNoticeWnd) \
  S(53, OVNoticeWndAddText) \
  S(54, OVNoticeWndRemoveText) \
  S(55, OVNoticeWndAddButton) \
  S(56, OVNoticeWndRemoveButton) \
  S(57, OVNoticeWndShow) \
  S(58, OVNoticeWndShowNoticeIcon) \
  S(59, OVNoticeWndReplaceText) \
  S(60, OVFloatingWndNew) \
  S(61, OVFloatingWndDestroy) \
  S(62, OVFloatingWndAddBtn) \
  S(63, OVFloatingWndRemoveBtn) \
  S(64, OVFloatingWndGetBtnByName) \
  S(65, OVFloatingWndShow) \
  S(66, OVFloatingWndHide) \
  S(67, OVFloatingWndSetBitmap) \
  S(68, OVFloatingWndSetShowMoreProc) \
  S(69, OVFloatingWndGetName) \
  S(70, OVFloatingWndFindByName) \
  S(71, OVFloatingWndShowCustomDlg) \
  S(72, OVFloatingWndNewBtn) \
  S(73, OVFloatingWndNewBtnByName) \
  S(74, OVFloatingWndSetNoShowHide) \
  S(75, OVAppFindNumKeysInMetaData) \
  S(76, OVAppFindExportKeysInMetaData) \
  S(77, OVToolButtonSetHelpText) \
  S(78, OVHideAllFloatingWnd) \
  B(79, AVOpenPDDocFromEmbedPathEx) \
  /* Past the family's 79: the annotation bundle's tool tips and drawing. */ \
  B(80, OVPageViewSetToolTip) \
  B(81, OVPageViewDrawAnnot)
// clang-format on

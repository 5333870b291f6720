// The no-throw engine wrappers: "n" plus the compatibility name of the
// engine call (DU reads AS, Dab Cos, DD PD, DDE PDE). Each takes the engine
// call's own arguments and answers its result, or on a raise prints one
// "YU_HANDLER" line and answers the neutral value of its kind.
#pragma once

#include "PDF/NoThrowCall.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/du.h>

// X(member, engine call, kind); XP(member, printed name, engine call, kind)
// for the two members that print their name without the leading "n".
#define TESSARIN_NOTHROW_MEMBERS(X, XP)                                                            \
  /* Status only: 0, or -1 when the engine raised. */                                              \
  X(nASfree, DUfree, Status)                                                                       \
  X(nASStmClose, DUStmClose, Status)                                                               \
  X(nASTextDestroy, DUTextDestroy, Status)                                                         \
  X(nASTextSetSizedUnicode, DUTextSetSizedUnicode, Status)                                         \
  X(nASTextCopy, DUTextCopy, Status)                                                               \
  X(nASFixedMatrixConcat, DUFixedMatrixConcat, Status)                                             \
  X(nASFixedMatrixTransformRect, DUFixedMatrixTransformRect, Status)                               \
  X(nASFixedMatrixInvert, DUFixedMatrixInvert, Status)                                             \
  X(nASFixedMatrixTransform, DUFixedMatrixTransform, Status)                                       \
  X(nASFileSysReleasePath, DUFileSysReleasePath, Status)                                           \
  X(nASCabDestroy, DUCabDestroy, Status)                                                           \
  X(nCosDictRemove, DabDictRemove, Status)                                                         \
  X(nCosDictPut, DabDictPut, Status)                                                               \
  X(nCosArrayPut, DabArrayPut, Status)                                                             \
  X(nPDPageGetDefaultMatrix, DDPageGetDefaultMatrix, Status)                                       \
  X(nPDAnnotAddNM, DDAnnotAddNM, Status)                                                           \
  X(nPDAnnotSetDate, DDAnnotSetDate, Status)                                                       \
  X(nPDAnnotSetFlags, DDAnnotSetFlags, Status)                                                     \
  X(nPDAnnotSetRect, DDAnnotSetRect, Status)                                                       \
  X(nPDAnnotSetTitle, DDAnnotSetTitle, Status)                                                     \
  X(nPDAnnotSetColor, DDAnnotSetColor, Status)                                                     \
  X(nPDAnnotGetRect, DDAnnotGetRect, Status)                                                       \
  X(nPDTextSelectGetBoundingRect, DDTextSelectGetBoundingRect, Status)                             \
  X(nPDTextSelectGetRange, DDTextSelectGetRange, Status)                                           \
  X(nPDTextSelectDestroy, DDTextSelectDestroy, Status)                                             \
  XP(nPDWordFinderDestroy, "PDWordFinderDestroy", DDWordFinderDestroy, Status)                     \
  X(nPDWordFinderAcquireWordList, DDWordFinderAcquireWordList, Status)                             \
  X(nPDWordFinderAcquireVisibleWordList, DDWordFinderAcquireVisibleWordList, Status)               \
  X(nPDWordFinderReleaseWordList, DDWordFinderReleaseWordList, Status)                             \
  X(nPDWordGetString, DDWordGetString, Status)                                                     \
  X(nPDWordGetStringExcludeSoftHyphen, DDWordGetStringExcludeSoftHyphen, Status)                   \
  X(nPDBookmarkAddChild, DDBookmarkAddChild, Status)                                               \
  X(nPDBookmarkSetAction, DDBookmarkSetAction, Status)                                             \
  X(nPDBookmarkSetTitle, DDBookmarkSetTitle, Status)                                               \
  X(nPDBookmarkUnlink, DDBookmarkUnlink, Status)                                                   \
  X(nPDBookmarkDestroy, DDBookmarkDestroy, Status)                                                 \
  X(nPDBookmarkAddPrev, DDBookmarkAddPrev, Status)                                                 \
  X(nPDBookmarkAddNext, DDBookmarkAddNext, Status)                                                 \
  X(nPDViewDestGetAttr, DDViewDestGetAttr, Status)                                                 \
  X(nPDPageGetCropBox, DDPageGetCropBox, Status)                                                   \
  X(nPDPageAddAnnot, DDPageAddAnnot, Status)                                                       \
  X(nPDPageRemoveAnnot, DDPageRemoveAnnot, Status)                                                 \
  X(nPDPageRelease, DDPageRelease, Status)                                                         \
  X(nPDPageDrawEnd, DDPageDrawEnd, Status)                                                         \
  X(nPDDocClose, DDDocClose, Status)                                                               \
  X(nPDDocClearFlags, DDDocClearFlags, Status)                                                     \
  X(nPDEAcquire, DDEAcquire, Status)                                                               \
  X(nPDERelease, DDERelease, Status)                                                               \
  X(nPDEFontCreateWidthsNow, DDEFontCreateWidthsNow, Status)                                       \
  X(nPDEFontGetWidthsNow, DDEFontGetWidthsNow, Status)                                             \
  X(nPDEFontCreateToUnicodeNow, DDEFontCreateToUnicodeNow, Status)                                 \
  X(nPDEFontEmbedNow, DDEFontEmbedNow, Status)                                                     \
  X(nPDEContentToCosObj, DDEContentToDabObj, Status)                                               \
  /* Object-layer values: the engine null object. */                                               \
  X(nCosNewNull, DabNewNull, EngineNull)                                                           \
  X(nCosNewDict, DabNewDict, NullObject)                                                           \
  X(nCosDictGet, DabDictGet, NullObject)                                                           \
  X(nCosObjCopy, DabObjCopy, NullObject)                                                           \
  X(nCosNewName, DabNewName, NullObject)                                                           \
  X(nCosNewString, DabNewString, NullObject)                                                       \
  X(nCosNewInteger, DabNewInteger, NullObject)                                                     \
  X(nCosNewFixed, DabNewFixed, NullObject)                                                         \
  X(nCosNewBoolean, DabNewBoolean, NullObject)                                                     \
  X(nCosNewArray, DabNewArray, NullObject)                                                         \
  X(nCosNewStream, DabNewStream, NullObject)                                                       \
  X(nCosArrayGet, DabArrayGet, NullObject)                                                         \
  X(nPDPageGetCosObj, DDPageGetDabObj, NullObject)                                                 \
  X(nPDPageGetAnnot, DDPageGetAnnot, NullObject)                                                   \
  X(nPDLinkAnnotGetAction, DDLinkAnnotGetAction, NullObject)                                       \
  X(nPDAnnotGetCosObj, DDAnnotGetDabObj, NullObject)                                               \
  X(nPDAnnotFromCosObj, DDAnnotFromDabObj, NullObject)                                             \
  X(nPDBookmarkGetParent, DDBookmarkGetParent, NullObject)                                         \
  X(nPDBookmarkGetFirstChild, DDBookmarkGetFirstChild, NullObject)                                 \
  X(nPDBookmarkGetLastChild, DDBookmarkGetLastChild, NullObject)                                   \
  X(nPDBookmarkGetNext, DDBookmarkGetNext, NullObject)                                             \
  X(nPDBookmarkGetPrev, DDBookmarkGetPrev, NullObject)                                             \
  X(nPDBookmarkGetAction, DDBookmarkGetAction, NullObject)                                         \
  X(nPDBookmarkAddNewChild, DDBookmarkAddNewChild, NullObject)                                     \
  X(nPDBookmarkGetByTitle, DDBookmarkGetByTitle, NullObject)                                       \
  X(nPDActionNew, DDActionNew, NullObject)                                                         \
  X(nPDActionNewFromDest, DDActionNewFromDest, NullObject)                                         \
  X(nPDActionGetDest, DDActionGetDest, NullObject)                                                 \
  X(nPDActionGetCosObj, DDActionGetDabObj, NullObject)                                             \
  X(nPDActionFromCosObj, DDActionFromDabObj, NullObject)                                           \
  X(nPDViewDestCreate, DDViewDestCreate, NullObject)                                               \
  X(nPDViewDestResolve, DDViewDestResolve, NullObject)                                             \
  X(nPDPageCreateAnnot, DDPageCreateAnnot, NullObject)                                             \
  X(nPDDocGetBookmarkRoot, DDDocGetBookmarkRoot, NullObject)                                       \
  /* Pointers and engine handles: null. */                                                         \
  XP(nASMemStmRdOpen, "ASMemStmRdOpen", DUMemStmRdOpen, Zero)                                      \
  X(nASTextNew, DUTextNew, Zero)                                                                   \
  X(nASTextFromSizedUnicode, DUTextFromSizedUnicode, Zero)                                         \
  X(nASTextFromSizedPDText, DUTextFromSizedDDText, Zero)                                           \
  X(nASTextGetPDTextCopy, DUTextGetDDTextCopy, Zero)                                               \
  X(nASTextGetUnicode, DUTextGetUnicode, Zero)                                                     \
  X(nASTextGetUnicodeCopy, DUTextGetUnicodeCopy, Zero)                                             \
  X(nASTextGetEncoded, DUTextGetEncoded, Zero)                                                     \
  X(nASTextFromEncoded, DUTextFromEncoded, Zero)                                                   \
  X(nASAtomGetString, DUAtomGetString, Zero)                                                       \
  X(nASGetDefaultFileSys, DUGetDefaultFileSys, Zero)                                               \
  X(nASFileGetFileSys, DUFileGetFileSys, Zero)                                                     \
  X(nASFileAcquirePathName, DUFileAcquirePathName, Zero)                                           \
  X(nASFileSysDisplayStringFromPath, DUFileSysDisplayStringFromPath, Zero)                         \
  X(nASFileSysCreatePathName, DUFileSysCreatePathName, Zero)                                       \
  X(nCosObjGetDoc, DabObjGetDoc, Zero)                                                             \
  X(nCosStringValue, DabStringValue, Zero)                                                         \
  X(nPDTextSelectCreateRanges, DDTextSelectCreateRanges, Zero)                                     \
  X(nPDDocCreateWordFinderUCS, DDDocCreateWordFinderUCS, Zero)                                     \
  X(nPDWordFinderGetNthWord, DDWordFinderGetNthWord, Zero)                                         \
  X(nPDWordCreateTextSelect, DDWordCreateTextSelect, Zero)                                         \
  X(nPDWordGetNthCharStyle, DDWordGetNthCharStyle, Zero)                                           \
  X(nPDPageDrawBegin, DDPageDrawBegin, Zero)                                                       \
  X(nPDPageDrawEndEx, DDPageDrawEndEx, Zero)                                                       \
  X(nPDPageDrawBeginRGBA, DDPageDrawBeginRGBA, Zero)                                               \
  X(nPDPageDrawEndRGBA, DDPageDrawEndRGBA, Zero)                                                   \
  X(nPDPageAcquirePDEContent, DDPageAcquireDDEContent, Zero)                                       \
  X(nPDDocCreate, DDDocCreate, Zero)                                                               \
  X(nPDDocCreatePage, DDDocCreatePage, Zero)                                                       \
  X(nPDDocAcquirePage, DDDocAcquirePage, Zero)                                                     \
  X(nPDDocFromCosDoc, DDDocFromDabDoc, Zero)                                                       \
  X(nPDDocGetCosDoc, DDDocGetDabDoc, Zero)                                                         \
  X(nPDDocGetFile, DDDocGetFile, Zero)                                                             \
  X(nPDDocGetSecurityData, DDDocGetSecurityData, Zero)                                             \
  /* 32-bit integers: 0. */                                                                        \
  X(nASFileSysRemoveFile, DUFileSysRemoveFile, Zero)                                               \
  X(nASFileSysDisplayASTextFromPath, DUFileSysDisplayDUTextFromPath, Zero)                         \
  X(nCosObjGetType, DabObjGetType, Zero)                                                           \
  X(nCosFixedValue, DabFixedValue, Zero)                                                           \
  X(nCosIntegerValue, DabIntegerValue, Zero)                                                       \
  X(nCosArrayLength, DabArrayLength, Zero)                                                         \
  X(nPDPageGetNumAnnots, DDPageGetNumAnnots, Zero)                                                 \
  X(nPDAnnotGetFlags, DDAnnotGetFlags, Zero)                                                       \
  X(nPDAnnotGetTitle, DDAnnotGetTitle, Zero)                                                       \
  X(nPDTextSelectGetRangeCount, DDTextSelectGetRangeCount, Zero)                                   \
  X(nPDBookmarkGetTitle, DDBookmarkGetTitle, Zero)                                                 \
  X(nPDBookmarkGetCount, DDBookmarkGetCount, Zero)                                                 \
  X(nPDPageDrawContentsToMemoryExV2, DDPageDrawContentsToMemoryExV2, Zero)                         \
  X(nPDPageDrawContentsToMemoryRGBA, DDPageDrawContentsToMemoryRGBA, Zero)                         \
  X(nPDPageReleasePDEContent, DDPageReleaseDDEContent, Zero)                                       \
  X(nPDDocGetNumPages, DDDocGetNumPages, Zero)                                                     \
  X(nPDDocGetPermissions, DDDocGetPermissions, Zero)                                               \
  X(nPDDocGetFlags, DDDocGetFlags, Zero)                                                           \
  X(nPDStyleGetFontWidth, DDStyleGetFontWidth, Zero)                                               \
  /* 16-bit flags and unsigned values: false. */                                                   \
  X(nCosObjEqual, DabObjEqual, Zero)                                                               \
  X(nCosObjEnum, DabObjEnum, Zero)                                                                 \
  X(nCosObjIsIndirect, DabObjIsIndirect, Zero)                                                     \
  X(nCosBooleanValue, DabBooleanValue, Zero)                                                       \
  X(nPDAnnotIsValid, DDAnnotIsValid, Zero)                                                         \
  X(nPDAnnotGetColor, DDAnnotGetColor, Zero)                                                       \
  X(nPDAnnotEqual, DDAnnotEqual, Zero)                                                             \
  X(nPDAnnotGetDate, DDAnnotGetDate, Zero)                                                         \
  X(nPDWordGetNthQuad, DDWordGetNthQuad, Zero)                                                     \
  X(nPDWordGetCharQuad, DDWordGetCharQuad, Zero)                                                   \
  X(nPDWordGetAttr, DDWordGetAttr, Zero)                                                           \
  X(nPDBookmarkIsValid, DDBookmarkIsValid, Zero)                                                   \
  X(nPDBookmarkEqual, DDBookmarkEqual, Zero)                                                       \
  X(nPDActionIsValid, DDActionIsValid, Zero)                                                       \
  X(nPDViewDestIsValid, DDViewDestIsValid, Zero)                                                   \
  X(nPDDocIsXFA, DDDocIsXFA, Zero)                                                                 \
  /* 16-bit signed values: 0. */                                                                   \
  X(nPDWordGetNumQuads, DDWordGetNumQuads, Zero)                                                   \
  X(nPDPageGetRotate, DDPageGetRotate, Zero)                                                       \
  X(nPDPageDrawInterval, DDPageDrawInterval, Zero)                                                 \
  X(nPDPageDrawIntervalRGBA, DDPageDrawIntervalRGBA, Zero)                                         \
  X(nPDDocGetLayoutMode, DDDocGetLayoutMode, Zero)                                                 \
  /* 8-bit counts: 0. */                                                                           \
  X(nPDWordGetLength, DDWordGetLength, Zero)                                                       \
  X(nPDWordGetLengthExcludeSoftHyphen, DDWordGetLengthExcludeSoftHyphen, Zero)                     \
  /* Atoms and indexes: -1. */                                                                     \
  X(nASAtomFromString, DUAtomFromString, AllBits)                                                  \
  X(nCosNameValue, DabNameValue, AllBits)                                                          \
  X(nPDPageGetAnnotIndex, DDPageGetAnnotIndex, AllBits)                                            \
  X(nPDAnnotGetSubtype, DDAnnotGetSubtype, AllBits)                                                \
  X(nPDTextSelectGetPage, DDTextSelectGetPage, AllBits)                                            \
  X(nPDActionGetSubtype, DDActionGetSubtype, AllBits)                                              \
  X(nPDDocGetCryptHandler, DDDocGetCryptHandler, AllBits)                                          \
  /* Neutral values of their own. */                                                               \
  X(nASTextIsEmpty, DUTextIsEmpty, Constant<1>)                                                    \
  X(nASTextGetBestEncoding, DUTextGetBestEncoding, SecondArg)                                      \
  X(nPDPageGetUserUnitSize, DDPageGetUserUnitSize, Constant<1>)                                    \
  X(nPDDocPermRequest, DDDocPermRequest, Constant<1>)                                              \
  /* end */

#define TESSARIN_NOTHROW_DEFINE(member, engineCall, kind)                                          \
  inline constexpr auto& member =                                                                  \
      ::tessarin::pdf::NoThrow<&engineCall, #member, ::tessarin::pdf::neutral::kind>::call;
// Variant for XP rows, where the printed name differs from the member name. Here printed is
// already a quoted string and is passed on as it stands, while the plain variant builds the string
// from the member with #member. For example, the nPDWordFinderDestroy row defines a wrapper of
// that name which reports a raise as "PDWordFinderDestroy"; as an X row it would print
// "nPDWordFinderDestroy". The text is a template argument, so it is fixed at compile time and
// belongs to the wrapper's specialisation, not to the call site.
#define TESSARIN_NOTHROW_DEFINE_PRINTED(member, printed, engineCall, kind)                         \
  inline constexpr auto& member =                                                                  \
      ::tessarin::pdf::NoThrow<&engineCall, printed, ::tessarin::pdf::neutral::kind>::call;

// Expands the list into one inline constexpr function reference per row. X(nPDDocGetNumPages,
// DDDocGetNumPages, Zero) binds nPDDocGetNumPages to NoThrow's call for DDDocGetNumPages, so a
// raise answers 0 and a loop over the pages runs no times. Callers cannot tell that 0 from a real
// one by the result alone. The kind is pasted after neutral::, which is why Constant<1> works as a
// row entry. The count below expands the same list, each X or XP row adding 1, so adding or
// removing a row means changing 174 too, or the build stops.
TESSARIN_NOTHROW_MEMBERS(TESSARIN_NOTHROW_DEFINE, TESSARIN_NOTHROW_DEFINE_PRINTED)

#define TESSARIN_NOTHROW_COUNT(...) +1
static_assert(0 TESSARIN_NOTHROW_MEMBERS(TESSARIN_NOTHROW_COUNT, TESSARIN_NOTHROW_COUNT) == 174);

#undef TESSARIN_NOTHROW_DEFINE
#undef TESSARIN_NOTHROW_DEFINE_PRINTED
#undef TESSARIN_NOTHROW_COUNT

/* Document model: documents, security, saving,
 * flags and catalog queries, name trees, file specifications, XMP, optional
 * content, page-tree edits, pages, transitions, thumbnails, drawing and
 * printing, word finder and text selection, annotations, actions, action
 * handlers, view destinations, bookmarks, fonts.
 *
 * General rules: every function may raise; bad arguments and
 * stale handles raise 0x40000002; release/destroy/close calls accept null;
 * ...IsValid queries never raise. Every change sets the modified flag (0x1)
 * unless stated, and posts the notifications of its change. Object
 * values (DDAnnot, DDAction, DDBookmark, DDViewDest, DDFileSpec, DDNameTree,
 * DDFont) are borrowed handles: valid while the document is open (direct
 * ones until a save re-binds it). Records are in types.h. */
#ifndef FOLVANE_DD_H
#define FOLVANE_DD_H

#include "types.h"

/* ---- document flags (DDDocGetFlags) ---- */
#define DD_DOC_MODIFIED 0x1u /* modified since open or the last save */
#define DD_DOC_NO_FILE 0x2u /* no file of its own: Save must ask for a path */
#define DD_DOC_DELETE_ON_CLOSE 0x8u /* delete the backing file (in the engine's temp folder) at the last close */
#define DD_DOC_REPAIRED 0x10u /* repaired at open: the next save should be full */
#define DD_DOC_NEEDS_FULL_SAVE 0x4000000u /* a change better written by a full save */

/* ---- save flags (DDDocSave, _t_DDDocSaveParams.saveFlags) ---- */
#define DD_SAVE_FULL 0x01 /* rewrite the file */
#define DD_SAVE_COPY 0x02 /* write the target, do not re-bind, leave flags alone */
#define DD_SAVE_LINEARIZE 0x04 /* with DD_SAVE_FULL: laid out for fast web view. Where that
  cannot be (encrypted output, a page tree that is not a plain tree) the file is written as
  without the flag; DDDocIsOptimizedDoc on the saved document (or on the copy opened) tells
  which. */
#define DD_SAVE_BINARY 0x10 /* always the case */
#define DD_SAVE_COLLECT_GARBAGE 0x20 /* implied by every full save */
#define DD_SAVE_FORCE_INCREMENTAL 0x40 /* append a revision even with DD_SAVE_FULL */

/* ---- permission word ---- */
#define DD_PERM_OPEN 0x1u
#define DD_PERM_OWNER 0x2u /* full rights: may change security */
#define DD_PERM_PRINT 0x4u
#define DD_PERM_EDIT 0x8u
#define DD_PERM_COPY 0x10u
#define DD_PERM_EDIT_NOTES 0x20u
#define DD_PERM_SAVE_AS 0x40u
#define DD_PERM_RESERVED 0x80u /* set with full rights */
#define DD_PERM_FILL_AND_SIGN 0x100u
#define DD_PERM_ACCESSIBLE 0x200u
#define DD_PERM_DOC_ASSEMBLY 0x400u
#define DD_PERM_HIGH_PRINT 0x800u
#define DD_PERM_ALL 0xFFFFFFFFu

/* DDDocPermRequest objects (engine's choice) */
enum {
  DD_PERM_OBJ_DOC = 1,
  DD_PERM_OBJ_PAGE = 2,
  DD_PERM_OBJ_LINK = 3,
  DD_PERM_OBJ_BOOKMARK = 4,
  DD_PERM_OBJ_THUMBNAIL = 5,
  DD_PERM_OBJ_ANNOT = 6,
  DD_PERM_OBJ_FORM = 7,
  DD_PERM_OBJ_SIGNATURE = 8,
  DD_PERM_OBJ_EMBEDDED_FILE = 9
};
/* DDDocPermRequest operations (engine's choice) */
enum {
  DD_PERM_OPR_ALL = 1,
  DD_PERM_OPR_CREATE = 2,
  DD_PERM_OPR_DELETE = 3,
  DD_PERM_OPR_MODIFY = 4,
  DD_PERM_OPR_COPY = 5,
  DD_PERM_OPR_ACCESSIBLE = 6,
  DD_PERM_OPR_SELECT = 7,
  DD_PERM_OPR_OPEN = 8,
  DD_PERM_OPR_EXTRACT_PAGES = 9,
  DD_PERM_OPR_PRINT_HIGH = 10,
  DD_PERM_OPR_PRINT = 11,
  DD_PERM_OPR_FILL_IN = 12,
  DD_PERM_OPR_ROTATE = 13,
  DD_PERM_OPR_CROP = 14,
  DD_PERM_OPR_SUMMARIZE = 15,
  DD_PERM_OPR_INSERT = 16,
  DD_PERM_OPR_REPLACE = 17,
  DD_PERM_OPR_REORDER = 18,
  DD_PERM_OPR_FULL_SAVE = 19,
  DD_PERM_OPR_IMPORT = 20,
  DD_PERM_OPR_EXPORT = 21
};
/* DDDocPermRequest answers */
#define DD_PERM_REQUEST_GRANTED 0
#define DD_PERM_REQUEST_DENIED 1

/* ---- security ---- */
#define DD_STD_SECURITY_DATA_SIZE 552
#define DD_CRYPT_METHOD_RC4 2
#define DD_CRYPT_METHOD_AES128 6
#define DD_CRYPT_METHOD_AES256 7
#define DD_CRYPT_HANDLER_STANDARD "Standard"
#define DD_CRYPT_HANDLER_STANDARD_UI "Password Security"

/* ---- catalog: page mode (DDDocGetPageMode) and layout (DDDocGetLayoutMode) ---- */
enum {
  DD_PAGE_MODE_ABSENT = 0,
  DD_PAGE_MODE_USE_NONE = 1,
  DD_PAGE_MODE_USE_THUMBS = 2,
  DD_PAGE_MODE_USE_OUTLINES = 3,
  DD_PAGE_MODE_FULL_SCREEN = 4,
  DD_PAGE_MODE_USE_OC = 6,
  DD_PAGE_MODE_USE_ATTACHMENTS = 7
};
enum {
  DD_LAYOUT_ABSENT = 0,
  DD_LAYOUT_SINGLE_PAGE = 1,
  DD_LAYOUT_ONE_COLUMN = 2,
  DD_LAYOUT_TWO_COLUMN_LEFT = 3,
  DD_LAYOUT_TWO_COLUMN_RIGHT = 4,
  DD_LAYOUT_TWO_PAGE_LEFT = 5,
  DD_LAYOUT_TWO_PAGE_RIGHT = 6
};

/* ---- page positions and insert flags (page numbers are 0-based) ---- */
#define DD_BEFORE_FIRST_PAGE (-1)
#define DD_LAST_PAGE (-2) /* "after the last page" */
#define DD_INSERT_ALL 0x1000 /* whole document: also copy bookmarks when the target has none */

/* ---- drawing ---- */
#define DD_RIP_FORMAT_RGBA 104 /* 32-bit RGBA, 8 bits per component, premultiplied, alpha last */
#define DD_RIP_FORMAT_BGR 4 /* 24-bit B, G, R, no alpha */
#define DD_RIP_DEVICE_INFO_SIZE 92
#define DD_PRINT_PARAMS_SIZE 112

#define DD_DRAW_NUP_HINT 0x800 /* ignored */
#define DD_DRAW_FIELDS_ONLY 0x1000 /* with DD_DRAW_PRINT: form fields only */
#define DD_DRAW_PRINT 0x4000 /* print render (usage "Print") */
#define DD_DRAW_ANNOTS 0x8000 /* include annotations */
#define DD_DRAW_PRINT_COMMENTS 0x1000000 /* with DD_DRAW_PRINT: comments with the Print flag */
#define DD_DRAW_HIDE_LINE_WEIGHTS 0x8000000 /* every stroke one device pixel wide */

/* DDPageDrawIntervalRGBA / DDPageDrawInterval answers */
enum {
  DD_DRAW_STATUS_ERROR = 0,
  DD_DRAW_STATUS_STOPPED = 1,
  DD_DRAW_STATUS_MORE = 2,
  DD_DRAW_STATUS_DONE = 3
};

/* ---- words ---- */
#define DD_WORD_HAS_HYPHEN 0x0020
#define DD_WORD_HAS_IGNORABLE 0x0040 /* characters to leave out, marked in the character types */
#define DD_WORD_LINE_END_HYPHEN 0x0200
#define DD_WORD_SPACE_AFTER 0x0800
#define DD_WORD_LAST_OF_LINE 0x8000
#define DD_CHAR_TYPE_IGNORE 0x40 /* first byte of a character type: leave it out */
#define DD_WORD_MAX_UNITS 127
/* DDDocCreateWordFinderUCS flag: the finder's words may come without
 * positions (DDWordGetNumQuads 0, DDWordGetNthQuad and DDWordGetCharQuad
 * false), which makes reading many pages cheaper; their text, attributes
 * and order are those of any other finder's. For readers of the text alone. */
#define DD_WORD_FINDER_TEXT_ONLY 0x40000000
enum { DD_WRITING_HORIZONTAL = 0, DD_WRITING_VERTICAL = 1 };

/* ---- annotations ---- */
#define DD_ANNOT_INVISIBLE 1u
#define DD_ANNOT_HIDDEN 2u
#define DD_ANNOT_PRINT 4u
#define DD_ANNOT_NO_ZOOM 8u
#define DD_ANNOT_NO_ROTATE 16u
#define DD_ANNOT_NO_VIEW 32u
#define DD_ANNOT_READ_ONLY 64u
#define DD_ANNOT_LOCKED 128u
#define DD_ANNOT_LOCKED_CONTENTS 512u
#define DD_ANNOT_INDEX_END (-2) /* DDPageAddNewAnnot / DDPageAddAnnot: append */

/* _t_DDColorValue.space */
enum { DD_COLOR_GRAY = 0, DD_COLOR_RGB = 1, DD_COLOR_CMYK = 2, DD_COLOR_NONE = 3 };

/* ---- bookmarks ---- */
#define DD_BOOKMARK_ITALIC 1
#define DD_BOOKMARK_BOLD 2
#define DD_BOOKMARK_ALL_DEPTHS (-1) /* DDBookmarkGetByTitle */

/* ---- view destinations: fit-type names (atoms) ---- */
#define DD_FIT_XYZ "XYZ"
#define DD_FIT_FIT "Fit"
#define DD_FIT_H "FitH"
#define DD_FIT_V "FitV"
#define DD_FIT_R "FitR"
#define DD_FIT_B "FitB"
#define DD_FIT_BH "FitBH"
#define DD_FIT_BV "FitBV"

FOLVANE_BEGIN_DECLS

/* Authorisation procedures: called only when the file needs a password;
 * answer true after authorising with DDDocAuthorize, false to refuse; may raise. */
typedef DUBool (*DDAuthProc)(DDDoc doc);
typedef DUBool (*DDAuthProcEx)(DDDoc doc, void* clientData);

/* ======== documents: open, create, close ======== */
/* Owned: release with DDDocClose. A file already open answers the same
 * document with its open count + 1. Never answers null without raising
 * (0x20020001 not PDF, 0x4003001D repair refused, 0x40030027 password
 * refused, ...). */
FOLVANE_API DDDoc DDDocOpenEx(DUPathName path, DUFileSys fs, DDAuthProcEx authProc, void* clientData, DUBool doRepair);
/* Owned: release with DDDocClose. */
FOLVANE_API DDDoc DDDocOpen(DUPathName path, DUFileSys fs, DDAuthProc authProc, DUBool doRepair);
/* Owned: release with DDDocClose. Opens the file's path. */
FOLVANE_API DDDoc DDDocOpenFromDUFileEx(DUFile file, DDAuthProcEx authProc, void* clientData, DUBool doRepair);
/* Owned: release with DDDocClose. No pages, no file, flags 0x2. */
FOLVANE_API DDDoc DDDocCreate(void);
/* Gives back one open count; the last posts 59, frees everything, posts 77.
 * Null does nothing; an already freed pointer raises 0x40000002. */
FOLVANE_API void DDDocClose(DDDoc doc);
/* The same as DDDocClose. */
FOLVANE_API void DDDocRelease(DDDoc doc);
/* Identity conversion (the same record); borrowed. */
FOLVANE_API DabDoc DDDocGetDabDoc(DDDoc doc);
/* Identity conversion (the same record); borrowed. */
FOLVANE_API DDDoc DDDocFromDabDoc(DabDoc doc);
/* Borrowed while the document is open (path follows Save As); null when the
 * document has no file. Callers do not close it. */
FOLVANE_API DUFile DDDocGetFile(DDDoc doc);
/* A counter; engine's choice: no effect except that the unlock reaching 0 posts 200. */
FOLVANE_API void DDDocLockTWFlag(DDDoc doc);
FOLVANE_API void DDDocUnlockTWFlag(DDDoc doc);

/* ======== passwords, security, permissions ======== */
/* The engine's permission word for this opening (DD_PERM_*); both the same. */
FOLVANE_API DDPerms DDDocGetPermissions(DDDoc doc);
FOLVANE_API DDPerms DDDocGetPermissionsEx(DDDoc doc);
/* 0 granted, 1 refused (the engine's table of objects and operations). */
FOLVANE_API int16_t DDDocPermRequest(DDDoc doc, int32_t object, int32_t operation, void* authData);
/* authData: NUL-terminated UTF-8 password or null (empty password). Answers
 * the bits granted: 0xFFFFFFFF owner/unencrypted, the user word, 0 refused. */
FOLVANE_API int32_t DDDocAuthorize(DDDoc doc, int32_t permWanted, void* authData);
/* Asks the user through "ZodeDiva" 209. Owned: release *authDataOut with
 * DDDocAuthDataRelease. False = cancelled, nothing written. */
FOLVANE_API DUBool DDDocGetAuthData(DDDoc doc, int32_t permWanted, void** authDataOut);
/* Wipes and frees authorisation data; null is fine. */
FOLVANE_API void DDDocAuthDataRelease(DDDoc doc, void* authData);
/* Engine's choice: non-zero when not encrypted or opened with a valid password. */
FOLVANE_API int32_t DDDocFilterAuthorize(DDDoc doc);
/* Engine's choice: no effect. */
FOLVANE_API void DDDocSecurityHandlerRecover(DDDoc doc);
/* Atom of /Encrypt /Filter ("Standard"), -1 when not encrypted. */
FOLVANE_API DUAtom DDDocGetCryptHandler(DDDoc doc);
/* The handler the next save uses (pending, else current); -1 for none. */
FOLVANE_API DUAtom DDDocGetNewCryptHandler(DDDoc doc);
/* 1. Never raises. */
FOLVANE_API int32_t DDCryptMgrGetHandlerCount(void);
/* "Standard" for 0; other indexes raise 0x40000002. */
FOLVANE_API DUAtom DDCryptGetPDFNameByIndex(int32_t i);
/* "Password Security" for 0; other indexes raise 0x40000002. */
FOLVANE_API DUAtom DDCryptGetUserNameByIndex(int32_t i);
/* 0 for "Standard", -1 otherwise. Never raises. */
FOLVANE_API int32_t DDCryptMgrGetIndexByPDFName(DUAtom name);
/* Borrowed (_t_StdSecurityDataV7*, engine-owned) until the document closes
 * or its security changes; null when not encrypted. Passwords never filled. */
FOLVANE_API void* DDDocGetSecurityData(DDDoc doc);
/* Borrowed: the pending record, else the same as DDDocGetSecurityData. */
FOLVANE_API void* DDDocGetNewSecurityData(DDDoc doc);
/* The /P bits the next save writes (pending, else current, else all). */
FOLVANE_API void DDDocGetNewSecurityInfo(DDDoc doc, DDPerms* permsOut);
/* Changes the security the next save applies; needs full rights (else
 * 0x40030028). handler "Standard": asks "ZodeDiva" 208, answers 1 when
 * accepted (pending, flag 0x4000000), 0 otherwise; -1: removal pending,
 * answers 1; others raise 0x40030034. Does not set the modified flag. */
FOLVANE_API int32_t DDDocSaveAsProc(DDDoc doc, DUAtom handler);
/* Calls "ZodeDiva" 1053 with the current record (null when unencrypted). */
FOLVANE_API void DDDocDisplaySecurityData(DDDoc doc);
/* True when both passwords are present and byte-equal. */
FOLVANE_API DUBool StdSecurityCheckSamePW(const _t_StdSecurityDataV7* rec);
/* True when /Encrypt has an /EFF different from the stream filter;
 * *canDecryptOut 1 when the session can decrypt them. Unencrypted: false, 1. */
FOLVANE_API DUBool DDDocContainEncryptFileAttachments(DDDoc doc, DUBool* canDecryptOut);

/* ======== saving and copying ======== */
/* flags DD_SAVE_*. No newPath = own file; with newPath = Save As (or a copy
 * with DD_SAVE_COPY). Incremental when DD_SAVE_FULL is clear or
 * DD_SAVE_FORCE_INCREMENTAL set. Posts 32, 56 before and 33 after (also
 * after a failure). The target is never left half-written. Re-binds after
 * a save to the document's own file or a new path. */
FOLVANE_API void DDDocSave(DDDoc doc, uint16_t flags, DUPathName newPath, DUFileSys fs, const _t_ProgressMonitor* monitor, void* monitorData);
/* The same from a record (size >= 72); a cancel raises 0x40030041 and
 * leaves the target untouched. */
FOLVANE_API void DDDocSaveWithParams(DDDoc doc, const _t_DDDocSaveParams* params);
/* Writes a full copy elsewhere; document, path and flags unchanged; no
 * notifications; keeps the current encryption. */
FOLVANE_API void DDDocCopyToFile(DDDoc doc, const _t_DDDocCopyParams* params);

/* ======== flags, information, catalog ======== */
/* DD_DOC_* bits; other bits are stored and answered back. */
FOLVANE_API uint32_t DDDocGetFlags(DDDoc doc);
/* OR; posts nothing and is not itself a modification. */
FOLVANE_API void DDDocSetFlags(DDDoc doc, uint32_t flags);
/* AND-NOT; posts nothing and is not itself a modification. */
FOLVANE_API void DDDocClearFlags(DDDoc doc, uint32_t flags);
/* Moves on every change written into the document, whatever made it and
 * whether or not the change was posted; reading leaves it. Lets callers
 * keep what they derived from the document until it moves. */
FOLVANE_API uint64_t DDDocGetEditCount(DDDoc doc);
/* Raises 0x40010005 on a broken page tree. */
FOLVANE_API int32_t DDDocGetNumPages(DDDoc doc);
/* Byte length of the /Info string under key (PDF text bytes as stored); with
 * a buffer copies up to size bytes, no terminator. 0 when absent. */
FOLVANE_API int32_t DDDocGetInfo(DDDoc doc, const char* key, char* buffer, int32_t size);
/* Stores the bytes as a string; creates /Info (indirect) when missing. */
FOLVANE_API void DDDocSetInfo(DDDoc doc, const char* key, const char* bytes, int32_t length);
/* /Info /Trapped as a name atom; -1 when absent. */
FOLVANE_API DUAtom DDDocGetTrapped(DDDoc doc);
/* -1 removes it. */
FOLVANE_API void DDDocSetTrapped(DDDoc doc, DUAtom value);
/* Element which (0 or 1) of the trailer /ID: byte length, copied as for Info. */
FOLVANE_API int32_t DDDocGetID(DDDoc doc, int32_t which, char* buffer, int32_t size);
/* The higher of the header version and the catalog /Version. */
FOLVANE_API void DDDocGetVersion(DDDoc doc, int16_t* major, int16_t* minor);
/* Linearised. */
FOLVANE_API DUBool DDDocIsOptimizedDoc(DDDoc doc);
/* The catalog's /AcroForm has /XFA. */
FOLVANE_API DUBool DDDocIsXFA(DDDoc doc);
/* DD_PAGE_MODE_*; other names read as 1. */
FOLVANE_API int32_t DDDocGetPageMode(DDDoc doc);
/* 0 removes; 5 or above 7 raise 0x40000002. */
FOLVANE_API void DDDocSetPageMode(DDDoc doc, int32_t mode);
/* DD_LAYOUT_*. */
FOLVANE_API int16_t DDDocGetLayoutMode(DDDoc doc);
/* Borrowed. Catalog /OpenAction; an array answers a shadow GoTo action;
 * absent: the null object. */
FOLVANE_API DDAction DDDocGetOpenAction(DDDoc doc);
/* Borrowed. The page dictionary of a page number. */
FOLVANE_API DabObj DDDocGetPageObjByNum(DDDoc doc, int32_t page);

/* ======== name trees, file specifications ======== */
/* Borrowed. The tree at /Names /<name>; an invalid tree (null object) when
 * absent. Creates nothing. */
FOLVANE_API DDNameTree DDDocGetNameTree(DDDoc doc, DUAtom name);
/* Borrowed. The same, creating /Names and an empty indirect tree when missing. */
FOLVANE_API DDNameTree DDDocCreateNameTree(DDDoc doc, DUAtom name);
/* A new empty indirect tree attached nowhere. */
FOLVANE_API DDNameTree DDNameTreeNew(DabDoc doc);
/* Conversions; a tree over the null object is allowed (invalid). */
FOLVANE_API DDNameTree DDNameTreeFromDabObj(DabObj obj);
FOLVANE_API DabObj DDNameTreeGetDabObj(DDNameTree tree);
/* The root is a dictionary. */
FOLVANE_API DUBool DDNameTreeIsValid(DDNameTree tree);
/* Borrowed. The value of a byte key, or the null object (absent or invalid tree). */
FOLVANE_API DabObj DDNameTreeGet(DDNameTree tree, const char* key, int32_t length);
/* Borrowed. The same meaning as DDNameTreeGet. */
FOLVANE_API DabObj DDNameTreeLookup(DDNameTree tree, const char* key, int32_t length);
/* key must be a string object (else 0x4001000C); an invalid tree raises
 * 0x4001000E. Engine's choice: leaves are not split or merged. */
FOLVANE_API void DDNameTreePut(DDNameTree tree, DabObj key, DabObj value);
/* An absent key or an invalid tree does nothing. */
FOLVANE_API void DDNameTreeRemove(DDNameTree tree, const char* key, int32_t length);
/* Every pair in tree order; keys are string objects. False when proc stopped. */
FOLVANE_API DUBool DDNameTreeEnum(DDNameTree tree, DUBool (*proc)(DabObj key, DabObj value, void* clientData), void* clientData);
/* A string, or a dictionary with /UF or /F. */
FOLVANE_API DUBool DDFileSpecIsValid(DDFileSpec fs);
FOLVANE_API DDFileSpec DDFileSpecFromDabObj(DabObj obj);
FOLVANE_API DabObj DDFileSpecGetDabObj(DDFileSpec fs);
/* Owned: release with DUFileSysReleasePath. Made absolute against base's folder. */
FOLVANE_API DUPathName DDFileSpecAcquireDUPath(DDFileSpec fs, DUPathName base);
/* A new direct << /Type /Filespec /F /UF >>, relative to base's folder when given. */
FOLVANE_API DDFileSpec DDFileSpecNewFromDUPath(DDDoc doc, DUFileSys fs, DUPathName path, DUPathName base);

/* ======== XMP ======== */
/* Owned: release with DUTextDestroy. Empty text when there is no /Metadata. */
FOLVANE_API DUText DDDocGetXAPMetadata(DDDoc doc);
/* Stores the packet as UTF-8, posts 126. Null does nothing. Engine's choice:
 * a byte-identical packet changes nothing (no modification, no post). */
FOLVANE_API void DDDocSetXAPMetadata(DDDoc doc, DUText packet);

/* ======== optional content ======== */
/* Borrowed while the document is open (engine-owned). */
FOLVANE_API DDOCContext DDDocGetOCContext(DDDoc doc);
/* Borrowed. */
FOLVANE_API DDDoc DDOCContextGetDDDoc(DDOCContext ctx);
FOLVANE_API int32_t DDDocGetNumOCGs(DDDoc doc);
/* Owned: free with DUfree. Groups in /OCGs order ended by the null object;
 * null when none. */
FOLVANE_API DabObj* DDDocGetOCGs(DDDoc doc);
/* Owned: free with DUfree. Groups the page uses, first-use order, null-object
 * ended; null when none. */
FOLVANE_API DabObj* DDPageGetOCGs(DDPage page);
/* One state per group of the null-ended array. */
FOLVANE_API void DDOCContextGetOCGStates(DDOCContext ctx, const DabObj* groups, DUBool* statesOut);
/* View state only (no modification flag); drops display and word lists;
 * posts 108 once. A group not in /OCGs raises 0x40000002. */
FOLVANE_API void DDOCContextSetOCGStates(DDOCContext ctx, const DabObj* groups, const DUBool* states);
/* No /OC: true. */
FOLVANE_API DUBool DDOCContextXObjectIsVisible(DDOCContext ctx, DabObj obj);

/* ======== page-tree edits (after: -1 before the first, -2 after the last) ======== */
/* Owned: release with DDPageRelease. Posts 15, 16, 24 (0). */
FOLVANE_API DDPage DDDocCreatePage(DDDoc doc, int32_t after, const _t_DUFixedRect* mediaBox);
/* Copies count pages of src from first after `after`. Engine's choice:
 * count <= 0 does nothing; flag DD_INSERT_ALL also copies bookmarks when dst
 * has none; other flags ignored. A cancel raises 0x20000001 (pages already
 * inserted stay). Posts 15, 16, 24 (0). */
FOLVANE_API void DDDocInsertPages(DDDoc dst, int32_t after, DDDoc src, int32_t first, int32_t count, uint16_t flags, const _t_ProgressMonitor* monitor, void* monitorData, DUBool (*cancel)(void*), void* cancelData);
/* The same; engine's choice: extraFlags ignored. */
FOLVANE_API void DDDocInsertPagesExt(DDDoc dst, int32_t after, DDDoc src, int32_t first, int32_t count, uint16_t flags, int32_t extraFlags, const _t_ProgressMonitor* monitor, void* monitorData, DUBool (*cancel)(void*), void* cancelData);
/* Replaces pages start..start+count-1 of dst by copies of src's pages (run
 * clipped to dst's end). The further arguments are those of
 * DDDocInsertPages (flags, monitor, cancel); callers pass zeros. Posts 24 (2). */
FOLVANE_API void DDDocReplacePages(DDDoc dst, int32_t start, DDDoc src, int32_t first, int32_t count, uint16_t flags, const _t_ProgressMonitor* monitor, void* monitorData, DUBool (*cancel)(void*), void* cancelData);
/* Deletes first..last inclusive. Engine's choice: first > last does nothing.
 * Deleting every page raises 0x40030024. Posts 21, 22, 24 (1). */
FOLVANE_API void DDDocDeletePages(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* monitor, void* monitorData);
/* Moves page to follow the page that was at after (-1 = to the front);
 * after == page changes nothing. Posts 19, 20, 24 (3). */
FOLVANE_API void DDDocMovePage(DDDoc doc, int32_t after, int32_t page);
/* Moves count pages (ascending numbers before the move) so that they follow,
 * in that order, the last unlisted page at or before after (-1 = to the
 * front). Posts 19 and 20 for each page that changes place, as the
 * single-page move it amounts to, then 24 (3) once. */
FOLVANE_API void DDDocMovePages(DDDoc doc, int32_t after, const int32_t* pages, int32_t count);

/* ======== pages ======== */
/* Owned: release with DDPageRelease (counted; the same record per page). */
FOLVANE_API DDPage DDDocAcquirePage(DDDoc doc, int32_t page);
/* Null is fine. */
FOLVANE_API void DDPageRelease(DDPage page);
/* Borrowed. */
FOLVANE_API DDDoc DDPageGetDoc(DDPage page);
/* The current number; a deleted page raises 0x400403E8. */
FOLVANE_API int32_t DDPageGetNumber(DDPage page);
/* Borrowed. The page dictionary (indirect). */
FOLVANE_API DabObj DDPageGetDabObj(DDPage page);
/* -1 when not a page of its document. */
FOLVANE_API int32_t DDPageNumFromDabObj(DabObj pageObj);

/* What a layout needs of one page: the crop box as DDPageGetCropBox, the
 * rotation as DDPageGetRotate, the user unit as DDPageGetUserUnitSize. */
typedef struct _t_DDPageGeometry {
  _t_DUFixedRect cropBox;
  int16_t rotate;
  int16_t reserved;
  float userUnit;
} _t_DDPageGeometry;
FOLVANE_STATIC_ASSERT(sizeof(_t_DDPageGeometry) == 24, "_t_DDPageGeometry size");
FOLVANE_OFFSET_CHECK(_t_DDPageGeometry, rotate, 16);
FOLVANE_OFFSET_CHECK(_t_DDPageGeometry, userUnit, 20);
/* Fills out[0..count-1] with pages first..first+count-1 in one pass over the
 * page tree that reads page dictionaries only (no contents, no resources).
 * A range outside the page count raises 0x40000002. */
FOLVANE_API void DDDocGetPageGeometry(DDDoc doc, int32_t first, int32_t count, _t_DDPageGeometry* out);
/* How many times the engine has read one of the document's page
 * dictionaries or loaded one of its pages since it opened (diagnostics:
 * opening and counting read none). */
FOLVANE_API int64_t DDDocGetPageReadCount(DDDoc doc);
/* Inherited /MediaBox (US Letter when missing). */
FOLVANE_API void DDPageGetMediaBox(DDPage page, _t_DUFixedRect* r);
/* Inherited /CropBox, else the media box, intersected with the media box. */
FOLVANE_API void DDPageGetCropBox(DDPage page, _t_DUFixedRect* r);
/* box "Media", "Crop", "Art", "Bleed", "Trim" (the last three default to the
 * crop box), clipped to the media box; another name raises 0x40000002. */
FOLVANE_API void DDPageGetBox(DDPage page, DUAtom box, _t_DUFixedRect* r);
/* Writes /CropBox normalised (not clipped); posts 24 (5). */
FOLVANE_API void DDPageSetCropBox(DDPage page, const _t_DUFixedRect* r);
/* Posts 24 (5 for "Crop", 10 otherwise). */
FOLVANE_API void DDPageSetBox(DDPage page, DUAtom box, const _t_DUFixedRect* r);
/* Engine's choice: brought into 0..359 and rounded to a multiple of 90. */
FOLVANE_API int16_t DDPageGetRotate(DDPage page);
/* A multiple of 90 of any sign (else 0x40000002); posts 24 (4). */
FOLVANE_API void DDPageSetRotate(DDPage page, int16_t degrees);
/* 1.0 when absent or not positive. */
FOLVANE_API float DDPageGetUserUnitSize(DDPage page);
/* User space to the default view space (rotated, y down, origin top-left of
 * the rotated crop box). */
FOLVANE_API void DDPageGetDefaultMatrix(DDPage page, _t_DUFixedMatrix* m);
/* Bounding box of the content's marks (no annotations); zeros when none. */
FOLVANE_API void DDPageGetBBox(DDPage page, _t_DUFixedRect* r);
/* Union of the annotations a print render with drawFlags would draw; false
 * (r untouched) when none. */
FOLVANE_API DUBool DDPageGetAnnotsBBox(DDPage page, int32_t drawFlags, int16_t rotation, _t_DUFixedRect* r);
/* /Dur; -1.0 when absent. */
FOLVANE_API DUFixed DDPageGetDuration(DDPage page);
/* A negative value removes it; posts 24 (8). */
FOLVANE_API void DDPageSetDuration(DDPage page, DUFixed seconds);
/* /Trans as a value; DDTransNull() when absent. */
FOLVANE_API DDTrans DDPageGetTransition(DDPage page);
/* A null transition removes /Trans; posts 24 (8). */
FOLVANE_API void DDPageSetTransition(DDPage page, DDTrans t);
/* Transitions are self-contained values (nothing to release); null = subtype -1. */
FOLVANE_API DDTrans DDTransNew(DDDoc doc, DUAtom subtype, DUFixed duration);
FOLVANE_API DDTrans DDTransNull(void);
FOLVANE_API DUBool DDTransEqual(DDTrans a, DDTrans b);
FOLVANE_API DUAtom DDTransGetSubtype(DDTrans t);
FOLVANE_API DUFixed DDTransGetDuration(DDTrans t);
/* Borrowed while the page is held (engine-owned). */
FOLVANE_API DDThumb DDPageGetThumb(DDPage page);
/* /Thumb is a stream with positive /Width and /Height. */
FOLVANE_API DUBool DDThumbIsValid(DDThumb t);
FOLVANE_API void DDThumbGetSize(DDThumb t, int32_t* width, int32_t* height);
/* Copies width x height RGB pixels (rows of 3 x width bytes) into /Thumb
 * (Flate-compressed); posts 24 (6). */
FOLVANE_API void DDThumbSet(DDDoc doc, DDPage page, int32_t width, int32_t height, const void* data, DabObj colorSpace, int32_t bitsPerComponent);
/* Engine's choice: thumbnails at one eighth of the page size in points;
 * further arguments ignored. Posts 24 (6). */
FOLVANE_API void DDDocCreateThumbs(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* m, void* md, DUAtom colorSpace, int32_t bitsPerComponent, ...);
/* Posts 24 (7). */
FOLVANE_API void DDDocDeleteThumbs(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* m, void* md);

/* ======== drawing, interval renderer, printing ========
 * Matrices map unrotated user space to pixels, y up from the bitmap's
 * bottom-left corner; the engine composites over the caller's pixels and
 * never clears or frees them. Drawing-error lists: owned, free with DUfree
 * (_t_DDDrawError array ended by code 0; null when empty). */
/* Synchronous; null updateRect = whole page. A cancel raises 0x20000001.
 * Answers 0. */
FOLVANE_API int32_t DDPageDrawContentsToMemoryExV3(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, int32_t reserved, const _t_RipDeviceInfo* dev, void* pixels, DUBool (*cancel)(void*), void* cancelData);
/* Engine's choice: older form, same arguments and behaviour as V3. */
FOLVANE_API int32_t DDPageDrawContentsToMemoryExV2(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, int32_t reserved, const _t_RipDeviceInfo* dev, void* pixels, DUBool (*cancel)(void*), void* cancelData);
/* Engine's choice: older form, same arguments and behaviour as V3. */
FOLVANE_API int32_t DDPageDrawContentsToMemoryRGBA(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, int32_t reserved, const _t_RipDeviceInfo* dev, void* pixels, DUBool (*cancel)(void*), void* cancelData);
/* Draws a form XObject (m maps form space to pixels); clipped to /BBox and
 * updateRect (form space). Answers 0. */
FOLVANE_API int32_t DDDrawDabObjToMemoryRGBA(DabObj formXObject, const _t_DURealMatrix* m, const _t_DUFixedRect* updateRect, const _t_RipDeviceInfo* dev, void* pixels, int32_t reserved);
/* Draws one annotation or form field of the page as a render with
 * DD_DRAW_ANNOTS shows it: its appearance, or the one made for display when
 * it has none (the document is not changed); nothing when such a render
 * leaves it out (Hidden, NoView, links, pop-ups). m and updateRect as for
 * DDPageDrawContentsToMemoryExV3. Answers 0. Engine's choice. */
FOLVANE_API int32_t DDPageDrawAnnotToMemoryRGBA(DDPage page, DDAnnot annot, const _t_DURealMatrix* m, const _t_DUFixedRect* updateRect, const _t_RipDeviceInfo* dev, void* pixels);
/* Owned: end with DDPageDrawEndRGBA. Never null without raising; the page
 * may be released at once; survives the document's close (later Interval
 * calls answer 1, "the document went away"). A device record too short to
 * hold the smoothing fields takes them from the engine preferences. Engine's
 * choice: lineScale (0x10000 = 1) scales the one-pixel stroke width. */
FOLVANE_API void* DDPageDrawBeginRGBA(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, DUBool hasUpdateRect, const _t_RipDeviceInfo* dev, void* pixels, void* reserved1, void* reserved2, DUFixed lineScale);
/* Records the page's display list for draws with these flags, so that a
 * later Begin finds it ready. Callable from a worker thread with its own
 * context (DUExceptionMgrCreate); it holds the document's lock meanwhile. */
FOLVANE_API void DDPagePrepareDrawing(DDPage page, int32_t flags);
/* DD_DRAW_STATUS_*: 2 more, 3 complete, 1 stopped, 0 error; repeats the last
 * answer after 3, 1 or 0. The pixels always hold whole finished bands. */
FOLVANE_API int16_t DDPageDrawIntervalRGBA(void* handle, int32_t budgetMs);
/* Frees the handle. Owned: free the error list with DUfree (null when empty). */
FOLVANE_API _t_DDDrawError* DDPageDrawEndRGBA(void* handle, int16_t lastStatus);
/* Older name of DDPageDrawBeginRGBA (same arguments). Owned: end with
 * DDPageDrawEnd or DDPageDrawEndEx. */
FOLVANE_API void* DDPageDrawBegin(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, DUBool hasUpdateRect, const _t_RipDeviceInfo* dev, void* pixels, void* reserved1, void* reserved2, DUFixed lineScale);
FOLVANE_API int16_t DDPageDrawInterval(void* handle, int32_t budgetMs);
/* Frees the handle and discards the error list. */
FOLVANE_API void DDPageDrawEnd(void* handle, int16_t lastStatus);
/* Frees the handle. Owned: the error list (_t_DDDrawError*), free with DUfree. */
FOLVANE_API void* DDPageDrawEndEx(void* handle, int16_t lastStatus);
/* Not provided: raises 0x40000003. Engine's choice: the arguments of
 * DDPageDrawBeginRGBA. */
FOLVANE_API void* DDPageGDIDrawBeginRGBA(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* updateRect, DUBool hasUpdateRect, const _t_RipDeviceInfo* dev, void* pixels, void* reserved1, void* reserved2, DUFixed lineScale);
/* PostScript level 2 into the FILE* at p->output (null writes nothing);
 * rasterised bands as image operators. A cancel raises 0x20000001. */
FOLVANE_API void DDPagePrintContentsWithParams(DDPage page, const _t_DDPrintParams* p);
/* p->output is a _t_DDPrintSink*: bands handed to the sink (borrowed during
 * the call). */
FOLVANE_API void DDPagePrintContentsWithParamsMac(DDPage page, const _t_DDPrintParams* p);

/* ======== word finder, text selection ========
 * Word text is UTF-16BE; text-range offsets count bytes (2 per unit). */
/* Owned: release with DDWordFinderDestroy. Of flags only
 * DD_WORD_FINDER_TEXT_ONLY counts; algVersion and config are ignored. */
FOLVANE_API DDWordFinder DDDocCreateWordFinderUCS(DDDoc doc, int32_t algVersion, int32_t flags, const void* config);
/* Frees it and its word lists; null is fine. */
FOLVANE_API void DDWordFinderDestroy(DDWordFinder wf);
/* Makes page's visible-word list current (counted per page: release with
 * DDWordFinderReleaseWordList) and answers the count. *wordsOut (borrowed)
 * valid until the list's last release or the finder's destruction. */
FOLVANE_API int32_t DDWordFinderAcquireVisibleWordList(DDWordFinder wf, int32_t page, void* reserved, DDWord** wordsOut, void* reserved2, void* reserved3, int32_t* countOut);
/* The same, also words outside the crop box and in hidden optional content. */
FOLVANE_API int32_t DDWordFinderAcquireWordList(DDWordFinder wf, int32_t page, void* reserved, DDWord** wordsOut, void* reserved2, void* reserved3, int32_t* countOut);
FOLVANE_API void DDWordFinderReleaseWordList(DDWordFinder wf, int32_t page);
/* Borrowed (see above). Word index of the current list; null out of range. */
FOLVANE_API DDWord DDWordFinderGetNthWord(DDWordFinder wf, int32_t index);
/* Characters (UTF-16 units). */
FOLVANE_API uint8_t DDWordGetLength(DDWord w);
/* Bytes of the text without soft hyphens. */
FOLVANE_API uint8_t DDWordGetLengthExcludeSoftHyphen(DDWord w);
/* UTF-16BE bytes, at most size, no terminator. */
FOLVANE_API void DDWordGetString(DDWord w, char* buffer, int32_t size);
/* The same without soft hyphens (except one that ends the word). */
FOLVANE_API void DDWordGetStringExcludeSoftHyphen(DDWord w, char* buffer, int32_t size);
/* Two bytes per character: DD_CHAR_TYPE_IGNORE in the first, 0 in the second. */
FOLVANE_API void DDWordGetCharacterTypes(DDWord w, uint8_t* buffer, int32_t size);
/* DD_WORD_* bits. */
FOLVANE_API uint16_t DDWordGetAttr(DDWord w);
/* 1 vertical, 0 horizontal. */
FOLVANE_API int16_t DDWordGetWritingMode(DDWord w);
FOLVANE_API int16_t DDWordGetNumQuads(DDWord w);
/* User space; false (q untouched) out of range. */
FOLVANE_API DUBool DDWordGetNthQuad(DDWord w, int16_t n, _t_DUFixedQuad* q);
/* charIndex: 0-based UTF-16 unit; false when none or out of range. */
FOLVANE_API DUBool DDWordGetCharQuad(DDWord w, int32_t charIndex, _t_DUFixedQuad* q);
/* Borrowed (engine-owned, lives with the word). */
FOLVANE_API DDStyle DDWordGetNthCharStyle(DDWordFinder wf, DDWord w, int32_t index);
FOLVANE_API DUFixed DDStyleGetFontSize(DDStyle s);
/* Engine's choice: the space glyph's advance at that size, else half the size. */
FOLVANE_API DUFixed DDStyleGetFontWidth(DDStyle s);
/* Owned: release with DDTextSelectDestroy. Ranges copied exactly as given
 * (an end word beyond the count means "to the end"). */
FOLVANE_API DDTextSelect DDTextSelectCreateRanges(DDPage page, const _t_DDTextRange* ranges, int32_t count);
/* Owned: release with DDTextSelectDestroy. Whole words. */
FOLVANE_API DDTextSelect DDWordCreateTextSelect(DDPage page, const DDWord* words, int32_t count);
/* Destroys this element only (not its chain); null is fine. */
FOLVANE_API void DDTextSelectDestroy(DDTextSelect s);
FOLVANE_API int32_t DDTextSelectGetRangeCount(DDTextSelect s);
FOLVANE_API void DDTextSelectGetRange(DDTextSelect s, int32_t i, _t_DDTextRange* r);
FOLVANE_API int32_t DDTextSelectGetPage(DDTextSelect s);
/* Borrowed. */
FOLVANE_API DDDoc DDTextSelectGetDoc(DDTextSelect s);
/* Borrowed: the chain belongs to its owner. */
FOLVANE_API DDTextSelect DDTextSelectGetNext(DDTextSelect s);
FOLVANE_API void DDTextSelectSetNext(DDTextSelect s, DDTextSelect next);
/* Union of the selected characters' quads, user space. */
FOLVANE_API void DDTextSelectGetBoundingRect(DDTextSelect s, _t_DUFixedRect* r);

/* ======== annotations ========
 * Indexes count every /Annots entry. Setters post 40 before and 41 after
 * with the key shown. Handles are borrowed; annotations are made indirect
 * when handed out (not a modification). */
FOLVANE_API int32_t DDPageGetNumAnnots(DDPage page);
/* A page with more annotations than this is drawn and read with its contents
 * only (the list carries DU_ERR_PAGE_CUT); the annotations stay in the file.
 * Far above real pages, whose densest hold a few thousand. */
#define DD_PAGE_ANNOTS_MAX 10000
/* Out of range raises 0x40000002. */
FOLVANE_API DDAnnot DDPageGetAnnot(DDPage page, int32_t index);
/* -1 when not on the page. */
FOLVANE_API int32_t DDPageGetAnnotIndex(DDPage page, DDAnnot annot);
/* Appended with /Type /Subtype /Rect /P /F 4 /M; posts 36. */
FOLVANE_API DDAnnot DDPageCreateAnnot(DDPage page, DUAtom subtype, const _t_DUFixedRect* rect);
/* The same at index (-2 = end). */
FOLVANE_API DDAnnot DDPageAddNewAnnot(DDPage page, int32_t index, DUAtom subtype, const _t_DUFixedRect* rect);
/* Puts an existing annotation of the same document at index (-2 = end),
 * sets /P, makes it valid again; posts 36. */
FOLVANE_API void DDPageAddAnnot(DDPage page, int32_t index, DDAnnot annot);
/* Removes exactly that entry (pop-up stays); posts 37, 38, 111. The object is
 * kept for undo until the next full save. */
FOLVANE_API void DDPageRemoveAnnot(DDPage page, int32_t index);
/* Burns the normal appearances of the listed annotations into the content
 * and removes them; engine's choice: arg4, arg5 ignored. Posts 37/38/111 per
 * removal, 34 and 50 once. */
FOLVANE_API void DDPageAnnotationFlatten(DDPage page, const int32_t* indexes, int32_t count, int32_t arg4, int32_t arg5);
/* The same for every annotation that is not Hidden. */
FOLVANE_API void DDPageAnnotationFlattenAll(DDPage page, const int32_t* indexes, int32_t count, int32_t arg4, int32_t arg5);
FOLVANE_API DDAnnot DDAnnotFromDabObj(DabObj dict);
FOLVANE_API DabObj DDAnnotGetDabObj(DDAnnot annot);
/* Exists, is a dictionary with /Subtype, not removed from its page. */
FOLVANE_API DUBool DDAnnotIsValid(DDAnnot annot);
/* Identity. */
FOLVANE_API DUBool DDAnnotEqual(DDAnnot a, DDAnnot b);
/* -1 when missing. */
FOLVANE_API DUAtom DDAnnotGetSubtype(DDAnnot annot);
/* /F, DD_ANNOT_* bits. */
FOLVANE_API uint32_t DDAnnotGetFlags(DDAnnot annot);
/* Key "F". */
FOLVANE_API void DDAnnotSetFlags(DDAnnot annot, uint32_t flags);
/* /Rect in user space as stored (callers normalise). */
FOLVANE_API void DDAnnotGetRect(DDAnnot annot, _t_DUFixedRect* r);
/* Normalised; key "Rect". */
FOLVANE_API void DDAnnotSetRect(DDAnnot annot, const _t_DUFixedRect* r);
/* Byte length of /T (PDF text bytes), copied as for Info. */
FOLVANE_API int32_t DDAnnotGetTitle(DDAnnot annot, char* buffer, int32_t size);
/* Key "T". */
FOLVANE_API void DDAnnotSetTitle(DDAnnot annot, const char* bytes, int32_t length);
/* /C; false and space 3 when absent or empty. */
FOLVANE_API DUBool DDAnnotGetColor(DDAnnot annot, _t_DDColorValue* c);
/* Space 3 (or other) removes /C; key "C". */
FOLVANE_API void DDAnnotSetColor(DDAnnot annot, const _t_DDColorValue* c);
/* /M; false (t untouched) when absent or unparsable. */
FOLVANE_API DUBool DDAnnotGetDate(DDAnnot annot, _t_DUTimeRec* t);
/* Key "M". */
FOLVANE_API void DDAnnotSetDate(DDAnnot annot, const _t_DUTimeRec* t);
/* A random 128-bit /NM when none; key "NM". */
FOLVANE_API void DDAnnotAddNM(DDAnnot annot);
/* Borrowed. /A; only /Dest: a shadow GoTo action; none: the null object. */
FOLVANE_API DDAction DDLinkAnnotGetAction(DDAnnot link);
/* Sets /A, removes /Dest; the null action removes /A; key "A". */
FOLVANE_API void DDLinkAnnotSetAction(DDAnnot link, DDAction action);
FOLVANE_API void DDLinkAnnotGetBorder(DDAnnot link, _t_DDLinkBorder* b);
/* Key "Border". */
FOLVANE_API void DDLinkAnnotSetBorder(DDAnnot link, const _t_DDLinkBorder* b);
/* Borrowed for the life of the process (engine-owned); null for subtypes
 * without a record (Link, Widget, Popup, unknown). */
FOLVANE_API const _t_DDAnnotHandler* DDGetAnnotHandlerByName(DUAtom subtype);

/* ======== actions, action handlers, view destinations ======== */
/* A dictionary or an array. Null: false. */
FOLVANE_API DUBool DDActionIsValid(DDAction a);
/* Conversions, no checks. */
FOLVANE_API DDAction DDActionFromDabObj(DabObj obj);
FOLVANE_API DabObj DDActionGetDabObj(DDAction a);
/* /S; -1 when absent or not a dictionary. */
FOLVANE_API DUAtom DDActionGetSubtype(DDAction a);
/* A new indirect << /Type /Action /S subtype >>. */
FOLVANE_API DDAction DDActionNew(DDDoc doc, DUAtom subtype);
/* A new GoTo action with /D dest; a destination of another document raises
 * 0x40000002. */
FOLVANE_API DDAction DDActionNewFromDest(DDDoc doc, DDViewDest dest, DDDoc destDoc);
/* A new action of subtype ("GoToR", "GoToE", "Launch") with /F fs. */
FOLVANE_API DDAction DDActionNewFromFileSpec(DDDoc doc, DUAtom subtype, DDFileSpec fs);
/* Borrowed. /D, or the null object. */
FOLVANE_API DDViewDest DDActionGetDest(DDAction a);
/* Borrowed. /F, or the null object. */
FOLVANE_API DDFileSpec DDActionGetFileSpec(DDAction a);
/* Invalid through any handle afterwards. Engine's choice: an indirect
 * action is left for the next full save to drop. */
FOLVANE_API void DDActionDestroy(DDAction a);
/* h is borrowed for the whole run (not copied). Engine's choice: a second
 * handler for the same type replaces the first. */
FOLVANE_API void DDRegisterActionHandler(const _t_DDActionHandler* h);
/* Owned: release with DDActionDestroyClipboardData. The whole /Next chain;
 * independent of the source document. A refusing handler raises 0x40030028. */
FOLVANE_API void* DDActionCopy(DDAction a);
/* A new action chain in doc; data stays valid (paste can be repeated). */
FOLVANE_API DDAction DDActionPaste(DDDoc doc, void* data);
/* Calls each handler's DestroyData; null is fine. */
FOLVANE_API void DDActionDestroyClipboardData(void* data);
/* An explicit array [page fit ...] or a name or string (still to be resolved). */
FOLVANE_API DUBool DDViewDestIsValid(DDViewDest d);
/* A << /D ... >> dictionary answers its /D. */
FOLVANE_API DDViewDest DDViewDestFromDabObj(DabObj obj);
FOLVANE_API DabObj DDViewDestGetDabObj(DDViewDest d);
/* Borrowed. Names/strings through the "Dests" tree then catalog /Dests;
 * unresolvable: the null object. */
FOLVANE_API DDViewDest DDViewDestResolve(DDViewDest d, DDDoc doc);
/* Explicit arrays only (else page -1, others untouched); null pointers skip
 * their output; never raises for a bad destination. */
FOLVANE_API void DDViewDestGetAttr(DDViewDest d, int32_t* page, DUAtom* fitType, _t_DUFixedRect* rect, DUFixed* zoom);
/* A new indirect explicit destination; page null: the integer pageNum
 * (remote). Unknown fit type raises 0x40000002; zoom 0 written as null. */
FOLVANE_API DDViewDest DDViewDestCreate(DDDoc doc, DDPage page, DUAtom fitType, const _t_DUFixedRect* rect, DUFixed zoom, int32_t pageNum);

/* ======== bookmarks ========
 * Handles are borrowed. Walks stop at a repeated item. Titles are PDF text
 * bytes. */
/* The root; created as an empty indirect /Outlines when missing (not a
 * modification). */
FOLVANE_API DDBookmark DDDocGetBookmarkRoot(DDDoc doc);
FOLVANE_API DUBool DDBookmarkIsValid(DDBookmark b);
/* Identity. */
FOLVANE_API DUBool DDBookmarkEqual(DDBookmark a, DDBookmark b);
FOLVANE_API DabObj DDBookmarkGetDabObj(DDBookmark b);
/* The null object for the root and unlinked items. */
FOLVANE_API DDBookmark DDBookmarkGetParent(DDBookmark b);
/* The null object at the ends. */
FOLVANE_API DDBookmark DDBookmarkGetFirstChild(DDBookmark b);
FOLVANE_API DDBookmark DDBookmarkGetLastChild(DDBookmark b);
FOLVANE_API DDBookmark DDBookmarkGetNext(DDBookmark b);
FOLVANE_API DDBookmark DDBookmarkGetPrev(DDBookmark b);
FOLVANE_API DUBool DDBookmarkHasChildren(DDBookmark b);
/* One child as DDBookmarkGetChildren reports it: its handle, and what
 * DDBookmarkHasChildren and DDBookmarkIsOpen answer for it. */
typedef struct _t_DDBookmarkChild {
  DDBookmark bookmark;
  DUBool hasChildren;
  DUBool isOpen;
} _t_DDBookmarkChild;
FOLVANE_STATIC_ASSERT(sizeof(_t_DDBookmarkChild) == 12, "_t_DDBookmarkChild size");
FOLVANE_OFFSET_CHECK(_t_DDBookmarkChild, hasChildren, 8);
FOLVANE_OFFSET_CHECK(_t_DDBookmarkChild, isOpen, 10);
/* Owned: free with DUfree (null when none). The children of b in order under
 * one lock, count through countOut. */
FOLVANE_API _t_DDBookmarkChild* DDBookmarkGetChildren(DDBookmark b, int32_t* countOut);
/* |/Count|, 0 when absent. */
FOLVANE_API int32_t DDBookmarkGetCount(DDBookmark b);
/* /Count > 0. */
FOLVANE_API DUBool DDBookmarkIsOpen(DDBookmark b);
/* Sets the sign of /Count, corrects ancestors; posts 105. */
FOLVANE_API void DDBookmarkSetOpen(DDBookmark b, DUBool open);
/* Byte length of /Title, copied as for Info. */
FOLVANE_API int32_t DDBookmarkGetTitle(DDBookmark b, char* buffer, int32_t size);
/* Posts 46 "Title". */
FOLVANE_API void DDBookmarkSetTitle(DDBookmark b, const char* bytes, int32_t length);
/* /C as RGB (space 1); false when absent. */
FOLVANE_API DUBool DDBookmarkGetColor(DDBookmark b, _t_DDColorValue* c);
/* Writes RGB (grey, CMYK converted); posts 46 "C". */
FOLVANE_API void DDBookmarkSetColor(DDBookmark b, const _t_DDColorValue* c);
/* /F: DD_BOOKMARK_ITALIC, DD_BOOKMARK_BOLD. */
FOLVANE_API int32_t DDBookmarkGetFlags(DDBookmark b);
/* Replaced as a whole; posts 46 "F". */
FOLVANE_API void DDBookmarkSetFlags(DDBookmark b, int32_t flags);
/* Borrowed. /A; only /Dest: a shadow GoTo action; none: the null object. */
FOLVANE_API DDAction DDBookmarkGetAction(DDBookmark b);
/* Sets /A, removes /Dest; the null action removes both; posts 46 "A". */
FOLVANE_API void DDBookmarkSetAction(DDBookmark b, DDAction a);
/* A new last child; title zero-terminated (FE FF: UTF-16BE to 00 00; else
 * UTF-8, PDFDocEncoding when not valid UTF-8). Posts 44. */
FOLVANE_API DDBookmark DDBookmarkAddNewChild(DDBookmark parent, const char* title);
/* A new item right after b. Posts 44. */
FOLVANE_API DDBookmark DDBookmarkAddNewSibling(DDBookmark b, const char* title);
/* Links the unlinked b as the last child; posts 44. b linked, equal to the
 * target or an ancestor of it raises 0x40000002. */
FOLVANE_API void DDBookmarkAddChild(DDBookmark parent, DDBookmark b);
FOLVANE_API void DDBookmarkAddPrev(DDBookmark existing, DDBookmark b);
FOLVANE_API void DDBookmarkAddNext(DDBookmark existing, DDBookmark b);
/* Takes b and its subtree out, keeping them valid; posts 82. The root raises
 * 0x40000002; an unlinked item does nothing. */
FOLVANE_API void DDBookmarkUnlink(DDBookmark b);
/* Unlinks (posts 82), then deletes b and its descendants (handles invalid). */
FOLVANE_API void DDBookmarkDestroy(DDBookmark b);
/* First item in depth-first order with these title bytes, maxDepth levels
 * (-1 = all); the null object when none. */
FOLVANE_API DDBookmark DDBookmarkGetByTitle(DDBookmark root, const char* bytes, int32_t length, int32_t maxDepth);

/* ======== fonts ======== */
/* Owned: free with DUfree. One 32-byte record per distinct font dictionary
 * (first-use order), count through countOut. r1-r4 ignored. Callable from a
 * worker thread with its own context. */
FOLVANE_API _t_DDFontRef* DDDocGetFontReference(DDDoc doc, int32_t* countOut, void* r1, void* r2, void* r3, void* r4);
/* Borrowed. The font dictionary. */
FOLVANE_API DabObj DDFontGetDabObj(DDFont font);

FOLVANE_END_DECLS

#endif

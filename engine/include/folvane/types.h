/* Scalar types, handle types and records of the folvane engine interface.
 * Plain C; exact x86-64 Linux layouts, checked with static asserts. */
#ifndef FOLVANE_TYPES_H
#define FOLVANE_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define FOLVANE_EXTERN_C extern "C"
#define FOLVANE_BEGIN_DECLS extern "C" {
#define FOLVANE_END_DECLS }
#define FOLVANE_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define FOLVANE_EXTERN_C
#define FOLVANE_BEGIN_DECLS
#define FOLVANE_END_DECLS
#define FOLVANE_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* Every exported engine function carries FOLVANE_API. The stub generator
 * reads declarations of the form "FOLVANE_API <type> <name>(<args>);",
 * one per line, so keep each declaration on a single line. */
#define FOLVANE_API __attribute__((visibility("default")))

FOLVANE_BEGIN_DECLS

/* ---- scalars ---- */
typedef uint16_t DUBool;
typedef int32_t DUFixed;
typedef uint32_t DUAtom;
typedef int32_t DUErrorCode;
typedef void* DUExtension;
typedef uint32_t DDPerms;

#define DU_ATOM_NULL ((DUAtom)0xFFFFFFFFu)
#define DU_FIXED_ONE ((DUFixed)0x10000)

/* ---- pointer handles (owned as stated per function) ---- */
typedef struct _t_DDDocRec* DDDoc;
typedef struct _t_DDDocRec* DabDoc; /* the same record as DDDoc */
typedef struct _t_DDPageRec* DDPage;
typedef struct _t_DUTextRec* DUText;
typedef struct _t_DUPathNameRec* DUPathName;
typedef struct _t_DUFileSysRec* DUFileSys;
typedef struct _t_DUFileRec* DUFile;
typedef struct _t_DUStmRec* DUStm;
typedef struct _t_DUCabRec* DUCab;
typedef struct _t_DDWordFinderRec* DDWordFinder;
typedef struct _t_DDWordRec* DDWord;
typedef struct _t_DDStyleRec* DDStyle;
typedef struct _t_DDTextSelectRec* DDTextSelect;
typedef struct _t_DDOCContextRec* DDOCContext;
typedef struct _t_DDThumbRec* DDThumb;
typedef struct _t_DDEContentRec* DDEContent;
typedef struct _t_DDEObjectRec* DDEObject;
typedef DDEObject DDEElement;
typedef DDEObject DDEImage;
typedef DDEObject DDEForm;
typedef DDEObject DDEContainer;
typedef void** HFT;
typedef struct _t_HFTServerRec* HFTServer;

/* ---- object values: two 32-bit halves passed by value ----
 * a: object number or arena index; b: document slot (16 bits), kind
 * (4 bits), arena epoch (12 bits). Callers treat both as opaque. The null
 * object is {0, 0}. Each kind has its own type. */
#define FOLVANE_OBJ_VALUE(name) \
  typedef struct name {         \
    uint32_t a;                 \
    uint32_t b;                 \
  } name
FOLVANE_OBJ_VALUE(DabObj);
FOLVANE_OBJ_VALUE(DDAnnot);
FOLVANE_OBJ_VALUE(DDAction);
FOLVANE_OBJ_VALUE(DDBookmark);
FOLVANE_OBJ_VALUE(DDViewDest);
FOLVANE_OBJ_VALUE(DDFileSpec);
FOLVANE_OBJ_VALUE(DDNameTree);
FOLVANE_OBJ_VALUE(DDFont);
#undef FOLVANE_OBJ_VALUE

/* A transition is a self-contained value, not an object handle. */
typedef struct DDTrans {
  DUAtom subtype;
  DUFixed duration;
} DDTrans;

/* ---- geometry records (y up, PDF space) ---- */
typedef struct _t_DUFixedPoint {
  DUFixed h;
  DUFixed v;
} _t_DUFixedPoint;

typedef struct _t_DUFixedRect {
  DUFixed left;
  DUFixed top;
  DUFixed right;
  DUFixed bottom;
} _t_DUFixedRect;

typedef struct _t_DUFixedQuad {
  _t_DUFixedPoint tl;
  _t_DUFixedPoint tr;
  _t_DUFixedPoint bl;
  _t_DUFixedPoint br;
} _t_DUFixedQuad;

/* (x, y) -> (a*x + c*y + h, b*x + d*y + v) */
typedef struct _t_DUFixedMatrix {
  DUFixed a, b, c, d, h, v;
} _t_DUFixedMatrix;

typedef struct _t_DURealMatrix {
  float a, b, c, d, h, v;
} _t_DURealMatrix;

typedef struct _t_DURealRect {
  float left;
  float top;
  float right;
  float bottom;
} _t_DURealRect;

typedef struct _t_DUTimeRec {
  int16_t year; /* full year */
  int16_t month; /* 1-12 */
  int16_t date;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t millisecond;
  int16_t day; /* day of week */
  int16_t gmtOffset; /* offset from UTC in half hours */
} _t_DUTimeRec;

typedef struct _t_DDColorValue {
  int16_t space; /* 0 grey, 1 RGB, 2 CMYK, 3 none */
  int16_t pad;
  DUFixed value[4]; /* components 0..1.0 */
} _t_DDColorValue;

typedef struct _t_DDTextRange {
  int32_t start;
  int32_t end;
  int32_t ofsStart;
  int32_t ofsEnd;
} _t_DDTextRange;

typedef struct _t_DDDrawError {
  uint32_t code;
  DUAtom name;
} _t_DDDrawError;

/* Progress monitor: size 80, nine procedures each taking the client data last. */
typedef struct _t_ProgressMonitor {
  uint64_t size;
  void (*beginOperation)(void* clientData);
  void (*beginModalOperation)(void* clientData);
  void (*endOperation)(void* clientData);
  void (*setDuration)(int32_t duration, void* clientData);
  void (*setCurrValue)(int32_t value, void* clientData);
  int32_t (*getDuration)(void* clientData);
  int32_t (*getCurrValue)(void* clientData);
  void (*setText)(DUText text, void* clientData);
  void (*setShowCancel)(DUBool show, void* clientData);
} _t_ProgressMonitor;

typedef DUBool (*DUCancelProc)(void* clientData);

/* Function-table creation data. Versions are major << 16 | minor. */
typedef struct _t_HFTData {
  uint32_t size; /* 12 */
  uint32_t numSelectors;
  uint32_t version;
} _t_HFTData;

typedef HFT (*HFTServerProvideHFTProc)(HFTServer server, uint32_t version, void* clientData);
typedef void (*HFTServerDestroyProc)(HFTServer server, void* clientData);

/* Exception frame record for the push/pop form; may be uninitialised stack
 * memory. Large enough for callers that embed it in their own records. */
typedef struct _t_DCExceptionFrame {
  void* reserved[8];
} DCExceptionFrame;
typedef void (*DCRestoreProc)(void*);

FOLVANE_END_DECLS

#ifdef __cplusplus
#define FOLVANE_OFFSET_CHECK(T, f, o) static_assert(offsetof(T, f) == (o), #T "." #f)
#else
#define FOLVANE_OFFSET_CHECK(T, f, o) _Static_assert(offsetof(T, f) == (o), #T "." #f)
#endif

FOLVANE_STATIC_ASSERT(sizeof(DabObj) == 8, "DabObj");
FOLVANE_STATIC_ASSERT(sizeof(DDAnnot) == 8, "DDAnnot");
FOLVANE_STATIC_ASSERT(sizeof(DDTrans) == 8, "DDTrans");
FOLVANE_STATIC_ASSERT(sizeof(_t_DUFixedRect) == 16, "_t_DUFixedRect");
FOLVANE_STATIC_ASSERT(sizeof(_t_DUFixedQuad) == 32, "_t_DUFixedQuad");
FOLVANE_STATIC_ASSERT(sizeof(_t_DUFixedMatrix) == 24, "_t_DUFixedMatrix");
FOLVANE_STATIC_ASSERT(sizeof(_t_DURealMatrix) == 24, "_t_DURealMatrix");
FOLVANE_STATIC_ASSERT(sizeof(_t_DURealRect) == 16, "_t_DURealRect");
FOLVANE_STATIC_ASSERT(sizeof(_t_DUTimeRec) == 18, "_t_DUTimeRec");
FOLVANE_STATIC_ASSERT(sizeof(_t_DDColorValue) == 20, "_t_DDColorValue");
FOLVANE_OFFSET_CHECK(_t_DDColorValue, value, 4);
FOLVANE_STATIC_ASSERT(sizeof(_t_DDTextRange) == 16, "_t_DDTextRange");
FOLVANE_STATIC_ASSERT(sizeof(_t_DDDrawError) == 8, "_t_DDDrawError");
FOLVANE_STATIC_ASSERT(sizeof(_t_ProgressMonitor) == 80, "_t_ProgressMonitor");
FOLVANE_OFFSET_CHECK(_t_ProgressMonitor, setShowCancel, 72);
FOLVANE_STATIC_ASSERT(sizeof(_t_HFTData) == 12, "_t_HFTData");

/* ---- records of the document model (dd.h) follow below ---- */

FOLVANE_BEGIN_DECLS

/* Engine page range as callers store it in their print records (12 bytes:
 * first page, last page, a third value the engine never reads). No engine
 * function takes it; layout from the callers (engine's choice of names). */
typedef struct _t_DDPageRange {
  int32_t startPage;
  int32_t endPage;
  int32_t reserved;
} _t_DDPageRange;

/* ---- security ----
 * Standard security record, 552 bytes, offsets fixed by the callers. The
 * engine's copy (DDDocGetSecurityData) never holds passwords, only the
 * has-password flags. */
#define DD_STD_SECURITY_PASSWORD_SIZE 256
typedef struct _t_StdSecurityDataV7 {
  uint64_t size; /* 552 */
  DUBool openPasswordChanged; /* the text at 12 is to be taken */
  DUBool hasOpenPassword;
  char openPassword[DD_STD_SECURITY_PASSWORD_SIZE]; /* NUL-terminated */
  DUBool permissionPasswordChanged; /* the text at 272 is to be taken */
  DUBool hasPermissionPassword;
  char permissionPassword[DD_STD_SECURITY_PASSWORD_SIZE]; /* NUL-terminated */
  uint32_t permissions; /* the /P bits */
  int32_t keyLength; /* bytes: 5, 16, 32 */
  int32_t revision; /* 2 to 6 */
  DUBool encryptMetadata;
  uint16_t reserved1;
  int32_t cryptMethod; /* DD_CRYPT_METHOD_*: 2 RC4, 6 AES-128, 7 AES-256 */
  DUBool attachmentsOnly; /* only embedded files are encrypted */
  uint16_t reserved2;
} _t_StdSecurityDataV7;

/* ---- saving and copying ---- */
/* 152 bytes; records smaller than 72 bytes raise 0x40000002. */
typedef struct _t_DDDocSaveParams {
  uint64_t size; /* 152 */
  uint16_t saveFlags; /* DD_SAVE_* */
  uint16_t reserved0[3];
  DUPathName newPath; /* null = the document's own file */
  DUFileSys fileSys;
  const _t_ProgressMonitor* monitor;
  void* monitorData;
  DUCancelProc cancelProc; /* asked before writing and between phases */
  void* cancelProcData;
  uint32_t saveFlags2; /* ignored */
  uint32_t reserved1;
  uint64_t reserved[10]; /* zero */
} _t_DDDocSaveParams;

/* 64 bytes. */
typedef struct _t_DDDocCopyParams {
  uint64_t size; /* 64 */
  DUPathName newPath;
  DUFileSys fileSys;
  const _t_ProgressMonitor* monitor;
  void* monitorData;
  DUCancelProc cancelProc;
  void* cancelProcData;
  uint16_t saveChanges; /* 1: the document as in memory; 0: the file as last saved */
  uint16_t reserved0[3];
} _t_DDDocCopyParams;

/* ---- drawing and printing ----
 * Device record: 92 bytes, 23 int32 fields. Fields marked "ignored" are
 * accepted and not read. Record values override the engine preferences for
 * that render. */
typedef struct _t_RipDeviceInfo {
  int32_t size; /* 0: 92 */
  int32_t format; /* 4: DD_RIP_FORMAT_RGBA (104) or DD_RIP_FORMAT_BGR (4) */
  int32_t width; /* 8 */
  int32_t height; /* 12 */
  int32_t reserved16; /* 16: ignored */
  int32_t rowBytes; /* 20: 0 = packed */
  int32_t reserved24[6]; /* 24-44: ignored */
  int32_t antialiasText; /* 48: 1 on */
  int32_t antialiasGraphics; /* 52 */
  int32_t antialiasImages; /* 56 */
  int32_t greekText; /* 60 */
  int32_t greekThreshold; /* 64: pixels */
  int32_t reserved68; /* 68: ignored */
  int32_t hideLargeImages; /* 72 */
  int32_t smoothThinLines; /* 76 */
  int32_t bitsPerComponent; /* 80: 0 = from the format, else must match */
  int32_t bitsPerPixel; /* 84: 0 = from the format, else must match */
  int32_t reserved88; /* 88: ignored */
} _t_RipDeviceInfo;

/* Print parameters, 112 bytes. "output" is a FILE* for
 * DDPagePrintContentsWithParams and a _t_DDPrintSink* for
 * DDPagePrintContentsWithParamsMac. */
typedef struct _t_DDPrintParams {
  uint32_t size; /* 0: 112 */
  uint32_t reserved4;
  void* output; /* 8 */
  float matrix[6]; /* 16: user space to device, a b c d h v */
  int32_t flags; /* 40: draw flags (DD_DRAW_*) */
  _t_DUFixedRect clip; /* 44 */
  int32_t psLevel; /* 60 */
  DUCancelProc cancelProc; /* 64: asked between bands */
  void* cancelProcData; /* 72 */
  int32_t reserved80[3]; /* 80-88: zero */
  int32_t paperWidth; /* 92: device pixels */
  int32_t paperHeight; /* 96 */
  int32_t xRes; /* 100 */
  int32_t yRes; /* 104 */
  int32_t reserved108;
} _t_DDPrintParams;

/* Band sink of DDPagePrintContentsWithParamsMac (engine's layout: size,
 * procedure, data in that order; 24 bytes). */
typedef struct _t_DDPrintSink {
  uint32_t size; /* 24 */
  uint32_t reserved;
  void (*band)(void* sinkData, const uint8_t* rgbaPremultiplied, int32_t width, int32_t height, int32_t rowBytes, const _t_DURealRect* deviceRect);
  void* sinkData;
} _t_DDPrintSink;

/* ---- annotations ---- */
/* Link border: 56 bytes (engine's layout: fields in the order given). */
typedef struct _t_DDLinkBorder {
  int32_t hCornerRadius;
  int32_t vCornerRadius;
  int32_t width;
  int32_t dashArrayLen;
  DUFixed dashArray[10];
} _t_DDLinkBorder;

/* Engine annotation handler record. Size 128 (engine's choice); every slot
 * other than size and GetAnchorPoint (byte 120) is null. */
typedef struct _t_DDAnnotHandler _t_DDAnnotHandler;
struct _t_DDAnnotHandler {
  uint64_t size; /* 0: 128 */
  void* reserved[14]; /* 8-112: null */
  void (*GetAnchorPoint)(const _t_DDAnnotHandler* handler, DDAnnot annot, _t_DUFixedPoint* out); /* 120 */
};

/* ---- actions ----
 * Engine action handler, 136 bytes; the record must live for the whole run
 * (registered by address, not copied). */
typedef struct _t_DDActionHandler _t_DDActionHandler;
struct _t_DDActionHandler {
  uint64_t size; /* 0: 136 */
  void* clientData; /* 8 */
  DUAtom (*GetType)(const _t_DDActionHandler* h); /* 16 */
  DUBool (*CanCopy)(const _t_DDActionHandler* h, DDAction action); /* 24 */
  void* (*Copy)(const _t_DDActionHandler* h, DDAction action); /* 32 */
  DUBool (*CanPaste)(const _t_DDActionHandler* h, DDDoc doc, void* data); /* 40 */
  DDAction (*Paste)(const _t_DDActionHandler* h, DDDoc doc, void* data); /* 48 */
  void (*DestroyData)(const _t_DDActionHandler* h, void* data); /* 56 */
  void (*Destroy)(const _t_DDActionHandler* h); /* 64 */
  void* reserved[8]; /* 72-128: null */
};

/* ---- fonts ---- */
typedef struct _t_DDFontRef {
  DDFont font; /* 0: the font dictionary */
  DUAtom name; /* 8: /BaseFont, subset prefix kept */
  DUAtom type; /* 12: /Subtype (Type0: the descendant's) */
  DUAtom encoding; /* 16 */
  DUAtom actualFont; /* 20: "Embedded Subset", "Embedded" or the substitute's name */
  DUAtom actualType; /* 24: -1 when embedded */
  uint32_t reserved; /* 28 */
} _t_DDFontRef;

/* ---- page content elements ---- */
typedef struct _t_DDEImageAttrs {
  uint32_t flags; /* DDE_IMAGE_IS_XOBJECT 1, DDE_IMAGE_IS_MASK 2 */
  int32_t width;
  int32_t height;
  int32_t bitsPerComponent;
} _t_DDEImageAttrs;

FOLVANE_END_DECLS

FOLVANE_STATIC_ASSERT(sizeof(_t_DDPageRange) == 12, "_t_DDPageRange");

FOLVANE_STATIC_ASSERT(sizeof(_t_StdSecurityDataV7) == 552, "_t_StdSecurityDataV7");
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, openPasswordChanged, 8);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, hasOpenPassword, 10);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, openPassword, 12);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, permissionPasswordChanged, 268);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, hasPermissionPassword, 270);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, permissionPassword, 272);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, permissions, 528);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, keyLength, 532);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, revision, 536);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, encryptMetadata, 540);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, cryptMethod, 544);
FOLVANE_OFFSET_CHECK(_t_StdSecurityDataV7, attachmentsOnly, 548);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDDocSaveParams) == 152, "_t_DDDocSaveParams");
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, saveFlags, 8);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, newPath, 16);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, fileSys, 24);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, monitor, 32);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, monitorData, 40);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, cancelProc, 48);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, cancelProcData, 56);
FOLVANE_OFFSET_CHECK(_t_DDDocSaveParams, saveFlags2, 64);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDDocCopyParams) == 64, "_t_DDDocCopyParams");
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, newPath, 8);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, fileSys, 16);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, monitor, 24);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, monitorData, 32);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, cancelProc, 40);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, cancelProcData, 48);
FOLVANE_OFFSET_CHECK(_t_DDDocCopyParams, saveChanges, 56);

FOLVANE_STATIC_ASSERT(sizeof(_t_RipDeviceInfo) == 92, "_t_RipDeviceInfo");
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, format, 4);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, width, 8);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, height, 12);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, rowBytes, 20);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, antialiasText, 48);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, antialiasGraphics, 52);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, antialiasImages, 56);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, greekText, 60);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, greekThreshold, 64);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, hideLargeImages, 72);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, smoothThinLines, 76);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, bitsPerComponent, 80);
FOLVANE_OFFSET_CHECK(_t_RipDeviceInfo, bitsPerPixel, 84);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDPrintParams) == 112, "_t_DDPrintParams");
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, output, 8);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, matrix, 16);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, flags, 40);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, clip, 44);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, psLevel, 60);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, cancelProc, 64);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, cancelProcData, 72);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, paperWidth, 92);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, paperHeight, 96);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, xRes, 100);
FOLVANE_OFFSET_CHECK(_t_DDPrintParams, yRes, 104);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDPrintSink) == 24, "_t_DDPrintSink");
FOLVANE_OFFSET_CHECK(_t_DDPrintSink, band, 8);
FOLVANE_OFFSET_CHECK(_t_DDPrintSink, sinkData, 16);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDLinkBorder) == 56, "_t_DDLinkBorder");
FOLVANE_OFFSET_CHECK(_t_DDLinkBorder, dashArray, 16);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDAnnotHandler) == 128, "_t_DDAnnotHandler");
FOLVANE_OFFSET_CHECK(_t_DDAnnotHandler, GetAnchorPoint, 120);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDActionHandler) == 136, "_t_DDActionHandler");
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, clientData, 8);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, GetType, 16);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, CanCopy, 24);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, Copy, 32);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, CanPaste, 40);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, Paste, 48);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, DestroyData, 56);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, Destroy, 64);
FOLVANE_OFFSET_CHECK(_t_DDActionHandler, reserved, 72);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDFontRef) == 32, "_t_DDFontRef");
FOLVANE_OFFSET_CHECK(_t_DDFontRef, name, 8);
FOLVANE_OFFSET_CHECK(_t_DDFontRef, type, 12);
FOLVANE_OFFSET_CHECK(_t_DDFontRef, encoding, 16);
FOLVANE_OFFSET_CHECK(_t_DDFontRef, actualFont, 20);
FOLVANE_OFFSET_CHECK(_t_DDFontRef, actualType, 24);

FOLVANE_STATIC_ASSERT(sizeof(_t_DDEImageAttrs) == 16, "_t_DDEImageAttrs");

#endif

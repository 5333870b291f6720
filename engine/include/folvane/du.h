/* Utilities: memory, atoms, text, paths, files, streams, cabinets,
 * fixed-point and real maths. None of these needs a document. */
#ifndef FOLVANE_DU_H
#define FOLVANE_DU_H

#include "types.h"

/* Unicode formats of DUText */
#define DU_UTF16BE 0
#define DU_UTF16HOST 1
#define DU_UTF8 2
#define DU_UTF32HOST 3
/* Host encodings */
#define DU_HOST_WINDOWS1252 1
#define DU_HOST_UTF8 2

/* Cabinet value types answered to enumeration procedures */
#define DU_CAB_INT 1
#define DU_CAB_BOOL 2
#define DU_CAB_ATOM 3
#define DU_CAB_FIXED 4
#define DU_CAB_DOUBLE 5
#define DU_CAB_STRING 6
#define DU_CAB_TEXT 7
#define DU_CAB_POINTER 8
#define DU_CAB_CAB 9
#define DU_CAB_BINARY 10

FOLVANE_BEGIN_DECLS

/* ---- lifetime and per-thread contexts ---- */
/* Once per process. Answers 0 on success, -1 when already initialised (both
 * count as success), anything else on failure (1: the temporary folder is
 * not ours or is a link). */
FOLVANE_API int32_t CoreLibInitMac(const char* resourceFolder, const char* reserved, const char* tempFolder);
/* Last engine call of the process: closes open documents silently, destroys
 * served tables and servers, clears registries. */
FOLVANE_API void CoreLibFin(void);
/* Gives the calling thread its own engine context (counted); the argument is
 * ignored. */
FOLVANE_API void DUExceptionMgrCreate(void* threadId);
FOLVANE_API void DUExceptionMgrRelease(void* threadId);

/* ---- memory: plain malloc/free, shared by engine, application, plug-ins ---- */
/* Owned: free with DUfree. Size 0 allocates one byte; null when out of memory. */
FOLVANE_API void* DUmalloc(size_t size);
FOLVANE_API void DUfree(void* p);
FOLVANE_API void* DUrealloc(void* p, size_t size);

/* ---- atoms: process-wide interned byte strings; 0 and -1 never handed out ---- */
FOLVANE_API DUAtom DUAtomFromString(const char* name);
/* Borrowed for the life of the process; null for an atom never handed out. */
FOLVANE_API const char* DUAtomGetString(DUAtom atom);
/* Creates nothing. */
FOLVANE_API DUBool DUAtomExistsForString(const char* name, DUAtom* atomOut);

/* ---- text ---- */
/* Owned: release with DUTextDestroy. */
FOLVANE_API DUText DUTextNew(void);
FOLVANE_API void DUTextDestroy(DUText text);
/* Owned: release with DUTextDestroy. Trailing NUL units and a leading BOM are dropped. */
FOLVANE_API DUText DUTextFromSizedUnicode(const void* bytes, int32_t format, int32_t byteCount);
FOLVANE_API void DUTextSetSizedUnicode(DUText text, const void* bytes, int32_t format, int32_t byteCount);
/* Owned: free with DUfree; followed by one zero unit of the format. */
FOLVANE_API void* DUTextGetUnicodeCopy(DUText text, int32_t format);
/* Borrowed until the text changes or is destroyed. */
FOLVANE_API const void* DUTextGetUnicode(DUText text, int32_t format);
/* Owned: release with DUTextDestroy. */
FOLVANE_API DUText DUTextFromEncoded(const char* bytes, int32_t hostEncoding);
FOLVANE_API DUText DUTextFromSizedEncoded(const char* bytes, int32_t length, int32_t hostEncoding);
/* Borrowed until the text changes or is destroyed. */
FOLVANE_API const char* DUTextGetEncoded(DUText text, int32_t hostEncoding);
/* Owned: free with DUfree. */
FOLVANE_API char* DUTextGetEncodedCopy(DUText text, int32_t hostEncoding);
FOLVANE_API int32_t DUTextGetBestEncoding(DUText text, int32_t proposed);
FOLVANE_API int32_t DUScriptToHostEncoding(int32_t script);
/* PDF text bytes: FE FF = UTF-16BE, EF BB BF = UTF-8, else PDFDocEncoding. Owned. */
FOLVANE_API DUText DUTextFromSizedDDText(const char* bytes, int32_t length);
FOLVANE_API DUText DUTextFromDDText(const char* bytes);
/* Owned: free with DUfree; two zero bytes follow the counted bytes. */
FOLVANE_API char* DUTextGetDDTextCopy(DUText text, int32_t* lengthOut);
FOLVANE_API void DUTextCopy(DUText dst, DUText src);
FOLVANE_API DUBool DUTextIsEmpty(DUText text);

/* ---- file systems, path names, files, streams ---- */
/* The one POSIX file system record (slot 0: size, slot 57: path from DI path). */
FOLVANE_API DUFileSys DUGetDefaultFileSys(void);
/* Owned: release with DUFileSysReleasePath. Kinds "DIPathWithASText", "Cstring", "DIPath". */
FOLVANE_API DUPathName DUFileSysCreatePathName(DUFileSys fs, DUAtom kind, const void* data, const void* base);
/* Owned: release with DUFileSysReleasePath. */
FOLVANE_API DUPathName DUPathFromPlatformPath(const char* path);
FOLVANE_API void DUFileSysReleasePath(DUFileSys fs, DUPathName path);
/* Owned: free with DUfree. */
FOLVANE_API char* DUFileSysDisplayStringFromPath(DUFileSys fs, DUPathName path);
FOLVANE_API int32_t DUFileSysDisplayDUTextFromPath(DUFileSys fs, DUPathName path, DUText textOut);
/* Owned: free with DUfree. */
FOLVANE_API char* DUFileSysDIPathFromPath(DUFileSys fs, DUPathName path, DUPathName base);
FOLVANE_API int32_t DUFileSysDIPathFromPathEx(DUFileSys fs, DUPathName path, DUPathName base, DUText textOut);
/* Owned: release with DUFileSysReleasePath. Nothing is created at that name. */
FOLVANE_API DUPathName DUFileSysGetTempPathName(DUFileSys fs, DUPathName sibling, ...);
FOLVANE_API int32_t DUFileSysRemoveFile(DUFileSys fs, DUPathName path);
/* Mode bits: 1 read, 2 write, 4 create and truncate. Answers 0 or an error code. */
FOLVANE_API int32_t DUFileSysOpenFile(DUFileSys fs, DUPathName path, int32_t mode, DUFile* fileOut);
FOLVANE_API int32_t DUFileClose(DUFile file);
FOLVANE_API int32_t DUFileWrite(DUFile file, const char* data, int32_t count);
FOLVANE_API int64_t DUFileGetEOF(DUFile file);
FOLVANE_API DUFileSys DUFileGetFileSys(DUFile file);
/* Owned: release with DUFileSysReleasePath. */
FOLVANE_API DUPathName DUFileAcquirePathName(DUFile file);
/* Owned: free with DUfree; null when the file has no path. */
FOLVANE_API char* DUFileGetURL(DUFile file);
FOLVANE_API int32_t DUFileReopen(DUFile file, int32_t mode);
/* Owned: close with DUStmClose. */
FOLVANE_API DUStm DUFileStmRdOpen(DUFile file, int32_t bufSize);
/* Owned: close with DUStmClose; data must outlive the stream (not copied). */
FOLVANE_API DUStm DUMemStmRdOpen(const char* data, size_t length);
FOLVANE_API size_t DUStmRead(char* buffer, size_t itemSize, size_t count, DUStm stm);
FOLVANE_API void DUStmClose(DUStm stm);

/* ---- cabinets: ordered dictionaries of typed values ---- */
/* Owned: release with DUCabDestroy. */
FOLVANE_API DUCab DUCabNew(void);
FOLVANE_API void DUCabDestroy(DUCab cab);
FOLVANE_API void DUCabEnum(DUCab cab, DUBool (*proc)(DUCab cab, const char* key, int32_t valueType, void* clientData), void* clientData);
/* Borrowed: owned by the cabinet. */
FOLVANE_API DUText DUCabGetText(DUCab cab, const char* key);
/* Takes the text over. */
FOLVANE_API void DUCabPutText(DUCab cab, const char* key, DUText text);
FOLVANE_API int32_t DUCabGetInt(DUCab cab, const char* key, int32_t defaultValue);
FOLVANE_API void DUCabPutInt(DUCab cab, const char* key, int32_t value);
FOLVANE_API DUBool DUCabGetBool(DUCab cab, const char* key, DUBool defaultValue);
FOLVANE_API void DUCabPutBool(DUCab cab, const char* key, DUBool value);
FOLVANE_API DUAtom DUCabGetAtom(DUCab cab, const char* key, DUAtom defaultValue);
FOLVANE_API void DUCabPutAtom(DUCab cab, const char* key, DUAtom value);
FOLVANE_API double DUCabGetDouble(DUCab cab, const char* key, double defaultValue);
FOLVANE_API void DUCabPutDouble(DUCab cab, const char* key, double value);
/* Borrowed: owned by the cabinet; null when absent. */
FOLVANE_API const char* DUCabGetString(DUCab cab, const char* key);
/* Stores an engine-owned copy. */
FOLVANE_API void DUCabPutString(DUCab cab, const char* key, const char* value);
/* Borrowed: owned by the parent; null when absent. */
FOLVANE_API DUCab DUCabGetCab(DUCab cab, const char* key);
/* Takes sub over. */
FOLVANE_API void DUCabPutCab(DUCab cab, const char* key, DUCab sub);
FOLVANE_API void* DUCabGetPointer(DUCab cab, const char* key, const char* typeName);
FOLVANE_API void DUCabPutPointer(DUCab cab, const char* key, const char* typeName, void* ptr, void (*destroy)(void*));
FOLVANE_API DUBool DUCabKnown(DUCab cab, const char* key);
FOLVANE_API int32_t DUCabNumKeys(DUCab cab);
FOLVANE_API void DUCabRemove(DUCab cab, const char* key);
FOLVANE_API void DUCabCopy(DUCab src, DUCab dst);
/* Modes: 4 copy every key, 5 add only absent keys, 6 replace only present keys. */
FOLVANE_API void DUCabMunge(DUCab dst, DUCab src, int32_t mode);

/* ---- fixed-point and matrix maths ---- */
FOLVANE_API DUFixed FloatToDUFixed(double x);
FOLVANE_API float DUFixedToFloat(DUFixed f);
FOLVANE_API DUFixed DUFixedMul(DUFixed a, DUFixed b);
FOLVANE_API DUFixed DUFixedDiv(DUFixed a, DUFixed b);
/* result applies m2 first, then m1; result may alias an input. */
FOLVANE_API void DUFixedMatrixConcat(_t_DUFixedMatrix* result, const _t_DUFixedMatrix* m1, const _t_DUFixedMatrix* m2);
FOLVANE_API void DURealMatrixConcat(_t_DURealMatrix* result, const _t_DURealMatrix* m1, const _t_DURealMatrix* m2);
FOLVANE_API void DUFixedMatrixTransform(_t_DUFixedPoint* result, const _t_DUFixedMatrix* m, const _t_DUFixedPoint* p);
FOLVANE_API void DUFixedMatrixTransformRect(_t_DUFixedRect* result, const _t_DUFixedMatrix* m, const _t_DUFixedRect* r);
FOLVANE_API void DURealMatrixTransformRect(_t_DURealRect* result, const _t_DURealMatrix* m, const _t_DURealRect* r);
FOLVANE_API void DUFixedMatrixInvert(_t_DUFixedMatrix* result, const _t_DUFixedMatrix* m);

FOLVANE_END_DECLS

#endif

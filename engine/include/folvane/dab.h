/* Object layer: PDF objects of a document as 64-bit values
 * (DabObj, passed by value; the null object is {0, 0}). References are
 * resolved everywhere; dictionary keys are atoms. Calls that take a
 * dictionary also take a stream (its dictionary) and the handles of
 * annotations, actions, bookmarks, file specifications and name trees.
 * Objects of one document may not be stored into another (0x40000002); copy
 * them with DabObjCopy.
 *
 * Ownership: object values are not reference-counted by callers. Indirect
 * handles live as long as the document; direct handles live until the
 * document closes or is re-bound by a save (then they answer invalid). */
#ifndef FOLVANE_DAB_H
#define FOLVANE_DAB_H

#include "types.h"

/* Type codes answered by DabObjGetType. */
enum {
  DAB_T_NULL = 0,
  DAB_T_INTEGER = 1,
  DAB_T_FIXED = 2, /* real */
  DAB_T_BOOLEAN = 3,
  DAB_T_NAME = 4,
  DAB_T_STRING = 5,
  DAB_T_DICT = 6,
  DAB_T_ARRAY = 7,
  DAB_T_STREAM = 8
};

/* Modes of DabStreamOpenStm. */
enum {
  DAB_STM_RAW = 0, /* decrypted but still encoded */
  DAB_STM_DECODED = 2 /* every filter applied */
};

FOLVANE_BEGIN_DECLS

/* Enumeration procedure of DabObjEnum and DDNameTreeEnum: answer false to stop. */
typedef DUBool (*DabObjEnumProc)(DabObj key, DabObj value, void* clientData);

/* ---- documents and roots ---- */
/* Borrowed (object of doc). The catalog; raises 0x40030003 when the trailer
 * has no dictionary /Root. */
FOLVANE_API DabObj DabDocGetRoot(DabDoc doc);
/* Borrowed. The trailer's /Info dictionary or the null object; creates nothing. */
FOLVANE_API DabObj DabDocGetInfoDict(DabDoc doc);
/* Borrowed until the document closes. Null for the null object. */
FOLVANE_API DabDoc DabObjGetDoc(DabObj obj);
/* Drops the copy tables whose target is doc (see DabObjCopy). */
FOLVANE_API void DabObjClearCopyTbl(DabDoc doc);

/* ---- constructors: indirect true = new indirect object, false = direct
 * object in the document's handle arena (valid until close or re-bind) ---- */
/* {0, 0}; never raises. */
FOLVANE_API DabObj DabNewNull(void);
FOLVANE_API DabObj DabNewBoolean(DabDoc doc, DUBool indirect, DUBool value);
FOLVANE_API DabObj DabNewInteger(DabDoc doc, DUBool indirect, int32_t value);
/* A real of value / 65536. */
FOLVANE_API DabObj DabNewFixed(DabDoc doc, DUBool indirect, DUFixed value);
FOLVANE_API DabObj DabNewFloat(DabDoc doc, DUBool indirect, float value);
FOLVANE_API DabObj DabNewName(DabDoc doc, DUBool indirect, DUAtom name);
/* Bytes as given (copied), zeros allowed. */
FOLVANE_API DabObj DabNewString(DabDoc doc, DUBool indirect, const char* bytes, int32_t length);
FOLVANE_API DabObj DabNewDict(DabDoc doc, DUBool indirect, int32_t capacity);
FOLVANE_API DabObj DabNewArray(DabDoc doc, DUBool indirect, int32_t capacity);
/* Always indirect; dictionary = copy of attributes (null object = empty).
 * Reads source after skipping sourceStart bytes, length bytes or to the end
 * when -1; the caller still owns and closes source. sourceIsDecoded: the
 * engine encodes with /Filter (FlateDecode or none; others raise
 * 0x40000002); false stores the bytes as given. /Length set by the engine. */
FOLVANE_API DabObj DabNewStream(DabDoc doc, DUBool indirect, DUStm source, int64_t sourceStart, DUBool sourceIsDecoded, DabObj attributes, DabObj encodeParms, int64_t length);

/* ---- reading values ---- */
/* DAB_T_*; never raises (a stale handle answers 0). References answer the
 * type of the object they name. */
FOLVANE_API int32_t DabObjGetType(DabObj obj);
/* True for indirect objects. */
FOLVANE_API DUBool DabObjIsIndirect(DabObj obj);
/* The object number; 0 for direct objects. */
FOLVANE_API int32_t DabObjGetID(DabObj obj);
/* Identity, never value: same indirect object or same direct object; two
 * null objects are equal. Never raises. */
FOLVANE_API DUBool DabObjEqual(DabObj a, DabObj b);
/* Integers, and reals truncated toward zero; others raise 0x4001000A. */
FOLVANE_API int32_t DabIntegerValue(DabObj obj);
/* Numbers as fixed (saturated); others raise 0x4001000A. */
FOLVANE_API DUFixed DabFixedValue(DabObj obj);
/* Booleans; others raise 0x40010009. */
FOLVANE_API DUBool DabBooleanValue(DabObj obj);
/* Names; others raise 0x4001000B. */
FOLVANE_API DUAtom DabNameValue(DabObj obj);
/* Borrowed while the object lives: the string's bytes followed by a zero
 * byte (may contain zeros); length through lengthOut. Others raise 0x4001000C. */
FOLVANE_API const char* DabStringValue(DabObj obj, int32_t* lengthOut);

/* ---- dictionaries (non-dictionaries raise 0x4001000E) ---- */
/* Borrowed. The value (references resolved) or the null object when absent. */
FOLVANE_API DabObj DabDictGet(DabObj dict, DUAtom key);
/* The key is present with a non-null value. */
FOLVANE_API DUBool DabDictKnown(DabObj dict, DUAtom key);
/* Stores or replaces; the null object removes the key. A direct value is
 * stored by reference (shared until the next save; copy first). */
FOLVANE_API void DabDictPut(DabObj dict, DUAtom key, DabObj value);
/* An absent key is fine. */
FOLVANE_API void DabDictRemove(DabObj dict, DUAtom key);
FOLVANE_API void DabDictRemoveKeyString(DabObj dict, const char* key);
FOLVANE_API int32_t DabDictLength(DabObj dict);
/* Borrowed. The value at index in the engine's entry order (DabObjEnum's). */
FOLVANE_API DabObj DabDictGetValueObj(DabObj dict, int32_t index);

/* ---- arrays (non-arrays raise 0x4001000D) ---- */
FOLVANE_API int32_t DabArrayLength(DabObj array);
/* Borrowed. The null object outside 0..length-1. */
FOLVANE_API DabObj DabArrayGet(DabObj array, int32_t index);
/* index == length appends; beyond raises 0x40000002. */
FOLVANE_API void DabArrayPut(DabObj array, int32_t index, DabObj value);
/* Engine's addition: inserts before index (index == length appends). */
FOLVANE_API void DabArrayInsert(DabObj array, int32_t index, DabObj value);
/* Engine's addition: removes element index. */
FOLVANE_API void DabArrayRemoveNth(DabObj array, int32_t index);

/* ---- streams, enumeration, copies ---- */
/* Borrowed. The stream's dictionary (same handle underneath); a non-stream
 * raises 0x4001000F. */
FOLVANE_API DabObj DabStreamDict(DabObj stream);
/* Owned: close with DUStmClose. mode DAB_STM_DECODED or DAB_STM_RAW (others
 * raise 0x40000002); an unauthenticated encrypted document raises 0x40030027. */
FOLVANE_API DUStm DabStreamOpenStm(DabObj stream, int32_t mode);
/* Dictionaries: each entry, key as a name object; arrays: each element with
 * an integer object of its index as key. Answers false when proc stopped the
 * walk, true otherwise (other types: true without calls). A raise from proc
 * propagates. */
FOLVANE_API DUBool DabObjEnum(DabObj obj, DUBool (*proc)(DabObj key, DabObj value, void* clientData), void* clientData);
/* A copy in dest. Same document and copyIndirect false: deep copy of the
 * direct parts, indirect references shared. Otherwise reachable indirect
 * objects are copied once per copy table (source -> dest, kept until
 * DabObjClearCopyTbl(dest)). Engine's choice: references to page objects of
 * another document become the null object. Direct unless obj is indirect. */
FOLVANE_API DabObj DabObjCopy(DabObj obj, DabDoc dest, DUBool copyIndirect);

FOLVANE_END_DECLS

#endif

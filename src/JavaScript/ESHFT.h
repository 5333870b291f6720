// The script engine's table "ESHFT" version 1 as the script layer and the
// engine plug-in both see it: entry N at byte 8·N, one procedure type per
// entry, and the records that cross it. Header only, so the plug-in shares
// the layouts without linking the application.
#pragma once

#include "DVAPI/DVScriptTimeout.h"

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kESHFTVersion = 1;

// A script value: a handle of the engine's, valid during the native call
// or the script run that made it. 0 stands for a missing value.
typedef int64_t ESValue;
// An object is a value that holds an object.
typedef ESValue ESObject;
typedef struct _t_ESContextRec* ESContext;

// Type codes of the type test.
enum : int32_t {
  kESTypeObject = 0,
  kESTypeNumber = 1,
  kESTypeNumber2 = 2,
  kESTypeString = 3,
  kESTypeNull = 5,
  kESTypeUndefined = 6
};

typedef DUBool (*ESGetterProc)(ESContext cx, ESObject object, int64_t propertyId, ESValue* value);
typedef DUBool (*ESSetterProc)(ESContext cx, ESObject object, int64_t propertyId, ESValue* value);
typedef DUBool (*ESMethodProc)(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                               ESValue* result);
typedef DUBool (*ESFinalizeProc)(ESContext cx, ESObject object);
// Fills buffer with up to size bytes; answers how many, fewer only at the
// end, or -1 when the source failed.
typedef int64_t (*ESReadProc)(void* client, char* buffer, int64_t size);

struct ESMethodRec {
  uint32_t size; // 24
  DUAtom name;
  uint32_t argCount; // as announced; the procedure gets the count passed
  uint32_t pad12;
  ESMethodProc proc; // may be null: the method exists and does nothing
};
static_assert(sizeof(ESMethodRec) == 24);
static_assert(offsetof(ESMethodRec, argCount) == 8);
static_assert(offsetof(ESMethodRec, proc) == 16);

struct ESPropertyRec {
  uint32_t size; // 32
  DUAtom name;
  ESGetterProc getter;
  ESSetterProc setter; // null when read-only
  uint16_t readOnly;
  uint8_t pad26[6];
};
static_assert(sizeof(ESPropertyRec) == 32);
static_assert(offsetof(ESPropertyRec, getter) == 8);
static_assert(offsetof(ESPropertyRec, setter) == 16);
static_assert(offsetof(ESPropertyRec, readOnly) == 24);

// A class whose objects keep the address they are made with and are
// finalized by the class's procedure.
struct ESClassRec {
  uint32_t size; // 48
  DUAtom name;
  uint8_t zero8[24];
  ESFinalizeProc finalize;
  uint32_t zero40;
  uint16_t flag44; // 1
  uint8_t zero46[2];
};
static_assert(sizeof(ESClassRec) == 48);
static_assert(offsetof(ESClassRec, finalize) == 32);
static_assert(offsetof(ESClassRec, zero40) == 40);
static_assert(offsetof(ESClassRec, flag44) == 44);

// The record of the event a script runs in; zeroed before use.
struct ESEventRec {
  uint32_t size; // 104 when set; 0 in a report means no event
  uint32_t pad4;
  DUText type;
  DUText name;
  DDDoc target;
  uint8_t reserved32[8];
  DUText attached;
  uint8_t reserved48[50];
  uint16_t result;
  uint8_t reserved100[4];
};
static_assert(sizeof(ESEventRec) == 104);
static_assert(offsetof(ESEventRec, type) == 8);
static_assert(offsetof(ESEventRec, name) == 16);
static_assert(offsetof(ESEventRec, target) == 24);
static_assert(offsetof(ESEventRec, attached) == 40);
static_assert(offsetof(ESEventRec, result) == 98);

// One named procedure type per entry.
#define ESHFT_ENTRIES(X)                                                                           \
  X(1, CreateClass, DUBool, (const char* name, int32_t privateSize))                               \
  X(2, AddMethod, DUBool, (const char* className, const ESMethodRec* method))                      \
  X(3, AddProperty, DUBool, (const char* className, const ESPropertyRec* property))                \
  X(4, CreateObject, ESObject,                                                                     \
    (ESContext cx, DUAtom classAtom, const char* globalName, ESObject parent,                      \
     const void* privateData))                                                                     \
  X(5, GetPrivate, void*, (ESContext cx, ESObject object))                                         \
  X(6, ValueToBool, DUBool, (ESContext cx, ESValue value, int16_t * out))                          \
  X(7, ValueToInt, DUBool, (ESContext cx, ESValue value, int32_t * out))                           \
  X(8, ValueToNumber, DUBool, (ESContext cx, ESValue value, double* out))                          \
  X(9, ValueToText, DUText, (ESContext cx, ESValue value))                                         \
  X(10, ValueToObject, ESObject, (ESContext cx, ESValue value))                                    \
  X(11, BoolValue, ESValue, (DUBool b))                                                            \
  X(12, IntValue, ESValue, (int32_t i))                                                            \
  X(13, NumberValue, ESValue, (ESContext cx, double d))                                            \
  X(14, TextValue, ESValue, (ESContext cx, DUText text))                                           \
  X(15, ObjectValue, ESValue, (ESObject object))                                                   \
  X(16, NewArray, ESValue, (ESContext cx, int32_t count, const ESValue* values))                   \
  X(17, TypeTest, DUBool, (ESValue value, int32_t typeCode))                                       \
  X(18, IsArray, DUBool, (ESContext cx, ESObject object))                                          \
  X(19, ArrayLength, DUBool, (ESContext cx, ESObject array, int32_t * count))                      \
  X(20, ArrayElement, DUBool, (ESContext cx, ESObject array, int32_t index, ESValue * value))      \
  X(21, BeginEvent, void, (DDDoc doc, const ESEventRec* event))                                    \
  X(22, EndEvent, void, (DDDoc doc))                                                               \
  X(23, CurrentEvent, DUBool, (DDDoc doc, ESEventRec * event))                                     \
  X(24, NamedProperty, DUBool, (ESContext cx, ESObject object, const char* name, ESValue* value))  \
  X(25, RunScript, DUBool, (DDDoc doc, const char* script, ESValue* result))                       \
  X(26, GlobalContext, ESContext, (void* none))                                                    \
  X(27, EmptyValue, int32_t, (ESContext cx))                                                       \
  X(28, Raise, void, (ESContext cx, int32_t type, DUText text, int32_t zero))                      \
  X(29, CreateClassWithFinalize, DUBool, (const ESClassRec* record))                               \
  X(35, GlobalObject, ESObject, ())                                                                \
  X(37, SetNamedProperty, DUBool, (ESContext cx, ESObject object, DUText name, ESValue * value))   \
  X(43, PrintQuery, int32_t, (void* none, int32_t what))                                           \
  X(44, ScriptsDisabled, DUBool, (DDDoc doc))                                                      \
  X(45, ObjectClass, DUAtom, (ESContext cx, ESObject object))                                      \
  X(46, ValueToUnicode, const uint16_t*, (ESContext cx, ESValue value, int32_t * count))           \
  X(47, Utf8Value, ESValue, (ESContext cx, const char* bytes, int64_t length))                     \
  X(48, ReadUtf8Value, ESValue,                                                                    \
    (ESContext cx, int64_t limit, int64_t sizeHint, ESReadProc read, void* client))

#define ESHFT_TYPEDEF(n, name, result, args) typedef result(*ES##name##Proc) args;
ESHFT_ENTRIES(ESHFT_TYPEDEF)
#undef ESHFT_TYPEDEF

enum : uint32_t {
#define ESHFT_INDEX(n, name, result, args) kES##name = n,
  ESHFT_ENTRIES(ESHFT_INDEX)
#undef ESHFT_INDEX
      kESHFTCount = 49 // entries 0..48
};

// Entry `index` of the table, typed; null when the table or entry is missing.
template <class Proc> inline Proc ESHFTEntry(HFT table, uint32_t index)
{
  return table ? reinterpret_cast<Proc>(table[index]) : nullptr;
}

// The table seen as a record: entry N at byte 8·N.
struct ESHFTView {
  void* unused0;
  ESCreateClassProc createClass;
  ESAddMethodProc addMethod;
  ESAddPropertyProc addProperty;
  ESCreateObjectProc createObject;
  ESGetPrivateProc getPrivate;
  ESValueToBoolProc valueToBool;
  ESValueToIntProc valueToInt;
  ESValueToNumberProc valueToNumber;
  ESValueToTextProc valueToText;
  ESValueToObjectProc valueToObject;
  ESBoolValueProc boolValue;
  ESIntValueProc intValue;
  ESNumberValueProc numberValue;
  ESTextValueProc textValue;
  ESObjectValueProc objectValue;
  ESNewArrayProc newArray;
  ESTypeTestProc typeTest;
  ESIsArrayProc isArray;
  ESArrayLengthProc arrayLength;
  ESArrayElementProc arrayElement;
  ESBeginEventProc beginEvent;
  ESEndEventProc endEvent;
  ESCurrentEventProc currentEvent;
  ESNamedPropertyProc namedProperty;
  ESRunScriptProc runScript;
  ESGlobalContextProc globalContext;
  ESEmptyValueProc emptyValue;
  ESRaiseProc raise;
  ESCreateClassWithFinalizeProc createClassWithFinalize;
  void* unused30;
  void* unused31;
  void* unused32;
  void* unused33;
  void* unused34;
  ESGlobalObjectProc globalObject;
  void* unused36;
  ESSetNamedPropertyProc setNamedProperty;
  void* unused38;
  void* unused39;
  void* unused40;
  void* unused41;
  void* unused42;
  ESPrintQueryProc printQuery;
  ESScriptsDisabledProc scriptsDisabled;
  ESObjectClassProc objectClass;
  // Large values without an engine text in between. The text of a value as
  // host-order UTF-16 units, borrowed until the call or run that made the
  // value ends; none where entry 9 gives none.
  ESValueToUnicodeProc valueToUnicode;
  // The string value of UTF-8 bytes, read as entry 14 reads a text made from
  // them in that encoding.
  ESUtf8ValueProc utf8Value;
  // Entry 47 over up to `limit` bytes pulled from `read` in blocks, so a
  // large value is never held as bytes and as a string at once; sizeHint,
  // when above 0, is the expected byte count. 0 when the source failed or
  // the bytes need the engine's text route (then read them again for it).
  ESReadUtf8ValueProc readUtf8Value;
};
static_assert(sizeof(ESHFTView) == 8 * kESHFTCount);
static_assert(offsetof(ESHFTView, createClass) == 0x8);
static_assert(offsetof(ESHFTView, addMethod) == 0x10);
static_assert(offsetof(ESHFTView, addProperty) == 0x18);
static_assert(offsetof(ESHFTView, createObject) == 0x20);
static_assert(offsetof(ESHFTView, getPrivate) == 0x28);
static_assert(offsetof(ESHFTView, valueToBool) == 0x30);
static_assert(offsetof(ESHFTView, valueToInt) == 0x38);
static_assert(offsetof(ESHFTView, valueToNumber) == 0x40);
static_assert(offsetof(ESHFTView, valueToText) == 0x48);
static_assert(offsetof(ESHFTView, valueToObject) == 0x50);
static_assert(offsetof(ESHFTView, boolValue) == 0x58);
static_assert(offsetof(ESHFTView, intValue) == 0x60);
static_assert(offsetof(ESHFTView, numberValue) == 0x68);
static_assert(offsetof(ESHFTView, textValue) == 0x70);
static_assert(offsetof(ESHFTView, objectValue) == 0x78);
static_assert(offsetof(ESHFTView, newArray) == 0x80);
static_assert(offsetof(ESHFTView, typeTest) == 0x88);
static_assert(offsetof(ESHFTView, isArray) == 0x90);
static_assert(offsetof(ESHFTView, arrayLength) == 0x98);
static_assert(offsetof(ESHFTView, arrayElement) == 0xa0);
static_assert(offsetof(ESHFTView, beginEvent) == 0xa8);
static_assert(offsetof(ESHFTView, endEvent) == 0xb0);
static_assert(offsetof(ESHFTView, currentEvent) == 0xb8);
static_assert(offsetof(ESHFTView, namedProperty) == 0xc0);
static_assert(offsetof(ESHFTView, runScript) == 0xc8);
static_assert(offsetof(ESHFTView, globalContext) == 0xd0);
static_assert(offsetof(ESHFTView, emptyValue) == 0xd8);
static_assert(offsetof(ESHFTView, raise) == 0xe0);
static_assert(offsetof(ESHFTView, createClassWithFinalize) == 0xe8);
static_assert(offsetof(ESHFTView, globalObject) == 0x118);
static_assert(offsetof(ESHFTView, setNamedProperty) == 0x128);
static_assert(offsetof(ESHFTView, printQuery) == 0x158);
static_assert(offsetof(ESHFTView, scriptsDisabled) == 0x160);
static_assert(offsetof(ESHFTView, objectClass) == 0x168);
static_assert(offsetof(ESHFTView, valueToUnicode) == 0x170);
static_assert(offsetof(ESHFTView, utf8Value) == 0x178);
static_assert(offsetof(ESHFTView, readUtf8Value) == 0x180);

inline const ESHFTView* ESHFTGetView(HFT table)
{
  return reinterpret_cast<const ESHFTView*>(table);
}

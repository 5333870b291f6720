/*
 * Supplies the C-style functions that native callers reach through an array of pointers, which
 * EScriptFillTable fills. Values and objects cross this boundary as integer handles into the
 * shared runtime's slots: a typical entry looks a handle up, tests what the slot holds and pushes
 * a new handle for its result. A class must exist before members are added or objects are made,
 * because those entries look it up by name or atom. Entries that fail answer 0 or null, and leave
 * it to the native caller to report a script error through raise.
 */
#include "EScriptTable.h"

#include "EScriptEngine.h"
#include "EScriptObject.h"
#include "EScriptRuntime.h"
#include "EScriptStreamText.h"

#include <QByteArrayView>
#include <QJSValue>
#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

EScriptRuntime& rt()
{
  return EScriptRuntime::shared();
}

// Answers of entries 26 and 35: a named global object for every engine.
ESContext globalContext()
{
  // Only the address matters: no other live object can share it, and this code compares it without
  // ever reading through it.
  static char marker;
  return reinterpret_cast<ESContext>(&marker);
}
// Never a live handle: its generation is 0.
constexpr ESObject kGlobalObject = 1;

// The engine of a context; without one, the engine of the call under way,
// else the one for no document.
EScriptEngine* engineOf(ESContext cx)
{
  if (EScriptEngine* engine = rt().engineOf(cx))
    return engine;
  if (EScriptEngine* engine = rt().currentEngine())
    return engine;
  return rt().engineFor(nullptr);
}

// The slot sits in a vector, so the pointer holds only until the next push, which may move the
// slots, or until the slot's frame is closed.
const EScriptValues::Slot* slotOf(ESValue value)
{
  return rt().values().find(value);
}

// A dead handle reads as undefined here, so a caller can test the answer without checking the
// handle first.
QJSValue valueOf(ESValue value)
{
  const EScriptValues::Slot* slot = slotOf(value);
  return slot ? slot->value : QJSValue();
}

// The value is pushed without an owner, which marks it as usable with the objects of every engine;
// see the owner test in setNamedProperty.
ESValue pushPlain(const QJSValue& value)
{
  return rt().values().push(value);
}

DUBool createClass(const char* name, int32_t privateSize)
{
  if (!name)
    return 0;
  rt().createClass(name, privateSize);
  return 1;
}

// The class a member record goes to and the member's name, when both are
// known and the record is whole.
template <class Rec>
EScriptClass* memberTarget(const char* className, const Rec* rec, const char** name)
{
  // The size test comes before any other field is read: a shorter record would be read past its
  // end, while a longer one passes. The name is known only through the host's atomGetString, so
  // without that import no member can be added.
  EScriptClass* cls = className ? rt().findClass(std::string(className)) : nullptr;
  if (!cls || !rec || rec->size < sizeof(Rec) || !rt().imports().atomGetString)
    return nullptr;
  *name = rt().imports().atomGetString(rec->name);
  return *name ? cls : nullptr;
}

DUBool addMethod(const char* className, const ESMethodRec* rec)
{
  const char* name = nullptr;
  EScriptClass* cls = memberTarget(className, rec, &name);
  if (!cls)
    return 0;
  // The record is copied, and its name goes to the same index of methodNames. The two lists must
  // grow together, or names and methods would no longer match.
  cls->methods.push_back(*rec);
  cls->methodNames.emplace_back(name);
  return 1;
}

DUBool addProperty(const char* className, const ESPropertyRec* rec)
{
  const char* name = nullptr;
  EScriptClass* cls = memberTarget(className, rec, &name);
  if (!cls)
    return 0;
  // The setter is dropped from a copy, so the caller's record stays as it was and later code can
  // tell a read-only property by its null setter alone.
  ESPropertyRec copy = *rec;
  if (copy.readOnly)
    copy.setter = nullptr;
  cls->properties.push_back(copy);
  cls->propertyNames.emplace_back(name);
  return 1;
}

ESObject createObject(ESContext cx, DUAtom classAtom, const char* globalName, ESObject parent,
                      const void* privateData)
{
  EScriptClass* cls = rt().findClass(classAtom);
  if (!cls)
    return 0;
  // A global is only recorded with the runtime here, not built in an engine. It needs a name,
  // since scripts have no other way to reach it, and the caller gets the fixed kGlobalObject back
  // instead of a handle of its own.
  if (cx == globalContext() || parent == kGlobalObject) {
    if (!globalName)
      return 0;
    EScriptGlobal global{cls, QString::fromUtf8(globalName), {}};
    // Without a finalize function the private data is a plain block of privateSize bytes, copied
    // from the caller. It is zeroed first, so a null privateData leaves a block of zeros.
    if (!cls->finalize) {
      global.bytes.assign(size_t(cls->privateSize), 0);
      if (privateData && cls->privateSize > 0)
        std::memcpy(global.bytes.data(), privateData, size_t(cls->privateSize));
    }
    rt().addGlobal(std::move(global));
    return kGlobalObject;
  }
  EScriptEngine* engine = engineOf(cx);
  // The native side is shared: it is handed both to the script object and to the push of its
  // handle.
  auto native = std::make_shared<EScriptObject>(cls, privateData);
  const QJSValue object = engine->newObject(*cls, native);
  if (globalName)
    engine->js().globalObject().setProperty(QString::fromUtf8(globalName), object);
  return engine->push(object, native);
}

void* getPrivate(ESContext, ESObject object)
{
  EScriptValues::Slot* slot = rt().values().find(object);
  if (!slot)
    return nullptr;
  // This case comes first because an object being finalized has no script value left, so the
  // lookup below could not find its native side.
  if (slot->finalizing)
    return slot->finalizing->privateData();
  // Objects that arrive through arrayElement or namedProperty are pushed without their native
  // side. It is looked up on first use through the owning engine and kept in the slot, so later
  // calls find it at once.
  if (!slot->native && slot->value.isObject()) {
    EScriptEngine* engine =
        rt().engineOf(reinterpret_cast<ESContext>(const_cast<void*>(slot->owner)));
    if (engine)
      slot->native = engine->nativeOf(slot->value);
  }
  return slot->native ? slot->native->privateData() : nullptr;
}

// Undefined and null count as a failed conversion, not as false, and leave out untouched. A null
// out is allowed and only asks whether the value converts.
DUBool valueToBool(ESContext, ESValue value, int16_t* out)
{
  const EScriptValues::Slot* slot = slotOf(value);
  if (!slot || slot->value.isUndefined() || slot->value.isNull())
    return 0;
  if (out)
    *out = slot->value.toBool() ? 1 : 0;
  return 1;
}

// Accepts numbers, booleans and strings that read as a number: true gives 1 and "12" gives 12,
// while "abc" becomes NaN and fails. Objects are refused before toNumber, so no script code of
// theirs runs here. Infinity passes, and each caller decides about it.
bool numberOf(ESValue value, double* out)
{
  const EScriptValues::Slot* slot = slotOf(value);
  if (!slot || !(slot->value.isNumber() || slot->value.isBool() || slot->value.isString()))
    return false;
  const double d = slot->value.toNumber();
  if (std::isnan(d))
    return false;
  *out = d;
  return true;
}

DUBool valueToInt(ESContext, ESValue value, int32_t* out)
{
  double d = 0;
  if (!numberOf(value, &d) || !std::isfinite(d))
    return 0;
  // The range is tested before the cast, because casting a double that does not fit an int32_t is
  // undefined. Fractions are cut toward zero: 3.9 gives 3, -3.9 gives -3, and 3e9 gives
  // 2147483647. Infinities were refused above and are not clamped.
  if (out)
    *out = d >= double(std::numeric_limits<int32_t>::max())   ? std::numeric_limits<int32_t>::max()
           : d <= double(std::numeric_limits<int32_t>::min()) ? std::numeric_limits<int32_t>::min()
                                                              : int32_t(d);
  return 1;
}

// Unlike valueToInt, this lets an infinity through.
DUBool valueToNumber(ESContext, ESValue value, double* out)
{
  double d = 0;
  if (!numberOf(value, &d))
    return 0;
  if (out)
    *out = d;
  return 1;
}

// Only undefined or a dead handle gives no text; a null value gives the text "null".
DUText valueToText(ESContext, ESValue value)
{
  const EScriptValues::Slot* slot = slotOf(value);
  if (!slot || slot->value.isUndefined())
    return nullptr;
  return rt().newText(slot->value.toString());
}

// The characters belong to the slot's text, so the pointer is good while the slot lives and the
// caller must not free it. They lie outside the slot itself, so they stay in place when the vector
// of slots grows.
const uint16_t* valueToUnicode(ESContext, ESValue value, int32_t* count)
{
  EScriptValues::Slot* slot = rt().values().find(value);
  if (!slot || slot->value.isUndefined() || !count)
    return nullptr;
  // A string value shares its characters with the script's string.
  if (slot->text.isNull())
    slot->text = slot->value.toString();
  // A QString can be longer than an int32_t can count, and such a text is refused rather than
  // given a wrong length.
  if (slot->text.size() > std::numeric_limits<int32_t>::max())
    return nullptr;
  *count = int32_t(slot->text.size());
  return reinterpret_cast<const uint16_t*>(slot->text.utf16());
}

// Null bytes are refused even with length 0. An answer of 0 also covers bytes the decoder does not
// take, so it does not by itself mean a bad argument.
ESValue utf8Value(ESContext, const char* bytes, int64_t length)
{
  if (!bytes || length < 0)
    return 0;
  std::optional<QString> text = EScriptDecodeUtf8(QByteArrayView(bytes, qsizetype(length)));
  return text ? pushPlain(QJSValue(std::move(*text))) : 0;
}

ESValue readUtf8Value(ESContext, int64_t limit, int64_t sizeHint, ESReadProc read, void* client)
{
  std::optional<QString> text = EScriptReadUtf8(limit, sizeHint, read, client);
  // The text is moved into the value, so a large string is not held twice.
  return text ? pushPlain(QJSValue(std::move(*text))) : 0;
}

// Objects and values share one kind of handle, so a successful conversion answers the same handle.
// It makes no new slot and lives no longer than the value did.
ESObject valueToObject(ESContext, ESValue value)
{
  const EScriptValues::Slot* slot = slotOf(value);
  return slot && slot->value.isObject() ? value : 0;
}

ESValue boolValue(DUBool b)
{
  // The comparison makes a C++ bool, so the script gets true or false; passing an integer straight
  // on would make a number.
  return pushPlain(QJSValue(b != 0));
}

ESValue intValue(int32_t i)
{
  return pushPlain(QJSValue(i));
}

ESValue numberValue(ESContext, double d)
{
  return pushPlain(QJSValue(d));
}

ESValue textValue(ESContext, DUText text)
{
  return pushPlain(QJSValue(rt().textString(text)));
}

// Only checks that the handle is live, then answers it unchanged.
ESValue objectValue(ESObject object)
{
  return slotOf(object) ? object : 0;
}

ESValue newArray(ESContext cx, int32_t count, const ESValue* values)
{
  EScriptEngine* engine = engineOf(cx);
  // A negative count makes an empty array. With null values the array still has n as its length,
  // but no element is set.
  const uint32_t n = count > 0 ? uint32_t(count) : 0;
  QJSValue array = engine->js().newArray(n);
  for (uint32_t i = 0; values && i < n; ++i)
    array.setProperty(i, engine->valueOf(values[i]));
  return engine->push(array);
}

DUBool typeTest(ESValue value, int32_t code)
{
  const EScriptValues::Slot* slot = slotOf(value);
  // A missing value is both: the methods test missing arguments as null.
  if (!slot)
    return code == kESTypeNull || code == kESTypeUndefined;
  const QJSValue& v = slot->value;
  // Null answers to its own code and not to the object code, unlike typeof in a script. Arrays are
  // objects too, so isArray is needed to tell them apart.
  switch (code) {
  case kESTypeObject:
    return v.isObject();
  case kESTypeNumber:
  case kESTypeNumber2:
    return v.isNumber();
  case kESTypeString:
    return v.isString();
  case kESTypeNull:
    return v.isNull();
  case kESTypeUndefined:
    return v.isUndefined();
  default:
    return 0;
  }
}

DUBool isArray(ESContext, ESObject object)
{
  return valueOf(object).isArray();
}

DUBool arrayLength(ESContext, ESObject array, int32_t* count)
{
  const QJSValue v = valueOf(array);
  if (!v.isArray())
    return 0;
  if (count)
    *count = v.property(QStringLiteral("length")).toInt();
  return 1;
}

DUBool arrayElement(ESContext, ESObject array, int32_t index, ESValue* value)
{
  const EScriptValues::Slot* slot = slotOf(array);
  if (!slot || !slot->value.isArray() || index < 0 || !value)
    return 0;
  // An index past the end still succeeds and gives a handle to undefined. The element is pushed
  // with the array's owner, since an object inside it belongs to the same engine; push drops the
  // owner for plain values.
  const QJSValue element = slot->value.property(quint32(index));
  *value = rt().values().push(element, slot->owner);
  return 1;
}

void beginEvent(DDDoc doc, const ESEventRec* event)
{
  if (event)
    rt().beginEvent(doc, *event);
}

void endEvent(DDDoc doc)
{
  rt().endEvent(doc);
}

DUBool currentEvent(DDDoc doc, ESEventRec* event)
{
  return rt().currentEvent(doc, event) ? 1 : 0;
}

// The answer tells whether the lookup could be made, not whether the property exists: for an
// absent one it is 1 with *value set to 0.
DUBool namedProperty(ESContext, ESObject object, const char* name, ESValue* value)
{
  const EScriptValues::Slot* slot = slotOf(object);
  if (!slot || !slot->value.isObject() || !name || !value)
    return 0;
  const QJSValue v = slot->value.property(QString::fromUtf8(name));
  // An absent or undefined property is a missing value.
  *value = v.isUndefined() ? 0 : rt().values().push(v, slot->owner);
  return 1;
}

DUBool runScript(DDDoc doc, const char* script, ESValue* result)
{
  // Cleared first, so the caller does not read an old handle when the script is null.
  if (result)
    *result = 0;
  if (!script)
    return 0;
  // With no document a script nested in a call runs in the caller's
  // engine, so that its value can go back to the caller's script.
  EScriptEngine* engine = doc ? rt().engineFor(doc) : engineOf(nullptr);
  return rt().run(engine, QString::fromUtf8(script), result) ? 1 : 0;
}

ESContext globalContextEntry(void*)
{
  return globalContext();
}

int32_t emptyValue(ESContext)
{
  return 0;
}

void raise(ESContext cx, int32_t, DUText text, int32_t)
{
  // Only a native call can throw into its script.
  EScriptEngine* engine = rt().engineOf(cx);
  if (!engine)
    engine = rt().currentEngine();
  // The error is dropped unless the chosen engine is the one whose call is under way. A context
  // naming a different engine therefore raises nothing.
  if (!engine || rt().currentEngine() != engine)
    return;
  engine->raise(rt().textString(text));
}

DUBool createClassWithFinalize(const ESClassRec* rec)
{
  if (!rec || rec->size < sizeof(ESClassRec) || !rt().imports().atomGetString)
    return 0;
  const char* name = rt().imports().atomGetString(rec->name);
  if (!name)
    return 0;
  // The size is 0 because this record gives no block size; the finalize function stored next marks
  // the class as one whose private data is not a copied block.
  EScriptClass* cls = rt().createClass(name, 0);
  cls->finalize = rec->finalize;
  return 1;
}

ESObject globalObject()
{
  return kGlobalObject;
}

DUBool setNamedProperty(ESContext, ESObject object, DUText name, ESValue* value)
{
  const EScriptValues::Slot* slot = slotOf(object);
  if (!slot || !slot->value.isObject() || !name || !value)
    return 0;
  // The copy still refers to the same script object, so setting a property on it changes the
  // original.
  QJSValue target = slot->value;
  const EScriptValues::Slot* v = slotOf(*value);
  // An object value of another engine must not be stored in this one. It is replaced by undefined,
  // as is a dead handle, and the call still answers 1.
  QJSValue assigned = v && (!v->owner || v->owner == slot->owner) ? v->value : QJSValue();
  target.setProperty(rt().textString(name), assigned);
  return 1;
}

int32_t printQuery(void*, int32_t)
{
  return 0;
}

DUBool scriptsDisabled(DDDoc)
{
  return rt().scriptsDisabled() ? 1 : 0;
}

DUAtom objectClass(ESContext cx, ESObject object)
{
  getPrivate(cx, object); // finds the native side of the object
  const EScriptValues::Slot* slot = slotOf(object);
  // A finalizing object is held by a plain pointer while native is empty, so it is tested first.
  // Objects without a native side give DU_ATOM_NULL.
  const EScriptObject* native = !slot              ? nullptr
                                : slot->finalizing ? slot->finalizing
                                                   : slot->native.get();
  return native ? native->cls->atom : DU_ATOM_NULL;
}

} // namespace

// The casts erase every signature, so the compiler cannot notice when a function here no longer
// matches what callers of its slot expect. Change parameters or return types only together with
// the table's declared interface.
void EScriptFillTable(void** table)
{
  table[kESCreateClass] = reinterpret_cast<void*>(&createClass);
  table[kESAddMethod] = reinterpret_cast<void*>(&addMethod);
  table[kESAddProperty] = reinterpret_cast<void*>(&addProperty);
  table[kESCreateObject] = reinterpret_cast<void*>(&createObject);
  table[kESGetPrivate] = reinterpret_cast<void*>(&getPrivate);
  table[kESValueToBool] = reinterpret_cast<void*>(&valueToBool);
  table[kESValueToInt] = reinterpret_cast<void*>(&valueToInt);
  table[kESValueToNumber] = reinterpret_cast<void*>(&valueToNumber);
  table[kESValueToText] = reinterpret_cast<void*>(&valueToText);
  table[kESValueToObject] = reinterpret_cast<void*>(&valueToObject);
  table[kESBoolValue] = reinterpret_cast<void*>(&boolValue);
  table[kESIntValue] = reinterpret_cast<void*>(&intValue);
  table[kESNumberValue] = reinterpret_cast<void*>(&numberValue);
  table[kESTextValue] = reinterpret_cast<void*>(&textValue);
  table[kESObjectValue] = reinterpret_cast<void*>(&objectValue);
  table[kESNewArray] = reinterpret_cast<void*>(&newArray);
  table[kESTypeTest] = reinterpret_cast<void*>(&typeTest);
  table[kESIsArray] = reinterpret_cast<void*>(&isArray);
  table[kESArrayLength] = reinterpret_cast<void*>(&arrayLength);
  table[kESArrayElement] = reinterpret_cast<void*>(&arrayElement);
  table[kESBeginEvent] = reinterpret_cast<void*>(&beginEvent);
  table[kESEndEvent] = reinterpret_cast<void*>(&endEvent);
  table[kESCurrentEvent] = reinterpret_cast<void*>(&currentEvent);
  table[kESNamedProperty] = reinterpret_cast<void*>(&namedProperty);
  table[kESRunScript] = reinterpret_cast<void*>(&runScript);
  table[kESGlobalContext] = reinterpret_cast<void*>(&globalContextEntry);
  table[kESEmptyValue] = reinterpret_cast<void*>(&emptyValue);
  table[kESRaise] = reinterpret_cast<void*>(&raise);
  table[kESCreateClassWithFinalize] = reinterpret_cast<void*>(&createClassWithFinalize);
  table[kESGlobalObject] = reinterpret_cast<void*>(&globalObject);
  table[kESSetNamedProperty] = reinterpret_cast<void*>(&setNamedProperty);
  table[kESPrintQuery] = reinterpret_cast<void*>(&printQuery);
  table[kESScriptsDisabled] = reinterpret_cast<void*>(&scriptsDisabled);
  table[kESObjectClass] = reinterpret_cast<void*>(&objectClass);
  table[kESValueToUnicode] = reinterpret_cast<void*>(&valueToUnicode);
  table[kESUtf8Value] = reinterpret_cast<void*>(&utf8Value);
  table[kESReadUtf8Value] = reinterpret_cast<void*>(&readUtf8Value);
}

#include "EScriptEngine.h"

#include "EScriptObject.h"
#include "EScriptRuntime.h"

#include <QString>
#include <QtQml/private/qjsvalue_p.h>
#include <QtQml/private/qv4engine_p.h>
#include <QtQml/private/qv4functionobject_p.h>
#include <QtQml/private/qv4mm_p.h>
#include <QtQml/private/qv4qobjectwrapper_p.h>
#include <QtQml/private/qv4scopedvalue_p.h>
#include <QtQml/private/qv4script_p.h>
#include <QtQml/private/qv4stackframe_p.h>
#include <QtQml/private/qv4symbol_p.h>

#include <algorithm>
#include <array>
#include <exception>

namespace {

// Objects of the registered classes: each holds its anchor under a key
// only these helpers and the engine know, and their prototypes hold the
// member functions. Defining through the language's own defineProperty
// keeps a member registered twice from changing the first.
const char kHelpers[] = R"((function () {
  var k = Symbol();
  var define = Object.defineProperty;
  var create = Object.create;
  return {
    key: k,
    property: function (p, name, get, set) {
      var d = { enumerable: true, configurable: false, get: get };
      if (set)
        d.set = set;
      define(p, name, d);
    },
    method: function (p, name, f) {
      define(p, name, { enumerable: false, configurable: false, writable: false, value: f });
    },
    make: function (p, a) {
      var o = create(p);
      define(o, k, { value: a });
      return o;
    }
  };
}))";

// A member's number: class index above, place in its list below.
constexpr int kMemberShift = 16;

// Globals the engine may add beyond the language's own objects.
const char kStripGlobals[] =
    "(function (g) { ['print', 'gc', 'console', 'Qt', 'qsTr', 'qsTranslate', 'qsTrId',"
    " 'QT_TR_NOOP', 'QT_TRANSLATE_NOOP', 'QT_TRID_NOOP', 'XMLHttpRequest'].forEach("
    "function (n) { delete g[n]; }); })(this)";

// The global "event": the running event of the engine's document, its
// type and name read-only, its result flag readable and writable.
const char kEvent[] = R"((function (g, type, name, rc, setRc) {
  var define = Object.defineProperty;
  var e = {};
  define(e, "type", { enumerable: true, get: type });
  define(e, "name", { enumerable: true, get: name });
  define(e, "rc", { enumerable: true, get: rc, set: setRc });
  define(g, "event", { value: e, enumerable: false, writable: false, configurable: false });
}))";

// The event fields the event getters read, by the number they carry.
enum EventField : uint { kEventType, kEventName, kEventResult };

int memberNumber(const EScriptClass& cls, size_t place)
{
  return cls.index << kMemberShift | int(place);
}

QString exceptionText(const std::exception& e)
{
  const char* what = e.what();
  return what && *what ? QString::fromUtf8(what) : QStringLiteral("native error");
}

// Qt's engine that knows the engine it serves, so that a native function
// finds it from its own engine in one step.
class OwnedJSEngine final : public QJSEngine {
public:
  explicit OwnedJSEngine(EScriptEngine* owner) : owner(owner) {}
  EScriptEngine* const owner;
};

} // namespace

template <class ArgumentAt>
QJSValue EScriptEngine::callMember(Member kind, QJSValue self, const EScriptAnchor* a, int member,
                                   int argc, ArgumentAt&& argumentAt)
{
  EScriptRuntime& runtime = EScriptRuntime::shared();
  const int cls = member >> kMemberShift;
  const size_t i = size_t(member & ((1 << kMemberShift) - 1));
  if (cls < 0 || size_t(cls) >= runtime.classes().size())
    return QJSValue();
  const EScriptClass& c = runtime.classes()[size_t(cls)];
  // A member of one class never reads another class's private data.
  if (!a || !a->object || a->object->cls != &c)
    return QJSValue();
  if (kind == Member::Method ? i >= c.methods.size() : i >= c.properties.size())
    return QJSValue();

  const size_t mark = runtime.values().size();
  runtime.enterCall(this);
  const ESValue object = push(std::move(self), a->object);
  ESValue result = 0;
  DUBool ok = 0;
  try {
    if (kind == Member::Method) {
      const ESMethodProc proc = c.methods[i].proc;
      // Most calls take a few arguments: no allocation for them.
      std::array<ESValue, 8> few{};
      std::vector<ESValue> many;
      ESValue* argv = few.data();
      if (argc > int(few.size())) {
        many.resize(size_t(argc));
        argv = many.data();
      }
      for (int n = 0; n < argc; ++n)
        argv[n] = push(argumentAt(n));
      ok = proc ? proc(context(), object, argc, argv, &result) : 1;
    } else if (kind == Member::Getter) {
      const ESGetterProc proc = c.properties[i].getter;
      ok = proc ? proc(context(), object, int64_t(c.properties[i].name), &result) : 0;
    } else {
      const ESSetterProc proc = c.properties[i].setter;
      ESValue value = push(argumentAt(0));
      ok = proc ? proc(context(), object, int64_t(c.properties[i].name), &value) : 0;
    }
  } catch (const std::exception& e) {
    ok = 0;
    raise(exceptionText(e));
  } catch (...) {
    ok = 0;
    raise(QStringLiteral("native error"));
  }
  // A result made in this call is moved out: its slot goes with the call.
  QJSValue out = ok ? takeValue(result, mark) : QJSValue();
  runtime.leaveCall();
  return out;
}

// Every native function is a built-in function object of Qt's engine
// carrying one number: the script's arguments arrive as they were passed,
// with no array, method object or meta-call in between.
struct EScriptNative {
  using Call = QV4::ReturnedValue (*)(const QV4::FunctionObject*, const QV4::Value*,
                                      const QV4::Value*, int);

  static QJSValue function(EScriptEngine& engine, const QString& name, uint number, Call call)
  {
    QV4::ExecutionEngine* v4 = engine.js_->handle();
    QV4::Scope scope(v4);
    QV4::ScopedFunctionObject f(scope, v4->memoryManager->allocate<QV4::IndexedBuiltinFunction>(
                                           v4->rootContext(), number, call));
    if (!name.isEmpty()) {
      QV4::ScopedString n(scope, v4->newString(name));
      f->setName(n);
    }
    return QJSValuePrivate::fromReturnedValue(f->asReturnedValue());
  }

  static EScriptEngine& engineOf(const QV4::FunctionObject* f)
  {
    return *static_cast<OwnedJSEngine*>(f->engine()->jsEngine())->owner;
  }

  static uint numberOf(const QV4::FunctionObject* f)
  {
    return static_cast<const QV4::IndexedBuiltinFunction*>(f)->d()->index;
  }

  // The anchor an object holds or inherits, else null.
  static const EScriptAnchor* anchorOf(EScriptEngine& engine, const QV4::Object& object)
  {
    QV4::Scope scope(object.engine());
    QV4::ScopedValue key(scope, QJSValuePrivate::asReturnedValue(&engine.anchorKey_));
    const QV4::Symbol* symbol = key->symbolValue();
    if (!symbol)
      return nullptr;
    QV4::ScopedValue anchor(scope, object.get(symbol->toPropertyKey()));
    if (scope.hasException())
      return nullptr;
    const auto* wrapper = anchor->as<QV4::QObjectWrapper>();
    return wrapper ? dynamic_cast<const EScriptAnchor*>(wrapper->object()) : nullptr;
  }

  template <EScriptEngine::Member Kind>
  static QV4::ReturnedValue member(const QV4::FunctionObject* f, const QV4::Value* thisObject,
                                   const QV4::Value* argv, int argc)
  {
    EScriptEngine& engine = engineOf(f);
    QV4::ExecutionEngine* v4 = f->engine();
    QV4::Scope scope(v4);
    // Called plainly, a member runs on the global object, as a script
    // function outside strict mode would.
    QV4::ScopedObject self(scope, !thisObject || thisObject->isNullOrUndefined()
                                      ? v4->globalObject->asReturnedValue()
                                      : thisObject->asReturnedValue());
    if (!self)
      return QV4::Encode::undefined();
    const EScriptAnchor* anchor = anchorOf(engine, *self);
    if (!anchor)
      return QV4::Encode::undefined();
    // A setter's value is argument 0 even when the setter is called bare.
    const int count = Kind == EScriptEngine::Member::Setter ? 1 : std::max(argc, 0);
    const QJSValue out = engine.callMember(
        Kind, QJSValuePrivate::fromReturnedValue(self->asReturnedValue()), anchor, int(numberOf(f)),
        count, [&](int n) {
          return n < argc ? QJSValuePrivate::fromReturnedValue(argv[n].asReturnedValue())
                          : QJSValue();
        });
    if (scope.hasException())
      return QV4::Encode::undefined();
    return QJSValuePrivate::convertToReturnedValue(v4, out);
  }

  static QV4::ReturnedValue event(const QV4::FunctionObject* f, const QV4::Value*,
                                  const QV4::Value*, int)
  {
    EScriptEngine& engine = engineOf(f);
    const ESEventRec* event = EScriptRuntime::shared().innermostEvent(engine.doc());
    if (!event)
      return QV4::Encode::undefined();
    const uint field = numberOf(f);
    if (field == kEventResult)
      return QV4::Encode(event->result != 0);
    const DUText text = field == kEventType ? event->type : event->name;
    if (!text)
      return QV4::Encode::undefined();
    return f->engine()->newString(EScriptRuntime::shared().textString(text))->asReturnedValue();
  }

  static QV4::ReturnedValue setEventResult(const QV4::FunctionObject* f, const QV4::Value*,
                                           const QV4::Value* argv, int argc)
  {
    EScriptEngine& engine = engineOf(f);
    if (ESEventRec* event = EScriptRuntime::shared().innermostEvent(engine.doc()))
      event->result = argc > 0 && argv[0].toBoolean() ? 1 : 0;
    return QV4::Encode::undefined();
  }
};

EScriptEngine::EScriptEngine(DDDoc doc) : doc_(doc), js_(std::make_unique<OwnedJSEngine>(this))
{
  js_->evaluate(QString::fromLatin1(kStripGlobals));
  helpers_ = js_->evaluate(QString::fromLatin1(kHelpers)).call();
  anchorKey_ = helpers_.property(QStringLiteral("key"));
  const auto field = [&](EventField f) {
    return EScriptNative::function(*this, QString(), f, &EScriptNative::event);
  };
  js_->evaluate(QString::fromLatin1(kEvent))
      .call({js_->globalObject(), field(kEventType), field(kEventName), field(kEventResult),
             EScriptNative::function(*this, QString(), 0, &EScriptNative::setEventResult)});
  for (const EScriptGlobal& global : EScriptRuntime::shared().globals())
    installGlobal(global);
}

EScriptEngine::~EScriptEngine()
{
  prototypes_.clear();
  helpers_ = QJSValue();
  anchorKey_ = QJSValue();
  // Collected objects run their finalize procedures while this engine is
  // still whole.
  js_.reset();
}

QJSValue EScriptEngine::evaluate(const QString& script, bool* threw)
{
  QV4::ExecutionEngine* v4 = js_->handle();
  QV4::Scope scope(v4);
  QV4::ScopedValue result(scope);
  // Compiled as a script file of the engine's own, not as code that may
  // run inside another scope: its names and members are read through the
  // engine's lookup caches, and reading a string's length makes no object.
  QV4::Script compiled(v4->rootContext(), QV4::Compiler::ContextType::Global, script);
  // A script run from within another keeps that one's mode.
  if (v4->currentStackFrame && v4->currentStackFrame->v4Function)
    compiled.strictMode = v4->currentStackFrame->v4Function->isStrict();
  else if (v4->globalCode)
    compiled.strictMode = v4->globalCode->isStrict();
  compiled.parse();
  if (!scope.hasException())
    result = compiled.run();
  *threw = scope.hasException();
  if (*threw)
    result = v4->catchException();
  if (v4->isInterrupted.loadRelaxed())
    result = v4->newErrorObject(QStringLiteral("Interrupted"));
  return QJSValuePrivate::fromReturnedValue(result->asReturnedValue());
}

QJSValue EScriptEngine::prototypeOf(const EScriptClass& cls)
{
  if (prototypes_.size() <= size_t(cls.index))
    prototypes_.resize(size_t(cls.index) + 1);
  Prototype& p = prototypes_[size_t(cls.index)];
  if (p.object.isUndefined())
    p.object = js_->newObject();
  // Members registered since the last object of the class was made.
  QJSValue property = helpers_.property(QStringLiteral("property"));
  for (; p.properties < cls.properties.size(); ++p.properties) {
    const ESPropertyRec& rec = cls.properties[p.properties];
    const QString name = QString::fromStdString(cls.propertyNames[p.properties]);
    const uint number = uint(memberNumber(cls, p.properties));
    const bool readOnly = rec.readOnly != 0 || !rec.setter;
    property.call(
        {p.object, name,
         EScriptNative::function(*this, name, number, &EScriptNative::member<Member::Getter>),
         readOnly ? QJSValue()
                  : EScriptNative::function(*this, name, number,
                                            &EScriptNative::member<Member::Setter>)});
  }
  QJSValue method = helpers_.property(QStringLiteral("method"));
  for (; p.methods < cls.methods.size(); ++p.methods) {
    const QString name = QString::fromStdString(cls.methodNames[p.methods]);
    method.call({p.object, name,
                 EScriptNative::function(*this, name, uint(memberNumber(cls, p.methods)),
                                         &EScriptNative::member<Member::Method>)});
  }
  return p.object;
}

QJSValue EScriptEngine::newObject(const EScriptClass& cls,
                                  const std::shared_ptr<EScriptObject>& native)
{
  QJSValue anchor = js_->newQObject(new EScriptAnchor(native));
  return helpers_.property(QStringLiteral("make")).call({prototypeOf(cls), anchor});
}

std::shared_ptr<EScriptObject> EScriptEngine::nativeOf(const QJSValue& object)
{
  if (!object.isObject())
    return nullptr;
  QV4::Scope scope(js_->handle());
  QV4::ScopedObject o(scope, QJSValuePrivate::asReturnedValue(&object));
  const EScriptAnchor* a = o ? EScriptNative::anchorOf(*this, *o) : nullptr;
  return a ? a->object : nullptr;
}

void EScriptEngine::installGlobal(const EScriptGlobal& global)
{
  auto native = std::make_shared<EScriptObject>(global.cls, global.bytes.data());
  js_->globalObject().setProperty(global.name, newObject(*global.cls, native));
}

void EScriptEngine::bindDocument()
{
  if (documentBound_ || !doc_)
    return;
  const EScriptClass* cls = EScriptRuntime::shared().findClass(std::string("Doc"));
  if (!cls)
    return;
  documentBound_ = true;
  // The document's members come first: a language global of the same
  // name ("URL") would hide them on `this`.
  QJSValue global = js_->globalObject();
  const QJSValue hasOwn = js_->evaluate(QStringLiteral("Object.prototype.hasOwnProperty"));
  for (const auto* names : {&cls->propertyNames, &cls->methodNames}) {
    for (const std::string& name : *names) {
      const QString n = QString::fromStdString(name);
      if (hasOwn.callWithInstance(global, {n}).toBool())
        global.deleteProperty(n);
    }
  }
  auto native = std::make_shared<EScriptObject>(cls, &doc_);
  global.setPrototype(newObject(*cls, native));
}

ESValue EScriptEngine::push(QJSValue value, std::shared_ptr<EScriptObject> native)
{
  return EScriptRuntime::shared().values().push(std::move(value), this, std::move(native));
}

QJSValue EScriptEngine::valueOf(ESValue handle)
{
  const EScriptValues::Slot* slot = EScriptRuntime::shared().values().find(handle);
  if (!slot || (slot->owner && slot->owner != this))
    return QJSValue();
  return slot->value;
}

QJSValue EScriptEngine::takeValue(ESValue handle, size_t mark)
{
  EScriptValues::Slot* slot = EScriptRuntime::shared().values().find(handle);
  if (!slot || (slot->owner && slot->owner != this))
    return QJSValue();
  if (EScriptRuntime::shared().values().pushedSince(handle, mark))
    return std::move(slot->value);
  return slot->value;
}

void EScriptEngine::raise(const QString& message)
{
  js_->throwError(QJSValue::GenericError, message);
}

#include "EScriptEngine.h"

#include "EScriptObject.h"
#include "EScriptRuntime.h"

#include <QString>

#include <algorithm>
#include <array>
#include <exception>

namespace {

// Member functions hold the bridge's calls and the hidden key in their
// closures; the functions read nothing that a script can replace. The calls
// are taken from the bridge once: reading one anew makes a method object
// on every member access. Methods take their arguments as a rest array:
// cheaper than an `arguments` object, which costs a call context per call.
// A member is named to the bridge by one number, its class index and its
// place (kMemberShift).
const char kHelpers[] = R"((function (b) {
  var bg = b.g, bs = b.s, bm = b.m;
  var k = Symbol();
  var define = Object.defineProperty;
  var create = Object.create;
  return {
    property: function (p, name, m, readOnly) {
      var d = { enumerable: true, configurable: false,
                get: function () { return bg(this, this[k], m); } };
      if (!readOnly)
        d.set = function (v) { bs(this, this[k], m, v); };
      define(p, name, d);
    },
    method: function (p, name, m) {
      define(p, name, { enumerable: false, configurable: false, writable: false,
                        value: function (...a) {
                          return bm(this, this[k], m, a, a.length);
                        } });
    },
    make: function (p, a) {
      var o = create(p);
      define(o, k, { value: a });
      return o;
    },
    anchor: function (o) {
      return (o !== null && typeof o === "object") ? o[k] : undefined;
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
const char kEvent[] = R"((function (g, b) {
  var ev = b.ev, setRc = b.setRc;
  var define = Object.defineProperty;
  var e = {};
  define(e, "type", { enumerable: true, get: function () { return ev(0); } });
  define(e, "name", { enumerable: true, get: function () { return ev(1); } });
  define(e, "rc", { enumerable: true, get: function () { return ev(2); },
                    set: function (v) { setRc(v); } });
  define(g, "event", { value: e, enumerable: false, writable: false, configurable: false });
}))";

int memberNumber(const EScriptClass& cls, size_t place)
{
  return cls.index << kMemberShift | int(place);
}

QString exceptionText(const std::exception& e)
{
  const char* what = e.what();
  return what && *what ? QString::fromUtf8(what) : QStringLiteral("native error");
}

} // namespace

QJSValue EScriptBridge::ev(int which)
{
  const ESEventRec* event = EScriptRuntime::shared().innermostEvent(engine_->doc());
  if (!event)
    return QJSValue();
  if (which == 2)
    return QJSValue(event->result != 0);
  const DUText text = which == 0 ? event->type : event->name;
  return text ? QJSValue(EScriptRuntime::shared().textString(text)) : QJSValue();
}

void EScriptBridge::setRc(const QJSValue& value)
{
  if (ESEventRec* event = EScriptRuntime::shared().innermostEvent(engine_->doc()))
    event->result = value.toBool() ? 1 : 0;
}

QJSValue EScriptBridge::g(const QJSValue& self, QObject* anchor, int member)
{
  return engine_->callMember(EScriptEngine::Member::Getter, self, anchor, member, 0,
                             [](int) { return QJSValue(); });
}

void EScriptBridge::s(const QJSValue& self, QObject* anchor, int member, const QJSValue& value)
{
  engine_->callMember(EScriptEngine::Member::Setter, self, anchor, member, 1,
                      [&](int) { return value; });
}

QJSValue EScriptBridge::m(const QJSValue& self, QObject* anchor, int member, const QJSValue& args,
                          int argc)
{
  return engine_->callMember(EScriptEngine::Member::Method, self, anchor, member, argc,
                             [&](int n) { return args.property(quint32(n)); });
}

EScriptEngine::EScriptEngine(DDDoc doc)
    : doc_(doc), js_(std::make_unique<QJSEngine>()), bridge_(this)
{
  QJSEngine::setObjectOwnership(&bridge_, QJSEngine::CppOwnership);
  js_->evaluate(QString::fromLatin1(kStripGlobals));
  helpers_ = js_->evaluate(QString::fromLatin1(kHelpers)).call({js_->newQObject(&bridge_)});
  js_->evaluate(QString::fromLatin1(kEvent)).call({js_->globalObject(), js_->newQObject(&bridge_)});
  for (const EScriptGlobal& global : EScriptRuntime::shared().globals())
    installGlobal(global);
}

EScriptEngine::~EScriptEngine()
{
  prototypes_.clear();
  helpers_ = QJSValue();
  // Collected objects run their finalize procedures while this engine is
  // still whole.
  js_.reset();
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
    property.call({p.object, QString::fromStdString(cls.propertyNames[p.properties]),
                   memberNumber(cls, p.properties), rec.readOnly != 0 || !rec.setter});
  }
  QJSValue method = helpers_.property(QStringLiteral("method"));
  for (; p.methods < cls.methods.size(); ++p.methods)
    method.call({p.object, QString::fromStdString(cls.methodNames[p.methods]),
                 memberNumber(cls, p.methods)});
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
  const QJSValue anchor = helpers_.property(QStringLiteral("anchor")).call({object});
  auto* a = dynamic_cast<EScriptAnchor*>(anchor.toQObject());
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

ESValue EScriptEngine::push(const QJSValue& value, std::shared_ptr<EScriptObject> native)
{
  return EScriptRuntime::shared().values().push(value, this, std::move(native));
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

template <class ArgumentAt>
QJSValue EScriptEngine::callMember(Member kind, const QJSValue& self, QObject* anchor, int member,
                                   int argc, ArgumentAt&& argumentAt)
{
  EScriptRuntime& runtime = EScriptRuntime::shared();
  const int cls = member >> kMemberShift;
  const size_t i = size_t(member & ((1 << kMemberShift) - 1));
  if (cls < 0 || size_t(cls) >= runtime.classes().size())
    return QJSValue();
  const EScriptClass& c = runtime.classes()[size_t(cls)];
  auto* a = dynamic_cast<EScriptAnchor*>(anchor);
  // A member of one class never reads another class's private data.
  if (!a || !a->object || a->object->cls != &c)
    return QJSValue();
  if (kind == Member::Method ? i >= c.methods.size() : i >= c.properties.size())
    return QJSValue();

  const size_t mark = runtime.values().size();
  runtime.enterCall(this);
  const ESValue object = push(self, a->object);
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

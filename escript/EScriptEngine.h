// One script engine: Qt's JavaScript engine for one engine document (or for
// none), the prototypes of the registered classes in it, and the bridge
// through which their members reach the native procedures.
#pragma once

#include "JavaScript/ESHFT.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>

#include <memory>
#include <vector>

class EScriptEngine;
struct EScriptClass;
struct EScriptGlobal;
struct EScriptObject;

// The one object the member functions of every prototype call. Scripts
// never see it: the functions hold it in their closures.
class EScriptBridge final : public QObject {
  Q_OBJECT
public:
  explicit EScriptBridge(EScriptEngine* engine) : engine_(engine) {}

  // The anchor is the member's object's, the member its class's number
  // for it (kMemberShift in the source).
  Q_INVOKABLE QJSValue g(const QJSValue& self, QObject* anchor, int member);
  Q_INVOKABLE void s(const QJSValue& self, QObject* anchor, int member, const QJSValue& value);
  // argc comes from the caller: reading the length here would make a name
  // string on every call.
  Q_INVOKABLE QJSValue m(const QJSValue& self, QObject* anchor, int member, const QJSValue& args,
                         int argc);
  // The running event of the engine's document: 0 its type, 1 its name,
  // 2 its result flag; undefined without an event.
  Q_INVOKABLE QJSValue ev(int which);
  Q_INVOKABLE void setRc(const QJSValue& value);

private:
  EScriptEngine* engine_;
};

class EScriptEngine {
public:
  explicit EScriptEngine(DDDoc doc);
  ~EScriptEngine();
  EScriptEngine(const EScriptEngine&) = delete;
  EScriptEngine& operator=(const EScriptEngine&) = delete;

  DDDoc doc() const { return doc_; }
  QJSEngine& js() { return *js_; }
  ESContext context() { return reinterpret_cast<ESContext>(this); }

  // A new object of the class holding `native`.
  QJSValue newObject(const EScriptClass& cls, const std::shared_ptr<EScriptObject>& native);
  // The native side of an object of a registered class, else null.
  std::shared_ptr<EScriptObject> nativeOf(const QJSValue& object);
  void installGlobal(const EScriptGlobal& global);
  // Makes the document's "Doc" object the object its scripts run on: the
  // global object inherits its members, so `this` of every script of the
  // document reaches them while the scripts keep sharing one global scope.
  // Nothing without a document or before the class is registered.
  void bindDocument();

  // A value made into a handle of the current call.
  ESValue push(const QJSValue& value, std::shared_ptr<EScriptObject> native = {});
  // A handle's value as this engine can use it: objects of another engine
  // read as undefined.
  QJSValue valueOf(ESValue handle);
  // A script exception, thrown when the native call returns.
  void raise(const QString& message);

  enum class Member { Getter, Setter, Method };
  // argumentAt(n) gives argument n of argc; a setter's value is argument 0.
  template <class ArgumentAt>
  QJSValue callMember(Member kind, const QJSValue& self, QObject* anchor, int member, int argc,
                      ArgumentAt&& argumentAt);

private:
  QJSValue prototypeOf(const EScriptClass& cls);
  // As valueOf; a value pushed since mark is moved out of its slot.
  QJSValue takeValue(ESValue handle, size_t mark);

  struct Prototype {
    QJSValue object;
    size_t properties = 0;
    size_t methods = 0;
  };

  DDDoc doc_;
  std::unique_ptr<QJSEngine> js_;
  EScriptBridge bridge_;
  QJSValue helpers_;
  std::vector<Prototype> prototypes_;
  bool documentBound_ = false;
};

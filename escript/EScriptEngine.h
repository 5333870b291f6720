// One script engine: Qt's JavaScript engine for one engine document (or for
// none) and the prototypes of the registered classes in it, whose members
// are native functions of the engine's own calling the native procedures.
#pragma once

#include "JavaScript/ESHFT.h"

#include <QJSEngine>
#include <QJSValue>

#include <memory>
#include <vector>

class EScriptEngine;
class EScriptAnchor;
struct EScriptClass;
struct EScriptGlobal;
struct EScriptObject;

// The native functions that serve the members and the event object, kept
// out of this header with the engine's private types they take.
struct EScriptNative;

class EScriptEngine {
public:
  explicit EScriptEngine(DDDoc doc);
  ~EScriptEngine();
  EScriptEngine(const EScriptEngine&) = delete;
  EScriptEngine& operator=(const EScriptEngine&) = delete;

  DDDoc doc() const { return doc_; }
  QJSEngine& js() { return *js_; }
  ESContext context() { return reinterpret_cast<ESContext>(this); }

  // Runs a script as global code of the engine; `threw` tells whether it
  // ended in an exception, whatever the value thrown.
  QJSValue evaluate(const QString& script, bool* threw);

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
  ESValue push(QJSValue value, std::shared_ptr<EScriptObject> native = {});
  // A handle's value as this engine can use it: objects of another engine
  // read as undefined.
  QJSValue valueOf(ESValue handle);
  // A script exception, thrown when the native call returns.
  void raise(const QString& message);

  enum class Member { Getter, Setter, Method };

private:
  friend struct EScriptNative;

  // argumentAt(n) gives argument n of argc; a setter's value is argument 0.
  template <class ArgumentAt>
  QJSValue callMember(Member kind, QJSValue self, const EScriptAnchor* a, int member, int argc,
                      ArgumentAt&& argumentAt);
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
  QJSValue helpers_;
  // The hidden key under which an object of a registered class holds its
  // anchor.
  QJSValue anchorKey_;
  std::vector<Prototype> prototypes_;
  bool documentBound_ = false;
};

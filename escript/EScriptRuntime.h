// The state behind the script engine's table: registered classes and named
// globals, one engine per engine document (one more for none), per-document
// event stacks with the time and memory their scripts may use, the value
// table, the running scripts and the watchdog. Everything but the
// watchdog's thread runs on the main thread.
#pragma once

#include "EScriptImports.h"
#include "EScriptValues.h"
#include "EScriptWatchdog.h"
#include "JavaScript/ESHFT.h"

#include <QString>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class EScriptAnchor;
class EScriptEngine;

struct EScriptClass {
  int index = 0;
  std::string name;
  DUAtom atom = 0;
  int32_t privateSize = 0;
  ESFinalizeProc finalize = nullptr; // set: objects keep the given address
  std::vector<ESPropertyRec> properties;
  std::vector<std::string> propertyNames;
  std::vector<ESMethodRec> methods;
  std::vector<std::string> methodNames;
};

struct EScriptGlobal {
  const EScriptClass* cls;
  QString name;
  std::vector<uint8_t> bytes;
};

class EScriptRuntime {
public:
  static EScriptRuntime& shared();
  // Drops every engine, class, global and event; the imports stay.
  void reset();

  void setImports(const EScriptImports& imports) { imports_ = imports; }
  const EScriptImports& imports() const { return imports_; }

  EScriptClass* createClass(const std::string& name, int32_t privateSize);
  EScriptClass* findClass(const std::string& name);
  EScriptClass* findClass(DUAtom atom);
  const std::deque<EScriptClass>& classes() const { return classes_; }
  void addGlobal(EScriptGlobal global);
  const std::vector<EScriptGlobal>& globals() const { return globals_; }

  // The engine of a document (none: the one for no document), made on
  // first use.
  EScriptEngine* engineFor(DDDoc doc);
  // A context handed to native procedures, when it names a live engine.
  EScriptEngine* engineOf(ESContext cx) const;
  // The engine of the innermost native call or script run, else null.
  EScriptEngine* currentEngine() const;
  // Drops a closing document's engine and events; an engine still running
  // goes when its run ends.
  void dropDocument(DDDoc doc);

  // Runs a script in an engine, as the outermost run or nested in one.
  // The scripts a document runs in its events share one budget of time (the
  // timeout) and memory (the ceiling) until the application next waits for
  // input, so that one user action or one opening gets one budget however
  // many events and scripts it takes; once a script used it up, the rest
  // are refused. A script stopped for memory also takes its engine along,
  // so that what it held is freed.
  bool run(EScriptEngine* engine, const QString& script, ESValue* result);
  // A native call from a script of `engine`: the calls nest inside runs.
  void enterCall(EScriptEngine* engine);
  void leaveCall();

  void beginEvent(DDDoc doc, const ESEventRec& event);
  void endEvent(DDDoc doc);
  // False when there is no document and no script runs.
  bool currentEvent(DDDoc doc, ESEventRec* out) const;
  // The innermost event record of the document, to change; null without one.
  ESEventRec* innermostEvent(DDDoc doc);

  EScriptValues& values() { return values_; }
  // The anchors alive, so that reset() can delete those the event loop has
  // not deleted yet.
  void addAnchor(EScriptAnchor* anchor) { anchors_.insert(anchor); }
  void removeAnchor(EScriptAnchor* anchor) { anchors_.erase(anchor); }

  DUText newText(QString text) const;
  void destroyText(DUText text) const;
  QString textString(DUText text) const;
  bool scriptsDisabled() const;

  // How much the process may grow while one engine's scripts run.
  static constexpr int64_t kDefaultMemoryCeiling = int64_t(256) << 20;
  int64_t memoryCeiling() const { return memoryCeiling_; }
  void setMemoryCeiling(int64_t bytes) { memoryCeiling_ = bytes; }

private:
  EScriptRuntime();
  ~EScriptRuntime();
  std::chrono::milliseconds timeout() const;
  void dropEngine(DDDoc doc);
  void dropPending();
  // Ends every budget once the application waits for input again.
  void postBudgetsEnd();

  // What the scripts of one document's events have used so far.
  struct Budget {
    std::chrono::steady_clock::duration time{};
    int64_t memory = 0;
    bool spent = false;
  };

  struct Frame {
    EScriptEngine* engine;
    size_t valueMark;
  };

  EScriptImports imports_;
  std::deque<EScriptClass> classes_;
  std::vector<EScriptGlobal> globals_;
  std::map<DDDoc, std::unique_ptr<EScriptEngine>> engines_;
  std::vector<DDDoc> pendingDrops_;
  std::vector<DDDoc> pendingEngineDrops_;
  std::map<DDDoc, std::vector<ESEventRec>> events_;
  std::map<DDDoc, Budget> budgets_;
  bool budgetsEndPosted_ = false;
  uint64_t budgetsGeneration_ = 0;
  int64_t memoryCeiling_ = kDefaultMemoryCeiling;
  std::vector<Frame> frames_;
  EScriptValues values_;
  std::unordered_set<EScriptAnchor*> anchors_;
  EScriptWatchdog watchdog_;
};

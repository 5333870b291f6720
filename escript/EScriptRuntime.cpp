/*
 * Runs document scripts under shared time and memory limits and owns the engines, classes, globals
 * and event records they use. A caller gets an engine from engineFor and passes it to run, which
 * pushes a frame, evaluates and pops it; native calls made by the script push frames of their own
 * through enterCall and leaveCall. That frame stack decides who arms the watchdog, whose engine is
 * current and whether a closing document must wait. Events open a budget that outlives them, so
 * run charges several events to one allowance.
 */
#include "EScriptRuntime.h"

#include "Common/TerminalText.h"
#include "EScriptEngine.h"
#include "EScriptObject.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstdio>

EScriptRuntime& EScriptRuntime::shared()
{
  // Never destroyed: engines go in reset(), before Qt does.
  static EScriptRuntime* runtime = new EScriptRuntime;
  return *runtime;
}

EScriptRuntime::EScriptRuntime() = default;

EScriptRuntime::~EScriptRuntime() = default;

// Engines and anchors go before classes_, because destroying an EScriptObject reads its class and
// may call the finalize procedure. Deleting an anchor takes it out of anchors_ through
// removeAnchor, which is what ends that loop.
void EScriptRuntime::reset()
{
  values_.closeFrame(0);
  frames_.clear();
  pendingDrops_.clear();
  pendingEngineDrops_.clear();
  budgets_.clear();
  budgetsEndPosted_ = false;
  // A budget callback still queued from before holds the old number and will do nothing when it
  // runs.
  ++budgetsGeneration_;
  while (!engines_.empty()) {
    // The node leaves the map before its engine is destroyed, so finalize procedures that run
    // meanwhile can't find the dying engine through engineOf.
    auto node = engines_.extract(engines_.begin());
    watchdog_.forget(&node.mapped()->js());
    node.mapped().reset();
  }
  // Objects collected before and still waiting for the event loop are
  // deleted now, while their classes exist: the loop may next run after the
  // classes, or the plug-in, are gone. Deleting one takes its waiting event
  // along.
  while (!anchors_.empty())
    delete *anchors_.begin();
  events_.clear();
  globals_.clear();
  classes_.clear();
}

// An existing name returns the class as it stands and ignores privateSize. New classes go at the
// end of a deque, which keeps pointers to earlier ones valid.
EScriptClass* EScriptRuntime::createClass(const std::string& name, int32_t privateSize)
{
  if (EScriptClass* existing = findClass(name))
    return existing;
  EScriptClass& cls = classes_.emplace_back();
  cls.index = int(classes_.size() - 1);
  cls.name = name;
  cls.atom = imports_.atomFromString ? imports_.atomFromString(name.c_str()) : DU_ATOM_NULL;
  cls.privateSize = std::max(privateSize, 0);
  return &cls;
}

EScriptClass* EScriptRuntime::findClass(const std::string& name)
{
  for (EScriptClass& cls : classes_) {
    if (cls.name == name)
      return &cls;
  }
  return nullptr;
}

EScriptClass* EScriptRuntime::findClass(DUAtom atom)
{
  for (EScriptClass& cls : classes_) {
    if (cls.atom == atom)
      return &cls;
  }
  return nullptr;
}

void EScriptRuntime::addGlobal(EScriptGlobal global)
{
  globals_.push_back(std::move(global));
  for (auto& [doc, engine] : engines_)
    engine->installGlobal(globals_.back());
}

EScriptEngine* EScriptRuntime::engineFor(DDDoc doc)
{
  auto it = engines_.find(doc);
  if (it == engines_.end())
    it = engines_.emplace(doc, std::make_unique<EScriptEngine>(doc)).first;
  return it->second.get();
}

// Compares cx with the live engines and never dereferences it, so a context whose engine is gone
// gives null.
EScriptEngine* EScriptRuntime::engineOf(ESContext cx) const
{
  for (const auto& [doc, engine] : engines_) {
    if (engine->context() == cx)
      return engine.get();
  }
  return nullptr;
}

EScriptEngine* EScriptRuntime::currentEngine() const
{
  return frames_.empty() ? nullptr : frames_.back().engine;
}

void EScriptRuntime::dropDocument(DDDoc doc)
{
  // Looks at each frame, not just the innermost: a document's script may be suspended beneath a
  // nested run of another engine.
  const auto running = [&](const Frame& f) { return f.engine->doc() == doc; };
  if (std::any_of(frames_.begin(), frames_.end(), running)) {
    pendingDrops_.push_back(doc);
    return;
  }
  events_.erase(doc);
  budgets_.erase(doc);
  dropEngine(doc);
}

void EScriptRuntime::dropEngine(DDDoc doc)
{
  auto it = engines_.find(doc);
  if (it == engines_.end())
    return;
  // Held locally so that the engine is destroyed only on return, after the map, the watchdog and
  // the value table have let go of it.
  std::unique_ptr<EScriptEngine> engine = std::move(it->second);
  engines_.erase(it);
  watchdog_.forget(&engine->js());
  values_.forget(engine.get());
}

void EScriptRuntime::dropPending()
{
  std::vector<DDDoc> docs;
  // Swapped out first, since dropDocument may append to pendingDrops_ while the loop runs.
  docs.swap(pendingDrops_);
  for (DDDoc doc : docs)
    dropDocument(doc);
  docs.swap(pendingEngineDrops_);
  for (DDDoc doc : docs)
    dropEngine(doc);
}

std::chrono::milliseconds EScriptRuntime::timeout() const
{
  const int32_t preference =
      imports_.prefInt
          ? imports_.prefInt(kESTimeoutPrefSection, kESTimeoutPrefKey, kESDefaultTimeoutSeconds)
          : kESDefaultTimeoutSeconds;
  return std::chrono::seconds(ESTimeoutSeconds(preference));
}

// False means either that the script failed or that it was refused because the budget is spent; a
// refused script prints nothing here. A handle in result lasts until the next outermost run.
bool EScriptRuntime::run(EScriptEngine* engine, const QString& script, ESValue* result)
{
  using namespace std::chrono;
  if (result)
    *result = 0;
  const DDDoc doc = engine->doc();
  const milliseconds limit = timeout();
  milliseconds allowed = limit;
  int64_t allowance = memoryCeiling_;
  // Runs outside the document's events have the timeout each.
  const bool inEvent = events_.count(doc) != 0;
  if (const auto it = budgets_.find(doc); inEvent && it != budgets_.end()) {
    if (it->second.spent)
      return false;
    // With a 10 s timeout and 3 s already used by earlier scripts, this run gets 7 s.
    allowed -= duration_cast<milliseconds>(it->second.time);
    allowance -= it->second.memory;
  }
  const bool outermost = frames_.empty();
  const auto started = steady_clock::now();
  const int64_t memoryBase = outermost ? EScriptWatchdog::residentBytes() : 0;
  if (outermost) {
    // Handles of the previous outermost run end here.
    values_.closeFrame(0);
    // The preference may have dropped since the last run: 7 s used against a new limit of 5 s
    // leaves -2 s, which is raised to 0.
    watchdog_.arm(started + std::max(allowed, milliseconds(0)), memoryBase,
                  std::max<int64_t>(allowance, 1));
  }
  // Repeated for each run because binding does nothing until the "Doc" class is registered, which
  // may happen after the engine is made.
  engine->bindDocument();
  watchdog_.add(&engine->js());
  // A run opens no value frame, so its mark is a filler; only frames from enterCall carry one that
  // leaveCall may close.
  frames_.push_back({engine, SIZE_MAX});
  // A thrown value that is not an Error object (throw "x") fails the run
  // as well.
  bool threw = false;
  const QJSValue value = engine->evaluate(script, &threw);
  frames_.pop_back();
  EScriptWatchdog::Stop stop = EScriptWatchdog::Stop::None;
  bool spent = false;
  if (outermost) {
    stop = watchdog_.disarm();
    // Looked up again: the run may have waited for input, which ends it.
    if (const auto it = budgets_.find(doc); inEvent && it != budgets_.end()) {
      Budget& budget = it->second;
      budget.time += steady_clock::now() - started;
      // Shrinking counts as zero, so a run that frees memory earns nothing back. Growth of 200 MiB
      // under the default 256 MiB leaves 56 MiB for the next script.
      budget.memory += std::max<int64_t>(EScriptWatchdog::residentBytes() - memoryBase, 0);
      if (stop != EScriptWatchdog::Stop::None || budget.time >= limit ||
          budget.memory >= memoryCeiling_) {
        budget.spent = true;
        spent = true;
      }
    }
    // What a script holds past the ceiling goes with its engine.
    if (stop == EScriptWatchdog::Stop::Memory)
      pendingEngineDrops_.push_back(doc);
  }
  // A script that merely evaluates to an Error object fails too, even when nothing was thrown.
  const bool ok = !value.isError() && !threw;
  if (!ok) {
    const char* why = stop == EScriptWatchdog::Stop::Time     ? "interrupted: "
                      : stop == EScriptWatchdog::Stop::Memory ? "stopped at the memory ceiling: "
                                                              : "";
    std::printf("EScript: %s%s\n", why, TerminalSafe(value.toString()).toUtf8().constData());
  }
  if (spent)
    std::printf("EScript: the document's scripts used up their time or memory; the rest of "
                "this run of events is skipped\n");
  std::fflush(stdout);
  // Must come before dropPending, which may destroy this engine if the script closed its own
  // document.
  if (result && ok)
    *result = engine->push(value);
  if (outermost)
    dropPending();
  return ok;
}

void EScriptRuntime::enterCall(EScriptEngine* engine)
{
  frames_.push_back({engine, values_.openFrame()});
}

// Pairs with enterCall and releases the handles made since. After a reset in mid-call there is no
// frame left, so it does nothing.
void EScriptRuntime::leaveCall()
{
  if (frames_.empty())
    return;
  const size_t mark = frames_.back().valueMark;
  frames_.pop_back();
  values_.closeFrame(mark);
}

void EScriptRuntime::beginEvent(DDDoc doc, const ESEventRec& event)
{
  ESEventRec copy = event;
  copy.size = sizeof(ESEventRec);
  events_[doc].push_back(copy);
  // Only the first event since budgets were last cleared creates one; later and nested events of
  // the document share it.
  if (budgets_.try_emplace(doc).second)
    postBudgetsEnd();
}

void EScriptRuntime::postBudgetsEnd()
{
  QCoreApplication* app = QCoreApplication::instance();
  // One queued callback serves all documents. Without an application none is posted, and budgets
  // last until the document is dropped or the runtime reset.
  if (budgetsEndPosted_ || !app)
    return;
  budgetsEndPosted_ = true;
  // Queued: it runs once the application waits for input again.
  QMetaObject::invokeMethod(
      app,
      [this, generation = budgetsGeneration_] {
        if (generation != budgetsGeneration_)
          return;
        budgets_.clear();
        budgetsEndPosted_ = false;
      },
      Qt::QueuedConnection);
}

void EScriptRuntime::endEvent(DDDoc doc)
{
  auto it = events_.find(doc);
  if (it == events_.end())
    return;
  it->second.pop_back();
  // run tells by the presence of an entry whether the document is in an event, so an empty stack
  // must not stay. The budget is kept for the events that follow.
  if (it->second.empty())
    events_.erase(it);
}

// The pointer goes into the document's event vector: another beginEvent or endEvent for it may
// leave the pointer dangling.
ESEventRec* EScriptRuntime::innermostEvent(DDDoc doc)
{
  const auto it = events_.find(doc);
  return it == events_.end() || it->second.empty() ? nullptr : &it->second.back();
}

// True doesn't promise an event: a document without one gets a zeroed record. On false, out is
// left untouched.
bool EScriptRuntime::currentEvent(DDDoc doc, ESEventRec* out) const
{
  if (!doc) {
    // The event of the document whose script runs.
    if (frames_.empty())
      return false;
    doc = frames_.back().engine->doc();
  }
  if (out) {
    *out = ESEventRec{};
    const auto it = events_.find(doc);
    if (it != events_.end() && !it->second.empty())
      *out = it->second.back();
  }
  return true;
}

DUText EScriptRuntime::newText(QString text) const
{
  if (!imports_.textFromUtf8)
    return nullptr;
  const QByteArray utf8 = text.toUtf8();
  // A large value is held once per form: the UTF-16 copy goes first.
  text = QString();
  return imports_.textFromUtf8(utf8.constData(), int32_t(utf8.size()));
}

QString EScriptRuntime::textString(DUText text) const
{
  if (!text || !imports_.textGetUtf8)
    return QString();
  const char* utf8 = imports_.textGetUtf8(text);
  // fromUtf8 copies, so the result outlives the borrowed bytes.
  return utf8 ? QString::fromUtf8(utf8) : QString();
}

void EScriptRuntime::destroyText(DUText text) const
{
  if (text && imports_.textDestroy)
    imports_.textDestroy(text);
}

// Scripts count as enabled when the host gives no preference function, and 1 is the default passed
// when it does.
bool EScriptRuntime::scriptsDisabled() const
{
  return imports_.prefBool && !imports_.prefBool("JSPrefs", "EnableJS", 1);
}

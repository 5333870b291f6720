#include "EScriptRuntime.h"

#include "EScriptEngine.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int32_t kDefaultTimeoutSeconds = 5;
}

EScriptRuntime& EScriptRuntime::shared()
{
  // Never destroyed: engines go in reset(), before Qt does.
  static EScriptRuntime* runtime = new EScriptRuntime;
  return *runtime;
}

EScriptRuntime::EScriptRuntime() = default;

EScriptRuntime::~EScriptRuntime() = default;

void EScriptRuntime::reset()
{
  values_.closeFrame(0);
  frames_.clear();
  pendingDrops_.clear();
  while (!engines_.empty()) {
    auto node = engines_.extract(engines_.begin());
    watchdog_.forget(&node.mapped()->js());
    node.mapped().reset();
  }
  events_.clear();
  globals_.clear();
  classes_.clear();
}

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
  const auto running = [&](const Frame& f) { return f.engine->doc() == doc; };
  if (std::any_of(frames_.begin(), frames_.end(), running)) {
    pendingDrops_.push_back(doc);
    return;
  }
  events_.erase(doc);
  auto it = engines_.find(doc);
  if (it == engines_.end())
    return;
  std::unique_ptr<EScriptEngine> engine = std::move(it->second);
  engines_.erase(it);
  watchdog_.forget(&engine->js());
  values_.forget(engine.get());
}

void EScriptRuntime::dropPending()
{
  std::vector<DDDoc> docs;
  docs.swap(pendingDrops_);
  for (DDDoc doc : docs)
    dropDocument(doc);
}

int EScriptRuntime::timeoutMilliseconds() const
{
  int32_t seconds = kDefaultTimeoutSeconds;
  if (imports_.prefInt)
    seconds = imports_.prefInt("JSPrefs", "TimeoutSeconds", kDefaultTimeoutSeconds);
  if (seconds <= 0)
    seconds = kDefaultTimeoutSeconds;
  return std::min(seconds, 3600) * 1000;
}

bool EScriptRuntime::run(EScriptEngine* engine, const QString& script, ESValue* result)
{
  const bool outermost = frames_.empty();
  if (outermost) {
    // Handles of the previous outermost run end here.
    values_.closeFrame(0);
    watchdog_.arm(std::chrono::milliseconds(timeoutMilliseconds()));
  }
  watchdog_.add(&engine->js());
  frames_.push_back({engine, SIZE_MAX});
  const QJSValue value = engine->js().evaluate(script);
  frames_.pop_back();
  bool interrupted = false;
  if (outermost)
    interrupted = watchdog_.disarm();
  bool ok = !value.isError();
  if (!ok) {
    std::printf("EScript: %s%s\n", interrupted ? "interrupted: " : "",
                value.toString().toUtf8().constData());
    std::fflush(stdout);
  }
  if (result)
    *result = ok ? engine->push(value) : 0;
  if (outermost)
    dropPending();
  return ok;
}

void EScriptRuntime::enterCall(EScriptEngine* engine)
{
  frames_.push_back({engine, values_.openFrame()});
}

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
}

void EScriptRuntime::endEvent(DDDoc doc)
{
  auto it = events_.find(doc);
  if (it == events_.end())
    return;
  it->second.pop_back();
  if (it->second.empty())
    events_.erase(it);
}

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

DUText EScriptRuntime::newText(const QString& text) const
{
  if (!imports_.textFromUtf8)
    return nullptr;
  const QByteArray utf8 = text.toUtf8();
  return imports_.textFromUtf8(utf8.constData(), int32_t(utf8.size()));
}

QString EScriptRuntime::textString(DUText text) const
{
  if (!text || !imports_.textGetUtf8)
    return QString();
  const char* utf8 = imports_.textGetUtf8(text);
  return utf8 ? QString::fromUtf8(utf8) : QString();
}

bool EScriptRuntime::scriptsDisabled() const
{
  return imports_.prefBool && !imports_.prefBool("JSPrefs", "EnableJS", 1);
}

// 10^6 native getter calls through the script engine's table against the
// same number of raw QJSEngine calls of a Q_INVOKABLE getter, in one run.
// Counters: ratio (table / raw, target <= 2) and the resident memory one
// document's engine adds with its open script (target <= 1024 KiB).
#include "EScriptEngine.h"
#include "EScriptRuntime.h"
#include "EScriptTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QObject>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The raw side's counterpart of getValue: a bare int read through Qt's meta-object call, so both
// loops pay for the crossing into C++ and hardly for the work behind it.
class RawCounter : public QObject {
  Q_OBJECT
public:
  Q_INVOKABLE int value() const { return value_; }

private:
  int value_ = 1;
};

// Atoms of the benchmark's own: the table needs no engine.
std::vector<std::string>& atomNames()
{
  static std::vector<std::string> names;
  return names;
}

// Interns by linear search, so equal names give equal atoms: with "value" stored first as 0 and
// "Counter" as 1, asking for "value" again returns 0. The list is never cleared, so the second
// benchmark's setUpTable gets the same atoms.
DUAtom atomFromString(const char* name)
{
  auto& names = atomNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name)
      return DUAtom(i);
  }
  names.emplace_back(name);
  return DUAtom(names.size() - 1);
}

const char* atomGetString(DUAtom atom)
{
  // An atom is an index into the list, so one at or past its end was never handed out and yields
  // null.
  return atom < atomNames().size() ? atomNames()[atom].c_str() : nullptr;
}

std::array<void*, kESHFTCount> gTable{};

const ESHFTView* es()
{
  return ESHFTGetView(gTable.data());
}

// Reads the private data as an int32_t, so it must stay in step with the size 4 given to
// createClass and the int32_t passed to createObject.
DUBool getValue(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  *value = es()->intValue(*static_cast<int32_t*>(es()->getPrivate(cx, object)));
  return 1;
}

// A million calls outlast the default script time limit.
int32_t prefInt(const char*, const char*, int32_t)
{
  return 600;
}

// The imports go in before the table is used, and the class is made before the property and object
// that name it.
void setUpTable()
{
  EScriptImports imports;
  imports.atomFromString = &atomFromString;
  imports.atomGetString = &atomGetString;
  imports.prefInt = &prefInt;
  EScriptRuntime::shared().setImports(imports);
  EScriptFillTable(gTable.data());
  es()->createClass("Counter", 4);
  ESPropertyRec rec{};
  rec.size = sizeof rec;
  rec.name = atomFromString("value");
  rec.getter = &getValue;
  rec.readOnly = 1;
  es()->addProperty("Counter", &rec);
  const int32_t one = 1;
  es()->createObject(es()->globalContext(nullptr), atomFromString("Counter"), "counter",
                     es()->globalObject(), &one);
}

const char kTableLoop[] = "var s = 0; for (var i = 0; i < 1000000; ++i) s += counter.value; s";
const char kRawLoop[] = "var s = 0; for (var i = 0; i < 1000000; ++i) s += raw.value(); s";

// The second field of statm is the resident size in pages: 1000 pages of 4096 bytes give 4000 KiB.
// An unreadable file gives 0.
long residentKiB()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void ScriptCalls(benchmark::State& state)
{
  setUpTable();
  // A made-up handle with no document behind it, so nothing may dereference it.
  auto* doc = reinterpret_cast<DDDoc>(0x1000);
  QJSEngine raw;
  RawCounter counter;
  // newQObject would otherwise hand the parentless counter to the garbage collector, which must
  // not delete an object on the stack.
  QJSEngine::setObjectOwnership(&counter, QJSEngine::CppOwnership);
  raw.globalObject().setProperty(QStringLiteral("raw"), raw.newQObject(&counter));
  double tableSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ESValue result = 0;
    es()->runScript(doc, kTableLoop, &result);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw.evaluate(QString::fromLatin1(kRawLoop)).toInt());
    auto t2 = std::chrono::steady_clock::now();
    tableSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["table_ms"] = 1000 * tableSeconds / double(state.iterations());
  state.counters["raw_ms"] = 1000 * rawSeconds / double(state.iterations());
  state.counters["ratio"] = rawSeconds > 0 ? tableSeconds / rawSeconds : 0;
  EScriptRuntime::shared().reset();
}
BENCHMARK(ScriptCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

void DocumentState(benchmark::State& state)
{
  setUpTable();
  long grown = 0;
  int n = 0;
  for (auto _ : state) {
    // A new handle each pass, 0x2000 to 0x2013 over 20 passes, so no pass finds an earlier one's
    // document. None is dropped in between, so the differences add up to the growth of all.
    auto* doc = reinterpret_cast<DDDoc>(0x2000 + n++);
    const long before = residentKiB();
    ESValue result = 0;
    es()->runScript(doc, "var opened = counter.value + 1; opened", &result);
    grown += residentKiB() - before;
  }
  state.counters["state_kib"] = double(grown) / double(state.iterations());
  EScriptRuntime::shared().reset();
}
BENCHMARK(DocumentState)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
  // QJSEngine needs an application object to exist before it is constructed.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include "script_calls.moc"

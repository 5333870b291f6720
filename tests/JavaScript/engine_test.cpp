// The script engine over Qt's JavaScript engine: a registered class's
// getter, setter and methods from scripts, native errors as exceptions the
// script catches, named arguments, the runaway-script watchdog and what a
// script can reach.
#include "JavaScript/JSCommon.h"
#include "ScriptTestSupport.h"

#include <folvane/errors.h>

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

using script_test::RealEngine;

struct ProbeRecord {
  int32_t getArgumentCount = 0;
  ESValue values[3] = {};
  int finalized = 0;
};
ProbeRecord gProbe;

const ESHFTView* es()
{
  return JSEngine();
}

int32_t* valueSlot(ESContext cx, ESObject object)
{
  return static_cast<int32_t*>(es()->getPrivate(cx, object));
}

DUBool getValue(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  *value = es()->intValue(*valueSlot(cx, object));
  return 1;
}

DUBool setValue(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return es()->valueToInt(cx, *value, valueSlot(cx, object));
}

DUBool add(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue* result)
{
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) {
    double d = 0;
    if (!es()->valueToNumber(cx, argv[i], &d))
      return 0;
    sum += d;
  }
  *result = es()->numberValue(cx, sum);
  return 1;
}

DUBool countArguments(ESContext, ESObject, int32_t argc, ESValue*, ESValue* result)
{
  *result = es()->intValue(argc);
  return 1;
}

// An engine call outside any frame: its raise reaches the bridge.
DUBool failInEngine(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  DURaise(DU_ERR_BAD_PARAMETER);
}

DUBool reportLong(ESContext cx, ESObject, int32_t, ESValue*, ESValue*)
{
  const std::string path(9000, 'x');
  ReportErrNumber(cx, 10, "IDS_JS_EXPORTDATAOBJECT_DIPATH", path.c_str());
  return 0;
}

DUBool readArguments(ESContext cx, ESObject, int32_t argc, ESValue* argv, ESValue*)
{
  static const char* const names[] = {"a", "b", "c"};
  gProbe.values[0] = gProbe.values[1] = gProbe.values[2] = -7;
  gProbe.getArgumentCount = argc == 1 ? GetArgument(cx, argv[0], names, 3, gProbe.values) : -2;
  return 1;
}

DUBool countFinalize(ESContext, ESObject)
{
  ++gProbe.finalized;
  return 1;
}

DUBool makeFinalized(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  static int marker;
  *result = es()->createObject(cx, DUAtomFromString("Finalized"), nullptr, 0, &marker);
  return 1;
}

class ScriptEngine : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    gProbe = ProbeRecord{};
    JSCreateClass("Probe", 4);
    JSAddProperty("Probe", "value", &getValue, &setValue);
    JSAddProperty("Probe", "fixed", &getValue, nullptr);
    JSAddMethod("Probe", "add", 2, &add);
    JSAddMethod("Probe", "failInEngine", 0, &failInEngine);
    JSAddMethod("Probe", "reportLong", 0, &reportLong);
    JSAddMethod("Probe", "readArguments", 1, &readArguments);
    JSAddMethod("Probe", "makeFinalized", 0, &makeFinalized);
    JSAddMethod("Probe", "nothing", 0, nullptr);
    JSAddMethod("Probe", "count", 0, &countArguments);
    ESClassRec rec{};
    rec.size = sizeof rec;
    rec.name = DUAtomFromString("Finalized");
    rec.finalize = &countFinalize;
    rec.flag44 = 1;
    es->createClassWithFinalize(&rec);
    // A named global object in every engine, as start-up makes them.
    const int32_t initial = 5;
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Probe"), "probe",
                     es->globalObject(), &initial);
  }
};

TEST_F(ScriptEngine, GetterSetterAndMethodsWorkFromAScript)
{
  EXPECT_EQ(run("probe.value"), "5");
  EXPECT_EQ(run("probe.value = 12; probe.add(probe.value, 0.5, 2)"), "14.5");
  // Read-only: no setter, the assignment is ignored.
  EXPECT_EQ(run("probe.fixed = 99; probe.fixed"), "12");
  EXPECT_EQ(run("'use strict'; try { probe.fixed = 1; 'set' } catch (e) { e.name }"), "TypeError");
  // A method without a procedure exists and does nothing.
  EXPECT_EQ(run("typeof probe.nothing + ' ' + probe.nothing()"), "function undefined");
  // Each document has an engine of its own with the same globals.
  auto* doc = reinterpret_cast<DDDoc>(0x1000);
  EXPECT_EQ(run("probe.value", doc), "5");
  // A failing native read gives no value and no exception.
  EXPECT_EQ(run("probe.add('x')"), "undefined");
}

TEST_F(ScriptEngine, AMemberOfOneClassNeverReadsAnotherClassesObject)
{
  EXPECT_EQ(run("var fake = Object.create(Object.getPrototypeOf(probe));"
                "var d = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(probe), 'value');"
                "[fake.value, d.get.call({}), d.get.call(probe.makeFinalized())].join()"),
            ",,");
}

TEST_F(ScriptEngine, AMethodOnAnotherObjectFailsQuietly)
{
  EXPECT_EQ(run("var add = Object.getPrototypeOf(probe).add;"
                "[add.call({}, 1, 2), add.call(probe.makeFinalized(), 1), add.call(5, 1),"
                " add.call(Object.create(Object.getPrototypeOf(probe)), 1), add(1, 2)].join()"),
            ",,,,");
  // Objects that inherit a registered object's members reach its data.
  EXPECT_EQ(run("Object.getPrototypeOf(probe).add.call(Object.create(probe), 1, 2)"), "3");
}

TEST_F(ScriptEngine, AMethodSeesTheArgumentsAsPassed)
{
  struct Case {
    const char* script;
    const char* count;
  };
  // Trailing undefined values count as passed.
  const Case cases[] = {{"probe.count()", "0"},
                        {"probe.count(undefined)", "1"},
                        {"probe.count(1, 2, undefined)", "3"},
                        {"probe.count(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "10"},
                        {"probe.count(...[1, undefined])", "2"},
                        {"probe.count.apply(probe, new Array(3))", "3"},
                        {"probe.count.call(probe, undefined, undefined)", "2"}};
  for (const Case& c : cases)
    EXPECT_EQ(run(c.script), c.count) << c.script;
  EXPECT_EQ(run("probe.add(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"), "55");
}

TEST_F(ScriptEngine, DeclarationsOfOneRunReachTheNext)
{
  EXPECT_EQ(run("var v = 1; function f() { return 2; } let l = 3; const c = 4; g = 5; [l, c]"),
            "3,4");
  EXPECT_EQ(run("[v, f(), g, this.v, typeof this.f].join()"), "1,2,5,1,function");
  EXPECT_EQ(run("v = 6; [v, 'x'.length, (f = null, typeof f)].join()"), "6,1,object");
  EXPECT_EQ(run("typeof undeclared + ' ' + (function () { try { undeclared } catch (e) {"
                " return e.name } })()"),
            "undefined ReferenceError");
}

TEST_F(ScriptEngine, AnEngineErrorBecomesAnExceptionTheScriptCatches)
{
  EXPECT_EQ(run("try { probe.failInEngine(); 'went on' } catch (e) { 'caught' }"), "caught");
  EXPECT_EQ(run("probe.failInEngine()"), "error");
  // Whatever is thrown and not caught fails the run, Error object or not.
  for (const char* thrown : {"throw 'x'", "throw 5", "(function () { throw null })()"})
    EXPECT_EQ(run(thrown), "error") << thrown;
  EXPECT_EQ(run("try { throw 'x' } catch (e) { 'caught ' + e }"), "caught x");
  // The next script runs as usual.
  EXPECT_EQ(run("probe.add(40, 2)"), "42");
}

TEST_F(ScriptEngine, AReportedErrorIsCutTo8191Bytes)
{
  EXPECT_EQ(run("try { probe.reportLong() } catch (e) { e.message.length + ' ' + "
                "e.message.substring(0, 8) }"),
            "8191 The path");
}

TEST_F(ScriptEngine, NamedArgumentsStoreZeroForAMissingOneInFront)
{
  run("probe.readArguments({b: 1})");
  EXPECT_EQ(gProbe.getArgumentCount, 2);
  EXPECT_EQ(gProbe.values[0], 0);
  EXPECT_GT(gProbe.values[1], 0);
  EXPECT_EQ(gProbe.values[2], -7); // behind every present one: not stored
  run("probe.readArguments({})");
  EXPECT_EQ(gProbe.getArgumentCount, 0);
  run("probe.readArguments({a: 'x', c: null})");
  EXPECT_EQ(gProbe.getArgumentCount, 3);
  EXPECT_EQ(gProbe.values[1], 0);
}

TEST_F(ScriptEngine, AnObjectWithAFinalizeProcedureIsFinalizedOnceWhenCollected)
{
  run("probe.makeFinalized(); 0");
  run("0"); // the previous run's handles end
  EScriptRuntime::shared().engineFor(nullptr)->js().collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gProbe.finalized, 1);
  // Objects still alive when their engine goes are finalized then.
  run("var kept = probe.makeFinalized(); 0");
  EScriptRuntime::shared().reset();
  EXPECT_EQ(gProbe.finalized, 2);
}

TEST_F(ScriptEngine, ObjectsCollectedButNotYetDeletedAreFinalizedWhenTheRuntimeResets)
{
  run("probe.makeFinalized(); 0");
  run("0");
  // Collected: the deletion waits for the event loop, which runs only after
  // the runtime (as when the plug-in unloads) dropped the classes.
  EScriptRuntime::shared().engineFor(nullptr)->js().collectGarbage();
  EScriptRuntime::shared().reset();
  EXPECT_EQ(gProbe.finalized, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gProbe.finalized, 1);
}

TEST_F(ScriptEngine, ARunawayScriptIsInterruptedAndTheNextOneRuns)
{
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 1);
  auto* doc = reinterpret_cast<DDDoc>(0x2000);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(run("while (true) {}", doc), "error");
  EXPECT_LT(timer.elapsed(), 4000);
  EXPECT_EQ(run("6 * 7", doc), "42");
  DVAppRemovePref("JSPrefs");
}

TEST_F(ScriptEngine, ScriptsSeeOnlyTheLanguageAndTheRegisteredClasses)
{
  EXPECT_EQ(run("['Qt', 'console', 'print', 'gc', 'XMLHttpRequest', 'require', 'qsTr',"
                " 'Worker', 'process'].map(function (n) { return typeof this[n]; }, this).join()"),
            "undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,"
            "undefined");
  EXPECT_EQ(run("typeof JSON + typeof Math + typeof probe"), "objectobjectobject");
  // No module loading: nothing reads a file.
  EXPECT_EQ(run("import('/etc/hostname')"), "error");
}

TEST_F(ScriptEngine, ScriptsAreDisabledWhenThePreferenceSaysSo)
{
  EXPECT_FALSE(es->scriptsDisabled(nullptr));
  DVAppSetPrefBool("JSPrefs", "EnableJS", 0);
  EXPECT_TRUE(es->scriptsDisabled(nullptr));
  DVAppRemovePref("JSPrefs");
  EXPECT_EQ(es->printQuery(nullptr, 13), 0);
}

TEST_F(ScriptEngine, AnObjectAnswersItsClass)
{
  ESValue probe = 0, plain = 0;
  ASSERT_TRUE(es->runScript(nullptr, "probe", &probe));
  EXPECT_EQ(es->objectClass(nullptr, probe), DUAtomFromString("Probe"));
  ASSERT_TRUE(es->runScript(nullptr, "({})", &plain));
  EXPECT_EQ(es->objectClass(nullptr, plain), DU_ATOM_NULL);
}

TEST_F(ScriptEngine, ValuesConvertBothWays)
{
  ESValue result = 0;
  ASSERT_TRUE(es->runScript(nullptr, "[1, 'two', null, undefined, {k: 3}]", &result));
  ESObject array = es->valueToObject(nullptr, result);
  ASSERT_TRUE(es->isArray(nullptr, array));
  int32_t n = 0;
  ASSERT_TRUE(es->arrayLength(nullptr, array, &n));
  ASSERT_EQ(n, 5);
  ESValue e[5] = {};
  for (int32_t i = 0; i < n; ++i)
    ASSERT_TRUE(es->arrayElement(nullptr, array, i, &e[i]));
  EXPECT_TRUE(es->typeTest(e[0], kESTypeNumber));
  EXPECT_TRUE(es->typeTest(e[1], kESTypeString));
  EXPECT_TRUE(es->typeTest(e[2], kESTypeNull));
  EXPECT_TRUE(es->typeTest(e[3], kESTypeUndefined));
  EXPECT_TRUE(es->typeTest(e[4], kESTypeObject));
  ESValue k = 0;
  ASSERT_TRUE(es->namedProperty(nullptr, e[4], "k", &k));
  int32_t three = 0;
  EXPECT_TRUE(es->valueToInt(nullptr, k, &three));
  EXPECT_EQ(three, 3);
  EXPECT_FALSE(es->valueToInt(nullptr, e[1], &three));
  EXPECT_FALSE(es->namedProperty(nullptr, e[0], "k", &k));
  EXPECT_EQ(es->emptyValue(nullptr), 0);
  EXPECT_TRUE(es->typeTest(0, kESTypeNull));

  // A handle kept past its run reads as no value.
  ASSERT_TRUE(es->runScript(nullptr, "'later'", &result));
  EXPECT_EQ(es->valueToObject(nullptr, array), 0);
  EXPECT_EQ(es->valueToText(nullptr, e[1]), nullptr);
}

// Large values go between scripts and the engine without an engine text in
// between; they must read exactly as through one.
// A string value's characters exactly, as UTF-8: a reading through an
// engine text would itself drop a leading byte order mark.
std::string exactText(const ESHFTView* es, ESValue value)
{
  int32_t count = 0;
  const uint16_t* units = es->valueToUnicode(nullptr, value, &count);
  if (!units)
    return "<none>";
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(units), count).toUtf8().toStdString();
}

TEST_F(ScriptEngine, TheBytePathReadsAsAnEngineTextWould)
{
  const auto textOf = [&](ESValue value) { return exactText(es, value); };
  // Script literals: PDFDocEncoding, wide text, a BOM, trailing zeros, a
  // lone surrogate, a surrogate pair, nothing.
  const char* const scripts[] = {
      "'plain'",     "'caf\\u00e9 \\u20ac'", "'\\u65e5\\u672c'", "'\\ufeffx'", "'ab\\0\\0'",
      "'a\\ud800b'", "'\\ud83d\\ude00'",     "'x\\udc00'",       "''",         "undefined",
      "12.5"};
  for (const char* script : scripts) {
    ESValue value = 0;
    ASSERT_TRUE(es->runScript(nullptr, script, &value)) << script;
    const std::optional<JSPDFBytes> direct = JSValueToPDFBytes(nullptr, value);
    DUText text = es->valueToText(nullptr, value);
    ASSERT_EQ(direct.has_value(), text != nullptr) << script;
    if (!text)
      continue;
    int32_t length = 0;
    char* viaText = DUTextGetDDTextCopy(text, &length);
    DUTextDestroy(text);
    EXPECT_EQ(std::string(direct->bytes.get(), size_t(direct->length)),
              std::string(viaText, size_t(length)))
        << script;
    DUfree(viaText);
  }
  // UTF-8 bytes to a string: the engine drops trailing zeros and the leading
  // BOMs (its text drops one, the script's reading of that text more) and
  // replaces a cut sequence as a whole.
  const struct {
    std::string bytes;
    const char* read;
  } cases[] = {{"plain", "plain"},
               {"caf\xC3\xA9", "caf\xC3\xA9"},
               {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
               {std::string("ab\0\0", 4), "ab"},
               {"\xEF\xBB\xBFx", "x"},
               {"\xEF\xBB\xBF\xEF\xBB\xBFx", "x"},
               {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBFx", "x"},
               {"a\xE2\x82z", "a\xEF\xBF\xBDz"},
               {"", ""}};
  for (const auto& c : cases) {
    ESValue value = 0;
    ASSERT_TRUE(es->runScript(nullptr, "0", &value));
    DUText text = DUTextFromSizedEncoded(c.bytes.data(), int32_t(c.bytes.size()), DU_HOST_UTF8);
    const std::string engine = textOf(es->textValue(nullptr, text));
    DUTextDestroy(text);
    EXPECT_EQ(engine, c.read);
    EXPECT_EQ(textOf(JSStringValue(nullptr, c.bytes)), engine) << c.read;
  }
  // Malformed bytes are left to the engine's reading.
  EXPECT_EQ(es->utf8Value(nullptr, "a\xE2\x82z", 4), 0);
}

// Bytes handed out by a script read, up to `fail` of them before failing.
struct ByteSource {
  std::string bytes;
  size_t at = 0;
  size_t fail = std::string::npos;

  static int64_t read(void* client, char* buffer, int64_t size)
  {
    auto* source = static_cast<ByteSource*>(client);
    if (source->at >= source->fail)
      return -1;
    const size_t n = std::min(size_t(size), source->bytes.size() - source->at);
    std::memcpy(buffer, source->bytes.data() + source->at, n);
    source->at += n;
    return int64_t(n);
  }
};

TEST_F(ScriptEngine, TextReadInBlocksReadsAsTheWholeBytesWould)
{
  ESValue value = 0;
  ASSERT_TRUE(es->runScript(nullptr, "0", &value));
  const auto textOf = [&](ESValue v) { return exactText(es, v); };
  // Sequences cut by the 64 KiB block edge, a mark cut by a short first
  // read, zeros at the end, a hint far off either way.
  const std::string edge =
      std::string(65535, 'a') + "\xC3\xA9" + std::string(65534, 'b') + "\xF0\x9F\x98\x80" + "z";
  const struct {
    std::string bytes;
    int64_t limit;
    int64_t hint;
  } cases[] = {{"plain", 100, 0},
               {"caf\xC3\xA9", 100, 6},
               {std::string("ab\0\0", 4), 100, 4},
               {"\xEF\xBB\xBFx", 100, 1},
               {"", 100, 0},
               {"truncated here", 9, 0},
               {edge, 1 << 20, 0},
               {edge, 1 << 20, 10},
               {edge, 1 << 20, 1 << 23},
               {edge, 65537, 0}};
  for (const auto& c : cases) {
    ByteSource source{c.bytes};
    const ESValue streamed =
        es->readUtf8Value(nullptr, c.limit, c.hint, &ByteSource::read, &source);
    const std::string whole = c.bytes.substr(0, size_t(c.limit));
    ASSERT_NE(streamed, 0) << c.bytes.size();
    EXPECT_EQ(textOf(streamed), textOf(JSStringValue(nullptr, whole))) << c.bytes.size();
  }
  // Malformed bytes, a further mark, a cut sequence at the end and a source
  // that fails midway: none, so the caller reads another way.
  const struct {
    std::string bytes;
    size_t fail;
  } refused[] = {{"a\xE2\x82z", std::string::npos},
                 {"\xEF\xBB", std::string::npos},
                 {"\xEF\xBB\xBF\xEF\xBB\xBFx", std::string::npos},
                 {"ab\xE2\x82", std::string::npos},
                 {edge, 65536}};
  for (const auto& r : refused) {
    ByteSource source{r.bytes, 0, r.fail};
    EXPECT_EQ(es->readUtf8Value(nullptr, 1 << 20, 0, &ByteSource::read, &source), 0)
        << r.bytes.size();
  }
}

} // namespace

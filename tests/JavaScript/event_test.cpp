// Event contexts and the application form of the privilege check over real
// events of the script engine: the event of the document whose script
// runs decides, never the active document's.
#include "DocApiFakes.h"
#include "JavaScript/JSCommon.h"
#include "ScriptTestSupport.h"

#include <cstring>
#include <string>

namespace {

using script_test::RealEngine;

bool gAllowed = false;
std::string gSeen;

DUBool check(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  static const char* const pairs[] = {"App", "Init", "Console", "Exec"};
  gAllowed = EventCheck(pairs, 4) != 0;
  return 1;
}

DUBool seeEvent(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  ESEventRec event{};
  gSeen = "none";
  if (JSEngine()->currentEvent(nullptr, &event) && event.size == sizeof event)
    gSeen = std::string(DUTextGetEncoded(event.type, 2)) + "/" + DUTextGetEncoded(event.name, 2);
  return 1;
}

class EventContexts : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    gAllowed = false;
    gSeen.clear();
    JSCreateClass("Checker", 0);
    JSAddMethod("Checker", "check", 0, &check);
    JSAddMethod("Checker", "seeEvent", 0, &seeEvent);
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Checker"), "checker",
                     es->globalObject(), nullptr);
  }

  // Runs the script inside the event (type, name) of `doc`, as an opener
  // does.
  void runInEvent(DDDoc doc, const char* type, const char* name, const char* script)
  {
    ESEventRec event{};
    event.size = sizeof event;
    event.type = type ? DUTextFromEncoded(type, 2) : nullptr;
    event.name = name ? DUTextFromEncoded(name, 2) : nullptr;
    es->beginEvent(doc, &event);
    run(script, doc);
    es->endEvent(doc);
    DUTextDestroy(event.type);
    DUTextDestroy(event.name);
  }

  viewer_test::FakeDocModel model;
  DDDoc running = reinterpret_cast<DDDoc>(0x3000);
};

TEST_F(EventContexts, ThePrivilegeCheckMatchesTheRunningScriptsEvent)
{
  model.registry.push_back(model.make(QStringLiteral("/active.pdf")));
  struct Case {
    const char* type;
    const char* name;
    bool allowed;
  };
  const Case cases[] = {
      {"App", "Exec", false},     {"Console", "Exec", true}, {"App", "Init", true},
      {"console", "Exec", false}, {nullptr, "Exec", false},  {"Console", nullptr, false},
  };
  for (const Case& c : cases) {
    gAllowed = !c.allowed;
    runInEvent(running, c.type, c.name, "checker.check()");
    EXPECT_EQ(gAllowed, c.allowed) << (c.type ? c.type : "-") << "/" << (c.name ? c.name : "-");
  }
  // A script that runs outside every event is refused.
  gAllowed = true;
  run("checker.check()", running);
  EXPECT_FALSE(gAllowed);
}

TEST_F(EventContexts, WithoutAnActiveDocumentPrivilegedMembersAreRefused)
{
  gAllowed = true;
  runInEvent(running, "Console", "Exec", "checker.check()");
  EXPECT_FALSE(gAllowed);
  // Outside any script there is no running event either.
  model.registry.push_back(model.make(QStringLiteral("/active.pdf")));
  static const char* const pairs[] = {"Console", "Exec"};
  EXPECT_FALSE(EventCheck(pairs, 2));
}

TEST_F(EventContexts, EventsNestPerDocument)
{
  auto* other = reinterpret_cast<DDDoc>(0x4000);
  ESEventRec outer{};
  outer.type = DUTextFromEncoded("Doc", 2);
  outer.name = DUTextFromEncoded("Open", 2);
  es->beginEvent(running, &outer);
  runInEvent(running, "Page", "Open", "checker.seeEvent()");
  EXPECT_EQ(gSeen, "Page/Open");
  run("checker.seeEvent()", running);
  EXPECT_EQ(gSeen, "Doc/Open");
  // Another document's script sees its own (no) event.
  run("checker.seeEvent()", other);
  EXPECT_EQ(gSeen, "none");
  ESEventRec read{};
  EXPECT_TRUE(es->currentEvent(running, &read));
  EXPECT_EQ(read.size, sizeof read);
  EXPECT_EQ(read.type, outer.type);
  es->endEvent(running);
  EXPECT_TRUE(es->currentEvent(running, &read));
  EXPECT_EQ(read.size, 0u);
  // No document and no running script: nothing to report.
  EXPECT_FALSE(es->currentEvent(nullptr, &read));
  DUTextDestroy(outer.type);
  DUTextDestroy(outer.name);
}

TEST_F(EventContexts, ScriptsReadTheirEventAndSetItsResult)
{
  ESEventRec outer{};
  outer.type = DUTextFromEncoded("Menu", 2);
  outer.name = DUTextFromEncoded("Exec", 2);
  es->beginEvent(running, &outer);
  // The record starts zeroed: no result until the script sets one.
  EXPECT_EQ(run("event.rc", running), QStringLiteral("false"));
  EXPECT_EQ(run("event.type = 'x'; event.name = 'y'; event.rc = 1; "
                "[event.type, event.name, event.rc] + ''",
                running),
            QStringLiteral("Menu,Exec,true"));
  ESEventRec read{};
  ASSERT_TRUE(es->currentEvent(running, &read));
  EXPECT_EQ(read.result, 1);
  // A nested event has its own flag; the outer one is left alone.
  runInEvent(running, "Page", "Open", "event.rc = false");
  ASSERT_TRUE(es->currentEvent(running, &read));
  EXPECT_EQ(read.result, 1);
  run("event.rc = ''", running);
  ASSERT_TRUE(es->currentEvent(running, &read));
  EXPECT_EQ(read.result, 0);
  es->endEvent(running);
  // Without an event there is nothing to read, and the object stays.
  EXPECT_EQ(run("event = 5; [typeof event, event.type, event.rc] + ''", running),
            QStringLiteral("object,,"));
  DUTextDestroy(outer.type);
  DUTextDestroy(outer.name);
}

} // namespace

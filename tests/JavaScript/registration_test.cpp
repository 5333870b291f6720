// Registration of the script classes against a recording script engine
// table, and nothing without a table.
#include "DVAPI/DVOutsideTables.h"
#include "JavaScript/JSInit.h"
#include "ProbeLoading.h"
#include "ScriptProbe/ScriptProbeState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Loads the probe plug-in, lets InitBuildinJS register the script classes, and compares the text
// records kept in state->calls with the expected ones. The first word of a record tells its kind:
// class, finalize-class, property or method. The records stay in call order, so the tests check
// positions as well as contents.
class ScriptRegistration : public testing::Test {
protected:
  void SetUp() override
  {
    void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("ScriptProbe"));
    ASSERT_NE(handle, nullptr);
    // The entry point is looked up and the handle given back before the check, so a failing
    // assertion leaves no extra reference behind. dlclose drops just this one reference; calling
    // getState afterwards relies on the plug-in staying loaded until TearDown.
    auto getState =
        reinterpret_cast<ScriptProbeGetStateProc>(::dlsym(handle, "ScriptProbeGetState"));
    ::dlclose(handle);
    ASSERT_NE(getState, nullptr);
    state = getState();
    // Drops whatever was recorded while loading, so that a test judges only its own InitBuildinJS
    // call.
    state->calls.clear();
  }
  void TearDown() override { UnloadPlugins(); }

  // rfind from position 0 can match only at the start, which makes this a prefix test that keeps
  // the recorded order. A trailing space in the prefix ends the name: "method playerInfo " leaves
  // out the records of playerInfoList.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const
  {
    std::vector<std::string> out;
    for (const std::string& call : state->calls) {
      if (call.rfind(prefix, 0) == 0)
        out.push_back(call);
    }
    return out;
  }

  QTemporaryDir dir;
  ScriptProbeState* state = nullptr;
};

TEST_F(ScriptRegistration, SeventeenClassesInOrderWithTheirSizes)
{
  // Without a table InitBuildinJS registers nothing, so a missing one ends the test here instead
  // of surfacing as a long list difference.
  ASSERT_NE(gESHFT, nullptr);
  InitBuildinJS();
  // PlugIn is not in this list because it is recorded as finalize-class, which the prefix "class "
  // does not match. The two equal monitors entries are both expected.
  const std::vector<std::string> classes = {"class App 0",
                                            "class Aggregate 0",
                                            "class Doc 8",
                                            "class Data 16",
                                            "class info 8",
                                            "class Icon 16",
                                            "class Bookmark 8",
                                            "class fullScreenPrefs 2",
                                            "class Identity 4",
                                            "class Link 8",
                                            "class playerInfo 8",
                                            "class playerInfoList 8",
                                            "class printParams 1216",
                                            "class monitors 80",
                                            "class monitors 80",
                                            "class AlternatePresentations 8",
                                            "class Stream 8"};
  EXPECT_EQ(callsStartingWith("class "), classes);
  EXPECT_EQ(callsStartingWith("finalize-class "),
            std::vector<std::string>{"finalize-class PlugIn size 48 flag 1 finalize"});
  // The PlugIn class comes between the player lists and the print
  // parameters, its five properties read-only right after it.
  const auto at = std::find(state->calls.begin(), state->calls.end(),
                            "finalize-class PlugIn size 48 flag 1 finalize");
  // Ends the test when the record is absent, because its neighbours are read through this iterator
  // next.
  ASSERT_NE(at, state->calls.end());
  EXPECT_EQ(*(at - 1), "method playerInfoList playerInfoList 1");
  // The half-open range from at + 1 to at + 7 holds six records: five properties and the class
  // after them, which shows that no sixth property follows.
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 7),
            (std::vector<std::string>{"property PlugIn certified r", "property PlugIn loaded r",
                                      "property PlugIn name r", "property PlugIn path r",
                                      "property PlugIn version r", "class printParams 1216"}));
}

TEST_F(ScriptRegistration, MembersCarryTheirAccessAndArgumentCounts)
{
  InitBuildinJS();
  const std::vector<std::string> properties = callsStartingWith("property ");
  // Read-only properties carry no setter; every record is whole.
  for (const std::string& p : properties) {
    // The length is tested first: on a shorter string the unsigned subtraction could wrap, and
    // substr would throw.
    EXPECT_TRUE(p.size() > 3 && (p.substr(p.size() - 2) == " r" || p.substr(p.size() - 3) == " rw"))
        << p;
  }
  const std::vector<std::string> app = callsStartingWith("property App ");
  ASSERT_EQ(app.size(), 23u);
  EXPECT_EQ(app.front(), "property App activeDocs r");
  EXPECT_EQ(app[4], "property App fullscreen rw");
  EXPECT_EQ(app.back(), "property App viewerVersion r");
  for (const char* method : {"method App alert 6", "method App getPath 2", "method App mailMsg 6",
                             "method App trustPropagatorFunction 1"}) {
    // The whole expected record serves as the prefix, so registering a method twice yields two
    // entries and fails the comparison.
    EXPECT_EQ(callsStartingWith(method), std::vector<std::string>{method});
  }
  EXPECT_EQ(callsStartingWith("property printParams ").size(), 33u);
  EXPECT_EQ(callsStartingWith("property printParams constants"),
            std::vector<std::string>{"property printParams constants r"});
  // The class itself is recorded twice, yet its four properties are expected once.
  EXPECT_EQ(
      callsStartingWith("property monitors "),
      (std::vector<std::string>{"property monitors colorDepth r", "property monitors isPrimary r",
                                "property monitors rect r", "property monitors workRect r"}));
  EXPECT_EQ(callsStartingWith("method monitors ").size(), 14u);
  EXPECT_EQ(callsStartingWith("method monitors bestFit"),
            std::vector<std::string>{"method monitors bestFit 3"});
  EXPECT_EQ(callsStartingWith("method AlternatePresentations "),
            (std::vector<std::string>{"method AlternatePresentations start 2",
                                      "method AlternatePresentations stop 0"}));
  EXPECT_EQ(callsStartingWith("method playerInfo "),
            (std::vector<std::string>{"method playerInfo canPlay 2", "method playerInfo honors 1",
                                      "method playerInfo canUseData 1"}));
}

TEST_F(ScriptRegistration, DocAndInfoRegisterTheirMembersRightAfterTheirClass)
{
  InitBuildinJS();
  const auto at = std::find(state->calls.begin(), state->calls.end(), "class Doc 8");
  ASSERT_NE(at, state->calls.end());
  // Offsets count from the class record: properties fill 1 to 48, methods 49 to 118, which makes
  // 70, and the next class stands at 119. Adding a member moves the later offsets.
  EXPECT_EQ(*(at + 1), "property Doc alternatePresentations r");
  EXPECT_EQ(*(at + 2), "property Doc author rw");
  EXPECT_EQ(*(at + 48), "property Doc zoomType rw");
  EXPECT_EQ(*(at + 49), "method Doc addIcon 2");
  EXPECT_EQ(*(at + 118), "method Doc syncAnnotScan 0");
  EXPECT_EQ(*(at + 119), "class Data 16");
  EXPECT_EQ(callsStartingWith("property Doc ").size(), 48u);
  EXPECT_EQ(callsStartingWith("method Doc addWatermarkFromText"),
            std::vector<std::string>{"method Doc addWatermarkFromText 19"});
  const std::vector<std::string> info = callsStartingWith("property info ");
  ASSERT_EQ(info.size(), 18u);
  EXPECT_EQ(info.front(), "property info Title rw");
  // Names differ by case: Title and title are two separate properties.
  EXPECT_EQ(info[1], "property info title rw");
  EXPECT_EQ(info.back(), "property info trapped rw");
}

TEST_F(ScriptRegistration, WithoutTheTableNothingIsRegistered)
{
  // The table pointer is global, so it is put back before the check and later tests find it
  // whatever the outcome.
  const HFT table = gESHFT;
  gESHFT = nullptr;
  InitBuildinJS();
  gESHFT = table;
  EXPECT_TRUE(state->calls.empty());
}

} // namespace

// The plug-in's entry against a fake host that serves the tables by name
// and version and records what the plug-in asks of them.
#include "Update/Update/UpdatePlugin.h"
#include "Update/Source/YUpdateManager.h"
#include "Update/Update/PrefView.h"
#include "Update/Update/Updater.h"
#include "Update/UpdateUtil/UpdateUtility.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace update_plugin;

// One table of the fake host. With acceptable empty, requests up to version are served; otherwise
// only the listed versions are. The address of the entries' storage serves as the HFT, so the
// vector must not be resized once the plug-in has obtained it.
struct Served {
  uint32_t version;                 // answered by entry 103
  std::vector<uint32_t> acceptable; // versions core entry 10 answers
  std::vector<void*> entries = std::vector<void*>(1200, nullptr);
};

struct FakeHost;
// The table entries are plain function pointers made from lambdas without captures, so they reach
// the fake through this pointer. Only one FakeHost may be alive at a time.
FakeHost* gHost = nullptr;

struct FakeHost {
  std::map<std::string, Served> tables;
  std::vector<std::string> atoms;
  std::map<std::string, uint32_t> asked; // highest version asked per table
  int serversMade = 0, serversDestroyed = 0, tablesMade = 0, tablesDestroyed = 0;
  std::vector<void*> made; // tables handed out by entry 8
  HFTServerProvideHFTProc provide = nullptr;
  std::map<std::string, int> prefs;
  int prefReads = 0;
  QTemporaryDir support;

  FakeHost()
  {
    gHost = this;
    const char* names[] = {"AcroSupport",    "Core",         "QuorelView",  "Cos",
                           "PDModel",        "PDFEditWrite", "PDFEditRead", "PDSysFont",
                           "PagePDEContent", "ZodeDiva",     "PDSWrite",    "PDSRead",
                           "ASExtra",        "PDMetadata",   "AcroColorHFT"};
    for (const char* name : names)
      tables[name] = Served{0x90000, {}};
    tables["QuorelView"].version = 1;
    HFT core = table("Core");
    core[5] = reinterpret_cast<void*>(+[](const char* name) { return gHost->atom(name); });
    // Gives the callback back unwrapped, so the tests can call the handshake's procs directly.
    core[8] = reinterpret_cast<void*>(+[](DUExtension, void* proc) { return proc; });
    core[10] = reinterpret_cast<void*>(+[](DUAtom atom, uint32_t version) -> HFT {
      return gHost->find(gHost->atoms.at(atom), version);
    });
    HFT s = table("AcroSupport");
    s[3] = reinterpret_cast<void*>(+[](void* p) { std::free(p); });
    // Keeps the provide callback for the tests to call and uses the fake's own address as the
    // server handle, which is why they pass &host as the server.
    s[6] = reinterpret_cast<void*>(
        +[](const char*, HFTServerProvideHFTProc provide, void*, void*) -> HFTServer {
          ++gHost->serversMade;
          gHost->provide = provide;
          return reinterpret_cast<HFTServer>(gHost);
        });
    s[7] = reinterpret_cast<void*>(+[](HFTServer) { ++gHost->serversDestroyed; });
    // Allocates one slot more than count, all null, so that index count can be set as well as
    // index 0.
    s[8] = reinterpret_cast<void*>(+[](HFTServer, uint32_t count) -> HFT {
      ++gHost->tablesMade;
      auto* t = new void*[count + 1]();
      gHost->made.push_back(t);
      return t;
    });
    // Only counts. The memory stays in made until the destructor, so a table pointer held by a
    // test does not dangle after unload.
    s[9] = reinterpret_cast<void*>(+[](HFT) { ++gHost->tablesDestroyed; });
    s[10] = reinterpret_cast<void*>(+[](HFT t, uint32_t n, void* proc, uint32_t) { t[n] = proc; });
    s[25] = reinterpret_cast<void*>(+[](void*, void*) {});
    // Returns a malloc'ed copy, which entry 3 can release with free. The Update folder that init
    // makes is expected under this path.
    s[75] = reinterpret_cast<void*>(
        +[](void*, void*) { return strdup(gHost->support.path().toUtf8().constData()); });
    s[103] = reinterpret_cast<void*>(+[](HFT t) { return gHost->versionOf(t); });
    HFT v = table("ZodeDiva");
    v[8] = reinterpret_cast<void*>(+[](char* code) { std::strcpy(code, "ENU"); });
    v[335] = reinterpret_cast<void*>(+[](int32_t, int32_t, DUBool, void**, void** path) {
      *path = gHost;
      return 0;
    });
    // Section and key are joined with a dot, as in "Update.EnableAutoUpdateCheck". Each read is
    // counted, and a missing key yields the default without being stored, so reading leaves a
    // fresh profile empty.
    v[363] = reinterpret_cast<void*>(+[](const char* section, const char* key, int32_t def) {
      ++gHost->prefReads;
      auto it = gHost->prefs.find(std::string(section) + "." + key);
      return it == gHost->prefs.end() ? def : it->second;
    });
    v[1073] = reinterpret_cast<void*>(+[](const char* section, const char* key, int32_t value) {
      gHost->prefs[std::string(section) + "." + key] = value;
    });
    v[16] = reinterpret_cast<void*>(+[]() -> void* { return nullptr; }); // no viewer menu bar
    v[384] = reinterpret_cast<void*>(+[]() { return 0; });
    v[1010] = reinterpret_cast<void*>(+[](const char*, const char*, void*, const void*) {});
    table("ASExtra")[6] =
        reinterpret_cast<void*>(+[](const char*, int32_t) -> void* { return nullptr; });
    resetForTest();
  }
  ~FakeHost()
  {
    // Must run while the tables and gHost still stand, because the tables the plug-in obtained
    // point into this object.
    resetForTest();
    UpdateUtility::SetPluginBundlePath(QString());
    for (void* t : made)
      delete[] static_cast<void**>(t);
    gHost = nullptr;
  }

  HFT table(const std::string& name) { return tables.at(name).entries.data(); }
  // Interns the name: its index in atoms is the atom, so the first name gets 0 and asking again
  // gives the same number.
  DUAtom atom(const char* name)
  {
    for (size_t i = 0; i < atoms.size(); ++i)
      if (atoms[i] == name)
        return DUAtom(i);
    atoms.push_back(name);
    return DUAtom(atoms.size() - 1);
  }
  // Newer hosts serve a table for any version up to its own; a listed
  // set of versions stands for an older host.
  HFT find(const std::string& name, uint32_t version)
  {
    // Recorded before the lookup, so refused requests and tables that do not exist count too.
    asked[name] = std::max(asked[name], version);
    auto it = tables.find(name);
    if (it == tables.end())
      return nullptr;
    Served& s = it->second;
    if (!s.acceptable.empty())
      return std::find(s.acceptable.begin(), s.acceptable.end(), version) != s.acceptable.end()
                 ? s.entries.data()
                 : nullptr;
    return version <= s.version ? s.entries.data() : nullptr;
  }
  // Recognises a table by its address. A table with listed versions answers 0xFFFFFFFF, as
  // unknown, and an address not among the tables gives 0.
  uint32_t versionOf(HFT t)
  {
    for (auto& [name, s] : tables)
      if (s.entries.data() == t)
        return s.acceptable.empty() ? s.version : 0xFFFFFFFF;
    return 0;
  }

  // Plays the host's side of loading in order: PlugInMain yields the setup proc and the handshake
  // version, setup receives the core table and fills in data.handshake, and that call fills hs.
  // The first refusal returns 0 and leaves the handshake member untouched.
  DUBool load()
  {
    _t_PIBundleRec bundle{sizeof(_t_PIBundleRec), "/nonexistent"};
    _t_PIMainData main{24, &bundle, &bundle};
    uint32_t handshakeVersion = 0;
    PISetupSDKProc setup = nullptr;
    if (!PlugInMain(kPIHostVersion, &handshakeVersion, &setup, &main))
      return 0;
    _t_PISetupData data{kPIHostVersion, 0, nullptr, table("Core"), nullptr};
    if (!setup(handshakeVersion, &data))
      return 0;
    _t_PIHandshakeData hs{};
    if (!data.handshake(kPIHostVersion, &hs))
      return 0;
    handshake = hs;
    return 1;
  }
  _t_PIHandshakeData handshake{};
};

TEST(UpdatePluginEntry, LoadsOnEveryTableAndRefusesOtherVersions)
{
  FakeHost host;
  ASSERT_TRUE(host.load());
  EXPECT_EQ(host.atoms.at(host.handshake.extensionName), "Update");
  EXPECT_TRUE(host.handshake.exportHFTs && host.handshake.init && host.handshake.unload);
  EXPECT_EQ(obtained(kZodeDiva).table, host.table("ZodeDiva"));
  EXPECT_EQ(obtained(kAcroColorHFT).version, 0x90000u);

  // The record carries 0x10000 where load() puts kPIHostVersion, and setup must refuse it under
  // both handshake versions.
  _t_PISetupData wrong{0x10000, 0, nullptr, host.table("Core"), nullptr};
  EXPECT_FALSE(PISetupSDK(0x20000, &wrong));
  EXPECT_FALSE(PISetupSDK(0x10000, &wrong));
  _t_PIHandshakeData hs{};
  EXPECT_FALSE(PIHandshake(0x10000, &hs));
}

TEST(UpdatePluginEntry, OlderSupportTableLoadsThroughTheOlderVersions)
{
  struct Case {
    const char* missing; // a table the older host does not serve at all
    bool loads;
  };
  const Case cases[] = {{nullptr, true}, {"QuorelView", false}, {"Cos", false}};
  for (const Case& c : cases) {
    // A new fake for each row, since a row may erase a table and each load has to start from reset
    // state.
    FakeHost host;
    // An older host: the support table answers its version as unknown and
    // the tables asked for at most 0x50001 come under a listed version.
    host.tables["AcroSupport"].acceptable = {0x90000};
    host.tables["Core"].acceptable = {0x50000};
    host.tables["QuorelView"].acceptable = {0x20003};
    host.tables["PDSysFont"].acceptable = {0x40005};
    host.tables["Cos"].acceptable = {0x90000};
    if (c.missing)
      host.tables.erase(c.missing);
    EXPECT_EQ(host.load() != 0, c.loads) << (c.missing ? c.missing : "none");
    if (c.loads) {
      EXPECT_EQ(obtained(kCore).version, 0x50000u);
      EXPECT_EQ(obtained(kQuorelView).version, 0x20003u);
      EXPECT_EQ(obtained(kPDSysFont).version, 0x40005u);
      // Cos is served at 0x90000 only, yet 0x50001 is expected here, so the recorded version need
      // not be the one at which the host answered.
      EXPECT_EQ(obtained(kCos).version, 0x50001u);
    }
    // A table asked above 0x50001 is never looked for among the older versions.
    EXPECT_LE(host.asked["PDModel"], 0x90000u);
  }
}

TEST(UpdatePluginEntry, ServesOneTableForVersionOneOnly)
{
  FakeHost host;
  ASSERT_TRUE(host.load());
  ASSERT_TRUE(host.handshake.exportHFTs());
  ASSERT_EQ(host.serversMade, 1);
  HFTServer server = reinterpret_cast<HFTServer>(&host);
  HFT first = host.provide(server, 1, nullptr);
  ASSERT_NE(first, nullptr);
  // The second request must return the table built by the first. The count of 1 checked below also
  // shows that versions 0 and 2 built nothing.
  EXPECT_EQ(host.provide(server, 1, nullptr), first);
  EXPECT_EQ(host.provide(server, 0, nullptr), nullptr);
  EXPECT_EQ(host.provide(server, 2, nullptr), nullptr);
  EXPECT_EQ(host.tablesMade, 1);
  EXPECT_NE(first[1], nullptr);
  host.handshake.unload();
  EXPECT_EQ(host.tablesDestroyed, 1);
  EXPECT_EQ(host.serversDestroyed, 1);
}

// Here exportHFTs is not called, so unload has neither a server nor a table to give back.
TEST(UpdatePluginEntry, UnloadWithoutServerDestroysNothing)
{
  FakeHost host;
  ASSERT_TRUE(host.load());
  host.handshake.unload();
  EXPECT_EQ(host.tablesDestroyed, 0);
  EXPECT_EQ(host.serversDestroyed, 0);
}

// Init makes the update folder and the manager; entry 1 runs the automatic
// check, which first reads the switch, whatever its argument. With the
// switch off nothing goes to the network.
TEST(UpdatePluginEntry, EntryOneStartsOneCheckWhateverItsArgument)
{
  FakeHost host;
  host.prefs["Update.EnableAutoUpdateCheck"] = 0;
  ASSERT_TRUE(host.load());
  ASSERT_TRUE(host.handshake.exportHFTs());
  ASSERT_TRUE(host.handshake.init());
  HFT table = host.provide(reinterpret_cast<HFTServer>(&host), 1, nullptr);
  auto check = reinterpret_cast<void (*)(DUBool)>(table[1]);
  for (DUBool argument : {DUBool(0), DUBool(1)}) {
    // Counted as a difference, since init may have read preferences already.
    const int before = host.prefReads;
    check(argument);
    EXPECT_EQ(host.prefReads - before, 1) << argument;
    // No check object may exist afterwards: with the switch off, the call ends after that single
    // read.
    EXPECT_EQ(Updater::updateManager()->mCheckUpdate(), nullptr);
  }
  EXPECT_TRUE(QFileInfo(host.support.path() + QStringLiteral("/Update")).isDir());
  host.handshake.unload();
}

TEST(UpdatePrefPage, AFreshProfileIsOffUntilTheUserTurnsItOn)
{
  FakeHost host;
  ASSERT_TRUE(host.load());
  ASSERT_TRUE(host.handshake.init());
  std::unique_ptr<PrefView> view(PrefView::create());
  ASSERT_TRUE(view);
  // Nothing is stored in prefs yet, so the box shows the default, which must be off.
  EXPECT_FALSE(view->chkEnableAutoUpdate->isChecked());
  // A fresh start checks nothing.
  int before = host.prefReads;
  CheckUpdateImpl(0);
  EXPECT_EQ(host.prefReads - before, 1);
  EXPECT_EQ(Updater::updateManager()->mCheckUpdate(), nullptr);
  view->chkEnableAutoUpdate->setChecked(true);
  EXPECT_TRUE(view->CheckData());
  view->SavePref();
  // SavePref has to arrive through entry 1073 in the same map that entry 363 reads, as 1 or 0.
  EXPECT_EQ(host.prefs["Update.EnableAutoUpdateCheck"], 1);
  view->chkEnableAutoUpdate->setChecked(false);
  view->SavePref();
  EXPECT_EQ(host.prefs["Update.EnableAutoUpdateCheck"], 0);
  before = host.prefReads;
  CheckUpdateImpl(0);
  EXPECT_EQ(host.prefReads - before, 1);
  EXPECT_EQ(Updater::updateManager()->mCheckUpdate(), nullptr);
}

} // namespace

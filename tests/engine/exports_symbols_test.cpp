// Every function the public headers declare is exported by the loaded
// library, and none is still the generated weak stand-in except the calls
// that are documented as not provided. Weak stand-ins stay weak ("W") in
// the dynamic symbol table; real definitions replace them with strong ones.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The calls that raise "not implemented" by design.
const std::set<std::string> kNotProvided = {"DDPageGDIDrawBeginRGBA", "DDEFontCreateWidthsNow",
                                            "DDEFontGetWidthsNow", "DDEFontCreateToUnicodeNow",
                                            "DDEFontEmbedNow"};

std::filesystem::path headerFolder()
{
  return std::filesystem::path(FOLVANE_HEADER_DIR);
}

// Names of the "FOLVANE_API type name(args);" declarations.
std::set<std::string> declaredFunctions()
{
  const std::regex attribute(R"(__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)\s*)");
  const std::regex decl(R"(^\s*FOLVANE_API\s+[^;(]*?(\w+)\s*\(.*\)\s*;\s*$)");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(headerFolder())) {
    if (entry.path().extension() != ".h")
      continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      line = std::regex_replace(line, attribute, "");
      if (std::regex_match(line, m, decl))
        names.insert(m[1]);
    }
  }
  return names;
}

std::string libraryPath()
{
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DDDocOpenEx), &info) || !info.dli_fname)
    return {};
  return info.dli_fname;
}

// The weak defined symbols of the library's dynamic table ("nm -D").
std::set<std::string> weakSymbols(const std::string& library)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const char* argv[] = {"nm", "-D", "--defined-only", library.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, "nm", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  if (spawned == 0)
    waitpid(pid, &status, 0);
  std::set<std::string> weak;
  std::istringstream lines(out);
  std::string address, type, name;
  while (lines >> address >> type >> name)
    if (type == "W")
      weak.insert(name);
  return weak;
}

TEST(ExportsSymbols, EveryDeclaredFunctionIsExportedAndReal)
{
  const std::set<std::string> declared = declaredFunctions();
  ASSERT_GT(declared.size(), 400u) << headerFolder();
  const std::string library = libraryPath();
  ASSERT_FALSE(library.empty());
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  for (const std::string& name : declared)
    EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name << " is not exported";
  dlclose(handle);

  const std::set<std::string> weak = weakSymbols(library);
  ASSERT_FALSE(weak.empty()) << "nm found no weak stand-ins at all (is binutils there?)";
  std::string stubs;
  for (const std::string& name : declared)
    if (weak.count(name)) {
      stubs += name + " ";
      EXPECT_TRUE(kNotProvided.count(name)) << name << " is still the generated stand-in";
    }
  std::cout << "[          ] stand-ins left: " << stubs << "\n";
}

} // namespace

/*
 * Gives a test process its own folder tree and points its environment variables there. Set-up
 * keeps the path in gRoot, which the accessor returns and tear-down deletes and clears. While
 * gRoot is empty, before set-up or after a first tear-down, tear-down does nothing.
 */
#include "common/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin::test {
namespace {
std::string gRoot;

void makeDir(const std::string& path)
{
  // The chmod that follows makes the mode exactly 0700, whatever the umask.
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), 0700);
}
} // namespace

void setUpProcessEnvironment()
{
  const char* base = std::getenv("TMPDIR");
  // mkdtemp writes the unique name over the six X in place, so this must be a writable string.
  // TMPDIR is read before the loop below redirects it.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessarin-test-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create the test root");
  gRoot = pattern;
  const struct {
    const char* var;
    const char* sub;
  } folders[] = {{"HOME", "home"},
                 {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"},
                 {"XDG_RUNTIME_DIR", "runtime"},
                 {"TMPDIR", "tmp"}};
  for (const auto& f : folders) {
    const std::string path = gRoot + "/" + f.sub;
    makeDir(path);
    ::setenv(f.var, path.c_str(), 1);
  }
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("TZ", "UTC", 1);
  ::setenv("LANGUAGE", "en", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
  for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                            "ALL_PROXY", "no_proxy", "NO_PROXY"})
    ::unsetenv(proxy);
  ::tzset();
}

void tearDownProcessEnvironment()
{
  if (gRoot.empty())
    return;
  std::error_code ec;
  std::filesystem::remove_all(gRoot, ec); // remove_all does not follow links
  gRoot.clear();
}

const std::string& processTempRoot()
{
  return gRoot;
}

} // namespace tessarin::test

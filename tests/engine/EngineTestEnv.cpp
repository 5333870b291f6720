/*
 * Starts the engine before the first test and shuts it down after the last one, through an
 * environment registered during static initialisation. The helpers place their folders under one
 * process-private root and drain engine streams into strings.
 */
#include "EngineTestEnv.h"

#include "common/TestEnv.h"

#include <folvane/folvane.h>

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessarin::test {

std::string engineTempFolder()
{
  return processTempRoot() + "/engine-tmp";
}

std::string makeScratchFolder(const char* name)
{
  // The counter is shared by all names, so asking for "a" and then "b" gives a-0 and b-1.
  static std::atomic<int> counter{0};
  const std::string path = processTempRoot() + "/scratch/" + name + "-" + std::to_string(counter++);
  std::filesystem::create_directories(path);
  return path;
}

namespace {
class EngineEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const int32_t rc =
        CoreLibInitMac("/nonexistent/resources/", nullptr, engineTempFolder().c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  void TearDown() override { CoreLibFin(); }
};

// googletest takes ownership of the environment, so nothing here deletes it.
const auto* const gEngineEnv = testing::AddGlobalTestEnvironment(new EngineEnvironment);
} // namespace

std::string readAllAndClose(DUStm stm, size_t block)
{
  std::string out;
  std::string buffer(block, '\0');
  size_t n;
  while ((n = DUStmRead(buffer.data(), 1, buffer.size(), stm)) > 0)
    out.append(buffer.data(), n);
  DUStmClose(stm);
  return out;
}

} // namespace tessarin::test

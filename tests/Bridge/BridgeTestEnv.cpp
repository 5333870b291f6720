/*
 * Starts the engine before the first test of the process and shuts it down after the last, and
 * makes folders below the process's temporary root.
 */
#include "BridgeTestEnv.h"

#include "common/TestEnv.h"

#include <folvane/folvane.h>

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessarin::test {

std::string bridgeEngineTempFolder()
{
  return processTempRoot() + "/engine-tmp";
}

std::string bridgeScratchFolder(const char* name)
{
  // Shared by all names, so asking twice for one name gives two folders.
  static std::atomic<int> counter{0};
  const std::string path = processTempRoot() + "/scratch/" + name + "-" + std::to_string(counter++);
  std::filesystem::create_directories(path);
  return path;
}

namespace {
class BridgeEngineEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const int32_t rc =
        CoreLibInitMac("/nonexistent/resources/", nullptr, bridgeEngineTempFolder().c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  void TearDown() override { CoreLibFin(); }
};

// Registered during static initialisation; googletest owns and deletes it.
const auto* const gBridgeEngineEnv = testing::AddGlobalTestEnvironment(new BridgeEngineEnvironment);
} // namespace

} // namespace tessarin::test

// The engine is initialised once for the whole viewer suite.
#include "common/TestEnv.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

namespace {
class EngineEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const std::string temp = tessarin::test::processTempRoot() + "/engine-tmp";
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.c_str());
    // Both 0 and -1 count as started; another code stops the set-up and is printed.
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  void TearDown() override { CoreLibFin(); }
};

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it.
const auto* const gEngineEnv = testing::AddGlobalTestEnvironment(new EngineEnvironment);
} // namespace

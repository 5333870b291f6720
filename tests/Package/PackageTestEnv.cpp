/*
 * Registers a global test environment that starts the engine before the first test and shuts it
 * down after the last. SetUp saves TZ, switches the process to UTC and then starts the engine;
 * TearDown puts the saved zone back.
 */
#include "PackageTestEnv.h"

#include "Common/LocalizedString.h"
#include "common/TestEnv.h"

#include <QString>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

class EngineEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    // Dates are checked in universal time while the suite runs.
    if (const char* tz = std::getenv("TZ"))
      previousTz_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string temp = tessarin::test::processTempRoot() + "/engine-tmp";
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.c_str());
    // Both 0 and -1 count as started; anything else ends SetUp here.
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    LocalizedString::SetResourceFolder(QStringLiteral(PACKAGE_TEST_RESOURCES));
  }
  void TearDown() override
  {
    CoreLibFin();
    if (previousTz_)
      setenv("TZ", previousTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Empty when TZ was not set, so TearDown removes it instead of writing an empty value.
  std::optional<std::string> previousTz_;
};

const auto* const gEngineEnv = testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace

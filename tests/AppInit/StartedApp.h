// The real start-up in a fresh child process per test: it runs once a
// process, and its windows go with the child.
#pragma once

#include "AppInit/AppInit.h"
#include "DVAPI/DVAlertSink.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>
#include <unistd.h>

namespace started_app {

inline int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

inline void engineFin() {}

template <class Body> void run(Body body)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppSetEngineProcs(&engineInit, &engineFin);
        if (AppInit()) {
          DVInstallAlertSink(nullptr);
          body();
        } else {
          ADD_FAILURE() << "start-up failed";
        }
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

} // namespace started_app

// Shared main of the test programs that do not use Qt.
#include "common/TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  tessarin::test::setUpProcessEnvironment();
  testing::InitGoogleMock(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  tessarin::test::tearDownProcessEnvironment();
  return rc;
}

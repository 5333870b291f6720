// Shared main of the Qt test programs: offscreen platform, one QApplication,
// fresh private folders, loopback-only networking.
#include "common/TestEnv.h"

#include <QApplication>
#include <QNetworkProxyFactory>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  tessarin::test::setUpProcessEnvironment();
  int rc = 0;
  {
    QApplication app(argc, argv);
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    testing::InitGoogleMock(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  tessarin::test::tearDownProcessEnvironment();
  return rc;
}

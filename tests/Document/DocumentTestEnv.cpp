// The engine is started once for the suite, and texts come from the
// suite's own string table.
#include "common/TestEnv.h"

#include "Common/LocalizedString.h"

#include <folvane/folvane.h>

#include <QString>
#include <gtest/gtest.h>

namespace {
class DocumentEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    const std::string temp = tessarin::test::processTempRoot() + "/engine-tmp";
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, temp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    LocalizedString::SetResourceFolder(QStringLiteral(DOCUMENT_TEST_RESOURCES));
  }
  void TearDown() override { CoreLibFin(); }
};

const auto* const gEnv = testing::AddGlobalTestEnvironment(new DocumentEnvironment);
} // namespace

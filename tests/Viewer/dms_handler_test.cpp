// Document-management handlers: kept once by pointer, records without
// their required procedures refused, claims and uploads in registration
// order.
#include "Common/StringConv.h"
#include "DVAPI/DVDMSHandler.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because the handler procedures are plain function pointers and cannot reach the fixture.
// SetUp empties it before each test.
std::vector<std::string> gUploads;

// The flags of each handler come from its first field.
uint32_t flagsOf(DVDMSHandler handler, DUFileSys, DUPathName)
{
  return uint32_t(reinterpret_cast<uintptr_t>(handler->fields[0]));
}
// Logs the id kept in the second field, so the test can tell which handler took the upload and in
// what order.
void upload(DVDMSHandler handler, DUFileSys, DUPathName)
{
  gUploads.push_back(std::to_string(reinterpret_cast<uintptr_t>(handler->fields[1])));
}
DUText nameOf(DVDMSHandler)
{
  return ASTextFromString(QStringLiteral("Vault"));
}

// Builds a record with both required procedures and no GetName. The flags and the id travel as
// integers cast to pointers, which must never be followed. The registry hands back the same
// address it was given, so the record has to stay in place while handlers are looked up.
_t_DVDMSHandler handler(uint32_t flags, uintptr_t id)
{
  _t_DVDMSHandler h{};
  h.fields[0] = reinterpret_cast<void*>(uintptr_t(flags));
  h.fields[1] = reinterpret_cast<void*>(id);
  h.GetFileFlags = flagsOf;
  h.UploadFile = upload;
  return h;
}

class DMSHandlers : public testing::Test {
protected:
  void SetUp() override
  {
    // The tests count handlers from zero, so the shared data is dropped before each test as well
    // as after it.
    YSGlobalData::destroySharedForTesting();
    gUploads.clear();
    path = ASPathNameFromString(QStringLiteral("/vault/folder/report.pdf"));
  }
  void TearDown() override
  {
    DUFileSysReleasePath(nullptr, path);
    YSGlobalData::destroySharedForTesting();
  }
  DUPathName path = nullptr;
};

TEST_F(DMSHandlers, AHandlerIsKeptOnceAndRecordsWithoutTheirProceduresAreRefused)
{
  _t_DVDMSHandler h = handler(0, 1);
  EXPECT_TRUE(DVAppRegDMSHandler(&h));
  // A second registration of the same pointer also answers true, but the count stays at 1.
  EXPECT_TRUE(DVAppRegDMSHandler(&h));
  EXPECT_EQ(GetDMSHandlerCount(), 1);
  EXPECT_EQ(GetDMSHandler(0), &h);
  EXPECT_EQ(GetDMSHandler(1), nullptr);
  EXPECT_EQ(GetDMSHandler(-1), nullptr);

  _t_DVDMSHandler noFlags = handler(0, 2);
  noFlags.GetFileFlags = nullptr;
  _t_DVDMSHandler noUpload = handler(0, 3);
  noUpload.UploadFile = nullptr;
  EXPECT_FALSE(DVAppRegDMSHandler(&noFlags));
  EXPECT_FALSE(DVAppRegDMSHandler(&noUpload));
  EXPECT_FALSE(DVAppRegDMSHandler(nullptr));
  EXPECT_EQ(GetDMSHandlerCount(), 1);

  // noFlags was refused above, so there is nothing to remove and the answer is false. The count
  // reaches 0 only through h.
  EXPECT_FALSE(DVAppUnregDMSHandler(&noFlags));
  EXPECT_TRUE(DVAppUnregDMSHandler(&h));
  EXPECT_EQ(GetDMSHandlerCount(), 0);
}

TEST_F(DMSHandlers, ClaimsAndUploadsFollowRegistrationOrder)
{
  _t_DVDMSHandler none = handler(0, 1);
  // Registered second, this handler both claims the file and commits. The one before it has no
  // flags, and the one after it commits without claiming. One upload with id 2 therefore shows
  // that the first was passed over and the last not asked to upload.
  _t_DVDMSHandler claims = handler(kDVDMSFileBelongs | kDVDMSFileCommits, 2);
  _t_DVDMSHandler commits = handler(kDVDMSFileCommits, 3);
  claims.GetName = nameOf;
  DVAppRegDMSHandler(&none);
  EXPECT_FALSE(IsDMSFile(DUGetDefaultFileSys(), path));
  EXPECT_EQ(GetTempNameOfDMSFile(DUGetDefaultFileSys(), path), nullptr);
  EXPECT_FALSE(DVAppUpDataToDMS(DUGetDefaultFileSys(), path));

  DVAppRegDMSHandler(&claims);
  DVAppRegDMSHandler(&commits);
  EXPECT_TRUE(IsDMSFile(DUGetDefaultFileSys(), path));
  DUText title = GetTempNameOfDMSFile(DUGetDefaultFileSys(), path);
  // The temporary name is the last component of the path. The caller owns the text and destroys
  // it.
  EXPECT_EQ(NSStringFromASText(title), QStringLiteral("report.pdf"));
  DUTextDestroy(title);
  EXPECT_TRUE(DVAppUpDataToDMS(DUGetDefaultFileSys(), path));
  EXPECT_EQ(gUploads, (std::vector<std::string>{"2"}));
  EXPECT_EQ(GetDMSHandlerName(1), QStringLiteral("Vault"));
  // Index 0 has a handler without GetName and index 7 has no handler; both give an empty name.
  EXPECT_EQ(GetDMSHandlerName(0), QString());
  EXPECT_EQ(GetDMSHandlerName(7), QString());
  EXPECT_FALSE(DVDocIsFromDMS(nullptr));
  EXPECT_FALSE(CanCommitToDMS(nullptr));
}

} // namespace

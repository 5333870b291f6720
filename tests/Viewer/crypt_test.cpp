// The viewer side of the standard security handler over a fake dialog.
#include "DVAPI/DVCrypt.h"

#include <folvane/types.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both overrides act on the record they are given. doStdSecurity writes permissions 4 whatever
// accept says, and displayStdSecurity keeps a copy of the contents in shown. displayed holds only
// the address, to be compared and not followed, because the record behind it need not outlive the
// call.
class FakeSecurityDialogs final : public DVSecurityDialogs {
public:
  bool doStdSecurity(DDDoc, _t_StdSecurityDataV7* rec) override
  {
    rec->permissions = 4;
    return accept;
  }
  void displayStdSecurity(const _t_StdSecurityDataV7* rec) override
  {
    shown = *rec;
    displayed = rec;
  }
  bool accept = true;
  _t_StdSecurityDataV7 shown{};
  const _t_StdSecurityDataV7* displayed = nullptr;
};

class CryptTest : public testing::Test {
protected:
  // The install call hands back the dialogs that were in place, and TearDown puts them back so
  // that no pointer to this fixture's member stays installed once the fixture is gone.
  void SetUp() override { previous_ = DVInstallSecurityDialogs(&dialogs); }
  void TearDown() override { DVInstallSecurityDialogs(previous_); }
  FakeSecurityDialogs dialogs;

private:
  DVSecurityDialogs* previous_ = nullptr;
};

TEST_F(CryptTest, SummaryShowsAnAdjustedCopy)
{
  _t_StdSecurityDataV7 rec{};
  rec.size = sizeof rec;
  rec.revision = 2;
  rec.permissions = 4 | 8 | 0x10 | 0x100;
  rec.hasOpenPassword = 1;
  rec.hasPermissionPassword = 1;
  std::strcpy(rec.openPassword, "open-secret");
  std::strcpy(rec.permissionPassword, "owner-secret");
  _t_StdSecurityDataV7 before = rec;

  DVCryptDisplayStdSecurity(nullptr, &rec);
  // 0xF1C is what revision 2 shows for 4, 8 and 0x10. The 0x100 set above changes nothing, since
  // revision 2 drops the higher bits before filling them in again. The two passwords add bits 1
  // and 2.
  EXPECT_EQ(dialogs.shown.permissions, 0xF1Cu | 1u | 2u);
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << "the caller's record changed";
  EXPECT_NE(dialogs.displayed, &rec);
}

TEST_F(CryptTest, PermissionsTheSummaryShows)
{
  struct Case {
    int32_t revision;
    uint32_t permissions;
    bool ownsAll;
    uint32_t shown;
  } cases[] = {
      {2, 4 | 8 | 0x10, false, 0xF1C},
      {2, 0xF00, false, 0},    // revision 2 clears the higher bits
      {3, 8, false, 0x508},    // modify implies fill forms and assemble
      {3, 0x10, false, 0x210}, // copy implies accessibility
      {4, 4 | 0x800, false, 0x804},
      {4, 4, true, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    _t_StdSecurityDataV7 rec{};
    rec.revision = c.revision;
    rec.permissions = c.permissions;
    EXPECT_EQ(DVCryptDisplayPermissions(&rec, c.ownsAll), c.shown) << c.revision << c.permissions;
  }
}

TEST_F(CryptTest, SettingsDialogAnswersWhetherAccepted)
{
  _t_StdSecurityDataV7 rec{};
  EXPECT_EQ(DVCryptDoStdSecurity(nullptr, &rec), 1);
  EXPECT_EQ(rec.permissions, 4u);
  dialogs.accept = false;
  EXPECT_EQ(DVCryptDoStdSecurity(nullptr, &rec), 0);
}

} // namespace

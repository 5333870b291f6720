// Levels and permission bits of password security: the record of each
// level, the access bits of the choices and the choices read back from them.
#include "Dialog/YSSecurityLevels.h"

#include <folvane/types.h>

#include <gtest/gtest.h>

namespace {

// Only the size and the three values that tell the levels apart are set; everything else is zero.
_t_StdSecurityDataV7 recordOf(int32_t keyLength, int32_t revision, int32_t method)
{
  _t_StdSecurityDataV7 rec{};
  rec.size = sizeof rec;
  rec.keyLength = keyLength;
  rec.revision = revision;
  rec.cryptMethod = method;
  return rec;
}

// The first loop takes each level from the table to a record and back, so two levels with the same
// three values would fail here.
TEST(SecurityLevels, EachLevelsRecordMapsBackAndOthersMatchNone)
{
  for (int level = 0; level < kSecurityLevelCount; ++level) {
    const YSSecurityLevel& l = YSSecurityLevelAt(level);
    const auto rec = recordOf(l.keyLength, l.revision, l.cryptMethod);
    EXPECT_EQ(GetCompatibilityFromSecurityData(&rec), level);
  }
  // Each of these combines values that no single level has. For example, 16 bytes and revision 4
  // belong to level 3, but only with method 6, not 7.
  for (const auto& rec : {recordOf(16, 4, 7), recordOf(5, 3, 2), recordOf(32, 4, 6)})
    EXPECT_EQ(GetCompatibilityFromSecurityData(&rec), -1);
  EXPECT_EQ(GetCompatibilityFromSecurityData(nullptr), -1);
  // An unknown level still gets a label, that of the weakest encryption.
  EXPECT_STREQ(YSEncryptionLabelKey(-1), "IDS_STDSECDLG_ACROBAT3_LOW_RC4");
}

// For {3, true, {1, 2, false, true}} the base is 0xFFFFF0C0. Print choice 1 adds 0x4, change
// choice 2 adds 0x100 and text access adds 0x200, giving 0xFFFFF3C4. Without a permission password
// the choices are ignored: level 0 gives 0xFFFFF0FC and the other levels tested give 0xFFFFFFFC.
TEST(SecurityPermissions, ComposedBits)
{
  struct Case {
    int level;
    bool permissionPassword;
    YSPermChoices choices;
    uint32_t p;
  } cases[] = {
      {0, true, {1, 3, true, true}, 0xFFFFF0FCu},
      {5, true, {2, 4, true, true}, 0xFFFFFFFCu},
      {3, true, {1, 2, false, true}, 0xFFFFF3C4u},
      {0, false, {2, 4, true, true}, 0xFFFFF0FCu},
      {1, false, {}, 0xFFFFFFFCu},
      {4, false, {2, 4, true, true}, 0xFFFFFFFCu},
      {1, true, {0, 4, false, false}, 0xFFFFF5E8u},
      {3, true, {0, 0, false, false}, 0xFFFFF0C0u},
      {2, true, {2, 1, false, false}, 0xFFFFFCC4u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " P " << std::hex << c.p);
    EXPECT_EQ(YSComposePermissions(c.level, c.permissionPassword, c.choices), c.p);
  }
}

// Whatever the user can choose comes back from the bits it makes. Copying
// turns text access on with it; at level 0 one bit stands for both.
TEST(SecurityPermissions, EveryChoiceComesBackFromItsBits)
{
  for (int level = 0; level < kSecurityLevelCount; ++level) {
    // The number of pop-up items bounds the loops, so an item added to a list is tested as well.
    const auto printing = static_cast<int64_t>(YSPrintItemKeys(level).size());
    const auto changes = static_cast<int64_t>(YSChangeItemKeys(level).size());
    for (int64_t print = 0; print < printing; ++print) {
      for (int64_t change = 0; change < changes; ++change) {
        for (int access = 0; access < 3; ++access) {
          // Access 0 allows neither, 1 only text access and 2 both; copying without text access
          // cannot be chosen.
          YSPermChoices choices{print, change, access == 2, access >= 1};
          if (level == 0 && access == 1)
            continue; // no text-access box at level 0
          SCOPED_TRACE(testing::Message()
                       << level << " " << print << " " << change << " " << access);
          // The permission password is passed as present, since without it the bits would not
          // depend on the choices.
          EXPECT_EQ(YSDecodePermissions(level, YSComposePermissions(level, true, choices)),
                    choices);
        }
      }
    }
  }
}

// A choice is an index into these lists, so their length and order decide what a stored number
// means. At level 0, index 1 is already high-quality printing.
TEST(SecurityPermissions, PopUpItemsPerLevel)
{
  EXPECT_EQ(YSPrintItemKeys(0).size(), 2u);
  EXPECT_STREQ(YSPrintItemKeys(0)[1], "IDS_STDSECDLG_PRINT_HIGH");
  EXPECT_EQ(YSChangeItemKeys(0).size(), 4u);
  for (int level = 1; level < kSecurityLevelCount; ++level) {
    EXPECT_EQ(YSPrintItemKeys(level).size(), 3u);
    EXPECT_EQ(YSChangeItemKeys(level).size(), 5u);
  }
}

} // namespace

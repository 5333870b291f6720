#include "Dialog/YSSecurityLevels.h"

#include <folvane/types.h>

#include <array>

namespace {

constexpr std::array<YSSecurityLevel, kSecurityLevelCount> kLevels{{
    {5, 2, 2, "IDS_STDSECDLG_ACROBAT3", "IDS_STDSECDLG_ACROBAT3_LOW_RC4", false},
    {16, 3, 2, "IDS_STDSECDLG_ACROBAT5", "IDS_STDSECDLG_ACROBAT5_HIGH_RC4", false},
    {16, 4, 2, "IDS_STDSECDLG_ACROBAT6", "IDS_STDSECDLG_ACROBAT6_HIGH_RC4", false},
    {16, 4, 6, "IDS_STDSECDLG_ACROBAT7", "IDS_STDSECDLG_ACROBAT7_HIGH_AES", false},
    {32, 5, 7, "IDS_STDSECDLG_ACROBAT9", "IDS_STDSECDLG_ACROBAT9_AES", true},
    {32, 6, 7, "IDS_STDSECDLG_ACROBATX", "IDS_STDSECDLG_ACROBAT9_AES", true},
}};

constexpr uint32_t kPrint = 0x4;
constexpr uint32_t kModify = 0x8;
constexpr uint32_t kCopy = 0x10;
constexpr uint32_t kAnnots = 0x20;
constexpr uint32_t kFill = 0x100;
constexpr uint32_t kAccessible = 0x200;
constexpr uint32_t kAssemble = 0x400;
constexpr uint32_t kHighPrint = 0x800;

bool has(uint32_t p, uint32_t bits)
{
  return (p & bits) == bits;
}

} // namespace

const YSSecurityLevel& YSSecurityLevelAt(int level)
{
  return kLevels.at(static_cast<size_t>(level));
}

int GetCompatibilityFromSecurityData(const _t_StdSecurityDataV7* rec)
{
  if (!rec)
    return -1;
  for (int level = 0; level < kSecurityLevelCount; ++level) {
    const YSSecurityLevel& l = kLevels[static_cast<size_t>(level)];
    if (rec->keyLength == l.keyLength && rec->revision == l.revision &&
        rec->cryptMethod == l.cryptMethod)
      return level;
  }
  return -1;
}

const char* YSEncryptionLabelKey(int level)
{
  return level >= 0 && level < kSecurityLevelCount
             ? kLevels[static_cast<size_t>(level)].encryptionLabelKey
             : kLevels[0].encryptionLabelKey;
}

std::vector<const char*> YSPrintItemKeys(int level)
{
  if (level == 0)
    return {"IDS_STDSECDLG_PRINT_NONE", "IDS_STDSECDLG_PRINT_HIGH"};
  return {"IDS_STDSECDLG_PRINT_NONE", "IDS_STDSECDLG_PRINT_LOW", "IDS_STDSECDLG_PRINT_HIGH"};
}

std::vector<const char*> YSChangeItemKeys(int level)
{
  if (level == 0)
    return {"IDS_STDSECURITY_DLG_NONE", "IDS_STDSECURITY_DLG_COMMENT",
            "IDS_STDSECURITY_DLG_PAGELAYOUT", "IDS_STDSECURITY_DLG_FULL_EXCEPT"};
  return {"IDS_STDSECURITY_DLG_NONE", "IDS_STDSECURITY_DLG_MODIFY_PAGE", "IDS_STDSECURITY_DLG_FILL",
          "IDS_STDSECURITY_DLG_COMMENT", "IDS_STDSECURITY_DLG_FULL_EXCEPT"};
}

uint32_t YSComposePermissions(int level, bool permissionPassword, const YSPermChoices& choices)
{
  // Bits 1-2 must be clear, bits 7-8 and 13-32 set, whatever is granted.
  constexpr uint32_t kReserved = 0xFFFFF0C0u;
  constexpr uint32_t kEvery =
      kPrint | kModify | kCopy | kAnnots | kFill | kAccessible | kAssemble | kHighPrint;
  uint32_t p = kReserved | kEvery;
  if (permissionPassword) {
    static constexpr uint32_t kPrinting[] = {0, kPrint, kPrint | kHighPrint};
    // Revision 2 knows only modify and annotate; page assembly goes with
    // modify there. From revision 3 "any except extracting pages" grants
    // assembly too: extraction is the copy bit's.
    static constexpr uint32_t kChangesR2[] = {0, kAnnots, kModify, kModify | kAnnots};
    static constexpr uint32_t kChanges[] = {0, kAssemble, kFill, kFill | kAnnots,
                                            kFill | kAnnots | kModify | kAssemble};
    p = kReserved;
    if (choices.printing >= 0 && choices.printing < 3)
      p |= kPrinting[choices.printing];
    if (level == 0 && choices.changes >= 0 && choices.changes < 4)
      p |= kChangesR2[choices.changes];
    else if (level != 0 && choices.changes >= 0 && choices.changes < 5)
      p |= kChanges[choices.changes];
    if (choices.enableCopy)
      p |= kCopy | kAccessible;
    else if (choices.enableScreenRead)
      p |= kAccessible;
  }
  if (level == 0)
    p &= ~0xF00u;
  return p;
}

YSPermChoices YSDecodePermissions(int level, uint32_t p)
{
  YSPermChoices c;
  c.printing = has(p, kPrint | kHighPrint) ? 2 : has(p, kPrint) ? 1 : 0;
  if (level == 0) {
    if (has(p, kAnnots))
      c.changes = 1;
    if (has(p, kModify))
      c.changes = 2;
    if (has(p, kModify | kAnnots))
      c.changes = 3;
    // Revision 2 has no accessibility bit (its bits above 0xFF are
    // cleared): copying alone stands for both.
    c.enableCopy = has(p, kCopy);
    c.enableScreenRead = c.enableCopy;
    return c;
  }
  if (has(p, kAssemble))
    c.changes = 1;
  if (has(p, kFill))
    c.changes = 2;
  if (has(p, kFill | kAnnots))
    c.changes = 3;
  if (has(p, kFill | kAnnots | kModify))
    c.changes = 4;
  c.enableCopy = has(p, kCopy | kAccessible);
  c.enableScreenRead = has(p, kAccessible);
  return c;
}

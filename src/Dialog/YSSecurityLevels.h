// The six compatibility levels of password security and the permission
// choices of the security dialog, as pure functions of the engine's
// standard security record.
#pragma once

#include <cstdint>
#include <vector>

struct _t_StdSecurityDataV7;

struct YSSecurityLevel {
  int32_t keyLength;
  int32_t revision;
  int32_t cryptMethod;
  const char* itemKey;
  const char* encryptionLabelKey;
  // Any characters as UTF-8 (cut to 127 characters); else the restricted
  // characters in the host encoding.
  bool unicodePasswords;
};

constexpr int kSecurityLevelCount = 6;
// The level whose record the dialog shows when the record matches none.
constexpr int kFallbackSecurityLevel = 2;

// level 0..5.
const YSSecurityLevel& YSSecurityLevelAt(int level);
// The level of the record's key length, revision and crypt method; -1 when
// none (or no record).
int GetCompatibilityFromSecurityData(const _t_StdSecurityDataV7* rec);
// The encryption label of the level; an unknown level gets level 0's.
const char* YSEncryptionLabelKey(int level);

// The item keys of the printing and changes pop-ups at the level.
std::vector<const char*> YSPrintItemKeys(int level);
std::vector<const char*> YSChangeItemKeys(int level);

// What the permission password guards, as the dialog shows it.
struct YSPermChoices {
  int64_t printing = 0; // index in the printing pop-up
  int64_t changes = 0;  // index in the changes pop-up
  bool enableCopy = false;
  bool enableScreenRead = false;

  bool operator==(const YSPermChoices&) const = default;
};

// The access bits P for the choices at the level (every right without a
// permission password).
uint32_t YSComposePermissions(int level, bool permissionPassword, const YSPermChoices& choices);
// The choices that P stands for at the level.
YSPermChoices YSDecodePermissions(int level, uint32_t p);

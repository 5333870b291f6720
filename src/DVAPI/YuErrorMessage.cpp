/*
 * Turns the engine's current error code into an alert for the user. The show functions read the
 * code with DCGetExceptionErrorCode, so they belong right after the failure, before another engine
 * error can replace it. YuShowErrorMessage looks the code up in a general table and
 * YuShowSaveError in a save table first; the key found there is resolved by LocalizedString. A
 * code without a key of its own falls back to the engine's text. The insert errors use no code:
 * they pick a message by the protected flag and put a file name into it.
 */
#include "DVAPI/YuErrorMessage.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVDocState.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QFileInfo>
#include <QString>

#include <cstring>

namespace {

// The system's number for a denied permission.
constexpr DUErrorCode kSystemAccessDenied = 13;
constexpr uint32_t kAccessDenied = 0x400D0005;
constexpr int32_t kErrorTextSize = 512;

struct KeyedCode {
  uint32_t code;
  const char* key;
};

// A code listed here is shown with our own message. Two codes may share a key. The lookup is
// linear and takes the first match, so a code listed twice would only ever give its first key.
const KeyedCode kMessages[] = {
    {0x40010005, "error_file_damaged"},
    {0x4001000E, "error_syscos_expected_dict"},
    {0x40030003, "error_syspddoc_badrootobj"},
    {0x4003001D, "error_syspddoc_needrebuild"},
    {0x40030024, "error_pages_locked_not_deleted"},
    {0x40030028, "error_operation_not_permitted"},
    {0x40030029, "error_no_crypt_handler"},
    {0x40030034, "error_no_crypt_handler"},
    {0x40030041, "error_file_cancel_save"},
    {0x400403E8, "error_delete_edit_page"},
    {0x400A0001, "error_file_general"},
    {0x400A000E, "error_file_already_open"},
    {0x400A0011, "error_file_not_found"},
    {0x400D0005, "error_access_denied"},
};

const KeyedCode kSaveMessages[] = {
    {0x4003000D, "error_save_file_locked"}, {0x40030013, "error_save_file_share"},
    {0x400D0020, "error_save_file_share"},  {0x400A0004, "error_save_file_diskfull"},
    {0x400D0005, "error_save_file_access"}, {0x400A0024, "error_save_file_toolarge"},
};

// Codes below 0x10000000 and the class 0x20000000-0x3FFFFFFF are no real
// failures.
bool isSilent(uint32_t code)
{
  // The shift leaves the top three bits: 0x20000000 gives 1 and is silent, while 0x400D0005 gives
  // 2 and is reported. Codes from 0x10000000 to 0x1FFFFFFF give 0 and are reported too.
  return code < 0x10000000u || (code >> 29) == 1u;
}

void showEngineText(DUErrorCode code)
{
  char text[kErrorTextSize] = {};
  DUGetErrorString(code, text, kErrorTextSize);
  DVAlertNote(text);
}

} // namespace

QString YuErrorMessageKey(DUErrorCode code)
{
  // This must come before the silent test: 13 lies below 0x10000000 and would be dropped without a
  // message.
  if (code == kSystemAccessDenied)
    code = static_cast<DUErrorCode>(kAccessDenied);
  const auto unsignedCode = static_cast<uint32_t>(code);
  if (isSilent(unsignedCode))
    return {};
  for (const KeyedCode& m : kMessages) {
    if (m.code == unsignedCode)
      return QString::fromLatin1(m.key);
  }
  // Empty but not null, unlike the result for a silent code. YuShowErrorMessage tells the two
  // apart with isNull, so returning a default QString here would hide the error.
  return QStringLiteral("");
}

QString YuSaveErrorMessageKey(DUErrorCode code)
{
  for (const KeyedCode& m : kSaveMessages) {
    if (m.code == static_cast<uint32_t>(code))
      return QString::fromLatin1(m.key);
  }
  return QStringLiteral("error_save_file_failure");
}

void YuShowErrorMessage()
{
  DUErrorCode code = DCGetExceptionErrorCode();
  const QString key = YuErrorMessageKey(code);
  if (key.isNull())
    return;
  if (!key.isEmpty()) {
    AVAlertNoteString(LocalizedString::Lookup(key));
    return;
  }
  if (code == kSystemAccessDenied)
    code = static_cast<DUErrorCode>(kAccessDenied);
  showEngineText(code);
}

DUBool YuShowSaveError()
{
  const QString text = LocalizedString::Lookup(YuSaveErrorMessageKey(DCGetExceptionErrorCode()));
  // Without a localized text the general path takes over; it reads the error code again for
  // itself, and the answer is 0 whatever it shows.
  if (!text.isEmpty()) {
    AVAlertNoteString(text);
    return 1;
  }
  YuShowErrorMessage();
  return 0;
}

void YuShowLastError()
{
  auto* text = static_cast<char*>(DUmalloc(kErrorTextSize));
  if (!text)
    return;
  std::memset(text, 0, kErrorTextSize);
  DUGetErrorString(DCGetExceptionErrorCode(), text, kErrorTextSize);
  DVAlertNote(text);
  DUfree(text);
}

void YuShowInsertError(const QString& path, int32_t isProtected)
{
  const QString key = isProtected ? QStringLiteral("thumbnail_error_insertpages_protected")
                                  : QStringLiteral("thumbnail_error_insertpages_cannotinsert");
  // The text is a format with one object placeholder; the name is put in as
  // it is, never read as a format.
  QString text = LocalizedString::Lookup(key);
  // Only the first placeholder is replaced, and only by the last path component: "/docs/a.pdf"
  // puts in "a.pdf". A text without the placeholder is shown unchanged.
  const qsizetype at = text.indexOf(QStringLiteral("%@"));
  if (at >= 0)
    text.replace(at, 2, QFileInfo(path).fileName());
  AVAlertNoteString(text);
}

void YuShowInsertError(DVDoc doc, int32_t isProtected)
{
  DUText text = DUTextNew();
  DVDocGetFileName(doc, text);
  QString name = NSStringFromASText(text);
  // The title stands in when the document has no file name. The same text object receives both, so
  // it is destroyed only after the second read.
  if (name.isEmpty()) {
    DVDocGetTitle(doc, text);
    name = NSStringFromASText(text);
  }
  DUTextDestroy(text);
  YuShowInsertError(name, isProtected);
}

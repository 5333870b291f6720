/*
 * Checks which message box follows an engine error. The tests raise a code, catch it so that it
 * remains the thread's last error, call one of the show functions and compare the captured alert
 * with a localized text or the engine's own string. Those functions take no code, so the raise has
 * to come first, and the alert recorder must exist before the call. Insert errors work
 * differently: they are given a path and a number directly.
 */
#include "Common/LocalizedString.h"
#include "DVAPI/YuErrorMessage.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <gtest/gtest.h>

namespace {

// Makes code the thread's last engine error, as a caught raise leaves it.
void raiseAndCatch(uint32_t code)
{
  try {
    DURaise(static_cast<DUErrorCode>(code));
  } catch (const folvane::EngineError&) {
  }
}

// The expected wording is asked from the engine for the same code, so the tests hold no copy of
// it. The zeroed buffer reads as an empty string if nothing is written.
QString engineText(uint32_t code)
{
  char buffer[512] = {};
  DUGetErrorString(static_cast<DUErrorCode>(code), buffer, sizeof buffer);
  return QString::fromUtf8(buffer);
}

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

enum class Shown { Nothing, Key, EngineText };

// key is null unless shown is Key, and is looked up in that case alone.
struct Case {
  uint32_t code;
  Shown shown;
  const char* key;
};

TEST(ErrorMessages, CodesShowTheirKeyTheEngineTextOrNothing)
{
  // Several codes can share a key: 13 and 0x400D0005 both show error_access_denied. Among the
  // codes without a key, 0x20000000 and 0x3FFFFFFF stay silent while 0x10000000 and 0x40000000
  // fall back to the engine text.
  const Case cases[] = {
      {0, Shown::Nothing, nullptr},
      {0x0FFFFFFF, Shown::Nothing, nullptr},
      {0x20000000, Shown::Nothing, nullptr},
      {0x20000001, Shown::Nothing, nullptr},
      {0x3FFFFFFF, Shown::Nothing, nullptr},
      {0x10000000, Shown::EngineText, nullptr},
      {0x40000000, Shown::EngineText, nullptr},
      {0x40000002, Shown::EngineText, nullptr},
      {0x80000001, Shown::EngineText, nullptr},
      {13, Shown::Key, "error_access_denied"},
      {0x400D0005, Shown::Key, "error_access_denied"},
      {0x40030029, Shown::Key, "error_no_crypt_handler"},
      {0x40030034, Shown::Key, "error_no_crypt_handler"},
      {0x40010005, Shown::Key, "error_file_damaged"},
      {0x4001000E, Shown::Key, "error_syscos_expected_dict"},
      {0x40030003, Shown::Key, "error_syspddoc_badrootobj"},
      {0x4003001D, Shown::Key, "error_syspddoc_needrebuild"},
      {0x40030024, Shown::Key, "error_pages_locked_not_deleted"},
      {0x40030028, Shown::Key, "error_operation_not_permitted"},
      {0x40030041, Shown::Key, "error_file_cancel_save"},
      {0x400403E8, Shown::Key, "error_delete_edit_page"},
      {0x400A0001, Shown::Key, "error_file_general"},
      {0x400A000E, Shown::Key, "error_file_already_open"},
      {0x400A0011, Shown::Key, "error_file_not_found"},
  };
  for (const Case& c : cases) {
    // A new recorder for each code keeps the count below to the alert of this code.
    viewer_test::ScriptedAlerts alerts;
    raiseAndCatch(c.code);
    YuShowErrorMessage();
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
    if (c.shown == Shown::Nothing) {
      EXPECT_TRUE(alerts.shown.empty());
      // No alert was captured, so shown[0] below must not be touched.
      continue;
    }
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].iconType, 3);
    EXPECT_EQ(alerts.shown[0].buttons.size(), 1);
    EXPECT_EQ(alerts.shown[0].message, c.shown == Shown::Key ? text(c.key) : engineText(c.code));
  }
}

TEST(ErrorMessages, SaveFailuresHaveTheirOwnKeys)
{
  // Saving has its own mapping: 0x400D0005 gives error_save_file_access here, not
  // error_access_denied. Nothing stays silent either, since 0 and 0x20000001 fall back to the
  // general failure text.
  const std::pair<uint32_t, const char*> cases[] = {
      {0x4003000D, "error_save_file_locked"},  {0x40030013, "error_save_file_share"},
      {0x400D0020, "error_save_file_share"},   {0x400A0004, "error_save_file_diskfull"},
      {0x400D0005, "error_save_file_access"},  {0x400A0024, "error_save_file_toolarge"},
      {13, "error_save_file_failure"},
      {0x20000001, "error_save_file_failure"}, {0, "error_save_file_failure"},
  };
  for (const auto& [code, key] : cases) {
    viewer_test::ScriptedAlerts alerts;
    raiseAndCatch(code);
    EXPECT_TRUE(YuShowSaveError());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, text(key)) << std::hex << code;
  }
}

TEST(ErrorMessages, LastErrorAlwaysShowsTheEngineText)
{
  viewer_test::ScriptedAlerts alerts;
  // YuShowErrorMessage turns this same code into error_no_crypt_handler; here the key is passed
  // over.
  raiseAndCatch(0x40030029);
  YuShowLastError();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, engineText(0x40030029));
}

TEST(ErrorMessages, InsertErrorsNameTheFileNotItsFolder)
{
  viewer_test::ScriptedAlerts alerts;
  // The number picks the wording: 1 gives the protected text, 0 the cannot-insert text.
  YuShowInsertError(QStringLiteral("/tmp/some folder/report.pdf"), 1);
  YuShowInsertError(QStringLiteral("/tmp/x.pdf"), 0);
  ASSERT_EQ(alerts.shown.size(), 2u);
  QString expected = text("thumbnail_error_insertpages_protected");
  const qsizetype at = expected.indexOf(QStringLiteral("%@"));
  // A translation may lack the placeholder; indexOf then gives -1 and the text is compared as it
  // is.
  if (at >= 0)
    expected.replace(at, 2, QStringLiteral("report.pdf"));
  EXPECT_EQ(alerts.shown[0].message, expected);
  EXPECT_FALSE(alerts.shown[0].message.contains(QStringLiteral("some folder")));
  // section with 0, 0 keeps what stands before the first %@, so only the fixed beginning is
  // compared, not the inserted name.
  EXPECT_TRUE(alerts.shown[1].message.startsWith(
      text("thumbnail_error_insertpages_cannotinsert").section(QStringLiteral("%@"), 0, 0)));
}

} // namespace

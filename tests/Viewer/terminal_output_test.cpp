// What reaches the terminal: text a document supplied is printed with its
// control characters escaped, and lifetime traces stay quiet by default.
#include "Common/AlertShortcuts.h"
#include "Common/AlertSink.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertSink.h"
#include "UIToolbar/YSToolbarViewItem.h"

#include <gtest/gtest.h>

#include <string>

TEST(TerminalOutput, DocumentTextIsPrintedEscapedAndLifetimeTracesStayQuiet)
{
  // The printing sinks answer when no viewer shows alerts.
  AlertSink* previous = InstallAlertSink(nullptr);
  DVAlertSink* previousViewer = DVInstallAlertSink(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  AVAlertNoteString(QStringLiteral("\x1b]0;owned\x07 note"));
  DVAlertNote("\x1b[2J\r\nALERT: fake");
  delete new YSToolbarViewItem(QStringLiteral("item"), nullptr, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  InstallAlertSink(previous);
  DVInstallAlertSink(previousViewer);

  EXPECT_NE(out.find("\\x1B]0;owned\\x07 note"), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B[2J\\x0D\\x0AALERT: fake"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ((out + err).find("being deallocated"), std::string::npos);
}

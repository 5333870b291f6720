// The alert shortcuts hand UTF-8 (or null) to the installed alert sink, and
// the label setter hands engine text to the viewer's procedure.
#include "Common/AlertShortcuts.h"
#include "Common/AlertSink.h"
#include "Common/StringConv.h"

#include <QString>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Copies the text, so a record stays valid whatever happens to the caller's buffer once the call
// returns. Null becomes nullopt while "" becomes an engaged empty string, which lets the tests
// tell the two apart.
std::optional<std::string> bytes(const char* s)
{
  return s ? std::optional<std::string>(s) : std::nullopt;
}

// Keeps the calls in the order they arrive and shows nothing. The strings of a record start with
// the message; for a general alert the three button labels follow, so index 0 means the same for
// each kind.
class RecordingSink : public AlertSink {
public:
  struct Call {
    std::string kind;
    int32_t icon = 0;
    std::vector<std::optional<std::string>> strings;
    int32_t beep = 0;
  };
  void alertNote(const char* message) override { calls.push_back({"note", 0, {bytes(message)}}); }
  bool alertConfirm(const char* message) override
  {
    calls.push_back({"confirm", 0, {bytes(message)}});
    return confirmAnswer;
  }
  int16_t alert(int32_t icon, const char* message, const char* b1, const char* b2, const char* b3,
                int32_t beep) override
  {
    calls.push_back({"alert", icon, {bytes(message), bytes(b1), bytes(b2), bytes(b3)}, beep});
    // A fixed answer that the shortcut must hand back unchanged.
    return 2;
  }
  std::vector<Call> calls;
  bool confirmAnswer = true;
};

class AlertShortcutsTest : public testing::Test {
protected:
  void SetUp() override { InstallAlertSink(&sink_); }
  // The sink is a member of the fixture, so it must be uninstalled before the fixture is
  // destroyed.
  void TearDown() override { InstallAlertSink(nullptr); }
  RecordingSink sink_;
};

TEST_F(AlertShortcutsTest, ForwardUtf8AndNullStrings)
{
  AVAlertNoteString(QStringLiteral("Fehler: \u00c4nderung"));
  AVAlertNoteString(QString());
  EXPECT_TRUE(AVAlertConfirmString(QStringLiteral("Sure?")));
  sink_.confirmAnswer = false;
  EXPECT_FALSE(AVAlertConfirmString(QString()));
  EXPECT_EQ(AVAlertString(2, QStringLiteral("msg"), QStringLiteral("Yes"), QString(),
                          QStringLiteral(""), 1),
            2);

  // An assertion that stops the test, since the lines below index up to 4.
  ASSERT_EQ(sink_.calls.size(), 5u);
  // U+00C4 takes two bytes in UTF-8. The \x84 escape ends by itself at the "n", which is no hex
  // digit.
  EXPECT_EQ(sink_.calls[0].strings[0], "Fehler: \xc3\x84nderung");
  EXPECT_EQ(sink_.calls[1].strings[0], std::nullopt);
  EXPECT_EQ(sink_.calls[2].kind, "confirm");
  EXPECT_EQ(sink_.calls[3].strings[0], std::nullopt);
  const auto& general = sink_.calls[4];
  EXPECT_EQ(general.icon, 2);
  EXPECT_EQ(general.beep, 1);
  EXPECT_EQ(general.strings,
            (std::vector<std::optional<std::string>>{"msg", "Yes", std::nullopt, ""}));
}

TEST(AlertSinkDefault, PrintsWhenNoSinkIsInstalled)
{
  InstallAlertSink(nullptr);
  testing::internal::CaptureStdout();
  AVAlertNoteString(QStringLiteral("nobody listens"));
  const bool confirmed = AVAlertConfirmString(QStringLiteral("really?"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("nobody listens"));
  EXPECT_THAT(out, testing::HasSubstr("really?"));
  EXPECT_FALSE(confirmed);
}

// Holds the null state in its own flag, because the converted QString need not tell a null text
// from an empty one.
struct LabelCall {
  void* button;
  QString text;
  bool nullText;
  int32_t priority;
};
// Global because the procedure is a plain function pointer with no room for context; the test
// clears it first.
std::vector<LabelCall> gLabelCalls;

void recordLabel(void* button, DUText text, int32_t priority)
{
  gLabelCalls.push_back({button, NSStringFromASText(text), text == nullptr, priority});
}

TEST(ToolButtonLabel, HandsEngineTextToTheViewer)
{
  gLabelCalls.clear();
  SetToolButtonSetLabelTextProc(&recordLabel);
  int button = 0;
  AVToolButtonSetLabelString(&button, QStringLiteral("Zoom \u2192"), 3);
  AVToolButtonSetLabelString(&button, QString(), 1);
  // With the procedure removed the third label reaches nobody, so the count below stays at two.
  SetToolButtonSetLabelTextProc(nullptr);
  AVToolButtonSetLabelString(&button, QStringLiteral("unseen"), 1);

  ASSERT_EQ(gLabelCalls.size(), 2u);
  EXPECT_EQ(gLabelCalls[0].button, &button);
  EXPECT_EQ(gLabelCalls[0].text, QStringLiteral("Zoom \u2192"));
  EXPECT_EQ(gLabelCalls[0].priority, 3);
  EXPECT_TRUE(gLabelCalls[1].nullText);
}

} // namespace

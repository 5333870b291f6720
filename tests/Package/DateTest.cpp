// Portfolio dates: parsing, display text and date descriptions. The process
// runs in universal time, so local and universal dates agree.
#include "Package/PackageTime.h"
#include "PackageTestEnv.h"

#include <QDateTime>

using namespace tessarin::test;

namespace {

// Checks how PDF date strings become seconds and display text, how worded dates become PDF dates,
// and that the current time is written as a date that parses again. The first two tests run tables
// in which a null text marks a special outcome, and they also check that a refused input leaves
// the output variable alone.
class Dates : public PortfolioTest {};

// The day starts at 1643587200, and 9 hours, 5 minutes and 7 seconds add 32707.
constexpr double kJan31 = 1643619907; // 2022-01-31 09:05:07 UTC

} // namespace

TEST_F(Dates, ParseAndDisplay)
{
  struct Case {
    const char* text;
    bool parses;
    double seconds;
    const char* display; // null: the current local time
  };
  // An offset counts only with its minutes part: "+05" is ignored, while "+05'30'" takes off 19800
  // seconds and turns 09:05:07 into 03:35:07. The year 3000 is refused for seconds but still shown
  // from its fields, without padding. The first day of 1970 is refused, while 1971 gives 365 days,
  // or 31536000 seconds.
  const Case cases[] = {
      {"D:20220131090507", true, kJan31, "2022/01/31 09:05:07"},
      {"D:20220131090507Z", true, kJan31, "2022/01/31 09:05:07"},
      {"D:20220131090507+05", true, kJan31, "2022/01/31 09:05:07"},
      {"D:20220131090507+05'30'", true, kJan31 - 5.5 * 3600, "2022/01/31 03:35:07"},
      {"D:20220131090507-05'00'", true, kJan31 + 5 * 3600, "2022/01/31 14:05:07"},
      {"D:19710101000000", true, 31536000, "1971/01/01 00:00:00"},
      {"D:19700101000000", false, 0, nullptr},
      {"D:19000101000000", false, 0, nullptr},
      {"D:30000101000000", false, 0, "3000/1/1 0:0:0"},
      {"D:20221301000000", false, 0, nullptr},
      {"D:2022", false, 0, nullptr},
      {"", false, 0, ""},
      {"yesterday", false, 0, "yesterday"},
  };
  const auto nowText = [] {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
        .toStdString();
  };
  for (const Case& c : cases) {
    // No row expects -1, so finding it afterwards shows that a refusal wrote nothing.
    double seconds = -1;
    SPackageTimeFields fields;
    EXPECT_EQ(pdfTimeToLocalTime(c.text, &fields, &seconds), c.parses) << c.text;
    if (c.parses)
      EXPECT_EQ(seconds, c.seconds) << c.text;
    else
      EXPECT_EQ(seconds, -1) << c.text;
    // The clock may pass into the next second during the call, so a reading from either side is
    // accepted.
    const std::string before = nowText();
    const std::string shown = YuGetLocalFormatTime(fx().string(c.text));
    const std::string after = nowText();
    if (c.display)
      EXPECT_EQ(shown, c.display) << c.text;
    else
      EXPECT_TRUE(shown == before || shown == after) << c.text << " shows " << shown;
  }
}

TEST_F(Dates, DescriptionsToPdfDates)
{
  struct Case {
    const char* text;
    const char* pdf; // null: refused
  };
  // Days are checked against the month and year, so 29 February passes for 2024 while 30 February
  // is refused. Month names must match in case.
  const Case cases[] = {
      {"Mon Jan 31 09:05:07 2022", "D:20220131090507"},
      {"Mon Jan 31 09:05:07 GMT+0000 2022", "D:20220131090507"},
      {"Thu Feb 29 23:59:59 2024", "D:20240229235959"},
      {"Tue Feb 30 10:00:00 2026", nullptr},
      {"Tue Foo 10 10:00:00 2026", nullptr},
      {"Tue jan 10 10:00:00 2026", nullptr},
      {"Tue Jan 10 25:00:00 2026", nullptr},
      {"Jan 10", nullptr},
  };
  for (const Case& c : cases) {
    std::string pdf = "unchanged";
    EXPECT_EQ(FlashTimeToPDFTime(c.text, pdf), c.pdf != nullptr) << c.text;
    EXPECT_EQ(pdf, c.pdf ? c.pdf : "unchanged") << c.text;
  }
}

TEST_F(Dates, CurrentTimeIsAUniversalDate)
{
  const DabObj now = GetCurrentTimeObj(fx().dab());
  int32_t length = 0;
  const char* bytes = DabStringValue(now, &length);
  const std::string text(bytes, size_t(length));
  // Two characters for "D:", fourteen digits and the final Z make 17.
  EXPECT_EQ(text.size(), 17u);
  EXPECT_EQ(text.back(), 'Z');
  double seconds = 0;
  EXPECT_TRUE(YuGetTime(now, &seconds));
  // 1.6e9 seconds falls in September 2020, so a zero or badly parsed clock fails here.
  EXPECT_GT(seconds, 1.6e9);
}

// Service dates read as UTC: the quick road and the general one agree.
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveDates.h"

#include <gtest/gtest.h>

// Runs a table of texts through the reader and compares each result with a fixed UTC time or an
// invalid QDateTime.
TEST(CloudDriveDates, Rfc3339TextsReadAsUtcAndNonDatesAsInvalid)
{
  const QDateTime base(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
  struct Case {
    const char* text;
    QDateTime expected;
  };
  // Digits beyond the millisecond are cut: .123456 adds 123. 05:04:05+02:00 is 03:04:05 in UTC.
  const Case cases[] = {
      {"2026-01-02T03:04:05Z", base},
      {"2026-01-02T03:04:05.5Z", base.addMSecs(500)},
      {"2026-01-02T03:04:05.123456Z", base.addMSecs(123)},
      {"2026-01-02T05:04:05+02:00", base},
      {"2026-02-30T03:04:05Z", QDateTime()},
      {"2026-01-02T03:04:05.Z", QDateTime()},
      {"", QDateTime()},
      {"yesterday", QDateTime()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QDateTime read = CloudDriveDates::fromRfc3339(QString::fromLatin1(c.text));
    EXPECT_EQ(read.isValid(), c.expected.isValid());
    if (c.expected.isValid()) {
      EXPECT_EQ(read, c.expected);
      // Equality compares instants only, so a local time would pass the line above.
      EXPECT_EQ(read.timeSpec(), Qt::UTC);
    }
  }
}

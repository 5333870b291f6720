// Date texts: PDF and XMP forms into the engine's time record and platform
// dates, and back.
#include "Common/TimeConv.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Feeds tables of date texts through two readers each, one filling an engine record and one giving
// a platform date, and expects both to accept or refuse the same texts. Each row starts from this
// record, whose year 1999 and day 4 occur in no table, so a refused text that still wrote to it is
// noticed. Records count the zone in half hours while platform dates keep its minutes. The later
// tests cover writing back, comparing moments and the display form.
_t_DUTimeRec untouched()
{
  _t_DUTimeRec r{};
  r.year = 1999;
  r.day = 4;
  return r;
}

TEST(TimeConv, PdfDatesReadEveryZoneFormAndOnlyRealDates)
{
  // The record's zone is cut to whole half hours: +05'45' is 345 minutes, or 11.5 half hours, and
  // is kept as 11, while the platform date keeps all 345. Missing trailing fields are allowed, but
  // a half-given one is not, as in "D:2024010" with its single day digit.
  struct Case {
    const char* text;
    bool parses;
    int zoneHalfHours;
    int zoneMinutes; // of the platform date
  } const cases[] = {
      {"D:20240102030405+05'30'", true, 11, 330},
      {"D:20240102030405+05'30", true, 11, 330},
      {"D:20240102030405-05'30'", true, -11, -330},
      {"D:20240102030405+05", true, 10, 300},
      {"D:20240102030405+05'45'", true, 11, 345},
      {"D:20240102030405Z", true, 0, 0},
      {"D:20240102030405", true, 0, 0},
      {"D:2024", true, 0, 0},
      {"D:20240102240000", true, 0, 0},  // the end of the day
      {"D:20240102036000", true, 0, 0},  // minute 60
      {"D:20240102030460", true, 0, 0},  // a leap second
      {"D:20240102250000", false, 0, 0}, // hour 25
      {"D:20240102036100", false, 0, 0}, // minute 61
      {"D:20240230120000", false, 0, 0}, // 30 February
      {"D:20230229", false, 0, 0},       // no leap year
      {"D:19700102030405", false, 0, 0},
      {"D:2024010", false, 0, 0},
      {"D:20240102030405+5'30'", false, 0, 0},
      {"D:20240102030405+05'30'x", false, 0, 0},
      {"2024", false, 0, 0},
  };
  for (const Case& c : cases) {
    _t_DUTimeRec record = untouched();
    const int32_t parsed = ASTimeFromPDFTime(QString::fromLatin1(c.text), &record);
    EXPECT_EQ(parsed, c.parses ? 1 : 0) << c.text;
    const QDateTime date = PDFDateTimeFromString(QString::fromLatin1(c.text));
    EXPECT_EQ(date.isValid(), c.parses) << c.text;
    if (!c.parses) {
      EXPECT_EQ(record.year, 1999) << c.text << " changed the record";
      // The zone columns of refused rows are only fillers, so they must not be compared.
      continue;
    }
    EXPECT_EQ(record.gmtOffset, c.zoneHalfHours) << c.text;
    // The reader does not work out the weekday; 4 is still the value from untouched(), so a caller
    // cannot take this field from the parsed date.
    EXPECT_EQ(record.day, 4) << "the day of week stays";
    EXPECT_EQ(date.offsetFromUtc(), c.zoneMinutes * 60) << c.text;
  }
  // Hour 24 is kept in the record and written back as read; as a moment it
  // is the next day's midnight.
  _t_DUTimeRec endOfDay = untouched();
  ASSERT_EQ(ASTimeFromPDFTime(QStringLiteral("D:20240102240000Z"), &endOfDay), 1);
  EXPECT_EQ(endOfDay.hour, 24);
  EXPECT_EQ(PDFTimeFromASTime(&endOfDay), QStringLiteral("D:20240102240000+00'00'"));
  // The text names 2 January at 24:00, and the expected moment is 3 January at 00:00. Only the
  // platform date rolls over; the record above still says hour 24.
  EXPECT_EQ(PDFDateTimeFromString(QStringLiteral("D:20240102240000Z")),
            QDateTime(QDate(2024, 1, 3), QTime(0, 0), Qt::UTC));
  EXPECT_FALSE(DateTimeString(&endOfDay).isEmpty());

  _t_DUTimeRec year = untouched();
  // With only the year given, month and date become 1 and the hour 0, so "D:2024" means the start
  // of 1 January.
  ASSERT_EQ(ASTimeFromPDFTime(QStringLiteral("D:2024"), &year), 1);
  EXPECT_EQ(year.month, 1);
  EXPECT_EQ(year.date, 1);
  EXPECT_EQ(year.hour, 0);
}

TEST(TimeConv, XmpDatesReadFractionsBeforeTheZone)
{
  // This form is stricter than the PDF one: hour 24 and a date without a time are refused, and a
  // decimal point needs at least one digit after it.
  struct Case {
    const char* text;
    bool parses;
    int zoneHalfHours;
    int zoneMinutes;
  } const cases[] = {
      {"2024-01-02T03:04:05Z", true, 0, 0},
      {"2024-01-02T03:04:05+01:00", true, 2, 60},
      {"2024-01-02T03:04:05.250+01:00", true, 2, 60},
      {"2024-01-02T03:04:05.25Z", true, 0, 0},
      {"2024-01-02T03:04:05+05:45", true, 11, 345},
      {"2024-01-02T03:04:05-03:30", true, -7, -210},
      {"2024-01-02T03:04:05", true, 0, 0},
      {"2024-02-30T03:04:05Z", false, 0, 0},
      {"2024-01-02T24:00:00Z", false, 0, 0},
      {"2024-01-02T03:04:05.+01:00", false, 0, 0},
      {"2024-01-02T03:04:05+01:00junk", false, 0, 0},
      {"2024-01-02", false, 0, 0},
  };
  for (const Case& c : cases) {
    _t_DUTimeRec record = untouched();
    EXPECT_EQ(ASTimeFromString(QString::fromLatin1(c.text), &record), c.parses) << c.text;
    // Despite its name this function reads the XMP form, and it has to agree with ASTimeFromString
    // on every row.
    const QDateTime date = NSDateFromPDFTime(QString::fromLatin1(c.text));
    EXPECT_EQ(date.isValid(), c.parses) << c.text;
    if (!c.parses) {
      EXPECT_EQ(record.year, 1999) << c.text;
      continue;
    }
    EXPECT_EQ(record.gmtOffset, c.zoneHalfHours) << c.text;
    // The fraction is dropped without rounding or shifting the fields behind it: "05.250+01:00"
    // still gives second 5 and a zone of 60 minutes.
    EXPECT_EQ(record.second, 5) << c.text;
    EXPECT_EQ(date.offsetFromUtc(), c.zoneMinutes * 60) << c.text;
  }
}

TEST(TimeConv, RecordsWriteBackAsPdfDatesAndRefuseImpossibleOnes)
{
  // The last field is the zone in half hours. -3 is 90 minutes west, written as -01'30': the sign
  // stands once in front, and hours and minutes come from the absolute value. Rounding the hours
  // down instead would give -02.
  _t_DUTimeRec record{2024, 3, 4, 5, 6, 7, 0, 0, -3};
  EXPECT_EQ(PDFTimeFromASTime(&record), QStringLiteral("D:20240304050607-01'30'"));
  record.gmtOffset = 11;
  EXPECT_EQ(PDFTimeFromASTime(&record), QStringLiteral("D:20240304050607+05'30'"));
  record.gmtOffset = 0;
  EXPECT_EQ(PDFTimeFromASTime(&record), QStringLiteral("D:20240304050607+00'00'"));

  // Each is no real date.
  const _t_DUTimeRec impossible[] = {{2024, 2, 30, 0, 0, 0, 0, 0, 0},
                                     {2024, 13, 1, 0, 0, 0, 0, 0, 0},
                                     {2024, 1, 1, 25, 0, 0, 0, 0, 0},
                                     {2024, 1, 1, 0, 61, 0, 0, 0, 0},
                                     {2024, 1, 1, 0, 0, 0, 0, 0, 200}};
  for (const _t_DUTimeRec& r : impossible) {
    EXPECT_TRUE(PDFTimeFromASTime(&r).isNull()) << r.month << "/" << r.date;
    EXPECT_TRUE(DateTimeString(&r).isEmpty());
  }
  EXPECT_TRUE(PDFTimeFromASTime(nullptr).isNull());

  // 23:30 at one hour west of UTC is 00:30 UTC on the next day, so the date changes as well. This
  // writer converts to UTC and ends in Z, while PDFTimeFromASTime keeps the record's own zone.
  const QDateTime instant(QDate(2024, 1, 2), QTime(23, 30, 0), Qt::OffsetFromUTC, -3600);
  EXPECT_EQ(PDFTimeFromNSDate(instant), QStringLiteral("D:20240103003000Z"));
  EXPECT_TRUE(PDFTimeFromNSDate(QDateTime()).isNull());
}

// Equal moments answer true in both orders, so the result means "not earlier".
TEST(TimeConv, LaterCompareInstantsAcrossZones)
{
  const QString utc = QStringLiteral("2024-01-01T09:00:00Z");
  const QString paris = QStringLiteral("2024-01-01T10:00:00+01:00");
  // 14:45 less 5:45 is 09:00 UTC. With the zone cut to 5:30 it would be 09:15, and the comparison
  // of utc with kathmandu would turn false.
  const QString kathmandu = QStringLiteral("2024-01-01T14:45:00+05:45");
  EXPECT_TRUE(IsTimeStringLater(utc, paris));
  EXPECT_TRUE(IsTimeStringLater(paris, utc));
  EXPECT_TRUE(IsTimeStringLater(kathmandu, utc));
  EXPECT_TRUE(IsTimeStringLater(utc, kathmandu)) << "the zone's 15 minutes are kept";
  EXPECT_FALSE(IsTimeStringLater(QStringLiteral("2024-01-01T08:59:59Z"), paris));
  // A null second text gives false and a null first text gives true, so a null text does not act
  // as the earliest moment.
  EXPECT_FALSE(IsTimeStringLater(utc, QString()));
  EXPECT_TRUE(IsTimeStringLater(QString(), utc));
}

} // namespace

// The medium styles: the month's short name and the year in full, no
// weekday; the time with its seconds and without a zone.
TEST(TimeConv, MediumStylesNameTheMonthShortlyAndKeepTheSeconds)
{
  // A Thursday, hence dayName(4) below. The one-digit day, minute and second show which fields are
  // padded, and hour 14 tells the 12-hour clock from the 24-hour one.
  const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {
      {"en_US", "Mar 5, 2026 2:07:09 PM"},
      {"de_DE", "5. M\u00e4rz 2026 14:07:09"},
      {"en_GB", "5 Mar 2026 14:07:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const QLocale locale{QString::fromLatin1(c.locale)};
    const QString shown = MediumDateTimeString(when, locale);
    EXPECT_FALSE(shown.contains(locale.dayName(4, QLocale::LongFormat))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(":09"))) << shown.toStdString();
    // toStdString gives UTF-8, so the umlaut in the German row has to be UTF-8 in the compiled
    // literal too.
    EXPECT_EQ(shown.toStdString(), std::string(c.shown)) << shown.toStdString();
  }
}

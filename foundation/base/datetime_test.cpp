/*
 * Checks dates, times, their differences, steps and text forms with GoogleTest, largely by looping
 * over tables of inputs and expected results. Small helpers turn a date or time into text, so that
 * one comparison covers its fields together and a failure prints a readable value. Where a call
 * may refuse its input, the object starts with a recognisable value, which shows whether it was
 * left alone. The clock tests replace the reader behind NowSet and TodaySet with one that hands
 * out g_Reading. That reader is shared state, so the fixture sets it before a test and puts the
 * system reader back afterwards.
 */
#include "foundation/base/datetime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// The year is padded to at least four digits but not cut: year 0 prints as 0000 and 65535 with
// five digits. Expected strings in the tables must follow this.
std::string DateText(const CDate& d) {
  char s[32];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.year, d.month, d.day);
  return s;
}

// The zone byte is printed in hex so that bit 7 and the code below it can be read apart: 0x81 is
// bit 7 with code 1, 0x0F is code 15 with bit 7 clear.
std::string TimeText(const CTime& t) {
  char s[32];
  std::snprintf(s, sizeof s, "%02X %02d:%02d:%02d", t.zone, t.hour, t.minute, t.second);
  return s;
}

std::string DateTimeText(const CDateTime& dt) {
  return DateText(dt.date) + " " + TimeText(dt.time);
}

// The zone comes last here so that it can default to 0, while the braces of CTime take it first.
// The two orders are easy to mix up because the arguments are plain numbers.
CDateTime At(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s, uint8_t zone = 0) {
  return CDateTime{{y, mo, d}, {zone, h, mi, s}};
}

// --- Validation ---

TEST(Date, MonthDays) {
  // A month outside 1 to 12 has 0 days. The leap rule follows the centuries: 1900 is divisible by
  // 100 but not by 400 and has 28 days in February, while 2000 and year 0 are divisible by 400 and
  // have 29.
  const struct {
    int month, year, days;
  } cases[] = {{2, 2000, 29}, {2, 1900, 28},  {2, 2024, 29}, {2, 2023, 28}, {2, 0, 29},    {1, 2023, 31},
               {4, 2023, 30}, {12, 2023, 31}, {13, 2024, 0}, {0, 2024, 0},  {255, 2024, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(MonthDays(static_cast<uint8_t>(c.month), static_cast<uint16_t>(c.year)), c.days)
        << c.month << "/" << c.year;
}

// DateSet and DateCopy keep the same loose rule: zeros are allowed and the day is not compared
// with the month's length. TextParse is stricter and refuses such a day, so a stored date need not
// be a calendar day.
TEST(Date, SetAndCopyAcceptMonthUpTo12AndDayUpTo31) {
  const struct {
    CDate d;
    int result;
  } cases[] = {
      {{2024, 3, 7}, 1},  {{0, 0, 0}, 1},     {{2024, 12, 31}, 1}, {{2024, 2, 31}, 1},  // day not checked
      {{2024, 13, 1}, 0}, {{2024, 1, 32}, 0}, {{65535, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.d));
    // This start value equals no date in the table, so a refused call that still wrote a field
    // would show in the text.
    CDate set{1999, 9, 9};
    EXPECT_EQ(set.DateSet(c.d.year, c.d.month, c.d.day), c.result);
    EXPECT_EQ(DateText(set), c.result == 1 ? DateText(c.d) : "1999-09-09");
    CDate copy{1999, 9, 9};
    EXPECT_EQ(copy.DateCopy(c.d), c.result);
    EXPECT_EQ(DateText(copy), c.result == 1 ? DateText(c.d) : "1999-09-09");
  }
  // One nonzero field is enough to make a date not empty, even when the result, such as day 1 of
  // month 0, is no calendar day.
  EXPECT_EQ(CDate{}.IsEmpty(), 1);
  EXPECT_EQ((CDate{0, 0, 1}).IsEmpty(), 0);
  EXPECT_EQ((CDate{1, 0, 0}).IsEmpty(), 0);
}

// The fields are checked in the order zone, hour, minute, second, and the first bad one decides
// the result: 0xFF with 24:60:60 reports the zone. The highest accepted zone byte is 151, which is
// 0x80 + 23; 152 would be code 24. A refused time changes no field.
TEST(Time, SetReportsTheFirstBadField) {
  const struct {
    CTime t;
    int result;
  } cases[] = {
      {{0, 9, 5, 3}, kTimeSetDone},        {{151, 23, 59, 59}, kTimeSetDone},  // bit 7 with code 23
      {{152, 0, 0, 0}, kTimeSetBadZone},   {{0xFF, 24, 60, 60}, kTimeSetBadZone},
      {{0, 24, 0, 0}, kTimeSetBadHour},    {{0, 24, 60, 0}, kTimeSetBadHour},
      {{0, 12, 60, 0}, kTimeSetBadMinute}, {{0x81, 12, 30, 60}, kTimeSetBadSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TimeText(c.t));
    CTime t{0x01, 1, 2, 3};
    EXPECT_EQ(t.TimeSet(c.t), c.result);
    EXPECT_EQ(TimeText(t), c.result == kTimeSetDone ? TimeText(c.t) : "01 01:02:03");
    // The time is assigned inside a CDateTime here to show that the date beside it stays as it
    // was. TimeAssign applies the same checks as TimeSet but folds the reasons for a refusal into
    // one code.
    CDateTime dt = At(2024, 3, 7, 1, 2, 3, 0x01);
    EXPECT_EQ(dt.time.TimeAssign(c.t), c.result == kTimeSetDone ? 1 : kTimeAssignBad);
    EXPECT_EQ(DateText(dt.date), "2024-03-07");
  }
}

// The copy runs in two steps and is not undone: a bad date stops it before anything is written,
// but a bad time is found after the date has been stored. A caller that gets kDateTimeCopyBadTime
// holds the new date with the old time.
TEST(DateTime, CopyChecksDateThenTime) {
  CDateTime to = At(1999, 9, 9, 9, 9, 9);
  EXPECT_EQ(DateTimeCopy(At(2024, 3, 7, 10, 20, 30, 0x81), to), kDateTimeCopyDone);
  EXPECT_EQ(DateTimeText(to), "2024-03-07 81 10:20:30");

  to = At(1999, 9, 9, 9, 9, 9);
  EXPECT_EQ(DateTimeCopy(At(2024, 13, 7, 10, 20, 30), to), kDateTimeCopyBadDate);
  EXPECT_EQ(DateTimeText(to), "1999-09-09 00 09:09:09");  // nothing copied

  // The target is not reset before this call. It still holds 1999-09-09 from the refused copy
  // above, so the 2024 date in the next check can have come from this call alone.
  EXPECT_EQ(DateTimeCopy(At(2024, 3, 7, 10, 60, 30), to), kDateTimeCopyBadTime);
  EXPECT_EQ(DateTimeText(to), "2024-03-07 00 09:09:09");  // the date is already copied
}

// --- Comparisons ---

TEST(Date, LaterAndEarlier) {
  // Both directions are checked for each pair, because equal dates must be neither later nor
  // earlier. The pair 2024-04-01 and 2024-03-31 shows that the month decides before the day does.
  const struct {
    CDate a, b;
    int later, earlier;
  } cases[] = {
      {{2024, 3, 7}, {2024, 3, 7}, 0, 0},  {{2024, 3, 8}, {2024, 3, 7}, 1, 0},
      {{2024, 4, 1}, {2024, 3, 31}, 1, 0}, {{2023, 12, 31}, {2024, 1, 1}, 0, 1},
      {{0, 0, 0}, {1, 1, 1}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.a) + " vs " + DateText(c.b));
    EXPECT_EQ(c.a.IsLater(c.b), c.later);
    EXPECT_EQ(c.a.IsEarlier(c.b), c.earlier);
  }
}

// IsLess and IsEqual treat the zone differently. IsLess works with the hours the zone adds, and
// code 1 with bit 7 clear adds none, yet IsEqual still sees a different byte. Two values can
// therefore be neither less nor equal, and code that sorts or searches must not take "not less
// either way" for equality.
TEST(DateTime, LessAndEqual) {
  const struct {
    const char* what;
    CDateTime a, b;
    int less, equal;
  } cases[] = {
      {"equal", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 7, 10, 0, 0), 0, 1},
      {"earlier date wins over a later time", At(2024, 3, 6, 23, 0, 0), At(2024, 3, 7, 1, 0, 0), 1, 0},
      {"later date", At(2024, 3, 8, 0, 0, 0), At(2024, 3, 7, 23, 0, 0), 0, 0},
      {"earlier hour", At(2024, 3, 7, 9, 59, 59), At(2024, 3, 7, 10, 0, 0), 1, 0},
      {"earlier minute", At(2024, 3, 7, 10, 4, 59), At(2024, 3, 7, 10, 5, 0), 1, 0},
      {"earlier second", At(2024, 3, 7, 10, 5, 1), At(2024, 3, 7, 10, 5, 2), 1, 0},
      // Zone hours are added to the hour: 10:00 at UTC+1 counts as 11 and is not before 10:30.
      {"zone hours count", At(2024, 3, 7, 10, 0, 0, 0x81), At(2024, 3, 7, 10, 30, 0), 0, 0},
      {"zone byte differs only", At(2024, 3, 7, 10, 0, 0, 0x01), At(2024, 3, 7, 10, 0, 0), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a.IsLess(c.b), c.less);
    EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
  }
}

// --- Differences ---

TEST(Date, DaysTo) {
  // The result is the argument's day minus the object's own, so a later argument gives a positive
  // count. From 1970-01-01 to 2099-12-31 there are 130 * 365 = 47450 days plus 32 leap days, less
  // one because the last day is the end point: 47481.
  const struct {
    CDate a, b;
    int32_t days;
  } cases[] = {
      {{2024, 2, 28}, {2024, 3, 1}, 2},
      {{2024, 3, 1}, {2024, 2, 28}, -2},
      {{2023, 12, 31}, {2024, 1, 1}, 1},
      {{2024, 3, 7}, {2024, 3, 7}, 0},
      {{1900, 2, 28}, {1900, 3, 1}, 1},
      {{2000, 2, 28}, {2000, 3, 1}, 2},
      {{2023, 1, 1}, {2024, 1, 1}, 365},
      {{2024, 1, 1}, {2025, 1, 1}, 366},
      {{1970, 1, 1}, {2099, 12, 31}, 47481},
      {{0, 0, 0}, {0, 1, 1}, 1},  // the zero date is the day before January 1 of year 0
      {{0, 0, 0}, {2024, 1, 1}, 739252},
      {{1, 1, 1}, {65535, 12, 31}, 23936165},
      {{2024, 2, 31}, {2024, 3, 2}, 0},  // a stored day past the month's end runs on into the next month
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.a) + " to " + DateText(c.b));
    EXPECT_EQ(c.a.DaysTo(c.b), c.days);
    // Swapping the two dates must change the sign and nothing else, also for the zero date and for
    // a day past the month's end.
    EXPECT_EQ(c.b.DaysTo(c.a), -c.days);
  }
}

// The sign runs the other way from DaysTo and from CDateTime::SecondsTo: here the argument is
// taken from the object, so 10:00 against 09:00 gives +1 hour and +3600 seconds. Hours are whole
// and lose the rest towards zero, so 30 seconds apart is 0 hours.
TEST(Time, HoursAndSecondsToIncludeZoneHours) {
  const struct {
    CTime a, b;
    int32_t hours, seconds;
  } cases[] = {
      {{0, 10, 0, 0}, {0, 9, 0, 0}, 1, 3600},
      {{0, 10, 20, 30}, {0, 10, 21, 0}, 0, -30},
      {{0, 0, 0, 0}, {0, 23, 59, 59}, -23, -86399},
      {{0x81, 10, 0, 0}, {0, 10, 0, 0}, 1, 3600},         // UTC+1 adds an hour
      {{0x8D, 10, 0, 0}, {0, 10, 0, 0}, -1, -3600},       // code 13: UTC-1
      {{0x97, 10, 0, 0}, {0x8C, 10, 0, 0}, -23, -82800},  // UTC-11 against UTC+12
      {{0x05, 10, 0, 0}, {0, 10, 0, 0}, 0, 0},            // bit 7 clear: the code does not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TimeText(c.a) + " vs " + TimeText(c.b));
    EXPECT_EQ(c.a.HoursTo(c.b), c.hours);
    EXPECT_EQ(c.a.SecondsTo(c.b), c.seconds);
  }
  // With bit 7 set, codes 1 to 12 are hours east of UTC and codes 13 to 23 are hours west, counted
  // as 12 - code: 0x97 holds 23 and gives -11. With bit 7 clear the hours are 0 whatever the code.
  const struct {
    uint8_t zone;
    int32_t hours;
  } zones[] = {{0x00, 0}, {0x0C, 0}, {0x80, 0}, {0x81, 1}, {0x8C, 12}, {0x8D, -1}, {0x97, -11}};
  // The cast makes the failure message print the zone as a number; a uint8_t would be written as a
  // character.
  for (const auto& z : zones) EXPECT_EQ((CTime{z.zone, 0, 0, 0}).ZoneHoursGet(), z.hours) << int(z.zone);
}

// The result is b minus a, built from whole days and the difference of the times. From 10:00 to
// 09:00 on the next day it is 86400 - 3600 = 82800. The zero date adds 739252 days before
// 2024-01-01, and 739252 * 86400 is 63871372800, far outside 32 bits.
TEST(DateTime, SecondsBetweenIn64Bits) {
  const struct {
    const char* what;
    CDateTime a, b;
    int64_t seconds;
  } cases[] = {
      {"same", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 7, 10, 0, 0), 0},
      {"later time, next day: a day is borrowed", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 8, 9, 0, 0), 82800},
      {"earlier day, later time", At(2024, 3, 8, 9, 0, 0), At(2024, 3, 7, 10, 0, 0), -82800},
      {"both negative", At(2024, 3, 8, 10, 0, 0), At(2024, 3, 7, 9, 0, 0), -90000},
      {"within a day", At(2024, 3, 7, 23, 0, 0), At(2024, 3, 7, 1, 2, 3), -79077},
      // Beyond the 68 years that 32 bits of seconds can hold.
      {"zero date", At(0, 0, 0, 0, 0, 0), At(2024, 1, 1, 0, 0, 0), 63871372800LL},
      {"1970 to 2099", At(1970, 1, 1, 0, 0, 0), At(2099, 12, 31, 23, 59, 59), 4102444799LL},
      {"2099 back to the zero date", At(2099, 12, 31, 23, 59, 59), At(0, 0, 0, 0, 0, 0), -66269750399LL},
      {"years 1 to 9999", At(1, 1, 1, 0, 0, 0), At(9999, 12, 31, 23, 59, 59), 315537897599LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The free function and the method are checked against the same number, so that the two ways
    // of asking cannot drift apart.
    EXPECT_EQ(DateTimeSecondsBetween(c.a.date, c.a.time, c.b.date, c.b.time), c.seconds);
    EXPECT_EQ(c.a.SecondsTo(c.b), c.seconds);
    EXPECT_EQ(c.b.SecondsTo(c.a), -c.seconds);
  }
}

// --- Steps ---

TEST(Date, DaysAdd) {
  // The result tells the direction moved, or that an end of the year range was reached; in that
  // case the date is not put back. Going back stops at 0001-01-01, although the zero date can step
  // forward to 0000-01-01. A stored February 31 steps to March 1, whereas DaysTo counts the same
  // day on into March, so the two agree only for calendar days.
  const struct {
    CDate start;
    int32_t n;
    int result;
    const char* expected;
  } cases[] = {
      {{2024, 12, 31}, 1, kDaysAddForward, "2025-01-01"},
      {{2024, 3, 1}, -1, kDaysAddBackward, "2024-02-29"},
      {{2023, 3, 1}, -1, kDaysAddBackward, "2023-02-28"},
      {{2024, 3, 7}, 0, kDaysAddNone, "2024-03-07"},
      {{2024, 1, 31}, 29, kDaysAddForward, "2024-02-29"},
      {{2024, 1, 31}, 30, kDaysAddForward, "2024-03-01"},
      {{2024, 1, 1}, -1, kDaysAddBackward, "2023-12-31"},
      {{2024, 3, 7}, 1000000, kDaysAddForward, "4762-02-02"},
      {{2024, 3, 7}, -700000, kDaysAddBackward, "0107-08-25"},
      {{2023, 2, 31}, 1, kDaysAddForward, "2023-03-01"},  // a stored day past the month's end
      {{0, 0, 0}, 1, kDaysAddForward, "0000-01-01"},
      // The ends of the year range: the date keeps the days moved before the stop.
      {{65535, 12, 30}, 5, kDaysAddOutOfRange, "65535-12-31"},
      {{1, 1, 2}, -5, kDaysAddOutOfRange, "0001-01-01"},
      {{0, 0, 0}, -1, kDaysAddOutOfRange, "0000-00-00"},
      {{2024, 3, 7}, INT32_MAX, kDaysAddOutOfRange, "65535-12-31"},
      {{2024, 3, 7}, INT32_MIN, kDaysAddOutOfRange, "0001-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.start) + " + " + std::to_string(c.n));
    CDate d = c.start;
    EXPECT_EQ(d.DaysAdd(c.n), c.result);
    EXPECT_EQ(DateText(d), c.expected);
  }
}

// The step sizes sit on the calendar's cycles: 1461 days are 4 years with one leap day, 36524 a
// century with 24, and 146097 a 400-year cycle with 97. The start in year 801 fits -292194, which
// is two such cycles back and lands exactly on 0001-01-01, the lower end of the range.
TEST(Date, DaysAddAgreesWithDaysToAndWithSingleSteps) {
  const CDate starts[] = {{2024, 2, 29}, {1999, 12, 31}, {1900, 2, 28}, {2100, 3, 1}, {801, 1, 1}};
  const int32_t steps[] = {1, -1, 59, -366, 1461, -36524, 146097, -146097, 400000, -292194};
  for (const CDate& s : starts) {
    for (int32_t n : steps) {
      CDate d = s;
      // A step that failed would make the comparison below meaningless, so the test ends here. The
      // list of steps has no 0, because that gives kDaysAddNone instead of a direction.
      ASSERT_GT(d.DaysAdd(n), 0) << DateText(s) << " + " << n;
      EXPECT_EQ(s.DaysTo(d), n) << DateText(s) << " + " << n;
    }
  }
  // Whole 400-year cycles give the same date as walking day by day.
  CDate jumped{1999, 12, 31};
  // Both dates must end on 2401-02-03: the cycle leads to 2399-12-31, the leap year 2400 uses 366
  // of the remaining 400 days, and 34 are left. The walk crosses 2100, 2200 and 2300, which have
  // no leap day.
  CDate walked = jumped;
  jumped.DaysAdd(146097 + 400);
  for (int i = 0; i < 146097 + 400; ++i) walked.DaysAdd(1);
  EXPECT_EQ(DateText(jumped), DateText(walked));
}

TEST(Time, SecondsAddCarriesIntoDays) {
  // SecondsAdd has no date to change, so it returns the days carried and the caller has to add
  // them. 23:00:00 is 82800 seconds; with 3725 more it is 86525, which is one day and 125 seconds,
  // or 00:02:05. Going back, the time stays within the day and the count turns negative: 10 - 20 =
  // -10 becomes 23:59:50 and -1.
  const struct {
    CTime start;
    int32_t s;
    const char* expected;
    int32_t days;
  } cases[] = {
      {{0, 23, 0, 0}, 3725, "00 00:02:05", 1},
      {{0, 0, 0, 0}, 0, "00 00:00:00", 0},
      {{0, 10, 59, 59}, 1, "00 11:00:00", 0},
      {{0, 23, 59, 59}, 1, "00 00:00:00", 1},
      {{0x81, 12, 0, 0}, 3 * 86400 + 61, "81 12:01:01", 3},  // the zone byte stays
      {{0, 23, 59, 59}, 86399, "00 23:59:58", 1},
      {{0, 0, 0, 0}, INT32_MAX, "00 03:14:07", 24855},
      // Negative amounts go back and borrow days.
      {{0, 0, 0, 10}, -20, "00 23:59:50", -1},
      {{0, 12, 0, 0}, -86400, "00 12:00:00", -1},
      {{0, 12, 30, 0}, -(86400 + 3600), "00 11:30:00", -1},
      {{0, 1, 0, 0}, -59, "00 00:59:01", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TimeText(c.start) + " + " + std::to_string(c.s));
    CTime t = c.start;
    EXPECT_EQ(t.SecondsAdd(c.s), c.days);
    EXPECT_EQ(TimeText(t), c.expected);
  }
}

TEST(DateTime, AxisStep) {
  // The number of parts is passed by address, so the table needs named objects to point at. A null
  // pointer and a count below 1 are both taken as one part.
  const int32_t six = 6, four = 4, two = 2, ten = 10, zero = 0, negative = -3;
  // The span divided by the parts gives a raw step, which is raised to a rounder one if needed: 60
  // seconds in 6 parts would be 10 and becomes 15. For spans that run forward with a usable zone
  // byte, the tick is the end cut down to a whole step, so 10:18:42 gives 10:18:30. Steps of whole
  // days put the tick at midnight.
  const struct {
    const char* what;
    CDateTime a, b;
    const int32_t* parts;
    double step;
    const char* tick;
  } cases[] = {
      {"hours", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 16, 17, 42), &six, 3600, "2024-03-07 00 16:00:00"},
      {"seconds", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 10, 18, 42), &six, 15, "2024-03-07 00 10:18:30"},
      {"half hours", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 10, 47, 42), &two, 900,
       "2024-03-07 00 10:45:00"},
      {"half days from a morning", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 9, 10, 17, 42), &four, 43200,
       "2024-03-09 00 00:00:00"},
      {"half days from an afternoon", At(2024, 3, 7, 13, 5, 0), At(2024, 3, 8, 13, 5, 0), &two, 43200,
       "2024-03-08 00 12:00:00"},
      {"days across a year end", At(2024, 12, 15, 8, 0, 0), At(2025, 1, 14, 8, 0, 0), &ten, 259200,
       "2025-01-14 00 00:00:00"},
      {"bad zone byte keeps the time", At(2024, 12, 15, 8, 0, 0, 0xFF), At(2025, 1, 14, 8, 0, 0, 0xFF), &ten,
       259200, "2025-01-14 FF 08:00:00"},
      {"no parts counts as one", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 7, 10, 0, 50), nullptr, 60,
       "2024-03-07 00 10:00:00"},
      {"zero parts", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 7, 10, 0, 50), &zero, 60,
       "2024-03-07 00 10:00:00"},
      {"negative parts", At(2024, 3, 7, 10, 0, 0), At(2024, 3, 7, 10, 0, 50), &negative, 60,
       "2024-03-07 00 10:00:00"},
      {"empty span", At(2024, 3, 7, 10, 17, 42), At(2024, 3, 7, 10, 17, 42), &six, 1,
       "2024-03-07 00 10:17:42"},
      {"end before start", At(2024, 3, 7, 16, 17, 42), At(2024, 3, 7, 10, 17, 42), &six, -3600,
       "2024-03-07 00 11:17:00"},
      // 130 years: more seconds than 32 bits hold, a step above the last entry of the step table.
      {"130 years", At(1970, 1, 1, 0, 0, 0), At(2100, 1, 1, 0, 0, 0), &four, 1025611200.0,
       "2100-01-01 00 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This start value matches no expected tick, so a path that left the tick unwritten would fail
    // the comparison.
    CDateTime tick = At(1, 1, 1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(DateTimeAxisStep(c.parts, c.a, c.b, tick), c.step);
    EXPECT_EQ(DateTimeText(tick), c.tick);
  }
}

// --- The clock and the zone byte ---

structClockReading g_Reading;
// The reading is copied when the clock is asked, not when the reader is set, so a test can change
// g_Reading between two calls without setting the reader again.
int ClockFixed(structClockReading* out) {
  *out = g_Reading;
  return 1;
}
// A reader reports failure with 0, and this one leaves the reading it was given unwritten. Callers
// must not look at it after such a result.
int ClockBroken(structClockReading*) {
  return 0;
}

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reading outlives a test, so it is reset whole here. Otherwise a zone, daylight flag or
    // month changed by one test would reach the next.
    g_Reading = structClockReading{};
    g_Reading.local.tm_year = 124;  // 2024
    g_Reading.local.tm_mon = 2;     // March
    g_Reading.local.tm_mday = 7;
    g_Reading.local.tm_hour = 9;
    g_Reading.local.tm_min = 5;
    g_Reading.local.tm_sec = 3;
    ClockReadSet(&ClockFixed);
  }
  // A null pointer selects the system clock again. Without this, tests outside the fixture would
  // go on reading g_Reading.
  void TearDown() override { ClockReadSet(nullptr); }
};

// Bit 7 is written before the range check and stays written when the check fails, while the code
// below it is kept. That order decides the case 0x18: with the flag set it becomes 0x98, or 152,
// and is refused; with the flag clear it stays 24 and passes. On refusal the hour, minute and
// second are untouched.
TEST_F(Clock, TmSetTakesBit7FromTheDaylightFlag) {
  const struct {
    uint8_t zone;
    int isdst, hour, minute, second;
    int result;
    const char* expected;
  } cases[] = {
      {0x05, 1, 9, 5, 3, kTmSetDone, "85 09:05:03"},
      {0x85, 0, 9, 5, 3, kTmSetDone, "05 09:05:03"},
      {0x85, -1, 9, 5, 3, kTmSetDone, "05 09:05:03"},  // unknown counts as no daylight saving
      {0x17, 1, 23, 59, 59, kTmSetDone, "97 23:59:59"},
      {0x18, 1, 9, 5, 3, kTmSetOutOfRange, "98 01:02:03"},  // 152 after bit 7: only the bit changed
      {0x18, 0, 9, 5, 3, kTmSetDone, "18 09:05:03"},
      {0x05, 1, 24, 0, 0, kTmSetOutOfRange, "85 01:02:03"},
      {0x05, 0, 12, 60, 0, kTmSetOutOfRange, "05 01:02:03"},
      {0x05, 0, 12, 0, 60, kTmSetOutOfRange, "05 01:02:03"},  // a leap second
      {0x05, 0, -1, 0, 0, kTmSetOutOfRange, "05 01:02:03"},
  };
  for (const auto& c : cases) {
    CTime t{c.zone, 1, 2, 3};
    std::tm tm{};
    tm.tm_isdst = c.isdst;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    EXPECT_EQ(t.TmSet(&tm), c.result) << c.expected;
    EXPECT_EQ(TimeText(t), c.expected);
  }
  // Without a tm there is no daylight flag to take, so even bit 7 of the zone byte stays.
  CTime t{0x05, 1, 2, 3};
  EXPECT_EQ(t.TmSet(nullptr), kTmSetNull);
  EXPECT_EQ(TimeText(t), "05 01:02:03");
}

// NowSet first takes bit 7 and the time from the reading, then replaces the zone code. A zone
// outside UTC-11 to UTC+12 therefore keeps the old code but still has the new time, while a byte
// refused in the first step keeps its old time as well. 0xFF with the flag clear becomes 0x7F,
// which passes, and the code is then replaced by 0.
TEST_F(Clock, NowSetZoneCodes) {
  const struct {
    const char* what;
    // The sign is opposite to the usual UTC offset. 18000 is five hours west and gives code 12 + 5
    // = 17, or 0x11; -3600 is one hour east and gives code 1. Part hours are cut towards zero, so
    // 12600 counts as 3 hours west.
    int32_t zoneSeconds;  // west of UTC
    // A negative isdst means unknown. NowSet then goes by the zone's daylight field, unlike TmSet
    // on its own, which takes unknown as no daylight saving.
    int isdst, daylight;
    uint8_t startZone;
    int result;
    const char* expected;
  } cases[] = {
      {"UTC", 0, 0, 0, 0x00, kNowSetDone, "00 09:05:03"},
      {"UTC+1 in summer", -3600, 1, 1, 0x00, kNowSetDone, "81 09:05:03"},
      {"UTC+1 in winter", -3600, 0, 1, 0x8C, kNowSetDone, "01 09:05:03"},
      {"flag unknown, zone with daylight saving", -3600, -1, 1, 0x00, kNowSetDone, "81 09:05:03"},
      {"flag unknown, zone without", -3600, -1, 0, 0x80, kNowSetDone, "01 09:05:03"},
      {"UTC-5", 18000, 0, 0, 0x00, kNowSetDone, "11 09:05:03"},
      {"UTC+12", -43200, 0, 0, 0x00, kNowSetDone, "0C 09:05:03"},
      {"UTC-11 in summer", 39600, 1, 1, 0x00, kNowSetDone, "97 09:05:03"},
      {"UTC+5:30 cut to 5", -19800, 0, 0, 0x00, kNowSetDone, "05 09:05:03"},
      {"UTC-3:30 cut to -3", 12600, 0, 0, 0x00, kNowSetDone, "0F 09:05:03"},
      {"UTC+13 is outside", -46800, 0, 0, 0x03, kNowSetBadZone, "03 09:05:03"},
      {"UTC-12 is outside", 43200, 1, 1, 0x03, kNowSetBadZone, "83 09:05:03"},
      {"bad zone byte stays bad", 0, 1, 1, 0xFF, kNowSetOutOfRange, "FF 01:02:03"},
      {"bad zone byte mended by a clear bit 7", 0, 0, 0, 0xFF, kNowSetDone, "00 09:05:03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_Reading.zoneSeconds = c.zoneSeconds;
    g_Reading.local.tm_isdst = c.isdst;
    g_Reading.daylight = c.daylight;
    CTime t{c.startZone, 1, 2, 3};
    EXPECT_EQ(t.NowSet(), c.result);
    EXPECT_EQ(TimeText(t), c.expected);
  }
}

// A reading of second 60 and a clock that cannot be read give different results, but both leave
// the time as it was. The same object is used for both, so the second half also relies on the
// first having changed nothing.
TEST_F(Clock, OutOfRangeAndBrokenClock) {
  g_Reading.local.tm_sec = 60;
  CTime t{0x01, 1, 2, 3};
  EXPECT_EQ(t.NowSet(), kNowSetOutOfRange);
  EXPECT_EQ(TimeText(t), "01 01:02:03");

  ClockReadSet(&ClockBroken);
  EXPECT_EQ(t.NowSet(), kNowSetNoClock);
  EXPECT_EQ(TimeText(t), "01 01:02:03");
  CDate d{1999, 9, 9};
  EXPECT_EQ(d.TodaySet(), 0);
  EXPECT_EQ(DateText(d), "1999-09-09");
}

TEST_F(Clock, TodaySet) {
  CDate d;
  EXPECT_EQ(d.TodaySet(), 1);
  EXPECT_EQ(DateText(d), "2024-03-07");
  // std::tm counts months from 0, so 12 stands for month 13 and must be refused, and 11 below is a
  // valid December that leaves the day 32 as the sole fault. After both refusals the date still
  // holds the day read first.
  g_Reading.local.tm_mon = 12;  // month 13
  EXPECT_EQ(d.TodaySet(), 0);
  g_Reading.local.tm_mon = 11;
  g_Reading.local.tm_mday = 32;
  EXPECT_EQ(d.TodaySet(), 0);
  EXPECT_EQ(DateText(d), "2024-03-07");
}

// The order of the calls matters, since each one returns what the call before it set, beginning
// with the reader from SetUp. After a null pointer the previous reader is reported as
// ClockReadSystem and not as null, so a caller can store the result and hand it back later.
TEST_F(Clock, SetReturnsThePreviousReader) {
  EXPECT_EQ(ClockReadSet(&ClockBroken), &ClockFixed);
  EXPECT_EQ(ClockReadSet(nullptr), &ClockBroken);
  EXPECT_EQ(ClockReadSet(&ClockFixed), &ClockReadSystem);
}

TEST(SystemClock, GivesAPlausibleNow) {
  structClockReading r;
  ASSERT_EQ(ClockReadSystem(&r), 1);
  EXPECT_GE(r.local.tm_year + 1900, 2000);
  EXPECT_EQ(ClockReadSystem(nullptr), 0);
  CDate d;
  EXPECT_EQ(d.TodaySet(), 1);
  EXPECT_GE(d.year, 2000);
  CTime t;
  const int now = t.NowSet();
  // A machine set to a zone such as UTC+13 has no code for it, so kNowSetBadZone is a proper
  // answer here. The time is set in that case too, which is why the hour can be checked below.
  EXPECT_TRUE(now == kNowSetDone || now == kNowSetBadZone) << now;
  EXPECT_LE(t.hour, 23);
}

// --- Text forms ---

TEST(DateText, ThreeOrders) {
  // Formats 0, 1 and 2 put the year, the day or the month first; another number gives an empty
  // text and no error. A null separator works like an empty one. Text that does not fit is cut, so
  // a long separator can cost digits of the date.
  const struct {
    CDate d;
    int format;
    const char* separator;
    const char* expected;
  } cases[] = {
      {{2024, 3, 7}, 0, "-", "2024-03-07"},
      {{2024, 3, 7}, 1, "-", "07-03-2024"},
      {{2024, 3, 7}, 2, "-", "03-07-2024"},
      {{2024, 3, 7}, 3, "-", ""},
      {{2024, 3, 7}, -1, "-", ""},
      {{2024, 3, 7}, 0, ".", "2024.03.07"},
      {{2024, 3, 7}, 1, "/", "07/03/2024"},
      {{2024, 3, 7}, 0, "", "20240307"},
      {{2024, 3, 7}, 0, nullptr, "20240307"},
      {{0, 0, 0}, 0, "-", "0000-00-00"},
      {{65535, 12, 31}, 0, "-", "65535-12-31"},
      {{2024, 3, 7}, 0, "----", "2024----03----0"},  // cut to 15 characters
  };
  for (const auto& c : cases) {
    CDateText dt;
    dt.date = c.d;
    dt.format = c.format;
    dt.separator = c.separator;
    EXPECT_STREQ(dt.TextGet(), c.expected);
    // The size is that of the buffer and not the length of the text, so it must be the same after
    // an empty text and after one that was cut.
    EXPECT_EQ(dt.text.size, kDateTimeTextSize);
  }
}

// A new date and time text writes the empty date and time in the first forms, and reads back what it
// writes.
TEST(DateText, NewTextsWriteTheFirstFormsAndReadThemBack) {
  CDateTimeText dtt;
  EXPECT_STREQ(dtt.dateText.TextGet(), "0000-00-00");
  EXPECT_STREQ(dtt.timeText.TextGet(), "00:00:00");
  dtt.dateText.date.DateSet(2024, 7, 5);
  EXPECT_STREQ(dtt.dateText.TextGet(), "2024-07-05");
  CDateText back;
  // The new object reads with its own first format and separator, so this passes only as long as
  // writing and reading start from the same defaults.
  EXPECT_EQ(back.TextParse(dtt.dateText.text.text), 1);
  EXPECT_EQ(back.date.year, 2024);
  EXPECT_EQ(back.date.month, 7);
  EXPECT_EQ(back.date.day, 5);
}

TEST(TimeText, FormatsAndZoneHours) {
  // Format 2 puts the zone hours in front, without a plus sign, and they come from the byte as
  // ZoneHoursGet counts them: 0x8D gives -1, and 0x01 gives 0 because bit 7 is clear. Format 0
  // leaves the zone out, and 1 and 3 give an empty text.
  const struct {
    CTime t;
    int format;
    const char* expected;
  } cases[] = {
      {{0x81, 9, 5, 3}, 2, "1 09:05:03"},
      {{0x8D, 9, 5, 3}, 2, "-1 09:05:03"},
      {{0x01, 9, 5, 3}, 2, "0 09:05:03"},
      {{0x97, 23, 59, 59}, 2, "-11 23:59:59"},
      {{0x8C, 0, 0, 0}, 2, "12 00:00:00"},
      {{0x81, 9, 5, 3}, 0, "09:05:03"},
      {{0x81, 9, 5, 3}, 1, ""},
      {{0, 9, 5, 3}, 3, ""},
  };
  for (const auto& c : cases) {
    CTimeText tt;
    tt.time = c.t;
    tt.format = c.format;
    EXPECT_STREQ(tt.TextGet(), c.expected);
  }
  CTimeText tt;
  tt.time = CTime{0, 9, 5, 3};
  tt.separator = ".";
  EXPECT_STREQ(tt.TextGet(), "09.05.03");
}

TEST(DateText, ParseChecksEveryNumber) {
  // A text is taken whole or not at all: one bad number leaves the stored date as it was. The
  // numbers must name a real calendar day, with the empty date as the one exception, so that it
  // can be read back. The count n limits the characters read: -1 takes the whole text, 10 stops in
  // front of "xyz", and 0 leaves nothing to read.
  const struct {
    int format;
    const char* separator;
    const char* text;
    int32_t n;
    int result;
    const char* date;  // afterwards; the object starts with 1999-09-09
  } cases[] = {
      {0, "-", "2024-03-07", -1, 1, "2024-03-07"},
      {1, "-", "07-03-2024", -1, 1, "2024-03-07"},
      {2, "-", "03-07-2024", -1, 1, "2024-03-07"},
      {0, ".", "2024.3.7", -1, 1, "2024-03-07"},
      {0, "-", " 2024 - 03 - 07 ", -1, 1, "2024-03-07"},
      {0, "-", "2024-02-29", -1, 1, "2024-02-29"},
      {0, "-", "0000-00-00", -1, 1, "0000-00-00"},  // the empty date, as TextGet writes it
      {0, "-", "2024-03-07xyz", 10, 1, "2024-03-07"},
      {0, "-", "2024-03-07-05", -1, 1, "2024-03-07"},  // the day ends at the next separator
      // Numbers that do not name a calendar day.
      {0, "-", "2024-02-30", -1, 0, "1999-09-09"},
      {0, "-", "2023-02-29", -1, 0, "1999-09-09"},
      {0, "-", "2024-13-01", -1, 0, "1999-09-09"},
      {0, "-", "2024-00-10", -1, 0, "1999-09-09"},
      {0, "-", "2024-01-00", -1, 0, "1999-09-09"},
      {0, "-", "2024-01-32", -1, 0, "1999-09-09"},
      {1, "-", "31-04-2024", -1, 0, "1999-09-09"},
      {2, "-", "02-30-2024", -1, 0, "1999-09-09"},
      {0, "-", "70000-01-01", -1, 0, "1999-09-09"},  // the year does not fit its field
      {0, "-", "0-5-1", -1, 0, "1999-09-09"},
      {0, "-", "-5-01-01", -1, 0, "1999-09-09"},        // the empty first field reads as year 0
      {0, "-", "2024-300-7", -1, 0, "1999-09-09"},      // 300 must not wrap to a month byte
      {0, "-", "4294969320-1-1", -1, 0, "1999-09-09"},  // would wrap to 2024 in 32 bits
      {0, "-", "abcd-ef-gh", -1, 0, "1999-09-09"},
      {0, "-", "2024- -07", -1, 0, "1999-09-09"},  // a blank field is no number
      {0, "-", "2024--03-07", -1, 0, "1999-09-09"},
      {0, "-", "2024-03-07xyz", -1, 0, "1999-09-09"},
      // Nothing to read.
      {0, "-", "2024-03", -1, 0, "1999-09-09"},
      {0, "-", "20240307", -1, 0, "1999-09-09"},
      {0, "-", "   ", -1, 0, "1999-09-09"},
      {0, "-", "", -1, 0, "1999-09-09"},
      {0, "-", "2024-03-07", 0, 0, "1999-09-09"},
      {3, "-", "2024-03-07", -1, 0, "1999-09-09"},
      {0, "", "2024-03-07", -1, 0, "1999-09-09"},
      {0, nullptr, "2024-03-07", -1, 0, "1999-09-09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " format " + std::to_string(c.format));
    CDateText dt;
    dt.date = CDate{1999, 9, 9};
    // The format and the separator have to be set before TextParse, which reads the fields by
    // them. An empty or null separator can write a date but not read one, because nothing marks
    // where a field ends.
    dt.format = c.format;
    dt.separator = c.separator;
    EXPECT_EQ(dt.TextParse(c.text, c.n), c.result);
    EXPECT_EQ(DateText(dt.date), c.date);
  }
}

TEST(DateText, ParseOwnTextAndRoundTrip) {
  CDateText dt;
  // With a null pointer TextParse reads the text the object already holds, so that text has to be
  // filled first.
  dt.text.TextCopy("2024-03-07");
  EXPECT_EQ(dt.TextParse(nullptr), 1);
  EXPECT_EQ(DateText(dt.date), "2024-03-07");

  // A longer text is cut to 15 characters before it is read.
  EXPECT_EQ(dt.TextParse("2024-03-08     9"), 1);
  // The object keeps the text it was given, cut as it is: ten characters of date and five blanks,
  // with the 9 gone. The blanks behind the day do not disturb the reading.
  EXPECT_STREQ(dt.text.text, "2024-03-08     ");
  EXPECT_EQ(DateText(dt.date), "2024-03-08");

  // The dates cover a leap day, the first day of year 1, a year end and the longest year.
  // 65535/12/31 has 11 characters and so fits the buffer in each of the three orders.
  const CDate dates[] = {{2024, 2, 29}, {1, 1, 1}, {65535, 12, 31}, {1999, 12, 31}};
  for (int format = 0; format <= 2; ++format) {
    for (const CDate& d : dates) {
      CDateText out;
      out.format = format;
      out.separator = "/";
      out.date = d;
      CDateText in;
      in.format = format;
      in.separator = "/";
      EXPECT_EQ(in.TextParse(out.TextGet()), 1) << out.text.text;
      EXPECT_EQ(DateText(in.date), DateText(d));
    }
  }
}

TEST(DateText, FormatNames) {
  // The first index is the row and the second the language, whose names differ in the letters for
  // year and hour. If kFormatNameRows grows without a row added here, the new entries are null
  // pointers, which EXPECT_STREQ does not accept as equal to a text, not even an empty one.
  const char* expected[kFormatNameRows][2] = {{"yyyy-mm-dd", "rrrr-mm-dd"},
                                              {"dd-mm-yyyy", "dd-mm-rrrr"},
                                              {"mm-dd-yyyy", "mm-dd-rrrr"},
                                              {"hh:mm:ss", "gg:mm:ss"},
                                              {"", ""}};
  for (int row = 0; row < kFormatNameRows; ++row)
    for (int language = 0; language < 2; ++language)
      EXPECT_STREQ(g_DateTimeFormatNames[row][language], expected[row][language]);
}

}  // namespace

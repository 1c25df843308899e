// Calendar dates, times of day and their combination, as the measurement records and the collectors
// store them, with their arithmetic, the time-axis step and the text forms in three date orders.
//
// CDate, CTime and CDateTime are plain 4- and 8-byte records (no owned memory). Stored records are read
// and written field by field by their record layouts, never as a block.
//
// The clock (current local time, time-zone offset, daylight flag) is read through one replaceable
// function (ClockReadSet) so that tests can fix "now".
#pragma once

#include <cstdint>
#include <ctime>

#include "foundation/base/str.h"

// Results of CDate::DaysAdd.
constexpr int32_t kDaysAddNone = 1;        // n = 0, nothing changed
constexpr int32_t kDaysAddForward = 2;     // moved forward by n days
constexpr int32_t kDaysAddBackward = 1;    // moved back by |n| days
constexpr int32_t kDaysAddOutOfRange = 0;  // stopped at year 65535 (forward) or year 1 (back)

// A calendar date {year, month 1..12, day 1..31}; all zero means no date. Every check accepts month <= 12
// and day <= 31 (the day is not checked against the month).
struct CDate {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;

  // Sets the date when month <= 12 and day <= 31: 1; else 0 and nothing changes.
  int DateSet(uint16_t year, uint8_t month, uint8_t day);
  // Copies other when its month <= 12 and day <= 31: 1; else 0 and nothing changes.
  int DateCopy(const CDate& other);
  // 1 when year, month and day are all 0.
  int IsEmpty() const;
  // Today's local date from the clock: 1; 0 (nothing changes) when the clock cannot be read or gives a
  // month above 12 or a day above 31.
  int TodaySet();
  // Signed number of days from this date to other: positive when other is later, 0 when equal.
  int32_t DaysTo(const CDate& other) const;
  // Moves the date by n days, one day at a time (a day past the month's end starts the next month, past
  // December the next year; backwards the same way). kDaysAddNone for n = 0, kDaysAddForward /
  // kDaysAddBackward when moved; kDaysAddOutOfRange when year 65535 would be left forwards or year 1
  // backwards (the date then keeps the days moved so far).
  int DaysAdd(int32_t n);
  // 1 when this date is later / earlier than other (year, then month, then day).
  int IsLater(const CDate& other) const;
  int IsEarlier(const CDate& other) const;
};
static_assert(sizeof(CDate) == 4, "a date is 4 bytes");

// Days of a month (31, 28/29, 31, 30, ...); February has 29 in leap years (divisible by 4 and not by
// 100, or by 400). 0 for a month outside 1..12.
int32_t MonthDays(uint8_t month, uint16_t year);

// Results of CTime::TimeSet.
constexpr int32_t kTimeSetDone = 1;
constexpr int32_t kTimeSetBadZone = 0;
constexpr int32_t kTimeSetBadHour = -1;
constexpr int32_t kTimeSetBadMinute = -2;
constexpr int32_t kTimeSetBadSecond = -3;
// Result of CTime::TimeAssign for an invalid time.
constexpr int32_t kTimeAssignBad = -2;
// Results of CTime::TmSet.
constexpr int32_t kTmSetDone = 1;
constexpr int32_t kTmSetNull = 0;
constexpr int32_t kTmSetOutOfRange = -1;
// Results of CTime::NowSet.
constexpr int32_t kNowSetDone = 1;
constexpr int32_t kNowSetNoClock = 0;
constexpr int32_t kNowSetOutOfRange = -1;
constexpr int32_t kNowSetBadZone = -3;

// Zone byte: bit 7 set when the zone applies; bits 0-6 the zone code, 0..12 for UTC+0..UTC+12 and
// 13..23 for UTC-1..UTC-11. The whole byte is valid up to 151 (bit 7 with code 23).
constexpr uint8_t kZoneApplies = 0x80;
constexpr uint8_t kZoneCodeMask = 0x7F;
constexpr uint8_t kZoneByteMax = 151;

// A time of day {zone byte, hour 0..23, minute 0..59, second 0..59}.
struct CTime {
  uint8_t zone = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;

  // Copies from when it is valid: kTimeSetDone; kTimeSetBadZone (zone byte > 151), kTimeSetBadHour,
  // kTimeSetBadMinute, kTimeSetBadSecond; nothing is copied on failure.
  int TimeSet(const CTime& from);
  // The time part of a date-time set with TimeSet: 1, or kTimeAssignBad when from is invalid.
  int TimeAssign(const CTime& from);
  // Sets bit 7 of the zone byte from tm's daylight flag (set when above 0, cleared otherwise), then
  // copies hour, minute and second when the zone byte and the three are in range: kTmSetDone;
  // kTmSetOutOfRange (only bit 7 changed); kTmSetNull for null.
  int TmSet(const std::tm* tm);
  // The local time of day from the clock, bit 7 from the daylight flag (the C runtime's daylight setting
  // when the flag is unknown) and the zone code from the zone offset in whole hours east of UTC.
  // kNowSetDone; kNowSetNoClock; kNowSetOutOfRange (the local time is out of range); kNowSetBadZone
  // (the offset lies outside UTC-11..UTC+12; the time of day is already set). Bit 7 may be changed by
  // a failed call.
  int NowSet();
  // Zone hours: 0 when bit 7 is clear; else +code for codes 0..12 and 12 - code above.
  int32_t ZoneHoursGet() const;
  // (this hour + this zone hours) - (other hour + other zone hours).
  int32_t HoursTo(const CTime& other) const;
  // Signed seconds from other to this within one day (this - other, the hours by HoursTo): positive
  // when this time is later, 0 when all four bytes are equal.
  int32_t SecondsTo(const CTime& other) const;
  // Adds s seconds carrying into minutes and hours; returns the whole days to be carried into the date
  // (CDate::DaysAdd). A negative s goes back and returns the days (0 or negative) to carry back.
  int32_t SecondsAdd(int32_t s);
};
static_assert(sizeof(CTime) == 4, "a time is 4 bytes");

// A date followed by a time.
struct CDateTime {
  CDate date;
  CTime time;

  // Signed seconds from this date-time to other (other - this), DateTimeSecondsBetween with this first.
  int64_t SecondsTo(const CDateTime& other) const;
  // 1 when all 8 bytes are equal.
  int IsEqual(const CDateTime& other) const;
  // 1 when this date-time is earlier: the date decides first, then HoursTo (earlier when negative),
  // then the minute, then the second.
  int IsLess(const CDateTime& other) const;
};
static_assert(sizeof(CDateTime) == 8, "a date-time is 8 bytes");

// Results of DateTimeCopy.
constexpr int32_t kDateTimeCopyDone = 1;
constexpr int32_t kDateTimeCopyBadDate = -1;  // nothing copied
constexpr int32_t kDateTimeCopyBadTime = -2;  // the date is already copied

// Copies the date when its month <= 12 and day <= 31, then the time with CTime::TimeSet.
int DateTimeCopy(const CDateTime& from, CDateTime& to);

// Signed seconds from the first date and time to the second: days (CDate::DaysTo) x 86400 plus the
// second time minus the first (CTime::SecondsTo). 64 bits: any two dates fit, the zero date included.
int64_t DateTimeSecondsBetween(const CDate& firstDate, const CTime& firstTime, const CDate& secondDate,
                               const CTime& secondTime);

// Step of a time axis from a to b divided into *parts parts (null or below 1: one part): the seconds per
// part rounded to a nice time step (StepNiceTime). tick receives the last whole-step position that is
// not after b, counted from a rounded down to the step (second, half hour, hour, half day or day).
// Returns the step in seconds.
double DateTimeAxisStep(const int32_t* parts, const CDateTime& a, const CDateTime& b, CDateTime& tick);

// --- The clock ---

// What one reading of the clock gives.
struct structClockReading {
  std::tm local{};          // local broken-down time (tm_year from 1900, tm_mon from 0)
  int32_t zoneSeconds = 0;  // the C runtime's time-zone value: seconds WEST of UTC
  int32_t daylight = 0;     // the C runtime's daylight setting (non-zero: the zone has daylight saving)
};
// Reads the clock into out: 1, or 0 when it cannot be read.
using ClockReadFunc = int (*)(structClockReading* out);
// The system clock: current time, local broken-down time and the C runtime's zone settings.
int ClockReadSystem(structClockReading* out);
// Replaces the clock read by TodaySet and NowSet; null restores ClockReadSystem. Returns the previous.
ClockReadFunc ClockReadSet(ClockReadFunc read);

// --- Text forms ---

enum enumDateFormat : int32_t {
  eDateFormatYearMonthDay = 0,
  eDateFormatDayMonthYear = 1,
  eDateFormatMonthDayYear = 2,
};
enum enumTimeFormat : int32_t {
  eTimeFormatHourMinuteSecond = 0,
  eTimeFormatZoneHourMinuteSecond = 2,
};

// Size of the text buffer of the text objects (texts are cut to 15 characters).
constexpr int32_t kDateTimeTextSize = 16;

// Names of the date formats (rows 0..2) and the time format (row 3), English (column 0) and Polish
// (column 1); row 4 holds empty texts and ends the table.
constexpr int32_t kFormatNameRows = 5;
extern const char* const g_DateTimeFormatNames[kFormatNameRows][2];

// A date with its text form. Owns its text buffer; not copyable.
class CDateText {
 public:
  CDate date;
  int32_t format = eDateFormatYearMonthDay;
  CStr text;
  const char* separator = "-";  // not owned

  // Zero date, format 0, zero-filled 16-byte text, separator "-".
  CDateText();
  CDateText(const CDateText&) = delete;
  CDateText& operator=(const CDateText&) = delete;

  // Writes the date into the text by the format (cut to 15 characters): "%04i-%02i-%02i" year, month,
  // day; format 1 day, month, year; format 2 month, day, year; another format gives "". Returns the
  // text (owned by this object, valid until the next change).
  const char* TextGet();
  // Reads a date written by the format: text (at most n characters, length-argument rule, cut to 15)
  // is copied into the object's text first; a null text parses the object's own text. 1 read; 0 for a
  // blank text, a missing separator, another format, or numbers that do not name a calendar day (month
  // 1..12, day 1..days of the month, year 1..65535; "0-0-0" reads as the empty date). The date is
  // unchanged on failure.
  int TextParse(const char* text, int32_t n = -1);
};

// A time with its text form. Owns its text buffer; not copyable.
class CTimeText {
 public:
  CTime time;
  int32_t format = eTimeFormatHourMinuteSecond;
  CStr text;
  const char* separator = ":";  // not owned

  // Zero time, format 0, zero-filled 16-byte text, separator ":".
  CTimeText();
  CTimeText(const CTimeText&) = delete;
  CTimeText& operator=(const CTimeText&) = delete;

  // Writes the time into the text (cut to 15 characters): format 0 "%02i:%02i:%02i"; format 2 the zone
  // hours first ("%i " and the same; 0 without bit 7); another format gives "". Returns the text.
  const char* TextGet();
};

// A date text followed by a time text.
class CDateTimeText {
 public:
  CDateText dateText;
  CTimeText timeText;
};

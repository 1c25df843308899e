#include "foundation/base/datetime.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/base/str.h"
#include "foundation/base/text.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kDaysPer400Years = 146097;  // the Gregorian calendar repeats every 400 years
constexpr uint16_t kYearLast = 65535;
constexpr uint16_t kYearFirst = 1;  // going back stops before January 1 of year 1

// Quotient rounded down (b > 0).
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool DateIsStorable(const CDate& d) {
  return d.month <= 12 && d.day <= 31;
}

// A real calendar day: month 1..12 and day 1..days of the month.
bool DateIsCalendarDay(const CDate& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= MonthDays(d.month, d.year);
}

// Day number with the zero date as 0 and January 1 of year 0 as 1; months past 12 have no days, so the
// count matches the month-by-month walk of DaysAdd for every stored date.
int64_t DayNumber(const CDate& d) {
  const int64_t y = d.year;
  int64_t days = 365 * y + (y + 3) / 4 - (y + 99) / 100 + (y + 399) / 400;  // years 0..y-1 (year 0 leap)
  for (int m = 1; m < d.month; ++m) days += MonthDays(static_cast<uint8_t>(m), d.year);
  return days + d.day;
}

bool DayForward(CDate& d) {
  if (d.day < MonthDays(d.month, d.year)) {
    ++d.day;
    return true;
  }
  if (d.month < 12) {
    ++d.month;
    d.day = 1;
    return true;
  }
  if (d.year == kYearLast) return false;
  ++d.year;
  d.month = 1;
  d.day = 1;
  return true;
}

bool DayBack(CDate& d) {
  if (d.day > 1) {
    --d.day;
    return true;
  }
  if (d.month > 1) {
    --d.month;
    d.day = static_cast<uint8_t>(MonthDays(d.month, d.year));
    return true;
  }
  if (d.year <= kYearFirst) return false;
  --d.year;
  d.month = 12;
  d.day = 31;
  return true;
}

// Moves a date-time by m seconds (any sign, beyond the i32 range too): the seconds within a day through
// CTime::SecondsAdd, the whole days through CDate::DaysAdd.
void DateTimeMove(CDateTime& dt, int64_t m) {
  const int64_t days = FloorDiv(m, kSecondsPerDay);
  const int64_t rest = m - days * kSecondsPerDay;  // 0..86399
  const int64_t total = days + dt.time.SecondsAdd(static_cast<int32_t>(rest));
  if (total > INT32_MAX || total < INT32_MIN) return;  // beyond every storable date
  dt.date.DaysAdd(static_cast<int32_t>(total));
}

// Reads the number of a date text field from offset up to the separator (found ignoring case) or the
// end, as TextFieldToLong reads it. false for bad input: a field without digits or with other characters
// (TextFieldToLong would give 0 for it), or with more digits than an i32 keeps without wrapping.
bool FieldNumberRead(const char* text, int32_t offset, const char* separator, int32_t* out) {
  const char* start = text + offset;
  int32_t end = TextFind(start, -1, separator, 0, kFindIgnoreCase);
  if (end < 0) end = TextLength(start);
  int32_t digits = 0;
  for (int32_t i = 0; i < end; ++i)
    if (start[i] >= '0' && start[i] <= '9') ++digits;
  if (digits < 1 || digits > 9) return false;
  return TextToLong(start, end, out) == kTextToLongDone;
}

// The clock read by TodaySet and NowSet (replaced by tests to fix "now").
ClockReadFunc g_ClockRead = &ClockReadSystem;

int ClockRead(structClockReading* out) {
  return g_ClockRead(out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CDate

int32_t MonthDays(uint8_t month, uint16_t year) {
  static const uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

int CDate::DateSet(uint16_t y, uint8_t m, uint8_t d) {
  const CDate date{y, m, d};
  return DateCopy(date);
}

int CDate::DateCopy(const CDate& other) {
  if (!DateIsStorable(other)) return 0;
  *this = other;
  return 1;
}

int CDate::IsEmpty() const {
  return year == 0 && month == 0 && day == 0 ? 1 : 0;
}

int CDate::TodaySet() {
  structClockReading now;
  if (ClockRead(&now) != 1) return 0;
  // The broken-down time counts years from 1900 and months from 0.
  const int m = now.local.tm_mon + 1;
  const int d = now.local.tm_mday;
  if (m < 0 || m > 12 || d < 0 || d > 31) return 0;
  year = static_cast<uint16_t>(now.local.tm_year + 1900);
  month = static_cast<uint8_t>(m);
  day = static_cast<uint8_t>(d);
  return 1;
}

int32_t CDate::DaysTo(const CDate& other) const {
  return static_cast<int32_t>(DayNumber(other) - DayNumber(*this));
}

int CDate::DaysAdd(int32_t n) {
  if (n == 0) return kDaysAddNone;
  if (n > 0) {
    int64_t left = n;
    while (left > 0) {
      // Whole 400-year cycles at once: the same day 400 years on, reached without passing year 65535.
      if (left >= kDaysPer400Years && year <= kYearLast - 400 && DateIsCalendarDay(*this)) {
        year = static_cast<uint16_t>(year + 400);
        left -= kDaysPer400Years;
        continue;
      }
      if (!DayForward(*this)) return kDaysAddOutOfRange;
      --left;
    }
    return kDaysAddForward;
  }
  int64_t left = -static_cast<int64_t>(n);
  while (left > 0) {
    if (left >= kDaysPer400Years && year >= kYearFirst + 400 && DateIsCalendarDay(*this)) {
      year = static_cast<uint16_t>(year - 400);
      left -= kDaysPer400Years;
      continue;
    }
    if (!DayBack(*this)) return kDaysAddOutOfRange;
    --left;
  }
  return kDaysAddBackward;
}

int CDate::IsLater(const CDate& o) const {
  if (year != o.year) return year > o.year ? 1 : 0;
  if (month != o.month) return month > o.month ? 1 : 0;
  return day > o.day ? 1 : 0;
}

int CDate::IsEarlier(const CDate& o) const {
  return o.IsLater(*this);
}

// ---------------------------------------------------------------------------------------------------
// CTime

int CTime::TimeSet(const CTime& from) {
  if (from.zone > kZoneByteMax) return kTimeSetBadZone;
  if (from.hour > 23) return kTimeSetBadHour;
  if (from.minute > 59) return kTimeSetBadMinute;
  if (from.second > 59) return kTimeSetBadSecond;
  *this = from;
  return kTimeSetDone;
}

int CTime::TimeAssign(const CTime& from) {
  return TimeSet(from) == kTimeSetDone ? 1 : kTimeAssignBad;
}

int CTime::TmSet(const std::tm* tm) {
  if (tm == nullptr) return kTmSetNull;
  // Bit 7 follows the daylight flag before anything is checked.
  if (tm->tm_isdst > 0)
    zone = static_cast<uint8_t>(zone | kZoneApplies);
  else
    zone = static_cast<uint8_t>(zone & kZoneCodeMask);
  if (zone > kZoneByteMax || tm->tm_hour < 0 || tm->tm_hour > 23 || tm->tm_min < 0 || tm->tm_min > 59 ||
      tm->tm_sec < 0 || tm->tm_sec > 59)
    return kTmSetOutOfRange;
  hour = static_cast<uint8_t>(tm->tm_hour);
  minute = static_cast<uint8_t>(tm->tm_min);
  second = static_cast<uint8_t>(tm->tm_sec);
  return kTmSetDone;
}

int CTime::NowSet() {
  structClockReading now;
  if (ClockRead(&now) != 1) return kNowSetNoClock;
  if (TmSet(&now.local) < 1) return kNowSetOutOfRange;
  const int daylight = now.local.tm_isdst < 0 ? now.daylight : now.local.tm_isdst;
  if (daylight > 0)
    zone = static_cast<uint8_t>(zone | kZoneApplies);
  else
    zone = static_cast<uint8_t>(zone & kZoneCodeMask);
  // Whole hours east of UTC, divided towards zero.
  const int64_t offset = -static_cast<int64_t>(now.zoneSeconds) / 3600;
  if (offset < -11 || offset > 12) return kNowSetBadZone;
  const int64_t code = offset >= 0 ? offset : -offset + 12;
  zone = static_cast<uint8_t>((zone & kZoneApplies) | code);
  return kNowSetDone;
}

int32_t CTime::ZoneHoursGet() const {
  if ((zone & kZoneApplies) == 0) return 0;
  const int32_t code = zone & kZoneCodeMask;
  return code <= 12 ? code : 12 - code;
}

int32_t CTime::HoursTo(const CTime& other) const {
  return (hour + ZoneHoursGet()) - (other.hour + other.ZoneHoursGet());
}

int32_t CTime::SecondsTo(const CTime& other) const {
  return HoursTo(other) * 3600 + (minute - other.minute) * 60 + (second - other.second);
}

int32_t CTime::SecondsAdd(int32_t s) {
  const int32_t days = s / 86400;
  int32_t r = s % 86400;
  int32_t h = hour + r / 3600;
  r %= 3600;
  int32_t m = minute + r / 60;
  int32_t sec = second + r % 60;
  // Carries; rounded down so that a negative s borrows from the next larger unit.
  int32_t carry = static_cast<int32_t>(FloorDiv(sec, 60));
  sec -= carry * 60;
  m += carry;
  carry = static_cast<int32_t>(FloorDiv(m, 60));
  m -= carry * 60;
  h += carry;
  const int32_t carryDays = static_cast<int32_t>(FloorDiv(h, 24));
  h -= carryDays * 24;
  hour = static_cast<uint8_t>(h);
  minute = static_cast<uint8_t>(m);
  second = static_cast<uint8_t>(sec);
  return days + carryDays;
}

// ---------------------------------------------------------------------------------------------------
// CDateTime

int DateTimeCopy(const CDateTime& from, CDateTime& to) {
  if (!DateIsStorable(from.date)) return kDateTimeCopyBadDate;
  to.date = from.date;
  if (to.time.TimeSet(from.time) != kTimeSetDone) return kDateTimeCopyBadTime;
  return kDateTimeCopyDone;
}

int64_t DateTimeSecondsBetween(const CDate& firstDate, const CTime& firstTime, const CDate& secondDate,
                               const CTime& secondTime) {
  // Days and seconds are combined in 64 bits: 32 bits hold only 68 years of seconds, less than the
  // distance from the zero date to any stamp.
  int64_t d = firstDate.DaysTo(secondDate);
  int64_t t = secondTime.SecondsTo(firstTime);
  if (d < 0 && t < 0) return -DateTimeSecondsBetween(secondDate, secondTime, firstDate, firstTime);
  if (t < 0 && d > 0) {
    d -= 1;
    t += kSecondsPerDay;
  }
  return d * kSecondsPerDay + t;
}

int64_t CDateTime::SecondsTo(const CDateTime& other) const {
  return DateTimeSecondsBetween(date, time, other.date, other.time);
}

int CDateTime::IsEqual(const CDateTime& o) const {
  return date.year == o.date.year && date.month == o.date.month && date.day == o.date.day &&
                 time.zone == o.time.zone && time.hour == o.time.hour && time.minute == o.time.minute &&
                 time.second == o.time.second
             ? 1
             : 0;
}

int CDateTime::IsLess(const CDateTime& o) const {
  if (date.IsEarlier(o.date)) return 1;
  if (date.IsLater(o.date)) return 0;
  const int32_t hours = time.HoursTo(o.time);
  if (hours != 0) return hours < 0 ? 1 : 0;
  if (time.minute != o.time.minute) return time.minute < o.time.minute ? 1 : 0;
  return time.second < o.time.second ? 1 : 0;
}

double DateTimeAxisStep(const int32_t* parts, const CDateTime& a, const CDateTime& b, CDateTime& tick) {
  const int64_t total = a.SecondsTo(b);
  const int32_t n = parts != nullptr && *parts >= 1 ? *parts : 1;
  const double step = StepNiceTime(static_cast<double>(total) / n);
  tick = a;
  // Round the first tick down by the step.
  if (ValueNotGreater(step, 60, -1)) {
    tick.time.second = 0;
  } else if (ValueNotGreater(step, 1800, -1)) {
    tick.time.minute = tick.time.minute < 30 ? 0 : 30;
    tick.time.second = 0;
  } else if (ValuesEqualEps(step, 3600)) {
    tick.time.minute = 0;
    tick.time.second = 0;
  } else if (ValueGreater(step, 3600) && ValueNotGreater(step, 43200, -1)) {
    tick.time.hour = tick.time.hour < 12 ? 0 : 12;
    tick.time.minute = 0;
    tick.time.second = 0;
  } else if (ValueGreater(step, 43200) && tick.time.zone <= kZoneByteMax) {
    tick.time.hour = 0;
    tick.time.minute = 0;
    tick.time.second = 0;
  }
  // A zero step cannot divide the span: the tick stays at the rounded start.
  if (std::fabs(step) < kValueTolerance) return step;
  const double k = std::floor(static_cast<double>(tick.SecondsTo(b)) / step);
  const double move = k * step;
  if (!(std::fabs(move) < 9.0e18)) return step;
  DateTimeMove(tick, static_cast<int64_t>(move));
  return step;
}

// ---------------------------------------------------------------------------------------------------
// The clock

int ClockReadSystem(structClockReading* out) {
  if (out == nullptr) return 0;
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return 0;
#if defined(_WIN32)
  _tzset();
#else
  tzset();
#endif
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  out->local = *local;
#if defined(_WIN32)
  out->zoneSeconds = static_cast<int32_t>(_timezone);
  out->daylight = static_cast<int32_t>(_daylight);
#else
  out->zoneSeconds = static_cast<int32_t>(timezone);
  out->daylight = static_cast<int32_t>(daylight);
#endif
  return 1;
}

ClockReadFunc ClockReadSet(ClockReadFunc read) {
  const ClockReadFunc previous = g_ClockRead;
  g_ClockRead = read != nullptr ? read : &ClockReadSystem;
  return previous;
}

// ---------------------------------------------------------------------------------------------------
// Text forms

const char* const g_DateTimeFormatNames[kFormatNameRows][2] = {
    {"yyyy-mm-dd", "rrrr-mm-dd"},
    {"dd-mm-yyyy", "dd-mm-rrrr"},
    {"mm-dd-yyyy", "mm-dd-rrrr"},
    {"hh:mm:ss", "gg:mm:ss"},
    {"", ""},
};

CDateText::CDateText() : text(kDateTimeTextSize) {}

const char* CDateText::TextGet() {
  const char* sep = separator != nullptr ? separator : "";
  switch (format) {
    case eDateFormatYearMonthDay:
      text.Format("%04i%s%02i%s%02i", date.year, sep, date.month, sep, date.day);
      break;
    case eDateFormatDayMonthYear:
      text.Format("%02i%s%02i%s%04i", date.day, sep, date.month, sep, date.year);
      break;
    case eDateFormatMonthDayYear:
      text.Format("%02i%s%02i%s%04i", date.month, sep, date.day, sep, date.year);
      break;
    default:
      text.TextCopy(nullptr, 0);
      break;
  }
  return text.text != nullptr ? text.text : "";
}

int CDateText::TextParse(const char* source, int32_t n) {
  if (source != nullptr) {
    if (TextIsBlank(source, n)) return 0;
    text.TextCopy(source, n);
  }
  const char* s = text.text;
  if (s == nullptr || separator == nullptr || *separator == '\0') return 0;
  const int32_t second = TextFindEnd(s, -1, separator, 0);
  const int32_t third = TextFindEnd(s, -1, separator, 1);
  if (second < 0 || third < 0) return 0;
  int32_t a = 0, b = 0, c = 0;
  if (!FieldNumberRead(s, 0, separator, &a) || !FieldNumberRead(s, second, separator, &b) ||
      !FieldNumberRead(s, third, separator, &c))
    return 0;
  int32_t y = 0, m = 0, d = 0;
  switch (format) {
    case eDateFormatYearMonthDay:
      y = a, m = b, d = c;
      break;
    case eDateFormatDayMonthYear:
      d = a, m = b, y = c;
      break;
    case eDateFormatMonthDayYear:
      m = a, d = b, y = c;
      break;
    default:
      return 0;
  }
  // Bad input: every number must fit its field and name a calendar day (all zero: the empty date).
  const bool empty = y == 0 && m == 0 && d == 0;
  if (!empty && (y < 1 || y > kYearLast || m < 1 || m > 12 || d < 1 ||
                 d > MonthDays(static_cast<uint8_t>(m), static_cast<uint16_t>(y))))
    return 0;
  date.year = static_cast<uint16_t>(y);
  date.month = static_cast<uint8_t>(m);
  date.day = static_cast<uint8_t>(d);
  return 1;
}

CTimeText::CTimeText() : text(kDateTimeTextSize) {}

const char* CTimeText::TextGet() {
  const char* sep = separator != nullptr ? separator : "";
  switch (format) {
    case eTimeFormatHourMinuteSecond:
      text.Format("%02i%s%02i%s%02i", time.hour, sep, time.minute, sep, time.second);
      break;
    case eTimeFormatZoneHourMinuteSecond:
      text.Format("%i %02i%s%02i%s%02i", static_cast<int>(time.ZoneHoursGet()), time.hour, sep, time.minute,
                  sep, time.second);
      break;
    default:
      text.TextCopy(nullptr, 0);
      break;
  }
  return text.text != nullptr ? text.text : "";
}

// Dates as texts MMDDYY: adding days, the weekday, the sortable and full-number forms, the
// calendar check, and the clock text of a stamp MMDDYYhhmm. Nothing here reads the clock.
#include "text/dates.h"

#include <array>
#include <cstdio>

namespace tk {

namespace {

// Characters [first, first + count) of text, blank padded when the text is shorter.
std::string Part(const std::string& text, size_t first, size_t count) {
  std::string part = first < text.size() ? text.substr(first, count) : std::string();
  part.resize(count, ' ');
  return part;
}

// Numeric value of a run of digits; anything that is not a digit counts as 0.
int Number(const std::string& digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return value;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Two-digit years stand for 1983-2082; in that span the Gregorian rule is "divisible by 4",
// so year 00 (2000) is a leap year.
bool IsLeapYear(int twoDigitYear) { return twoDigitYear % 4 == 0; }

int FullYear(int twoDigitYear) { return twoDigitYear >= 83 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

int LastDayOfMonth(int month, int twoDigitYear) {
  constexpr std::array<int, 13> kDays = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) return IsLeapYear(twoDigitYear) ? 29 : 28;
  return month >= 1 && month <= 12 ? kDays[month] : 31;
}

// Days from 1 January 1970 to a Gregorian date (proleptic calendar, any year).
long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Weekday digit by day count from 1 January 1983 modulo 7: 1 = Saturday ... 6 = Thursday,
// 0 (a multiple of 7) = Friday.
constexpr std::array<char, 7> kWeekdayOfCount = {'5', '6', '7', '1', '2', '3', '4'};

}  // namespace

void AddDays(int days, std::string& date) {
  int month = Number(Part(date, 0, 2));
  int day = Number(Part(date, 2, 2));
  int year = Number(Part(date, 4, 2));
  for (int i = 0; i < days; ++i) {
    // ">=" rather than "==" so that a day past the month's end cannot run on forever.
    if (day >= LastDayOfMonth(month, year)) {
      day = 1;
      if (month >= 12) {
        month = 1;
        year = (year + 1) % 100;
      } else {
        ++month;
      }
    } else {
      ++day;
    }
  }
  date = days > 0 ? TwoDigits(month) + TwoDigits(day) + TwoDigits(year) : Part(date, 0, 6);
}

void Weekday(const std::string& date, std::string& weekday) {
  int month = Number(Part(date, 0, 2));
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  const int day = Number(Part(date, 2, 2));
  const int year = FullYear(Number(Part(date, 4, 2)));
  // Day count with 1 January 1983 as day 1.
  const long count = DaysFromCivil(year, month, day) - DaysFromCivil(1983, 1, 1) + 1;
  const long remainder = ((count % 7) + 7) % 7;
  weekday = std::string(1, kWeekdayOfCount[remainder]);
}

void SortableDate(const std::string& date, std::string& result) {
  result = Part(date, 4, 2) + Part(date, 0, 2) + Part(date, 2, 2);
}

long FullDateNumber(const std::string& yymmdd) {
  constexpr int kFirstYearOfCentury1900 = 80;
  const int year = Number(Part(yymmdd, 0, 2));
  const long fullYear = year >= kFirstYearOfCentury1900 ? 1900 + year : 2000 + year;
  return fullYear * 10000 + Number(Part(yymmdd, 2, 2)) * 100 + Number(Part(yymmdd, 4, 2));
}

bool IsCalendarDate(const std::string& mmddyy) {
  if (mmddyy.size() != 6) return false;
  for (char c : mmddyy)
    if (c < '0' || c > '9') return false;
  const int month = Number(mmddyy.substr(0, 2));
  const int day = Number(mmddyy.substr(2, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= LastDayOfMonth(month, Number(mmddyy.substr(4, 2)));
}

std::string ClockTextOf(const std::string& stamp) {
  const int hour24 = Number(Part(stamp, 6, 2));
  const int hour = hour24 >= 13 ? hour24 - 12 : hour24;
  const int minutes = stamp.size() > 8 ? Number(Part(stamp, 8, 2)) : 0;
  std::string text = std::to_string(hour) + ":" + TwoDigits(minutes) + (hour24 > 11 ? " PM" : " AM");
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}

}  // namespace tk

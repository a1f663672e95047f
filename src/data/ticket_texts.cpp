// The texts a ticket shows on the screen and on paper: the weekday, month and day and half
// of the day of its due stamp, and the quantity of a line.
#include "data/ticket_texts.h"

#include <array>

#include "platform/sequential_file.h"
#include "text/dates.h"
#include "text/text_justify.h"

namespace tk {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Weekday names of the weekday numbers 1 (Monday) to 7.
constexpr std::array<const char*, 7> kWeekdayNames = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                                      "FRIDAY", "SATURDAY", "SUNDAY"};

// Characters [first, first + count) of a text, blank padded when it is shorter.
std::string Part(const std::string& text, size_t first, size_t count) {
  std::string part = first < text.size() ? text.substr(first, count) : std::string();
  part.resize(count, ' ');
  return part;
}

}  // namespace

std::string HalfDayOf(const std::string& stamp) {
  const std::string clock = ClockTextOf(stamp);
  return clock.substr(clock.size() - 2);
}

void DueTexts(const std::string& stamp, std::string& weekday, std::string& date, std::string& halfDay) {
  std::string number;
  Weekday(Part(stamp, 0, 6), number);
  const long day = IntegerValueOf(number);
  weekday = day >= 1 && day <= 7 ? kWeekdayNames[day - 1] : "";
  halfDay = HalfDayOf(stamp);
  const long month = IntegerValueOf(Part(stamp, 0, 2));
  date = std::string(month >= 1 && month <= 12 ? kMonthNames[month - 1] : "") + " " +
         RightJustified(std::to_string(IntegerValueOf(Part(stamp, 2, 2))), 2) + " ";
}

int LineQuantity(int itemPieces, int piecesPerUnit) {
  if (itemPieces <= 0) return 0;
  return piecesPerUnit > 1 ? itemPieces / piecesPerUnit : itemPieces;
}

}  // namespace tk

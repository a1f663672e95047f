// Tests of the due date texts and of the quantity a ticket line shows.
#include "data/ticket_texts.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

// Checks, through two tables of cases and without files, the words made from a due stamp and the
// quantity worked out from a line's pieces.
TEST(DueTexts, WeekdayMonthAndDayAndHalfDayOfADueStamp) {
  struct Case {
    const char *stamp, *weekday, *date, *halfDay;
  } cases[] = {
      {"12242618", "THURSDAY", "Dec 24 ", "PM"},  {"01050506", "WEDNESDAY", "Jan  5 ", "AM"},
      {"02292400", "THURSDAY", "Feb 29 ", "AM"},  {"07042611", "SATURDAY", "Jul  4 ", "AM"},
      {"07042612", "SATURDAY", "Jul  4 ", "PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    // No result equals x, so a text the call failed to set would show.
    std::string weekday = "x", date = "x", halfDay = "x";
    DueTexts(c.stamp, weekday, date, halfDay);
    EXPECT_EQ(weekday, c.weekday);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(halfDay, c.halfDay);
  }
}

// 6 pieces at 2 per unit give 3. A unit of 0 or 1 leaves the pieces undivided, and -1 pieces give
// 0.
TEST(LineQuantity, PiecesDividedByThePiecesPerUnitAboveOne) {
  struct Case {
    int pieces, perUnit, quantity;
  } cases[] = {{6, 2, 3}, {3, 1, 3}, {5, 0, 5}, {0, 2, 0}, {-1, 1, 0}, {12, 12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pieces) + "/" + std::to_string(c.perUnit));
    EXPECT_EQ(LineQuantity(c.pieces, c.perUnit), c.quantity);
  }
}

}  // namespace
}  // namespace tk

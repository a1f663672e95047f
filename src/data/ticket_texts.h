// The texts a ticket shows on the screen and on paper: its due date in words, the half of
// the day of a stamp, and the quantity a line shows.
#pragma once
#include <string>

namespace tk {

// "AM" or "PM" of the hour of a stamp MMDDYYhh(mm).
std::string HalfDayOf(const std::string& stamp);
// Texts of a due stamp MMDDYYhh: the weekday name ("MONDAY"... "" for no weekday), the month
// and day ("Jan  5 ") and "AM" or "PM" of its hour.
void DueTexts(const std::string& stamp, std::string& weekday, std::string& date, std::string& halfDay);
// The quantity a line shows: its pieces, divided by the pieces per unit when that is above 1;
// 0 (shown empty) when the line has no pieces.
int LineQuantity(int itemPieces, int piecesPerUnit);

}  // namespace tk

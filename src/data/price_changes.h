// The price change file: running totals of the price adjustments made to tickets of earlier
// days, one record per garment category (the category file's numbering), twelve numbers in
// record-value form. The counter's Adjust adds to it; tkshop prints it for the owner.
#pragma once
#include <array>
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;

// Entry of the file parameter table and file number of the price change file.
constexpr int kPriceChangeEntry = 20;
constexpr int kPriceChangeFile = 6;
constexpr int kPriceChangeNumbers = 12;

// Numbers of a record, 1-12. 1-3: three running totals of the price difference (net), each
// for the owner to clear on a period of his own (day, month, year); 4: the pieces
// difference; 5: the lines adjusted; 6: the gross amount changed (the sum of the price
// differences without their sign, so raises and cuts do not cancel out). 7-12 are carried.
namespace price_change_number {
constexpr int kFirstTotal = 1;
constexpr int kLastTotal = 3;
constexpr int kPieces = 4;
constexpr int kLines = 5;
constexpr int kGross = 6;
}  // namespace price_change_number

using PriceChangeRecord = std::array<Decimal, kPriceChangeNumbers + 1>;  // [1..12]

// The numbers of a record's bytes; missing values read as 0.
PriceChangeRecord DecodePriceChange(const std::string& bytes);
// The record after one adjusted line: its price and pieces differences added.
void AddLineChange(PriceChangeRecord& record, const Decimal& priceDifference, int piecesDifference);
// Opens entry 20 as file 6; false when the entry is not in use or the file cannot be opened.
bool OpenPriceChangeFile(RecordLayer& ctx);
// Adds one line's differences to the record of its category under the record update
// protocol; false when the record could not be written (the numbers would not fit it).
bool RecordPriceChange(RecordLayer& ctx, int categoryRecord, const Decimal& priceDifference, int piecesDifference);
// Closes file 6 and releases the station's claim on it.
void ClosePriceChangeFile(RecordLayer& ctx);

}  // namespace tk

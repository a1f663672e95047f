// The price change file's records: twelve numbers per garment category, added to in place.
#include "data/price_changes.h"

#include "data/record_layer.h"
#include "data/configuration.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "station/data_files.h"
#include "station/station.h"

namespace tk {

// Updates a record by decoding its numbers into an array, changing that copy and encoding the
// whole array back. RecordPriceChange does this inside the RewriteRecord callback, where the
// record's lock is held, so additions from two stations do not overwrite each other. Opening and
// closing the file frame these updates.
PriceChangeRecord DecodePriceChange(const std::string& bytes) {
  const RecordValues values = DecodeRecordValues(bytes);
  PriceChangeRecord record{};
  for (int n = 1; n <= kPriceChangeNumbers; ++n) record[n] = values.Number(n);
  return record;
}

void AddLineChange(PriceChangeRecord& record, const Decimal& priceDifference, int piecesDifference) {
  using namespace price_change_number;
  for (int n = kFirstTotal; n <= kLastTotal; ++n) record[n] += priceDifference;
  record[kPieces] += Decimal::FromInteger(piecesDifference);
  record[kLines] += Decimal::FromInteger(1);
  // Starting from zero, a cut of 2.00 followed by a raise of 5.00 leaves 3.00 in the net totals
  // but 7.00 here.
  record[kGross] += priceDifference.Abs();
}

bool OpenPriceChangeFile(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kPriceChangeEntry);
  if (ctx.config.RecordLength <= 0) return false;
  return OpenRandomFile(ctx, kPriceChangeFile, ctx.config.DataPath, ctx.config.RecordLength);
}

bool RecordPriceChange(RecordLayer& ctx, int categoryRecord, const Decimal& priceDifference, int piecesDifference) {
  OpenDataFile* file = DataFile(ctx, kPriceChangeFile);
  if (!file || categoryRecord < 1) return false;
  const int length = file->file.RecordLength();
  return RewriteRecord(ctx, kPriceChangeFile, categoryRecord, categoryRecord, [&](std::string& bytes) {
    PriceChangeRecord record = DecodePriceChange(bytes);
    AddLineChange(record, priceDifference, piecesDifference);
    RecordValues values;
    for (int n = 1; n <= kPriceChangeNumbers; ++n) values.AddNumber(record[n]);
    std::string error;
    // A false here makes RewriteRecord skip the write, so the record on file keeps its old
    // numbers.
    return EncodeRecordValues(values, length, bytes, error);
  });
}

void ClosePriceChangeFile(RecordLayer& ctx) {
  OpenDataFile* file = DataFile(ctx, kPriceChangeFile);
  if (!file) return;
  // Copied before the close, because ReleaseFile still needs the path once the open entry is gone.
  const std::string path = file->dosPath;
  CloseDataFile(ctx, kPriceChangeFile);
  ReleaseFile(ctx, path);
}

}  // namespace tk

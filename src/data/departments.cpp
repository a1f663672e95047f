// Departments: loading the department tables at start-up and handing out ticket numbers
// from the department counters, falling back to the shared counter of record 20.
#include "data/departments.h"

#include "data/record_layer.h"
#include "data/configuration.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {

namespace {

bool IsPosition(int department) { return department >= 1 && department <= kDepartments; }

// Outcome of taking the counter of one record.
enum class Counter { kZero, kTaken, kRefused };

// Takes the NextTicketNumber of a record and writes the record back with the counter
// advanced. A counter that is no whole number from 1 to 999998 would give a ticket number
// that does not fit its field, so it is refused and left as it is.
Counter TakeCounter(RecordLayer& ctx, int recordNumber, std::string& ticketNumber) {
  RecordValues values = ReadRecordValues(ctx, kDepartmentFile, recordNumber);
  const Decimal counter = values.Number(department_value::kNextTicketNumber);
  if (counter.IsZero()) return Counter::kZero;
  const int64_t number = counter.ToInteger();
  if (Decimal::FromInteger(number) != counter || number < 1 || number >= kTicketCounterLimit)
    return Counter::kRefused;
  values.SetText(department_value::kNextTicketNumber, Decimal::FromInteger(number + 1).ToNumberText());
  std::string error;
  // A counter that cannot be advanced is not handed out: the next ticket would repeat it.
  if (!WriteRecordValues(ctx, kDepartmentFile, recordNumber, values, error)) return Counter::kRefused;
  // The advance is not synced: a number a power cut gives out again is passed over by the
  // caller, who checks each one against the ticket index.
  if (OpenDataFile* file = DataFile(ctx, kDepartmentFile)) file->file.LeaveToWriteBack();
  ticketNumber = RightJustified(std::to_string(number), kTicketNumberWidth);
  return Counter::kTaken;
}

}  // namespace

void LoadDepartments(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string path = ctx.config.DataPath;
  // Opening would create an empty file and a counter without departments.
  RequireFile(ctx, path);
  OpenRandomFile(ctx, kDepartmentFile, path, ctx.config.RecordLength);
  ReadDepartmentTables(ctx);
}

void ReadDepartmentTables(RecordLayer& ctx) {
  DepartmentState& d = ctx.departments;
  for (int department = 1; department <= kDepartments; ++department) {
    RecordValues values = ReadRecordValues(ctx, kDepartmentFile, department);
    d.DepartmentName[department] = values.Text(department_value::kName);
    d.ManualNumbering[department] = static_cast<int>(values.Integer(department_value::kManualNumbering));
    d.NoTicketPrint[department] = static_cast<int>(values.Integer(department_value::kNoTicketPrint));
    d.TicketPieceLimit[department] = static_cast<int>(values.Integer(department_value::kTicketPieceLimit));
    d.NoMarkInTags[department] = static_cast<int>(values.Integer(department_value::kNoMarkInTags));
  }
}

bool IsDepartmentUsed(const RecordLayer& ctx, int department) {
  return IsPosition(department) && !Trim(ctx.departments.DepartmentName[department]).empty();
}

int DepartmentTaxCode(RecordLayer& ctx, int department) {
  if (!IsPosition(department)) return 0;
  return static_cast<int>(ReadRecordValues(ctx, kDepartmentFile, department).Integer(department_value::kTaxCode));
}

bool HandOutTicketNumber(RecordLayer& ctx, int department, std::string& ticketNumber) {
  if (!IsPosition(department) || ctx.departments.ManualNumbering[department] != 0) return false;
  switch (TakeCounter(ctx, department, ticketNumber)) {
    case Counter::kTaken:
      return true;
    case Counter::kRefused:
      return false;
    case Counter::kZero:
      break;
  }
  return TakeCounter(ctx, kTicketCounterRecord, ticketNumber) == Counter::kTaken;
}

}  // namespace tk

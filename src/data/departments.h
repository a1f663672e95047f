// Ticketing departments: the department file (entry 13, open as file 13 for the whole run),
// the department tables loaded at start-up and the hand-out of sequential ticket numbers.
#pragma once
#include <array>
#include <string>

#include "data/record_values.h"

namespace tk {

struct RecordLayer;

// Entry of the file parameter table and file number of the department file.
constexpr int kDepartmentEntry = 13;
constexpr int kDepartmentFile = 13;
// Department positions 1-10, and the record holding the shared ticket counter.
constexpr int kDepartments = 10;
constexpr int kTicketCounterRecord = 20;
// Widest department name the department lists show.
constexpr int kDepartmentNameWidth = 14;
// Width of a ticket number, and the first counter value that no longer fits it.
constexpr int kTicketNumberWidth = 6;
constexpr long kTicketCounterLimit = 999999;

// Values of a department record (20 values; the others are carried unchanged).
namespace department_value {
constexpr int kName = 2;
constexpr int kTaxCode = 3;
constexpr int kNextTicketNumber = 4;
constexpr int kTicketPieceLimit = 17;
constexpr int kNoMarkInTags = 18;
constexpr int kNoTicketPrint = 19;
constexpr int kManualNumbering = 20;
constexpr int kCount = 20;
}  // namespace department_value

// The department tables, positions 1-10 (0 is not used).
struct DepartmentState {
  std::array<std::string, kDepartments + 1> DepartmentName{};
  std::array<int, kDepartments + 1> ManualNumbering{};   // non-zero: the clerk types ticket numbers
  std::array<int, kDepartments + 1> NoTicketPrint{};     // non-zero: no ticket printed at drop-in
  std::array<int, kDepartments + 1> TicketPieceLimit{};  // most pieces on one ticket
  std::array<int, kDepartments + 1> NoMarkInTags{};      // non-zero: no mark-in tags
};

// Resolves entry 13, opens it as file 13 (left open for the run) and loads departments 1-10;
// a department file that does not exist ends the program with "File ... Not Found".
void LoadDepartments(RecordLayer& ctx);
// Fills the department tables from the records of the open department file.
void ReadDepartmentTables(RecordLayer& ctx);
// Whether a position 1-10 holds a department: its name is not blank.
bool IsDepartmentUsed(const RecordLayer& ctx, int department);
// DepartmentTaxCode of a department, read from its record of the open department file.
int DepartmentTaxCode(RecordLayer& ctx, int department);
// Takes the next ticket number of a department; the caller holds the lock of (file 13,
// record 20). The department's own counter is used unless it is 0, then record 20's; the
// counter taken is advanced and written back. ticketNumber gets the number right-justified
// in 6. False, with nothing changed, for a typed-number department, when both counters are
// 0, or when the counter is not a whole number from 1 to 999998. The advance is sent to
// the disk without waiting for it: after a power cut a counter may give a number again,
// so the caller passes over every number a ticket of the department already holds.
bool HandOutTicketNumber(RecordLayer& ctx, int department, std::string& ticketNumber);

}  // namespace tk

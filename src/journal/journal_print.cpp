// The journal program, read top-down as its steps: start and menu, initialize, and the
// print with its three sorts, its two sections and their pages.
#include "journal/journal_print.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "context/program_start.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/journal_record.h"
#include "data/journal_update_log.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "devices/printer_output.h"
#include "journal/journal_update.h"
#include "platform/durable_files.h"
#include "platform/file_replace.h"
#include "platform/program_end.h"
#include "platform/sort_kit.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/picture_format.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/progress_pace.h"
#include "ui/screen.h"

namespace tk {

namespace {

// File numbers during the print.
constexpr int kJournalFile = 1;
constexpr int kTicketOrderFile = 2;
constexpr int kDateOrderFile = 3;
constexpr int kCustomerOrderFile = 4;
constexpr int kDepartmentNamesFile = 5;
constexpr int kTagRecordLength = 2;

constexpr const char* kStandBy = "Please Stand By...";
constexpr const char* kMenuTitle = "Pick-Up & Void Journal   ";
constexpr const char* kMenuLines[] = {"1  Update Journal        ", "2  Print Journal         ",
                                      "3  Initialize Journal    "};
constexpr const char* kNotPrinted = " * Journal Not Printed In Full - Print Journal Again * ";
constexpr const char* kFileEmpty = " * File is Empty * ";
constexpr const char* kJournalInUse = " * Another Station USING Journal * ";
constexpr const char* kBackupFailed = " * Journal Could Not Be Kept - Not Initialized * ";
constexpr const char* kNotInitialized = " * Journal Could Not Be Initialized * ";

// The three sorts, in the order they run: announcement, its row, tag file and keys. Every
// sort puts the pick-ups before the voids; the dates sort by their real day.
struct SortOrder {
  int row;
  const char* announcement;
  const char* tagName;
  const char* keys;
};
constexpr SortOrder kSorts[] = {
    {6, "Sorting On Customer..", "TPkJour3.", "\\1\\2\\A\\I\\19\\10\\A\\A\\13\\6\\A\\A\\0"},
    {7, "Sorting On Date......", "TPkJour2.", "\\1\\2\\A\\I\\31\\10\\A\\D\\13\\6\\A\\A\\0"},
    {8, "Sorting On Tickets...", "TPkJour1.", "\\1\\2\\A\\I\\13\\6\\A\\A\\0"},
};
// Records whose status is below 2 or above 3 are left out.
constexpr const char* kSelection = "\\Y\\D\\1\\2\\I\\L\\2\\D\\1\\2\\I\\G\\3\\0";
constexpr int kSortColumn = 26;

// The report's pieces: each line is the customer, date and ticket column side by side.
constexpr const char* kCustomerPicture = "\\        \\ \\         \\ \\    \\ \\      \\ \\ \\######.## ";
constexpr const char* kDatePicture = "|  \\      \\  \\    \\   \\        \\######.##  ";
constexpr const char* kTicketPicture = "| \\    \\ \\      \\ \\ \\######.##";
constexpr const char* kSubtotalPicture = "                         <<<<<  TOTAL$$#,###,###.## ";
constexpr const char* kSubtotalRest = "|                                          |";
constexpr const char* kRuler =
    "|---------------- Customer Order -------------------|---------- Date Order --------------------"
    "|------- Ticket Order --------|";
constexpr int kHeadingColumn = 112;
constexpr int kStarsColumn = 35;
constexpr const char* kStars = "*  *  *  *";

// A section of the report: pick-ups or voids.
struct Section {
  int status;
  const char* title;
  const char* headings;
  const char* countPicture;
  const char* totalPicture;
};
constexpr Section kPickUps = {
    kTicketPickedUp, "PICK-UP JOURNAL",
    "Customer   Department  Ticket Pick Up  Opr    Total |  Pick Up   Ticket   Customer      Total  "
    "| Ticket  Dept    Opr    Total",
    "      Pick Up Count:          #######", "      Pick Up Total: $$###,###,###.##"};
constexpr Section kVoids = {
    kTicketVoided, "VOID JOURNAL",
    "Customer   Department  Ticket  Voided  Opr    Total |   Voided   Ticket   Customer      Total  "
    "| Ticket  Dept    Opr    Total",
    "         Void Count:          #######", "         Void Total: $$###,###,###.##"};

std::string Host(Context& ctx, const std::string& dosPath) { return ctx.os.files->HostPath(dosPath); }

// A number as the screen writes it: a leading blank.
std::string NumberText(long n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

// --- The print's state ----------------------------------------------------------------------

// A journal record with the texts the report shows of it, each made once.
struct PrintRecord {
  JournalRecord record;
  std::string name;        // the name key, trimmed
  std::string department;  // the department's name
  std::string date;        // MM/DD/YY
  std::string closer;      // the short name of the operator who closed the ticket
};

struct JournalPrint {
  std::string journal;  // DOS path
  int recordLength = 0;
  std::string tagFiles[3];  // customer, date and ticket order, as kSorts
  int rows = 0;             // n: the tag records 2 to n hold record numbers
  std::string departmentNames[kDepartments + 1];
  // Of the section being printed.
  int page = 0;
  int lines = 0;
  std::string customer;  // trimmed name key of the current customer
  Decimal subtotal, lastTotal;
  std::string previousDate;
  long count = 0;
  Decimal total;
  // The files of the print, each read whole once: the three tag files as kSorts and the
  // journal's records, each decoded once (record n at n - 1), and the record of zero
  // bytes that a number the journal does not hold reads as.
  std::string tags[3];
  std::vector<PrintRecord> records;
  std::unique_ptr<PrintRecord> none;
  // Printer bytes not yet sent: the report goes to the printer a chunk at a time.
  std::string pending;
  // The three columns of a row, their pictures read once, and the row's line.
  PicturePlan customerColumn = PlanPicture(kCustomerPicture);
  PicturePlan dateColumn = PlanPicture(kDatePicture);
  PicturePlan ticketColumn = PlanPicture(kTicketPicture);
  std::string line;
};

// Bytes gathered before they go to the printer in one write.
constexpr size_t kPrintChunk = 8192;

void SendPending(Context& ctx, JournalPrint& p) {
  if (!p.pending.empty()) PrinterSend(ctx, p.pending);
  p.pending.clear();
}
void Send(Context& ctx, JournalPrint& p, const std::string& bytes) {
  p.pending += bytes;
  if (p.pending.size() >= kPrintChunk) SendPending(ctx, p);
}
void Line(Context& ctx, JournalPrint& p, const std::string& bytes) {
  p.pending += bytes;
  Send(ctx, p, "\r\n");
}

// One row of the report: the journal records its three tag files name at that row.
struct ReportRow {
  const PrintRecord &byCustomer, &byDate, &byTicket;
};

// The journal record a tag file names at a row; a number the journal does not hold reads
// as a record of zero bytes.
const PrintRecord& RecordOfTag(const JournalPrint& p, int order, int row) {
  const std::string& tags = p.tags[order];
  const size_t at = static_cast<size_t>(row - 1) * kTagRecordLength;
  int recordNumber = 0;
  if (row >= 1 && at + kTagRecordLength <= tags.size()) recordNumber = GetInt16(tags, static_cast<int>(at));
  if (recordNumber < 1 || recordNumber > static_cast<int>(p.records.size())) return *p.none;
  return p.records[static_cast<size_t>(recordNumber - 1)];
}

// Rows ahead of the one printing whose records are fetched into the cache meanwhile: the
// three orders reach records all over the journal, each a few cache lines of its own.
constexpr int kFetchAhead = 16;

void FetchRowAhead(const JournalPrint& p, int row) {
  if (row > p.rows) return;
  for (int order = 0; order < 3; ++order) {
    const char* at = reinterpret_cast<const char*>(&RecordOfTag(p, order, row));
    for (size_t offset = 0; offset < sizeof(PrintRecord); offset += 64) __builtin_prefetch(at + offset);
  }
}

ReportRow ReadRow(const JournalPrint& p, int row) {
  return {RecordOfTag(p, 0, row), RecordOfTag(p, 1, row), RecordOfTag(p, 2, row)};
}

std::string DepartmentName(const JournalPrint& p, const JournalRecord& r) {
  int position = r.DepartmentIndex + 1;
  return position >= 1 && position <= kDepartments ? p.departmentNames[position] : "";
}

// MM/DD/YY of a close date YYMMDD.
std::string ShownDate(const JournalRecord& r) {
  const std::string& d = r.CloseDate;
  return d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 2);
}

// --- 1. Start and menu ----------------------------------------------------------------------

[[noreturn]] void HandOver(Context& ctx, const char* program) {
  ShowMessage(ctx, kStandBy);
  throw ProgramEnd{0, "", program, ""};
}

// --- 3. Print -------------------------------------------------------------------------------

std::string LineWithRightText(std::string centred, const std::string& right) {
  centred.resize(kHeadingColumn - 1, ' ');
  return centred + right;
}

std::string Centred(const std::string& text) {
  std::string line = Trim(text);
  CenterText(kJournalReportWidth, line);
  return line;
}

// The four heading lines of a page; the page number grows by one.
void PrintPageHeading(Context& ctx, JournalPrint& p, const Section& s) {
  Line(ctx, p, LineWithRightText(Centred(ctx.config.ConfigurationTable[1]), "DATE: " + ctx.shell.TodayText));
  Line(ctx, p, LineWithRightText(Centred(s.title), "PAGE: " + std::to_string(p.page)));
  Line(ctx, p, kRuler);
  Line(ctx, p, ctx.printer.UnderlineOn + s.headings + ctx.printer.UnderlineOff);
  ++p.page;
  p.lines = 4;
}

// Counts a printed line; a full page goes on with a new one.
void CountLine(Context& ctx, JournalPrint& p, const Section& s) {
  if (++p.lines < kJournalPageLines) return;
  Send(ctx, p, "\f");
  PrintPageHeading(ctx, p, s);
}

// The current customer's subtotal line, when the customer has more than its last ticket.
void PrintSubtotal(Context& ctx, JournalPrint& p, const Section& s) {
  if (p.subtotal > p.lastTotal) {
    Line(ctx, p, FormatPicture(kSubtotalPicture, {p.subtotal}) + kSubtotalRest);
    // The subtotal is a line of the page like any other, so no page runs past its form.
    CountLine(ctx, p, s);
  }
  p.subtotal = Decimal();
}

void PrintRow(Context& ctx, JournalPrint& p, const Section& s, const ReportRow& row) {
  // Customer column: a new customer first closes the last one's subtotal.
  const PrintRecord& c = row.byCustomer;
  if (c.name != p.customer) {
    PrintSubtotal(ctx, p, s);
    p.customer = c.name;
  }
  p.subtotal += c.record.TicketTotal;
  p.lastTotal = c.record.TicketTotal;
  std::string& line = p.line;
  line.clear();
  AppendPicture(line, p.customerColumn,
                {c.name, c.department, c.record.TicketNumber, c.date, c.closer, c.record.TicketTotal});
  // Date column: each day's date once.
  const PrintRecord& d = row.byDate;
  AppendPicture(line, p.dateColumn,
                {d.date == p.previousDate ? "" : d.date, d.record.TicketNumber, d.name, d.record.TicketTotal});
  p.previousDate = d.date;
  // Ticket column.
  const PrintRecord& t = row.byTicket;
  AppendPicture(line, p.ticketColumn, {t.record.TicketNumber, t.department, t.closer, t.record.TicketTotal});
  Line(ctx, p, line);
  ++p.count;
  p.total += t.record.TicketTotal;
  CountLine(ctx, p, s);
}

// Prints the rows of one section from `row` on, while the customer order has its status;
// returns the first row after it. The row being printed is shown as the print goes.
int PrintSection(Context& ctx, JournalPrint& p, const Section& s, int row, ProgressPace& pace) {
  p.subtotal = p.lastTotal = p.total = Decimal();
  p.count = 0;
  p.page = 1;
  p.previousDate.clear();
  Send(ctx, p, ctx.printer.FormLengthPage + ctx.printer.PitchCompressed);
  PrintPageHeading(ctx, p, s);
  p.customer = row <= p.rows ? RecordOfTag(p, 0, row).name : "";
  for (; row <= p.rows; ++row) {
    ShowAt(ctx, 14, 26, "Printing Record" + NumberText(row), 1);
    if (pace.Due()) pace.Show();
    FetchRowAhead(p, row + kFetchAhead);
    ReportRow r = ReadRow(p, row);
    if (r.byCustomer.record.TicketStatus != s.status) break;
    PrintRow(ctx, p, s, r);
  }
  PrintSubtotal(ctx, p, s);
  Line(ctx, p, std::string(kJournalReportWidth, '='));
  Line(ctx, p, FormatPicture(s.countPicture, {PictureValue::Of(p.count)}));
  Line(ctx, p, FormatPicture(s.totalPicture, {p.total}));
  Send(ctx, p, ctx.printer.PitchNormal);
  Line(ctx, p, std::string(kStarsColumn - 1, ' ') + kStars);
  Send(ctx, p, "\f");
  return row;
}

// Opens and closes the journal (it is made when missing); false when another station has
// it for itself (a journal update is running there).
bool TouchJournal(Context& ctx, const std::string& journal, int recordLength) {
  if (!OpenRandomFile(ctx, kJournalFile, journal, recordLength)) return false;
  CloseDataFile(ctx, kJournalFile);
  ReleaseFile(ctx, journal);
  return true;
}

// Runs the three sorts; false, with the message shown, when one fails or finds nothing.
bool SortJournal(Context& ctx, JournalPrint& p) {
  const std::string station = Trim(ctx.config.ConfigurationTable[7]);
  for (int i = 0; i < 3; ++i) {
    const SortOrder& sort = kSorts[i];
    ShowAt(ctx, sort.row, kSortColumn, sort.announcement, 1);
    ctx.os.console->Refresh();
    std::string command = "7\\" + station + "\\0\\0" + "\\" + QuoteKey(p.journal) + "\\" + QuoteKey(p.tagFiles[i]) +
                          "\\1\\" + std::to_string(p.recordLength) + "\\N\\N\\0" + sort.keys + kSelection;
    int error = sort_code::kBadCommand, count = 0;
    if (ctx.os.sort) ctx.os.sort->Sort(command, error, count);
    if (count < 0) count += 65536;
    if (error != 0 || count < 1) {
      ShowMessage(ctx, kFileEmpty);
      WaitEsc(ctx);
      return false;
    }
    ShowAt(ctx, sort.row, kSortColumn + static_cast<int>(std::string(sort.announcement).size()), "Finished", 1);
    ctx.os.console->Refresh();
    p.rows = count;
  }
  return true;
}

// The tag files and the journal, each in one read.
void ReadWholeFiles(Context& ctx, JournalPrint& p) {
  const int tagFiles[3] = {kCustomerOrderFile, kDateOrderFile, kTicketOrderFile};
  for (int i = 0; i < 3; ++i) {
    OpenDataFile* f = DataFile(ctx, tagFiles[i]);
    p.tags[i] = f ? ReadRecordRun(ctx, tagFiles[i], 1, f->file.RecordCount()) : "";
  }
  OpenDataFile* journal = DataFile(ctx, kJournalFile);
  const int count = journal ? journal->file.RecordCount() : 0;
  const std::string bytes = journal ? ReadRecordRun(ctx, kJournalFile, 1, count) : "";
  const size_t length = static_cast<size_t>(p.recordLength);
  p.records.clear();
  p.records.resize(static_cast<size_t>(count));
  std::string one;
  for (int r = 0; r < count; ++r) {
    one.assign(bytes, static_cast<size_t>(r) * length, length);
    p.records[static_cast<size_t>(r)].record = DecodeJournalRecord(one);
  }
  p.none = std::make_unique<PrintRecord>();
  p.none->record = DecodeJournalRecord(std::string(length, '\0'));
}

// The texts of every record, once the department names and the operators are read.
void MakeRecordTexts(Context& ctx, JournalPrint& p) {
  auto make = [&](PrintRecord& r) {
    r.name = Trim(r.record.NameKey);
    r.department = DepartmentName(p, r.record);
    r.date = ShownDate(r.record);
    r.closer = OperatorShortName(ctx, r.record.CloseOperator);
  };
  for (PrintRecord& r : p.records) make(r);
  make(*p.none);
}

void ReadDepartmentNames(Context& ctx, JournalPrint& p) {
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string path = ctx.config.DataPath;
  if (!ctx.os.files->Exists(path) || !OpenRandomFile(ctx, kDepartmentNamesFile, path, ctx.config.RecordLength)) return;
  for (int d = 1; d <= kDepartments; ++d)
    p.departmentNames[d] = ReadRecordValues(ctx, kDepartmentNamesFile, d).Text(department_value::kName);
  CloseDataFile(ctx, kDepartmentNamesFile);
  ReleaseFile(ctx, path);
}

// The print from the printer prompt to the last page; true when it was printed whole.
bool PrintJournal(Context& ctx) {
  // 1-2. The screen and the printer prompt.
  ClearToEnd(ctx, 1, 1);
  ShowHeader(ctx, "Print Pick Ups", ctx.config.ConfigurationTable[1], ctx.shell.TodayText);
  SelectBoxStyle(ctx, 0);
  DrawBox(ctx, 2, 1, 16, kScreenColumns, 0);
  ShowAt(ctx, 4, 26, "  Print Pick-Up Journal  ", 1);
  ShowMessage(ctx, " <Esc>=Cancel ");
  ShowPrompt(ctx, "Ready Printer With Paper...Press <->");
  ctx.screen.ExitKeys = "10005";
  InputField(ctx, 40, 24, "K", 1, 0);
  if (ctx.screen.FieldResult != "HYPHEN") return false;
  // 3. The journal and the tag file names of this station.
  JournalPrint p;
  ResolveFileParameters(ctx, kJournalEntry);
  p.journal = ctx.config.DataPath;
  p.recordLength = ctx.config.RecordLength;
  if (!TouchJournal(ctx, p.journal, p.recordLength)) {
    ShowMessage(ctx, kJournalInUse);
    WaitEsc(ctx);
    return false;
  }
  const std::string station = Trim(ctx.config.ConfigurationTable[7]);
  for (int i = 0; i < 3; ++i) p.tagFiles[i] = SiblingPath(p.journal, kSorts[i].tagName + station);
  ClearToEnd(ctx, 22, 1);
  // 4. The sorts.
  if (!SortJournal(ctx, p)) return false;
  // 5. The files of the print.
  OpenRandomFile(ctx, kTicketOrderFile, p.tagFiles[2], kTagRecordLength);
  OpenRandomFile(ctx, kDateOrderFile, p.tagFiles[1], kTagRecordLength);
  OpenRandomFile(ctx, kCustomerOrderFile, p.tagFiles[0], kTagRecordLength);
  OpenRandomFile(ctx, kJournalFile, p.journal, p.recordLength);
  ReadWholeFiles(ctx, p);
  ReadDepartmentNames(ctx, p);
  LoadOperatorTable(ctx);
  MakeRecordTexts(ctx, p);
  ShowMessage(ctx, " Printing Pick Up Journal ");
  ShowAt(ctx, 12, 26, "Total Records" + NumberText(p.rows), 1);
  ctx.os.console->Refresh();
  // 6-8. The pick-ups, then the voids on pages of their own (printed also when there are none).
  ProgressPace pace(ctx);
  int row = PrintSection(ctx, p, kPickUps, kFirstJournalTicket, pace);
  PrintSection(ctx, p, kVoids, row, pace);
  SendPending(ctx, p);
  bool printed = EndPrinterJob(ctx);
  // 9. The files closed, the tag files taken away.
  CloseJournalPrintFiles(ctx);
  ReleaseFile(ctx, p.journal);
  for (const std::string& tags : p.tagFiles) {
    ctx.os.files->Remove(tags);
    ReleaseFile(ctx, tags);
  }
  return printed;
}

// --- 2. Initialize --------------------------------------------------------------------------

// Whether a journal holds any ticket record after its header.
bool HoldsTickets(Context& ctx, const std::string& journal, int recordLength) {
  if (!OpenRandomFile(ctx, kJournalFile, journal, recordLength)) return false;
  OpenDataFile* f = DataFile(ctx, kJournalFile);
  bool holds = f->file.RecordCount() > 1 || JournalNextFree(ReadRecord(ctx, kJournalFile, 1)) > kFirstJournalTicket;
  CloseDataFile(ctx, kJournalFile);
  return holds;
}

}  // namespace

void JournalPrintStartUp(Context& ctx) { JournalProgramStartUp(ctx, "JRNPRN.Exe"); }

void RunJournalPrint(Context& ctx) {
  std::vector<std::string> lines(std::begin(kMenuLines), std::end(kMenuLines));
  for (;;) {
    ShowHeader(ctx, "Pick Up Journal", ctx.config.ConfigurationTable[1], ctx.shell.TodayText);
    ClearToEnd(ctx, 2, 1);
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Select Journal Option");
    ctx.screen.ExitKeys = "1";
    NumberedMenu(ctx, 8, 28, kMenuTitle, lines);
    switch (ctx.menu.MenuRow) {
      case 1:
        HandOver(ctx, "JRNUPD");
      case 2:
        PrintJournalStep(ctx);
        break;
      case 3:
        InitializeJournal(ctx);
        break;
      default:
        HandOver(ctx, "ENDMENU");
    }
  }
}

void PrintJournalStep(Context& ctx) {
  if (PrintJournal(ctx)) return;
  ShowMessage(ctx, kNotPrinted);
  WaitEsc(ctx);
}

std::string JournalBackupName(Context& ctx, const std::string& journalDosPath) {
  ClockReading now = ctx.os.clock->Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d", now.year % 10000, now.month % 100, now.day % 100,
                now.hour % 100, now.minute % 100);
  size_t cut = journalDosPath.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? journalDosPath : journalDosPath.substr(cut + 1);
  size_t point = name.find_last_of('.');
  std::string stem = point == std::string::npos ? name : name.substr(0, point);
  std::string extension = point == std::string::npos ? "" : name.substr(point);
  for (int n = 1;; ++n) {
    std::string candidate = SiblingPath(journalDosPath, stem + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension);
    if (!ctx.os.files->Exists(candidate)) return candidate;
  }
}

void InitializeJournal(Context& ctx) {
  // 1. The clerk's <+>.
  ctx.screen.ExitKeys = "12";
  ShowMessage(ctx, " NOTE:Have Journal Printed before Proceeding      <Esc>=Abort ");
  ShowPrompt(ctx, "Press <+> To Initialize Journal");
  InputField(ctx, 32, 24, "K", 1, 0);
  if (ctx.screen.FieldResult != "PLUS") return;
  // 2. A new journal holding only its header, the old one kept beside it first.
  ResolveFileParameters(ctx, kJournalEntry);
  const std::string journal = ctx.config.DataPath;
  const int recordLength = ctx.config.RecordLength;
  if (!TouchJournal(ctx, journal, recordLength)) {
    ShowMessage(ctx, kJournalInUse);
    WaitEsc(ctx);
    return;
  }
  const std::string host = Host(ctx, journal);
  if (HoldsTickets(ctx, journal, recordLength) && !CopyFileDurably(host, Host(ctx, JournalBackupName(ctx, journal)))) {
    ShowMessage(ctx, kBackupFailed);
    WaitEsc(ctx);
    return;
  }
  std::string header = JournalHeaderBytes(kFirstJournalTicket);
  header.resize(static_cast<size_t>(recordLength > 0 ? recordLength : kJournalRecordLength), '\0');
  std::string error;
  if (!ReplaceFile(host, header, error)) {
    ShowMessage(ctx, kNotInitialized);
    WaitEsc(ctx);
  }
  ReleaseFile(ctx, journal);
}

void CloseJournalPrintFiles(Context& ctx) {
  for (int fileNumber : {kJournalFile, kTicketOrderFile, kDateOrderFile, kCustomerOrderFile, kDepartmentNamesFile})
    CloseDataFile(ctx, fileNumber);
}

}  // namespace tk

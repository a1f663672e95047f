// Flow tests of the journal program through the headless console: the menu and its
// hand-overs, the printed journal byte for byte on the station's printer (the three
// columns, subtotals, the date once a day, page breaks, both sections and their totals),
// the progress put on the terminal while a slow printer prints, Initialize with its
// backup, and two stations printing at once with their own tag files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/journal_record.h"
#include "desk_shop.h"
#include "journal/journal_print.h"
#include "platform/printer_port.h"
#include "platform/sort_kit.h"
#include "text/text_justify.h"
#include "ui/progress_pace.h"

namespace tk {
namespace {

// A journal record as the tests write it.
struct Entry {
  int status;
  const char* nameKey;
  const char* ticketNumber;
  const char* closeDate;  // YYMMDD
  const char* total;
  int department = 0;
  int closeOperator = 1;
};

std::string JournalOf(const std::vector<Entry>& entries) {
  std::string bytes = JournalHeaderBytes(kFirstJournalTicket + static_cast<int>(entries.size()));
  for (const Entry& e : entries) {
    JournalRecord r;
    r.TicketStatus = e.status;
    r.CustomerCode = e.nameKey;
    r.TicketNumber = e.ticketNumber;
    r.NameKey = e.nameKey;
    r.DepartmentIndex = e.department;
    r.CloseDate = e.closeDate;
    r.DiscountRate = Decimal::FromInteger(1);
    r.TicketTotal = *Decimal::Parse(e.total);
    r.CloseOperator = e.closeOperator;
    std::string record;
    EncodeJournalRecord(r, record);
    bytes += record;
  }
  return bytes;
}

const std::string kEsc = "\x1b";
const std::string kPageStart = kEsc + "C" + std::string(1, '\x42') + "\x0f";  // 66-line page, compressed
const std::string kNormal = "\x12";
const std::string kStarsLine = std::string(34, ' ') + "*  *  *  *\r\n";
const std::string kRuler =
    "|---------------- Customer Order -------------------|---------- Date Order --------------------"
    "|------- Ticket Order --------|\r\n";

std::string Heading(const std::string& title, int page, bool voids) {
  std::string name = std::string(55, ' ') + "CRYSTAL CLEANERS" + std::string(40, ' ') + "DATE: 12/22/26\r\n";
  std::string centred = std::string((126 - title.size()) / 2, ' ') + title;
  centred.resize(111, ' ');
  std::string columns = voids ? "Customer   Department  Ticket  Voided  Opr    Total |   Voided   Ticket   Customer      Total  "
                              : "Customer   Department  Ticket Pick Up  Opr    Total |  Pick Up   Ticket   Customer      Total  ";
  return name + centred + "PAGE: " + std::to_string(page) + "\r\n" + kRuler + kEsc + "-1" + columns +
         "| Ticket  Dept    Opr    Total" + kEsc + "-0\r\n";
}

class JournalPrintFlow : public DeskShop {
 protected:
  ProgramEnd Run(const std::string& typed, std::initializer_list<std::string> keys = {}, int station = 1) {
    Open(station);
    console->Type(typed);
    console->PushKeys(keys);
    return RunUntilEnd([](Context& c) {
      JournalPrintStartUp(c);
      RunJournalPrint(c);
    });
  }
  // Prints from the menu: 2, then "-" at the printer prompt, then Esc on the menu.
  ProgramEnd Print(int station = 1) { return Run("2-", {"27"}, station); }
  std::string Printed(int station = 1) {
    char name[32];
    std::snprintf(name, sizeof name, "spool/station%02d.prn", station);
    return FileBytes(name);
  }
  // The lines of a printout from the n-th line on (0-based), as printed.
  std::vector<std::string> Lines(const std::string& printed) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(printed.substr(start, end - start));
    return lines;
  }
};

TEST_F(JournalPrintFlow, MenuHandsOverToTheUpdateAndToThePeriodEndMenu) {
  ProgramEnd end = Run("");
  EXPECT_EQ(end.exitStatus, 99);  // waiting at the menu
  EXPECT_EQ(console->Text(1, 2, 15), "Pick Up Journal");
  EXPECT_EQ(console->Text(8, 28, 25), "Pick-Up & Void Journal   ");
  EXPECT_EQ(console->Text(9, 28, 25), "1  Update Journal        ");
  EXPECT_EQ(console->Text(11, 28, 25), "3  Initialize Journal    ");
  EXPECT_EQ(console->Text(25, 1, 21), "Select Journal Option");
  EXPECT_NE(console->Row(22).find("<Esc>"), std::string::npos);
  end = Run("", {"27"});
  EXPECT_EQ(end.nextProgram, "ENDMENU");
  EXPECT_NE(console->Row(22).find("Please Stand By..."), std::string::npos);
  end = Run("1");
  EXPECT_EQ(end.nextProgram, "JRNUPD");
  // Esc at the printer prompt: nothing printed, and the clerk is told.
  end = Run("2", {"27"});
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_NE(console->Row(22).find(" * Journal Not Printed In Full - Print Journal Again * "), std::string::npos);
  EXPECT_EQ(Printed(), "");
}

TEST_F(JournalPrintFlow, PrintsThreeColumnsWithSubtotalsAndBothSectionsByteForByte) {
  WriteFile("OBJRNL.MAS", JournalOf({{2, "SMITH", "  1001", "940630", "10.00", 0, 1},
                                     {2, "JONES", "  1002", "940630", "4.00", 1, 2},
                                     {2, "SMITH", "  1003", "940701", "5.00", 0, 1},
                                     {2, "SMITH", "  1004", "940701", "2.50", 2, 3}}));
  ProgramEnd end = Print();
  EXPECT_EQ(end.nextProgram, "ENDMENU");
  const std::string bar = "|                                          |";
  std::string expected =
      kPageStart + Heading("PICK-UP JOURNAL", 1, false) +
      "JONES      SHIRT LAUND   1002 06/30/94 TOM     4.00 |  06/30/94    1001   SMITH         10.00  |   1001 DRY CLEA MAR    10.00\r\n"
      "SMITH      DRY CLEANIN   1001 06/30/94 MAR    10.00 |              1002   JONES          4.00  |   1002 SHIRT LA TOM     4.00\r\n"
      "SMITH      DRY CLEANIN   1003 07/01/94 MAR     5.00 |  07/01/94    1003   SMITH          5.00  |   1003 DRY CLEA MAR     5.00\r\n"
      "SMITH      ALTERATIONS   1004 07/01/94 ANN     2.50 |              1004   SMITH          2.50  |   1004 ALTERATI ANN     2.50\r\n"
      "                         <<<<<  TOTAL        $17.50 " + bar + "\r\n" +
      std::string(126, '=') + "\r\n" +
      "      Pick Up Count:                4\r\n"
      "      Pick Up Total:           $21.50\r\n" +
      kNormal + kStarsLine + "\f" +
      kPageStart + Heading("VOID JOURNAL", 1, true) + std::string(126, '=') + "\r\n" +
      "         Void Count:                0\r\n"
      "         Void Total:            $0.00\r\n" +
      kNormal + kStarsLine + "\f";
  EXPECT_EQ(Printed(), expected);
  // The tag files are gone after a whole print.
  for (const char* name : {"TPkJour1.1", "TPkJour2.1", "TPkJour3.1"}) EXPECT_FALSE(FileExists(name)) << name;
  // Printing leaves the journal as it was: it prints again the same.
  RemoveFile("spool/station01.prn");
  Print();
  EXPECT_EQ(Printed(), expected);
}

TEST_F(JournalPrintFlow, VoidsFollowOnTheirOwnPagesAndDatesSortByTheRealDay) {
  WriteFile("OBJRNL.MAS", JournalOf({{3, "ADAMS", "    20", "000105", "7.00"},
                                     {2, "BAKER", "    21", "991231", "1.00"},
                                     {3, "ADAMS", "    22", "990101", "3.00"},
                                     {2, "BAKER", "    23", "000102", "2.00"}}));
  Print();
  std::vector<std::string> lines = Lines(Printed());
  // Pick-ups: 1999 before 2000 in the date column.
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines[4].substr(52, 43), "|  12/31/99      21   BAKER          1.00  ");
  EXPECT_EQ(lines[5].substr(52, 43), "|  01/02/00      23   BAKER          2.00  ");
  EXPECT_EQ(lines[6], "                         <<<<<  TOTAL         $3.00 |                                          |");
  EXPECT_EQ(lines[8], "      Pick Up Count:                2");
  // The voids start a page of their own, numbered 1 again.
  size_t voids = 0;
  while (voids < lines.size() && lines[voids].find("VOID JOURNAL") == std::string::npos) ++voids;
  ASSERT_LT(voids + 5, lines.size());
  EXPECT_NE(lines[voids].find("PAGE: 1"), std::string::npos);
  EXPECT_EQ(lines[voids + 3].substr(0, 12), "ADAMS      D");
  EXPECT_EQ(lines[voids + 3].substr(52, 12), "|  01/01/99 ");
  EXPECT_EQ(lines[voids + 4].substr(52, 12), "|  01/05/00 ");
  EXPECT_EQ(lines[voids + 5], "                         <<<<<  TOTAL        $10.00 |                                          |");
  EXPECT_EQ(lines[voids + 7], "         Void Count:                2");
  EXPECT_EQ(lines[voids + 8], "         Void Total:           $10.00");
}

TEST_F(JournalPrintFlow, AFullPageGoesOnWithTheHeadingOfTheNext) {
  std::vector<Entry> entries;
  std::vector<std::string> numbers;
  for (int i = 0; i < 49; ++i) numbers.push_back(RightJustified(std::to_string(100 + i), 6));
  for (const std::string& n : numbers) entries.push_back({2, "SAME", n.c_str(), "940630", "1.00"});
  WriteFile("OBJRNL.MAS", JournalOf(entries));
  Print();
  std::string printed = Printed();
  // 4 heading lines and 48 tickets make 52: the 49th ticket and the subtotal open page 2.
  size_t feed = printed.find('\f');
  ASSERT_NE(feed, std::string::npos);
  std::vector<std::string> first = Lines(printed.substr(0, feed));
  EXPECT_EQ(first.size(), 52u);
  EXPECT_EQ(first.back().substr(0, 29), "SAME       DRY CLEANIN    147");
  std::vector<std::string> second = Lines(printed.substr(feed + 1));
  EXPECT_NE(second[1].find("PAGE: 2"), std::string::npos);
  EXPECT_EQ(second[4].substr(0, 29), "SAME       DRY CLEANIN    148");
  EXPECT_EQ(second[5].substr(0, 52), "                         <<<<<  TOTAL        $49.00 ");
  EXPECT_EQ(second[7], "      Pick Up Count:               49");
}

// FNV-1a of a printout: a large print compared with a known one without keeping its bytes.
uint64_t PrintoutHash(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST_F(JournalPrintFlow, ALargeJournalPrintsTheKnownBytes) {
  // 6000 tickets of 40 customers over 90 days, pick-ups and voids mixed, customers with
  // one ticket and with many: hundreds of pages, every subtotal and date turn, both sections.
  const char* names[] = {"ADAMAL", "BAKETO", "JONEMA", "LEEANN", "SMITJO", "ZEDZO", "ABLEAB", "KINGKI"};
  std::vector<std::string> keys, numbers, dates, totals;
  for (int i = 0; i < 6000; ++i) {
    keys.push_back(std::string(names[(i * 7) % 8]) + std::to_string((i * 13) % 5));
    numbers.push_back(RightJustified(std::to_string(100000 + (i * 7919) % 60000), 6));
    char date[8];
    std::snprintf(date, sizeof date, "9%d%02d%02d", 4 + (i % 2), 1 + (i / 30) % 12, 1 + (i * 11) % 28);
    dates.push_back(date);
    totals.push_back(std::to_string((i * 37) % 500) + "." + std::to_string(10 + i % 90));
  }
  std::vector<Entry> entries;
  for (int i = 0; i < 6000; ++i)
    entries.push_back({i % 5 == 3 ? 3 : 2, keys[i].c_str(), numbers[i].c_str(), dates[i].c_str(), totals[i].c_str(),
                       i % 9, 1 + i % 3});
  WriteFile("OBJRNL.MAS", JournalOf(entries));
  ASSERT_EQ(Print().nextProgram, "ENDMENU");
  const std::string printed = Printed();
  EXPECT_EQ(printed.size(), 831188u);
  EXPECT_EQ(PrintoutHash(printed), 10440774640567820852ull);
}

TEST_F(JournalPrintFlow, InitializeKeepsTheOldJournalAndThenThereIsNothingToPrint) {
  const std::string journal = JournalOf({{2, "SMITH", "  1001", "940630", "10.00"}});
  WriteFile("OBJRNL.MAS", journal);
  // Esc at the <+> changes nothing.
  Run("3", {"27", "27"});
  EXPECT_EQ(FileBytes("OBJRNL.MAS"), journal);
  ProgramEnd end = Run("3+", {"27"});
  EXPECT_EQ(end.nextProgram, "ENDMENU");
  EXPECT_EQ(FileBytes("OBJRNL.MAS"), JournalHeaderBytes(2));
  EXPECT_EQ(FileBytes("OBJRNL-20261222-0930.MAS"), journal);
  // A second initialize the same minute keeps nothing more: the journal holds no ticket.
  Run("3+", {"27"});
  EXPECT_FALSE(FileExists("OBJRNL-20261222-0930-2.MAS"));
  // A journal initialized holds nothing to print.
  end = Print();
  EXPECT_NE(console->Row(22).find(" * Journal Not Printed In Full - Print Journal Again * "), std::string::npos);
  Run("2-");
  EXPECT_NE(console->Row(22).find(" * File is Empty * "), std::string::npos);
  EXPECT_EQ(Printed(), "");
  // Another full journal the same minute gets a name of its own.
  WriteFile("OBJRNL.MAS", journal);
  Run("3+", {"27"});
  EXPECT_EQ(FileBytes("OBJRNL-20261222-0930-2.MAS"), journal);
}

// A sort kit that lets a test act between one station's sorts and its print.
class PausingSortKit : public SortKit {
 public:
  PausingSortKit(FileSystem* files, std::function<void()> afterLastSort)
      : SortKit(files), afterLastSort_(std::move(afterLastSort)) {}
  void Sort(const std::string& command, int& errorCode, int& count) override {
    SortKit::Sort(command, errorCode, count);
    if (++sorts_ == 3 && afterLastSort_) afterLastSort_();
  }

 private:
  std::function<void()> afterLastSort_;
  int sorts_ = 0;
};

TEST_F(JournalPrintFlow, TwoStationsPrintingAtOnceEachUseTheirOwnTagFiles) {
  WriteFile("OBJRNL.MAS", JournalOf({{2, "SMITH", "  1001", "940630", "10.00"},
                                     {3, "JONES", "  1002", "940630", "4.00"}}));
  Print(1);
  const std::string alone = Printed(1);
  RemoveFile("spool/station01.prn");
  // Station 1 has sorted; station 2 prints whole (and removes its tag files); then station 1
  // prints from its own.
  Open(1);
  HeadlessConsole* first = console;
  std::unique_ptr<SeamSet> firstSeams = std::move(seams);
  std::unique_ptr<Context> firstContext = std::move(ctx);
  bool secondRan = false;
  PausingSortKit pausing(firstSeams->files.get(), [&] {
    EXPECT_TRUE(FileExists("TPkJour1.1"));
    Print(2);
    secondRan = true;
    EXPECT_TRUE(FileExists("TPkJour1.1"));
    EXPECT_FALSE(FileExists("TPkJour1.2"));
  });
  firstContext->os.sort = &pausing;
  first->Type("2-");
  first->PushKeys({"27"});
  try {
    JournalPrintStartUp(*firstContext);
    RunJournalPrint(*firstContext);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.nextProgram, "ENDMENU");
  }
  EXPECT_TRUE(secondRan);
  CloseAllDataFiles(*firstContext);
  EXPECT_EQ(Printed(1), alone);
  EXPECT_EQ(Printed(2), alone);
  EXPECT_FALSE(FileExists("TPkJour1.1"));
}

// A clock whose steady milliseconds move only when a test moves them.
class SteppingClock : public FixedClock {
 public:
  SteppingClock() : FixedClock(ClockReading{2026, 12, 22, 9, 30, 0}) {}
  long long SteadyMilliseconds() override { return ms_; }
  void Advance(long long ms) { ms_ += ms; }

 private:
  long long ms_ = 1000000;
};

// A printer that takes 10 ms for every 100 bytes it is sent, keeping the bytes and counting
// the writes.
class SlowPrinter : public PrinterPort {
 public:
  SlowPrinter(SteppingClock& clock, const std::string& path)
      : PrinterPort(PrinterDestination{PrinterDestination::Kind::kFile, path}), clock_(clock) {}
  bool Print(const std::string& bytes) override {
    clock_.Advance(static_cast<long long>(bytes.size()) / 10);
    printed += bytes;
    ++writes;
    return true;
  }
  bool EndJob() override { return true; }
  std::string printed;
  int writes = 0;

 private:
  SteppingClock& clock_;
};

// What the terminal was shown at each refresh, and how far the print and the clock were.
struct Showing {
  std::string screen;
  size_t printedBytes;
  long long ms;
};
class ShowingConsole : public HeadlessConsole {
 public:
  ShowingConsole(const SlowPrinter& printer, SteppingClock& clock) : printer_(printer), clock_(clock) {}
  void Refresh() override { shown.push_back({Dump(), printer_.printed.size(), clock_.SteadyMilliseconds()}); }
  std::vector<Showing> shown;

 private:
  const SlowPrinter& printer_;
  SteppingClock& clock_;
};

TEST_F(JournalPrintFlow, ASlowPrintShowsItsProgressAsItGoesAFewTimesASecond) {
  std::vector<Entry> entries;
  std::vector<std::string> numbers;
  for (int i = 0; i < 400; ++i) numbers.push_back(RightJustified(std::to_string(1000 + i), 6));
  for (const std::string& n : numbers) entries.push_back({2, "SAME", n.c_str(), "940630", "1.00"});
  WriteFile("OBJRNL.MAS", JournalOf(entries));
  SteppingClock clock;
  SlowPrinter printer(clock, dir + "/unused.prn");
  auto showing = std::make_unique<ShowingConsole>(printer, clock);
  ShowingConsole* terminal = showing.get();
  console = terminal;
  seams = MakeSeams(dir, std::move(showing), std::make_unique<FixedClock>(ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  ctx = std::make_unique<Context>();
  AttachSeams(*ctx, *seams);
  ctx->os.clock = &clock;
  ctx->os.openPrinter = [&printer](int) { return &printer; };
  terminal->Type("2-");
  terminal->PushKeys({"27"});
  EXPECT_EQ(RunUntilEnd([](Context& c) {
              JournalPrintStartUp(c);
              RunJournalPrint(c);
            }).nextProgram,
            "ENDMENU");
  const size_t whole = printer.printed.size();
  ASSERT_GT(whole, 0u);
  // The sorts finished and the count of records were on the terminal before the print began.
  const auto row = [](const Showing& s, int r) { return s.screen.substr(static_cast<size_t>(r - 1) * 81, 80); };
  bool sorted = false;
  std::vector<const Showing*> progress;
  for (const Showing& s : terminal->shown) {
    if (row(s, 8).substr(25, 29) == "Sorting On Tickets...Finished" && row(s, 12).substr(25, 17) == "Total Records 401")
      sorted = sorted || s.printedBytes == 0;
    if (row(s, 14).substr(25, 15) == "Printing Record") progress.push_back(&s);
  }
  EXPECT_TRUE(sorted);
  // The record being printed was on the terminal from the first row on, while the print went
  // on, drawn again as it went, never more often than the pace allows.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(row(*progress.front(), 14).substr(25, 17), "Printing Record 2");
  for (size_t i = 0; i < progress.size(); ++i) {
    SCOPED_TRACE(row(*progress[i], 14));
    EXPECT_LT(progress[i]->printedBytes, whole);
    if (i > 0) {
      EXPECT_GE(progress[i]->ms - progress[i - 1]->ms, kProgressIntervalMs);
      EXPECT_NE(row(*progress[i], 14), row(*progress[i - 1], 14));
    }
  }
  // Four showings a second of printing at most.
  EXPECT_LE(progress.size(), static_cast<size_t>(static_cast<long long>(whole) / 10 / kProgressIntervalMs + 1));
  // The report reaches the printer in a few large writes, never a write a line.
  EXPECT_LE(printer.writes, static_cast<int>(whole / 4096) + 4);
}

}  // namespace
}  // namespace tk

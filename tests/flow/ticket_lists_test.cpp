// Flow tests of the customer ticket finder and the ticket lists in a started demo shop: the
// prompt's answers, the location order and the typed ticket's row, the page arithmetic, the
// lines and footer of a page at their rows and columns, the short dates, the 250-ticket
// limit, and the lister by location and from a starting number.
#include "counter/ticket_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "counter_shop.h"
#include "platform/sequential_file.h"
#include "text/text_justify.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {
namespace {

// Puts each test at the pick-up screen of a started shop with one customer on file and no tickets
// of its own yet. A test adds tickets, calls TakeCustomer, and then collects or builds the list,
// since the list functions take no customer argument and work from the context.
class TicketLists : public CounterShop {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the lines below already write to the context.
    CounterShop::SetUp();
    StartCounter();
    // The title is more than decoration: the tests switch the line layout by changing it, and this
    // one gives the pick-up layout.
    ctx->shell.ScreenTitle = "PICK-UP TICKETS";
    ctx->shell.ActivityCode = 2;
    customer = AddCustomer("4441234", "OKAFOR", "BEN");
  }
  // The customer of the tests in memory, as the finder leaves it.
  void TakeCustomer() {
    // Both the record number and the customer's fields are set. Call this after anything that may
    // have put another customer in memory.
    ctx->customerLookUp.CurrentCustomerRecord = customer;
    ReadCustomer(*ctx, customer);
  }
  // Rows count from 1 up to TicketCount, and the record number is held in each row as text, so the
  // expected values are converted with to_string.
  std::vector<std::string> ListedRecords() {
    std::vector<std::string> records;
    for (int r = 1; r <= ctx->ticketList.TicketCount; ++r) records.push_back(ctx->ticketList.TicketList[r][ListRecord]);
    return records;
  }
  int customer = 0;
};

TEST_F(TicketLists, PromptAnswers) {
  const int ticket4441 = AddTicket("4441234", "4441", "10");
  const int ticket12345 = AddTicket("5550000", "12345", "10");
  struct Case {
    const char* name;
    // An answer of seven characters fills the field and needs no Enter, while shorter ones do. In
    // the 777 row the Esc answers the message, after which the prompt is back and the keys run
    // out.
    std::vector<std::string> keys;
    bool returns;
    const char* code;
    bool found;
    int record;
  } cases[] = {
      {"phone code", {"4441234"}, true, "4441234", false, 0},
      {"short answer is a ticket number", {"4441", "{CR}"}, true, "4441234", true, ticket4441},
      {"a leading blank makes a ticket number", {" 12345", "{CR}"}, true, "5550000", true, ticket12345},
      {"phone code below 1000000 is refused", {"0441234"}, false, "", false, 0},
      {"ticket number 0 is refused", {"ABC", "{CR}"}, false, "", false, 0},
      {"no open ticket asks again", {"777", "{CR}", "{ESC}"}, false, "", false, 0},
      {"Esc", {"{ESC}"}, true, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    // The code starts as "x", so an expected empty code shows that the prompt cleared it and did
    // not merely leave it alone.
    std::string code = "x";
    bool found = false;
    // An exit status of -1 means that the prompt returned by itself. If it still waits for a key
    // when the script is used up, the run ends with another status.
    const bool returned =
        RunUntilEnd([&](Context& x) { AskCustomerOrTicket(x, "1", code, found); }).exitStatus == -1;
    EXPECT_EQ(returned, c.returns);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(found, c.found);
    // The Esc row expects record 0 although an earlier row found ticket 12345, so a ticket found
    // before must not survive a new prompt.
    if (c.returns) {
      EXPECT_EQ(ctx->ticket.CurrentTicketRecord, c.record);
    }
    // Refused answers are asked again.
    if (!c.returns) {
      EXPECT_EQ(console->Text(25, 1, 19), "PHONE # or TICKET #");
    }
  }
  // Another status asks for a phone code alone: a short answer is refused.
  Keys({"4441", "{CR}"});
  std::string code;
  bool found = false;
  EXPECT_EQ(RunUntilEnd([&](Context& x) { AskCustomerOrTicket(x, "2", code, found); }).exitStatus, 99);
  EXPECT_EQ(console->Text(25, 1, 8), "PHONE # ");
  // Seven empty places show that the refused 4441 was wiped from the field before the number was
  // asked for again.
  EXPECT_EQ(console->Text(25, 10, 7), "_______");
}

// Tickets go in as B2, no location, A1, A1 and must come out as 103, 104, 101, 102: equal
// locations keep their number order, and a blank one sorts last instead of first.
TEST_F(TicketLists, LocationOrderWithBlankLast) {
  const int b2 = AddTicket("4441234", "101", "10", [](TicketState& t) { t.Location = "B2"; });
  const int none = AddTicket("4441234", "102", "20");
  const int a1 = AddTicket("4441234", "103", "30", [](TicketState& t) { t.Location = "A1"; });
  const int a1Later = AddTicket("4441234", "104", "5", [](TicketState& t) { t.Location = "A1"; });
  // This code begins with the customer's own, so a search that compared only the leading
  // characters would wrongly list the ticket.
  AddTicket("4441234X", "105", "40");                                     // another customer's code
  AddTicket("4441234", "106", "50", [](TicketState& t) { t.TicketStatus = kTicketPickedUp; });
  TakeCustomer();
  // Set before collecting: the collector looks for this record among the sorted rows and leaves
  // its row number in ListCursor.
  ctx->ticket.CurrentTicketRecord = none;
  CollectCustomerTickets(*ctx, "1");
  EXPECT_EQ(ListedRecords(), (std::vector<std::string>{std::to_string(a1), std::to_string(a1Later), std::to_string(b2),
                                                       std::to_string(none)}));
  EXPECT_EQ(ctx->ticketList.ListCursor, 4);  // the typed ticket's row
  EXPECT_EQ(ctx->ticketList.TicketList[1][ListBalance], "30");
  EXPECT_EQ(ctx->ticketList.TicketList[3][ListMark], "");
  // 10 + 20 + 30 + 5 = 65, and four tickets of two pieces make 8. The other customer's 40 and the
  // picked-up 50 stay out.
  EXPECT_EQ(ctx->ticketList.ListTotal, Money("65"));
  EXPECT_EQ(ctx->ticketList.ListPieces, 8);
}

TEST_F(TicketLists, NoTicketsAndTheMostOneListShows) {
  TakeCustomer();
  // The script is empty, so the run stops with status 99 at the message, which waits for a key.
  EXPECT_EQ(RunUntilEnd([](Context& x) { LoadCustomerTickets(x, "1"); }).exitStatus, 99);
  EXPECT_EQ(Trim(console->Row(22)), "* No Tickets Found For This Customer *");
  EXPECT_EQ(console->Beeps(), 1);
  // One ticket more than the limit of 250, so that the message must appear.
  for (int n = 1; n <= 251; ++n) AddTicket("4441234", std::to_string(n), "1");
  TakeCustomer();
  EXPECT_EQ(RunUntilEnd([](Context& x) { CollectCustomerTickets(x, "1"); }).exitStatus, 99);
  EXPECT_EQ(Trim(console->Row(22)), "* Can Only Display 250 Tickets *");
  // With Esc supplied, the message is answered and the collector returns normally, keeping the
  // rows it has.
  Keys({"{ESC}"});
  EXPECT_EQ(RunUntilEnd([](Context& x) { CollectCustomerTickets(x, "1"); }).exitStatus, -1);
  EXPECT_EQ(ctx->ticketList.TicketCount, 250);
  // The first 250 in index order: ticket 251 is not listed.
  TicketRecord last = TicketOnFile(static_cast<int>(IntegerValueOf(ctx->ticketList.TicketList[250][ListRecord])));
  // Ticket numbers are stored right-justified in six places, which makes their text order the same
  // as their numeric order.
  EXPECT_EQ(last.TicketNumber, "   250");
}

TEST_F(TicketLists, PageArithmetic) {
  struct Case {
    int count, cursor, lastPage, page, line;
  } cases[] = {{10, 0, 0, 0, 1}, {11, 0, 1, 0, 1}, {23, 20, 2, 1, 10}, {23, 21, 2, 2, 1},
               {20, 0, 1, 0, 1}, {1, 1, 0, 0, 1},  {0, 0, 0, 0, 1},    {23, 5, 2, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " rows, cursor " + std::to_string(c.cursor));
    ctx->ticketList.TicketCount = c.count;
    ctx->ticketList.ListCursor = c.cursor;
    // Values that no case expects, so a result that was never written cannot pass.
    ctx->ticket.CurrentTicketRecord = 9;
    int lastPage = -5, page = -5;
    LocateListRow(*ctx, lastPage, page);
    EXPECT_EQ(lastPage, c.lastPage);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(ctx->menu.MenuRow, c.line);
    // The cursor is used up by the call, so a caller must set it again before locating another
    // row.
    EXPECT_EQ(ctx->ticketList.ListCursor, 0);
    EXPECT_EQ(ctx->ticket.CurrentTicketRecord, 0);
  }
}

// The stamp is month, day, year, hour and an optional minute. 0000 counts as Am and 1200 as Pm.
// The text is seven characters wide: a one-digit day is followed by a blank, and a stamp without a
// date gives blanks, which keeps the columns aligned.
TEST(ShortDate, OfStamps) {
  struct Case {
    const char* stamp;
    const char* text;
  } cases[] = {{"0305941430", "Mar5 Pm"}, {"1231940915", "Dec31Am"}, {"12232617", "Dec23Pm"},
               {"0101260000", "Jan1 Am"}, {"0612261200", "Jun12Pm"}, {"0000000000", "       "}, {"", "       "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(ShortDate(c.stamp), c.text);
  }
}

TEST_F(TicketLists, PageLinesFooterAndHints) {
  // Each ticket leaves 12.50 - 2.00 = 10.50 to pay, and 23 of them make the 241.50 of the footer.
  // Only ticket 1001 has a location, so it sorts first and the others follow by number.
  for (int n = 1; n <= 23; ++n)
    AddTicket("4441234", std::to_string(1000 + n), "12.5", [n](TicketState& t) {
      t.PrepaidAmount = Money("-2");
      if (n == 1) {
        t.Location = "A1";
        t.CompleteStamp = "1222260800";
      }
    });
  TakeCustomer();
  CollectCustomerTickets(*ctx, "1");
  // The mark belongs to the list row, not to the ticket, so it is set after collecting.
  ctx->ticketList.TicketList[2][ListMark] = kCashMark;
  ctx->ticketList.ListCursor = 20;
  int lastPage = 0, page = 0;
  LocateListRow(*ctx, lastPage, page);
  std::string hint;
  // Page numbers passed in count from 0 while the footer counts from 1. The hint leaves out PgUp
  // on the first page and PgDn on the last.
  struct Case {
    int page;
    const char* hint;
    const char* footer;
  } cases[] = {{0, "<PgDn> ", "Page 1 of 3  Balance    241.50"},
               {1, "<PgDn> <PgUp> ", "Page 2 of 3  Balance    241.50"},
               {2, "<PgUp> ", "Page 3 of 3  Balance    241.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ShowTicketPage(*ctx, "1", c.page, lastPage, hint, 1);
    EXPECT_EQ(hint, c.hint);
    EXPECT_EQ(console->Text(20, 50, 30), c.footer);
    EXPECT_EQ(console->Attribute(20, 50), 0x07);  // ESC "[m" acts, it is not shown
    EXPECT_EQ(ctx->screen.outputAttribute, 0x0F);  // ESC "[1m" left for what follows
    // 23 rows fill pages of 10, 10 and 3 lines.
    EXPECT_EQ(ctx->menu.MenuLastRow, c.page == 2 ? 3 : 10);
  }
  // Page 0 drawn as the pick-up shows it.
  ShowTicketPage(*ctx, "1", 0, lastPage, hint, 1);
  ctx->menu.MenuText[0][1] = " CASH Tickets    ";
  MenuSelect(*ctx, 5);
  const std::string department = LeftJustified(ctx->departments.DepartmentName[1], 8);
  // Line n stands on screen row 7 + n, so ticket 1010 is on row 17, and the tenth line is labelled
  // 0. The nine blanks are the room that CASHED--> takes on a marked row.
  ExpectCells({
      {6, 2, " CASH Tickets    "},
      {6, 20, "Dept      Drop-In   Loctn    Due      Pcs   Prepaid    Total"},
      {8, 2, "1 " + Blanks(9) + "  1001"},
      {8, 20, department + "  Dec21Am      A1  Dec23Pm     2     -2.00     12.50"},
      {9, 2, "2 CASHED-->  1002"},
      {9, 20, department + "  Dec21Am          Dec23Pm     2     -2.00     12.50"},
      {17, 2, "0 " + Blanks(9) + "  1010"},
  });
  // The inquiry layout of the same row, one column.
  ctx->shell.ScreenTitle = "INQUIRE TICKETS";
  // This layout puts the whole row into one text and adds the completion date, Dec22Am from the
  // stamp 1222260800, which the pick-up layout does not show.
  BuildTicketLines(*ctx, "1", 1, 1);
  EXPECT_EQ(ctx->menu.MenuText[1][1],
            "1    1001 " + department + " Dec21Am      A1  Dec22Am  Dec23Pm     2     -2.00     12.50");
  EXPECT_EQ(ctx->menu.MenuText[1][1].size(), 78u);
  ctx->shell.ActivityCode = 2;
  ShowTicketPage(*ctx, "2", 0, lastPage, hint, 0);
  EXPECT_EQ(ctx->menu.MenuText[0][1], "#  Ticket   Dept   Pick-Up  Loctn   Complete   Due     Pcs   Prepaid    Total ");
}

// A page built again shows what changed since: a ticket rewritten (at another station, say),
// a mark, a department's name, the status or layout of the list, a row on another line. Its
// lines are those of a page built afresh, and the current ticket is the page's last ticket
// as the ticket master holds it, garments included.
TEST_F(TicketLists, PageBuiltAgainShowsWhatChanged) {
  std::vector<int> records;
  for (int n = 1; n <= 12; ++n)
    records.push_back(AddTicket("4441234", std::to_string(1100 + n), "8", [n](TicketState& t) {
      // A second garment row with n pieces makes every ticket's count different, so a wrong or
      // stale ticket shows up in the checks below.
      t.ItemTable[2][ItemNumber] = 1;
      t.ItemTable[2][CategoryNumber] = 1;
      t.ItemTable[2][ItemDepartment] = 1;
      t.ItemTable[2][ItemPieces] = n;
      t.CloseStamp = "1224261500";
    }));
  TakeCustomer();
  CollectCustomerTickets(*ctx, "1");
  ASSERT_EQ(ctx->ticketList.TicketCount, 12);
  auto rowRecord = [&](int row) {
    return static_cast<int>(IntegerValueOf(ctx->ticketList.TicketList[row][ListRecord]));
  };
  // Changes the ticket master only, as another station would: the ticket in memory is put back
  // afterwards, so the page builder gets no hint of the change.
  auto rewrite = [&](int row, const std::function<void(TicketState&)>& change) {
    const TicketState kept = ctx->ticket;
    ReadTicket(*ctx, rowRecord(row));
    change(ctx->ticket);
    ASSERT_TRUE(WriteTicket(*ctx, rowRecord(row)));
    ctx->ticket = kept;
  };
  using Lines = std::vector<std::array<std::string, 2>>;
  auto build = [&](const std::string& status, int first, int last) {
    // Lines are blanked first, so one that the builder fails to write shows as empty and not as
    // left over from the build before.
    for (int line = 1; line <= kListPageRows; ++line) ctx->menu.MenuText[line][1] = ctx->menu.MenuText[line][2] = "";
    BuildTicketLines(*ctx, status, first, last);
    Lines lines;
    for (int line = 1; line <= last - first + 1; ++line)
      lines.push_back({ctx->menu.MenuText[line][1], ctx->menu.MenuText[line][2]});
    return lines;
  };
  // The changes add up from row to row, so their order matters: the mark must be set before it is
  // taken off, and the inquiry title lasts until the next row restores it.
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* status;
    int first, last;
  } cases[] = {
      {"nothing changed", [] {}, "1", 1, 10},
      {"a ticket racked", [&] { rewrite(3, [](TicketState& t) { t.Location = "B7"; t.CompleteStamp = "1223261000"; }); },
       "1", 1, 10},
      {"a total changed", [&] { rewrite(10, [](TicketState& t) { t.TicketTotal = Money("19.25"); }); }, "1", 1, 10},
      {"a garment's pieces changed", [&] { rewrite(5, [](TicketState& t) { t.ItemTable[2][ItemPieces] = 40; }); },
       "1", 1, 10},
      {"a row marked", [&] { ctx->ticketList.TicketList[4][ListMark] = kBillMark; }, "1", 1, 10},
      {"a mark taken off", [&] { ctx->ticketList.TicketList[4][ListMark].clear(); }, "1", 1, 10},
      {"a department renamed", [&] { ctx->departments.DepartmentName[1] = "LAUNDRY"; }, "1", 1, 10},
      {"the picked-up dates", [] {}, "2", 1, 10},
      {"the inquiry layout", [&] { ctx->shell.ScreenTitle = "INQUIRE ON DROP INS"; }, "1", 1, 10},
      {"the pick-up layout again", [&] { ctx->shell.ScreenTitle = "PICK-UP TICKETS"; }, "1", 1, 10},
      {"rows on other lines", [] {}, "1", 3, 12},
      {"the next page", [] {}, "1", 11, 12},
  };
  // Fills RowLines with a first page, so that the first case already meets kept lines.
  build("1", 1, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Emptied so that the ticket checked below can only have come from the build.
    ClearTicket(*ctx);
    const Lines again = build(c.status, c.first, c.last);
    // Copied before the second build, which loads the current ticket anew.
    const TicketState current = ctx->ticket;
    // Without the kept lines the next build starts from nothing, which gives the page that the
    // first one must equal.
    ctx->ticketList.RowLines.clear();
    EXPECT_EQ(again, build(c.status, c.first, c.last));
    const TicketRecord last = TicketOnFile(rowRecord(c.last));
    EXPECT_EQ(current.TicketNumber, last.TicketNumber);
    EXPECT_EQ(current.Location, last.Location);
    EXPECT_EQ(current.TicketTotal, last.TicketTotal);
    EXPECT_EQ(current.ItemTable, last.ItemTable);
    // The garment added above comes on top of the two pieces AddTicket gives: for rows 1 to 10 the
    // last ticket has 10 there, so 12 in all.
    EXPECT_EQ(current.TicketPieces, 2 + last.ItemTable[2][ItemPieces]);
  }
  // What the clerk sees of a change: the racked ticket's location on its line.
  ctx->shell.ScreenTitle = "PICK-UP TICKETS";
  const Lines page = build("1", 1, 10);
  EXPECT_NE(page[2][1].find("    B7"), std::string::npos) << page[2][1];
  EXPECT_NE(page[9][1].find("19.25"), std::string::npos) << page[9][1];
}

TEST_F(TicketLists, LocationListerTakesFourteenThenTheRest) {
  // Twenty open tickets hang at R7, shared between two customer codes, and two at R8. The lister
  // must cross customers but not locations.
  for (int n = 1; n <= 22; ++n)
    AddTicket(n % 2 ? "4441234" : "5550000", std::to_string(2000 + n), "3", [n](TicketState& t) {
      t.Location = n <= 20 ? "R7" : "R8";
    });
  AddTicket("4441234", "2030", "3", [](TicketState& t) {
    t.Location = "R7";
    t.TicketStatus = kTicketPickedUp;
  });
  std::string start = "1";
  // The start number is both input and output: after fourteen rows it holds 2015, the number to go
  // on from. Trailing blanks in the location make no difference.
  ListTicketRange(*ctx, "1", 2, "R7  ", start);
  EXPECT_EQ(ctx->ticketList.TicketCount, 14);
  EXPECT_EQ(ctx->ticketList.ListCursor, 14);
  EXPECT_EQ(start, "2015");
  EXPECT_EQ(TicketOnFile(static_cast<int>(IntegerValueOf(ctx->ticketList.TicketList[14][ListRecord]))).TicketNumber, "  2014");
  ExpectCells({{4, 6, " Ticket  Department  Lctn     Cust Code    Cust Name     Pcs  Balance "},
               {6, 6, "   2001  " + LeftJustified(ctx->departments.DepartmentName[1], 9) +
                          " R7      :  444-1234     OKAFOR ,BEN     2     3.00 "}});
  EXPECT_EQ(console->Attribute(6, 6), 0x0F);
  ListTicketRange(*ctx, "1", 2, "R7", start);
  EXPECT_EQ(ctx->ticketList.TicketCount, 6);
  // The remaining six of the twenty fit, and an empty start number tells the caller that nothing
  // is left.
  EXPECT_EQ(start, "");
}

TEST_F(TicketLists, ListerFromAStartingNumber) {
  for (int n = 1; n <= 16; ++n) AddTicket("4441234", std::to_string(3000 + n), "1");
  // From 3003: 14 lines, then "For more"; the starting ticket in bright reverse.
  Keys({"3003", "{CR}"});
  std::string start;
  EXPECT_EQ(RunUntilEnd([&](Context& x) { ListTicketRange(x, "1", 1, "", start); }).exitStatus, 99);
  EXPECT_EQ(console->Text(6, 6, 7), "   3003");
  EXPECT_EQ(console->Attribute(6, 6), 0x78);
  EXPECT_EQ(console->Attribute(7, 6), 0x0F);
  // 3003 to 3016 are exactly fourteen tickets on rows 6 to 19, so the box is full and yet none
  // remain, and the closing message appears.
  EXPECT_EQ(console->Text(19, 6, 7), "   3016");
  EXPECT_EQ(console->Text(25, 1, 27), "No More Tickets - PRESS <+>");
  // From 3001 the box fills and asks for more; Esc there starts the lister again.
  Keys({"3001", "{CR}"});
  // From 3001 the fourteenth ticket is 3014, so two remain and the lister waits for Enter.
  EXPECT_EQ(RunUntilEnd([&](Context& x) { ListTicketRange(x, "1", 1, "", start); }).exitStatus, 99);
  EXPECT_EQ(console->Text(25, 1, 23), "For more, Press <Enter>");
  // The first Enter ends the number, the second asks for the last two tickets, plus answers the
  // closing message, and Esc leaves. Status -1 shows that the lister returned by itself.
  Keys({"3001", "{CR}", "{CR}", "{PLUS}", "{ESC}"});
  EXPECT_EQ(RunUntilEnd([&](Context& x) { ListTicketRange(x, "1", 1, "", start); }).exitStatus, -1);
}

}  // namespace
}  // namespace tk

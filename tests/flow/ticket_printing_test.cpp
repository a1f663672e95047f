// Flow tests of the printed ticket in the demo shop (printer type 1): a whole ticket byte for
// byte, the garment lines and money of the tickets that go wrong most easily, the message
// and blank lines before the totals, and the station switches that leave parts out.
#include "output/ticket_printing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "devices/bar_code.h"
#include "shell/start_up.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// The parse result is dereferenced at once, so the text must be a number that Decimal can read.
Decimal D(const char* text) { return *Decimal::Parse(text); }

constexpr const char* kSpool = "spool/station01.prn";

// Dress shirts (department 2, one piece each) and two-piece suits (department 1, two pieces).
void ThreeShirtsAndTwoSuits(TicketState& t) {
  // The sixth number of a slot is its pieces and the last its department, counted from 1. The
  // suits carry 4 pieces but print as 2 garments, because each has two pieces, so the ticket shows
  // 5 ITEMS and 7 PCS. The second and third numbers choose the short texts after the garment name:
  // 10 gives Whi, 2 and 2 give Blu Str.
  t.ItemTable[1] = {0, 10, 0, 1, 1, 3, 2};
  // A price covers the whole line, not one garment: 8.85 + 25.90 is the 34.75 that the tests
  // expect as total.
  t.ItemPrice[1] = D("8.85");
  t.ItemTable[2] = {0, 2, 2, 1, 1, 4, 1};
  t.ItemPrice[2] = D("25.90");
}

// n sweaters of 6.50, one to a line.
std::function<void(TicketState&)> Sweaters(int n) {
  // n is captured by value because the returned function runs after Sweaters has ended. Slots
  // count from 1, and equal garments stay on separate lines, so six of them give six lines and
  // 39.00.
  return [n](TicketState& t) {
    for (int slot = 1; slot <= n; ++slot) {
      t.ItemTable[slot] = {0, 12, 0, 5, 1, 1, 1};
      t.ItemPrice[slot] = D("6.5");
    }
  };
}

// Start must come before Print: it prepares the shop, the customer and an empty ticket, which
// Print then fills and sends to the spool file. Changes to the configuration or the customer
// belong between the two calls.
class TicketPrintingFlow : public DeskShop {
 protected:
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    // The spool file is removed so that what a test reads back holds only the ticket it prints
    // itself.
    RemoveFile(kSpool);
    ClearCustomer(*ctx);
    CustomerRecord& c = ctx->customer;
    c.CustomerCode = "3426544OKB";
    c.LastName = "OKAFOR";
    // The trailing blanks are deliberate: the ticket must still print OKAFOR,BENJAMIN with nothing
    // after the name.
    c.FirstName = "BENJAMIN  ";
    c.AddressLine1 = "12 ELM STREET";
    c.AddressLine2 = "";
    c.City = "SPRINGFIELD";
    c.StateCode = "IL";
    c.PostalCode = "627011234";
    c.CustomerType = "C";
    c.Reference = "BLUE DOOR";
    c.Rep = "01";
    c.CustomerClass = "RG";
    c.Route = "R2";
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = c.CustomerCode;
    t.TicketNumber = "  1042";
    // This index counts from 0, unlike the department in an item slot: 1 is department 2, printed
    // as SHIRT LAUNDRY. The bar code carries the index digit, not the department number.
    t.DepartmentIndex = 1;
    // Month, day, year and hour: December 24, 2026 at 17, which the due line prints as THURSDAY
    // Dec 24 PM.
    t.DueStamp = "12242617";
    t.Location = "    42";
    // A rate of 1 stands for no discount. 0.1 takes 10 % off, and a negative rate adds a
    // surcharge.
    t.DiscountRate = D("1");
  }
  // Prints the current ticket after fill; the lines of the spool file (without CR LF).
  std::vector<std::string> Print(const std::function<void(TicketState&)>& fill) {
    if (fill) fill(ctx->ticket);
    // The pieces are summed after fill has set the slots, since the PCS figure of the ticket has
    // to match them.
    ctx->ticket.TicketPieces = SumItemPieces(ctx->ticket);
    PrintTicket(*ctx, 1);
    std::vector<std::string> lines;
    const std::string bytes = FileBytes(kSpool);
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find("\r\n", at);
      // The closing form feed has no CR LF after it, so the rest of the file becomes the last
      // line. The next start then lies past the end and stops the loop.
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // The lines from the first garment line (after the underlined town line) up to the ITEMS line.
  static std::vector<std::string> Body(const std::vector<std::string>& lines) {
    // The town line is recognized by the word CASH, so this works only for a customer whose
    // payment text is CASH, such as the one Start sets up.
    size_t first = 0;
    while (first < lines.size() && lines[first].find(" CASH ") == std::string::npos) ++first;
    size_t last = first;
    while (last < lines.size() && lines[last].find(" TOTAL DUE ") == std::string::npos) ++last;
    // Without a town line or a totals line the result is empty, which the caller's size check
    // reports as a failure.
    if (last == lines.size()) return {};
    // Adding 1 to both ends leaves out the town line and keeps the ITEMS line.
    return std::vector<std::string>(lines.begin() + static_cast<long>(first) + 1,
                                    lines.begin() + static_cast<long>(last) + 1);
  }
};

// The ITEMS line of the demo printer, underlined.
std::string ItemsLine(const std::string& text) { return "\x1b-1" + text + "\x1b-0"; }

TEST_F(TicketPrintingFlow, WholeTicketByteForByte) {
  Start();
  Print(ThreeShirtsAndTwoSuits);
  const PrinterTexts& p = ctx->printer;
  // Literals such as "\x1b" "C$" are split because C and E are hexadecimal digits and would
  // otherwise be read as part of the escape. The bar code text is the number right-justified in 6,
  // the department index and A: "  1042", "1", "A".
  const std::string expected =
      std::string("\x1b" "C$") + "\x12" + "\r\n\r\n" + "\x1b" "E" +
      "           CRYSTAL CLEANERS\r\n"
      "           Dry Cleaning & Laundry\r\n"
      "           1420 Main Street\r\n"
      "           Market Square\r\n" +
      "\x1b-1" "           Springfield  IL    62701-1234      " "\x1b-0" "\r\n" +
      "\x1b" "W1" "OKAFOR,BENJAMIN\r\n\r\n" +
      "\x1b-1" "SHIRT LAUNDRY      1042" "\x1b-0" "\x1b" "W0" "\x1b" "F" "\r\n" + "\x12" +
      "Ref:BLUE DOOR        Rep:01  Cs:RG   Rt:R2    \r\n"
      "OKAFOR,BENJAMIN          342-6544OKB  12/22/26\r\n"
      "12 ELM STREET\r\n" +
      "\x1b-1" "SPRINGFIELD, IL.  62701-1234 CASH      9:30 AM" "\x1b-0" "\r\n" +
      "   3 Dress Shirt               Whi        8.85\r\n"
      "   2 2-Pc Suit                 Blu Str   25.90\r\n"
      "\r\n"
      "         THANK YOU FOR CHOOSING CRYSTAL CLEANERS\r\n"
      "         NOT RESPONSIBLE FOR ITEMS LEFT 90 DAYS\r\n"
      "\r\n\r\n\r\n\r\n\r\n\r\n" +
      "\x1b-1" "   5 ITEMS    7 PCS     TOTAL DUE       $34.75" "\x1b-0" "\r\n" +
      "DUE: THURSDAY Dec 24   PM         Lctn:    42\r\n" + BarCodeBytes(p, 1, "  10421A", 7, 4) +
      "\x1b" "E" "\x1b" "W1" "     1042" "\x1b" "W0" "\x1b" "F" "\r\n" "\f";
  EXPECT_EQ(FileBytes(kSpool), expected);
  // The test never sets a total, so this checks that the sum is also left in the ticket in memory,
  // not just on paper.
  EXPECT_EQ(ctx->ticket.TicketTotal, D("34.75"));
  EXPECT_EQ(Trim(console->Row(22)), "Printing Ticket");
}

TEST_F(TicketPrintingFlow, GarmentLinesAndMoneyBeforeTheItemsLine) {
  const std::string shirts = "   3 Dress Shirt               Whi        8.85";
  const std::string suits = "   2 2-Pc Suit                 Blu Str   25.90";
  const std::string sweater = "   1 Sweater                   Blk        6.50";
  const std::string subtotal = "                          SUBTOTAL       34.75";
  // Garment lines, message lines and blanks add up to 11 when only the ITEMS line follows, and to
  // 10 once a SUBTOTAL is printed. Two garments and the three message lines leave 6 or 5 blanks;
  // seven garments drop the message and leave 4. Tax, discount and prepayment lines take no
  // further blanks away.
  struct Case {
    const char* name;
    std::function<void(TicketState&)> fill;
    std::vector<std::string> items;  // the garment lines
    bool message;                    // the message follows them
    int blanks;                      // empty lines before the money
    std::vector<std::string> money;  // up to the ITEMS line
  } cases[] = {
      {"no discount, tax or prepayment: no SUBTOTAL", ThreeShirtsAndTwoSuits, {shirts, suits}, true, 6,
       {ItemsLine("   5 ITEMS    7 PCS     TOTAL DUE       $34.75")}},
      {"partly prepaid, with tax",
       [](TicketState& t) {
         ThreeShirtsAndTwoSuits(t);
         // The tax is printed as given. A prepayment is stored as a negative amount and simply
         // added: 34.75 + 2.95 - 20.00 = 17.70.
         t.SalesTax = D("2.95");
         t.PrepaidAmount = D("-20");
       },
       {shirts, suits}, true, 5,
       {subtotal, "                          SALES TAX       2.95", "                     PREPAID      -20.00",
        ItemsLine("   5 ITEMS    7 PCS     TOTAL DUE       $17.70")}},
      {"fully prepaid: nothing due",
       [](TicketState& t) {
         ThreeShirtsAndTwoSuits(t);
         // Even when nothing is left to pay, the totals line still appears, with $0.00.
         t.PrepaidAmount = D("-34.75");
       },
       {shirts, suits}, true, 5,
       {subtotal, "                     PREPAID      -34.75", ItemsLine("   5 ITEMS    7 PCS     TOTAL DUE        $0.00")}},
      {"a 10 % discount, taken off before the tax",
       [](TicketState& t) {
         ThreeShirtsAndTwoSuits(t);
         // 10 % of 34.75 is 3.475, rounded to 3.48 before it is taken off: 34.75 - 3.48 + 2.65 =
         // 33.92.
         t.DiscountRate = D("0.1");
         t.SalesTax = D("2.65");
       },
       {shirts, suits}, true, 5,
       {subtotal, "                      DISCOUNT     -3.48", "                          SALES TAX       2.65",
        ItemsLine("   5 ITEMS    7 PCS     TOTAL DUE       $33.92")}},
      {"a surcharge",
       [](TicketState& t) {
         ThreeShirtsAndTwoSuits(t);
         // A quarter of 34.75 is 8.6875, printed as 8.69 with a positive sign, which brings the
         // total to 43.44.
         t.DiscountRate = D("-0.25");
       },
       {shirts, suits}, true, 5,
       {subtotal, "                     SURCHARGE      8.69", ItemsLine("   5 ITEMS    7 PCS     TOTAL DUE       $43.44")}},
      {"six lines and the message: two blank lines", Sweaters(6), std::vector<std::string>(6, sweater), true, 2,
       {ItemsLine("   6 ITEMS    6 PCS     TOTAL DUE       $39.00")}},
      {"seven lines: no message", Sweaters(7), std::vector<std::string>(7, sweater), false, 4,
       {ItemsLine("   7 ITEMS    7 PCS     TOTAL DUE       $45.50")}},
      {"a line without pieces or price, and one with a price alone",
       [](TicketState& t) {
         // With zero pieces the count column stays blank and the line adds nothing to ITEMS or
         // PCS. Slot 1 also gets no price, so its line is filled with blanks to the full width of
         // 46 characters.
         t.ItemTable[1] = {0, 0, 0, 8, 3, 0, 1};
         t.ItemTable[2] = {0, 0, 0, 8, 4, 0, 1};
         t.ItemPrice[2] = D("1");
       },
       {"     Stain Treatment" + std::string(26, ' '), "     Button Replace                       1.00"}, true, 6,
       {ItemsLine("   0 ITEMS    0 PCS     TOTAL DUE        $1.00")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected lines are put together in printing order: garments, the message after one empty
    // line, blanks, then the money.
    std::vector<std::string> expected = c.items;
    if (c.message)
      expected.insert(expected.end(), {"", "         THANK YOU FOR CHOOSING CRYSTAL CLEANERS",
                                       "         NOT RESPONSIBLE FOR ITEMS LEFT 90 DAYS"});
    expected.insert(expected.end(), static_cast<size_t>(c.blanks), "");
    expected.insert(expected.end(), c.money.begin(), c.money.end());
    // Each case starts over, so that slots, amounts and spool output of the case before cannot
    // leak into it.
    Start();
    const std::vector<std::string> body = Body(Print(c.fill));
    // The sizes must agree before the loop indexes both lists; a mismatch ends the whole test
    // here.
    ASSERT_EQ(body.size(), expected.size());
    for (size_t i = 0; i < body.size(); ++i) EXPECT_EQ(body[i], expected[i]) << "line " << i;
  }
}

TEST_F(TicketPrintingFlow, StationSwitchesLeavePartsOut) {
  struct Case {
    const char* name;
    std::function<void(Configuration&)> set;
    // The texts are searched in the whole file, so they may span line ends. Absent texts need
    // enough blanks around them to be unique: CRYSTAL CLEANERS also occurs in the message, and
    // 62701-1234 in the customer's town line, where CASH follows after a single blank.
    std::vector<std::string> present, absent;  // texts found in some line or in none
  } cases[] = {
      {"no shop heading", [](Configuration& c) { c.StationFlags[20] = 1; }, {"OKAFOR,BENJAMIN"},
       {"           CRYSTAL CLEANERS\r", "Market Square", "62701-1234     "}},
      {"no name above the number", [](Configuration& c) { c.StationFlags[25] = 1; },
       {"\x1b" "W1" "\x1b-1" "SHIRT LAUNDRY"}, {"\x1b" "W1" "OKAFOR"}},
      {"no reference line", [](Configuration& c) { c.StationFlags[19] = 1; }, {"342-6544OKB"}, {"Ref:"}},
      {"no address lines", [](Configuration& c) { c.StationFlags[23] = 1; }, {"SPRINGFIELD, IL."}, {"12 ELM STREET"}},
      {"no message", [](Configuration& c) { c.StationFlags[8] = 1; }, {"TOTAL DUE"}, {"THANK YOU"}},
      {"message record 0", [](Configuration& c) { c.StationValues[8] = "0"; }, {"TOTAL DUE"}, {"THANK YOU"}},
      {"the other message", [](Configuration& c) { c.StationValues[8] = "2"; }, {"         CLOSED DECEMBER 25"},
       {"THANK YOU"}},
      {"no due line", [](Configuration& c) { c.StationFlags[6] = 1; }, {"TOTAL DUE"}, {"DUE: ", "Lctn:"}},
      {"no bar code: two empty lines", [](Configuration& c) { c.StationFlags[13] = 1; },
       {"Lctn:    42\r\n\r\n\r\n\x1b" "E" "\x1b" "W1" "     1042"}, {"\x1b" "K"}},
      {"twelve characters per inch", [](Configuration& c) { c.StationValues[7] = "2"; },
       {"\x1b" "C$\x1b" "M\r\n", "\x1b" "F\r\n\x1b" "MRef:"}, {"\x12"}},
      {"compressed", [](Configuration& c) { c.StationValues[7] = "1"; },
       {"\x1b" "C$\x0f\r\n", "\x1b" "F\r\n\x0fRef:"}, {"\x12"}},
      {"no blank lines before the ticket", [](Configuration& c) { c.StationValues[6] = "0"; },
       {"\x1b" "C$\x12\x1b" "E"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // The switch is set after Start, which brings back the shop's own configuration, and before
    // Print, because the ticket reads it while printing. Later cases rely on earlier switches
    // being gone.
    c.set(ctx->config);
    Print(ThreeShirtsAndTwoSuits);
    const std::string bytes = FileBytes(kSpool);
    for (const std::string& text : c.present) EXPECT_NE(bytes.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(bytes.find(text), std::string::npos) << text;
  }
}

TEST_F(TicketPrintingFlow, ControlTextsOfEachPrinterFamily) {
  const std::string esc = "\x1b";
  struct Case {
    int type;
    // An empty text means the printer type has no such control; type 7 prints nothing where the
    // others switch wide characters on and off. In type 4 the same byte sets the normal pitch and
    // ends wide characters.
    std::string formLength, pitch, boldOn, boldOff, wideOn, wideOff, underOn, underOff;
  } cases[] = {
      {7, esc + "&l22P", esc + "(8U" + esc + "(s0p10h12v0s0b3T", esc + "(s1B", esc + "(s0B", "", "", esc + "&dD",
       esc + "&d@"},
      {6, esc + "2$", esc + "6", esc + "7", esc + "9", esc + "C", esc + "Z", esc + "U", esc + "V"},
      {4, esc + "L,288,287,$", "\x02", esc + "b", esc + "c", "\x01", "\x02", esc + "f,1,$", esc + "f,0,$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("printer type " + std::to_string(c.type));
    // This first start provides the shop whose device file is read and changed below; the second
    // one makes the change take effect.
    Start();
    // The station's device codes name the type; start-up sets its texts and ticket form.
    std::string devices = FileBytes("Ob2.Mas");
    constexpr size_t kStation1 = 64;  // record 2 of 64 bytes: the devices of station 1
    // Guards the record layout before it is overwritten. The first two characters are left out of
    // the check because they hold the type code being replaced.
    ASSERT_EQ(devices.substr(kStation1 + 2, 15), ",00,00,00,00,00");
    // The code has two digits, so the leading zero fits only types below 10.
    devices.replace(kStation1, 2, "0" + std::to_string(c.type));
    WriteFile("Ob2.Mas", devices);
    Start();
    Print(ThreeShirtsAndTwoSuits);
    const std::string bytes = FileBytes(kSpool);
    const std::string head = c.formLength + c.pitch + "\r\n\r\n" + c.boldOn + "           CRYSTAL CLEANERS\r\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The controls close in the reverse order of their opening: underline, wide, bold. The pitch
    // is then sent again before the reference line.
    EXPECT_NE(bytes.find(c.underOn + "           Springfield  IL    62701-1234      " + c.underOff + "\r\n" + c.wideOn +
                         "OKAFOR,BENJAMIN\r\n\r\n" + c.underOn + "SHIRT LAUNDRY      1042" + c.underOff + c.wideOff +
                         c.boldOff + "\r\n" + c.pitch + "Ref:"),
              std::string::npos);
    EXPECT_NE(bytes.find(c.boldOn + c.wideOn + "     1042" + c.wideOff + c.boldOff + "\r\n\f"),
              std::string::npos);
  }
}

TEST_F(TicketPrintingFlow, CustomerWithoutFirstNameCityOrPhoneCode) {
  Start();
  // The record is changed after Start, which fills it with the usual customer; state and postal
  // code keep their values from there.
  CustomerRecord& c = ctx->customer;
  c.CustomerCode = "GRANDHOTEL";
  c.LastName = "GRAND HOTEL AND CONFERENCE CENTER";
  c.FirstName = "   ";
  c.City = " ";
  c.CustomerType = "A";
  const std::vector<std::string> lines = Print(ThreeShirtsAndTwoSuits);
  const std::string bytes = FileBytes(kSpool);
  // The name is cut to 23 characters, and a blank first name leaves no comma behind.
  EXPECT_NE(bytes.find("\x1b" "W1" "GRAND HOTEL AND CONFERE\r\n"), std::string::npos);
  // The customer code does not begin with a phone number, so its column stays blank: 23 characters
  // of name and 15 blanks put the date in its usual place.
  EXPECT_NE(bytes.find("\r\nGRAND HOTEL AND CONFERE" + std::string(15, ' ') + "12/22/26\r\n"), std::string::npos);
  // A blank city also suppresses the state and postal code, although both are set. The 29 blanks
  // are exactly the width of "SPRINGFIELD, IL.  62701-1234 ", so the payment text keeps its
  // column. Customer type A prints ACCOUNT instead of CASH.
  EXPECT_NE(bytes.find("\x1b-1" + std::string(29, ' ') + "ACCOUNT   9:30 AM\x1b-0"), std::string::npos);
}

}  // namespace
}  // namespace tk

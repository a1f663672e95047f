// PrintTicket, step by step: every line goes to the printer through PrinterSend and
// PrinterLine with the control texts of the station's printer type.
#include "output/ticket_printing.h"

#include "context/program_context.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/record_values.h"
#include "data/ticket_texts.h"
#include "data/ticket_totals.h"
#include "devices/bar_code.h"
#include "devices/printer_output.h"
#include "output/print_fields.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Station switches and values the ticket reads.
constexpr int kNoDueLineFlag = 6;
constexpr int kNoMessageFlag = 8;
constexpr int kNoBarCodeFlag = 13;
constexpr int kNoReferenceFlag = 19;
constexpr int kNoHeadingFlag = 20;
constexpr int kNoAddressFlag = 23;
constexpr int kNoNameLineFlag = 25;
constexpr int kBlankLinesValue = 6;
constexpr int kPitchValue = 7;
constexpr int kMessageValue = 8;

// Item lines and message together take this many lines before the totals.
constexpr int kItemArea = 11;
// A message is printed only when fewer item lines than this were printed.
constexpr int kMessageLineLimit = 7;
constexpr int kMessageLines = 3;
constexpr const char* kMessageIndent = "         ";  // the message starts at column 10
constexpr const char* kHeadingIndent = "           ";
constexpr int kHeadingWidth = 46;
constexpr int kNameWidth = 23;
constexpr int kLocationColumn = 35;
constexpr int kBarCodeMargin = 7;
constexpr int kBarCodeHeight = 4;
constexpr char kFormFeed = '\f';

// The pitch text StationValues 7 chooses: "3" normal, "2" twelve per inch, else compressed.
const std::string& TicketPitch(const Context& ctx) {
  const std::string pitch = Trim(ctx.config.StationValues[kPitchValue]);
  if (pitch == "3") return ctx.printer.PitchNormal;
  if (pitch == "2") return ctx.printer.PitchTwelve;
  return ctx.printer.PitchCompressed;
}

bool Flag(const Context& ctx, int flag) { return ctx.config.StationFlags[flag] != 0; }

bool Blank(const std::string& text) { return Trim(text).empty(); }

// Step 4: the shop heading, the town line underlined to the width of the ticket.
void PrintShopHeading(Context& ctx) {
  const auto& c = ctx.config.ConfigurationTable;
  PrinterLine(ctx, kHeadingIndent + Trim(c[1]));
  for (int entry : {0, 2, 3})
    if (!Blank(c[entry])) PrinterLine(ctx, kHeadingIndent + c[entry]);
  std::string town = kHeadingIndent + c[5];
  if (town.size() < static_cast<size_t>(kHeadingWidth)) town.resize(kHeadingWidth, ' ');
  PrinterLine(ctx, ctx.printer.UnderlineOn + town + ctx.printer.UnderlineOff);
}

// Step 5: "LAST,FIRST", or the last name alone, cut to 23.
std::string PrintedName(const CustomerRecord& customer) {
  const std::string first = Trim(customer.FirstName);
  const std::string name = first.empty() ? customer.LastName : customer.LastName + "," + first;
  return name.substr(0, kNameWidth);
}

// The phone form of a customer code, "342-6544OKB", when it begins with a phone number.
std::string PhoneForm(const std::string& code) {
  const std::string digits = code.substr(0, 7);
  if (!(Decimal::ValueOf(NumericPrefix(digits)) > Decimal())) return "";
  return code.substr(0, 3) + "-" + (code.size() > 3 ? code.substr(3, 7) : "");
}

// Today's date as MM/DD/YY from the clock.
std::string TodayShown(Context& ctx) {
  const std::string date = SystemDateText(ctx);  // MM-DD-YYYY
  return date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2);
}

// Step 12: "SPRINGFIELD, IL.  62701-1234", empty without a city.
std::string TownOf(const CustomerRecord& customer) {
  if (Blank(customer.City)) return "";
  std::string postal = Trim(customer.PostalCode);
  if (postal.size() > 5) postal.insert(5, "-");
  return customer.City + ", " + customer.StateCode + ".  " + postal;
}

// Steps 9-12: reference line, name with phone and date, address and the town line.
void PrintCustomer(Context& ctx, const std::string& name) {
  const CustomerRecord& c = ctx.customer;
  const PrinterTexts& p = ctx.printer;
  if (!Flag(ctx, kNoReferenceFlag))
    PrinterLine(ctx, "Ref:" + TextField(c.Reference, 15) + "  Rep:" + TextField(c.Rep, 2) + "  Cs:" +
                         TextField(c.CustomerClass, 2) + "   Rt:" + TextField(c.Route, 6));
  PrinterLine(ctx, TextField(name, 24) + " " + TextField(PhoneForm(c.CustomerCode), 11) + "  " +
                       TextField(TodayShown(ctx), 8));
  if (!Flag(ctx, kNoAddressFlag)) {
    if (!Blank(c.AddressLine1)) PrinterLine(ctx, c.AddressLine1);
    if (!Blank(c.AddressLine2)) PrinterLine(ctx, c.AddressLine2);
  }
  const std::string kind = c.CustomerType == "A" ? "ACCOUNT" : "CASH";
  Now(ctx);
  PrinterLine(ctx, p.UnderlineOn + TextField(TownOf(c), 28) + " " + TextField(kind, 7) + "  " +
                       TextField(ctx.date.ClockText, 8) + p.UnderlineOff);
}

// What the garment lines printed: their count and the sum of their quantities.
struct PrintedItems {
  int lines = 0;
  int quantities = 0;
};

// Step 13: a line for each slot with a category, names and pieces per unit from the price file.
PrintedItems PrintItemLines(Context& ctx) {
  const TicketState& t = ctx.ticket;
  PrintedItems printed;
  OpenCategoryFile(ctx, kCategoryFile);
  for (int slot = 1; slot <= kTicketItems; ++slot) {
    const auto& row = t.ItemTable[slot];
    if (row[CategoryNumber] <= 0) continue;
    CategoryItems items;
    ReadCategoryInto(ctx, kCategoryFile, CategoryRecordNumber(row[ItemDepartment], row[CategoryNumber]), items);
    const int item = row[ItemNumber] >= 1 && row[ItemNumber] <= kCategoryItems ? row[ItemNumber] : 0;
    const int quantity = LineQuantity(row[ItemPieces], item ? items.ItemPieceCounts[item] : 0);
    printed.quantities += quantity;
    const std::string quantityText = quantity > 0 ? CountField(quantity, 4) : "";
    const std::string price = t.ItemPrice[slot].IsZero() ? "" : FormattedAmount(t.ItemPrice[slot], 5, 2);
    PrinterLine(ctx, TextField(quantityText, 4) + " " +
                         TextField(item ? items.ItemNames[item] : "", 25) + " " + TextField(ColorName(row[ColorCode]), 3) +
                         " " + TextField(PatternName(row[PatternCode]), 3) + TextField(price, 8));
    ++printed.lines;
  }
  CloseCategoryFile(ctx, kCategoryFile);
  return printed;
}

// Step 14: the two message lines of the station's message record, after an empty line.
void PrintTicketMessage(Context& ctx, int record) {
  ResolveFileParameters(ctx, kTicketMessageEntry);
  const std::string path = ctx.config.DataPath;
  CloseDataFile(ctx, kTicketMessageFile);
  RecordValues message;
  if (ctx.os.files->Exists(path) && OpenRandomFile(ctx, kTicketMessageFile, path, ctx.config.RecordLength))
    message = ReadRecordValues(ctx, kTicketMessageFile, record);
  CloseDataFile(ctx, kTicketMessageFile);
  ReleaseFile(ctx, path);
  PrinterLine(ctx, "");
  PrinterLine(ctx, kMessageIndent + message.Text(2));
  PrinterLine(ctx, kMessageIndent + message.Text(3));
}

// Steps 16-21: the money under the lines and the ITEMS line with the balance due.
void PrintMoney(Context& ctx, int quantities) {
  TicketState& t = ctx.ticket;
  const PrinterTexts& p = ctx.printer;
  const TicketTotals totals = ItemTotals(t);
  const Decimal& discount = totals.Discount;
  t.TicketTotal = TicketTotalOf(totals, t.SalesTax);
  if (!discount.IsZero() || !t.SalesTax.IsZero() || !t.PrepaidAmount.IsZero())
    PrinterLine(ctx, "                          SUBTOTAL  " + AmountField(totals.ItemTotal));
  if (!discount.IsZero())
    PrinterLine(ctx, "                     " + std::string(discount.IsNegative() ? "SURCHARGE" : " DISCOUNT") +
                         AmountField(-discount));
  if (!t.SalesTax.IsZero()) PrinterLine(ctx, "                          SALES TAX " + AmountField(t.SalesTax));
  if (!t.PrepaidAmount.IsZero()) PrinterLine(ctx, "                     PREPAID  " + AmountField(t.PrepaidAmount));
  PrinterLine(ctx, p.UnderlineOn + CountField(quantities, 4) + " ITEMS " + CountField(t.TicketPieces, 4) +
                       " PCS     TOTAL DUE " + DollarField(t.TicketTotal + t.PrepaidAmount) + p.UnderlineOff);
}

// Step 22: "DUE: MONDAY Dec 28   PM", then the location from column 35.
void PrintDueLine(Context& ctx) {
  std::string weekday, date, halfDay;
  DueTexts(ctx.ticket.DueStamp, weekday, date, halfDay);
  std::string line = "DUE: " + weekday + " " + date + "  " + halfDay;
  if (line.size() < static_cast<size_t>(kLocationColumn - 1)) line.resize(kLocationColumn - 1, ' ');
  PrinterLine(ctx, line + "Lctn:" + ctx.ticket.Location);
}

}  // namespace

void PrintTicket(Context& ctx, int /*mode*/) {
  TicketState& t = ctx.ticket;
  const PrinterTexts& p = ctx.printer;
  const std::string number = RightJustified(t.TicketNumber, 6);
  ShowMessage(ctx, "Printing Ticket ");
  // 1-3. Form, pitch, blank lines, bold.
  PrinterSend(ctx, p.FormLengthTicket);
  PrinterSend(ctx, TicketPitch(ctx));
  for (long n = IntegerValueOf(ctx.config.StationValues[kBlankLinesValue]); n > 0; --n) PrinterLine(ctx, "");
  PrinterSend(ctx, p.BoldOn);
  // 4. The shop.
  if (!Flag(ctx, kNoHeadingFlag)) PrintShopHeading(ctx);
  // 5-7. The customer's name and the department with the ticket number, enlarged.
  const std::string name = PrintedName(ctx.customer);
  PrinterSend(ctx, p.DoubleWideOn);
  if (!Flag(ctx, kNoNameLineFlag)) {
    PrinterLine(ctx, name);
    PrinterLine(ctx, "");
  }
  const int department = t.DepartmentIndex + 1;
  const std::string departmentName =
      department >= 1 && department <= kDepartments ? Trim(ctx.departments.DepartmentName[department]) : "";
  PrinterLine(ctx, p.UnderlineOn + TextField(departmentName, 15) + "  " + number + p.UnderlineOff + p.DoubleWideOff +
                       p.BoldOff);
  // 8-12. The customer.
  PrinterSend(ctx, TicketPitch(ctx));
  PrintCustomer(ctx, name);
  // 13-15. The garment lines, the message, blank lines up to the totals.
  const PrintedItems items = PrintItemLines(ctx);
  int lines = items.lines;
  const long message = IntegerValueOf(ctx.config.StationValues[kMessageValue]);
  if (message > 0 && !Flag(ctx, kNoMessageFlag) && lines < kMessageLineLimit) {
    PrintTicketMessage(ctx, static_cast<int>(message));
    lines += kMessageLines;
  }
  if (!t.PrepaidAmount.IsZero()) ++lines;
  if (HasDiscount(t)) ++lines;
  for (int n = kItemArea - lines; n > 0; --n) PrinterLine(ctx, "");
  // 16-21. The money.
  PrintMoney(ctx, items.quantities);
  // 22. When it is due and where it hangs.
  if (!Flag(ctx, kNoDueLineFlag)) PrintDueLine(ctx);
  // 23. The bar code of ticket number, department digit and "A".
  if (!Flag(ctx, kNoBarCodeFlag)) {
    PrintBarCode(ctx, number + std::to_string(t.DepartmentIndex) + "A", 1, kBarCodeMargin, kBarCodeHeight);
  } else {
    PrinterLine(ctx, "");
    PrinterLine(ctx, "");
  }
  // 24-25. The ticket number enlarged, and the next form.
  PrinterLine(ctx, p.BoldOn + p.DoubleWideOn + "   " + number + p.DoubleWideOff + p.BoldOff);
  PrinterSend(ctx, std::string(1, kFormFeed));
  EndPrinterJob(ctx);
}

}  // namespace tk

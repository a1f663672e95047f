// Mark-in tags over the serial port seam: the tag count, the confirmation, the tag records
// and the tag printer's lock that keeps the strips of two stations apart.
#include "counter/mark_in_tags.h"

#include "context/program_context.h"
#include "counter/ticket_detail.h"
#include "data/ticket_texts.h"
#include "devices/serial_devices.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr char kEsc = 27;
constexpr int kTagRecordWidth = 25;
constexpr int kCountWidth = 10;
constexpr int kTagBaud = 9600;

// A tag printer record: the text through "\                       \" (25 characters) and
// carriage return and line feed.
std::string TagRecord(const std::string& text) {
  return (text + std::string(kTagRecordWidth, ' ')).substr(0, kTagRecordWidth) + "\r\n";
}

// The count line: tags and location, centred in 10 when shorter.
std::string CountText(int tags, const std::string& location) {
  std::string text = std::to_string(tags) + " " + Trim(location);
  if (text.size() < static_cast<size_t>(kCountWidth)) text = std::string((kCountWidth - text.size() + 1) / 2, ' ') + text;
  return text;
}

}  // namespace

int TagCount(Context& ctx) {
  int tags = 0;
  for (int slot = 1; slot <= kTicketItems; ++slot) {
    const auto& line = ctx.ticket.ItemTable[slot];
    const int department = line[ItemDepartment];
    if (line[ItemPieces] <= 0) continue;
    if (department >= 1 && department <= kDepartments && ctx.departments.NoMarkInTags[department] != 0) continue;
    tags += line[ItemPieces];
  }
  return tags;
}

std::string TagStrip(Context& ctx, int tags) {
  const TicketState& t = ctx.ticket;
  const CustomerRecord& c = ctx.customer;
  std::string weekday, date, halfDay;
  DueTexts(t.DueStamp, weekday, date, halfDay);
  const std::string start = std::string{kEsc, 'R', 30, 16} + std::string(16, 18);
  const std::string feed(5, '\n');
  const std::string end = std::string{16, kEsc, 'Z'};
  const std::string name = " " + Trim(c.LastName.substr(0, 10)) + ", " + c.FirstName.substr(0, 5);
  const std::string due = weekday.substr(0, 3) + "  " + date + "  " + halfDay;
  const std::string count = CountText(tags, t.Location);
  std::string bytes = TagRecord(start);
  for (int i = 0; i < tags; ++i) {
    bytes += TagRecord(feed + char(14) + count);
    bytes += TagRecord(char(14) + t.TicketNumber);
    bytes += TagRecord(std::string{kEsc, '8'} + name);
    bytes += TagRecord(std::string{'\n', kEsc, '8'} + due);
    bytes += TagRecord(end);
  }
  return bytes;
}

void PrintTags(Context& ctx, int port) {
  // 1. The tags.
  const int tags = TagCount(ctx);
  if (tags == 0) return;
  // 2. Many tags are confirmed first.
  if (tags > IntegerValueOf(ctx.config.StationValues[kTagConfirmValue])) {
    SoundBell(ctx);
    for (;;) {
      ShowMessage(ctx, "* You Are About To Print " + std::to_string(tags) + " Tags *");
      ShowPrompt(ctx, "Proceed? (Y,N)");
      InputField(ctx, 17, 25, "L", 1, 0);
      const std::string answer = UpperCase(ctx.screen.FieldResult);
      if (answer == "N") return;
      if (answer == "Y") break;
    }
  }
  // 3-7. The strip, written whole while this station holds the tag printer. The lock is
  // waited for: the other station holds it only while its strip goes out, and a strip
  // written without it would be interleaved with the other one on the tags.
  ShowMessage(ctx, "Printing Mark-In Tags");
  const std::string strip = TagStrip(ctx, tags);
  int status = 0;
  LogRecord(ctx, status, kCustomerMasterFile, kTagPrinterLockRecord);
  LockSetWaiting(ctx, status);
  SendToSerialPort(ctx, port, strip);
  ClearRecord(ctx, status, kCustomerMasterFile, kTagPrinterLockRecord);
}

void PrintMarkInTags(Context& ctx, int mode) {
  // 1-3. The printer, its port and the port's set-up.
  if (ctx.config.StationFlags[kTagPrinterOffFlag] != 0) {
    ShowMessage(ctx, "* Tag Printer Disabled *");
    WaitEsc(ctx);
    return;
  }
  int port = 0;
  DevicePort(ctx, kTagPrinterDevice, port);
  if (port == 0) {
    ShowMessage(ctx, "* Tag Printer Not Assigned COM Port *");
    WaitEsc(ctx);
    return;
  }
  if (!SetSerialPort(ctx, port, kTagBaud, "N", 8, 1)) return;
  // 4. The drop-in's ticket.
  if (mode == 2) {
    PrintTags(ctx, port);
    return;
  }
  // 5. Tickets asked for, one after another.
  for (;;) {
    if (!AskAndShowTicket(ctx)) return;
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Ready Mark-In Tag Printer...Press <->");
    if (WaitHyphenOrEsc(ctx, 40)) PrintTags(ctx, port);
  }
}

}  // namespace tk

// Flow tests of mark-in tags and bin requests on the bytes a pseudo-terminal receives as the
// tag printer (COM1) and the bin controller (COM3): the tag records of a ticket, departments
// without tags, the confirmation of many tags, the controller units of rack numbers and the
// question before sending again.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "counter/mark_in_tags.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "output/bin_requests.h"
#include "platform/key_texts.h"
#include "serial/pseudo_terminal.h"
#include "shell/start_up.h"
#include "text/text_justify.h"

namespace tk {
namespace {

const std::string kTagEsc = "\x1b";

class SerialOutputFlow : public DeskShop {
 protected:
  void Start() {
    WriteFile("tkhost.cfg", "serial.1 = " + tags.Path() + "\nserial.3 = " + controller.Path() + "\n");
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ctx->config.ConfigurationTable[8] = "011200230000";
    ctx->config.StationValues[kTagConfirmValue] = "20";
    ctx->customer.LastName = "OKAFOR";
    ctx->customer.FirstName = "BENJAMIN";
  }
  // The current ticket: 3 shirts (department 2) and a two-piece suit (department 1).
  void ShirtsAndSuit(const std::string& location) {
    TicketState& t = ctx->ticket;
    t.TicketNumber = "123456";
    t.DueStamp = "12242618";
    t.Location = location;
    t.ItemTable[1][ItemNumber] = 1;
    t.ItemTable[1][ItemPieces] = 3;
    t.ItemTable[1][ItemDepartment] = 2;
    t.ItemTable[2][ItemNumber] = 2;
    t.ItemTable[2][ItemPieces] = 2;
    t.ItemTable[2][ItemDepartment] = 1;
  }
  static std::string Record(const std::string& text) {
    return (text + std::string(25, ' ')).substr(0, 25) + "\r\n";
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) console->PushKeys({k});
  }
  // Puts an open ticket with a location into the ticket master; its record number.
  int AddTicket(const std::string& number, const std::string& location) {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = "3426544OKB";
    t.NameKey = "OKAFOR BEN";
    t.TicketNumber = number;
    t.Location = location;
    t.DiscountRate = *Decimal::Parse("1");
    EXPECT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    return t.CurrentTicketRecord;
  }

  PseudoTerminal tags, controller;
};

TEST_F(SerialOutputFlow, ShirtsAndASuitPrintFiveIdenticalTags) {
  Start();
  ShirtsAndSuit("12");
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  std::string expected = Record(kTagEsc + "R\x1e\x10" + std::string(16, '\x12'));
  for (int i = 0; i < 5; ++i)
    expected += Record("\n\n\n\n\n\x0e   5 12") + Record("\x0e" "123456") + Record(kTagEsc + "8 OKAFOR, BENJA") +
                Record("\n" + kTagEsc + "8THU  Dec 24   PM") + Record("\x10" + kTagEsc + "Z");
  EXPECT_EQ(tags.Received(expected.size()), expected);
  EXPECT_FALSE(tags.MasterHasBytes());
  EXPECT_EQ(Trim(console->Row(22)), "Printing Mark-In Tags");
  // The port was set to 9600 baud, 8 data bits, no parity.
  termios set;
  ASSERT_EQ(tcgetattr(tags.Slave(), &set), 0);
  EXPECT_EQ(cfgetospeed(&set), B9600);
}

TEST_F(SerialOutputFlow, DepartmentsWithoutTagsAddNone) {
  Start();
  ShirtsAndSuit("A7");
  ctx->departments.NoMarkInTags[1] = 1;
  EXPECT_EQ(TagCount(*ctx), 3);
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  const std::string strip = tags.Received(27 + 3 * 5 * 27);
  EXPECT_EQ(strip.substr(27, 27), Record("\n\n\n\n\n\x0e   3 A7"));
  // A ticket whose every line is of such a department prints and shows nothing.
  Start();
  ShirtsAndSuit("A7");
  ctx->departments.NoMarkInTags[1] = ctx->departments.NoMarkInTags[2] = 1;
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  EXPECT_FALSE(tags.MasterHasBytes());
  EXPECT_EQ(Trim(console->Row(22)), "");
}

TEST_F(SerialOutputFlow, ManyTagsAreConfirmedFirst) {
  Start();
  ShirtsAndSuit("12");
  ctx->ticket.ItemTable[1][ItemPieces] = 23;
  // "N" prints none; a wrong answer is asked again.
  Keys({"81", "78"});
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  EXPECT_EQ(Trim(console->Row(22)), "* You Are About To Print 25 Tags *");
  EXPECT_EQ(console->Text(25, 1, 14), "Proceed? (Y,N)");
  EXPECT_EQ(console->Beeps(), 1);
  EXPECT_FALSE(tags.MasterHasBytes());
  // "Y" prints all 25.
  Start();
  ShirtsAndSuit("12");
  ctx->ticket.ItemTable[1][ItemPieces] = 23;
  Keys({"89"});
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  const std::string strip = tags.Received(27 + 25 * 5 * 27);
  EXPECT_EQ(strip.size(), static_cast<size_t>(27 + 25 * 5 * 27));
  EXPECT_EQ(strip.substr(27, 27), Record("\n\n\n\n\n\x0e   25 12"));
}

TEST_F(SerialOutputFlow, PrinterOffOrNotAssignedPrintsNothing) {
  struct Case {
    const char* name;
    int flag;
    const char* devices;
    const char* message;
  } cases[] = {
      {"switched off", 1, "011200230000", "* Tag Printer Disabled *"},
      {"not assigned", 0, "010000230000", "* Tag Printer Not Assigned COM Port *"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ShirtsAndSuit("12");
    ctx->config.StationFlags[kTagPrinterOffFlag] = c.flag;
    ctx->config.ConfigurationTable[8] = c.devices;
    ASSERT_NE(RunUntilEnd([](Context& x) { PrintMarkInTags(x, 2); }).exitStatus, -1);  // waits for Esc
    EXPECT_EQ(Trim(console->Row(22)), c.message);
    EXPECT_FALSE(tags.MasterHasBytes());
  }
}

TEST_F(SerialOutputFlow, MissingTagPrinterIsNamedAndTheCounterGoesOn) {
  WriteFile("tkhost.cfg", "serial.1 = /dev/no-such-tag-printer\n");
  Open();
  ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  ctx->config.ConfigurationTable[8] = "011200000000";
  ShirtsAndSuit("12");
  // The device file and why it cannot be used on the notice line, while Esc is awaited.
  ASSERT_NE(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
  EXPECT_NE(console->Row(23).find("/dev/no-such-tag-printer"), std::string::npos) << console->Row(23);
  EXPECT_EQ(Trim(console->Row(25)).substr(0, 23), "* COM1 Cannot Be Used *");
  console->PushKeys({kEsc});
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 2); }).exitStatus, -1);
}

// The Helpers function: a ticket asked for and shown, its tags printed on <->, then the next
// ticket is asked for; Esc leaves with nothing locked.
TEST_F(SerialOutputFlow, HelpersFunctionPrintsTheTagsOfTicketsAskedFor) {
  Start();
  const int record = AddTicket("4711", "B3");
  ReadTicket(*ctx, record);
  ctx->ticket.ItemTable[1][ItemNumber] = 1;
  ctx->ticket.ItemTable[1][ItemPieces] = 2;
  ctx->ticket.ItemTable[1][ItemDepartment] = 1;
  ASSERT_TRUE(WriteTicket(*ctx, record));
  ClearTicket(*ctx);
  ClearCustomer(*ctx);
  console->Type("4711");
  Keys({kCr, "65", kHyphen});
  ASSERT_NE(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 1); }).exitStatus, -1);
  const std::string strip = tags.Received(27 + 2 * 5 * 27);
  EXPECT_EQ(strip.substr(27, 27), Record("\n\n\n\n\n\x0e   2 B3"));
  EXPECT_EQ(strip.substr(2 * 27, 27), Record("\x0e" "  4711"));
  EXPECT_EQ(strip.substr(3 * 27, 27), Record(kTagEsc + "8 OKAFOR, BENJA"));
  EXPECT_EQ(console->Text(25, 1, 8), "TICKET #");  // the next ticket
  // Esc at the ready prompt prints nothing; Esc at the ticket prompt ends.
  Start();
  console->Type("4711");
  Keys({kCr, kEsc, kEsc});
  ASSERT_EQ(RunUntilEnd([](Context& c) { PrintMarkInTags(c, 1); }).exitStatus, -1);
  EXPECT_FALSE(tags.MasterHasBytes());
}

TEST_F(SerialOutputFlow, BinRequestsGoToTheUnitOfTheirRack) {
  Start();
  ctx->config.ConfigurationTable[13] = "100";
  ctx->config.ConfigurationTable[14] = "200";
  ctx->config.ConfigurationTable[15] = "300";
  std::vector<int> selected = {AddTicket("1", "7"), AddTicket("2", "150"), 0, AddTicket("3", "A12"),
                               AddTicket("4", "250"), AddTicket("5", "350"), AddTicket("6", "")};
  ClearTicket(*ctx);
  ctx->ticket.TicketNumber = "999";
  int sent = 0;
  Keys({kEsc});
  ASSERT_EQ(RunUntilEnd([&](Context& c) { SendBinRequests(c, selected, sent); }).exitStatus, -1);
  const std::string expected = std::string("\x04" "11s\x02" "F0007A\x03\r\n") + "\x04" "22s\x02" "F0150A\x03\r\n" +
                               "\x04" "33s\x02" "F0250A\x03\r\n" + "\x04" "11s\x02" "F0350A\x03\r\n";
  EXPECT_EQ(controller.Received(expected.size()), expected);
  EXPECT_FALSE(controller.MasterHasBytes());
  EXPECT_EQ(sent, 4);
  EXPECT_EQ(Trim(console->Row(22)), "( 4 ) Bin Locations Now Queued at Controller");
  EXPECT_EQ(ctx->ticket.TicketNumber, "999");  // the current ticket as it was
  termios set;
  ASSERT_EQ(tcgetattr(controller.Slave(), &set), 0);
  EXPECT_EQ(cfgetospeed(&set), B4800);
  // Sending again is asked first; "N" sends nothing, "Y" sends them all again.
  Keys({"78"});
  ASSERT_EQ(RunUntilEnd([&](Context& c) { SendBinRequests(c, selected, sent); }).exitStatus, -1);
  EXPECT_EQ(Trim(console->Row(22)), "* ( 4) Bin Locations Already Sent *");
  EXPECT_EQ(console->Text(25, 1, 18), "Send Again (Y,N) ?");
  EXPECT_FALSE(controller.MasterHasBytes());
  EXPECT_EQ(sent, 4);
  Keys({"89", kEsc});
  ASSERT_EQ(RunUntilEnd([&](Context& c) { SendBinRequests(c, selected, sent); }).exitStatus, -1);
  EXPECT_EQ(controller.Received(expected.size()), expected);
  EXPECT_EQ(sent, 4);
}

TEST_F(SerialOutputFlow, NoControllerOrNothingToSend) {
  Start();
  ctx->config.ConfigurationTable[8] = "011200000000";
  int sent = 0;
  std::vector<int> selected = {AddTicket("1", "7")};
  Keys({kEsc});
  ASSERT_EQ(RunUntilEnd([&](Context& c) { SendBinRequests(c, selected, sent); }).exitStatus, -1);
  EXPECT_EQ(Trim(console->Row(22)), "* Controller Not Assigned A COM Port *");
  // The second unit code is tried when the first is not assigned.
  Start();
  ctx->config.ConfigurationTable[8] = "010000002400";
  WriteFile("tkhost.cfg", "serial.4 = " + controller.Path() + "\n");
  Open();
  ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  ctx->config.ConfigurationTable[8] = "010000002400";
  selected = {AddTicket("2", "B4")};
  Keys({kEsc});
  ASSERT_EQ(RunUntilEnd([&](Context& c) { SendBinRequests(c, selected, sent); }).exitStatus, -1);
  EXPECT_EQ(Trim(console->Row(22)), "* No Bin Locations selected for Pick-Up *");
  EXPECT_EQ(sent, 0);
  EXPECT_FALSE(controller.MasterHasBytes());
}

}  // namespace
}  // namespace tk

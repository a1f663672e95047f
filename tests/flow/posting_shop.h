// Test fixture of the owner's reports: the money fixture with an account customer on file,
// postings made through the counter's own PostTransaction with the ticket and payment
// fields a transaction leaves (a drop-in, an adjust, a void, a pick-up paid or billed, a
// prepayment, a drawer exchange), and the shop tool run on the shop at a fixed moment.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "counter/posting.h"
#include "counter_shop.h"

namespace tk {

// One posting as a transaction leaves the ticket and payment fields before it posts.
struct PostingLine {
  const char* code;
  const char* number;
  const char* total;
  const char* prepaid = "0";
  const char* method = "";
  const char* tendered = "0";
  const char* change = "0";
  const char* reference = "";
  int department = 0;
  int pieces = 0;
  const char* tax = "0";
  const char* station = "1";
  int clerk = 7;
  const char* stamp = "1222261000";
  const char* customer = "5550000";
};

class PostingShop : public CounterShop {
 protected:
  void SetUp() override {
    CounterShop::SetUp();
    StartCounter();
    CustomerRecord account = Customer("5550000", "ADEYEMI", "TOLU");
    account.CustomerType = "A";
    ctx->customerLookUp.CurrentCustomerRecord = AddCustomer(account);
    ctx->customer = account;
  }
  void Post(const PostingLine& s) {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    const std::string code = s.code;
    t.TicketStatus = code == "1" || code == "4" ? kTicketOpen : code == "5" ? kTicketVoided : kTicketPickedUp;
    t.CustomerCode = s.customer;
    t.NameKey = "ADEYEMI TO";
    t.TicketNumber = s.number;
    t.DepartmentIndex = s.department;
    t.TicketPieces = s.pieces;
    t.TicketTotal = Money(s.total);
    t.PrepaidAmount = Money(s.prepaid);
    t.SalesTax = Money(s.tax);
    t.DiscountRate = Money("1");
    TransactionState& x = ctx->transaction;
    x = TransactionState{};
    x.TransactionCode = s.code;
    x.PayMethod = s.method;
    x.PayReference = s.reference;
    x.AmountTendered = Money(s.tendered);
    x.ChangeGiven = Money(s.change);
    ctx->config.ConfigurationTable[7] = s.station;
    ctx->shell.OperatorId = s.clerk;
    ctx->date.Stamp = s.stamp;
    ASSERT_EQ(RunUntilEnd([](Context& c) { PostTransaction(c); }).exitStatus, -1);
  }
  // A drawer exchange of a kind, as the cash drawer posts it (a cashed check: a total of 0
  // and its amount as the change).
  void Exchange(int kind, const char* total, const char* change = "0", const char* station = "1") {
    ClearTicket(*ctx);
    ctx->ticket.DepartmentIndex = kind;
    ctx->ticket.TicketNumber = std::to_string(kind);
    ctx->ticket.TicketTotal = Money(total);
    ctx->transaction = TransactionState{};
    ctx->transaction.PayMethod = std::to_string(kind);
    ctx->transaction.ChangeGiven = Money(change);
    ctx->transaction.TransactionCode = "9";
    ctx->config.ConfigurationTable[7] = station;
    ctx->shell.OperatorId = 7;
    ctx->date.Stamp = "1222261100";
    ASSERT_EQ(RunUntilEnd([](Context& c) { PostTransaction(c); }).exitStatus, -1);
  }
  // Runs "tkshop COMMAND" with the arguments at 2026-12-22 18:00: what it wrote to standard
  // output and standard error, and its exit status.
  std::string RunTool(const std::string& commandAndArguments, int& status) {
    const std::string tool = std::string(TK_BIN_DIR) + "/tkshop";
    std::string out;
    FILE* pipe = popen(("TK_NOW='2026-12-22 18:00' " + tool + " " + commandAndArguments + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pipe ? WEXITSTATUS(pclose(pipe)) : -1;
    return out;
  }
};

}  // namespace tk

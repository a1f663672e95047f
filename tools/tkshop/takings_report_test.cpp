// Tests of the takings report over a day posted in a started demo shop: drop-ins,
// prepayments, pick-ups by cash, check and card, a billed pick-up, a void with its same-day
// prepayment reversal, each drawer exchange, two stations and operators, and a posting of
// the day before that must not count; every total worked out by hand. Then the command.
#include "takings_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "counter/posting.h"
#include "flow/counter_shop.h"
#include "text/text_justify.h"

namespace tk {
namespace {

class TakingsDay : public CounterShop {
 protected:
  void SetUp() override {
    CounterShop::SetUp();
    StartCounter();
    CustomerRecord account = Customer("5550000", "ADEYEMI", "TOLU");
    account.CustomerType = "A";
    ctx->customerLookUp.CurrentCustomerRecord = AddCustomer(account);
    ctx->customer = account;
  }
  // Posts a transaction of a ticket with the payment fields, at a station and operator.
  void Post(const char* code, const char* number, const char* total, const char* prepaid, const char* method,
            const char* tendered = "0", const char* change = "0", const std::string& station = "1",
            int clerk = 7, const std::string& stamp = "1222261000") {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = 2;
    t.CustomerCode = "5550000";
    t.NameKey = "ADEYEMI TO";
    t.TicketNumber = number;
    t.TicketTotal = Money(total);
    t.PrepaidAmount = Money(prepaid);
    t.DiscountRate = Money("1");
    TransactionState& x = ctx->transaction;
    x.TransactionCode = code;
    x.PayMethod = method;
    x.PayReference.clear();
    x.AmountTendered = Money(tendered);
    x.ChangeGiven = Money(change);
    ctx->config.ConfigurationTable[7] = station;
    ctx->shell.OperatorId = clerk;
    ctx->date.Stamp = stamp;
    ASSERT_EQ(RunUntilEnd([](Context& c) { PostTransaction(c); }).exitStatus, -1);
  }
  void PostTheDay() {
    Post("1", "1001", "30", "0", "", "0", "0", "3", 4);                // drop-in: no money
    Post("6", "1002", "18", "-15", "1", "20", "5");                     // prepaid 15 cash
    Post("6", "1003", "20", "-20", "3", "20");                          // prepaid 20 by card
    Post("3", "1001", "30", "0", "1", "50", "20");                      // picked up, 30 cash
    Post("3", "1004", "25", "-5", "2", "20", "0", "2", 9);              // 20 by check, station 2
    Post("3", "1005", "12.5", "0", "3", "12.5", "0", "2", 9);           // 12.50 by card, station 2
    Post("8", "1006", "40", "0", "1");                                  // billed 40
    Post("5", "1002", "18", "-15", "1", "0", "0", "3", 4);              // void of 1002 ...
    Post("6", "1002", "18", "15", "1", "-15");                          // ... its prepayment taken back
    Post("3", "1007", "99", "0", "1", "99", "0", "1", 7, "1221261700"); // the day before
  }
};

TEST_F(TakingsDay, EveryTotalOfTheDay) {
  PostTheDay();
  // Drawer exchanges carry their kind as department index and pay method.
  for (auto [kind, total, change] : {std::tuple{1, "0", "0"}, {2, "100", "0"}, {3, "-50", "0"}, {4, "-7.5", "0"},
                                     {5, "0", "75"}}) {
    ClearTicket(*ctx);
    ctx->ticket.DepartmentIndex = kind;
    ctx->ticket.TicketNumber = std::to_string(kind);
    ctx->ticket.TicketTotal = Money(total);
    ctx->transaction = TransactionState{};
    ctx->transaction.PayMethod = std::to_string(kind);
    ctx->transaction.ChangeGiven = Money(change);
    ctx->transaction.TransactionCode = "9";
    ctx->config.ConfigurationTable[7] = "1";
    ctx->shell.OperatorId = 7;
    ctx->date.Stamp = "1222261100";
    ASSERT_EQ(RunUntilEnd([](Context& c) { PostTransaction(c); }).exitStatus, -1);
  }
  const Takings t = SumTakings(Transactions(), "122226");
  // Cash: 15 prepaid + 30 picked up - 15 taken back; checks 20; cards 20 + 12.50.
  EXPECT_EQ(t.cash.count, 3);
  EXPECT_EQ(t.cash.amount, Money("30"));
  EXPECT_EQ(t.checks.count, 1);
  EXPECT_EQ(t.checks.amount, Money("20"));
  EXPECT_EQ(t.cards.count, 2);
  EXPECT_EQ(t.cards.amount, Money("32.5"));
  EXPECT_EQ(t.otherMethods.count, 0);
  EXPECT_EQ(t.billed.count, 1);
  EXPECT_EQ(t.billed.amount, Money("40"));
  const char* amounts[6] = {"", "0", "100", "-50", "-7.5", "75"};
  for (int kind = 1; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(t.exchanges[kind].count, 1);
    EXPECT_EQ(t.exchanges[kind].amount, Money(amounts[kind]));
  }
  EXPECT_EQ(t.voids.count, 1);
  EXPECT_EQ(t.voids.amount, Money("18"));
  // The drawer: 30 cash + 100 - 50 - 7.50 - 75 paid for the check; checks 20 + 75.
  EXPECT_EQ(t.drawerCash, Money("-2.5"));
  EXPECT_EQ(t.drawerChecks, Money("95"));
  // Station 1 (operator 7) took 15 + 20 + 30 - 15 and billed 40; station 2 (operator 9) 32.50.
  ASSERT_EQ(t.stations.size(), 2u);
  EXPECT_EQ(t.operators.size(), 2u);  // none for the drop-in's and the void's operator alone
  EXPECT_EQ(t.stations.at("1").taken.count, 4);
  EXPECT_EQ(t.stations.at("1").taken.amount, Money("50"));
  EXPECT_EQ(t.stations.at("1").billed.amount, Money("40"));
  EXPECT_EQ(t.stations.at("1").drawer.count, 5);
  EXPECT_EQ(t.stations.at("1").drawer.amount, Money("-32.5"));
  EXPECT_EQ(t.stations.at("2").taken.amount, Money("32.5"));
  EXPECT_EQ(t.operators.at(9).taken.count, 2);
  EXPECT_EQ(t.operators.at(7).taken.amount, Money("50"));
  // The day before alone.
  const Takings before = SumTakings(Transactions(), "122126");
  EXPECT_EQ(before.cash.amount, Money("99"));
  EXPECT_EQ(before.checks.count, 0);

  // The lines the owner reads, and the CSV rows.
  const std::string text = TakingsText(t);
  for (const std::string& line :
       {std::string("Takings of 12/22/26\n"), "Cash taken" + std::string(14, ' ') + "    3       30.00\n",
        "Cards taken" + std::string(13, ' ') + "    2       32.50\n",
        "Total taken" + std::string(13, ' ') + "    6       82.50\n",
        "  Cash Check" + std::string(12, ' ') + "    1       75.00\n",
        "Cash in the drawer" + std::string(13, ' ') + "     -2.50\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  const std::string csv = TakingsCsv(t);
  for (const char* row : {"taken,cash,3,30.00\n", "billed,charges,1,40.00\n", "drawer exchange,Remove Cash,1,-50.00\n",
                          "drawer,checks,0,95.00\n", "station taken,2,2,32.50\n", "operator billed,7,1,40.00\n"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\nin\n" << csv;
}

TEST_F(TakingsDay, CommandReadsTheShopsTransactionFile) {
  PostTheDay();
  const std::string tool = std::string(TK_BIN_DIR) + "/tkshop";
  auto run = [&](const std::string& arguments, int& status) {
    std::string out;
    FILE* pipe = popen((tool + " takings " + arguments + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pipe ? WEXITSTATUS(pclose(pipe)) : -1;
    return out;
  };
  int status = 0;
  std::string out = run(dir + " --date 12/21/26 --csv", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("taken,cash,1,99.00\n"), std::string::npos) << out;
  out = run(dir + " --date 12/22/26", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("Checks taken" + std::string(12, ' ') + "    1       20.00\n"), std::string::npos) << out;
  out = run(dir + " --date 13/01/26", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("MM/DD/YY"), std::string::npos);
  out = run(dir + "/nowhere", status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace tk

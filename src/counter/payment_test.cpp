// Tests of the payment dialogues through the headless console: the amount rounded in the
// caller's value, the change of exact, larger and smaller amounts, nothing due, the check
// number's reference, cancelling, screen slot 1 put back, and the drawer pulsed only on a
// confirmed payment.
#include "counter/payment.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_texts.h"
#include "serial/serial_context.h"
#include "ui/screen.h"

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

const std::vector<std::string> kPulse = {"open /dev/drawer", "rts on", "hold 100 ms", "rts off"};

struct Payment : SerialContext {
  Payment() : SerialContext("serial.3 = /dev/drawer") {
    ctx.config.ConfigurationTable[7] = "1";
    ctx.config.ConfigurationTable[8] = "010000200000";  // drawer on COM3
    // Something on the screen for the dialogues to cover and put back.
    for (int row = 2; row <= 25; ++row) ShowAt(ctx, row, 1, std::string(80, static_cast<char>('A' + row % 26)), 3);
    before = console.Video();
  }
  // Types each text (a key name in braces is that key) and runs body; true when it returned.
  bool Run(const std::vector<std::string>& keys, void (*body)(Context&, Decimal&), Decimal& due) {
    for (const std::string& k : keys) {
      if (k == "{CR}") console.PushKeys({kCr});
      else if (k == "{ESC}") console.PushKeys({kEsc});
      else if (k == "{PLUS}") console.PushKeys({kPlus});
      else console.Type(k);
    }
    return RunUntilEnd([&] { body(ctx, due); }).exitStatus == -1;
  }
  // Whether the cells of rows top-bottom, columns left-right are as they were before.
  bool RegionAsBefore(int top, int left, int bottom, int right) {
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column)
        for (int byte = 0; byte < 2; ++byte) {
          const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + byte);
          if (console.Video()[at] != before[at]) return false;
        }
    return true;
  }
  static void Tender(Context& c, Decimal& due) { TakeTender(c, "Amount Tendered", due); }
  static void Method(Context& c, Decimal& due) { ChoosePaymentMethod(c, due); }
  VideoMemory before;
};

TEST(TakeTender, ChangeOfEachAmountAndTheDrawerOnConfirmation) {
  struct Case {
    const char* name;
    const char* due;
    std::vector<std::string> keys;  // up to and with the Enter at the verify step
    const char* tendered;
    const char* change;
    const char* tenderedLine;  // rows 19 and 20 of the window, at column 2
    const char* changeLine;
  } cases[] = {
      {"exact amount", "12.35", {"{CR}", "{CR}"}, "12.35", "0", "        Tendered:   12.35",
       "          CHANGE:    0.00"},
      {"twenty for 12.35", "12.35", {"20", "{CR}", "{CR}"}, "20", "7.65", "        Tendered:   20.00",
       "          CHANGE:    7.65"},
      {"ten for 12.35", "12.35", {"10", "{CR}", "{CR}"}, "10", "-2.35", "        Tendered:   10.00",
       "          CHANGE:   -2.35"},
      {"amount due of three decimals", "12.345", {"{CR}", "{CR}"}, "12.35", "0", "        Tendered:   12.35",
       "          CHANGE:    0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopped at the finishing key: the window as the clerk sees it.
    {
      Payment p;
      Decimal due = D(c.due);
      EXPECT_FALSE(p.Run(c.keys, Payment::Tender, due));
      EXPECT_EQ(p.console.Text(16, 2, 25), "Verify Change            ");
      EXPECT_EQ(p.console.Text(18, 2, 25), "Cash Balance Due:   12.35");
      EXPECT_EQ(p.console.Text(19, 2, 25), c.tenderedLine);
      EXPECT_EQ(p.console.Text(20, 2, 25), c.changeLine);
      EXPECT_EQ(p.console.Text(25, 1, 19), "Finished, Press <+>");
      EXPECT_EQ(p.events, kPulse);
    }
    Payment p;
    Decimal due = D(c.due);
    std::vector<std::string> keys = c.keys;
    keys.push_back("X");  // ignored by the finishing key
    keys.push_back("{PLUS}");
    ASSERT_TRUE(p.Run(keys, Payment::Tender, due));
    EXPECT_EQ(due, D("12.35"));
    EXPECT_EQ(p.ctx.transaction.AmountTendered, D(c.tendered));
    EXPECT_EQ(p.ctx.transaction.ChangeGiven, D(c.change));
    EXPECT_EQ(p.ctx.screen.FieldResult, "PLUS");
    EXPECT_EQ(p.events, kPulse);
    EXPECT_TRUE(p.RegionAsBefore(15, 1, 23, 27));  // slot 1 put back exactly
    EXPECT_EQ(p.console.KeysLeft(), 0);
  }
}

TEST(TakeTender, EscapesAndNothingDue) {
  struct Case {
    const char* name;
    const char* due;
    std::vector<std::string> keys;
    const char* ending;
    bool pulsed;
  } cases[] = {
      {"Esc at the amount", "12.35", {"{ESC}"}, "ESC", false},
      {"Esc at verify asks the amount again", "12.35", {"20", "{CR}", "{ESC}", "{ESC}"}, "ESC", false},
      {"nothing due: Esc at verify", "0", {"{ESC}"}, "ESC", false},
      {"nothing due: Enter at verify opens nothing", "0", {"{CR}", "{PLUS}"}, "PLUS", false},
      {"a refund is not money due", "-5", {"{CR}", "{PLUS}"}, "PLUS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Payment p;
    Decimal due = D(c.due);
    ASSERT_TRUE(p.Run(c.keys, Payment::Tender, due));
    EXPECT_EQ(p.ctx.screen.FieldResult, c.ending);
    EXPECT_TRUE(p.ctx.transaction.AmountTendered.IsZero());
    EXPECT_TRUE(p.ctx.transaction.ChangeGiven.IsZero());
    EXPECT_EQ(p.events.empty(), !c.pulsed);
    EXPECT_TRUE(p.RegionAsBefore(15, 1, 23, 27));
    EXPECT_EQ(p.console.KeysLeft(), 0);
  }
  // Nothing due: no amount is asked, the verify step shows a zero balance.
  Payment p;
  Decimal due;
  EXPECT_FALSE(p.Run({}, Payment::Tender, due));
  EXPECT_EQ(p.console.Text(18, 2, 25), "Cash Balance Due:    0.00");
  EXPECT_EQ(p.console.Text(25, 1, 27), "VERIFY - then press <Enter>");
  EXPECT_EQ(p.console.Text(22, 38, 7), " <Esc> ");
}

TEST(TakeTender, AmountPromptAndStationWithoutDrawer) {
  Payment p;
  Decimal due = D("12.35");
  EXPECT_FALSE(p.Run({}, Payment::Tender, due));
  EXPECT_EQ(p.console.Text(25, 1, 19), "AMOUNT TENDERED? $$");
  EXPECT_EQ(p.console.Text(25, 21, 8), "_____.__");
  EXPECT_EQ(p.console.Text(16, 2, 25), "Amount Tendered          ");
  EXPECT_EQ(p.console.Text(22, 7, 36), "<Enter>=Exact Amount           <Esc>");
  Payment off;
  off.ctx.config.StationFlags[11] = -1;
  ASSERT_TRUE(off.Run({"{CR}", "{CR}", "{PLUS}"}, Payment::Tender, due));
  EXPECT_TRUE(off.events.empty());
}

TEST(ChoosePaymentMethod, MethodsAndTheirReferences) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* method;
    std::string reference;
    const char* ending;
  } cases[] = {
      {"cash", {"1"}, "1", std::string(12, ' ') + "CASH", ""},
      {"bank check 123", {"2", "123", "{CR}"}, "2", std::string(13, ' ') + "123", ""},
      {"card: only its last four digits kept", {"3", "4111222233334444"}, "3", "************4444", ""},
      {"check 4111222233334444 as typed", {"2", "4111222233334444"}, "2", "4111222233334444", ""},
      {"Esc at the card number asks the method again", {"3", "{ESC}", "1"}, "1",
       std::string(12, ' ') + "CASH", ""},
      {"empty check number", {"2", "{CR}"}, "2", std::string(16, ' '), ""},
      {"Esc at the number asks the method again", {"2", "{ESC}", "1"}, "1", std::string(12, ' ') + "CASH", ""},
      {"Esc at the method", {"{ESC}"}, "", "", "ESC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Payment p;
    Decimal due = D("12.345");
    ASSERT_TRUE(p.Run(c.keys, Payment::Method, due));
    EXPECT_EQ(due, D("12.35"));
    EXPECT_EQ(p.ctx.transaction.PayMethod, c.method);
    EXPECT_EQ(p.ctx.transaction.PayReference, c.reference);
    EXPECT_EQ(p.ctx.screen.FieldResult, c.ending);
    EXPECT_TRUE(p.RegionAsBefore(13, 1, 21, 28));
    EXPECT_TRUE(p.events.empty());
  }
  // The menu as it waits: the rounded amount in its title, two rows per item.
  Payment p;
  Decimal due = D("12.345");
  EXPECT_FALSE(p.Run({}, Payment::Method, due));
  EXPECT_EQ(p.console.Text(14, 2, 25), "Cash Balance Due:   12.35");
  EXPECT_EQ(p.console.Text(16, 2, 25), "1  Cash                  ");
  EXPECT_EQ(p.console.Text(18, 2, 25), "2  Bank Check            ");
  EXPECT_EQ(p.console.Text(20, 2, 25), "3  Credit Card           ");
  EXPECT_EQ(p.console.Text(25, 1, 21), "Select Payment Method");
}

TEST(MaskedCardNumber, LastFourDigitsInTheFieldsWidth) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"4111111111111111", "************1111"},
      {"378282246310005", " ***********0005"},  // 15 digits: right-justified like any reference
      {"  5500 0000 0004", "  **********0004"},  // blanks around the typed text trimmed
      {"4111-1111-1111-1", "************1111"},  // separators masked with the rest
      {"1234", "            1234"},
      {"12", "              12"},
      {"", "                "},
      {"VISA", "            ****"},  // no digits: nothing of it kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(MaskedCardNumber(c.typed), c.kept);
  }
}

}  // namespace
}  // namespace tk

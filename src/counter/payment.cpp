// Payment dialogues built on the menu engine as a one-column window (row 0 the title, rows
// 1-3 the text lines), drawn over screen slot 1, which is put back when they end.
#include "counter/payment.h"

#include <array>
#include <cctype>

#include "context/program_context.h"
#include "output/cash_drawer_kick.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kPaymentSlot = 1;
constexpr int kWindowWidth = 25;
constexpr int kReferenceWidth = 16;

constexpr std::array<const char*, 3> kMethodLines = {"1  Cash       ", "2  Bank Check ", "3  Credit Card"};
// Prompt and field column of the number asked for a check and a card.
struct NumberPrompt {
  const char* prompt;
  int column;
};
constexpr NumberPrompt kCheckNumber = {"Enter CHECK #", 15};
constexpr NumberPrompt kCardNumber = {"Enter CREDIT CARD #", 21};
constexpr const char* kCashReference = "CASH";
// What is kept of a card number: its last digits, the rest masked.
constexpr size_t kCardDigitsKept = 4;
constexpr char kCardMask = '*';

// A window of three lines under a title, one column, no paging, typed match ends it.
void SetUpWindow(MenuState& m, int spacing, int topLine) {
  m.Reset();
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = 3;
  m.MenuLeftColumn = m.MenuRightColumn = m.MenuColumns = 1;
  m.MenuRow = m.MenuColumn = 1;
  m.MenuSpacing = spacing;
  m.MenuHeading = 1;
  m.MenuTopLine = topLine;
  m.MenuScreenColumn = 2;
  m.MenuExitOnMatch = 1;
  m.MenuPaging = 0;
}

std::string Amount(Decimal& value) {
  std::string text;
  FormatAmount(text, 5, 2, value);
  return text;
}

// Empties the window's texts so no later menu shows them.
void ClearWindowTexts(MenuState& m) {
  for (int row = 0; row <= 3; ++row) m.MenuText[row][1].clear();
}

// The check or card number as typed; false on Esc.
bool AskReferenceNumber(Context& ctx, const NumberPrompt& number, std::string& typed) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, number.prompt);
  ctx.screen.ExitKeys = "1";
  InputField(ctx, number.column, 24, "A", kReferenceWidth, 0);
  if (ctx.screen.FieldResult == "ESC") return false;
  typed = ctx.screen.FieldResult;
  return true;
}

}  // namespace

std::string MaskedCardNumber(const std::string& typed) {
  const std::string number = Trim(typed);
  std::string digits;
  for (size_t i = number.size(); i-- > 0 && digits.size() < kCardDigitsKept;)
    if (std::isdigit(static_cast<unsigned char>(number[i]))) digits.insert(digits.begin(), number[i]);
  return RightJustified(std::string(number.size() - digits.size(), kCardMask) + digits, kReferenceWidth);
}

void ChoosePaymentMethod(Context& ctx, Decimal& amountDue) {
  // 1. Title and items.
  const std::string title = LeftJustified("Cash Balance Due:" + Amount(amountDue), kWindowWidth);
  MenuState& m = ctx.menu;
  // 2. The window over the saved slot.
  SetUpWindow(m, 2, 15);
  m.MenuStyle = 5;
  SaveScreen(ctx, kPaymentSlot, 13, 1, 21, static_cast<int>(title.size()) + 3);
  TransactionState& x = ctx.transaction;
  for (;;) {
    m.MenuText[0][1] = title;
    for (size_t i = 0; i < kMethodLines.size(); ++i) m.MenuText[i + 1][1] = std::string(kMethodLines[i]) + std::string(11, ' ');
    // 3. The choice.
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "Select Payment Method");
    MenuSelect(ctx, 2);
    // 4. Cancelled.
    if (m.MenuRow == 0) {
      RestoreScreen(ctx, kPaymentSlot);
      ClearWindowTexts(m);
      ctx.screen.FieldResult = "ESC";
      return;
    }
    // 5-6. The method and its reference.
    const int method = m.MenuRow;
    x.PayMethod = std::to_string(method);
    x.PayReference.clear();
    if (method == 1) {
      x.PayReference = RightJustified(kCashReference, kReferenceWidth);
      break;
    }
    // A card number is masked as soon as it is taken: the whole number is kept nowhere.
    std::string typed;
    if (!AskReferenceNumber(ctx, method == 2 ? kCheckNumber : kCardNumber, typed)) continue;
    x.PayReference = method == 2 ? RightJustified(typed, kReferenceWidth) : MaskedCardNumber(typed);
    break;
  }
  // 7. The screen as it was.
  RestoreScreen(ctx, kPaymentSlot);
  ClearWindowTexts(m);
  ctx.screen.FieldResult.clear();
}

void TakeTender(Context& ctx, const std::string& title, Decimal& amountDue) {
  MenuState& m = ctx.menu;
  TransactionState& x = ctx.transaction;
  // 1. The window's place, saved.
  SetUpWindow(m, 1, 17);
  SaveScreen(ctx, kPaymentSlot, 15, 1, 23, 27);
  const bool moneyDue = amountDue > Decimal();
  std::string ending;
  for (;;) {
    // 2. The amount window, drawn only.
    m.MenuStyle = 11;
    m.MenuRow = 1;
    m.MenuText[0][1] = LeftJustified(title, kWindowWidth);
    m.MenuText[1][1] = "Cash Balance Due:" + Amount(amountDue);
    m.MenuText[2][1].clear();
    m.MenuText[3][1].clear();
    MenuSelect(ctx, 5);
    x.AmountTendered = Decimal();
    x.ChangeGiven = Decimal();
    // 3-5. The amount handed over and the change, when money is due.
    if (moneyDue) {
      ShowMessage(ctx, "<Enter>=Exact Amount           <Esc>" + std::string(30, ' '));
      ShowPrompt(ctx, "AMOUNT TENDERED? $$");
      ctx.screen.ExitKeys = "1";
      InputField(ctx, 21, 24, "PF", 5, 2);
      const std::string answer = ctx.screen.FieldResult;
      if (answer == "ESC") {
        ending = "ESC";
        break;
      }
      const Decimal typed = Trim(answer).empty() ? amountDue : Decimal::ValueOf(answer);
      if (typed.IsNegative()) continue;
      x.AmountTendered = typed.Round(2);
      x.ChangeGiven = (x.AmountTendered - amountDue).Round(2);
      m.MenuText[2][1] = std::string(8, ' ') + "Tendered:" + Amount(x.AmountTendered);
      m.MenuText[3][1] = std::string(8, ' ') + "  CHANGE:" + Amount(x.ChangeGiven);
      m.MenuStyle = 5;
      m.MenuRow = 3;
      MenuSelect(ctx, 5);
    }
    // 6. Verify.
    m.MenuText[0][1] = LeftJustified("Verify Change       ", kWindowWidth);
    MenuSelect(ctx, 5);
    ShowMessage(ctx, "");
    ShowAt(ctx, 22, 38, " <Esc> ", 2);
    ShowPrompt(ctx, "VERIFY - then press <Enter>");
    ctx.screen.ExitKeys = "1004";
    InputField(ctx, 80, 25, "K", 1, 0);
    if (ctx.screen.FieldResult == "ESC") {
      if (moneyDue) continue;
      ending = "ESC";
      break;
    }
    if (ctx.screen.FieldResult == "CR" && moneyDue) OpenCashDrawer(ctx);
    // 7. Finished.
    ShowMessage(ctx, "");
    ShowPrompt(ctx, "Finished, Press <+>");
    ctx.screen.ExitKeys = "02";
    InputField(ctx, 21, 24, "K", 1, 0);
    ending = ctx.screen.FieldResult;
    break;
  }
  // 8. The work texts go and the screen is put back.
  ClearWindowTexts(m);
  RestoreScreen(ctx, kPaymentSlot);
  ctx.screen.FieldResult = ending;
}

}  // namespace tk

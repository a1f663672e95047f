// A printed ticket turned into a preview picture: for every printer type with graphics the
// bar code in the picture reads, with a real decoder, as the ticket number right-justified
// in 6, the department digit and "A"; the picture's text reads as the ticket.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "devices/printer_texts.h"
#include "output/ticket_printing.h"
#include "preview_command.h"
#include "print_preview.h"
#include "shell/start_up.h"

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

constexpr const char* kSpool = "spool/station01.prn";

class TicketPreviewFlow : public DeskShop {
 protected:
  // Ticket 204517 of department 3 (alterations) for BENJAMIN OKAFOR: two pants hems. On a
  // printer of another type than the demo shop's, with a ticket form of formLines lines.
  void PrintOn(int printerType, int formLines = 36, void (*settings)(Configuration&) = nullptr) {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    if (settings) settings(ctx->config);
    RemoveFile(kSpool);
    std::string& devices = ctx->config.ConfigurationTable[8];
    devices.replace(0, 2, (printerType < 10 ? "0" : "") + std::to_string(printerType));
    SetupPrinter(*ctx, printerType);
    ctx->printer.FormLengthTicket = TicketFormLength(printerType, formLines, ctx->printer.FormLengthTicket);
    ClearCustomer(*ctx);
    ctx->customer.CustomerCode = "3426544OKB";
    ctx->customer.LastName = "OKAFOR";
    ctx->customer.FirstName = "BENJAMIN";
    ctx->customer.City = "SPRINGFIELD";
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketNumber = "204517";
    t.DepartmentIndex = 2;
    t.DueStamp = "12282617";
    t.DiscountRate = D("1");
    t.ItemTable[1] = {0, 0, 0, 1, 1, 2, 3};
    t.ItemPrice[1] = D("24");
    t.TicketPieces = 2;
    PrintTicket(*ctx, 1);
  }
  // What zbarimg reads in a picture; decoderMissing_ when it is not installed.
  std::string Decode(const std::string& png) {
    const std::string out = dir + "/decoded.txt";
    const int status = std::system(("zbarimg --quiet --raw '" + png + "' > '" + out + "' 2>/dev/null").c_str());
    decoderMissing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool decoderMissing_ = false;
};

// The page description printers (types 7 and 11) always take a ticket of 22 lines: their
// stations leave out the heading, reference and name lines and the lines before the ticket.
void ShortTicket(Configuration& c) {
  c.StationFlags[19] = c.StationFlags[20] = c.StationFlags[25] = 1;
  c.StationValues[6] = "0";
}

TEST_F(TicketPreviewFlow, BarCodeOfThePrintedTicketReadsAsNumberDepartmentAndA) {
  for (int type = 1; type <= 11; ++type) {
    SCOPED_TRACE("printer type " + std::to_string(type));
    const bool pageLanguage = type == 7 || type == 11;
    PrintOn(type, pageLanguage ? 22 : 36, pageLanguage ? ShortTicket : nullptr);
    if (pageLanguage) {
      ASSERT_EQ(LayOutPrinterOutput(FileBytes(kSpool), type).pages.size(), 1u);
    }
    const std::string png = dir + "/ticket.png";
    testing::internal::CaptureStdout();
    ASSERT_EQ(PreviewCommand({dir + "/" + kSpool, png, "--type", std::to_string(type)}), 0);
    testing::internal::GetCapturedStdout();
    const std::string decoded = Decode(png);
    if (decoderMissing_) GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is not installed";
    EXPECT_EQ(decoded, "2045172A\n");
  }
}

TEST_F(TicketPreviewFlow, PictureTextReadsAsTheTicket) {
  PrintOn(1);
  const Paper paper = LayOutPrinterOutput(FileBytes(kSpool), 1);
  ASSERT_EQ(paper.pages.size(), 1u);
  // The glyphs of each printed line, left to right, blanks where no glyph is.
  std::map<double, std::map<double, char32_t>> lines;
  for (const PaperGlyph& g : paper.pages[0].glyphs) lines[g.y][g.x] = g.character;
  std::string text;
  for (const auto& [y, glyphs] : lines) {
    for (const auto& [x, character] : glyphs) text += static_cast<char>(character);
    text += '\n';
  }
  for (const char* expected : {"CRYSTALCLEANERS", "OKAFOR,BENJAMIN", "ALTERATIONS204517", "2PantsHem24.00",
                               "2ITEMS2PCSTOTALDUE$24.00", "DUE:MONDAYDec28PMLctn:", "204517"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

}  // namespace
}  // namespace tk

// Fuzz target of the wand dock's transmissions: any bytes received over a port in pieces
// of any size, read by the counter's wand read in both scan formats, and the scan lines
// it gives checked for the widths and messages the screens rely on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "devices/wand.h"
#include "fuzz_shop.h"
#include "platform/host_settings.h"
#include "platform/serial_port.h"
#include "shop_context.h"

namespace {

// A dock that sends the input in pieces of the first byte's size, then goes away.
class InputDock : public tk::SerialPort {
 public:
  InputDock(const std::string& bytes) : bytes_(bytes) {}
  bool Configure(const tk::SerialFormat&) override { return true; }
  bool Write(const std::string&) override { return true; }
  int ReadArrived(char* into, int room) override {
    if (at_ >= bytes_.size()) return -1;
    const size_t piece = bytes_.empty() ? 1 : 1 + static_cast<unsigned char>(bytes_[0]);
    const size_t n = std::min({piece, static_cast<size_t>(room), bytes_.size() - at_});
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<int>(n);
  }
  int ArrivalDescriptor() const override { return -1; }
  bool SetRequestToSend(bool) override { return true; }
  void Hold(std::chrono::milliseconds) override {}

 private:
  std::string bytes_;
  size_t at_ = 0;
};

std::string transmission;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tk::ShopContext shop;
  static tk::SerialPorts ports(tk::ParseHostSettings("serial.1 = /dev/dock\n"), "/",
                               [](const std::string&, std::string&) -> std::unique_ptr<tk::SerialPort> {
                                 return std::make_unique<InputDock>(transmission);
                               });
  tk::Context& ctx = shop.ctx;
  ctx.os.console = &shop.console;
  ctx.os.serial = &ports;
  transmission.assign(reinterpret_cast<const char*>(data), size);
  for (int scanFormat : {1, 2}) {
    int count = -1;
    ReadWand(ctx, 1, scanFormat, count);
    const tk::WandState& w = ctx.wand;
    TK_FUZZ_CHECK(count >= 0 && w.received >= 0 && w.received <= tk::kWandBufferBytes, "counts in range");
    TK_FUZZ_CHECK(w.buffer.size() == static_cast<size_t>(tk::kWandBufferBytes), "the buffer keeps its size");
    TK_FUZZ_CHECK(w.BinText.size() == static_cast<size_t>(count) + 1 && w.TicketText.size() == w.BinText.size() &&
                      w.ErrorText.size() == w.BinText.size(),
                  "one bin, ticket and error text per line");
    for (int i = 1; i <= count; ++i) {
      TK_FUZZ_CHECK(w.TicketText[i].size() == 8, "a ticket text is 8 wide");
      if (scanFormat == 1) TK_FUZZ_CHECK(w.BinText[i].size() == 6, "a bin text is 6 wide");
      const std::string& error = w.ErrorText[i];
      TK_FUZZ_CHECK(error.empty() || error.rfind("Bin? ", 0) == 0 || error.rfind("Tk?", 0) == 0,
                    "a line's error is a bin's or a ticket's");
    }
  }
  return 0;
}

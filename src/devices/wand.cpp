// Reading the wand dock: the port set up for the dock, the transmission received up to its
// ETX (or the end of the buffer), the records of reply form 1 or 2, and the line checks.
#include "devices/wand.h"

#include <cctype>

#include "devices/device_layer.h"
#include "devices/serial_devices.h"
#include "platform/sequential_file.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kCr = 0x0D;
constexpr char kEtb = 0x17;
constexpr char kFiller = static_cast<char>(0xFF);
constexpr char kFormOneLetter = 'I';
constexpr char kFormTwoLetter = '[';
constexpr char kFormTwoHeaderEnd = '^';
constexpr size_t kFormTwoLeadSkipped = 3;    // "[" and the two bytes after it
constexpr size_t kFormTwoHeaderSkipped = 9;  // "^" and the eight bytes after it
constexpr size_t kAfterEtbSkipped = 3;
constexpr const char* kEscKey = "27";
constexpr const char* kWaitingNotice = " <Esc>=Stop Waiting For The Datawell ";
constexpr const char* kUnpairedTicket = "None=0";
constexpr int kBinWidth = 6;
constexpr int kTicketWidth = 8;
constexpr long kHighestBin = 9999;

// The dock's line: 1200 baud, 7 data bits, even parity, 2 stop bits.
constexpr SerialFormat kDockFormat{1200, 'E', 7, 2};

// A number as the messages show one: a blank before it when it is not negative.
std::string Str(long number) { return (number >= 0 ? " " : "") + std::to_string(number); }

// Step 1: a fresh buffer and the dock's port opened anew (so nothing that arrived before
// is taken for this transmission) and set up. Null after telling the clerk when it cannot be.
SerialPort* PrepareDock(DeviceLayer& ctx, int port) {
  WandState& w = ctx.wand;
  w.buffer.assign(kWandBufferBytes, kFiller);
  w.received = 0;
  w.form = 0;
  if (ctx.os.serial) ctx.os.serial->Close(ctx.config.StationNumber, ComNumber(port));
  return SetUpSerialPort(ctx, port, kDockFormat);
}

// Step 2: bytes into the buffer until ETX has been stored or the buffer is full. Waits for
// the dock without a time limit; false when the clerk pressed Esc instead.
bool ReceiveTransmission(DeviceLayer& ctx, SerialPort& dock) {
  WandState& w = ctx.wand;
  ShowNotice(ctx, kWaitingNotice);
  bool complete = true;
  while (w.received < kWandBufferBytes) {
    int got = dock.ReadArrived(&w.buffer[w.received], kWandBufferBytes - w.received);
    if (got < 0) break;  // the dock went away: what arrived is all there is
    if (got > 0) {
      size_t etx = w.buffer.find(kEtx, w.received);
      if (etx != std::string::npos && etx < static_cast<size_t>(w.received + got)) {
        w.received = static_cast<int>(etx) + 1;
        // Bytes read past the ETX are not part of the transmission.
        w.buffer.replace(w.received, std::string::npos, kWandBufferBytes - w.received, kFiller);
        break;
      }
      w.received += got;
      continue;
    }
    std::string key;
    EndReadSnapshots(ctx);  // none is held while the clerk is awaited
    if (ctx.os.console->WaitForKeyOr(dock.ArrivalDescriptor(), key) && key == kEscKey) {
      complete = false;
      break;
    }
  }
  ShowNotice(ctx, "");
  return complete;
}

// Position of the first of `stops` at or after `from` within the transmission; npos when the
// transmission ends first.
size_t FindIn(const WandState& w, size_t from, const std::string& stops) {
  size_t end = static_cast<size_t>(w.received);
  for (size_t p = from; p < end; ++p)
    if (stops.find(w.buffer[p]) != std::string::npos) return p;
  return std::string::npos;
}

// Form 1: header up to CR, then records each ended by CR, then ETX. False without an ETX.
bool FormOneRecords(const WandState& w, size_t letter, std::vector<std::string>& records) {
  size_t header = FindIn(w, letter, std::string(1, kCr));
  if (header == std::string::npos) return false;
  size_t at = header + 1;
  for (;;) {
    size_t end = FindIn(w, at, std::string{kCr, kEtx});
    if (end == std::string::npos) return false;
    // Text after the last CR, before the ETX, ended no record.
    if (w.buffer[end] == kEtx) return true;
    records.push_back(w.buffer.substr(at, end - at));
    at = end + 1;
  }
}

// Form 2: "[" and two bytes, header up to "^", "^" and eight bytes; records each ended by
// ETB and three bytes, the last by ETX; the character before each end is a trailer.
bool FormTwoRecords(const WandState& w, size_t letter, std::vector<std::string>& records) {
  size_t header = FindIn(w, letter + kFormTwoLeadSkipped, std::string(1, kFormTwoHeaderEnd));
  if (header == std::string::npos) return false;
  size_t at = header + kFormTwoHeaderSkipped;
  for (;;) {
    size_t end = FindIn(w, at, std::string{kEtb, kEtx});
    if (end == std::string::npos) return false;
    if (end > at) records.push_back(w.buffer.substr(at, end - at - 1));
    if (w.buffer[end] == kEtx) return true;
    at = end + 1 + kAfterEtbSkipped;
  }
}

// Steps 3 and 4: the reply form after the first STX and the records up to ETX. False when
// the transmission holds no STX, another form letter or no ETX.
bool TransmissionRecords(WandState& w, std::vector<std::string>& records) {
  size_t stx = FindIn(w, 0, std::string(1, kStx));
  if (stx == std::string::npos || stx + 1 >= static_cast<size_t>(w.received)) return false;
  size_t letter = stx + 1;
  if (w.buffer[letter] == kFormOneLetter) {
    w.form = 1;
    return FormOneRecords(w, letter, records);
  }
  if (w.buffer[letter] == kFormTwoLetter) {
    w.form = 2;
    return FormTwoRecords(w, letter, records);
  }
  return false;
}

void AddLine(WandState& w, const std::string& bin, const std::string& ticket) {
  w.BinText.push_back(bin);
  w.TicketText.push_back(ticket);
  w.ErrorText.push_back("");
}

// Step 7: the ticket text of a ticket record.
std::string TicketTextOf(const std::string& record) {
  std::string text = record.substr(0, kTicketWidth);
  int kind = 2;
  RightJustify(kind, kTicketWidth, 0, text);
  return text;
}

// Step 6: records in pairs of bin and ticket (format 1) or as tickets alone (format 2).
void FillLines(WandState& w, int scanFormat, const std::vector<std::string>& records) {
  if (scanFormat == 2) {
    for (const std::string& record : records) AddLine(w, "", TicketTextOf(record));
    return;
  }
  for (size_t i = 0; i < records.size(); i += 2) {
    std::string ticket = i + 1 < records.size() ? TicketTextOf(records[i + 1]) : RightJustified(kUnpairedTicket, kTicketWidth);
    AddLine(w, Trim(records[i]), ticket);
  }
}

// Step 8, format 1: a bin is a number 1-9999; the text becomes that number right-justified in 6.
bool CheckBin(std::string& bin, std::string& error) {
  bool endsInDigit = !bin.empty() && std::isdigit(static_cast<unsigned char>(bin.back()));
  long value = endsInDigit ? IntegerValueOf(bin) : 0;
  bin = RightJustified(endsInDigit ? std::to_string(value) : bin.substr(0, kBinWidth), kBinWidth);
  if (endsInDigit && value >= 1 && value <= kHighestBin) return true;
  error = "Bin? " + bin;
  return false;
}

// Step 8, both formats: a ticket text ends in its check letter.
void CheckTicket(const std::string& ticket, std::string& error) {
  unsigned char last = ticket.empty() ? ' ' : static_cast<unsigned char>(ticket.back());
  char upper = static_cast<char>(std::toupper(last));
  if (upper < 'A' || upper > 'Z') error = "Tk?" + ticket;
}

void CheckLines(WandState& w, int scanFormat) {
  for (size_t i = 1; i < w.BinText.size(); ++i) {
    if (scanFormat != 2 && !CheckBin(w.BinText[i], w.ErrorText[i])) continue;
    CheckTicket(w.TicketText[i], w.ErrorText[i]);
  }
}

}  // namespace

void ReadWand(DeviceLayer& ctx, int port, int scanFormat, int& count) {
  WandState& w = ctx.wand;
  count = 0;
  w.BinText.assign(1, "");
  w.TicketText.assign(1, "");
  w.ErrorText.assign(1, "");
  // 1. Buffer and port.
  SerialPort* dock = PrepareDock(ctx, port);
  if (!dock) return;
  // 2. Receive.
  bool complete = ReceiveTransmission(ctx, *dock);
  ctx.os.serial->Close(ctx.config.StationNumber, ComNumber(port));
  if (!complete) return;
  // 3-4. Form and records.
  std::vector<std::string> records;
  if (!TransmissionRecords(w, records)) return;
  // 5. What arrived.
  ShowMessage(ctx, "Wand=" + Str(w.form) + " Total Scans=" + Str(static_cast<long>(records.size())));
  // 6-8. Lines and their checks.
  FillLines(w, scanFormat, records);
  CheckLines(w, scanFormat);
  count = static_cast<int>(w.BinText.size()) - 1;
}

}  // namespace tk

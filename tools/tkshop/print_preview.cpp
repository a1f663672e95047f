// Laying out printer output: a command table built from the printer texts of the type, a
// scan over the bytes that acts on each command, and the head and paper positions.
#include "print_preview.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>

#include "devices/bar_code.h"
#include "devices/printer_texts.h"
#include "platform/cp437.h"

namespace tk {

namespace {

constexpr char kCr = '\r', kLf = '\n', kFf = '\f', kEsc = '\x1b';
constexpr int kDefaultFormLines = 66;  // a printer starts with an 11-inch form
constexpr int kTicketFormLines = 22;   // the length of the built-in ticket form texts
constexpr int kLongestForm = 255;

// Pitches in characters per inch, and the type size of the line printers.
constexpr double kNormalPitch = 10, kTwelvePitch = 12, kCompressedPitch = 16.67;
constexpr double kLinePrinterPoints = 12;

// Dot geometry of the bit-image graphics: column printers put 60 columns in an inch of
// 8 (or 7) pins 1/72 inch apart and feed a band 7/72 inch; raster printers 75 dots an inch.
constexpr double kColumnDot = 1.0 / 60, kPinDot = 1.0 / 72, kBandFeed = 7.0 / 72, kRasterDot = 1.0 / 75;
constexpr int kEightPins = 8, kSevenPins = 7;
constexpr double kUnderlineBelowBaseline = 0.012, kUnderlineThickness = 1.0 / 90;

// What one control text of a printer type does; -1 leaves a setting as it is.
struct Command {
  std::string bytes;
  int formLines = 0;
  double pitch = 0, points = 0;
  int doubleWide = -1, bold = -1, underline = -1;
  bool graphicsStart = false, graphicsLineEnd = false, graphicsEnd = false;
};

// A value of a font selection of the page description language: the number before
// `letter` within "(s...": 'h' the pitch, 'v' the type size; 0 when there is none.
double FontValue(const std::string& text, char letter) {
  size_t select = text.rfind("(s");
  if (select == std::string::npos) return 0;
  size_t p = select + 2;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && (std::isdigit(static_cast<unsigned char>(text[p])) || text[p] == '.')) ++p;
    if (p >= text.size()) break;
    char found = static_cast<char>(std::tolower(static_cast<unsigned char>(text[p])));
    if (found == letter && p > start) return std::atof(text.substr(start, p - start).c_str());
    ++p;
  }
  return 0;
}

enum class PitchRole { kNormal, kCompressed, kTwelve };

double RolePitch(PitchRole role) {
  return role == PitchRole::kCompressed ? kCompressedPitch : role == PitchRole::kTwelve ? kTwelvePitch : kNormalPitch;
}

// The pitch a pitch text prints at. A font selection carries its own; any other text means
// to the printer what it means in the type's family (so a type that sends its family's
// twelve-pitch text for compressed print gets twelve pitch), else what its role says.
void SetPitch(Command& c, const PrinterTexts& family, PitchRole role) {
  if (double pitch = FontValue(c.bytes, 'h'); pitch > 0) {
    c.pitch = pitch;
    c.points = FontValue(c.bytes, 'v');
    return;
  }
  if (c.bytes == family.PitchCompressed) role = PitchRole::kCompressed;
  else if (c.bytes == family.PitchTwelve) role = PitchRole::kTwelve;
  else if (c.bytes == family.PitchNormal || c.bytes == family.PitchReset) role = PitchRole::kNormal;
  c.pitch = RolePitch(role);
}

class CommandTable {
 public:
  explicit CommandTable(int printerType) : style_(BarCodeStyleOf(printerType)) {
    PrinterTexts t = PrinterTextsFor(printerType);
    PrinterTexts family = FamilyTextsOf(printerType);
    Add(t.FormLengthTicket).formLines = kTicketFormLines;
    Add(t.FormLengthPage).formLines = kDefaultFormLines;
    // Every ticket form length the station settings can give.
    for (int lines = 1; lines <= kLongestForm; ++lines) {
      std::string text = TicketFormLength(printerType, lines, t.FormLengthTicket);
      if (text != t.FormLengthTicket) Add(text).formLines = lines;
    }
    SetPitch(Add(t.PitchNormal), family, PitchRole::kNormal);
    SetPitch(Add(t.PitchReset), family, PitchRole::kNormal);
    SetPitch(Add(t.PitchCompressed), family, PitchRole::kCompressed);
    SetPitch(Add(t.PitchTwelve), family, PitchRole::kTwelve);
    Add(t.DoubleWideOn).doubleWide = 1;
    Add(t.DoubleWideOff).doubleWide = 0;
    Add(t.BoldOn).bold = 1;
    Add(t.BoldOff).bold = 0;
    Add(t.UnderlineOn).underline = 1;
    Add(t.UnderlineOff).underline = 0;
    Add(t.GraphicsStart).graphicsStart = true;
    Add(t.GraphicsLineEnd).graphicsLineEnd = true;
    Add(t.GraphicsEnd).graphicsEnd = true;
    if (style_.graphicsMode) Add(kType8GraphicsMode);
    for (auto& [first, list] : byFirst_)
      std::sort(list.begin(), list.end(), [this](int a, int b) { return all_[a].bytes.size() > all_[b].bytes.size(); });
  }

  // The longest command at the start of bytes[at...], or null.
  const Command* Match(const std::string& bytes, size_t at) const {
    auto found = byFirst_.find(static_cast<unsigned char>(bytes[at]));
    if (found == byFirst_.end()) return nullptr;
    for (int i : found->second)
      if (bytes.compare(at, all_[i].bytes.size(), all_[i].bytes) == 0) return &all_[i];
    return nullptr;
  }
  const BarCodeStyle& Style() const { return style_; }

 private:
  // The command of a text (one text may have several roles); an empty text is no command.
  Command& Add(const std::string& text) {
    if (text.empty()) return scratch_;
    for (Command& c : all_)
      if (c.bytes == text) return c;
    all_.push_back(Command{text});
    byFirst_[static_cast<unsigned char>(text[0])].push_back(static_cast<int>(all_.size()) - 1);
    return all_.back();
  }

  BarCodeStyle style_;
  std::vector<Command> all_;
  std::map<unsigned char, std::vector<int>> byFirst_;
  Command scratch_;
};

// The printer: head and paper positions, the print settings, and the pages so far.
class Printer {
 public:
  Printer(const std::string& bytes, int printerType, int firstKept, int lastKept)
      : bytes_(bytes), table_(printerType), firstKept_(firstKept), lastKept_(lastKept) {
    paper_.pages.push_back(PaperPage{formLines_ * kLineHeight, {}, {}});
  }

  Paper Run() {
    while (at_ < bytes_.size()) {
      if (const Command* c = table_.Match(bytes_, at_)) {
        at_ += c->bytes.size();
        Act(*c);
        continue;
      }
      char byte = bytes_[at_++];
      switch (byte) {
        case kCr:
          x_ = 0;
          break;
        case kLf:
          Feed(kLineHeight);
          break;
        case kFf:
          FormFeed();
          break;
        case kEsc:
          SkipEscape();
          break;
        default:
          Print(static_cast<unsigned char>(byte));
      }
    }
    // A form feed at the end ejects the last page; it starts no new one.
    if (paper_.pages.size() > 1 && fedOut_ && !printedOnPage_) paper_.pages.pop_back();
    return std::move(paper_);
  }

 private:
  PaperPage& Page() { return paper_.pages.back(); }

  // Glyphs and marks are kept only for the pages asked for.
  bool Kept() const {
    int page = static_cast<int>(paper_.pages.size()) - 1;
    return page >= firstKept_ && page <= lastKept_;
  }
  void Add(const PaperGlyph& glyph) {
    printedOnPage_ = true;
    if (Kept()) Page().glyphs.push_back(glyph);
  }
  void Add(const PaperMark& mark) {
    printedOnPage_ = true;
    if (Kept()) Page().marks.push_back(mark);
  }

  void Act(const Command& c) {
    if (c.formLines > 0) {
      formLines_ = c.formLines;
      Page().height = formLines_ * kLineHeight;
    }
    if (c.pitch > 0) {
      pitch_ = c.pitch;
      points_ = c.points > 0 ? c.points : kLinePrinterPoints;
    }
    if (c.doubleWide >= 0) doubleWide_ = c.doubleWide == 1;
    if (c.bold >= 0) bold_ = c.bold == 1;
    if (c.underline >= 0) underline_ = c.underline == 1;
    if (c.graphicsStart) Graphics();
    if (c.graphicsLineEnd) {
      // The end of a band: the head back to the left, the paper up one band.
      x_ = 0;
      Feed(kBandFeed);
    }
    if (c.graphicsEnd && raster_) {
      // Text goes on below the raster graphics.
      raster_ = false;
      y_ = rasterY_;
    }
  }

  void Print(unsigned char code) {
    if (code < 0x20 || code == 0x7F) return;  // control codes and DEL print nothing
    double width = (doubleWide_ ? 2 : 1) / pitch_;
    if (code != ' ') Add(PaperGlyph{x_, y_, width, points_, Cp437ToUnicode(code), bold_});
    if (underline_) Add(PaperMark{x_, y_ + kBaseline + kUnderlineBelowBaseline, width, kUnderlineThickness});
    x_ += width;
  }

  // Moves the paper up; past the end of the form the printing goes on on the next form.
  void Feed(double distance) {
    y_ += distance;
    double height = Page().height;
    if (y_ + 1e-9 >= height) {
      NewPage(false);
      y_ = std::max(0.0, y_ - height);
    }
  }

  void FormFeed() {
    NewPage(true);
    x_ = y_ = 0;
  }

  void NewPage(bool byFormFeed) {
    paper_.pages.push_back(PaperPage{formLines_ * kLineHeight, {}, {}});
    fedOut_ = byFormFeed;
    printedOnPage_ = false;
  }

  // An escape sequence the type has no command for: a sequence of the page description
  // language (ESC, a parameter character, then up to its upper-case final letter), else
  // ESC and one character.
  void SkipEscape() {
    if (at_ >= bytes_.size()) return;
    unsigned char next = static_cast<unsigned char>(bytes_[at_++]);
    if (table_.Style().image != BitImage::kRasterRows || next < '!' || next > '/') return;
    while (at_ < bytes_.size()) {
      unsigned char c = static_cast<unsigned char>(bytes_[at_++]);
      if (c >= '@' && c <= '^') return;
    }
  }

  // Bit-image data after GraphicsStart, in the type's form.
  void Graphics() {
    switch (table_.Style().image) {
      case BitImage::kCountedColumns: {
        if (at_ + 2 > bytes_.size()) return;
        size_t count = static_cast<unsigned char>(bytes_[at_]) + 256u * static_cast<unsigned char>(bytes_[at_ + 1]);
        at_ += 2;
        count = std::min(count, bytes_.size() - at_);
        Columns(bytes_.substr(at_, count), kEightPins);
        at_ += count;
        break;
      }
      case BitImage::kPlainColumns: {
        size_t end = at_;
        while (end < bytes_.size()) {
          const Command* c = table_.Match(bytes_, end);
          if (c && (c->graphicsLineEnd || c->graphicsEnd)) break;
          ++end;
        }
        Columns(bytes_.substr(at_, end - at_), kSevenPins);
        at_ = end;
        break;
      }
      case BitImage::kRasterRows:
        RasterRow();
        break;
    }
  }

  // Columns of pins, the top pin the highest bit; a run of set dots in a pin row is one mark.
  void Columns(const std::string& columns, int pins) {
    for (int pin = 0; pin < pins; ++pin) {
      int bit = pins - 1 - pin;
      size_t c = 0;
      while (c < columns.size()) {
        if (!((static_cast<unsigned char>(columns[c]) >> bit) & 1)) {
          ++c;
          continue;
        }
        size_t run = c;
        while (run < columns.size() && ((static_cast<unsigned char>(columns[run]) >> bit) & 1)) ++run;
        Add(PaperMark{x_ + c * kColumnDot, y_ + pin * kPinDot, (run - c) * kColumnDot, kPinDot});
        c = run;
      }
    }
    x_ += columns.size() * kColumnDot;
  }

  // One raster row: its byte count in decimal, "W", the bytes, first dot the highest bit.
  // The first row starts the graphics at the head; each row is one dot below the last.
  void RasterRow() {
    size_t p = at_;
    while (p < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[p]))) ++p;
    if (p == at_ || p >= bytes_.size() || (bytes_[p] != 'W' && bytes_[p] != 'w')) return;
    size_t count = std::min<size_t>(std::strtoul(bytes_.substr(at_, p - at_).c_str(), nullptr, 10), bytes_.size() - p - 1);
    std::string row = bytes_.substr(p + 1, count);
    at_ = p + 1 + count;
    if (!raster_) {
      raster_ = true;
      rasterX_ = x_;
      rasterY_ = y_;
    }
    size_t dots = row.size() * 8;
    auto set = [&row](size_t d) { return (static_cast<unsigned char>(row[d / 8]) >> (7 - d % 8)) & 1; };
    for (size_t d = 0; d < dots;) {
      if (!set(d)) {
        ++d;
        continue;
      }
      size_t run = d;
      while (run < dots && set(run)) ++run;
      Add(PaperMark{rasterX_ + d * kRasterDot, rasterY_, (run - d) * kRasterDot, kRasterDot});
      d = run;
    }
    rasterY_ += kRasterDot;
  }

  const std::string& bytes_;
  CommandTable table_;
  Paper paper_;
  size_t at_ = 0;
  double x_ = 0, y_ = 0;
  int formLines_ = kDefaultFormLines;
  double pitch_ = kNormalPitch, points_ = kLinePrinterPoints;
  bool doubleWide_ = false, bold_ = false, underline_ = false;
  int firstKept_, lastKept_;
  bool fedOut_ = false;         // the last page was begun by a form feed
  bool printedOnPage_ = false;  // anything was printed on the last page
  bool raster_ = false;
  double rasterX_ = 0, rasterY_ = 0;
};

}  // namespace

Paper LayOutPrinterOutput(const std::string& bytes, int printerType, int firstKept, int lastKept) {
  return Printer(bytes, printerType, firstKept, lastKept).Run();
}

}  // namespace tk

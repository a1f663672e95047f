// Tag previews: the tag printer's records turned into the text of each tag (its enlarged
// lines through the double-wide texts of the preview's printer type) and laid out by the
// print preview.
#include "tag_preview.h"

#include <cstdio>

#include "devices/printer_texts.h"
#include "preview_command.h"
#include "preview_picture.h"

namespace tk {

namespace {

const std::string kStripStart = "\x1b" "R\x1e\x10";  // the start record's first bytes
const std::string kTagEnd = "\x10\x1b" "Z";          // the last record of every tag
const std::string kRecordEnd = "\r\n";
constexpr char kEnlarge = 14;                        // SO: the rest of the record enlarged
const std::string kNormalFont = "\x1b" "8";

// The text of one record of a tag as the preview's printer prints it.
std::string RecordText(std::string record, const PrinterTexts& texts) {
  for (size_t at; (at = record.find(kNormalFont)) != std::string::npos;) record.erase(at, kNormalFont.size());
  const size_t enlarge = record.find(kEnlarge);
  if (enlarge != std::string::npos) record = record.substr(0, enlarge) + texts.DoubleWideOn + record.substr(enlarge + 1) + texts.DoubleWideOff;
  return record + kRecordEnd;
}

// The card of one tag from its records (the feed before its first line left out, a blank
// line kept as the card's top margin).
PaperPage TagCard(const std::vector<std::string>& records, const PrinterTexts& texts) {
  std::string text = kRecordEnd;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string record = records[i];
    if (i == 0) record.erase(0, record.find_first_not_of('\n'));
    text += RecordText(record, texts);
  }
  Paper laid = LayOutPrinterOutput(text, kDefaultPreviewType);
  PaperPage card = laid.pages.front();
  card.width = kTagWidth;
  card.height = kTagHeight;
  return card;
}

// The tags of one strip: records after the start record, a tag ended by the end record.
Paper StripPaper(const std::string& strip, const PrinterTexts& texts) {
  Paper paper;
  std::vector<std::string> records;
  size_t at = strip.find(kRecordEnd);
  at = at == std::string::npos ? strip.size() : at + kRecordEnd.size();
  while (at < strip.size()) {
    size_t end = strip.find(kRecordEnd, at);
    if (end == std::string::npos) end = strip.size();
    const std::string record = strip.substr(at, end - at);
    at = end + kRecordEnd.size();
    if (record.compare(0, kTagEnd.size(), kTagEnd) == 0) {
      paper.pages.push_back(TagCard(records, texts));
      records.clear();
    } else {
      records.push_back(record);
    }
  }
  if (!records.empty()) paper.pages.push_back(TagCard(records, texts));  // a strip cut short
  return paper;
}

std::string PicturePath(const std::string& pngPath, size_t strip, size_t strips) {
  if (strips == 1) return pngPath;
  const size_t dot = pngPath.rfind(".png");
  const std::string base = dot == std::string::npos ? pngPath : pngPath.substr(0, dot);
  return base + "-" + std::to_string(strip + 1) + ".png";
}

}  // namespace

std::vector<Paper> LayOutTagStrips(const std::string& bytes) {
  const PrinterTexts texts = PrinterTextsFor(kDefaultPreviewType);
  std::vector<Paper> strips;
  for (size_t at = bytes.find(kStripStart); at != std::string::npos;) {
    const size_t next = bytes.find(kStripStart, at + kStripStart.size());
    Paper paper = StripPaper(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at), texts);
    if (paper.pages.empty()) paper.pages.push_back(PaperPage{kTagHeight, {}, {}, kTagWidth});
    strips.push_back(std::move(paper));
    at = next;
  }
  return strips;
}

int PreviewTags(const std::string& file, const std::string& bytes, const std::string& pngPath) {
  const std::vector<Paper> strips = LayOutTagStrips(bytes);
  if (strips.empty()) {
    std::fprintf(stderr, "tkshop: %s holds no tag strip (no start record of a tag printer)\n", file.c_str());
    return 1;
  }
  for (size_t s = 0; s < strips.size(); ++s) {
    const Paper& strip = strips[s];
    const int tags = static_cast<int>(strip.pages.size());
    const int drawn = PagesThatFit(strip, 0);
    const std::string path = PicturePath(pngPath, s, strips.size());
    std::string error;
    if (!WritePreviewPicture(strip, 0, drawn, path, error)) {
      std::fprintf(stderr, "tkshop: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: strip %zu, %d tags%s, drawn in %s\n", file.c_str(), s + 1, tags,
                drawn < tags ? (" (the first " + std::to_string(drawn) + ")").c_str() : "", path.c_str());
  }
  return 0;
}

}  // namespace tk

// Tests of print previews: text at the pitch each type prints it, enlarged, bold and
// underlined text, pages at form lengths and form feeds, graphics at their dot geometry,
// and pictures whose bar codes a real decoder reads for every printer type.
#include "print_preview.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "devices/bar_code.h"
#include "devices/printer_texts.h"
#include "preview_command.h"
#include "preview_picture.h"

namespace tk {
namespace {

// The glyphs of a page as text, one character for each glyph (blanks have none).
std::string TextOf(const PaperPage& page) {
  std::string text;
  for (const PaperGlyph& g : page.glyphs) text += g.character < 128 ? static_cast<char>(g.character) : '?';
  return text;
}

const PaperGlyph& GlyphOf(const Paper& paper, char32_t character) {
  for (const PaperPage& page : paper.pages)
    for (const PaperGlyph& g : page.glyphs)
      if (g.character == character) return g;
  throw std::runtime_error("no such glyph");
}

TEST(PrintPreview, TextAtThePitchEachTypePrintsIt) {
  struct Case {
    int type;
    double normal, compressed, twelve;  // characters per inch
  };
  const Case cases[] = {
      {8, 10, 16.67, 12},    {9, 10, 16.67, 12},     {1, 10, 16.67, 12},
      {2, 10, 16.67, 16.67},  // its twelve-pitch text is the family's compressed one
      {10, 10, 12, 12},       // its compressed text is the family's twelve-pitch one
      {7, 10, 16.66, 12},     {11, 10, 16.66, 16.66},  // font selections carry their pitch
      {6, 10, 10, 10},        {3, 10, 10, 10},  // no compressed or twelve-pitch texts
      {4, 10, 16.67, 12},     {5, 10, 12, 12},         {12, 10, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    PrinterTexts t = PrinterTextsFor(c.type);
    Paper paper = LayOutPrinterOutput(t.PitchCompressed + "C" + t.PitchTwelve + "T" + t.PitchNormal + "N" +
                                          t.PitchCompressed + "c" + t.PitchReset + "R",
                                      c.type);
    EXPECT_NEAR(GlyphOf(paper, U'N').width, 1 / c.normal, 1e-9);
    EXPECT_NEAR(GlyphOf(paper, U'C').width, 1 / c.compressed, 1e-9);
    EXPECT_NEAR(GlyphOf(paper, U'T').width, 1 / c.twelve, 1e-9);
    EXPECT_NEAR(GlyphOf(paper, U'R').width, 1 / c.normal, 1e-9);
    // Characters follow each other at their own widths.
    EXPECT_NEAR(GlyphOf(paper, U'T').x, 1 / c.compressed, 1e-9);
    EXPECT_EQ(TextOf(paper.pages[0]), "CTNcR");
  }
  // The page description language prints its compressed font smaller.
  PrinterTexts pcl = PrinterTextsFor(7);
  EXPECT_DOUBLE_EQ(LayOutPrinterOutput(pcl.PitchCompressed + "c", 7).pages[0].glyphs[0].points, 8.5);
  EXPECT_DOUBLE_EQ(LayOutPrinterOutput(pcl.PitchNormal + "n", 7).pages[0].glyphs[0].points, 12);
}

TEST(PrintPreview, EnlargedBoldAndUnderlinedText) {
  for (int type : {8, 3, 4, 7}) {
    SCOPED_TRACE("type " + std::to_string(type));
    PrinterTexts t = PrinterTextsFor(type);
    Paper paper = LayOutPrinterOutput("a" + t.DoubleWideOn + "W" + t.DoubleWideOff + t.BoldOn + "B" + t.BoldOff +
                                          t.UnderlineOn + "U " + t.UnderlineOff + "p",
                                      type);
    const PaperPage& page = paper.pages[0];
    EXPECT_EQ(TextOf(page), "aWBUp");  // a blank is room, not a glyph
    // The page description language has no enlarged print.
    EXPECT_NEAR(GlyphOf(paper, U'W').width, type == 7 ? 0.1 : 0.2, 1e-9);
    EXPECT_NEAR(GlyphOf(paper, U'B').width, 0.1, 1e-9);
    EXPECT_TRUE(GlyphOf(paper, U'B').bold);
    EXPECT_FALSE(GlyphOf(paper, U'U').bold);
    EXPECT_FALSE(GlyphOf(paper, U'p').bold);
    // Underline runs under the blank too, and stops with its text.
    ASSERT_EQ(page.marks.size(), 2u);
    EXPECT_NEAR(page.marks[0].x, GlyphOf(paper, U'U').x, 1e-9);
    EXPECT_NEAR(page.marks[1].x + page.marks[1].width, GlyphOf(paper, U'p').x, 1e-9);
  }
}

TEST(PrintPreview, PagesAtFormLengthsAndFormFeeds) {
  PrinterTexts a = PrinterTextsFor(8);
  // A form feed at the end ejects the page and starts none.
  Paper tickets = LayOutPrinterOutput(a.FormLengthTicket + "ONE\r\n\fTWO\r\n\f", 8);
  ASSERT_EQ(tickets.pages.size(), 2u);
  EXPECT_DOUBLE_EQ(tickets.pages[0].height, 22 * kLineHeight);
  EXPECT_EQ(TextOf(tickets.pages[1]), "TWO");
  EXPECT_DOUBLE_EQ(tickets.pages[1].glyphs[0].y, 0);
  // Laid out for one page alone: every page measured, only that one printed on.
  Paper second = LayOutPrinterOutput(a.FormLengthTicket + "ONE\r\n\fTWO\r\n\f", 8, 1, 1);
  ASSERT_EQ(second.pages.size(), 2u);
  EXPECT_TRUE(second.pages[0].glyphs.empty());
  EXPECT_DOUBLE_EQ(second.pages[0].height, 22 * kLineHeight);
  EXPECT_EQ(TextOf(second.pages[1]), "TWO");

  // The configured ticket length of each family's form-length command, and the full page.
  for (int type : {8, 3, 4}) {
    SCOPED_TRACE("type " + std::to_string(type));
    Paper paper = LayOutPrinterOutput(TicketFormLength(type, 30, "") + "x\f" + PrinterTextsFor(type).FormLengthPage + "y", type);
    ASSERT_EQ(paper.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(paper.pages[0].height, 30 * kLineHeight);
    EXPECT_DOUBLE_EQ(paper.pages[1].height, 66 * kLineHeight);
  }

  // Past the end of the form the printing goes on on the next one.
  std::string lines;
  for (int i = 0; i < 25; ++i) lines += std::string(1, static_cast<char>('A' + i)) + "\r\n";
  Paper long_ = LayOutPrinterOutput(a.FormLengthTicket + lines, 8);
  ASSERT_EQ(long_.pages.size(), 2u);
  EXPECT_EQ(TextOf(long_.pages[1]), "WXY");
  EXPECT_NEAR(long_.pages[1].glyphs[0].y, 0, 1e-9);
  EXPECT_NEAR(long_.pages[0].glyphs[21].y, 21 * kLineHeight, 1e-9);
}

TEST(PrintPreview, CharactersControlCodesAndUnknownEscapes) {
  // CP437 characters print as themselves; other control codes, DEL and escape sequences
  // the type does not know print nothing.
  Paper paper = LayOutPrinterOutput("\xc9\xcd\xbb\x07\x7f\x1b@\x1bx1Z\tq", 8);
  ASSERT_EQ(paper.pages[0].glyphs.size(), 6u);
  EXPECT_EQ(paper.pages[0].glyphs[0].character, U'\u2554');
  EXPECT_EQ(paper.pages[0].glyphs[3].character, U'1');  // ESC x takes one character
  Paper pcl = LayOutPrinterOutput("\x1b&l1O\x1b(10U" "Z", 7);
  EXPECT_EQ(TextOf(pcl.pages[0]), "Z");
}

// Dots of a page as a set of (column, row) of the given dot size, from its marks.
int DarkDots(const PaperPage& page, double dotWidth, double dotHeight) {
  double dots = 0;
  for (const PaperMark& m : page.marks) dots += (m.width / dotWidth) * (m.height / dotHeight);
  return static_cast<int>(std::lround(dots));
}

TEST(PrintPreview, BarCodeDotsAtTheirGeometry) {
  struct Case {
    int type;
    double dotWidth, dotHeight, height;  // height: from the top of the first band to the bottom of the last
    int dotsPerColumn, strikes;
  };
  const Case cases[] = {
      {8, 1.0 / 60, 1.0 / 72, 3 * 7.0 / 72 + 8.0 / 72, 8, 1},
      {9, 1.0 / 60, 1.0 / 72, 3 * 7.0 / 72 + 8.0 / 72, 8, 2},
      {4, 1.0 / 60, 1.0 / 72, 3 * 7.0 / 72 + 7.0 / 72, 7, 1},
      {6, 1.0 / 60, 1.0 / 72, 3 * 7.0 / 72 + 7.0 / 72, 7, 1},
      {7, 1.0 / 75, 1.0 / 75, 30.0 / 75, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    PrinterTexts t = PrinterTextsFor(c.type);
    std::string row = BarCodeDotRow("1234560A", c.type);
    int barColumns = static_cast<int>(std::count_if(row.begin(), row.end(), [](char b) { return b != 0; }));
    Paper paper = LayOutPrinterOutput("\r\n" + BarCodeBytes(t, c.type, "1234560A", 7, 4) + "END", c.type);
    ASSERT_EQ(paper.pages.size(), 1u);
    const PaperPage& page = paper.pages[0];
    ASSERT_FALSE(page.marks.empty());
    double left = 1, right = 0, top = 10, bottom = 0;
    for (const PaperMark& m : page.marks) {
      left = std::min(left, m.x);
      right = std::max(right, m.x + m.width);
      top = std::min(top, m.y);
      bottom = std::max(bottom, m.y + m.height);
    }
    EXPECT_NEAR(left, 0.7, 1e-9);  // seven blanks at 10 characters an inch
    EXPECT_NEAR(right - left, (row.size() - 1) * c.dotWidth, 1e-9);  // the last column is the gap
    EXPECT_NEAR(top, kLineHeight, 1e-9);
    EXPECT_NEAR(bottom - top, c.height, 1e-9);
    int bands = c.type == 7 ? 1 : 4;
    EXPECT_EQ(DarkDots(page, c.dotWidth, c.dotHeight), barColumns * c.dotsPerColumn * bands * c.strikes);
    // The text after the bar code starts at the left, below it.
    const PaperGlyph& e = GlyphOf(paper, U'E');
    EXPECT_NEAR(e.x, 0, 1e-9);
    EXPECT_GE(e.y + 1e-9, c.type == 7 ? bottom + kLineHeight : top + 4 * 7.0 / 72);
    EXPECT_EQ(TextOf(page), "END");
  }
}

// A job with the texts of a ticket around a bar code.
std::string SampleJob(int type, const std::string& barCode) {
  PrinterTexts t = PrinterTextsFor(type);
  return t.FormLengthTicket + t.PitchNormal + "\r\n\r\n" + t.BoldOn + "           CRYSTAL CLEANERS\r\n" +
         t.UnderlineOn + "           Springfield, IL  62701-1234       " + t.UnderlineOff + "\r\n" +
         t.DoubleWideOn + "JONES,MARY\r\n" + t.DoubleWideOff + t.BoldOff + t.PitchCompressed +
         "   3 Shirt on Hanger            WHT     5.25\r\n" + t.PitchTwelve + "   2 2-Pc Suit    NAV STR   25.90\r\n" +
         t.PitchNormal + BarCodeBytes(t, type, barCode, 7, 4) + t.BoldOn + t.DoubleWideOn + "   123456" +
         t.DoubleWideOff + t.BoldOff + "\r\n\f";
}

class PreviewPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_preview_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What zbarimg reads in a picture ("" when it finds no code); skips without zbarimg.
  std::string Decode(const std::string& png) {
    std::string out = dir_ + "/decoded.txt";
    int status = std::system(("zbarimg --quiet --raw '" + png + "' > '" + out + "' 2>/dev/null").c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoderMissing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    return text;
  }
  bool decoderMissing_ = false;
  std::string dir_;
};

TEST_F(PreviewPicture, BarCodeReadsAsTheTicketForEveryTypeWithGraphics) {
  for (int type = 1; type <= 14; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    Paper paper = LayOutPrinterOutput(SampleJob(type, "1234560A"), type);
    ASSERT_EQ(paper.pages.size(), 1u);
    std::string png = dir_ + "/type" + std::to_string(type) + ".png";
    std::string error;
    ASSERT_TRUE(WritePreviewPicture(paper, 0, 1, png, error)) << error;
    std::string decoded = Decode(png);
    if (decoderMissing_) GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is not installed";
    // Types 12-14 have no graphics: their printers get the dot bytes as plain characters.
    EXPECT_EQ(decoded, type <= 11 ? "1234560A\n" : "");
  }
}

TEST_F(PreviewPicture, CommandDrawsTheLastPagesOfASpoolFile) {
  std::string spool = dir_ + "/station01.prn";
  std::ofstream(spool, std::ios::binary) << SampleJob(8, "0000012A") + SampleJob(8, "1234560A");
  std::string png = dir_ + "/out.png";
  testing::internal::CaptureStdout();
  EXPECT_EQ(PreviewCommand({spool, png, "--type", "8"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), spool + ": pages 1-2 of 2 (printer type 8) drawn in " + png + "\n");
  std::string both = Decode(png);
  if (decoderMissing_) GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is not installed";
  EXPECT_NE(both.find("0000012A\n"), std::string::npos) << both;
  EXPECT_NE(both.find("1234560A\n"), std::string::npos) << both;

  testing::internal::CaptureStdout();
  EXPECT_EQ(PreviewCommand({spool, png, "--page", "2", "--type", "8"}), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Decode(png), "1234560A\n");

  // Many tickets: the picture holds the last ones that fit.
  std::string many;
  for (int i = 0; i < 20; ++i) many += SampleJob(8, i == 19 ? "7654321A" : "0000012A");
  std::ofstream(spool, std::ios::binary | std::ios::trunc) << many;
  testing::internal::CaptureStdout();
  EXPECT_EQ(PreviewCommand({spool, png, "--type", "8"}), 0);
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("-20 of 20 (printer type 8)"), std::string::npos) << said;
  EXPECT_EQ(said.find("pages 1-"), std::string::npos) << said;
  EXPECT_NE(said.find("--page N draws from page N on"), std::string::npos) << said;
  EXPECT_NE(Decode(png).find("7654321A"), std::string::npos);
}

TEST_F(PreviewPicture, CommandRefusesWrongArguments) {
  std::string spool = dir_ + "/station01.prn";
  std::ofstream(spool, std::ios::binary) << "TEXT\f";
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {{spool}, 2},
      {{spool, dir_ + "/a.png", "--type"}, 2},
      {{spool, dir_ + "/a.png", "--type", "8x"}, 2},
      {{spool, dir_ + "/a.png", "--type", "100"}, 2},
      {{spool, dir_ + "/a.png", "--page", "0"}, 2},
      {{spool, dir_ + "/a.png", "--page", "2"}, 1},
      {{dir_ + "/missing.prn", dir_ + "/a.png"}, 1},
      {{spool, dir_ + "/no/such/dir/a.png"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    testing::internal::CaptureStderr();
    EXPECT_EQ(PreviewCommand(c.arguments), c.status);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
  }
}

}  // namespace
}  // namespace tk

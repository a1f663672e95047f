// Tests of tag previews: the strips of two tickets sent to a tag printer laid out as their
// tags (count and ticket enlarged, name and due date) and drawn one picture per strip.
#include "tag_preview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "context/program_context.h"
#include "counter/mark_in_tags.h"
#include "preview_command.h"

namespace tk {
namespace {

// The glyphs of a tag as text; lines (by their height on the card) joined by "|".
std::string TagText(const PaperPage& tag) {
  std::string text;
  double line = -1;
  for (const PaperGlyph& g : tag.glyphs) {
    if (line >= 0 && g.y > line) text += '|';
    line = g.y;
    text += g.character < 128 ? static_cast<char>(g.character) : '?';
  }
  return text;
}

// The strip a station sends for a ticket of some pieces at a location.
std::string StripOf(const std::string& ticket, int pieces, const std::string& location) {
  Context ctx;
  ctx.ticket.TicketNumber = ticket;
  ctx.ticket.DueStamp = "12242618";
  ctx.ticket.Location = location;
  ctx.customer.LastName = "OKAFOR";
  ctx.customer.FirstName = "BENJAMIN";
  return TagStrip(ctx, pieces);
}

TEST(TagPreview, StripsAreCutIntoTheirTags) {
  const std::vector<Paper> strips = LayOutTagStrips("noise" + StripOf("123456", 5, "12") + StripOf("   777", 2, "B4"));
  ASSERT_EQ(strips.size(), 2u);
  ASSERT_EQ(strips[0].pages.size(), 5u);
  ASSERT_EQ(strips[1].pages.size(), 2u);
  for (const PaperPage& tag : strips[0].pages) {
    EXPECT_EQ(TagText(tag), "512|123456|OKAFOR,BENJA|THUDec24PM");
    EXPECT_EQ(tag.width, kTagWidth);
    EXPECT_EQ(tag.height, kTagHeight);
  }
  EXPECT_EQ(TagText(strips[1].pages[1]), "2B4|777|OKAFOR,BENJA|THUDec24PM");
  // The count and the ticket are enlarged: twice as wide as the name's letters.
  const PaperPage& tag = strips[0].pages[0];
  EXPECT_DOUBLE_EQ(tag.glyphs.front().width, 2 * tag.glyphs.back().width);
}

TEST(TagPreview, CommandDrawsOnePicturePerStrip) {
  char pattern[] = "/tmp/tk_tag_preview_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/tags.out";
  std::ofstream(file, std::ios::binary) << StripOf("123456", 5, "12") + StripOf("777", 2, "B4");
  testing::internal::CaptureStdout();
  EXPECT_EQ(PreviewCommand({file, dir + "/tags.png", "--tags"}), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("strip 1, 5 tags, drawn in " + dir + "/tags-1.png"), std::string::npos) << said;
  EXPECT_NE(said.find("strip 2, 2 tags, drawn in " + dir + "/tags-2.png"), std::string::npos) << said;
  EXPECT_GT(std::filesystem::file_size(dir + "/tags-1.png"), 0u);
  EXPECT_GT(std::filesystem::file_size(dir + "/tags-2.png"), 0u);
  // A file without a strip is refused.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "no tags here";
  EXPECT_EQ(PreviewCommand({file, dir + "/none.png", "--tags"}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tk

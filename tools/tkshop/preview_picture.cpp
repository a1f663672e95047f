// Drawing a laid-out preview with cairo.
#include "preview_picture.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "platform/cp437.h"
#include "platform/file_replace.h"

namespace tk {

namespace {

constexpr double kGap = 0.25;  // grey around and between the pages, in inches
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kPointsPerInch = 72;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};

// One gap above the first page and one below each page: two pages of 11 inches give 0.25 + 11.25 +
// 11.25 = 22.75 inches.
double PictureHeight(const Paper& paper, int first, int count) {
  double height = kGap;
  for (int p = first; p < first + count; ++p) height += paper.pages[p].height + kGap;
  return height;
}

// Advance of one character of a face as a share of its type size.
double AdvanceShare(cairo_t* cr, cairo_font_face_t* face) {
  // Measured at size 100 and divided back to a share. One digit stands for all characters because
  // the face is monospaced; the fallback of 0.6 keeps the later division by the share from
  // dividing by zero.
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0", &extents);
  return extents.x_advance > 0 ? extents.x_advance / 100 : 0.6;
}

}  // namespace

// Adds up heights as PictureHeight does. With pages of 11 inches, five take 56.5 inches and a
// sixth would make 67.75, above the limit of 60, so the answer is 5.
int PagesThatFit(const Paper& paper, int first) {
  int count = 0;
  double height = kGap;
  for (size_t p = static_cast<size_t>(first); p < paper.pages.size(); ++p) {
    height += paper.pages[p].height + kGap;
    // The first page is taken however tall it is, so a start within the paper gives at least 1.
    if (count > 0 && height > kTallestPreview) break;
    ++count;
  }
  return count;
}

bool WritePreviewPicture(const Paper& paper, int first, int count, const std::string& pngPath, std::string& error) {
  const double dpi = kPreviewDotsPerInch;
  double widest = 0;
  for (int p = first; p < first + count; ++p) widest = std::max(widest, paper.pages[p].width);
  // Adding 0.5 rounds to the nearest pixel: a page 8 inches wide gives (8 + 0.5) * 200 = 1700
  // pixels.
  int width = static_cast<int>((widest + 2 * kGap) * dpi + 0.5);
  int height = static_cast<int>(PictureHeight(paper, first, count) * dpi + 0.5);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  // cairo reports a failed creation through the status of the surface, not through a null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  std::unique_ptr<cairo_t, ContextDeleter> owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  std::unique_ptr<cairo_font_face_t, FaceDeleter> regular(
      cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL));
  std::unique_ptr<cairo_font_face_t, FaceDeleter> bold(
      cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD));
  const double regularShare = AdvanceShare(cr, regular.get());
  const double boldShare = AdvanceShare(cr, bold.get());

  cairo_set_source_rgb(cr, 0.78, 0.78, 0.78);
  cairo_paint(cr);
  double top = kGap;
  for (int p = first; p < first + count; ++p) {
    const PaperPage& page = paper.pages[p];
    const double left = kGap;
    // Without smoothing, the paper's edges and the printed dots come out as whole pixels, with no
    // grey fringe.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left * dpi, top * dpi, page.width * dpi, page.height * dpi);
    cairo_fill(cr);
    // What falls off the paper is not printed.
    cairo_save(cr);
    // Clips only ever narrow, so each page needs the save and restore around its own; otherwise
    // the next page, lying lower, would be clipped away entirely.
    cairo_rectangle(cr, left * dpi, top * dpi, page.width * dpi, page.height * dpi);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The marks gather in one path and are filled together. cairo_clip has already emptied the
    // path, so the page rectangle is not blackened with them.
    for (const PaperMark& m : page.marks)
      cairo_rectangle(cr, (left + kLeftEdge + m.x) * dpi, (top + m.y) * dpi, m.width * dpi, m.height * dpi);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (const PaperGlyph& g : page.glyphs) {
      cairo_set_font_face(cr, g.bold ? bold.get() : regular.get());
      double size = g.points / kPointsPerInch * dpi;
      double share = g.bold ? boldShare : regularShare;
      // The glyph is stretched or squeezed to fill its cell at the pitch.
      cairo_matrix_t matrix;
      // Dividing by the share makes the advance equal the cell: a cell of 0.1 inch is 20 pixels,
      // and at a share of 0.6 the scale is 33.3, which advances 20 again. The height follows the
      // type size alone.
      cairo_matrix_init_scale(&matrix, g.width * dpi / share, size);
      cairo_set_font_matrix(cr, &matrix);
      std::string text;
      AppendUtf8(text, g.character);
      // Each glyph is placed from its own position, on the baseline, so rounding in the advances
      // cannot add up along a line.
      cairo_move_to(cr, (left + kLeftEdge + g.x) * dpi, (top + g.y + kBaseline) * dpi);
      cairo_show_text(cr, text.c_str());
    }
    cairo_restore(cr);
    // This step must stay the one PictureHeight sums, or the last pages run off the picture.
    top += page.height + kGap;
  }
  cairo_surface_flush(surface.get());
  // The picture is made in memory and written as every owner file is, whole or not at all.
  std::string png;
  // cairo hands over the PNG in pieces; the closure pointer carries the string they are appended
  // to, as a lambda used as a C callback can capture nothing.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) {
    error = "cannot make the picture for " + pngPath;
    return false;
  }
  return ReplaceFile(pngPath, png, error);
}

}  // namespace tk

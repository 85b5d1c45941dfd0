// Saving charts as pictures on a display: the files decode to exactly the
// pixels read back from the chart (JPEG within a small tolerance), upright
// and unskewed at an odd width; BMP sizes; unwritable names; window capture.
#include "foundation/gui/picture_export.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gui/plot2d.h"
#include "tests/support/gui_harness.h"
#include "tests/support/test_support.h"

namespace {

// A 0 x 0 picture with no bytes stands for a decode failure, so tests can assert on the size
// alone.
struct RGB_PICTURE {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // unpadded rows, top first
};

// The libpng simplified API is used; any failure returns an empty picture.
RGB_PICTURE decode_png(const std::string& path) {
  RGB_PICTURE d;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  // The format is set after the header is read, so palettes and alpha are turned into plain 8-bit
  // RGB. The row stride of 0 below means tightly packed rows.
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return RGB_PICTURE{};
  d.w = static_cast<int>(image.width);
  d.h = static_cast<int>(image.height);
  return d;
}

// The standard libjpeg error manager ends the process on a fatal error, so a broken file stops the
// test run instead of returning an empty picture.
RGB_PICTURE decode_jpeg(const std::string& path) {
  RGB_PICTURE d;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return d;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Requesting JCS_RGB gives three bytes per pixel whatever colour space the file holds.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  d.w = static_cast<int>(cinfo.output_width);
  d.h = static_cast<int>(cinfo.output_height);
  d.rgb.resize(static_cast<size_t>(d.w) * d.h * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline is decoded straight into its own row of d.rgb.
    JSAMPROW row = &d.rgb[static_cast<size_t>(cinfo.output_scanline) * d.w * 3];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return d;
}

// The chart's own read-back, unpadded.
RGB_PICTURE read_back(WYKRES* chart) {
  // An empty picture is returned when the chart's drawing context cannot be made current.
  RGB_PICTURE p;
  if (!chart->MakeCurrentTarget()) return p;
  // read_gl_pixels returns rows padded to rgb_row_length bytes.
  unsigned char* pixels = read_gl_pixels(&p.w, &p.h);
  if (!pixels) return RGB_PICTURE{};
  const size_t length = rgb_row_length(p.w);
  // Only the first 3 * w bytes of each padded row are kept.
  for (int y = 0; y < p.h; ++y) p.rgb.insert(p.rgb.end(), pixels + y * length, pixels + y * length + 3 * p.w);
  // The pixels belong to the caller and are released with free.
  std::free(pixels);
  return p;
}

// This searches the square of side 2d + 1 around (x, y), clamped at the edges, for a pixel whose
// red exceeds both green and blue by more than 50.
bool red_near(const RGB_PICTURE& p, int x, int y, int d) {
  for (int yy = std::max(0, y - d); yy <= std::min(p.h - 1, y + d); ++yy) {
    for (int xx = std::max(0, x - d); xx <= std::min(p.w - 1, x + d); ++xx) {
      const unsigned char* c = &p.rgb[(static_cast<size_t>(yy) * p.w + xx) * 3];
      if (c[0] > c[1] + 50 && c[0] > c[2] + 50) return true;
    }
  }
  return false;
}

// Pixels of a picture unlike a screen capture of the same size (-1: sizes differ).
int differing_pixels(const RGB_PICTURE& p, const tarn_gui_test::IMAGE& screen) {
  // A pixel counts when any channel differs by more than 2 levels.
  if (screen.w != p.w || screen.h != p.h) return -1;
  int differ = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const unsigned char* a = screen.at(x, y);
      const unsigned char* b = &p.rgb[(static_cast<size_t>(y) * p.w + x) * 3];
      differ += std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2;
    }
  }
  return differ;
}

// Each test builds its own window through Chart, and TearDown destroys it, and the chart it holds,
// before the next test runs.
class SavedChart : public tarn_gui_test::GuiTest {
 protected:
  void SetUp() override {
    tarn_gui_test::GuiTest::SetUp();
    ASSERT_TRUE(tarn_gui_test::gl_visual_ready());
    dir = tarn_test::make_temp_dir("pictures");
  }
  // Resetting the window deletes its child widgets, which include the Plot2D that Chart returns.
  void TearDown() override { window.reset(); }
  // A chart of w x h with sloped curves, so a skew or flip shows.
  Plot2D* Chart(int w, int h) {
    // The window is 20 pixels larger than the chart, leaving a 10-pixel margin on every side.
    window.reset(new Fl_Window(w + 20, h + 20, "pictures"));
    Plot2D* plot = new Plot2D(10, 10, w, h);
    plot->end();
    window->end();
    // The window must be on the screen before drawing, or the chart has no drawing context to
    // read.
    EXPECT_TRUE(tarn_gui_test::show_and_wait(window.get()));
    // The coordinates are taken in pairs, as the counts say: a rising curve (0, 0) to (10, 10), a
    // falling one (0, 10) to (10, 2), and a flat one at y = 5.
    static const double x[] = {0, 10, 0, 10, 0, 10}, y[] = {0, 10, 10, 2, 5, 5};
    // The third curve uses a dashed stipple, while the first two are solid.
    static const int counts[] = {2, 2, 2}, colours[] = {4, 1, 2}, stipples[] = {0xFFFF, 0xFFFF, 0x0FF0};
    static const float widths[] = {2, 2, 2};
    plot->SetXRange(0, 10);
    plot->SetYRange(0, 10);
    plot->x_grid = plot->y_grid = 1;
    plot->SetUpperCaption("Picture");
    plot->Draw(x, y, 3, counts, colours, widths, stipples);
    static const char* names[] = {"rising", "falling", "flat"};
    static const int markers[] = {1, 2, 0};
    plot->DrawLegend(3, colours, stipples, markers, names);
    // The event loop is pumped so the drawing reaches the screen before the chart is read.
    tarn_gui_test::pump(3);
    return plot;
  }
  std::unique_ptr<Fl_Window> window;
  std::string dir;
};

TEST_F(SavedChart, PngAndBmpHoldExactlyTheChartsPixelsAtAnOddWidth) {
  // 849 pixels make 2547 bytes per row, which is not a multiple of 4, so padded rows must be
  // handled correctly.
  Plot2D* plot = Chart(849, 488);
  const RGB_PICTURE want = read_back(plot);
  ASSERT_EQ(want.w, 849);
  ASSERT_EQ(want.h, 488);
  JPEG_OPTIONS options;

  // Type 1 writes a PNG, and ".png" is added to a name without an extension.
  ASSERT_EQ(save_gl_picture((dir + "/chart").c_str(), plot, options, 1), 0);
  const RGB_PICTURE png = decode_png(dir + "/chart.png");
  ASSERT_EQ(png.w, 849);
  ASSERT_EQ(png.h, 488);
  EXPECT_TRUE(png.rgb == want.rgb);
  // Upright, checked without the read-back: the rising red curve (0, 0) to
  // (10, 10) is low at x = 2 and high at x = 8 in the file's top-first rows,
  // and the file shows what the window on the screen shows.
  for (double v : {2.0, 8.0}) {
    // The test scales chart_position by 849/640 across and 488/480 down, then counts y from the
    // bottom (487 minus the scaled value) because the file's rows run top first.
    const int cx = static_cast<int>(chart_position(plot->XAxis(), v) * 849 / 640);
    const int cy = 487 - static_cast<int>(chart_position(plot->YAxis(), v) * 488 / 480);
    EXPECT_TRUE(red_near(png, cx, cy, 3)) << "the curve at x = " << v;
    // The row mirrored top to bottom must not be red, or the file would be upside down.
    EXPECT_FALSE(red_near(png, cx, 487 - cy, 3)) << "mirrored at x = " << v;
  }
  int unlike_screen = -1;
  // The comparison is repeated until the screen matches, because the window on the screen may lag
  // behind the chart.
  tarn_gui_test::pump_until(
      [&] { return (unlike_screen = differing_pixels(png, tarn_gui_test::read_widget(plot))) == 0; });
  EXPECT_EQ(unlike_screen, 0) << "pixels of the file unlike the window on the screen";

  // Type 0 would pick JPEG, but the ".bmp" extension decides.
  ASSERT_EQ(save_gl_picture((dir + "/chart.bmp").c_str(), plot, options, 0), 0);  // the extension wins
  DIB_INFO info;
  unsigned char* dib = read_bmp((dir + "/chart.bmp").c_str(), &info);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(info.header.biWidth, 849);
  ASSERT_EQ(info.header.biHeight, 488);
  // Each row is padded from 2547 to 2548 bytes, a multiple of 4.
  EXPECT_EQ(info.header.biSizeImage, 2548u * 488u);
  const size_t length = rgb_row_length(849);
  int differ = 0;
  for (int y = 0; y < 488; ++y) {
    // BMP stores the bottom row first and each pixel as blue, green, red.
    const unsigned char* row = dib + static_cast<size_t>(487 - y) * length;  // bottom row first
    for (int x = 0; x < 849; ++x) {
      const unsigned char* w = &want.rgb[(static_cast<size_t>(y) * 849 + x) * 3];
      differ += row[3 * x] != w[2] || row[3 * x + 1] != w[1] || row[3 * x + 2] != w[0];
    }
  }
  EXPECT_EQ(differ, 0);
  std::free(dib);
}

TEST_F(SavedChart, JpegIsCloseToTheChartsPixels) {
  Plot2D* plot = Chart(849, 488);
  const RGB_PICTURE want = read_back(plot);
  JPEG_OPTIONS options;
  // Type 0 writes a JPEG, and the ".txt" extension is replaced, so the file is chart.jpg.
  options.quality = 90;
  ASSERT_EQ(save_gl_picture((dir + "/chart.txt").c_str(), plot, options, 0), 0);
  const RGB_PICTURE jpg = decode_jpeg(dir + "/chart.jpg");
  ASSERT_EQ(jpg.w, 849);
  ASSERT_EQ(jpg.h, 488);
  double total = 0;
  // Summed absolute error per channel, divided below into a mean of under 2 levels.
  for (size_t i = 0; i < want.rgb.size(); ++i) total += std::abs(jpg.rgb[i] - want.rgb[i]);
  // A skewed or flipped picture differs by tens of levels along every line.
  EXPECT_LT(total / want.rgb.size(), 2.0);
  // Compared with the picture upside down it is far off.
  double flipped = 0;
  for (int y = 0; y < want.h; ++y) {
    for (int i = 0; i < want.w * 3; ++i) {
      flipped += std::abs(jpg.rgb[static_cast<size_t>(y) * want.w * 3 + i] -
                          want.rgb[static_cast<size_t>(want.h - 1 - y) * want.w * 3 + i]);
    }
  }
  // Against the flipped picture, the error must be more than four times the real one.
  EXPECT_GT(flipped / want.rgb.size(), 4 * total / want.rgb.size());
}

TEST_F(SavedChart, SmallBmpSizeAndUnwritableNames) {
  Plot2D* plot = Chart(100, 50);
  JPEG_OPTIONS options;
  // Type 2 writes a BMP. At 100 pixels a row is 300 bytes, a multiple of 4, so 50 rows give 15000
  // bytes, plus the 54-byte header.
  ASSERT_EQ(save_gl_picture((dir + "/small").c_str(), plot, options, 2), 0);
  const std::string bytes = tarn_test::read_file(dir + "/small.bmp");
  ASSERT_EQ(bytes.size(), 15054u);
  // The byte at offset 10 is the start of the pixel data, right after the 14-byte file header and
  // the 40-byte info header.
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);

  tarn_test::ui().Clear();
  // Writing into a folder that does not exist gives -1 and one alert for each format.
  EXPECT_EQ(save_gl_picture((dir + "/none/chart.png").c_str(), plot, options, 1), -1);
  EXPECT_EQ(save_gl_picture((dir + "/none/chart.jpg").c_str(), plot, options, 0), -1);
  EXPECT_EQ(save_gl_picture((dir + "/none/chart.bmp").c_str(), plot, options, 2), -1);
  const auto alerts = tarn_test::ui().Of("alert");
  ASSERT_EQ(alerts.size(), 3u);
  // Each alert names the file and says why.
  const std::string cause = std::strerror(ENOENT);
  EXPECT_EQ(alerts[0].text, "Unable to save PNG file " + dir + "/none/chart.png:\n\n" + cause);
  EXPECT_EQ(alerts[1].text, "Unable to save JPEG file " + dir + "/none/chart.jpg:\n\n" + cause);
  EXPECT_EQ(alerts[2].text, "Unable to save BMP file " + dir + "/none/chart.bmp:\n\n" + cause);
  // Type -1: nothing written, nothing shown.
  tarn_test::ui().Clear();
  // Type -1 writes no file and shows nothing; the call still returns -1.
  EXPECT_EQ(save_gl_picture((dir + "/skip").c_str(), plot, options, -1), -1);
  EXPECT_TRUE(tarn_test::ui().entries.empty());
  EXPECT_TRUE(tarn_test::read_file(dir + "/skip.jpg").empty());
}

TEST_F(SavedChart, ChartThatIsNotShownSavesNothing) {
  Plot2D* plot = Chart(100, 50);
  // A hidden chart has no pixels on the screen to read, so saving fails with one alert and no
  // file.
  window->hide();
  tarn_gui_test::pump(3);
  JPEG_OPTIONS options;
  EXPECT_EQ(save_gl_picture((dir + "/hidden.png").c_str(), plot, options, 1), -1);
  EXPECT_TRUE(tarn_test::read_file(dir + "/hidden.png").empty());
  EXPECT_EQ(tarn_test::ui().Of("alert").size(), 1u);
}

TEST_F(SavedChart, WindowCaptureAsJpeg) {
  Chart(200, 100);
  JPEG_OPTIONS options;
  // The ".png" name is replaced by ".jpg", and the capture covers the whole window, 220 x 120,
  // margins included.
  ASSERT_EQ(save_window_jpeg((dir + "/shot.png").c_str(), window.get(), options), 0);
  const RGB_PICTURE shot = decode_jpeg(dir + "/shot.jpg");
  EXPECT_EQ(shot.w, 220);
  EXPECT_EQ(shot.h, 120);
  // The other capture path must give the same 220-pixel width.
  ASSERT_EQ(save_window_jpeg_gdi((dir + "/gdi.jpg").c_str(), window.get(), options), 0);
  EXPECT_EQ(decode_jpeg(dir + "/gdi.jpg").w, 220);
}

}  // namespace

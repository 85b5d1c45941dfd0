// Picture export without a display: picture names, the JPEG, PNG and BMP
// writers (decoded again with libjpeg and libpng), BMP reading of good and
// malformed files, write errors, and the argument checks of the capture and
// printing functions.
#include "foundation/gui/picture_export.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>

#include <FL/Fl_Window.H>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::read_file;

// Result of one decode: packed rows, top row first, with w * h * components bytes. It stays at
// zero size and empty when a file can't be opened or decoded, so the size checks that follow fail
// cleanly instead of reading pixels.
struct DECODED {
  int w = 0, h = 0, components = 0;
  std::vector<unsigned char> pixels;  // unpadded rows, top first
};

// Uses libpng's simplified reader, which converts whatever the file holds to 8-bit RGB. A stride
// of 0 asks for packed rows, so pixels can be compared with the source row by row once its padding
// is skipped.
DECODED decode_png(const std::string& path) {
  DECODED d;
  png_image image;
  // The simplified API needs a zeroed struct with only the version set before the header is read.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  d.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr)) return DECODED{};
  d.w = static_cast<int>(image.width);
  d.h = static_cast<int>(image.height);
  d.components = 3;
  return d;
}

// Uses libjpeg's standard error manager, whose default on a fatal error ends the process rather
// than returning; only a file that can't be opened gives an empty result.
DECODED decode_jpeg(const std::string& path) {
  DECODED d;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return d;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  d.w = static_cast<int>(cinfo.output_width);
  d.h = static_cast<int>(cinfo.output_height);
  d.components = cinfo.output_components;
  d.pixels.resize(static_cast<size_t>(d.w) * d.h * d.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline lands at its own offset, so rows come out top first and packed;
    // output_scanline advances by one per call.
    JSAMPROW row = &d.pixels[static_cast<size_t>(cinfo.output_scanline) * d.w * d.components];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return d;
}

// Padded RGB rows of a smooth picture with a distinct value in every row
// and a marked padding byte.
std::vector<unsigned char> smooth_rows(int w, int h) {
  // Red follows x and green follows y, so a flipped or skewed read changes values everywhere.
  // Every padding byte stays 0xEE, so a writer that treats padding as pixels shows it. For w =
  // 849, x = 848 gives red 848 * 255 / 849 = 254; blue stays between 128 - h / 8 and 128 + w / 8.
  const size_t length = rgb_row_length(w);
  std::vector<unsigned char> rows(length * h, 0xEE);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rows[y * length + 3 * x];
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h);
      p[2] = static_cast<unsigned char>(128 + (x - y) / 8);
    }
  }
  return rows;
}

// A fixed-seed linear congruential sequence fills pixels and padding alike. The result is the same
// on every run and compresses poorly, so the files come out large.
std::vector<unsigned char> noise_rows(int w, int h) {
  std::vector<unsigned char> rows(rgb_row_length(w) * h);
  unsigned seed = 12345;
  for (unsigned char& b : rows) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  return rows;
}

// Only a read open is tried; the pointer is used afterwards only to tell whether the open
// succeeded.
bool file_exists_here(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The 24-bit bitmap header read_gl_dib makes for a w x h viewport.
DIB_INFO dib24(int w, int h) {
  // Fields not set here keep DIB_INFO's own defaults. For 100 x 50 the row length is 300, already
  // a multiple of 4, so the image size is 15000.
  DIB_INFO info;
  info.header.biWidth = w;
  info.header.biHeight = h;
  info.header.biBitCount = 24;
  info.header.biSizeImage = static_cast<uint32_t>(rgb_row_length(w) * h);
  info.header.biXPelsPerMeter = info.header.biYPelsPerMeter = kBitmapPixelsPerMetre;
  return info;
}

uint32_t le32(const std::string& bytes, size_t at) {
  // Each byte goes through unsigned char first, so a byte above 0x7F isn't sign-extended into the
  // higher bits.
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void put_le32(std::string* bytes, size_t at, uint32_t v) {
  // Writes the lowest byte first; bytes must already hold at least at + 4 characters.
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (8 * i));
}

// Type 0 gives JPEG, 1 PNG and 2 BMP. A known extension, all lower or all upper case, overrides
// the type and is kept as written. An unknown extension is replaced, and a dot in a folder name is
// not taken as an extension.
TEST(PictureNames, ExtensionWinsOverType) {
  struct CASE {
    const char* name;
    int type;
    int format;
    const char* saved_as;
  } cases[] = {
      {"chart", 1, PICTURE_PNG, "chart.png"},
      {"chart.bmp", 0, PICTURE_BMP, "chart.bmp"},
      {"chart.txt", 0, PICTURE_JPEG, "chart.jpg"},
      {"chart.PNG", 2, PICTURE_PNG, "chart.PNG"},
      {"chart.JPG", 1, PICTURE_JPEG, "chart.JPG"},
      {"chart.Png", 2, PICTURE_BMP, "chart.bmp"},  // compared exactly: .Png is unknown
      {"dir.d/chart", 2, PICTURE_BMP, "dir.d/chart.bmp"},
      {"chart.txt", 5, -1, "chart.txt"},  // another type: name kept, no picture
  };
  for (const CASE& c : cases) {
    char out[kPictureNameSize];
    EXPECT_EQ(gl_picture_name(c.name, c.type, out, sizeof out), c.format) << c.name << " " << c.type;
    EXPECT_STREQ(out, c.saved_as) << c.name << " " << c.type;
  }
  char out[kPictureNameSize];
  // A negative type, a name too long for the buffer and a null name are each refused with -1.
  EXPECT_EQ(gl_picture_name("chart", -1, out, sizeof out), -1);
  const std::string too_long(kPictureNameSize + 5, 'a');
  EXPECT_EQ(gl_picture_name(too_long.c_str(), 1, out, sizeof out), -1);
  EXPECT_EQ(gl_picture_name(nullptr, 1, out, sizeof out), -1);
}

// Only the case of no widget is exercised here; it must return -1 without writing a file or
// putting up any message.
TEST(PictureNames, NegativeTypeOrNoWidgetSavesNothing) {
  const std::string dir = tarn_test::make_temp_dir("names");
  JPEG_OPTIONS options;
  EXPECT_EQ(save_gl_picture((dir + "/chart").c_str(), nullptr, options, 1), -1);
  EXPECT_FALSE(file_exists_here(dir + "/chart.png"));
  EXPECT_TRUE(tarn_test::ui().entries.empty());
}

// 849 * 3 = 2547 pixel bytes, rounded up to a multiple of 4, gives 2548, so each source row ends
// with one 0xEE padding byte.
TEST(PngWriter, OddWidthDecodesToTheSamePixels) {
  const std::string path = tarn_test::make_temp_dir("png") + "/odd.png";
  const int w = 849, h = 7;
  ASSERT_EQ(rgb_row_length(w), 2548u);  // 2547 bytes of pixels and one of padding
  const std::vector<unsigned char> rows = smooth_rows(w, h);
  ASSERT_EQ(write_png(rows.data(), w, h, path.c_str()), 0);
  const DECODED d = decode_png(path);
  ASSERT_EQ(d.w, w);
  ASSERT_EQ(d.h, h);
  for (int y = 0; y < h; ++y) {
    // Decoded row y is compared with source row y, which shows the writer keeps top-first order
    // and drops the padding byte.
    ASSERT_EQ(0, std::memcmp(&d.pixels[static_cast<size_t>(y) * w * 3], &rows[y * 2548], w * 3)) << "row " << y;
  }
  const std::string bytes = read_file(path);
  // The sRGB, gAMA and cHRM chunk names are searched for in the raw file bytes to show the colour
  // chunks were written.
  EXPECT_NE(bytes.find("sRGB"), std::string::npos);
  EXPECT_NE(bytes.find("gAMA"), std::string::npos);
  EXPECT_NE(bytes.find("cHRM"), std::string::npos);
}

TEST(JpegWriter, PaddedAndUnpaddedRowsDecodeCloseToTheSource) {
  const std::string dir = tarn_test::make_temp_dir("jpeg");
  const int w = 849, h = 40;
  const std::vector<unsigned char> rows = smooth_rows(w, h);
  std::vector<unsigned char> unpadded;
  // The packed copy drops the last byte of each 2548-byte row and is the reference for both JPEG
  // files.
  for (int y = 0; y < h; ++y) unpadded.insert(unpadded.end(), &rows[y * 2548], &rows[y * 2548] + w * 3);
  JPEG_OPTIONS options;
  options.quality = 95;
  for (int padded : {1, 0}) {
    const std::string path = dir + (padded ? "/padded.jpg" : "/plain.jpg");
    // The last argument tells write_jpeg whether rows have the padded 2548-byte stride or the
    // packed 2547-byte one.
    ASSERT_EQ(write_jpeg(padded ? rows.data() : unpadded.data(), w, h, path.c_str(), options, padded), 0);
    const DECODED d = decode_jpeg(path);
    ASSERT_EQ(d.w, w);
    ASSERT_EQ(d.h, h);
    ASSERT_EQ(d.components, 3);
    double total = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      for (int i = 0; i < w * 3; ++i) {
        const int diff = std::abs(d.pixels[static_cast<size_t>(y) * w * 3 + i] - unpadded[static_cast<size_t>(y) * w * 3 + i]);
        total += diff;
        worst = std::max(worst, diff);
      }
    }
    // A skewed or flipped read would differ by tens of levels everywhere.
    EXPECT_LT(total / (w * h * 3), 2.0) << padded;
    EXPECT_LT(worst, 24) << padded;
  }
  // Baseline and progressive, optimised or not, all decode.
  for (int progressive : {0, 1}) {
    // Progressive and optimised coding are switched together, so two files cover both settings;
    // only the decoded width is checked.
    options.progressive = progressive;
    options.optimise = progressive;
    const std::string path = dir + "/p" + std::to_string(progressive) + ".jpg";
    ASSERT_EQ(write_jpeg(rows.data(), w, h, path.c_str(), options, 1), 0);
    EXPECT_EQ(decode_jpeg(path).w, w);
  }
}

TEST(PictureWriters, MissingFolderIsReportedAndNothingWritten) {
  const std::string dir = tarn_test::make_temp_dir("missing") + "/no/such/folder";
  const std::vector<unsigned char> rows = smooth_rows(10, 10);
  JPEG_OPTIONS options;
  // The expected reason is the system's text for ENOENT, so the alerts carry errno's message.
  const std::string cause = std::strerror(ENOENT);
  EXPECT_EQ(write_png(rows.data(), 10, 10, (dir + "/a.png").c_str()), -1);
  EXPECT_EQ(write_jpeg(rows.data(), 10, 10, (dir + "/a.jpg").c_str(), options, 1), -1);
  DIB_INFO info = dib24(10, 10);
  EXPECT_EQ(write_bmp((dir + "/a.bmp").c_str(), info, rows.data()), -1);
  const auto alerts = tarn_test::ui().Of("alert");
  // Two alerts for three failures: the BMP writer returns -1 without an alert.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].text, "Unable to save PNG file " + dir + "/a.png:\n\n" + cause);
  EXPECT_EQ(alerts[1].text, "Unable to save JPEG file " + dir + "/a.jpg:\n\n" + cause);
}

// Writes hit the file size limit part way: the writer reports it, removes
// the partial file and returns.
class FileSizeLimit : public testing::Test {
 protected:
  void SetUp() override {
    // While the soft limit is exceeded, a write raises SIGXFSZ, which ends the process by default.
    // Ignoring it makes the write fail with EFBIG instead, so the writers see an ordinary error.
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    // Restoring here also undoes a limit left in place when an assertion stops the test early.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  void Limit(rlim_t bytes) {
    // Only the soft limit is lowered; because the hard limit is unchanged, it can be raised back
    // afterwards.
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void Unlimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(FileSizeLimit, WriteErrorsRemoveThePartialFile) {
  const std::string dir = tarn_test::make_temp_dir("limit");
  // 400 * 3 = 1200 bytes per row, already a multiple of 4, gives 360000 bytes of noise, far beyond
  // the 20000-byte limit, so each writer fails partway through.
  const int w = 400, h = 300;
  const std::vector<unsigned char> rows = noise_rows(w, h);
  JPEG_OPTIONS options;
  Limit(20000);
  const int png = write_png(rows.data(), w, h, (dir + "/big.png").c_str());
  const int jpeg = write_jpeg(rows.data(), w, h, (dir + "/big.jpg").c_str(), options, 1);
  DIB_INFO info = dib24(w, h);
  const int bmp = write_bmp((dir + "/big.bmp").c_str(), info, rows.data());
  // The limit has to be lifted before the retry below, which writes the full-size PNG.
  Unlimit();
  EXPECT_EQ(png, -1);
  EXPECT_EQ(jpeg, -1);
  EXPECT_EQ(bmp, -1);
  EXPECT_FALSE(file_exists_here(dir + "/big.png"));
  EXPECT_FALSE(file_exists_here(dir + "/big.jpg"));
  EXPECT_FALSE(file_exists_here(dir + "/big.bmp"));
  const auto alerts = tarn_test::ui().Of("alert");
  // Again only the PNG and JPEG writers raise alerts; the text is the system's message for EFBIG.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].text, "Unable to save PNG file " + dir + "/big.png:\n\nFile too large");
  EXPECT_EQ(alerts[1].text, "Unable to save JPEG file " + dir + "/big.jpg:\n\nFile too large");
  // The program goes on: the same pictures are written once there is room.
  EXPECT_EQ(write_png(rows.data(), w, h, (dir + "/big.png").c_str()), 0);
  EXPECT_EQ(decode_png(dir + "/big.png").w, w);
}

// A 14-byte file header plus a 40-byte info header gives the 54-byte pixel offset, and 54 + 15000
// = 15054.
TEST(BmpFiles, HundredByFiftyIs15054Bytes) {
  const std::string path = tarn_test::make_temp_dir("bmp") + "/small.bmp";
  DIB_INFO info = dib24(100, 50);
  std::vector<unsigned char> pixels(15000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  ASSERT_EQ(write_bmp(path.c_str(), info, pixels.data()), 0);
  const std::string bytes = read_file(path);
  ASSERT_EQ(bytes.size(), 15054u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(le32(bytes, 2), 15054u);   // file size
  EXPECT_EQ(le32(bytes, 6), 0u);       // reserved
  EXPECT_EQ(le32(bytes, 10), 54u);     // pixel offset
  EXPECT_EQ(le32(bytes, 14), 40u);     // header size
  EXPECT_EQ(le32(bytes, 18), 100u);    // width
  EXPECT_EQ(le32(bytes, 22), 50u);     // height
  // The 16-bit planes and bit-count fields are read as one word: 1 | 24 << 16.
  EXPECT_EQ(le32(bytes, 26), 1u | (24u << 16));  // planes, bits per pixel
  EXPECT_EQ(le32(bytes, 30), 0u);      // no compression
  EXPECT_EQ(le32(bytes, 34), 15000u);  // image size
  // The horizontal and vertical resolutions come from kBitmapPixelsPerMetre, set by dib24.
  EXPECT_EQ(le32(bytes, 38), 2952u);
  EXPECT_EQ(le32(bytes, 42), 2952u);
  EXPECT_EQ(0, std::memcmp(bytes.data() + 54, pixels.data(), pixels.size()));

  DIB_INFO back;
  // read_bmp returns a buffer released with std::free, and leaves extra empty when there is no
  // palette or masks.
  unsigned char* read = read_bmp(path.c_str(), &back);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(back.header.biWidth, 100);
  EXPECT_EQ(back.header.biHeight, 50);
  EXPECT_EQ(back.header.biBitCount, 24);
  EXPECT_EQ(back.header.biSizeImage, 15000u);
  EXPECT_TRUE(back.extra.empty());
  EXPECT_EQ(0, std::memcmp(read, pixels.data(), pixels.size()));
  std::free(read);
}

TEST(BmpFiles, HeaderAndPaletteSizes) {
  struct CASE {
    uint32_t compression;
    uint16_t bits;
    uint32_t colours;
    uint64_t bytes;
  } cases[] = {{3, 16, 0, 52},   {3, 32, 2, 60}, {4, 24, 9, 40},  {1, 8, 0, 1064},
               {2, 4, 0, 104},   {0, 4, 3, 52},  {0, 8, 0, 1064}, {0, 24, 0, 40}, {0, 24, 2, 48}};
  for (const CASE& c : cases) {
    // Worked sizes: a base of 40; compression 3 adds three 4-byte masks, so 16 bits gives 52 and
    // two colours raise that to 60. With 8 bits or fewer and no colour count, 2^bits entries of 4
    // bytes follow, so 8 bits gives 40 + 1024 = 1064. Compression 4 ignores its 9 colours.
    BITMAPINFOHEADER h;
    h.biCompression = c.compression;
    h.biBitCount = c.bits;
    h.biClrUsed = c.colours;
    EXPECT_EQ(dib_header_bytes(h), c.bytes) << c.compression << " " << c.bits << " " << c.colours;
  }
  BITMAPINFOHEADER h;
  h.biWidth = 3;
  h.biHeight = -2;
  h.biBitCount = 24;
  // Width 3 * 3 bytes * |-2| rows = 18, with no padding to 4 and the sign of a top-down height
  // ignored.
  EXPECT_EQ(dib_image_size(h), 18u);  // unpadded rows when the size is not given
  h.biSizeImage = 24;
  // A non-zero given size is returned as it is.
  EXPECT_EQ(dib_image_size(h), 24u);
}

TEST(BmpFiles, PaletteBitmapWritesItsPalette) {
  const std::string path = tarn_test::make_temp_dir("palette") + "/grey.bmp";
  DIB_INFO info;
  info.header.biWidth = 4;
  info.header.biHeight = 2;
  info.header.biBitCount = 8;
  // A 4-pixel row of 8-bit pixels is already a multiple of 4, so the image is 8 bytes.
  info.header.biSizeImage = 8;
  info.extra = {1, 2, 3, 0};  // one entry given; the other 255 are written as zeros
  const unsigned char pixels[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(write_bmp(path.c_str(), info, pixels), 0);
  const std::string bytes = read_file(path);
  // The palette is always written as 256 four-byte entries: 14 + 40 + 1024 = 1078 is the pixel
  // offset. bytes[54] is the first entry's first byte, and bytes[58] starts the zero-filled second
  // entry.
  ASSERT_EQ(bytes.size(), 14u + 1064u + 8u);
  EXPECT_EQ(le32(bytes, 10), 1078u);
  EXPECT_EQ(bytes[54], 1);
  EXPECT_EQ(bytes[58], 0);
  DIB_INFO back;
  unsigned char* read = read_bmp(path.c_str(), &back);
  ASSERT_NE(read, nullptr);
  // Reading back returns the full 1024-byte palette, not just the one entry given.
  EXPECT_EQ(back.extra.size(), 1024u);
  EXPECT_EQ(back.extra[2], 3);
  EXPECT_EQ(read[7], 7);
  std::free(read);
}

TEST(BmpFiles, MalformedFilesAreRefusedBeforeAnythingIsAllocated) {
  const std::string dir = tarn_test::make_temp_dir("malformed");
  const std::string good_path = dir + "/good.bmp";
  // 3 * 3 = 9 bytes padded to 12 per row, so 14 + 40 + 24 = 78 bytes in all.
  DIB_INFO info = dib24(3, 2);  // rows of 9 bytes padded to 12
  std::vector<unsigned char> pixels(24, 0x40);
  ASSERT_EQ(write_bmp(good_path.c_str(), info, pixels.data()), 0);
  const std::string good = read_file(good_path);
  ASSERT_EQ(good.size(), 78u);

  struct CASE {
    const char* what;
    size_t at;       // offset of the 32-bit field to patch (or npos)
    uint32_t value;
    size_t keep;     // bytes of the file kept
  } cases[] = {
      {"not a bitmap", 0, 0x4D58, 78},             // "XM" and two zero bytes
      {"offset inside the file header", 10, 20, 78},
      {"offset beyond the file", 10, 1000, 78},
      {"offset asks for a huge header", 10, 0x7FFFFFF0, 78},
      {"header size below 40", 14, 12, 78},
      {"header size beyond the offset", 14, 200, 78},
      {"width far too large", 18, 100000, 78},
      {"width larger than the file holds", 18, 3000, 78},
      {"zero height", 22, 0, 78},
      {"image size beyond the file", 34, 0xFFFFFFF0, 78},
      {"pixels cut short", std::string::npos, 0, 70},
      {"header cut short", std::string::npos, 0, 30},
      {"file header cut short", std::string::npos, 0, 10},
  };
  for (const CASE& c : cases) {
    // Every case starts from a fresh copy of the good file, so each one breaks exactly one thing.
    std::string bytes = good.substr(0, c.keep);
    if (c.at != std::string::npos) put_le32(&bytes, c.at, c.value);
    const std::string path = dir + "/bad.bmp";
    ASSERT_TRUE(tarn_test::write_file(path, bytes));
    DIB_INFO out;
    unsigned char* read = read_bmp(path.c_str(), &out);
    EXPECT_EQ(read, nullptr) << c.what;
    // std::free does nothing on nullptr, so this also releases a buffer that a case should have
    // refused.
    std::free(read);
  }
  // A top-down bitmap (negative height) is a good one.
  std::string top_down = good;
  // -2 stored as unsigned is 0xFFFFFFFE, which the reader takes as the signed height -2.
  put_le32(&top_down, 22, static_cast<uint32_t>(-2));
  ASSERT_TRUE(tarn_test::write_file(dir + "/top.bmp", top_down));
  DIB_INFO out;
  unsigned char* read = read_bmp((dir + "/top.bmp").c_str(), &out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(out.header.biHeight, -2);
  std::free(read);
  EXPECT_EQ(read_bmp((dir + "/none.bmp").c_str(), &out), nullptr);
}

TEST(BmpFiles, SwapRedAndBlueKeepsRowsAndPadding) {
  DIB_INFO info = dib24(3, 2);
  std::vector<unsigned char> pixels(24);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i + 1);
  // The result is a new buffer freed with std::free. Each 3-byte group is reversed, and the
  // padding bytes (10..12 and 22..24 in the input) come out as zero rather than copied.
  unsigned char* swapped = dib_swap_rgb(info, pixels.data());
  ASSERT_NE(swapped, nullptr);
  const unsigned char want[24] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 15, 14, 13, 18, 17, 16, 21, 20, 19, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(swapped, want, sizeof want));
  std::free(swapped);
  // Other bitmaps give a zeroed buffer of the padded size.
  DIB_INFO grey = info;
  grey.header.biBitCount = 8;
  // For 8 bits per pixel, a width of 3 pads to 4 bytes a row, so the zeroed buffer holds 8 bytes.
  unsigned char* zeros = dib_swap_rgb(grey, pixels.data());
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(zeros[0], 0);
  EXPECT_EQ(zeros[7], 0);  // 2 rows of 4 bytes
  std::free(zeros);
  EXPECT_EQ(dib_swap_rgb(info, nullptr), nullptr);
}

TEST(BmpFiles, ConvertedToJpeg) {
  const std::string dir = tarn_test::make_temp_dir("convert");
  const int w = 33, h = 20;
  DIB_INFO info = dib24(w, h);
  // 33 * 3 = 99 bytes padded to a 100-byte row.
  const size_t length = rgb_row_length(w);
  std::vector<unsigned char> pixels(length * h, 0);
  // Bitmap rows are stored bottom first in blue, green, red order, so a correct conversion must
  // both flip the rows and swap the channels.
  for (int row = 0; row < h; ++row) {  // bottom row first: blue, green, red
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[row * length + 3 * x];
      p[0] = 30;                                        // blue
      p[1] = static_cast<unsigned char>(row * 10);       // green grows upward
      p[2] = 200;                                       // red
    }
  }
  ASSERT_EQ(write_bmp((dir + "/in.bmp").c_str(), info, pixels.data()), 0);
  JPEG_OPTIONS options;
  options.quality = 95;
  ASSERT_EQ(write_image_jpeg((dir + "/in.bmp").c_str(), (dir + "/out.jpg").c_str(), options), 0);
  const DECODED d = decode_jpeg(dir + "/out.jpg");
  ASSERT_EQ(d.w, w);
  ASSERT_EQ(d.h, h);
  ASSERT_EQ(d.components, 3);
  // Top row of the picture is the last bitmap row: green 190.
  const unsigned char* top = &d.pixels[3 * (w / 2)];
  EXPECT_NEAR(top[0], 200, 8);
  EXPECT_NEAR(top[1], 190, 8);
  EXPECT_NEAR(top[2], 30, 8);
  const unsigned char* bottom = &d.pixels[(static_cast<size_t>(h - 1) * w + w / 2) * 3];
  EXPECT_NEAR(bottom[1], 0, 8);
  // A missing input bitmap gives -1 and no output file.
  EXPECT_EQ(write_image_jpeg((dir + "/none.bmp").c_str(), (dir + "/x.jpg").c_str(), options), -1);
  EXPECT_FALSE(file_exists_here(dir + "/x.jpg"));
}

TEST(CaptureAndPrint, ArgumentChecks) {
  DIB_INFO info = dib24(3, 2);
  std::vector<unsigned char> pixels(24, 1);
  // A null header, null pixels or a bitmap other than 24-bit each make print_dib return 0; no
  // printer is ever named.
  EXPECT_EQ(print_dib(nullptr, nullptr, pixels.data()), 0);
  EXPECT_EQ(print_dib(nullptr, &info, nullptr), 0);
  DIB_INFO grey = info;
  grey.header.biBitCount = 8;
  EXPECT_EQ(print_dib(nullptr, &grey, pixels.data()), 0);

  const std::string dir = tarn_test::make_temp_dir("capture");
  JPEG_OPTIONS options;
  // The window is never shown, so there is nothing on screen to capture and no display is needed.
  Fl_Window hidden(50, 40);  // never shown
  hidden.end();
  EXPECT_EQ(save_window_jpeg(nullptr, &hidden, options), -1);
  EXPECT_EQ(save_window_jpeg((dir + "/w").c_str(), nullptr, options), -1);
  EXPECT_EQ(save_window_jpeg((dir + "/w").c_str(), &hidden, options), -1);
  EXPECT_FALSE(file_exists_here(dir + "/w.jpg"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(save_window_jpeg_gdi((dir + "/g.jpg").c_str(), &hidden, options), -1);
  // The GDI-style capture reports its failure on stderr with exactly this line before returning
  // -1.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "BitBlt error\n");
  EXPECT_EQ(save_window_jpeg_gdi(nullptr, &hidden, options), -1);
}

}  // namespace

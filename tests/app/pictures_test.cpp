// The pictures compiled into the programs: made by the build from the image
// files kept beside their generators, and the same bytes the programs used
// when the arrays were kept as source (length and FNV-1a hash of each).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/pictures/picture_bytes.h"
#include "panels/fcs_picture_bytes.h"
#include "tests/support/test_support.h"

namespace {

// 64-bit FNV-1a: starting from the offset basis, each byte is XORed in and then multiplied by the
// prime, in that order. With n of 0 the basis is returned unchanged.
uint64_t fnv1a(const unsigned char* data, int n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < n; ++i) {
    h ^= data[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

struct PICTURE {
  const char* name;
  const unsigned char* bytes;
  // A reference, so each row reads the compiled size object itself rather than a copy taken when
  // the row was built.
  const int& size;
  int expected_size;
  uint64_t expected_hash;
  const char* file;  // beside its generator
  bool raw_rgb;      // decoded from the PNG file by the build
  // Used only when raw_rgb is set. The icon row passes kIconSide for both, so at 3 bytes per pixel
  // its 3072 bytes give 1024 pixels, a side of 32.
  int w, h;
};

TEST(CompiledPictures, AreTheImageFilesAndTheBytesInUseBefore) {
  const PICTURE pictures[] = {
      {"kBackgroundPng", kBackgroundPng, kBackgroundPng_size, 9916, 0x1e08c7be66721a78ull,
       "app/pictures/background.png", false, 0, 0},
      {"kIconRgb", kIconRgb, kIconRgb_size, 3072, 0x516f40077704cb03ull, "app/pictures/icon.png", true, kIconSide,
       kIconSide},
      {"kAboutRgb", kAboutRgb, kAboutRgb_size, 119658, 0x9110585fc7f8ac43ull, "app/pictures/about.png", true,
       kAboutWidth, kAboutHeight},
      {"kStepJpeg1", kStepJpeg1, kStepJpeg1_size, 918, 0x9575e947a92c8e5full, "app/pictures/step1.jpg", false, 0, 0},
      {"kStepJpeg2", kStepJpeg2, kStepJpeg2_size, 952, 0x9264d727787ac296ull, "app/pictures/step2.jpg", false, 0, 0},
      {"kStepJpeg3", kStepJpeg3, kStepJpeg3_size, 1034, 0x73701f7673cae2b9ull, "app/pictures/step3.jpg", false, 0,
       0},
      {"kLqrLegendPng", kLqrLegendPng, kLqrLegendPng_size, 747, 0x8617b668dd81c215ull,
       "panels/pictures/lqr_legend.png", false, 0, 0},
      {"kCtrlSchemaPng", kCtrlSchemaPng, kCtrlSchemaPng_size, 6112, 0x36855322873ef49bull,
       "panels/pictures/ctrl_schema.png", false, 0, 0},
      {"kPilotPitchPng", kPilotPitchPng, kPilotPitchPng_size, 2403, 0x1988d5cc20fc6155ull,
       "panels/pictures/pilot_pitch.png", false, 0, 0},
      {"kPilotRollPng", kPilotRollPng, kPilotRollPng_size, 2379, 0x5fda325fcfd29609ull,
       "panels/pictures/pilot_roll.png", false, 0, 0},
      {"kPilotYawPng", kPilotYawPng, kPilotYawPng_size, 2381, 0xd5ae24a8a68175f2ull, "panels/pictures/pilot_yaw.png",
       false, 0, 0},
      {"kSasSchemaPng", kSasSchemaPng, kSasSchemaPng_size, 5895, 0x995887d32579a9fdull,
       "panels/pictures/sas_schema.png", false, 0, 0},
  };
  for (const PICTURE& p : pictures) {
    // ASSERT ends the test on a wrong length, so no hash is taken over a size the array may not
    // have.
    ASSERT_EQ(p.size, p.expected_size) << p.name;
    EXPECT_EQ(fnv1a(p.bytes, p.size), p.expected_hash) << p.name;
    const std::string file = tarn_test::read_file(std::string(TARN_SOURCE_DIR) + "/" + p.file);
    ASSERT_FALSE(file.empty()) << p.file;
    // Rows stored as encoded PNG or JPEG must match the file byte for byte.
    if (!p.raw_rgb) {
      EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(p.bytes), static_cast<size_t>(p.size))) << p.file;
      continue;
    }
    png_image image;
    // libpng's simplified API needs the structure zeroed, with only the version set, before the
    // read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << p.file;
    EXPECT_EQ(static_cast<int>(image.width), p.w) << p.file;
    EXPECT_EQ(static_cast<int>(image.height), p.h) << p.file;
    // Asking for RGB drops any alpha and gives 3 bytes per pixel. The stride of 0 passed below
    // packs rows with no padding, so the buffer is width*height*3 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << p.file;
    // The length is checked before memcmp, so memcmp never reads past the end of the compiled
    // array.
    ASSERT_EQ(static_cast<int>(rgb.size()), p.size) << p.file;
    EXPECT_EQ(std::memcmp(rgb.data(), p.bytes, rgb.size()), 0) << p.file;
  }
}

}  // namespace

// Build tool: turns a picture file into a C++ source file holding its bytes.
//
//   embed_picture bytes|rgb INPUT OUTPUT SYMBOL HEADER
//
// bytes: the file as it is (PNG or JPEG data for the toolkit's decoders);
// rgb:   a PNG file decoded to 8-bit RGB, rows top first, no padding.
// The output defines `extern const unsigned char SYMBOL[]` and
// `extern const int SYMBOL_size` and includes HEADER, which declares them.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool read_file(const char* path, std::vector<unsigned char>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool decode_rgb(const std::vector<unsigned char>& file, std::vector<unsigned char>* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  image.format = PNG_FORMAT_RGB;
  out->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || (std::strcmp(argv[1], "bytes") != 0 && std::strcmp(argv[1], "rgb") != 0)) {
    std::fprintf(stderr, "usage: embed_picture bytes|rgb INPUT OUTPUT SYMBOL HEADER\n");
    return 2;
  }
  std::vector<unsigned char> file, data;
  if (!read_file(argv[2], &file)) {
    std::fprintf(stderr, "embed_picture: cannot read %s\n", argv[2]);
    return 1;
  }
  if (std::strcmp(argv[1], "rgb") == 0) {
    if (!decode_rgb(file, &data)) {
      std::fprintf(stderr, "embed_picture: %s is not a PNG picture\n", argv[2]);
      return 1;
    }
  } else {
    data.swap(file);
  }
  std::string text = std::string("// Made by the build from ") + argv[2] + "; not kept in the sources.\n";
  text += std::string("#include \"") + argv[5] + "\"\n\n";
  text += std::string("extern const unsigned char ") + argv[4] + "[] = {";
  char cell[8];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%s%u,", i % 20 == 0 ? "\n  " : "", static_cast<unsigned>(data[i]));
    text += cell;
  }
  text += std::string("\n};\nextern const int ") + argv[4] + "_size = " + std::to_string(data.size()) + ";\n";
  // Written only when it changes, so a rebuild compiles nothing new.
  std::vector<unsigned char> old;
  if (read_file(argv[3], &old) && std::string(old.begin(), old.end()) == text) return 0;
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "embed_picture: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

// Picture export: OpenGL read-back, the JPEG, PNG and BMP writers, BMP
// reading, window capture and bitmap printing.
#include "foundation/gui/picture_export.h"

#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Printer.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/gl.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/gui/file_choosers.h"
#include "foundation/gui/wykres.h"
#include "foundation/modal_ui.h"
#include "foundation/paths.h"

namespace {

// Largest picture side and size accepted from a file or a caller.
constexpr int kMaxSide = 32768;
// 2^30 bytes: the cap on image data that save_bmp writes, read_bmp reads and dib_swap_rgb scans.
constexpr uint64_t kMaxImageBytes = 1ull << 30;
// Header plus palette of a bitmap file: the longest header (124 bytes), a
// full 256-entry palette and three bit-field masks fit.
constexpr uint64_t kMaxHeaderBytes = 124 + 4 * 256 + 12;

std::string with_error(const char* text, const char* detail) { return std::string(text) + detail; }

void alert(const char* text, const char* detail) { modal_ui().Alert(with_error(text, detail)); }

// Why the last picture file could not be saved: "<file>: <reason>".
std::string g_save_failure;

// A picture file that could not be saved (why not empty): the alert names
// the file and says why. 0 when why is empty, else -1.
int say_save_failure(const char* kind, const char* name, const std::string& why) {
  if (why.empty()) return 0;
  // The reason is also kept in g_save_failure, which save_gl_picture clears before each save and
  // hands to its caller.
  g_save_failure = std::string(name) + ": " + why;
  modal_ui().Alert(std::string("Unable to save ") + kind + " file " + name + ":\n\n" + why);
  return -1;
}

// A picture the encoder could not make for the file name: the alert says
// so (text, then detail) and the failure names the file. -1.
int say_encoding_failure(const char* text, const char* name, const char* detail) {
  g_save_failure = std::string(name ? name : "") + ": " + text + detail;
  alert(text, detail);
  return -1;
}

// A picture encoded in memory: a stream the encoders write to, whose bytes
// are saved as a whole file afterwards (so an encoder error, which returns
// through longjmp, never leaves a file cut short).
class MEMORY_FILE {
 public:
  // stream_ is declared after bytes_ and size_, so their default values are set before
  // open_memstream stores into them; declaring it first would let those defaults overwrite what
  // the stream set.
  MEMORY_FILE() : stream_(open_memstream(&bytes_, &size_)) {}
  ~MEMORY_FILE() {
    // An encoding abandoned by an error leaves the stream open; it is closed here before the bytes
    // are freed.
    if (stream_) std::fclose(stream_);
    std::free(bytes_);
  }
  MEMORY_FILE(const MEMORY_FILE&) = delete;
  MEMORY_FILE& operator=(const MEMORY_FILE&) = delete;
  FILE* stream() const { return stream_; }
  // Ends the encoding: the bytes, or false when the stream failed.
  bool Finish() {
    if (!stream_) return false;
    // The flush brings bytes_ and size_ up to date; a write error that occurred at any point makes
    // the result false.
    const bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    std::fclose(stream_);
    stream_ = nullptr;
    return ok;
  }
  // Saves the bytes as the whole file name; "" or the reason.
  std::string Save(const char* name) const {
    return save_file_whole(name, [this](FILE* f) { std::fwrite(bytes_, 1, size_, f); });
  }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  FILE* stream_ = nullptr;
};

// Saves an encoded picture of the given kind ("JPEG", "PNG") at name; on
// failure the alert names the file and says why. 0 or -1.
int save_encoded(MEMORY_FILE& encoded, const char* kind, const char* name) {
  // A stream that failed is reported with the ENOMEM text, and no file is touched.
  std::string why = encoded.Finish() ? encoded.Save(name) : std::strerror(ENOMEM);
  return say_save_failure(kind, name, why);
}

// ------------------------------------------------------------ JPEG

struct JPEG_ERROR {
  // manager must stay first: cinfo->err points at it and jpeg_error_exit casts that pointer back
  // to the whole JPEG_ERROR.
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's error exit, returning to the writer instead of ending the process.
void jpeg_error_exit(j_common_ptr cinfo) {
  JPEG_ERROR* error = reinterpret_cast<JPEG_ERROR*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  // Control returns to the setjmp in write_jpeg_rows with 1, which destroys the compressor and
  // reports the message formatted here.
  longjmp(error->jump, 1);
}

// Rows of `components` bytes per pixel, row k at k * stride.
int write_jpeg_rows(const unsigned char* data, int w, int h, int components, std::size_t stride,
                    const char* name, const JPEG_OPTIONS& options) {
  // Bad arguments return -1 with no alert and without setting g_save_failure.
  if (!data || !name || !*name || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return -1;
  MEMORY_FILE encoded;
  if (!encoded.stream()) return say_encoding_failure("Unable to create JPEG data:\n\n", name, std::strerror(errno));
  jpeg_compress_struct cinfo;
  JPEG_ERROR error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_error_exit;
  error.message[0] = '\0';
  // The jump target is set before the first libjpeg call, so every libjpeg error lands here.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    return say_encoding_failure("Unable to write JPEG image:\n\n", name, error.message);
  }
  jpeg_create_compress(&cinfo);
  // The compressor writes into memory only; the file is written by save_encoded after compression
  // has finished.
  jpeg_stdio_dest(&cinfo, encoded.stream());
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults resets quality and scan settings, so it must come before the quality,
  // progression and optimisation settings below.
  jpeg_set_defaults(&cinfo);
  // Quality is clamped to 0..100: 120 gives 100 and -5 gives 0.
  jpeg_set_quality(&cinfo, options.quality < 0 ? 0 : (options.quality > 100 ? 100 : options.quality), TRUE);
  if (options.progressive) jpeg_simple_progression(&cinfo);
  if (options.optimise) cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The stride lets padded rows (rgb_row_length) and tightly packed rows share this loop; the
    // const_cast only suits libjpeg's row type, and libjpeg only reads the rows.
    JSAMPROW row = const_cast<JSAMPROW>(data + static_cast<std::size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return save_encoded(encoded, "JPEG", name);
}

// ------------------------------------------------------------ BMP fields

void put16(unsigned char* p, uint16_t v) {
  // Little-endian, as every multi-byte field of the bitmap headers is stored.
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Writes field by field at fixed offsets, so the bytes do not depend on the struct's layout or on
// the host's byte order.
void encode_header(const BITMAPINFOHEADER& h, unsigned char out[kBitmapHeaderBytes]) {
  put32(out + 0, h.biSize);
  put32(out + 4, static_cast<uint32_t>(h.biWidth));
  put32(out + 8, static_cast<uint32_t>(h.biHeight));
  put16(out + 12, h.biPlanes);
  put16(out + 14, h.biBitCount);
  put32(out + 16, h.biCompression);
  put32(out + 20, h.biSizeImage);
  put32(out + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  put32(out + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  put32(out + 32, h.biClrUsed);
  put32(out + 36, h.biClrImportant);
}

BITMAPINFOHEADER decode_header(const unsigned char* in) {
  BITMAPINFOHEADER h;
  h.biSize = get32(in + 0);
  h.biWidth = static_cast<int32_t>(get32(in + 4));
  h.biHeight = static_cast<int32_t>(get32(in + 8));
  h.biPlanes = get16(in + 12);
  h.biBitCount = get16(in + 14);
  h.biCompression = get32(in + 16);
  h.biSizeImage = get32(in + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(get32(in + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(get32(in + 28));
  h.biClrUsed = get32(in + 32);
  h.biClrImportant = get32(in + 36);
  return h;
}

uint64_t abs_height(const BITMAPINFOHEADER& h) {
  // A negative height marks a top-down bitmap: -480 gives 480. Widening to int64 before negating
  // keeps the most negative int32 from overflowing.
  return static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
}

// Padded row length of a bitmap (rows end on 4-byte boundaries).
uint64_t dib_row_length(const BITMAPINFOHEADER& h) {
  // For example, 24 bits and width 101: (2424 + 31) / 32 * 4 = 304 bytes, which is 303 pixel bytes
  // plus 1 byte of padding.
  return (static_cast<uint64_t>(h.biBitCount) * static_cast<uint64_t>(h.biWidth < 0 ? 0 : h.biWidth) + 31) / 32 * 4;
}

bool sane_dimensions(const BITMAPINFOHEADER& h) {
  const uint64_t ah = abs_height(h);
  // The bit count is limited to 1..32, which keeps dib_row_length and dib_image_size within range
  // for sides up to kMaxSide.
  return h.biWidth > 0 && h.biWidth <= kMaxSide && ah > 0 && ah <= kMaxSide && h.biBitCount > 0 &&
         h.biBitCount <= 32;
}

// Reads the viewport bottom row first into padded RGB rows.
unsigned char* read_viewport(int* width, int* height, std::size_t* row_length) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int w = viewport[2], h = viewport[3];
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  // Rows are padded to 4 bytes to match GL_PACK_ALIGNMENT 4 set below: width 101 gives 304 bytes.
  const std::size_t length = rgb_row_length(w);
  unsigned char* pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(h), length));
  if (!pixels) {
    std::fputs("Not memory enough for bitmap\n", stderr);
    return nullptr;
  }
  // All pending drawing completes before the read, so the picture is the finished frame.
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Row length and skips are reset so that the packed layout is exactly h rows of length bytes,
  // whatever pack state was set earlier.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // OpenGL returns the bottom row first, which is also the row order of a bitmap with a positive
  // height.
  glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  *width = w;
  *height = h;
  *row_length = length;
  return pixels;
}

// Window pixels as the toolkit reads them (RGB, unpadded, top row first;
// released with delete[]), or null.
unsigned char* capture_window(Fl_Window* window) {
  if (!window || !window->shown() || window->w() <= 0 || window->h() <= 0) return nullptr;
  // Fl_Window::make_current is called without virtual dispatch, so a subclass's make_current is
  // bypassed and the toolkit reads from the window itself.
  window->Fl_Window::make_current();
  // With a null buffer, fl_read_image allocates the result itself.
  return fl_read_image(nullptr, 0, 0, window->w(), window->h());
}

}  // namespace

// ------------------------------------------------------------ names

int gl_picture_name(const char* name, int type, char* out, std::size_t size) {
  if (!name || !out || size == 0 || type < 0) return -1;
  // A result at or above size means the name did not fit; out is then emptied and the call fails.
  if (copy_bounded(out, name, size) >= size) {
    out[0] = '\0';
    return -1;
  }
  static const char* const kKnown[] = {".jpg", ".JPG", ".png", ".PNG", ".bmp", ".BMP"};
  static const char* const kOfType[] = {".jpg", ".png", ".bmp"};
  auto known = [](const char* ext) {
    for (const char* k : kKnown) {
      if (std::strcmp(ext, k) == 0) return true;
    }
    return false;
  };
  // Only an unknown extension is replaced, and only for types up to PICTURE_BMP: "r.txt" with the
  // type whose kOfType entry is ".jpg" becomes "r.jpg", while "r.png" keeps its extension and its
  // format wins over type.
  if (!known(path_extension(out)) && type <= PICTURE_BMP) {
    path_set_extension(out, size, kOfType[type]);
  }
  const char* ext = path_extension(out);
  if (!std::strcmp(ext, ".bmp") || !std::strcmp(ext, ".BMP")) return PICTURE_BMP;
  if (!std::strcmp(ext, ".png") || !std::strcmp(ext, ".PNG")) return PICTURE_PNG;
  if (!std::strcmp(ext, ".jpg") || !std::strcmp(ext, ".JPG")) return PICTURE_JPEG;
  // An unknown extension with a type beyond PICTURE_BMP gives -1.
  return type <= PICTURE_BMP ? type : -1;
}

// ------------------------------------------------------------ OpenGL

std::size_t rgb_row_length(int w) { return (3 * static_cast<std::size_t>(w < 0 ? 0 : w) + 3) & ~static_cast<std::size_t>(3); }

unsigned char* read_gl_pixels(int* width, int* height) {
  int w = 0, h = 0;
  std::size_t length = 0;
  unsigned char* bottom_up = read_viewport(&w, &h, &length);
  if (!bottom_up) return nullptr;
  unsigned char* top_down = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(h), length));
  if (!top_down) {
    std::fputs("Not memory enough for bitmap\n", stderr);
    std::free(bottom_up);
    return nullptr;
  }
  for (int row = 0; row < h; ++row) {
    // Result row r is read row h-1-r, turning OpenGL's bottom-up order top-down; only the 3*w
    // pixel bytes are copied, and the padding stays zero from calloc.
    std::memcpy(top_down + row * length, bottom_up + (h - 1 - row) * length, 3 * static_cast<std::size_t>(w));
  }
  std::free(bottom_up);
  if (width) *width = w;
  if (height) *height = h;
  return top_down;
}

unsigned char* read_gl_dib(DIB_INFO* info) {
  if (!info) return nullptr;
  int w = 0, h = 0;
  std::size_t length = 0;
  unsigned char* pixels = read_viewport(&w, &h, &length);
  if (!pixels) return nullptr;
  for (int row = 0; row < h; ++row) {
    unsigned char* p = pixels + row * length;
    // Red and blue are swapped in place to give the bitmap's BGR order; rows stay bottom-up, which
    // the positive biHeight below declares.
    for (int col = 0; col < w; ++col) std::swap(p[3 * col], p[3 * col + 2]);
  }
  BITMAPINFOHEADER header;
  header.biSize = kBitmapHeaderBytes;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = 0;
  // The image size counts the padded rows, e.g. 304 * h for width 101.
  header.biSizeImage = static_cast<uint32_t>(length * h);
  header.biXPelsPerMeter = kBitmapPixelsPerMetre;
  header.biYPelsPerMeter = kBitmapPixelsPerMetre;
  info->header = header;
  // An uncompressed 24-bit picture has no palette or masks, so no bytes follow the header.
  info->extra.clear();
  return pixels;
}

std::string choose_picture_file(const std::string& folder, int type) {
  // The chooser asks nothing: the file it would ask about may not be the
  // one written (r.txt gives r.jpg).
  CHOOSER_REQUEST request;
  request.kind = CHOOSER_REQUEST::SAVE_FILE;
  request.title = "Select/Enter bitmap file name:";
  request.filter = "JPEG (*.JPG)\t*.jpg";
  request.folder = folder;
  const CHOOSER_ANSWER answer = modal_ui().Chooser(request);
  if (answer.outcome == CHOOSER_ANSWER::FAILED)
    std::fprintf(stderr, " *** ERROR show() failed:%s\n", answer.error.c_str());
  if (answer.outcome != CHOOSER_ANSWER::CHOSEN || answer.path.empty()) return "";
  char file[kPictureNameSize];
  // The name may change extension here, so the existing-file check below is made for the name that
  // will actually be written.
  if (gl_picture_name(answer.path.c_str(), type, file, sizeof file) < 0) {
    if (type >= 0) modal_ui().Alert(answer.path + ": the name is too long for a picture file.");
    return "";
  }
  // The derived name is returned only when replace_confirmed agrees; otherwise the result is "".
  return replace_confirmed(file) ? std::string(file) : std::string();
}

namespace {
int save_picture_of(const char* name, Fl_Gl_Window* widget, const JPEG_OPTIONS& options, int type);
std::string save_bmp(const char* name, const DIB_INFO& info, const unsigned char* pixels);
}  // namespace

int save_gl_picture(const char* name, Fl_Gl_Window* widget, const JPEG_OPTIONS& options, int type,
                    std::string* why) {
  // Cleared first so that a failure reported in *why belongs to this save only.
  g_save_failure.clear();
  const int result = save_picture_of(name, widget, options, type);
  if (why) *why = result != 0 ? g_save_failure : std::string();
  return result;
}

namespace {

// A picture that cannot be taken for the file: the alert and the failure
// name the file. -1.
int say_no_picture(const char* file, const char* why) {
  g_save_failure = std::string(file) + ": " + why;
  alert("No picture for ", g_save_failure.c_str());
  return -1;
}

int save_picture_of(const char* name, Fl_Gl_Window* widget, const JPEG_OPTIONS& options, int type) {
  char file[kPictureNameSize];
  if (!name || !widget || type < 0) return -1;
  const int format = gl_picture_name(name, type, file, sizeof file);
  if (format < 0) return say_no_picture(name, "the name is too long");
  constexpr const char* kNotShown = "the chart is not shown";
  // WYKRES and GL_PICTURE_SOURCE widgets make their own picture target current; any other GL
  // window must be shown and is read from its back buffer.
  if (WYKRES* chart = dynamic_cast<WYKRES*>(widget)) {
    if (!chart->MakeCurrentTarget()) return say_no_picture(file, kNotShown);
  } else if (GL_PICTURE_SOURCE* source = dynamic_cast<GL_PICTURE_SOURCE*>(widget)) {
    if (!source->MakePictureCurrent()) return say_no_picture(file, kNotShown);
  } else {
    if (!widget->shown()) return say_no_picture(file, kNotShown);
    widget->make_current();
    glReadBuffer(GL_BACK);
  }
  constexpr const char* kNotRead = "the chart's pixels could not be read";
  // BMP takes bottom-up BGR rows from read_gl_dib; PNG and JPEG take top-down RGB rows from
  // read_gl_pixels.
  if (format == PICTURE_BMP) {
    DIB_INFO info;
    unsigned char* pixels = read_gl_dib(&info);
    if (!pixels) return say_no_picture(file, kNotRead);
    const int result = say_save_failure("BMP", file, save_bmp(file, info, pixels));
    std::free(pixels);
    return result;
  }
  int w = 0, h = 0;
  unsigned char* pixels = read_gl_pixels(&w, &h);
  if (!pixels) return say_no_picture(file, kNotRead);
  const int result =
      format == PICTURE_PNG ? write_png(pixels, w, h, file) : write_jpeg(pixels, w, h, file, options, 1);
  std::free(pixels);
  return result;
}

}  // namespace

// ------------------------------------------------------------ JPEG, PNG

int write_jpeg(const unsigned char* rgb, int w, int h, const char* name, const JPEG_OPTIONS& options,
               int padded) {
  // Padded rows follow rgb_row_length; unpadded rows are exactly 3*w bytes, as fl_read_image
  // returns them.
  const std::size_t stride = padded ? rgb_row_length(w) : 3 * static_cast<std::size_t>(w < 0 ? 0 : w);
  return write_jpeg_rows(rgb, w, h, 3, stride, name, options);
}

int write_png(const unsigned char* rgb, int w, int h, const char* name) {
  if (!rgb || !name || !*name || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return -1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return say_encoding_failure("Unable to create PNG data:\n\n", name, std::strerror(errno));
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return say_encoding_failure("Unable to create PNG image information:\n\n", name, std::strerror(errno));
  }
  MEMORY_FILE encoded;
  if (!encoded.stream()) {
    // errno is saved first so that destroying the structures cannot change the reported reason.
    const int code = errno;
    png_destroy_write_struct(&png, &info);
    return say_encoding_failure("Unable to create PNG data:\n\n", name, std::strerror(code));
  }
  const std::size_t stride = rgb_row_length(w);
  // libpng errors longjmp back here; the structures are destroyed and nothing is written to the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    const int code = errno;
    png_destroy_write_struct(&png, &info);
    return say_encoding_failure("Unable to write PNG image:\n\n", name, std::strerror(code));
  }
  png_init_io(png, encoded.stream());
  // Level 9 is zlib's strongest compression.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The sRGB chunk (perceptual intent) with its matching gAMA and cHRM
  // chunks; libpng 1.6 refuses a second, separate sRGB setting.
  png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  // Rows are read with the padded stride, so the input must use rgb_row_length rows, as
  // read_gl_pixels provides.
  for (int row = 0; row < h; ++row) png_write_row(png, rgb + static_cast<std::size_t>(row) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return save_encoded(encoded, "PNG", name);
}

// ------------------------------------------------------------ BMP

uint64_t dib_image_size(const BITMAPINFOHEADER& h) {
  // A nonzero biSizeImage is taken as given; otherwise rows are counted unpadded: 24 bits, width
  // 101, 10 rows gives (2424 + 7) / 8 * 10 = 3030.
  if (h.biSizeImage) return h.biSizeImage;
  const uint64_t width = static_cast<uint64_t>(h.biWidth < 0 ? -static_cast<int64_t>(h.biWidth) : h.biWidth);
  return (h.biBitCount * width + 7) / 8 * abs_height(h);
}

uint64_t dib_header_bytes(const BITMAPINFOHEADER& h) {
  const uint64_t palette = 4ull * h.biClrUsed;
  // Value 3 adds 12 bytes for three masks after any palette; values above 3 count no palette.
  if (h.biCompression == 3) return kBitmapHeaderBytes + palette + 12;
  if (h.biCompression > 3) return kBitmapHeaderBytes;
  if (h.biCompression == 1 || h.biCompression == 2 || h.biBitCount <= 8) {
    if (h.biClrUsed) return kBitmapHeaderBytes + palette;
    // With biClrUsed 0 the palette is full for the bit count: 8 bits gives 256 entries (1024
    // bytes), and 4 bits gives 64 bytes. Capping at 8 keeps the shift small.
    return kBitmapHeaderBytes + 4ull * (1ull << (h.biBitCount > 8 ? 8 : h.biBitCount));
  }
  return kBitmapHeaderBytes + palette;
}

namespace {

// write_bmp with the reason of a failure ("" when written).
std::string save_bmp(const char* name, const DIB_INFO& info, const unsigned char* pixels) {
  if (!name || !*name) return "no file name";
  if (!pixels) return "no picture";
  const uint64_t image = dib_image_size(info.header);
  const uint64_t header_bytes = dib_header_bytes(info.header);
  // These caps keep the 32-bit size and offset fields below and the extra buffer within range.
  if (image > kMaxImageBytes || header_bytes > kMaxHeaderBytes) return "the picture is too large";
  unsigned char head[kBitmapFileHeaderBytes + kBitmapHeaderBytes];
  put16(head, 19778);  // "BM"
  // The file-size field counts file header, info header, extra bytes and image.
  put32(head + 2, static_cast<uint32_t>(kBitmapFileHeaderBytes + header_bytes + image));
  put16(head + 6, 0);
  put16(head + 8, 0);
  // The pixel data starts directly after the headers and the extra bytes.
  put32(head + 10, static_cast<uint32_t>(kBitmapFileHeaderBytes + header_bytes));
  encode_header(info.header, head + kBitmapFileHeaderBytes);
  // The bytes after the info header come from info.extra, cut to the header's count or padded with
  // zeros up to it.
  std::vector<unsigned char> extra(static_cast<std::size_t>(header_bytes - kBitmapHeaderBytes), 0);
  std::copy_n(info.extra.begin(), std::min(extra.size(), info.extra.size()), extra.begin());
  // All three parts go through one save_file_whole call, so a failed write leaves any existing
  // file unchanged.
  return save_file_whole(name, [&](FILE* file) {
    std::fwrite(head, 1, sizeof head, file);
    if (!extra.empty()) std::fwrite(extra.data(), 1, extra.size(), file);
    if (image) std::fwrite(pixels, 1, static_cast<std::size_t>(image), file);
  });
}

}  // namespace

int write_bmp(const char* name, const DIB_INFO& info, const unsigned char* pixels) {
  return save_bmp(name, info, pixels).empty() ? 0 : -1;
}

unsigned char* read_bmp(const char* name, DIB_INFO* info) {
  if (!name || !info) return nullptr;
  FILE* file = fopen_utf8(name, "rb");
  if (!file) return nullptr;
  unsigned char* pixels = nullptr;
  unsigned char head[kBitmapFileHeaderBytes];
  std::vector<unsigned char> header_bytes;
  uint64_t file_size = 0, offset = 0, image = 0;
  BITMAPINFOHEADER header;
  // The file must begin with the bitmap signature; its end position is then taken as the file
  // size.
  bool ok = std::fread(head, 1, sizeof head, file) == sizeof head && get16(head) == 19778;
  if (ok && std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    // The read resumes right after the file header, at the info header.
    ok = end > 0 && std::fseek(file, kBitmapFileHeaderBytes, SEEK_SET) == 0;
    file_size = end > 0 ? static_cast<uint64_t>(end) : 0;
  } else {
    ok = false;
  }
  if (ok) {
    offset = get32(head + 10);
    // The offset must leave room for the info header, keep header and palette within
    // kMaxHeaderBytes, and lie inside the file.
    ok = offset >= kBitmapFileHeaderBytes + kBitmapHeaderBytes && offset - kBitmapFileHeaderBytes <= kMaxHeaderBytes &&
         offset <= file_size;
  }
  if (ok) {
    header_bytes.resize(static_cast<std::size_t>(offset - kBitmapFileHeaderBytes));
    ok = std::fread(header_bytes.data(), 1, header_bytes.size(), file) == header_bytes.size();
  }
  if (ok) {
    header = decode_header(header_bytes.data());
    // biSize must lie between the info header's size and the bytes actually read, and the
    // dimensions must pass sane_dimensions.
    ok = header.biSize >= kBitmapHeaderBytes && header.biSize <= header_bytes.size() && sane_dimensions(header);
  }
  if (ok) {
    image = dib_image_size(header);
    // Uncompressed rows are read whole, padding included.
    if (header.biCompression == 0 || header.biCompression == 3) {
      // For example, width 101, 24 bits, 10 rows: the unpadded 3030 becomes the padded 304 * 10 =
      // 3040.
      image = std::max(image, dib_row_length(header) * abs_height(header));
    }
    // The image must also fit between the offset and the end of the file, so the read below cannot
    // run past it.
    ok = image > 0 && image <= kMaxImageBytes && image <= file_size - offset;
  }
  if (ok) {
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(image)));
    ok = pixels && std::fread(pixels, 1, static_cast<std::size_t>(image), file) == image;
  }
  std::fclose(file);
  if (!ok) {
    std::free(pixels);
    return nullptr;
  }
  info->header = header;
  // biSizeImage is replaced by the number of bytes actually read.
  info->header.biSizeImage = static_cast<uint32_t>(image);
  // extra gets the palette and masks that follow the info header, ready for write_bmp to write
  // back.
  info->extra.assign(header_bytes.begin() + kBitmapHeaderBytes, header_bytes.end());
  return pixels;
}

unsigned char* dib_swap_rgb(const DIB_INFO& info, const unsigned char* pixels) {
  const BITMAPINFOHEADER& h = info.header;
  if (!pixels || !sane_dimensions(h)) return nullptr;
  const uint64_t length = dib_row_length(h), rows = abs_height(h);
  if (length * rows > kMaxImageBytes) return nullptr;
  unsigned char* out = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(rows),
                                                               static_cast<std::size_t>(length)));
  if (!out) return nullptr;
  // Compressed or non-24-bit input gets a zeroed buffer of the same padded size, with no pixels
  // copied.
  if (h.biCompression != 0 || h.biBitCount != 24) return out;
  for (uint64_t row = 0; row < rows; ++row) {
    const unsigned char* src = pixels + row * length;
    unsigned char* dst = out + row * length;
    for (int col = 0; col < h.biWidth; ++col) {
      // Each pixel's first and third bytes trade places; padding stays zero.
      dst[3 * col] = src[3 * col + 2];
      dst[3 * col + 1] = src[3 * col + 1];
      dst[3 * col + 2] = src[3 * col];
    }
  }
  return out;
}

// ------------------------------------------------------------ printing

int print_dib(Fl_Window* owner, const DIB_INFO* info, const unsigned char* pixels) {
  if (!info || !pixels) return 0;
  const BITMAPINFOHEADER& h = info->header;
  // Only uncompressed 24-bit bitmaps are printed; anything else returns 0 without starting a job.
  if (!sane_dimensions(h) || h.biCompression != 0 || h.biBitCount != 24) return 0;
  // Upright RGB rows for the toolkit.
  const int bw = h.biWidth, bh = static_cast<int>(abs_height(h));
  const uint64_t length = dib_row_length(h);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(bw) * bh * 3);
  for (int row = 0; row < bh; ++row) {
    // A positive height is stored bottom-up and is flipped; a negative height is already top-down.
    const int src_row = h.biHeight > 0 ? bh - 1 - row : row;
    const unsigned char* src = pixels + src_row * length;
    unsigned char* dst = &rgb[static_cast<std::size_t>(row) * bw * 3];
    for (int col = 0; col < bw; ++col) {
      dst[3 * col] = src[3 * col + 2];
      dst[3 * col + 1] = src[3 * col + 1];
      dst[3 * col + 2] = src[3 * col];
    }
  }
  Fl_Printer printer;
  if (printer.start_job(1) != 0) return 0;
  // The wait cursor stays until the job ends, and every return after this point restores the
  // default cursor.
  if (owner) owner->cursor(FL_CURSOR_WAIT);
  if (printer.start_page() != 0) {
    printer.end_job();
    if (owner) owner->cursor(FL_CURSOR_DEFAULT);
    return 0;
  }
  int page_w = 0, page_h = 0;
  printer.printable_rect(&page_w, &page_h);
  fl_color(FL_WHITE);
  fl_rectf(0, 0, page_w, page_h);
  // Fill the page's width, or its height when the picture is relatively taller.
  int target_w = page_w, target_h = static_cast<int>(static_cast<int64_t>(bh) * page_w / bw);
  int x0 = 0, y0 = 0;
  if (target_h > page_h) {
    target_w = static_cast<int>(static_cast<int64_t>(bw) * page_h / bh);
    target_h = page_h;
    x0 = (page_w - target_w) / 2;
  } else {
    y0 = (page_h - target_h) / 2;
  }
  if (target_w > 0 && target_h > 0) {
    const float sx = static_cast<float>(target_w) / bw, sy = static_cast<float>(target_h) / bh;
    printer.scale(sx, sy);
    // The scale applies to the drawing, so the image is drawn at its pixel size and the page
    // offset is divided by the scale.
    fl_draw_image(rgb.data(), static_cast<int>(x0 / sx), static_cast<int>(y0 / sy), bw, bh, 3, 0);
  }
  printer.end_page();
  printer.end_job();
  if (owner) owner->cursor(FL_CURSOR_DEFAULT);
  return 1;
}

// ------------------------------------------------------------ capture

int save_window_jpeg(const char* name, Fl_Window* window, const JPEG_OPTIONS& options) {
  char file[264];
  if (!name || !*name || !window) return -1;
  if (copy_bounded(file, name, sizeof file) >= sizeof file) return -1;
  const char* ext = path_extension(file);
  // Any extension other than .jpg or .JPG is replaced by .jpg.
  if (std::strcmp(ext, ".jpg") != 0 && std::strcmp(ext, ".JPG") != 0) path_set_extension(file, sizeof file, ".jpg");
  unsigned char* rgb = capture_window(window);
  if (!rgb) {
    // A window that is not shown fails silently; a shown window that could not be read gets the
    // memory message.
    if (window->shown()) std::fputs("Not memory enough for bitmap\n", stderr);
    return -1;
  }
  // The last argument 0 tells write_jpeg that the rows are unpadded, as fl_read_image returns
  // them.
  const int result = write_jpeg(rgb, window->w(), window->h(), file, options, 0);
  delete[] rgb;
  return result;
}

int save_window_jpeg_gdi(const char* name, Fl_Window* window, const JPEG_OPTIONS& options) {
  // The name is used exactly as given: no extension is checked or added.
  if (!name || !*name || !window) return -1;
  unsigned char* rgb = capture_window(window);
  if (!rgb) {
    std::fputs("BitBlt error\n", stderr);
    return -1;
  }
  const int result = write_jpeg(rgb, window->w(), window->h(), name, options, 0);
  delete[] rgb;
  return result;
}

int write_image_jpeg(const char* bmp_name, const char* jpeg_name, const JPEG_OPTIONS& options) {
  if (!bmp_name || !*bmp_name || !jpeg_name || !*jpeg_name) return -1;
  Fl_BMP_Image image(bmp_name);
  const int w = image.w(), h = image.h(), d = image.d();
  // A failed load, an empty picture or missing pixel data gives -1 without an alert.
  if (image.fail() || w <= 0 || h <= 0 || image.count() < 1 || !image.data() || !image.data()[0]) return -1;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(image.data()[0]);
  // A line length of 0 means the rows are packed at w*d bytes.
  const std::size_t stride = image.ld() ? static_cast<std::size_t>(image.ld()) : static_cast<std::size_t>(w) * d;
  if (d == 1 || d == 3) return write_jpeg_rows(data, w, h, d, stride, jpeg_name, options);
  if (d != 2 && d != 4) return -1;
  // Grey or colour with alpha: the alpha channel is left out.
  const int out_d = d - 1;
  std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * out_d);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const unsigned char* src = data + row * stride + static_cast<std::size_t>(col) * d;
      // Only the first d-1 bytes of each pixel are copied, which leaves out the alpha byte.
      std::memcpy(&rows[(static_cast<std::size_t>(row) * w + col) * out_d], src, out_d);
    }
  }
  return write_jpeg_rows(rows.data(), w, h, out_d, static_cast<std::size_t>(w) * out_d, jpeg_name, options);
}

// Picture export: saves what an OpenGL chart shows as a JPEG (libjpeg), PNG
// (libpng) or BMP (written here) file, and the rest of the picture library:
// BMP reading and conversion, window capture and printing of a bitmap (no
// program calls these). The main program's picture-saving command calls
// save_gl_picture with a chart widget, a file name and a picture type; the
// JPEG settings come from the configuration.
//
// Pixel buffers: RGB rows are 3 bytes per pixel, red first, top row first;
// rows read back from OpenGL are padded to a multiple of 4 bytes. Device-
// independent bitmaps (DIB) hold blue-green-red pixels, bottom row first,
// rows padded to 4 bytes. Buffers returned here come from the C allocator
// and are released by the caller with free(). File names are UTF-8.
// Every picture file is saved whole (save_file_whole): a file that cannot
// be written keeps what it held and no partial file is left. Failures to
// save a JPEG or PNG file are shown through the modal-UI gateway, naming
// the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/jpeg_options.h"

class Fl_Gl_Window;
class Fl_Window;

// An OpenGL widget other than WYKRES that keeps its picture off-screen (the
// instruments): MakePictureCurrent makes its context current with that
// picture as the reading target and the viewport over it; false (nothing
// made current) while the widget is not shown. save_gl_picture reads such a
// widget's picture from there.
class GL_PICTURE_SOURCE {
 public:
  virtual bool MakePictureCurrent() = 0;

 protected:
  ~GL_PICTURE_SOURCE() = default;
};

// The Windows bitmap information header (40 bytes in a file, little-endian).
struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;  // 0 BI_RGB, 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// A bitmap header with what follows it before the pixels in a file (the
// palette, bit-field masks or the rest of a longer header).
struct DIB_INFO {
  BITMAPINFOHEADER header;
  std::vector<unsigned char> extra;
};

constexpr int kBitmapHeaderBytes = 40;
constexpr int kBitmapFileHeaderBytes = 14;
constexpr int32_t kBitmapPixelsPerMetre = 2952;
constexpr int kPictureNameSize = 1024;

enum PICTURE_TYPE { PICTURE_JPEG = 0, PICTURE_PNG = 1, PICTURE_BMP = 2 };

// The file name a picture of the given type is saved under (into out[size])
// and its format: the extension .jpg/.JPG, .png/.PNG or .bmp/.BMP decides;
// any other extension is replaced by the type's (0 .jpg, 1 .png, 2 .bmp).
// -1 (no picture) for a negative type, for another type with another
// extension, and for a name that does not fit.
int gl_picture_name(const char* name, int type, char* out, std::size_t size);

// The file a chart's picture is to be saved under, asked of the user (the
// picture command of both programs): the save chooser ("Select/Enter bitmap
// file name:", the JPEG filter, opening in folder) takes a name and asks
// nothing itself; the naming rule of gl_picture_name for the type then
// gives the file that will be written, and when that file exists the
// question before it is replaced names it (replace_confirmed). Empty when
// the chooser is cancelled or fails, the question is declined, or the name
// is too long for a picture (an alert says so).
std::string choose_picture_file(const std::string& folder, int type);

// Saves the widget's picture (read back from a WYKRES chart's off-screen
// picture, or from another OpenGL window's back buffer). Type 0 JPEG, 1 PNG,
// 2 BMP; a negative type saves nothing and shows nothing. 0 saved, -1 not
// (a picture that cannot be saved is shown to the user, naming the file;
// why, when given, then receives "<file>: <reason>" with the file the
// naming rule gives, else "").
int save_gl_picture(const char* name, Fl_Gl_Window* widget, const JPEG_OPTIONS& options, int type,
                    std::string* why = nullptr);

// The current OpenGL viewport's pixels as padded RGB rows, top row first;
// width and height (when asked) receive the viewport's size. Null when there
// is nothing to read or no memory.
unsigned char* read_gl_pixels(int* width = nullptr, int* height = nullptr);

// Padded length of an RGB row of w pixels: (3 w + 3) rounded down to a
// multiple of 4.
std::size_t rgb_row_length(int w);

// Writes RGB rows (row k at k * row length; padded: the padded length, else
// 3 w). 0 written, -1 failed (shown to the user, no partial file left).
int write_jpeg(const unsigned char* rgb, int w, int h, const char* name, const JPEG_OPTIONS& options,
               int padded);
// Writes padded RGB rows as an 8-bit RGB PNG with sRGB chunks. 0 written,
// -1 failed (shown to the user, no partial file left).
int write_png(const unsigned char* rgb, int w, int h, const char* name);

// The current viewport's pixels as a 24-bit DIB; info receives its header.
unsigned char* read_gl_dib(DIB_INFO* info);
// Bytes of the pixels a header describes: its image size, or when 0 the
// unpadded rows.
uint64_t dib_image_size(const BITMAPINFOHEADER& header);
// Bytes of header and palette that a file holds for this header.
uint64_t dib_header_bytes(const BITMAPINFOHEADER& header);
// Writes a BMP file. 0 written, -1 failed (the old file as it was).
int write_bmp(const char* name, const DIB_INFO& info, const unsigned char* pixels);
// Reads a BMP file: the pixels, with its header and palette in info. Null
// (nothing allocated) for a missing, short or malformed file.
unsigned char* read_bmp(const char* name, DIB_INFO* info);
// A copy of an uncompressed 24-bit DIB's pixels with red and blue exchanged
// (all zero for other bitmaps); null without pixels or memory.
unsigned char* dib_swap_rgb(const DIB_INFO& info, const unsigned char* pixels);

// Prints an uncompressed 24-bit DIB through the toolkit's print dialog,
// scaled to fill the printable page. 1 printed, 0 not (cancelled, or no
// header or pixels).
int print_dib(Fl_Window* owner, const DIB_INFO* info, const unsigned char* pixels);
// Saves a shown window's pixels as read by the toolkit as JPEG (the name
// gets ".jpg" unless it ends in .jpg or .JPG). 0 saved, -1 not.
int save_window_jpeg(const char* name, Fl_Window* window, const JPEG_OPTIONS& options);
// Saves a shown window as the display server holds it as JPEG ("BitBlt
// error" on the error stream when it cannot be captured). 0 saved, -1 not.
int save_window_jpeg_gdi(const char* name, Fl_Window* window, const JPEG_OPTIONS& options);
// Converts a BMP file to JPEG (grey for one channel, else RGB). 0 written,
// -1 not.
int write_image_jpeg(const char* bmp_name, const char* jpeg_name, const JPEG_OPTIONS& options);

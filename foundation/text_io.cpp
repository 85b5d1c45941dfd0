// '#'-commented text-file readers, general and data-folder sets.
#include "foundation/text_io.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <type_traits>

#include "foundation/text_io_locale.h"
#include "foundation/text_numbers.h"

namespace {

// Which characters end a line: the general set also ends a line at a
// carriage return (a CR LF pair counts once); the data-folder set only at a
// line feed.
enum class LineEnd { General, LfOnly };

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_white(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A stream is read by one reader at a time: its characters are taken
// without the stream's lock.
inline int next_char(FILE* f) { return getc_unlocked(f); }

// Consumes up to and including the next line end. Returns the character
// that ended the line ('\n' or '\r') or EOF.
int consume_line(FILE* f, LineEnd mode) {
  int c;
  while ((c = next_char(f)) != EOF) {
    if (c == '\n') return c;
    if (c == '\r' && mode == LineEnd::General) {
      const int d = next_char(f);
      if (d != '\n' && d != EOF) ungetc(d, f);
      return c;
    }
  }
  return EOF;
}

// Consumes the comment lines ahead; -1 when end of file came inside one.
int skip_comment_lines(FILE* f, LineEnd mode) {
  for (;;) {
    const int c = next_char(f);
    if (c == EOF) return 0;
    if (c != '#') {
      ungetc(c, f);
      return 0;
    }
    if (consume_line(f, mode) == EOF) return -1;
  }
}

// Scan formats of the value types.
template <class T> struct ScanFormat;
template <> struct ScanFormat<double> { static constexpr const char* one = "%lf"; };
template <> struct ScanFormat<float> { static constexpr const char* one = "%f"; };
template <> struct ScanFormat<int32_t> { static constexpr const char* one = "%" SCNd32; };
template <> struct ScanFormat<long double> { static constexpr const char* one = "%Lf"; };

// int and int32_t are one type here; the readers of "%d" and of the 32-bit
// "%ld" values share the integer instantiation.
static_assert(std::is_same<int, int32_t>::value, "int is 32-bit on this platform");

// Multiplies a target by its factor. Integers saturate instead of
// overflowing (the values come from files).
template <class T> void scale(T& v, T factor) {
  if constexpr (std::is_integral<T>::value) {
    T product;
    if (__builtin_mul_overflow(v, factor, &product)) {
      product = ((v < 0) != (factor < 0)) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    v = product;
  } else {
    v *= factor;
  }
}

// One scan call with '.' decimals; an integer beyond the range of an int
// or with a fraction stops it (scan_stream).
template <class... T> int scan(FILE* f, const char* format, T*... targets) {
  return scan_stream(f, format, targets...);
}

// Comment-skipping value line with one scan call: general and data-folder.
template <class... T> int value_line(FILE* f, LineEnd mode, const char* format, T*... targets) {
  if (mode == LineEnd::General) {
    skip_comment_lines(f, mode);
  } else if (skip_comment_lines(f, mode) == -1) {
    return -1;
  }
  scan(f, format, targets...);
  return consume_line(f, mode) == EOF ? -1 : 0;
}

// A single value; always 0. The data-folder twin reads nothing after a
// comment line cut by end of file.
template <class T> int single_value(FILE* f, LineEnd mode, T* a) {
  value_line(f, mode, ScanFormat<T>::one, a);
  return 0;
}

// n values, one scan call each (shared by the array and three-value readers).
template <class T> int value_array(FILE* f, LineEnd mode, T* v, int n, T factor) {
  skip_comment_lines(f, mode);
  int last = 0;
  for (int i = 0; i < n; ++i) {
    if constexpr (std::is_same<T, double>::value) {
      last = scan_double_stream(f, &v[i]);
    } else {
      last = scan(f, ScanFormat<T>::one, &v[i]);
    }
  }
  if (n > 0 && last == EOF) return -1;
  consume_line(f, mode);
  for (int i = 0; i < n; ++i) scale(v[i], factor);
  return 0;
}

// Three values in one scan call ("%lf %lf %lf" and kin); the rest of the
// line always consumed and the values always scaled.
template <class T> void triple_lf(FILE* f, const char* format, T* v, T factor) {
  skip_comment_lines(f, LineEnd::LfOnly);
  scan(f, format, &v[0], &v[1], &v[2]);
  consume_line(f, LineEnd::LfOnly);
  for (int i = 0; i < 3; ++i) scale(v[i], factor);
}

VECTOR3 vec3_general(FILE* f, bool scaled, double factor) {
  VECTOR3 r;
  skip_comment_lines(f, LineEnd::General);
  scan(f, "%lf", &r.x);
  scan(f, "%lf", &r.y);
  if (scan(f, "%lf", &r.z) != EOF) {
    consume_line(f, LineEnd::General);
    if (scaled) r.MulAssign(factor);
  }
  return r;
}

VECTOR3 vec3_lf(FILE* f, bool scaled, double factor) {
  VECTOR3 r;
  skip_comment_lines(f, LineEnd::LfOnly);
  scan(f, "%lf %lf %lf", &r.x, &r.y, &r.z);
  consume_line(f, LineEnd::LfOnly);
  if (scaled) r.MulAssign(factor);
  return r;
}

// Data-folder record: skip comments, scan only when that did not meet end of
// file, consume the rest of the line. Returns the character that ended it.
template <class... T> int lf_record(FILE* f, const char* format, T*... targets) {
  if (skip_comment_lines(f, LineEnd::LfOnly) != -1) scan(f, format, targets...);
  return consume_line(f, LineEnd::LfOnly);
}

// "%s" with a capacity: skips white space, stores at most size - 1
// characters of the next word and consumes the rest of it. The target is
// untouched when end of file comes before a word. Returns 1 or EOF.
int scan_word(FILE* f, char* word, size_t size) {
  int c;
  do {
    c = next_char(f);
  } while (c != EOF && is_white(c));
  if (c == EOF) return EOF;
  size_t n = 0;
  while (c != EOF && !is_white(c)) {
    if (n + 1 < size) word[n++] = static_cast<char>(c);
    c = next_char(f);
  }
  if (c != EOF) ungetc(c, f);
  if (size > 0) word[n] = '\0';
  return 1;
}

// Reads one line into text[size] (cut when too long, rest consumed) without
// its line end: LF, CR LF or a lone CR; leading blanks and tabs are not
// stored, so a cut line keeps the start of its text. Returns the stored
// length and sets *at_eof when end of file ended the line.
size_t read_line_chars(FILE* f, char* text, size_t size, bool* at_eof) {
  size_t n = 0;
  bool leading = true;
  int c;
  *at_eof = false;
  for (;;) {
    c = next_char(f);
    if (c == EOF) {
      *at_eof = true;
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      const int d = next_char(f);
      if (d != '\n' && d != EOF) ungetc(d, f);
      break;
    }
    if (leading && is_blank(c)) continue;
    leading = false;
    if (n + 1 < size) text[n++] = static_cast<char>(c);
  }
  if (size > 0) text[n] = '\0';
  return n;
}

// Removes blanks and tabs at both ends in place; returns the new length.
size_t trim_blanks(char* text, size_t n) {
  while (n > 0 && is_blank(static_cast<unsigned char>(text[n - 1]))) --n;
  size_t start = 0;
  while (start < n && is_blank(static_cast<unsigned char>(text[start]))) ++start;
  if (start > 0) memmove(text, text + start, n - start);
  n -= start;
  text[n] = '\0';
  return n;
}

int text_line(FILE* f, char* text, size_t size) {
  skip_comment_lines(f, LineEnd::General);
  bool at_eof = false;
  size_t n = read_line_chars(f, text, size, &at_eof);
  if (size > 0) n = trim_blanks(text, n);
  return at_eof ? -1 : static_cast<int>(n);
}

int string_line(FILE* f, LineEnd mode, char* word, size_t size) {
  scan_word(f, word, size);
  return consume_line(f, mode) == EOF ? -1 : 0;
}

// Word splitting. The general form skips leading blanks; the data-folder
// form starts with row 0 open, so a line that begins with a blank leaves it
// empty, and an empty line counts one (empty) word.
int split_line(FILE* f, char (*table)[kWordRowSize], int rows, bool data_folder) {
  int words = data_folder ? 1 : 0;  // words seen; the current one is words - 1
  bool in_gap = !data_folder;       // the general form waits for a first word
  int len = 0;
  if (data_folder && rows > 0) table[0][0] = '\0';
  for (;;) {
    const int c = next_char(f);
    if (c == EOF || c == '\n') break;
    if (c == '\r') {
      const int d = next_char(f);
      if (d != '\n' && d != EOF) ungetc(d, f);
      break;
    }
    if (is_blank(c)) {
      in_gap = true;
      continue;
    }
    if (in_gap) {
      in_gap = false;
      ++words;
      len = 0;
      if (words - 1 < rows) table[words - 1][0] = '\0';
    }
    const int row = words - 1;
    if (row < rows && len < kWordRowSize - 1) {
      table[row][len++] = static_cast<char>(c);
      table[row][len] = '\0';
    }
  }
  if (rows <= 0) return 0;
  return words < rows ? words : rows;
}

// Ends the text at its first '#' and removes the white space before that
// point; returns the old length.
size_t strip_comment_in_place(char* text) {
  const size_t old_length = strlen(text);
  char* hash = strchr(text, '#');
  size_t n = hash ? static_cast<size_t>(hash - text) : old_length;
  while (n > 0 && is_white(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = '\0';
  return old_length;
}

}  // namespace

// ------------------------------------------------------------ general set

int skip_line(FILE* f) { return consume_line(f, LineEnd::General) == EOF ? -1 : 0; }
void skip_comments(FILE* f) { skip_comment_lines(f, LineEnd::General); }
int skip_rest_of_line(FILE* f) {
  consume_line(f, LineEnd::General);
  return 0;
}

int scan_line1(FILE* f, const char* format, void* a) {
  return value_line(f, LineEnd::General, format, a);
}
int scan_line2(FILE* f, const char* format, void* a, void* b) {
  return value_line(f, LineEnd::General, format, a, b);
}
int scan_line3(FILE* f, const char* format, void* a, void* b, void* c) {
  return value_line(f, LineEnd::General, format, a, b, c);
}
int scan_line4(FILE* f, const char* format, void* a, void* b, void* c, void* d) {
  return value_line(f, LineEnd::General, format, a, b, c, d);
}

int read_int(FILE* f, int* a) { return single_value(f, LineEnd::General, a); }
int read_long(FILE* f, int32_t* a) { return single_value(f, LineEnd::General, a); }
int read_float(FILE* f, float* a) { return single_value(f, LineEnd::General, a); }
int read_double(FILE* f, double* a) { return single_value(f, LineEnd::General, a); }
int read_long_double(FILE* f, long double* a) { return single_value(f, LineEnd::General, a); }

int read_doubles(FILE* f, double* v, int n, double factor) {
  return value_array(f, LineEnd::General, v, n, factor);
}
int read_floats(FILE* f, float* v, int n, float factor) {
  return value_array(f, LineEnd::General, v, n, factor);
}
int read_longs(FILE* f, int32_t* v, int n, int32_t factor) {
  return value_array(f, LineEnd::General, v, n, factor);
}
int read_ints(FILE* f, int* v, int n, int factor) {
  return value_array(f, LineEnd::General, v, n, factor);
}

int read_triple_d(FILE* f, double* v, double factor) { return value_array(f, LineEnd::General, v, 3, factor); }
int read_triple_f(FILE* f, float* v, float factor) { return value_array(f, LineEnd::General, v, 3, factor); }
int read_triple_l(FILE* f, int32_t* v, int32_t factor) { return value_array(f, LineEnd::General, v, 3, factor); }
int read_triple_i(FILE* f, int* v, int factor) { return value_array(f, LineEnd::General, v, 3, factor); }

VECTOR3 read_vec3(FILE* f) { return vec3_general(f, false, 1.0); }
VECTOR3 read_vec3_scaled(FILE* f, double factor) { return vec3_general(f, true, factor); }

int scan_string_line(FILE* f, char* word, size_t size) {
  return string_line(f, LineEnd::General, word, size);
}

int scan_string(FILE* f, char* word, size_t size) {
  scan_word(f, word, size);
  return 0;
}
int scan_int(FILE* f, int* a) {
  scan(f, "%d", a);
  return 0;
}
int scan_long(FILE* f, int32_t* a) {
  scan(f, ScanFormat<int32_t>::one, a);
  return 0;
}
int scan_float(FILE* f, float* a) {
  scan(f, "%f", a);
  return 0;
}
int scan_double(FILE* f, double* a) {
  scan(f, "%lf", a);
  return 0;
}
int scan_long_double(FILE* f, long double* a) {
  scan(f, "%Lf", a);
  return 0;
}
int scan_vec3(FILE* f, double* v) {
  scan(f, "%lf%lf%lf", &v[0], &v[1], &v[2]);
  return 0;
}

int read_text_line(FILE* f, char* text, size_t size) { return text_line(f, text, size); }

int read_raw_line(FILE* f, char* line, size_t size, int* count) {
  const size_t capacity = size >= 2 ? size - 2 : 0;
  size_t n = 0;
  int c;
  for (;;) {
    c = next_char(f);
    if (c == EOF || c == '\n') break;
    if (c == '\r') {
      const int d = next_char(f);
      if (d == '\n') {
        c = d;
      } else if (d != EOF) {
        ungetc(d, f);
      }
      break;
    }
    if (n < capacity) line[n++] = static_cast<char>(c);
  }
  if (size > 0) line[n] = '\0';
  if (c == EOF && n + 1 < size) line[n + 1] = static_cast<char>(0xFF);
  if (count) *count = static_cast<int>(n);
  return c;
}

int count_data_lines(FILE* f) {
  fpos_t start;
  const bool have_start = fgetpos(f, &start) == 0;
  int lines = 0;
  bool data = false;
  for (;;) {
    const int c = next_char(f);
    if (c == EOF || c == '\n' || c == '\r') {
      if (data) ++lines;
      data = false;
      if (c == EOF) break;
      if (c == '\r') {
        const int d = next_char(f);
        if (d != '\n' && d != EOF) ungetc(d, f);
      }
      continue;
    }
    if (!is_blank(c)) data = true;
  }
  if (have_start) fsetpos(f, &start);
  return lines;
}

int split_words(FILE* f, char (*table)[kWordRowSize], int rows) {
  return split_line(f, table, rows, false);
}

int is_blank_text(const char* text, int n) {
  for (int i = 0; i < n; ++i) {
    if (!is_blank(static_cast<unsigned char>(text[i]))) return 0;
  }
  return 1;
}

void cut_at_space(char* text) {
  for (char* p = text; *p; ++p) {
    if (*p == '#' || is_white(static_cast<unsigned char>(*p))) {
      *p = '\0';
      return;
    }
  }
}

void strip_comment_path(char* text) {
  const size_t old_length = strip_comment_in_place(text);
  const size_t n = strlen(text);
  memset(text + n, 0, old_length - n);
  for (char* p = text; *p; ++p) {
    if (*p == '\\') *p = '/';
  }
}

// ------------------------------------------------------- data-folder set

int skip_line_lf(FILE* f) { return consume_line(f, LineEnd::LfOnly) == EOF ? -1 : 0; }
int skip_rest_of_line_lf(FILE* f) {
  consume_line(f, LineEnd::LfOnly);
  return 0;
}
int skip_comments_lf(FILE* f) { return skip_comment_lines(f, LineEnd::LfOnly); }

int scan_line1_lf(FILE* f, const char* format, void* a) {
  return value_line(f, LineEnd::LfOnly, format, a);
}
int scan_line2_lf(FILE* f, const char* format, void* a, void* b) {
  return value_line(f, LineEnd::LfOnly, format, a, b);
}
int scan_line3_lf(FILE* f, const char* format, void* a, void* b, void* c) {
  return value_line(f, LineEnd::LfOnly, format, a, b, c);
}
int scan_line4_lf(FILE* f, const char* format, void* a, void* b, void* c, void* d) {
  return value_line(f, LineEnd::LfOnly, format, a, b, c, d);
}

int read_int_lf(FILE* f, int* a) { return single_value(f, LineEnd::LfOnly, a); }
int read_long_lf(FILE* f, int32_t* a) { return single_value(f, LineEnd::LfOnly, a); }
int read_float_lf(FILE* f, float* a) { return single_value(f, LineEnd::LfOnly, a); }
int read_double_lf(FILE* f, double* a) { return single_value(f, LineEnd::LfOnly, a); }
int read_long_double_lf(FILE* f, long double* a) { return single_value(f, LineEnd::LfOnly, a); }

int read_doubles_lf(FILE* f, double* v, int n, double factor) {
  return value_array(f, LineEnd::LfOnly, v, n, factor);
}
int read_floats_lf(FILE* f, float* v, int n, float factor) {
  return value_array(f, LineEnd::LfOnly, v, n, factor);
}
int read_longs_lf(FILE* f, int32_t* v, int n, int32_t factor) {
  return value_array(f, LineEnd::LfOnly, v, n, factor);
}
int read_ints_lf(FILE* f, int* v, int n, int factor) {
  return value_array(f, LineEnd::LfOnly, v, n, factor);
}

void read_triple_d_lf(FILE* f, double* v, double factor) { triple_lf(f, "%lf %lf %lf", v, factor); }
void read_triple_f_lf(FILE* f, float* v, float factor) { triple_lf(f, "%f %f %f", v, factor); }
void read_triple_l_lf(FILE* f, int32_t* v, int32_t factor) {
  triple_lf(f, "%" SCNd32 " %" SCNd32 " %" SCNd32, v, factor);
}
void read_triple_i_lf(FILE* f, int* v, int factor) { triple_lf(f, "%d %d %d", v, factor); }

VECTOR3 read_vec3_lf(FILE* f) { return vec3_lf(f, false, 1.0); }
VECTOR3 read_vec3_scaled_lf(FILE* f, double factor) { return vec3_lf(f, true, factor); }

int read_text_line_lf(FILE* f, char* text, size_t size) {
  return text_line(f, text, size) == -1 ? -1 : 0;
}

int scan_string_line_lf(FILE* f, char* word, size_t size) {
  return string_line(f, LineEnd::LfOnly, word, size);
}

int split_words_lf(FILE* f, char (*table)[kWordRowSize], int rows) {
  return split_line(f, table, rows, true);
}

void strip_comment(char* text) { strip_comment_in_place(text); }

int find_keyword(FILE* f, const char* keyword, int stay_after_line) {
  const size_t length = strlen(keyword);
  if (length == 0) return 0;
  // A raw line keeps two bytes for its terminator and end-of-file marker.
  char line[kKeywordLineSize + 1];
  for (;;) {
    const long start = ftell(f);
    int n = 0;
    const int last = read_raw_line(f, line, sizeof line, &n);
    if (static_cast<size_t>(n) >= length) {
      for (size_t p = 0; p + length <= static_cast<size_t>(n); ++p) {
        if (memcmp(line + p, keyword, length) == 0) {
          if (!stay_after_line && start >= 0) {
            fseek(f, start + static_cast<long>(p + length), SEEK_SET);
          }
          return 1;
        }
      }
    }
    if (last == EOF) return 0;
  }
}

// Data-folder records with factors.
void read_pairs_d(FILE* f, double* a, double* b, int n, double fa, double fb) {
  for (int i = 0; i < n; ++i) {
    lf_record(f, "%lf %lf", &a[i], &b[i]);
    scale(a[i], fa);
    scale(b[i], fb);
  }
}
void read_pairs_f(FILE* f, float* a, float* b, int n, float fa, float fb) {
  for (int i = 0; i < n; ++i) {
    lf_record(f, "%f %f", &a[i], &b[i]);
    scale(a[i], fa);
    scale(b[i], fb);
  }
}
void read_pairs_l(FILE* f, int32_t* a, int32_t* b, int n, int32_t fa, int32_t fb) {
  for (int i = 0; i < n; ++i) {
    lf_record(f, "%" SCNd32 " %" SCNd32, &a[i], &b[i]);
    scale(a[i], fa);
    scale(b[i], fb);
  }
}
void read_pairs_i(FILE* f, int* a, int* b, int n, int fa, int fb) {
  for (int i = 0; i < n; ++i) {
    lf_record(f, "%d %d", &a[i], &b[i]);
    scale(a[i], fa);
    scale(b[i], fb);
  }
}

int read_double_scaled(FILE* f, double* a, double fa) {
  const int last = lf_record(f, "%lf", a);
  scale(*a, fa);
  return last;
}
int read_float_scaled(FILE* f, float* a, float fa) {
  const int last = lf_record(f, "%f", a);
  scale(*a, fa);
  return last;
}
int read_long_scaled(FILE* f, int32_t* a, int32_t fa) {
  const int last = lf_record(f, ScanFormat<int32_t>::one, a);
  scale(*a, fa);
  return last;
}
int read_int_scaled(FILE* f, int* a, int fa) {
  const int last = lf_record(f, "%d", a);
  scale(*a, fa);
  return last;
}

void read_scaled2_d(FILE* f, double* a, double* b, double fa, double fb) {
  lf_record(f, "%lf %lf", a, b);
  scale(*a, fa);
  scale(*b, fb);
}
void read_scaled2_f(FILE* f, float* a, float* b, float fa, float fb) {
  lf_record(f, "%f %f", a, b);
  scale(*a, fa);
  scale(*b, fb);
}
void read_scaled2_l(FILE* f, int32_t* a, int32_t* b, int32_t fa, int32_t fb) {
  lf_record(f, "%" SCNd32 " %" SCNd32, a, b);
  scale(*a, fa);
  scale(*b, fb);
}
void read_scaled2_i(FILE* f, int* a, int* b, int fa, int fb) {
  lf_record(f, "%d %d", a, b);
  scale(*a, fa);
  scale(*b, fb);
}

void read_scaled3_d(FILE* f, double* a, double* b, double* c, double fa, double fb, double fc) {
  lf_record(f, "%lf %lf %lf", a, b, c);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
}
void read_scaled3_f(FILE* f, float* a, float* b, float* c, float fa, float fb, float fc) {
  lf_record(f, "%f %f %f", a, b, c);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
}
void read_scaled3_l(FILE* f, int32_t* a, int32_t* b, int32_t* c, int32_t fa, int32_t fb, int32_t fc) {
  lf_record(f, "%" SCNd32 " %" SCNd32 " %" SCNd32, a, b, c);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
}
void read_scaled3_i(FILE* f, int* a, int* b, int* c, int fa, int fb, int fc) {
  lf_record(f, "%d %d %d", a, b, c);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
}

void read_scaled4_d(FILE* f, double* a, double* b, double* c, double* d,
                    double fa, double fb, double fc, double fd) {
  lf_record(f, "%lf %lf %lf %lf", a, b, c, d);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
  scale(*d, fd);
}
void read_scaled4_f(FILE* f, float* a, float* b, float* c, float* d,
                    float fa, float fb, float fc, float fd) {
  lf_record(f, "%f %f %f %f", a, b, c, d);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
  scale(*d, fd);
}
void read_scaled4_l(FILE* f, int32_t* a, int32_t* b, int32_t* c, int32_t* d,
                    int32_t fa, int32_t fb, int32_t fc, int32_t fd) {
  lf_record(f, "%" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNd32, a, b, c, d);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
  scale(*d, fd);
}
void read_scaled4_i(FILE* f, int* a, int* b, int* c, int* d, int fa, int fb, int fc, int fd) {
  lf_record(f, "%d %d %d %d", a, b, c, d);
  scale(*a, fa);
  scale(*b, fb);
  scale(*c, fc);
  scale(*d, fd);
}

void read_common2_d(FILE* f, double* a, double* b, double factor) {
  read_scaled2_d(f, a, b, factor, factor);
}
void read_common3_d(FILE* f, double* a, double* b, double* c, double factor) {
  read_scaled3_d(f, a, b, c, factor, factor, factor);
}
void read_common4_d(FILE* f, double* a, double* b, double* c, double* d, double factor) {
  read_scaled4_d(f, a, b, c, d, factor, factor, factor, factor);
}

// ------------------------------------------------- value lines on their own

namespace {

// The line a refusal names when it is not the line the stream has just
// finished: set by the value reader whose values ran on past their line,
// for the stream and position it left.
struct FAULT_LINE {
  FILE* f = nullptr;
  long position = -1;
  int line = 0;
};
thread_local FAULT_LINE g_fault_line;

// Longest value line kept, in characters: far beyond any row of the data
// files, and what one line may cost in memory whatever the file holds.
constexpr size_t kMaxValueLine = 1 << 20;

// The line buffer of the value-line readers, kept from line to line. A line
// longer than kMaxValueLine, or one whose buffer cannot grow, is cut at the
// blank before its limit (no number is kept in part) and the rest of it is
// consumed: the values after the cut are missing, and the reader refuses the
// line as short of them.
struct LINE_BUFFER {
  char* text = nullptr;
  size_t capacity = 0;
  size_t length = 0;
  bool cut = false;
  size_t first_nul = SIZE_MAX;  // where the first zero byte stands
  ~LINE_BUFFER() { free(text); }
  void Clear() {
    length = 0;
    cut = false;
    first_nul = SIZE_MAX;
  }
  void Add(char c) {
    if (cut) return;
    if (c == '\0' && first_nul == SIZE_MAX) first_nul = length;
    if (length + 1 >= capacity && (length + 1 >= kMaxValueLine || !Grow(length + 2))) {
      Cut();
      return;
    }
    text[length++] = c;
  }
  bool Grow(size_t need) {
    size_t n = capacity < 256 ? 256 : capacity;
    while (n < need) n *= 2;
    if (n > kMaxValueLine) n = kMaxValueLine;
    if (n < need) return false;
    char* bigger = static_cast<char*>(realloc(text, n));
    if (!bigger) return false;
    text = bigger;
    capacity = n;
    return true;
  }
  void Cut() {
    cut = true;
    while (length > 0 && !is_white(static_cast<unsigned char>(text[length - 1]))) --length;
  }
  // The text with its terminator; an empty text when there is no buffer at
  // all (the first growth failed).
  const char* Terminated() {
    if (length + 1 > capacity && !Grow(length + 1)) return "";
    text[length] = '\0';
    return text;
  }
};

// Reads the next line that is neither a comment line nor blank into line,
// without its line end. False when the file ends first.
bool next_value_line(FILE* f, LineEnd mode, LINE_BUFFER& line) {
  for (;;) {
    line.Clear();
    int c = next_char(f);
    if (c == EOF) return false;
    if (c == '#') {
      if (consume_line(f, mode) == EOF) return false;
      continue;
    }
    bool blank = true;
    for (; c != EOF; c = next_char(f)) {
      if (c == '\n') break;
      if (c == '\r' && mode == LineEnd::General) {
        const int d = next_char(f);
        if (d != '\n' && d != EOF) ungetc(d, f);
        break;
      }
      if (!is_white(c)) blank = false;
      line.Add(static_cast<char>(c));
    }
    if (!blank) return true;
    if (c == EOF) return false;
  }
}

// A value line holding a zero byte: the scan would end there and take the
// rest of the line for nothing. The word around the first one, as written
// (each zero byte shown as \0), is the fault.
bool refuse_zero_byte(const LINE_BUFFER& line) {
  if (line.first_nul == SIZE_MAX || line.first_nul >= line.length) return false;
  size_t begin = line.first_nul;
  while (begin > 0 && !is_white(static_cast<unsigned char>(line.text[begin - 1]))) --begin;
  size_t end = line.first_nul;
  while (end < line.length && !is_white(static_cast<unsigned char>(line.text[end]))) ++end;
  std::string shown;
  for (size_t i = begin; i < end && shown.size() < 40; ++i)
    shown += line.text[i] == '\0' ? std::string("\\0") : std::string(1, line.text[i]);
  if (end - begin > 40) shown += "...";
  set_scan_number_fault((shown + " holds a zero byte: not a number").c_str());
  return true;
}

int own_line(FILE* f, LineEnd mode, const char* format, va_list args) {
  static thread_local LINE_BUFFER line;
  clear_scan_number_fault();
  g_fault_line = FAULT_LINE();
  if (!next_value_line(f, mode, line)) return -1;
  if (refuse_zero_byte(line)) return 0;
  const int converted = scan_text_words(line.Terminated(), format, args);
  return converted < 0 ? 0 : converted;
}

int own_row(FILE* f, LineEnd mode, double* v, int n, double factor) {
  static thread_local LINE_BUFFER line;
  clear_scan_number_fault();
  g_fault_line = FAULT_LINE();
  if (!next_value_line(f, mode, line)) return -1;
  if (refuse_zero_byte(line)) return 0;
  const int converted = n > 0 ? text_to_whole_doubles(line.Terminated(), v, n) : 0;
  for (int i = 0; i < converted; ++i) v[i] *= factor;
  return converted;
}

// Line ends of either set: LF, CR LF (once) and a lone CR.
int count_line_ends(FILE* f, long upto, int* last) {
  int lines = 0;
  int previous = EOF;
  for (long i = 0; i < upto; ++i) {
    const int c = next_char(f);
    if (c == EOF) break;
    if (c == '\n' || (previous == '\r' && c != '\n')) ++lines;
    previous = c;
  }
  *last = previous;
  return lines;
}

}  // namespace

int scan_own_line(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = own_line(f, LineEnd::General, format, args);
  va_end(args);
  return n;
}

int scan_own_line_lf(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = own_line(f, LineEnd::LfOnly, format, args);
  va_end(args);
  return n;
}

int read_own_row(FILE* f, double* v, int n, double factor) {
  return own_row(f, LineEnd::General, v, n, factor);
}

int read_own_row_lf(FILE* f, double* v, int n, double factor) {
  return own_row(f, LineEnd::LfOnly, v, n, factor);
}

int last_line_number(FILE* f) {
  const long position = ftell(f);
  if (position <= 0 || fseek(f, 0, SEEK_SET) != 0) return 0;
  int last = EOF;
  int lines = count_line_ends(f, position, &last);
  // A last line cut by end of file (or a lone CR just read) has no line end
  // counted yet.
  if (last != '\n') ++lines;
  fseek(f, position, SEEK_SET);
  return lines;
}

int zero_byte_line(FILE* f) {
  const long position = ftell(f);
  if (position < 0 || fseek(f, 0, SEEK_SET) != 0) return 0;
  int line = 1, found = 0;
  for (int c = fgetc(f); c != EOF; c = fgetc(f)) {
    if (c == '\0') {
      found = line;
      break;
    }
    if (c == '\n') ++line;
  }
  clearerr(f);
  fseek(f, position, SEEK_SET);
  return found;
}

int last_line_of_file(FILE* f) {
  const long position = ftell(f);
  if (position < 0 || fseek(f, 0, SEEK_END) != 0) return 0;
  const int last = last_line_number(f);
  fseek(f, position, SEEK_SET);
  return last;
}

int fault_line(FILE* f) {
  if (f && g_fault_line.f == f && g_fault_line.position == ftell(f)) return g_fault_line.line;
  return last_line_number(f);
}

void report_wrong_line(FILE* f, const char* name) {
  const char* fault = scan_number_fault();
  fprintf(stderr, "Wrong data file %s (line %d)%s%s\n", name ? name : "", fault_line(f), *fault ? ": " : "",
          fault);
}

bool own_line_complete(FILE* f, const char* name, int converted, int expected) {
  if (converted >= expected && !*scan_number_fault()) return true;
  report_wrong_line(f, name);
  return false;
}

long bytes_left(FILE* f) {
  const long position = ftell(f);
  if (position < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = ftell(f);
  fseek(f, position, SEEK_SET);
  return end >= position ? end - position : -1;
}

int64_t max_numbers_left(FILE* f) {
  const long bytes = bytes_left(f);
  if (bytes < 0) return std::numeric_limits<int64_t>::max();
  return (static_cast<int64_t>(bytes) + 1) / 2;
}

int read_doubles_all(FILE* f, double* v, int n, double factor) {
  skip_comment_lines(f, LineEnd::General);
  int converted = 0;
  while (converted < n && scan_double_stream(f, &v[converted]) == 1) ++converted;
  if (converted < n) return converted;
  consume_line(f, LineEnd::General);
  for (int i = 0; i < n; ++i) v[i] *= factor;
  return n;
}

// ------------------------------------------------- rows over several lines

namespace {

// Longest word a table value may be; a longer one is consumed whole and is
// no number.
constexpr size_t kLongestValueWord = 4096;
// Characters of a refused word that a fault shows.
constexpr size_t kShownWord = 40;

// What a character of a table's line is to the word reader.
enum CHAR_KIND : unsigned char { kWordChar, kWhite, kLineEnd, kHash, kZero };

constexpr std::array<unsigned char, 256> make_char_kinds() {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    kinds[static_cast<size_t>(c)] = c == '\n'  ? kLineEnd
                                    : c == '#'  ? kHash
                                    : c == '\0' ? kZero
                                    : (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') ? kWhite
                                                                                                      : kWordChar;
  }
  return kinds;
}
constexpr std::array<unsigned char, 256> kCharKinds = make_char_kinds();

inline unsigned char char_kind(char c) { return kCharKinds[static_cast<unsigned char>(c)]; }

}  // namespace

TABLE_ROWS::TABLE_ROWS(FILE* f, bool lf_only) : TABLE_ROWS(f, lf_only, last_line_number(f) + 1) {}

TABLE_ROWS::TABLE_ROWS(FILE* f, bool lf_only, int first_line) : f_(f), lf_only_(lf_only) {
  line_ = first_line;
  line_of_last_ = line_;
  buffer_[0] = '\0';
}

bool TABLE_ROWS::Fill() {
  // The stream is read up to the line end only, so that a reader of the
  // stream after this one finds it at the next line. The character after
  // a lone CR goes back to the stream itself.
  FILE* const f = f_;
  char* const b = buffer_;
  size_t n = 0;
  while (n < kBufferSize) {
#if defined(__GLIBC__)
    // What the stream holds read and not yet taken, the characters that
    // getc_unlocked would give one by one, copied as a run up to the line
    // end; the line end itself is taken below.
    const char* const ahead = f->_IO_read_ptr;
    if (ahead && f->_IO_read_end > ahead) {
      const size_t room = std::min(static_cast<size_t>(f->_IO_read_end - ahead), kBufferSize - n);
      const void* stop = memchr(ahead, '\n', room);
      size_t run = stop ? static_cast<size_t>(static_cast<const char*>(stop) - ahead) : room;
      if (!lf_only_) {
        const void* cr = memchr(ahead, '\r', run);
        if (cr) run = static_cast<size_t>(static_cast<const char*>(cr) - ahead);
      }
      memcpy(b + n, ahead, run);
      n += run;
      f->_IO_read_ptr += run;
      if (n == kBufferSize) break;
    }
#endif
    const int c = next_char(f);
    if (c == EOF) break;
    if (c == '\n') {
      b[n++] = '\n';
      break;
    }
    if (c == '\r' && !lf_only_) {
      const int d = next_char(f);
      if (d != '\n' && d != EOF) ungetc(d, f);
      b[n++] = '\n';
      break;
    }
    b[n++] = static_cast<char>(c);
  }
  b[n] = '\0';
  pos_ = 0;
  length_ = n;
  return n > 0;
}

int TABLE_ROWS::Get() {
  if (pos_ == length_ && !Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

void TABLE_ROWS::DiscardLine() {
  has_pending_ = false;
  if (!at_line_start_) ConsumeLine();
}

void TABLE_ROWS::ConsumeLine() {
  for (;;) {
    if (pos_ == length_ && !Fill()) break;
    const void* end = memchr(buffer_ + pos_, '\n', length_ - pos_);
    if (end) {
      pos_ = static_cast<size_t>(static_cast<const char*>(end) - buffer_) + 1;
      ++line_;
      break;
    }
    pos_ = length_;
  }
  at_line_start_ = true;
}

TABLE_ROWS::NEXT TABLE_ROWS::NextWord(WORD* word, bool stay_on_line, bool stop_at_remark) {
  word->overlong = false;
  word->nul = false;
  for (;;) {
    if (pos_ == length_ && !Fill()) return NEXT::End;
    unsigned char kind = char_kind(buffer_[pos_]);
    if (kind == kWhite) {
      const char* p = buffer_ + pos_ + 1;
      while (char_kind(*p) == kWhite) ++p;
      at_line_start_ = false;
      pos_ = static_cast<size_t>(p - buffer_);
      // The zero byte after the buffered text: the line goes on in the stream.
      if (pos_ == length_) continue;
      kind = char_kind(*p);
    }
    switch (kind) {
      case kLineEnd:
        ++pos_;
        ++line_;
        at_line_start_ = true;
        if (stay_on_line) return NEXT::LineEnd;
        continue;
      case kHash: {
        // A comment line, or a remark to the end of the line.
        const int line = line_;
        const bool remark = !at_line_start_;
        ++pos_;
        ConsumeLine();
        if (stay_on_line) return NEXT::LineEnd;
        if (stop_at_remark || (remark && remark_stops_)) {
          word->line = line;
          return NEXT::Remark;
        }
        continue;
      }
      case kZero:
        if (SlowWord(word)) return NEXT::Word;
        continue;
      default:
        break;
    }
    // A word within the buffer ends at a separator; the zero byte after the
    // buffered text stops the scan as well as one inside the word.
    char* const begin = buffer_ + pos_;
    char* p = begin + 1;
    while (char_kind(*p) == kWordChar) ++p;
    if (char_kind(*p) == kZero) {
      // A zero byte inside the word, or the end of the buffered part of
      // its line.
      if (SlowWord(word)) return NEXT::Word;
      continue;
    }
    at_line_start_ = false;
    word->line = line_;
    word->text = begin;
    word->size = static_cast<size_t>(p - begin);
    if (word->size > kLongestValueWord) {
      word->size = kLongestValueWord;
      word->overlong = true;
    }
    pos_ = static_cast<size_t>(p - buffer_);
    return NEXT::Word;
  }
}

bool TABLE_ROWS::SlowWord(WORD* word) {
  long_word_.clear();
  int c = Get();
  if (c == '\0') {
    // Zero bytes on their own (a file padded by the system) separate as
    // white space does; next to a value's characters they are inside
    // that value, which is then no number.
    while (c == '\0') c = Get();
    if (c == EOF || c == '\n' || c == '#' || is_white(c)) {
      Unget(c);
      at_line_start_ = false;
      return false;
    }
    long_word_ += '\0';
    word->nul = true;
  }
  at_line_start_ = false;
  word->line = line_;
  while (c != EOF && c != '\n' && c != '#' && !is_white(c)) {
    if (c == '\0') word->nul = true;
    if (long_word_.size() < kLongestValueWord) {
      long_word_ += static_cast<char>(c);
    } else {
      word->overlong = true;
    }
    c = Get();
  }
  // The character that ended the word is read again by the next call.
  Unget(c);
  word->text = long_word_.data();
  word->size = long_word_.size();
  return true;
}

bool TABLE_ROWS::Unusable(const WORD& word) {
  if (word.nul) {
    // The word as written, each zero byte shown as \0.
    std::string shown;
    for (size_t i = 0; i < word.size; ++i) {
      if (shown.size() >= kShownWord) {
        shown += "...";
        break;
      }
      shown += word.text[i] == '\0' ? std::string("\\0") : std::string(1, word.text[i]);
    }
    set_scan_number_fault((shown + " holds a zero byte: not a number").c_str());
    return false;
  }
  // No number is that long; the fault shows its start.
  double ignored = 0;
  text_to_whole_doubles((std::string(word.text, std::min(word.size, kShownWord)) + "...x").c_str(), &ignored, 1);
  return false;
}

bool TABLE_ROWS::Convert(const WORD& word, double* v) {
  if (!Usable(word)) return false;
  // The character after the word ends a number: a separator of the line,
  // or the zero byte after the buffered text (or long_word_'s).
  return word_to_double(word.text, word.size, v);
}

int TABLE_ROWS::Row(double* v, int n, double factor) {
  return RowOf(n, [v, factor](std::string_view word, int i) {
    double value = 0;
    if (!word_to_double(word.data(), word.size(), &value)) return false;
    v[i] = value * factor;
    return true;
  });
}

bool TABLE_ROWS::RowWord(WORD* word, int converted) {
  if (has_pending_) {
    *word = pending_;
    has_pending_ = false;
    return true;
  }
  // Comment lines stand between rows, never inside one.
  const NEXT next = NextWord(word, false, converted > 0);
  if (next == NEXT::Remark) {
    line_of_last_ = converted > 0 ? line_of_last_ : word->line;
    // Short at the line of its last value.
    stopped_at_remark_ = true;
    return false;
  }
  return next == NEXT::Word;
}

void TABLE_ROWS::EndRow(int first_line) {
  row_first_line_ = first_line;
  // The rest of the last value's line: nothing, a remark, or the next row's
  // first number.
  WORD next;
  if (NextWord(&next, true, false) == NEXT::Word) {
    double value = 0;
    if (Convert(next, &value)) {
      pending_ = next;
      has_pending_ = true;
      runs_on_ = true;
    } else {
      ConsumeLine();
    }
  }
  clear_scan_number_fault();
}

int TABLE_ROWS::OwnLine(double* v, int n, double factor) {
  clear_scan_number_fault();
  int converted = 0;
  WORD word;
  if (has_pending_) {
    word = pending_;
    has_pending_ = false;
  } else if (NextWord(&word, false, false) != NEXT::Word) {
    return -1;
  }
  // The values of this word's line only; the rest of it is discarded.
  for (;;) {
    line_of_last_ = word.line;
    double value = 0;
    if (!Convert(word, &value)) {
      if (!at_line_start_) ConsumeLine();
      return converted;
    }
    v[converted++] = value * factor;
    if (converted == n || NextWord(&word, true, false) != NEXT::Word) break;
  }
  if (!at_line_start_) ConsumeLine();
  return converted;
}

long long TABLE_ROWS::NumbersLeft(int* first_line, std::string* first_word) {
  long long left = 0;
  *first_line = 0;
  first_word->clear();
  WORD word;
  for (;;) {
    if (has_pending_) {
      word = pending_;
      has_pending_ = false;
    } else if (NextWord(&word, false, false) != NEXT::Word) {
      break;
    }
    double value = 0;
    const unsigned char c0 = word.size == 0 ? 0 : static_cast<unsigned char>(word.text[0]);
    const bool number_like = Convert(word, &value) || (c0 >= '0' && c0 <= '9') || c0 == '-' || c0 == '+' || c0 == '.';
    if (!number_like) continue;
    if (left++ == 0) {
      *first_line = word.line;
      *first_word = word.size > kShownWord ? std::string(word.text, kShownWord) + "..." : std::string(word.text, word.size);
    }
  }
  clear_scan_number_fault();
  return left;
}

// ------------------------------------------------- value lines over lines

namespace {

// Fields of a value-line format: "%lf" (double) and "%d" (int) apart by
// white space; at most kMaxFields. The count, or -1 for any other format.
constexpr int kMaxFields = 16;

int format_fields(const char* format, bool* is_int) {
  int n = 0;
  for (const char* p = format; *p;) {
    if (is_white(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    if (n == kMaxFields) return -1;
    if (strncmp(p, "%lf", 3) == 0) {
      is_int[n++] = false;
      p += 3;
    } else if (strncmp(p, "%d", 2) == 0) {
      is_int[n++] = true;
      p += 2;
    } else {
      return -1;
    }
  }
  return n;
}

// Line ends (LF, CR LF, a lone CR) before position; the stream is left
// where it stood.
int line_ends_before(FILE* f, long position) {
  const long here = ftell(f);
  if (position <= 0 || here < 0 || fseek(f, 0, SEEK_SET) != 0) return 0;
  int last = EOF;
  const int ends = count_line_ends(f, position, &last);
  fseek(f, here, SEEK_SET);
  return ends;
}

// The lines of the values of the last value line read over lines: counted
// from the line the read began in (1), turned into the file's lines only
// when asked for (value_line).
struct VALUE_LINES {
  FILE* f = nullptr;
  long start = -1;
  std::vector<int> lines;
};
thread_local VALUE_LINES g_value_lines;

int values_over_lines(FILE* f, bool lf_only, int n, const bool* is_int, void* const* targets, double factor) {
  g_fault_line = FAULT_LINE();
  const long start = ftell(f);
  g_value_lines.f = f;
  g_value_lines.start = start;
  g_value_lines.lines.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
  TABLE_ROWS rows(f, lf_only, 1);
  // A line that holds a remark and no value is a value line without its
  // values, not a comment line.
  rows.StopAtRemarks();
  const int converted = rows.RowOf(n, [&](std::string_view word, int i) {
    g_value_lines.lines[static_cast<size_t>(i)] = rows.Line();
    if (is_int[i]) {
      int value = 0;
      if (!text_to_whole_int(word.data(), &value)) return false;
      *static_cast<int*>(targets[i]) = value;
      return true;
    }
    double value = 0;
    if (!word_to_double(word.data(), word.size(), &value)) return false;
    *static_cast<double*>(targets[i]) = value * factor;
    return true;
  });
  if (converted == n && !rows.RunsOn()) return n;
  if (converted == 0 && !*scan_number_fault() && !rows.StoppedAtRemark()) return -1;
  // The refusal names the line of the value it stopped at (of the last
  // value read when a '#' or the end of the file came first), or the line
  // the values began on when they ran on past their line.
  const int base = line_ends_before(f, start);
  if (*scan_number_fault()) {
    g_fault_line = {f, ftell(f), base + rows.Line()};
    return converted;
  }
  const std::string count = std::to_string(n) + (n == 1 ? " value" : " values");
  std::string why;
  int line = base + rows.Line();
  if (converted == n) {
    // Another number on the line of the last value: a value missing (a
    // file of one value line a line has its short line where these values
    // began) or one too many.
    rows.DiscardLine();
    why = "does not end with its line: line " + std::to_string(line) + " holds another number after its " + count +
          " (a value missing or one too many)";
    line = base + rows.RowFirstLine();
  } else if (rows.StoppedAtRemark() && converted == 0) {
    why = "is missing: its line holds a remark and no value";
  } else if (rows.StoppedAtRemark()) {
    why = "has " + std::to_string(converted) + " of its " + count + " before a '#' (no comment stands among them)";
  } else {
    why = "has " + std::to_string(converted) + " of its " + count + ": the file ends";
  }
  g_fault_line = {f, ftell(f), line};
  set_scan_number_fault(why.c_str());
  return converted;
}

int scan_values_args(FILE* f, bool lf_only, const char* format, va_list args) {
  clear_scan_number_fault();
  bool is_int[kMaxFields] = {};
  const int n = format ? format_fields(format, is_int) : -1;
  if (n <= 0) return n < 0 ? -1 : 0;
  void* targets[kMaxFields] = {};
  for (int i = 0; i < n; ++i) targets[i] = va_arg(args, void*);
  return values_over_lines(f, lf_only, n, is_int, targets, 1.0);
}

int read_values_row(FILE* f, bool lf_only, double* v, int n, double factor) {
  clear_scan_number_fault();
  if (n <= 0) return 0;
  const std::unique_ptr<bool[]> is_int(new bool[static_cast<size_t>(n)]());
  std::vector<void*> targets(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) targets[static_cast<size_t>(i)] = &v[i];
  return values_over_lines(f, lf_only, n, is_int.get(), targets.data(), factor);
}

}  // namespace

int scan_values(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = scan_values_args(f, false, format, args);
  va_end(args);
  return n;
}

int scan_values_lf(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = scan_values_args(f, true, format, args);
  va_end(args);
  return n;
}

int read_values(FILE* f, double* v, int n, double factor) { return read_values_row(f, false, v, n, factor); }

int value_line(FILE* f, int index) {
  const VALUE_LINES& v = g_value_lines;
  if (!f || v.f != f || index < 0 || static_cast<size_t>(index) >= v.lines.size() || v.lines[static_cast<size_t>(index)] < 1)
    return 0;
  return line_ends_before(f, v.start) + v.lines[static_cast<size_t>(index)];
}

int read_values_lf(FILE* f, double* v, int n, double factor) { return read_values_row(f, true, v, n, factor); }

// Locale-free number conversion of the text-file readers.
#include "foundation/text_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "foundation/text_io_locale.h"

namespace {

// The "C" locale's classes.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_xdigit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The decimal digits at p appended to a mantissa (modulo 2^64), as the
// inline conversion of a word does.
using text_numbers_detail::add_digits;

// Skips the zeros at p, four at a time where there are four.
inline const char* skip_zeros(const char* p) {
  while (p[0] == '0' && p[1] == '0' && p[2] == '0' && p[3] == '0') p += 4;
  while (*p == '0') ++p;
  return p;
}

double c_strtod(const char* text, char** end) {
  C_NUMERIC_SCOPE c_numbers;
  return strtod(text, end);
}

// The characters a scan collected for one number; short ones stay on the
// stack. A number longer than kLongest characters (no data file writes one)
// is consumed whole but not kept: it is then no number (Overlong), and its
// text costs no memory whatever the file holds.
class NUMBER_TEXT {
 public:
  void Add(char c) {
    if (n_ + 1 < kSmall) {
      small_[n_++] = c;
      return;
    }
    if (n_ >= kLongest) {
      overlong_ = true;
      return;
    }
    if (large_.empty()) large_.assign(small_, n_);
    large_.push_back(c);
    ++n_;
  }
  size_t Size() const { return n_; }
  bool Overlong() const { return overlong_; }
  char Last() const { return n_ == 0 ? '\0' : Text()[n_ - 1]; }
  // Terminated text.
  const char* Text() const {
    if (!large_.empty()) return large_.c_str();
    small_[n_] = '\0';
    return small_;
  }

 private:
  static constexpr size_t kSmall = 96;
  static constexpr size_t kLongest = 4096;
  mutable char small_[kSmall];
  std::string large_;
  size_t n_ = 0;
  bool overlong_ = false;
};

// Sources of characters for the scanners: a stream, or a terminated text
// whose terminator is its end.
// Special() converts "inf", "infinity" or "nan" after the sign that the
// scan consumed (the C library's conversion; false when it fails).
struct STREAM_SOURCE {
  FILE* f;
  int Get() { return getc_unlocked(f); }
  void Unget(int c) {
    if (c != EOF) ungetc(c, f);
  }
  bool Special(double* v) {
    C_NUMERIC_SCOPE c_numbers;
    return fscanf(f, "%lf", v) == 1;
  }
};

struct TEXT_SOURCE {
  const char* p;
  int Get() { return *p ? static_cast<unsigned char>(*p++) : EOF; }
  void Unget(int c) {
    if (c != EOF) --p;
  }
  bool Special(double* v) {
    C_NUMERIC_SCOPE c_numbers;
    int used = 0;
    if (sscanf(p, "%lf%n", v, &used) != 1) return false;
    p += used;
    return true;
  }
};

enum class SCAN { Converted, Failed, Special };

// One "%lf" conversion, the white space before it already skipped and the
// first character c read (not EOF). The characters that may belong to a
// number are collected as the scanf family collects them (sign, digits, one
// point, an exponent with its sign; a hexadecimal number after "0x"), the
// first one that may not is put back, and the collected text is converted.
// A text that converts only in part still gives its value (the rest stays
// consumed). "inf" and "nan" are answered SCAN::Special with their first
// letter put back and *negative telling the sign already consumed.
template <class SOURCE>
SCAN scan_float(SOURCE& in, int c, double* v, bool* negative) {
  NUMBER_TEXT text;
  size_t sign = 0;
  *negative = false;
  if (c == '-' || c == '+') {
    sign = 1;
    *negative = c == '-';
    text.Add(static_cast<char>(c));
    c = in.Get();
    if (c == EOF) return SCAN::Failed;
  }
  if (lower(c) == 'n' || lower(c) == 'i') {
    in.Unget(c);
    return SCAN::Special;
  }
  bool hex = false;
  bool got_digit = false, got_dot = false, got_e = false;
  char exp_char = 'e';
  if (c == '0') {
    text.Add('0');
    c = in.Get();
    if (lower(c) == 'x') {
      text.Add(static_cast<char>(c));
      hex = true;
      exp_char = 'p';
      c = in.Get();
    } else {
      got_digit = true;
    }
  }
  while (c != EOF) {
    if (is_digit(c) || (!got_e && hex && is_xdigit(c))) {
      text.Add(static_cast<char>(c));
      got_digit = true;
    } else if (got_e && text.Last() == exp_char && (c == '-' || c == '+')) {
      text.Add(static_cast<char>(c));
    } else if (got_digit && !got_e && lower(c) == exp_char) {
      text.Add(exp_char);
      got_e = got_dot = true;
    } else if (!got_dot && c == '.') {
      text.Add('.');
      got_dot = true;
    } else {
      in.Unget(c);
      break;
    }
    c = in.Get();
  }
  if (text.Overlong() || text.Size() == sign || (hex && text.Size() == 2 + sign)) return SCAN::Failed;
  char* end = nullptr;
  const double value = hex ? c_strtod(text.Text(), &end) : text_to_double(text.Text(), &end);
  if (end == text.Text()) return SCAN::Failed;
  *v = value;
  return SCAN::Converted;
}

// The number the last scan refused although it looked like one.
thread_local std::string g_number_fault;

// Longest part of a refused number's text that a fault shows.
constexpr size_t kFaultTextLength = 40;

void keep_number_fault(const NUMBER_TEXT& text, const char* why) {
  const std::string written(text.Text());
  g_number_fault = written.size() > kFaultTextLength || text.Overlong()
                       ? written.substr(0, kFaultTextLength) + "..."
                       : written;
  g_number_fault += why;
}

// A value of a value line ends at white space, a '#' or the end of the text.
bool ends_value(int c) { return c == '\0' || c == EOF || c == '#' || is_space(c); }

// The word of a value line that starts at start, up to where a value ends.
std::string word_at(const char* start) {
  const char* e = start;
  while (!ends_value(static_cast<unsigned char>(*e))) ++e;
  return std::string(start, static_cast<size_t>(e - start));
}

// Keeps the fault of a word that is not wholly a number: the word as
// written (cut as keep_number_fault cuts it) and why.
void keep_word_fault(const char* start, const char* why) {
  const std::string word = word_at(start);
  g_number_fault = word.size() > kFaultTextLength ? word.substr(0, kFaultTextLength) + "..." : word;
  g_number_fault += why;
}

// One "%d" conversion, the white space before it already skipped and the
// first character c read (not EOF). The scanf family would store the long
// it converted into the int, wrapping a count of 2^32 + 13 to 13, and stop
// at a decimal point, taking "51.5" as 51 and leaving ".5" for the next
// value: here the number is consumed whole (its fraction too). A whole
// number written with a zero fraction ("51.0", "51.") is that number; one
// beyond the range of an int, or with a fraction that is not zero ("51.5"),
// is no integer: the target keeps its value, and the fault with the
// number's text as written is kept (scan_number_fault).
template <class SOURCE>
SCAN scan_int(SOURCE& in, int c, int* v) {
  NUMBER_TEXT text;
  if (c == '-' || c == '+') {
    text.Add(static_cast<char>(c));
    c = in.Get();
  }
  long long value = 0;
  bool beyond = false;
  size_t digits = 0;
  while (is_digit(c)) {
    text.Add(static_cast<char>(c));
    ++digits;
    if (!beyond && (__builtin_mul_overflow(value, 10LL, &value) || __builtin_add_overflow(value, c - '0', &value)))
      beyond = true;
    c = in.Get();
  }
  if (digits == 0) {
    in.Unget(c);
    return SCAN::Failed;
  }
  // A fraction of zeros only ("3.0", "3.") leaves the whole number; any
  // other digit after the point makes it no integer.
  bool fraction = false;
  if (c == '.') {
    text.Add('.');
    c = in.Get();
    while (is_digit(c)) {
      if (c != '0') fraction = true;
      text.Add(static_cast<char>(c));
      c = in.Get();
    }
  }
  in.Unget(c);
  if (text.Text()[0] == '-') value = -value;
  if (fraction) {
    keep_number_fault(text, " is not an integer");
    return SCAN::Failed;
  }
  if (beyond || text.Overlong() || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    keep_number_fault(text, " is beyond the range of an integer (-2147483648 .. 2147483647)");
    return SCAN::Failed;
  }
  *v = static_cast<int>(value);
  return SCAN::Converted;
}

// The directives of a format the text scanner knows: "%lf", "%d" and white
// space.
bool format_known(const char* format) {
  for (const char* p = format; *p;) {
    if (is_space(static_cast<unsigned char>(*p))) {
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      p += 2;
    } else if (p[0] == '%' && p[1] == 'l' && p[2] == 'f') {
      p += 3;
    } else {
      return false;
    }
  }
  return true;
}

// The values of a format of "%lf", "%d" and white space, as the scanf
// family scans them (the count converted; EOF when the input ends before
// the first), but with the integers of scan_int. With whole (a text source
// only) every value must be a word of its own: a value that does not end
// at white space, a '#' or the end of the text ("3,45", "0.416.00", "1x"),
// and a word that starts no value, stop the scan unconverted with the word
// as written in the fault.
template <bool whole = false, class SOURCE>
int scan_values(SOURCE& in, const char* format, va_list args) {
  int done = 0;
  bool input_failure = false;
  for (const char* p = format; *p;) {
    int c;
    do {
      c = in.Get();
    } while (is_space(c));
    if (is_space(static_cast<unsigned char>(*p))) {
      // White space in the format: the white space of the input, consumed.
      in.Unget(c);
      while (is_space(static_cast<unsigned char>(*p))) ++p;
      continue;
    }
    if (c == EOF) {
      input_failure = true;
      break;
    }
    SCAN outcome;
    const bool integer = p[1] == 'd';
    const char* start = nullptr;
    if constexpr (whole) start = in.p - 1;
    int int_value = 0;
    double double_value = 0.0;
    if (integer) {
      outcome = scan_int(in, c, &int_value);
      p += 2;
    } else {
      bool negative = false;
      outcome = scan_float(in, c, &double_value, &negative);
      if (outcome == SCAN::Special) {
        double special = 0.0;
        outcome = in.Special(&special) ? SCAN::Converted : SCAN::Failed;
        if (outcome == SCAN::Converted) double_value = negative ? -special : special;
      }
      p += 3;
    }
    if constexpr (whole) {
      // A word that is not wholly a number (a number's fault beyond the
      // range of an int is kept as it is when the word is that number).
      const bool number_whole = outcome == SCAN::Converted || !g_number_fault.empty();
      if (!ends_value(static_cast<unsigned char>(*in.p)) || (!number_whole && !ends_value(c))) {
        if (integer) va_arg(args, int*);
        else va_arg(args, double*);
        keep_word_fault(start, integer ? " is not an integer" : " is not a number");
        break;
      }
    }
    if (outcome != SCAN::Converted) break;
    if (integer) {
      *va_arg(args, int*) = int_value;
    } else {
      *va_arg(args, double*) = double_value;
    }
    ++done;
  }
  // The input ended before anything was converted: EOF, as the C library.
  return (input_failure && done == 0) ? EOF : done;
}

inline __attribute__((always_inline)) double convert_double(const char* text, char** end) {
  const char* p = text;
  while (*p == ' ') ++p;
  while (is_space(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  // The digits as one integer (exact while there are at most 19 of them
  // after the leading zeros; only up to 15 are used) and the power of ten of
  // its last digit.
  uint64_t mantissa = 0;
  const char* first = skip_zeros(p);
  const char* q = add_digits(first, &mantissa);
  long significant = q - first;
  size_t count = static_cast<size_t>(q - p);
  int scale = 0;
  if (*q == '.') {
    ++q;
    const char* fraction = q;
    if (significant == 0) q = skip_zeros(q);
    const char* taken = q;
    q = add_digits(q, &mantissa);
    significant += q - taken;
    count += static_cast<size_t>(q - fraction);
    scale = -static_cast<int>(q - fraction < 100000 ? q - fraction : 100000);
  }
  // No digits (infinity, not-a-number, no number at all) or hexadecimal:
  // the C library's own conversion. (c | 0x20) is the lower case of a letter.
  if (count == 0 || (digits[0] == '0' && (digits[1] | 0x20) == 'x')) return c_strtod(text, end);
  bool exponent_ok = true;
  if ((*q | 0x20) == 'e') {
    const char* r = q + 1;
    const bool exp_negative = *r == '-';
    if (*r == '-' || *r == '+') ++r;
    if (is_digit(*r)) {
      int exponent = 0;
      for (; is_digit(*r); ++r) {
        if (exponent < 100000) exponent = exponent * 10 + (*r - '0');
        else exponent_ok = false;
      }
      scale += exp_negative ? -exponent : exponent;
      q = r;
    }
  }
  // At most 15 significant digits and a power of ten within 10^22: both
  // are doubles exactly, so one multiplication or division rounds once -
  // the correctly rounded value, which is what strtod gives.
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (exponent_ok && significant <= 15 && scale >= -22 && scale <= 22) {
    double value = static_cast<double>(mantissa);
    value = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
    if (end) *end = const_cast<char*>(q);
    return negative ? -value : value;
  }
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(digits, q, value, std::chars_format::general);
  // Out of range (strtod's overflow and underflow answers) or anything the
  // conversion did not take whole: the C library's conversion.
  if (result.ec != std::errc() || result.ptr != q) return c_strtod(text, end);
  if (end) *end = const_cast<char*>(q);
  return negative ? -value : value;
}

// ------------------------------------------------------ fixed-point text

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Largest scaled magnitude of the short path (2^40): the product v 10^N is
// then within 2^-13 of its exact value.
constexpr double kShortPathLimit = 1099511627776.0;
// Distance from a half unit that the product's rounding error cannot cross.
constexpr double kHalfMargin = 1.0 / 1024.0;

// "00" to "99": the digits of a number are written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of units written so that they end at end, with zeros
// in front up to min_digits (at most 16) digits; returns where they start.
// The 16 bytes before end are overwritten. The digits below 10^8 are taken
// in 32-bit arithmetic, which is cheaper than dividing the whole 64 bits.
char* put_digits_backwards(char* end, uint64_t units, int min_digits) {
  constexpr uint32_t kEightDigits = 100000000;
  std::memset(end - 16, '0', 16);
  char* q = end;
  uint32_t rest = 0;
  if (units >= kEightDigits) {
    const uint64_t high = units / kEightDigits;
    uint32_t low = static_cast<uint32_t>(units - high * kEightDigits);
    for (int k = 0; k < 4; ++k) {
      const uint32_t pair = low % 100;
      low /= 100;
      q -= 2;
      std::memcpy(q, kDigitPairs + 2 * pair, 2);
    }
    rest = static_cast<uint32_t>(high);  // below 2^41 / 10^8
  } else {
    rest = static_cast<uint32_t>(units);
  }
  while (rest >= 100) {
    const uint32_t pair = rest % 100;
    rest /= 100;
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * pair, 2);
  }
  if (rest >= 10) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * rest, 2);
  } else {
    *--q = static_cast<char>('0' + rest);
  }
  return end - q < min_digits ? end - min_digits : q;
}

}  // namespace

double text_to_double(const char* text, char** end) { return convert_double(text, end); }

int text_to_doubles(const char* text, double* v, int n) {
  int converted = 0;
  const char* p = text;
  while (converted < n) {
    char* end = nullptr;
    const double value = convert_double(p, &end);
    if (end == p) break;
    v[converted++] = value;
    p = end;
  }
  return converted;
}

bool text_to_whole_int(const char* text, int* v) {
  g_number_fault.clear();
  TEXT_SOURCE in{text};
  int c;
  do {
    c = in.Get();
  } while (is_space(c));
  if (c == EOF) return false;
  const char* start = in.p - 1;
  int value = 0;
  const SCAN outcome = scan_int(in, c, &value);
  const char* end = in.p;
  while (is_space(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || (outcome != SCAN::Converted && g_number_fault.empty())) {
    keep_word_fault(start, " is not an integer");
    return false;
  }
  if (outcome != SCAN::Converted) return false;
  *v = value;
  return true;
}

int text_to_whole_doubles(const char* text, double* v, int n) {
  g_number_fault.clear();
  int converted = 0;
  const char* p = text;
  while (converted < n) {
    while (is_space(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0' || *p == '#') break;
    char* end = nullptr;
    const double value = convert_double(p, &end);
    if (end == p || !ends_value(static_cast<unsigned char>(*end))) {
      keep_word_fault(p, " is not a number");
      break;
    }
    v[converted++] = value;
    p = end;
  }
  return converted;
}

int scan_double_stream(FILE* f, double* v) {
  g_number_fault.clear();
  STREAM_SOURCE in{f};
  int c;
  do {
    c = in.Get();
  } while (is_space(c));
  if (c == EOF) return EOF;
  bool negative = false;
  switch (scan_float(in, c, v, &negative)) {
    case SCAN::Converted:
      return 1;
    case SCAN::Special: {
      // "inf", "infinity" and "nan": the sign is consumed, the rest is
      // scanned by the C library exactly as it would have been after it.
      double special = 0.0;
      int n;
      {
        C_NUMERIC_SCOPE c_numbers;
        n = fscanf(f, "%lf", &special);
      }
      if (n != 1) return 0;
      *v = negative ? -special : special;
      return 1;
    }
    default:
      return 0;
  }
}

namespace {

// A text scan, values whole or as the scanf family takes them.
template <bool whole>
int scan_text_as(const char* text, const char* format, va_list args) {
  g_number_fault.clear();
  if (!format_known(format)) {
    C_NUMERIC_SCOPE c_numbers;
    return vsscanf(text, format, args);
  }
  TEXT_SOURCE in{text};
  return scan_values<whole>(in, format, args);
}

}  // namespace

int scan_text_values(const char* text, const char* format, va_list args) {
  return scan_text_as<false>(text, format, args);
}

int scan_text_words(const char* text, const char* format, va_list args) {
  return scan_text_as<true>(text, format, args);
}

int scan_stream_values(FILE* f, const char* format, va_list args) {
  g_number_fault.clear();
  if (!format_known(format)) {
    C_NUMERIC_SCOPE c_numbers;
    return vfscanf(f, format, args);
  }
  STREAM_SOURCE in{f};
  return scan_values(in, format, args);
}

int scan_stream(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = scan_stream_values(f, format, args);
  va_end(args);
  return n;
}

int scan_text(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = scan_text_values(text, format, args);
  va_end(args);
  return n;
}

const char* scan_number_fault() { return g_number_fault.c_str(); }

void clear_scan_number_fault() { g_number_fault.clear(); }

void set_scan_number_fault(const char* why) { g_number_fault = why ? why : ""; }

// Fixed-point text of v with the given decimals, as printf's "%.Nf" writes
// it (correctly rounded, "-" kept for a negative value that rounds to 0),
// without the locale. Ordinary values take a short path: v 10^N rounded to
// an integer is the exact rounding of v unless the product lies next to a
// half unit; those, like very large values and non-numbers, go through
// std::to_chars.
char* format_fixed(char* p, char* end, double v, int decimals) {
  if (decimals >= 0 && decimals <= 9 && end - p >= 64) {
    const double scaled = std::fabs(v) * kPow10[decimals];
    if (scaled < kShortPathLimit) {
      const uint64_t whole = static_cast<uint64_t>(scaled);  // below 2^40: exact
      const double fraction = scaled - static_cast<double>(whole);
      if (std::fabs(fraction - 0.5) > kHalfMargin) {
        const uint64_t units = whole + (fraction > 0.5 ? 1u : 0u);
        if (std::signbit(v)) *p++ = '-';
        // Below 2^40 + 1: at most 13 digits, at least one before the point.
        // The parts are copied 16 bytes at a time (fixed-size copies the
        // compiler makes plain moves of); the room for 64 bytes at p and
        // the 16 spare bytes after the digits take the excess.
        char digits[48];
        char* const last = digits + 32;
        std::memset(last, 0, 16);
        const char* first = put_digits_backwards(last, units, decimals + 1);
        const long integer = (last - first) - decimals;
        std::memcpy(p, first, 16);
        p += integer;
        if (decimals > 0) {
          *p++ = '.';
          std::memcpy(p, first + integer, 16);
          p += decimals;
        }
        return p;
      }
    }
  }
  return std::to_chars(p, end, v, std::chars_format::fixed, decimals).ptr;
}

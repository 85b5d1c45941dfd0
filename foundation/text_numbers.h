// Numbers of the text files converted without the C library's locale-aware
// scanners. Each function gives exactly what its C library model gives in
// the "C" locale - the same value (bit for bit), the same result and the
// same characters consumed - whatever the current locale. Decimal numbers
// are converted by std::from_chars (correctly rounded, as strtod is); the
// rare forms (hexadecimal, infinity, not-a-number, out of range) are handed
// to the C library inside a C_NUMERIC_SCOPE. The writers' counterpart
// gives the characters of printf's fixed-point format without the locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// As strtod(text, end).
double text_to_double(const char* text, char** end);
// Up to n numbers one after the other, as text_to_double converts them,
// each from where the last ended, into v; stops at the first text that is
// no number. The count converted (targets beyond it keep their values).
int text_to_doubles(const char* text, double* v, int n);

// As text_to_doubles, but every number must be a word of its own: it ends
// at white space, a '#' or the end of the text. A word that is not wholly a
// number ("3,450336", "0.416.00") stops the conversion, and
// scan_number_fault() gives it as written: "0.416.00 is not a number". A
// '#' or the end of the text stops it without a fault.
int text_to_whole_doubles(const char* text, double* v, int n);

// A number that is a word of its own, as text_to_whole_doubles(word, v, 1)
// == 1 takes it - the same value, bit for bit, and the same fault - for a
// word [word, word + size) that holds no white space, '#' or zero byte and
// is followed by a character that ends a value (white space, '#' or a zero
// byte). A plain decimal (a sign, digits with at most one point, an
// exponent) of at most 15 significant digits and a power of ten within
// 10^22 is converted here, as the conversion above takes it (one rounding:
// the correctly rounded value), and scan_number_fault() is left as it was;
// every other word goes to text_to_whole_doubles.
namespace text_numbers_detail {
// The decimal digits at p appended to *m; the first character after them.
// Two at a time while there are two: the second is read only when the
// first is a digit, so never past a character that is none.
inline const char* add_digits(const char* p, uint64_t* m) {
  uint64_t value = *m;
  for (;;) {
    const unsigned a = static_cast<unsigned char>(p[0]) - unsigned{'0'};
    if (a > 9) break;
    const unsigned b = static_cast<unsigned char>(p[1]) - unsigned{'0'};
    if (b > 9) {
      value = value * 10 + a;
      ++p;
      break;
    }
    value = value * 100 + a * 10 + b;
    p += 2;
  }
  *m = value;
  return p;
}
}  // namespace text_numbers_detail

inline bool plain_decimal_word(const char* p, const char* end, double* v) {
  using text_numbers_detail::add_digits;
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The character at end is none of a number's (no digit, sign, point or
  // 'e'), so every scan below stops at end at the latest.
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* const digits = p;
  while (*p == '0') ++p;
  uint64_t mantissa = 0;
  const char* q = add_digits(p, &mantissa);
  long significant = q - p;
  long count = q - digits;
  long scale = 0;
  if (*q == '.') {
    const char* const fraction = ++q;
    if (significant == 0) {
      while (*q == '0') ++q;
    }
    const char* const taken = q;
    q = add_digits(q, &mantissa);
    significant += q - taken;
    count += q - fraction;
    scale = -(q - fraction);
  }
  if (count == 0 || significant > 15) return false;
  if ((*q | 0x20) == 'e' && q != end) {
    const char* r = q + 1;
    const bool exp_negative = *r == '-';
    if (*r == '-' || *r == '+') ++r;
    uint64_t exponent = 0;
    const char* const first = r;
    r = add_digits(r, &exponent);
    if (r == first || r - first > 4) return false;
    scale += exp_negative ? -static_cast<long>(exponent) : static_cast<long>(exponent);
    q = r;
  }
  if (q != end || scale < -22 || scale > 22) return false;
  double value = static_cast<double>(mantissa);
  value = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
  *v = negative ? -value : value;
  return true;
}
inline bool word_to_double(const char* word, size_t size, double* v) {
  return plain_decimal_word(word, word + size, v) || text_to_whole_doubles(word, v, 1) == 1;
}

// The text (white space around it allowed) as one whole number, as the
// "%d" of scan_text_words takes it ("3", "+3", "3.0" and "3." are 3): true
// with *v set, else false with scan_number_fault() saying why ("1.5 is not
// an integer", "1x is not an integer", a number beyond the int range).
bool text_to_whole_int(const char* text, int* v);

// As fscanf(f, "%lf", v) (scan_number_fault emptied): 1 when converted, 0 when the characters there do
// not make a number, EOF when the file ends before a number starts.
int scan_double_stream(FILE* f, double* v);

// As vsscanf(text, format, args) and vfscanf(f, format, args). Formats made
// of "%lf", "%d" and white space are scanned here; any other format goes to
// the C library. One rule differs from the C library's "%d": an integer is
// consumed whole, a fraction after a decimal point too. A zero fraction
// ("51.0", "51.") leaves the whole number (51); an integer beyond the range
// of an int (which the C library wraps: 4294967309 gives 13), or one with a
// fraction that is not zero ("51.5"), is not converted: the scan stops
// there, its target keeps its value and scan_number_fault() says why.
int scan_text_values(const char* text, const char* format, va_list args);
int scan_stream_values(FILE* f, const char* format, va_list args);
// As scan_text_values, but every value must be a word of its own, as in
// text_to_whole_doubles: "1x" for "%d" stops the scan with the fault "1x is
// not an integer", "3,45" for "%lf" with "3,45 is not a number".
int scan_text_words(const char* text, const char* format, va_list args);
int scan_stream(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int scan_text(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// Why the last scan (scan_text_values, scan_stream_values, scan_text_words,
// text_to_whole_doubles) stopped at a value, with the number as written:
// "4294967309 is beyond the range of an integer (-2147483648 ..
// 2147483647)", "51.5 is not an integer", "1x is not an integer" or
// "3,45 is not a number"; empty when it did not. Each scan starts it empty;
// one per thread.
const char* scan_number_fault();
// Empties it (a reader that converts without these scans).
void clear_scan_number_fault();
// Sets it (a reader that finds the fault itself: a zero byte inside a
// value, a number left after a row's last value).
void set_scan_number_fault(const char* why);

// The text printf("%.*f", decimals, v) writes in the "C" locale (correctly
// rounded; "-" kept for a negative value that rounds to 0; "inf" and "nan"
// with their signs), whatever the current locale. Writes into [p, end) and
// returns the end of the text, which is not terminated. Ordinary values
// take a quick path when 64 bytes are free (otherwise std::to_chars, which
// stays inside [p, end)); the largest doubles need 310 + decimals bytes.
char* format_fixed(char* p, char* end, double v, int decimals);

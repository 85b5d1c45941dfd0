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
#include <cstdio>

// As strtod(text, end).
double text_to_double(const char* text, char** end);
// Up to n numbers one after the other, as text_to_double converts them,
// each from where the last ended, into v; stops at the first text that is
// no number. The count converted (targets beyond it keep their values).
int text_to_doubles(const char* text, double* v, int n);

// As fscanf(f, "%lf", v): 1 when converted, 0 when the characters there do
// not make a number, EOF when the file ends before a number starts.
int scan_double_stream(FILE* f, double* v);

// As vsscanf(text, format, args). Formats made of "%lf", "%d" and white
// space are scanned here; any other format goes to vsscanf.
int scan_text_values(const char* text, const char* format, va_list args);

// The text printf("%.*f", decimals, v) writes in the "C" locale (correctly
// rounded; "-" kept for a negative value that rounds to 0; "inf" and "nan"
// with their signs), whatever the current locale. Writes into [p, end) and
// returns the end of the text, which is not terminated. Ordinary values
// take a quick path when 64 bytes are free (otherwise std::to_chars, which
// stays inside [p, end)); the largest doubles need 310 + decimals bytes.
char* format_fixed(char* p, char* end, double v, int decimals);

// Locale-free number conversion: the same values, results and consumed
// characters as the C library's strtod, fscanf "%lf" and vsscanf.
#include "foundation/text_numbers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "foundation/text_io_locale.h"

namespace {

uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double reference_strtod(const char* text, char** end) {
  C_NUMERIC_SCOPE c_numbers;
  return strtod(text, end);
}

// Same value (bit for bit, so also the sign of zero and of not-a-number)
// and the same end as strtod.
void expect_like_strtod(const std::string& text) {
  char* end_ref = nullptr;
  char* end = nullptr;
  const double ref = reference_strtod(text.c_str(), &end_ref);
  const double got = text_to_double(text.c_str(), &end);
  EXPECT_EQ(bits(got), bits(ref)) << "\"" << text << "\": " << got << " against " << ref;
  EXPECT_EQ(end - text.c_str(), end_ref - text.c_str()) << "\"" << text << "\"";
}

// Texts built from the characters that matter to a number's grammar.
std::string random_text(std::mt19937& rng, size_t length, const char* alphabet) {
  const size_t n = std::strlen(alphabet);
  std::string s;
  for (size_t i = 0; i < length; ++i) s += alphabet[rng() % n];
  return s;
}

// A decimal number of the kinds the data files hold and of the awkward
// ones: up to 30 digits, a point anywhere, an exponent of any size.
std::string random_decimal(std::mt19937& rng) {
  std::string s;
  if (rng() % 3 == 0) s += (rng() % 2) ? '-' : '+';
  const int digits = 1 + static_cast<int>(rng() % 30);
  const int point = static_cast<int>(rng() % (digits + 2)) - 1;
  for (int i = 0; i < digits; ++i) {
    if (i == point) s += '.';
    s += static_cast<char>('0' + (i < 3 && rng() % 3 == 0 ? 0 : rng() % 10));
  }
  if (rng() % 3 == 0) {
    s += (rng() % 2) ? 'e' : 'E';
    if (rng() % 2) s += (rng() % 2) ? '-' : '+';
    const int range[4] = {9, 30, 330, 100000};
    s += std::to_string(rng() % range[rng() % 4]);
  }
  return s;
}

TEST(TextToDouble, AgreesWithStrtodOnAwkwardTexts) {
  const char* cases[] = {
      "0", "-0", "+0", "0.0", "-0.000", "  \t\n12.5", "1.", ".5", "-.5", "+.5e1", ".", "-", "+",
      "-.", "", "   ", "1e", "1e+", "1e-x", "1E5", "1.5.3", "1..2", "007", "0.1", "0.2", "0.3",
      "123456789012345", "1234567890123456", "12345678901234567890123",
      "9007199254740993", "9007199254740992.5", "2.2250738585072011e-308",
      "2.2250738585072014e-308", "4.9e-324", "2.4703282292062327e-324", "1e-400", "1e400",
      "-1e400", "1.7976931348623157e308", "1.7976931348623159e308", "0x1p3", "0X1.8P1", "0x",
      "-0x10", "inf", "-INF", "infinity", "nan", "-nan", "NAN(12)", "in", "na", "e5", "1e0000000000005",
      "1e-99999999999", "0e99999999999", "0.000000000000000000000000000001", "100000000000000000000000",
      "1e22", "1e23", "3.14159265358979323846264338327950288", "-10.000000  0.2", "12abc",
      "1,5", "0.1e-22", "123.456e-20", "5e-22", "5e22", "0.0000001234e10"};
  for (const char* text : cases) expect_like_strtod(text);
}

TEST(TextToDouble, AgreesWithStrtodOnGeneratedNumbers) {
  std::mt19937 rng(20261214);
  for (int i = 0; i < 20000; ++i) expect_like_strtod(random_decimal(rng) + (i % 2 ? " 7" : ""));
  // Printed doubles of every magnitude, shortest and full precision.
  for (int i = 0; i < 20000; ++i) {
    uint64_t b = (static_cast<uint64_t>(rng()) << 32) | rng();
    double v;
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    char text[64];
    std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.6f", v);
    expect_like_strtod(text);
  }
  for (int i = 0; i < 20000; ++i) expect_like_strtod(random_text(rng, 1 + rng() % 12, "0123456789.eE+- xinfa"));
}

// word_to_double against text_to_whole_doubles on the same word: the same
// result, the same value bit for bit and, for a word refused, the same
// fault; whatever stands after the word (white space, '#', the end of the
// text) does not change it.
void expect_word_like_whole(const std::string& word) {
  if (word.empty() || word.find_first_of(" \t\n\v\f\r#") != std::string::npos) return;
  double ref = -7.25;
  const bool ref_ok = text_to_whole_doubles(word.c_str(), &ref, 1) == 1;
  const std::string ref_fault = scan_number_fault();
  for (const char* after : {"", " 7", "\t#", "\n", "#x"}) {
    const std::string text = word + after;
    double got = -7.25;
    clear_scan_number_fault();
    const bool ok = word_to_double(text.c_str(), word.size(), &got);
    ASSERT_EQ(ok, ref_ok) << "\"" << text << "\"";
    EXPECT_EQ(bits(got), bits(ref)) << "\"" << text << "\"";
    EXPECT_EQ(std::string(scan_number_fault()), ref_fault) << "\"" << text << "\"";
  }
}

TEST(WordToDouble, AgreesWithTheWholeWordConversion) {
  const char* cases[] = {"0", "-0", "+0", "0.0", "-0.000", "1.", ".5", "-.5", "+.5e1", ".", "-", "+", "-.", "1e",
                         "1e+", "1e-", "1e-x", "1E5", "1e0005", "1e00005", "1.5.3", "1..2", "007", "0.1", "0.3",
                         "123456789012345", "1234567890123456", "0.000000000000001234", "1234567.89012345",
                         "12345678.9012345", "9007199254740993", "4.9e-324", "1e-400", "1e400", "1e22", "1e23",
                         "1e-22", "1e-23", "0.1e-22", "123.456e-20", "0e99999999999", "0x1p3", "0X1.8P1", "0x",
                         "-0x10", "inf", "-INF", "nan", "-nan", "NAN(12)", "e5", "12abc", "1,5", "3,450336",
                         "0.416.00", "-10.000000", "0.200000", "27.870912", "++1", "-+1", "1e+-5", "1.e5", ".e5"};
  for (const char* word : cases) expect_word_like_whole(word);
  std::mt19937 rng(20261216);
  for (int i = 0; i < 20000; ++i) expect_word_like_whole(random_decimal(rng));
  for (int i = 0; i < 20000; ++i) {
    uint64_t b = (static_cast<uint64_t>(rng()) << 32) | rng();
    double v;
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    char text[64];
    std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.6f", v);
    expect_word_like_whole(text);
  }
  for (int i = 0; i < 20000; ++i) expect_word_like_whole(random_text(rng, 1 + rng() % 12, "0123456789.eE+-xinfa,"));
}

TEST(TextToDouble, IgnoresTheCurrentLocale) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // The install script provides the locale; its decimal comma is the trap.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  char* end = nullptr;
  const char text[] = "2.75 1,5";
  const double v = text_to_double(text, &end);
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(v, 2.75);
  EXPECT_EQ(end, text + 4);
}

// Every number of the sample aircraft files converts as strtod converts it.
void collect_files(const std::string& folder, std::vector<std::string>* files) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      collect_files(path, files);
    } else if (path.size() > 4 && (path.compare(path.size() - 4, 4, ".txt") == 0 ||
                                   path.compare(path.size() - 4, 4, ".cfg") == 0 ||
                                   path.compare(path.size() - 4, 4, ".inp") == 0)) {
      files->push_back(path);
    }
  }
  closedir(dir);
}

TEST(TextToDouble, EveryNumberOfTheSampleAircraft) {
  std::vector<std::string> files;
  for (const char* sample : {"f16", "light"}) collect_files(std::string(TARN_SOURCE_DIR) + "/data/" + sample, &files);
  ASSERT_GE(files.size(), 20u);
  long numbers = 0;
  for (const std::string& path : files) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      const bool starts = (c >= '0' && c <= '9') || ((c == '-' || c == '.') && i + 1 < text.size());
      if (!starts) {
        ++i;
        continue;
      }
      const char* p = text.c_str() + i;
      char* end_ref = nullptr;
      char* end = nullptr;
      const double ref = reference_strtod(p, &end_ref);
      const double got = text_to_double(p, &end);
      ASSERT_EQ(bits(got), bits(ref)) << path << " at " << i;
      ASSERT_EQ(end, end_ref) << path << " at " << i;
      if (end_ref != p) ++numbers;
      i = end_ref > p ? static_cast<size_t>(end_ref - text.c_str()) : i + 1;
    }
  }
  EXPECT_GT(numbers, 10000);
}

// The stream scanner against fscanf "%lf" on the same content: every scan
// gives the same result and value and leaves the stream at the same place.
void expect_stream_like_fscanf(const std::string& content) {
  FILE* ref = std::tmpfile();
  FILE* got = std::tmpfile();
  ASSERT_TRUE(ref && got);
  std::fwrite(content.data(), 1, content.size(), ref);
  std::fwrite(content.data(), 1, content.size(), got);
  std::rewind(ref);
  std::rewind(got);
  for (int scans = 0; scans < 200; ++scans) {
    double a = -7.25, b = -7.25;
    int ra;
    {
      C_NUMERIC_SCOPE c_numbers;
      ra = std::fscanf(ref, "%lf", &a);
    }
    const int rb = scan_double_stream(got, &b);
    ASSERT_EQ(rb, ra) << "\"" << content << "\" scan " << scans;
    EXPECT_EQ(bits(b), bits(a)) << "\"" << content << "\" scan " << scans;
    ASSERT_EQ(std::ftell(got), std::ftell(ref)) << "\"" << content << "\" scan " << scans;
    if (ra == EOF) break;
    if (ra == 0) {
      // A failed scan leaves the rest where the next reader of the file
      // would start: skip one character, as a reader moving on would.
      const int ca = std::fgetc(ref);
      const int cb = std::fgetc(got);
      ASSERT_EQ(cb, ca);
      if (ca == EOF) break;
    }
  }
  std::fclose(ref);
  std::fclose(got);
}

TEST(ScanDoubleStream, AgreesWithFscanf) {
  const char* cases[] = {"", "   ", "1 2 3", "-10.000000  0.200000\n  3", "1e5x", "1e", "1e+", "1e-q 4",
                         "1.5.3", "..5", "-", "+-5", "-x", "0x1p3 0x 0xg", "0X1.8P+1", "inf -inf nan -nan",
                         "infinity", "infinit 5", "-nax 3", "in 2", "\n\n#1\n2", "5e-400 1e400",
                         "00012.50e0002", "1.e5", ".e5", "0e", "0.", "-.", "12345678901234567890123 4"};
  for (const char* text : cases) expect_stream_like_fscanf(text);
  std::mt19937 rng(56);
  for (int i = 0; i < 3000; ++i) {
    expect_stream_like_fscanf(random_text(rng, 1 + rng() % 24, "0123456789.eE+- \nxXpPinfa#"));
  }
  for (int i = 0; i < 1000; ++i) {
    std::string s;
    for (int k = 0; k < 8; ++k) s += random_decimal(rng) + (k % 3 ? " " : "\n");
    expect_stream_like_fscanf(s);
  }
}

int reference_vsscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  C_NUMERIC_SCOPE c_numbers;
  const int n = vsscanf(text, format, args);
  va_end(args);
  return n;
}

int our_scan(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = scan_text_values(text, format, args);
  va_end(args);
  return n;
}

// Formats of up to six values, in the readers' use.
struct FORMAT_CASE {
  const char* format;
  const char* kinds;  // 'd' int, 'f' double, per value
};

// True when the text holds a digit, a point and only zeros (or nothing)
// before the next character that is not a digit.
bool has_zero_fraction(const std::string& text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '.' || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) continue;
    size_t j = i + 1;
    while (j < text.size() && text[j] == '0') ++j;
    if (j == text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) return true;
  }
  return false;
}

TEST(ScanTextValues, AgreesWithVsscanf) {
  const FORMAT_CASE formats[] = {{"%lf", "f"},
                                 {"%d", "d"},
                                 {"%lf %lf", "ff"},
                                 {"%d %d", "dd"},
                                 {"%lf %lf %lf %lf", "ffff"},
                                 {"%d %d %d %d %d %d", "dddddd"},
                                 {"%d%lf", "df"},
                                 {" %lf\t%d ", "fd"},
                                 {"%lf, %lf", "ff"}};  // a comma: handed to vsscanf
  std::mt19937 rng(1956);
  std::vector<std::string> lines = {"", " ", "1 2 3 4 5 6", "-3.5 2e3 7", "12 x", "1e 2", "inf 2",
                                    "2 nan", "99999999999 -99999999999 2147483648", "+-1", "0x1A 3",
                                    "-0 +0", "1.5,2.5", "  7\t8  9 10 11 12 13"};
  for (int i = 0; i < 4000; ++i) lines.push_back(random_text(rng, rng() % 30, "0123456789.eE+- \txinfa#,"));
  for (int i = 0; i < 2000; ++i) lines.push_back(random_decimal(rng) + " " + random_decimal(rng) + " " + random_decimal(rng));
  for (const std::string& line : lines) {
    for (const FORMAT_CASE& fc : formats) {
      int ia[6] = {-1, -1, -1, -1, -1, -1}, ib[6] = {-1, -1, -1, -1, -1, -1};
      double da[6] = {-1, -1, -1, -1, -1, -1}, db[6] = {-1, -1, -1, -1, -1, -1};
      void* pa[6];
      void* pb[6];
      const int n = static_cast<int>(std::strlen(fc.kinds));
      for (int k = 0; k < n; ++k) {
        pa[k] = fc.kinds[k] == 'd' ? static_cast<void*>(&ia[k]) : static_cast<void*>(&da[k]);
        pb[k] = fc.kinds[k] == 'd' ? static_cast<void*>(&ib[k]) : static_cast<void*>(&db[k]);
      }
      for (int k = n; k < 6; ++k) pa[k] = pb[k] = nullptr;
      // A whole number written with a zero fraction ("4.", "4.00") is that
      // number here, where the C library stops at its point.
      if (std::strchr(fc.kinds, 'd') && has_zero_fraction(line)) continue;
      const int ra = reference_vsscanf(line.c_str(), fc.format, pa[0], pa[1], pa[2], pa[3], pa[4], pa[5]);
      const int rb = our_scan(line.c_str(), fc.format, pb[0], pb[1], pb[2], pb[3], pb[4], pb[5]);
      if (*scan_number_fault()) {
        // An integer beyond an int or with a fraction, which the C library
        // wraps or cuts: the scan stops there (ScanTextValues.RefusesWrappedAndFractionalIntegers).
        EXPECT_LT(rb, ra) << "\"" << line << "\" with \"" << fc.format << "\": " << scan_number_fault();
        continue;
      }
      ASSERT_EQ(rb, ra) << "\"" << line << "\" with \"" << fc.format << "\"";
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ib[k], ia[k]) << "\"" << line << "\" with \"" << fc.format << "\" value " << k;
        EXPECT_EQ(bits(db[k]), bits(da[k])) << "\"" << line << "\" with \"" << fc.format << "\" value " << k;
      }
    }
  }
}

// A "%d" beyond the range of an int, or written with a fraction that is
// not zero, stops the scan: the target keeps its value and the fault shows the number
// as written. The same rule holds on a stream.
TEST(ScanTextValues, RefusesWrappedAndFractionalIntegers) {
  struct CASE {
    const char* text;
    const char* format;
    int converted;
    int first, second;  // the targets after the scan (start at -1)
    const char* fault;
  };
  const CASE cases[] = {
      {"4294967309", "%d", 0, -1, -1, "4294967309 is beyond the range of an integer (-2147483648 .. 2147483647)"},
      {"2147483647 -2147483648", "%d %d", 2, 2147483647, -2147483647 - 1, ""},
      {"2147483648", "%d", 0, -1, -1, "2147483648 is beyond the range of an integer"},
      {"-2147483649", "%d", 0, -1, -1, "-2147483649 is beyond the range of an integer"},
      {"99999999999", "%d", 0, -1, -1, "99999999999 is beyond"},
      {"7 99999999999999999999999", "%d %d", 1, 7, -1, "99999999999999999999999 is beyond"},
      {"51.5", "%d", 0, -1, -1, "51.5 is not an integer"},
      {"3 0.25", "%d %d", 1, 3, -1, "0.25 is not an integer"},
      {"1.05", "%d", 0, -1, -1, "1.05 is not an integer"},
      // A zero fraction leaves the whole number.
      {"51.0 2", "%d %d", 2, 51, 2, ""},
      {"3. -7.000", "%d %d", 2, 3, -7, ""},
      {"4.-2", "%d %d", 2, 4, -2, ""},
      {"0013 -0", "%d %d", 2, 13, 0, ""},
      {"12 # remark", "%d", 1, 12, -1, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    int a = -1, b = -1;
    EXPECT_EQ(our_scan(c.text, c.format, &a, &b), c.converted);
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
    const std::string fault = scan_number_fault();
    if (c.fault[0]) {
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
    } else {
      EXPECT_EQ(fault, "");
    }
    // The stream scanner, through a file holding the same text.
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(c.text, f);
    std::rewind(f);
    int sa = -1, sb = -1;
    EXPECT_EQ(scan_stream(f, c.format, &sa, &sb), c.converted);
    EXPECT_EQ(sa, c.first);
    EXPECT_EQ(sb, c.second);
    EXPECT_EQ(std::string(scan_number_fault()), fault);
    std::fclose(f);
  }
}

// The fixed-point writer gives printf's characters for every number of
// decimals it may be asked for (0 to 9 and beyond), for special values, for
// values on and beside a rounding boundary, over a wide range of
// magnitudes, in a comma-decimal locale too.
TEST(FormatFixed, AgreesWithPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {0.0,  -0.0,    0.5,     1.5,    2.5,     -0.5,   0.05,  0.15,
                                0.25, 9.9999,  99.5,    1e-300, 5e-324,  1e15,   1e300, -1.7e308,
                                inf,  -inf,    nan,     -nan,   0.1 + 0.2, 123456789.5, 1e8, 99999999.5};
  std::mt19937_64 rng(2718);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 14);
  for (int k = 0; k < 3000; ++k) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  // Halfway points of each number of decimals, and their neighbours.
  for (int d = 0; d <= 9; ++d)
    for (long long u : {0LL, 7LL, 123LL, 99999999LL, 100000000LL, 4503599LL}) {
      const double half = (static_cast<double>(u) + 0.5) / std::pow(10.0, d);
      values.push_back(half);
      values.push_back(std::nextafter(half, 1e300));
      values.push_back(-std::nextafter(half, -1e300));
    }
  const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  std::vector<char> text(400);
  int checked = 0;
  for (int decimals : {0, 1, 2, 3, 4, 6, 8, 9, 12}) {
    for (double v : values) {
      char want[400];
      {
        C_NUMERIC_SCOPE c_numbers;
        std::snprintf(want, sizeof want, "%.*f", decimals, v);
      }
      char* end = format_fixed(text.data(), text.data() + text.size(), v, decimals);
      ASSERT_EQ(std::string(text.data(), end), want) << decimals << " decimals";
      ++checked;
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(comma, nullptr) << "scripts/install-deps.sh makes this locale";
  EXPECT_EQ(checked, 9 * static_cast<int>(values.size()));
}

}  // namespace

// One word as a whole number: a zero fraction is the whole number, a word
// that is not wholly one is refused as written.
TEST(TextToWholeInt, TakesZeroFractionsAndRefusesTheRest) {
  struct CASE {
    const char* text;
    bool taken;
    int value;
    const char* fault;
  };
  const CASE cases[] = {
      {"3", true, 3, ""},         {" +3 ", true, 3, ""},     {"3.0", true, 3, ""},
      {"3.", true, 3, ""},        {"-0.00", true, 0, ""},    {"1.5", false, 0, "1.5 is not an integer"},
      {"1x", false, 0, "1x is not an integer"},             {"3,5", false, 0, "3,5 is not an integer"},
      {"0.416.00", false, 0, "0.416.00 is not an integer"}, {"", false, 0, ""},
      {"4294967297", false, 0, "4294967297 is beyond the range of an integer"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    int v = 0;
    EXPECT_EQ(text_to_whole_int(c.text, &v), c.taken);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(std::string(scan_number_fault()).rfind(c.fault, 0), 0u) << scan_number_fault();
  }
}

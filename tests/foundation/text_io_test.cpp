// '#'-commented text-file readers: comment skipping, the blank-line rule,
// open last lines, scaling, both member sets, LF and CR LF files alike, and
// bounded buffers.
#include "foundation/text_io.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/text_numbers.h"
#include "tests/support/test_support.h"

namespace {

using tarn_test::fixture;

// Runs check on the fixture as checked in (LF ends) and on a CR LF copy,
// both opened the way every reader's caller opens them.
void for_both_line_ends(const std::string& name, const std::function<void(FILE*)>& check) {
  const std::string lf_path = fixture("foundation/" + name);
  const std::string lf = tarn_test::read_file(lf_path);
  ASSERT_FALSE(lf.empty()) << lf_path;
  ASSERT_EQ(lf.find('\r'), std::string::npos);
  const std::string crlf_path = tarn_test::make_temp_dir("crlf") + "/" + name;
  ASSERT_TRUE(tarn_test::write_file(crlf_path, tarn_test::to_crlf(lf)));
  for (const std::string& path : {lf_path, crlf_path}) {
    SCOPED_TRACE(path == lf_path ? "LF file" : "CR LF file");
    FILE* f = fopen_utf8(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    check(f);
    fclose(f);
  }
}

// A stream over bytes, opened like a data file.
FILE* open_bytes(const std::string& bytes) {
  const std::string path = tarn_test::make_temp_dir("bytes") + "/data.txt";
  if (!tarn_test::write_file(path, bytes)) return nullptr;
  return fopen_utf8(path.c_str(), "r");
}

int peek(FILE* f) {
  const int c = getc(f);
  if (c != EOF) ungetc(c, f);
  return c;
}

// ------------------------------------------------------------ comments

TEST(TextComments, CommentLinesAreSkippedBeforeAValue) {
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for_both_line_ends("comments.txt", [&](FILE* f) {
      double v = -1;
      EXPECT_EQ(lf_set ? read_double_lf(f, &v) : read_double(f, &v), 0);
      EXPECT_EQ(v, 1.5);
      EXPECT_EQ(peek(f), '2');  // at the start of the line after the value line
      EXPECT_EQ(lf_set ? read_double_lf(f, &v) : read_double(f, &v), 0);
      EXPECT_EQ(v, 2.5);
      EXPECT_EQ(lf_set ? skip_line_lf(f) : skip_line(f), -1);
    });
  }
}

TEST(TextComments, BlankLineBeforeACommentMakesItTheValueLine) {
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for_both_line_ends("blank_before_comment.txt", [&](FILE* f) {
      double v = -1;
      lf_set ? read_double_lf(f, &v) : read_double(f, &v);
      EXPECT_EQ(v, -1);  // met "# second" as its value line
      lf_set ? read_double_lf(f, &v) : read_double(f, &v);
      EXPECT_EQ(v, 3.5);
      lf_set ? read_double_lf(f, &v) : read_double(f, &v);
      EXPECT_EQ(v, 4.5);
    });
  }
}

TEST(TextComments, IndentedHashIsNotAComment) {
  for_both_line_ends("indented_hash.txt", [](FILE* f) {
    double v = -1;
    EXPECT_EQ(read_double(f, &v), 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(read_double(f, &v), 0);
    EXPECT_EQ(v, 4.5);
  });
}

TEST(TextComments, DataFolderSkipReportsEndOfFileInsideAComment) {
  FILE* f = open_bytes("# only a comment");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(skip_comments_lf(f), -1);
  fclose(f);
  f = open_bytes("# closed comment\n");
  EXPECT_EQ(skip_comments_lf(f), 0);  // at end of file before any comment
  EXPECT_EQ(skip_comments_lf(f), 0);
  fclose(f);
  f = open_bytes("# cut");
  int a = 7;
  EXPECT_EQ(scan_line1_lf(f, "%d", &a), -1);
  EXPECT_EQ(a, 7);
  fclose(f);
}

TEST(TextComments, LoneCarriageReturnsEndLinesOnlyInTheGeneralSet) {
  const std::string bytes = "# c\r1.5\r2.5\r";
  FILE* f = open_bytes(bytes);
  ASSERT_NE(f, nullptr);
  double a = 0, b = 0;
  read_double(f, &a);
  read_double(f, &b);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 2.5);
  fclose(f);

  f = open_bytes(bytes);
  a = -1;
  read_double_lf(f, &a);  // the whole file is one comment line
  EXPECT_EQ(a, -1);
  fclose(f);
}

TEST(TextComments, LoneCarriageReturnEndsTheValueLineOnlyInTheGeneralSet) {
  // Each reader takes one value from the first line and then consumes the
  // rest of that line: up to the lone CR in the general set, up to the LF
  // in the data-folder set. The next plain scan shows where it stopped.
  const std::string bytes = "7 x\r8\n9\n";
  struct CASE {
    const char* name;
    std::function<void(FILE*)> general, folder;
  };
  const CASE cases[] = {
      {"read_double", [](FILE* f) { double d; read_double(f, &d); },
       [](FILE* f) { double d; read_double_lf(f, &d); }},
      {"read_doubles", [](FILE* f) { double d; read_doubles(f, &d, 1, 1.0); },
       [](FILE* f) { double d; read_doubles_lf(f, &d, 1, 1.0); }},
      {"scan_line1", [](FILE* f) { int i; scan_line1(f, "%d", &i); },
       [](FILE* f) { int i; scan_line1_lf(f, "%d", &i); }},
      {"scan_string_line", [](FILE* f) { char w[8]; scan_string_line(f, w, sizeof w); },
       [](FILE* f) { char w[8]; scan_string_line_lf(f, w, sizeof w); }},
      {"skip_line", [](FILE* f) { skip_line(f); }, [](FILE* f) { skip_line_lf(f); }},
      {"skip_rest_of_line", [](FILE* f) { skip_rest_of_line(f); },
       [](FILE* f) { skip_rest_of_line_lf(f); }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool lf_set : {false, true}) {
      FILE* f = open_bytes(bytes);
      ASSERT_NE(f, nullptr);
      (lf_set ? c.folder : c.general)(f);
      int next = 0;
      scan_int(f, &next);
      EXPECT_EQ(next, lf_set ? 9 : 8) << (lf_set ? "data-folder set" : "general set");
      fclose(f);
    }
  }
}

// ------------------------------------------------------- value lines

TEST(TextValues, LastLineWithoutLineEnd) {
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for_both_line_ends("last_line_open.txt", [&](FILE* f) {
      int i = 0, j = 0;
      double d = 0;
      EXPECT_EQ(lf_set ? scan_line2_lf(f, "%d %d", &i, &j) : scan_line2(f, "%d %d", &i, &j), 0);
      EXPECT_EQ(i, 1);
      EXPECT_EQ(j, 2);
      EXPECT_EQ(lf_set ? scan_line1_lf(f, "%lf", &d) : scan_line1(f, "%lf", &d), -1);
      EXPECT_EQ(d, 3.0);

      rewind(f);
      double v[2] = {0, 0};
      auto doubles = [&](double* t, int n) {
        return lf_set ? read_doubles_lf(f, t, n, 10.0) : read_doubles(f, t, n, 10.0);
      };
      EXPECT_EQ(doubles(v, 2), 0);
      EXPECT_EQ(v[0], 10.0);
      EXPECT_EQ(v[1], 20.0);
      double last = 0;
      EXPECT_EQ(doubles(&last, 1), 0);  // its scan still converts: stored and scaled
      EXPECT_EQ(last, 30.0);

      rewind(f);
      doubles(v, 2);
      v[0] = v[1] = -1;
      EXPECT_EQ(doubles(v, 2), -1);  // one value left: stored unscaled
      EXPECT_EQ(v[0], 3.0);
      EXPECT_EQ(v[1], -1.0);
    });
  }
}

TEST(TextValues, ArraysTriplesAndVectors) {
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for_both_line_ends("arrays.txt", [&](FILE* f) {
      double d[4] = {};
      EXPECT_EQ(lf_set ? read_doubles_lf(f, d, 4, 2.0) : read_doubles(f, d, 4, 2.0), 0);
      EXPECT_EQ(d[0], 2);
      EXPECT_EQ(d[1], 4);
      EXPECT_EQ(d[2], 6);  // across the line end; the remark is dropped
      EXPECT_EQ(d[3], 8);
      int n[2] = {};
      EXPECT_EQ(lf_set ? read_ints_lf(f, n, 2, 3) : read_ints(f, n, 2, 3), 0);
      EXPECT_EQ(n[0], 15);
      EXPECT_EQ(n[1], 18);
      float t[3] = {};
      if (lf_set) {
        read_triple_f_lf(f, t, 2.0f);
      } else {
        EXPECT_EQ(read_triple_f(f, t, 2.0f), 0);
      }
      EXPECT_EQ(t[0], 1.0f);
      EXPECT_EQ(t[1], 3.0f);
      EXPECT_EQ(t[2], 5.0f);
      const VECTOR3 v = lf_set ? read_vec3_lf(f) : read_vec3(f);
      EXPECT_TRUE(v.Equals(VECTOR3{1, 2, 3}));
      const VECTOR3 s = lf_set ? read_vec3_scaled_lf(f, 0.5) : read_vec3_scaled(f, 0.5);
      EXPECT_TRUE(s.Equals(VECTOR3{3.5, 4, 4.5}));
      const VECTOR3 z = lf_set ? read_vec3_lf(f) : read_vec3(f);  // end of file
      EXPECT_TRUE(z.Equals(VECTOR3{0, 0, 0}));
    });
  }
}

TEST(TextValues, SingleValueReadersOfEveryType) {
  FILE* f = open_bytes("# i\n-7\n# l\n123456\n# f\n0.25\n# ld\n1.125\n");
  ASSERT_NE(f, nullptr);
  int i = 0;
  int32_t l = 0;
  float fl = 0;
  long double ld = 0;
  EXPECT_EQ(read_int(f, &i), 0);
  EXPECT_EQ(read_long(f, &l), 0);
  EXPECT_EQ(read_float(f, &fl), 0);
  EXPECT_EQ(read_long_double(f, &ld), 0);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(l, 123456);
  EXPECT_EQ(fl, 0.25f);
  EXPECT_EQ(ld, 1.125L);
  rewind(f);
  i = 0, l = 0, fl = 0, ld = 0;
  EXPECT_EQ(read_int_lf(f, &i), 0);
  EXPECT_EQ(read_long_lf(f, &l), 0);
  EXPECT_EQ(read_float_lf(f, &fl), 0);
  EXPECT_EQ(read_long_double_lf(f, &ld), 0);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(l, 123456);
  EXPECT_EQ(fl, 0.25f);
  EXPECT_EQ(ld, 1.125L);
  fclose(f);
}

TEST(TextValues, ParseFailureKeepsTargetAndConsumesTheLine) {
  FILE* f = open_bytes("abc 1\n5 # five\n");
  ASSERT_NE(f, nullptr);
  int a = 9;
  EXPECT_EQ(scan_line1(f, "%d", &a), 0);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(scan_line1(f, "%d", &a), 0);
  EXPECT_EQ(a, 5);
  fclose(f);

  // The array readers still multiply an unconverted target.
  f = open_bytes("x\n");
  double v[1] = {4};
  EXPECT_EQ(read_doubles(f, v, 1, 0.5), 0);
  EXPECT_EQ(v[0], 2.0);
  fclose(f);
}

TEST(TextValues, CountZeroConsumesTheLine) {
  FILE* f = open_bytes("5\n6\n");
  ASSERT_NE(f, nullptr);
  double v[1] = {0};
  EXPECT_EQ(read_doubles(f, v, 0, 2.0), 0);
  EXPECT_EQ(read_longs(f, nullptr, -3, 2), 0);
  double d = 0;
  read_double(f, &d);
  EXPECT_EQ(d, 0.0);  // both lines were consumed
  EXPECT_EQ(v[0], 0.0);
  fclose(f);
}

TEST(TextValues, TripleAtEndOfFileDiffersBetweenSets) {
  FILE* f = open_bytes("1 2");
  ASSERT_NE(f, nullptr);
  double g[3] = {0, 0, -1};
  EXPECT_EQ(read_triple_d(f, g, 10.0), -1);
  EXPECT_EQ(g[0], 1);
  EXPECT_EQ(g[1], 2);
  EXPECT_EQ(g[2], -1);
  fclose(f);

  f = open_bytes("1 2");
  double d[3] = {0, 0, -1};
  read_triple_d_lf(f, d, 10.0);  // always scaled
  EXPECT_EQ(d[0], 10);
  EXPECT_EQ(d[1], 20);
  EXPECT_EQ(d[2], -10);
  fclose(f);

  f = open_bytes("1 2\n");
  int32_t l[3] = {0, 0, 0};
  EXPECT_EQ(read_triple_l(f, l, 2), -1);  // the third scan met end of file
  fclose(f);

  // The general vector reader scales only when its last scan did not meet
  // end of file; the data-folder one always scales.
  f = open_bytes("1 2");
  EXPECT_TRUE(read_vec3_scaled(f, 10.0).Equals(VECTOR3{1, 2, 0}));
  fclose(f);
  f = open_bytes("1 2");
  EXPECT_TRUE(read_vec3_scaled_lf(f, 10.0).Equals(VECTOR3{10, 20, 0}));
  fclose(f);
}

TEST(TextValues, IntegerScalingSaturates) {
  FILE* f = open_bytes("2000000000 -2000000000\n");
  ASSERT_NE(f, nullptr);
  int v[2] = {};
  EXPECT_EQ(read_ints(f, v, 2, 2), 0);
  EXPECT_EQ(v[0], INT_MAX);
  EXPECT_EQ(v[1], INT_MIN);
  fclose(f);
}

TEST(TextValues, DataFolderScaledReaders) {
  for_both_line_ends("folder_values.txt", [](FILE* f) {
    double a[2] = {}, b[2] = {};
    read_pairs_d(f, a, b, 2, 2.0, 10.0);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(b[0], 20.0);
    EXPECT_EQ(a[1], -2.0);
    EXPECT_EQ(b[1], 40.0);
    double s = 0;
    EXPECT_EQ(read_double_scaled(f, &s, 4.0), '\n');
    EXPECT_EQ(s, 10.0);
    int x = 0, y = 0, z = 0;
    read_scaled3_i(f, &x, &y, &z, 1, 2, 3);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, 9);
    double c[4] = {};
    read_common4_d(f, &c[0], &c[1], &c[2], &c[3], 0.5);
    EXPECT_EQ(c[0], 0.5);
    EXPECT_EQ(c[3], 2.0);
    double e = 3;
    EXPECT_EQ(read_double_scaled(f, &e, 2.0), -1);  // nothing read, still scaled
    EXPECT_EQ(e, 6.0);
  });
}

TEST(TextValues, DataFolderScaledReadersOfEveryType) {
  const std::string line = "# four numbers\n3 4 5 6\n";
  struct CASE {
    const char* name;
    std::function<std::string(FILE*)> read;  // the targets as text
    const char* expected;
  };
  const CASE cases[] = {
      {"pairs_f", [](FILE* f) { float a = 0, b = 0; read_pairs_f(f, &a, &b, 1, 2, 3);
                                return std::to_string(a) + " " + std::to_string(b); }, "6.000000 12.000000"},
      {"pairs_l", [](FILE* f) { int32_t a = 0, b = 0; read_pairs_l(f, &a, &b, 1, 2, 3);
                                return std::to_string(a) + " " + std::to_string(b); }, "6 12"},
      {"pairs_i", [](FILE* f) { int a = 0, b = 0; read_pairs_i(f, &a, &b, 1, -1, 1);
                                return std::to_string(a) + " " + std::to_string(b); }, "-3 4"},
      {"float_scaled", [](FILE* f) { float a = 0; read_float_scaled(f, &a, 0.5f); return std::to_string(a); }, "1.500000"},
      {"long_scaled", [](FILE* f) { int32_t a = 0; read_long_scaled(f, &a, 7); return std::to_string(a); }, "21"},
      {"int_scaled", [](FILE* f) { int a = 0; read_int_scaled(f, &a, -2); return std::to_string(a); }, "-6"},
      {"scaled2_d", [](FILE* f) { double a = 0, b = 0; read_scaled2_d(f, &a, &b, 1, 2);
                                  return std::to_string(a) + " " + std::to_string(b); }, "3.000000 8.000000"},
      {"scaled2_f", [](FILE* f) { float a = 0, b = 0; read_scaled2_f(f, &a, &b, 2, 1);
                                  return std::to_string(a) + " " + std::to_string(b); }, "6.000000 4.000000"},
      {"scaled2_l", [](FILE* f) { int32_t a = 0, b = 0; read_scaled2_l(f, &a, &b, 1, 10);
                                  return std::to_string(a) + " " + std::to_string(b); }, "3 40"},
      {"scaled2_i", [](FILE* f) { int a = 0, b = 0; read_scaled2_i(f, &a, &b, 10, 1);
                                  return std::to_string(a) + " " + std::to_string(b); }, "30 4"},
      {"scaled3_d", [](FILE* f) { double a = 0, b = 0, c = 0; read_scaled3_d(f, &a, &b, &c, 1, 1, 2);
                                  return std::to_string(a + b + c); }, "17.000000"},
      {"scaled3_f", [](FILE* f) { float a = 0, b = 0, c = 0; read_scaled3_f(f, &a, &b, &c, 2, 1, 1);
                                  return std::to_string(a + b + c); }, "15.000000"},
      {"scaled3_l", [](FILE* f) { int32_t a = 0, b = 0, c = 0; read_scaled3_l(f, &a, &b, &c, 1, 1, 1);
                                  return std::to_string(a * 100 + b * 10 + c); }, "345"},
      {"scaled4_d", [](FILE* f) { double a = 0, b = 0, c = 0, d = 0; read_scaled4_d(f, &a, &b, &c, &d, 1, 1, 1, 10);
                                  return std::to_string(d); }, "60.000000"},
      {"scaled4_f", [](FILE* f) { float a = 0, b = 0, c = 0, d = 0; read_scaled4_f(f, &a, &b, &c, &d, 0, 0, 0, 1);
                                  return std::to_string(a + b + c + d); }, "6.000000"},
      {"scaled4_l", [](FILE* f) { int32_t a = 0, b = 0, c = 0, d = 0; read_scaled4_l(f, &a, &b, &c, &d, 1, 1, 1, 1);
                                  return std::to_string(a * 1000 + b * 100 + c * 10 + d); }, "3456"},
      {"scaled4_i", [](FILE* f) { int a = 0, b = 0, c = 0, d = 0; read_scaled4_i(f, &a, &b, &c, &d, 2, 2, 2, 2);
                                  return std::to_string(a + b + c + d); }, "36"},
      {"common2_d", [](FILE* f) { double a = 0, b = 0; read_common2_d(f, &a, &b, 3);
                                  return std::to_string(a + b); }, "21.000000"},
      {"common3_d", [](FILE* f) { double a = 0, b = 0, c = 0; read_common3_d(f, &a, &b, &c, 2);
                                  return std::to_string(a + b + c); }, "24.000000"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = open_bytes(line);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c.read(f), c.expected);
    EXPECT_EQ(peek(f), EOF);  // the rest of the line was consumed
    fclose(f);
  }
}

TEST(TextValues, CommaLocaleStillReadsPoints) {
  const char* old = setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh makes this locale";
  FILE* f = open_bytes("# v\n1.5 2.25\n0.5\n");
  double v[2] = {};
  double s = 0;
  if (f) {
    read_doubles(f, v, 2, 1.0);
    read_double_scaled(f, &s, 1.0);
    fclose(f);
  }
  setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], 2.25);
  EXPECT_EQ(s, 0.5);
}

// --------------------------------------------------------- text lines

TEST(TextLines, ReadTextLineTrimsAndReportsEndOfFile) {
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for_both_line_ends("text_lines.txt", [&](FILE* f) {
      char text[64];
      struct STEP {
        const char* text;
        int length;
      };
      const STEP steps[] = {{"ab c", 4}, {"", 0}, {"x", 1}, {"last", -1}, {"", -1}};
      for (const STEP& s : steps) {
        memset(text, '?', sizeof text);
        const int r = lf_set ? read_text_line_lf(f, text, sizeof text) : read_text_line(f, text, sizeof text);
        EXPECT_STREQ(text, s.text);
        EXPECT_EQ(r, lf_set && s.length > 0 ? 0 : s.length);
      }
    });
  }
}

TEST(TextLines, ReadTextLineCutsAtTheBuffer) {
  FILE* f = open_bytes("   abcdefgh  \nnext\n");
  ASSERT_NE(f, nullptr);
  char text[5];
  EXPECT_EQ(read_text_line(f, text, sizeof text), 4);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(read_text_line(f, text, sizeof text), 4);
  EXPECT_STREQ(text, "next");
  fclose(f);
}

TEST(TextLines, RawLinesWithMarkerAndCapacity) {
  FILE* f = open_bytes("ab\ncd\ref");
  ASSERT_NE(f, nullptr);
  char line[16];
  int n = -1;
  EXPECT_EQ(read_raw_line(f, line, sizeof line, &n), '\n');
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(read_raw_line(f, line, sizeof line, &n), '\r');
  EXPECT_STREQ(line, "cd");
  memset(line, 0, sizeof line);
  EXPECT_EQ(read_raw_line(f, line, sizeof line, &n), EOF);
  EXPECT_STREQ(line, "ef");
  EXPECT_EQ(static_cast<unsigned char>(line[3]), 0xFF);
  EXPECT_EQ(read_raw_line(f, line, sizeof line, &n), EOF);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(static_cast<unsigned char>(line[1]), 0xFF);
  fclose(f);

  // Two bytes are kept for the terminator and the marker.
  f = open_bytes("abcdef\nxy\n");
  char small[4];
  EXPECT_EQ(read_raw_line(f, small, sizeof small, &n), '\n');
  EXPECT_STREQ(small, "ab");
  EXPECT_EQ(n, 2);
  read_raw_line(f, small, sizeof small, &n);
  EXPECT_STREQ(small, "xy");
  fclose(f);
}

TEST(TextLines, CountDataLinesKeepsThePosition) {
  for_both_line_ends("data_lines.txt", [](FILE* f) {
    skip_line(f);
    EXPECT_EQ(count_data_lines(f), 3);
    double v[2] = {};
    read_doubles(f, v, 2, 1.0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
  });
  FILE* f = open_bytes("a\r\rb");  // lone CR ends a line; the empty one does not count
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(count_data_lines(f), 2);
  fclose(f);
}

TEST(TextLines, SplitWordsBothSets) {
  const std::string text = "  alpha beta\tgamma\n\n delta\n";
  for (bool lf_set : {false, true}) {
    SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
    for (const std::string& bytes : {text, tarn_test::to_crlf(text)}) {
      FILE* f = open_bytes(bytes);
      ASSERT_NE(f, nullptr);
      char table[8][kWordRowSize];
      auto split = [&]() {
        memset(table, 0, sizeof table);
        return lf_set ? split_words_lf(f, table, 8) : split_words(f, table, 8);
      };
      const int first = lf_set ? 1 : 0;  // the data-folder set keeps row 0 for the leading blank
      EXPECT_EQ(split(), 3 + first);
      EXPECT_STREQ(table[first], "alpha");
      EXPECT_STREQ(table[first + 1], "beta");
      EXPECT_STREQ(table[first + 2], "gamma");
      if (lf_set) {
        EXPECT_STREQ(table[0], "");
      }
      EXPECT_EQ(split(), lf_set ? 1 : 0);  // empty line
      EXPECT_EQ(split(), 1 + first);
      EXPECT_STREQ(table[first], "delta");
      fclose(f);
    }
  }
}

TEST(TextLines, SplitWordsBoundsRowsAndWords) {
  const std::string longword(40, 'q');
  FILE* f = open_bytes("a b c d " + longword + "\nnext\r" + "line\n");
  ASSERT_NE(f, nullptr);
  char table[2][kWordRowSize];
  memset(table, 0, sizeof table);
  EXPECT_EQ(split_words(f, table, 2), 2);
  EXPECT_STREQ(table[0], "a");
  EXPECT_STREQ(table[1], "b");
  memset(table, 0, sizeof table);
  EXPECT_EQ(split_words(f, table, 2), 1);
  EXPECT_STREQ(table[0], "next");
  EXPECT_EQ(split_words(f, table, 2), 1);
  EXPECT_STREQ(table[0], "line");  // nothing after the lone CR was lost
  fclose(f);

  f = open_bytes(longword + "\n");
  char row[1][kWordRowSize];
  EXPECT_EQ(split_words(f, row, 1), 1);
  EXPECT_EQ(std::string(row[0]), std::string(31, 'q'));
  fclose(f);
}

TEST(TextLines, WordScannersAreBounded) {
  FILE* f = open_bytes("abcdefgh rest\nnext\n");
  ASSERT_NE(f, nullptr);
  char word[4];
  char big[16];
  EXPECT_EQ(scan_string(f, word, sizeof word), 0);
  EXPECT_STREQ(word, "abc");
  scan_string(f, big, sizeof big);
  EXPECT_STREQ(big, "rest");  // the cut word was consumed whole
  fclose(f);

  for (bool lf_set : {false, true}) {
    f = open_bytes("abcdefgh rest\nnext\n");
    auto line = [&](char* w, size_t n) {
      return lf_set ? scan_string_line_lf(f, w, n) : scan_string_line(f, w, n);
    };
    EXPECT_EQ(line(word, sizeof word), 0);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(line(big, sizeof big), 0);
    EXPECT_STREQ(big, "next");
    EXPECT_EQ(line(big, sizeof big), -1);
    EXPECT_STREQ(big, "next");  // untouched at end of file
    fclose(f);
  }
}

TEST(TextLines, PlainScanners) {
  FILE* f = open_bytes("# no skipping\n");
  ASSERT_NE(f, nullptr);
  char word[8];
  scan_string(f, word, sizeof word);
  EXPECT_STREQ(word, "#");
  fclose(f);

  f = open_bytes("12 -34 0.5 2.25 3.5 1 2 3");
  int i = 0;
  int32_t l = 0;
  float fl = 0;
  double d = 0;
  long double ld = 0;
  double v[3] = {};
  EXPECT_EQ(scan_int(f, &i), 0);
  EXPECT_EQ(scan_long(f, &l), 0);
  EXPECT_EQ(scan_float(f, &fl), 0);
  EXPECT_EQ(scan_double(f, &d), 0);
  EXPECT_EQ(scan_long_double(f, &ld), 0);
  EXPECT_EQ(scan_vec3(f, v), 0);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(l, -34);
  EXPECT_EQ(fl, 0.5f);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(ld, 3.5L);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 3);
  fclose(f);
}

TEST(TextLines, SkipRestOfLine) {
  FILE* f = open_bytes("a\rb\nc\n");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(skip_rest_of_line(f), 0);
  EXPECT_EQ(peek(f), 'b');
  rewind(f);
  EXPECT_EQ(skip_rest_of_line_lf(f), 0);
  EXPECT_EQ(peek(f), 'c');
  EXPECT_EQ(skip_line_lf(f), 0);
  EXPECT_EQ(skip_rest_of_line_lf(f), 0);  // at end of file
  EXPECT_EQ(skip_line(f), -1);
  fclose(f);
}

// ------------------------------------------------------- text utilities

TEST(TextUtilities, BlankTest) {
  struct CASE {
    const char* text;
    int n;
    int expected;
  };
  const CASE cases[] = {{" \t x", 2, 1}, {" \t x", 3, 1}, {" \t x", 4, 0}, {"x", 0, 1}, {"x", -1, 1}, {"", 1, 0}};
  for (const CASE& c : cases) EXPECT_EQ(is_blank_text(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(TextUtilities, CuttingAndStripping) {
  struct CASE {
    const char* in;
    const char* cut;
    const char* stripped;
  };
  const CASE cases[] = {
      {"abc def", "abc", "abc def"},
      {"abc#x", "abc", "abc"},
      {"\tabc", "", "\tabc"},
      {"  value \t # remark", "", "  value"},
      {"# only", "", ""},
      {"   # x", "", ""},
      {"plain", "plain", "plain"},
      {"trail\r\n", "trail", "trail"},
  };
  for (const CASE& c : cases) {
    char a[64], b[64];
    snprintf(a, sizeof a, "%s", c.in);
    snprintf(b, sizeof b, "%s", c.in);
    cut_at_space(a);
    strip_comment(b);
    EXPECT_STREQ(a, c.cut) << c.in;
    EXPECT_STREQ(b, c.stripped) << c.in;
  }
}

TEST(TextUtilities, StripCommentPath) {
  const char* inputs[] = {"data/f16/  # remark", "data\\f16\\\t# remark"};
  for (const char* in : inputs) {
    char text[32];
    memset(text, 'Z', sizeof text);
    const size_t old_length = strlen(in);
    memcpy(text, in, old_length + 1);
    strip_comment_path(text);
    EXPECT_STREQ(text, "data/f16/");
    for (size_t i = strlen("data/f16/"); i <= old_length; ++i) EXPECT_EQ(text[i], '\0') << i;
    EXPECT_EQ(text[old_length + 1], 'Z');  // nothing past the old end
  }
}

TEST(TextUtilities, FindKeyword) {
  const std::string bytes = "alpha\nthe Mach number 0.8\nend\n";
  FILE* f = open_bytes(bytes);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(find_keyword(f, "Mach", 0), 1);
  char word[16];
  scan_string(f, word, sizeof word);
  EXPECT_STREQ(word, "number");  // just after the keyword
  EXPECT_EQ(find_keyword(f, "mach", 0), 0);  // case-sensitive
  fclose(f);

  f = open_bytes(bytes);
  EXPECT_EQ(find_keyword(f, "Mach", 1), 1);
  int n = 0;
  read_raw_line(f, word, sizeof word, &n);
  EXPECT_STREQ(word, "end");
  fclose(f);

  f = open_bytes(tarn_test::to_crlf(bytes));
  EXPECT_EQ(find_keyword(f, "number", 0), 1);
  double d = 0;
  scan_double(f, &d);
  EXPECT_EQ(d, 0.8);
  fclose(f);
}

// ------------------------------------------------------------ long lines

TEST(TextLongLine, TenThousandCharactersReadWithoutOverflow) {
  for_both_line_ends("long_line.txt", [](FILE* f) {
    char text[256];
    EXPECT_EQ(read_text_line(f, text, sizeof text), 255);
    EXPECT_EQ(std::string(text), std::string(255, 'x'));
    EXPECT_EQ(read_text_line(f, text, sizeof text), 255);
    EXPECT_EQ(std::string(text, 6), "w0 w1 ");
    EXPECT_EQ(read_text_line(f, text, sizeof text), 6);
    EXPECT_STREQ(text, "KEY 42");

    rewind(f);
    EXPECT_EQ(read_text_line_lf(f, text, sizeof text), 0);
    EXPECT_EQ(strlen(text), 255u);

    rewind(f);
    EXPECT_EQ(count_data_lines(f), 4);
    char raw[512];
    int n = 0;
    read_raw_line(f, raw, sizeof raw, &n);
    EXPECT_EQ(read_raw_line(f, raw, sizeof raw, &n), '\n');
    EXPECT_EQ(n, 510);

    rewind(f);
    skip_line(f);
    char table[32][kWordRowSize];
    memset(table, 0, sizeof table);
    EXPECT_EQ(split_words(f, table, 32), 1);
    EXPECT_EQ(strlen(table[0]), 31u);
    EXPECT_EQ(split_words(f, table, 32), 32);
    EXPECT_STREQ(table[31], "w31");

    rewind(f);
    skip_line(f);
    char word[64];
    scan_string(f, word, sizeof word);
    EXPECT_EQ(strlen(word), 63u);
    scan_string(f, word, sizeof word);
    EXPECT_STREQ(word, "w0");

    rewind(f);
    EXPECT_EQ(find_keyword(f, "w1999", 0), 0);  // beyond the keyword line buffer
    rewind(f);
    EXPECT_EQ(find_keyword(f, "KEY", 0), 1);
    int value = 0;
    scan_int(f, &value);
    EXPECT_EQ(value, 42);
  });
}

// ------------------------------------------------- value lines on their own

TEST(TextOwnLines, EachValueLineIsReadOnItsOwn) {
  // Comment and blank lines before a value line are skipped; the values come
  // from that line only; a remark (with or without '#') is dropped.
  const std::string text =
      "# header\n"
      "\n"
      "  \t\n"
      "# after a blank line\n"
      "8.000 0.000\n"          // short: the next line's value is not taken
      "-1.5 2.5 3.5 # remark\n"
      "1 2 3 4 extra words\n"
      "7\n"
      "x 1 2\n"
      "4e1 nan inf";  // last line without line end
  struct CASE {
    bool lf_set;
    bool crlf;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lf_set ? "data-folder" : "general") << " set, "
                                    << (c.crlf ? "CR LF" : "LF"));
    FILE* f = open_bytes(c.crlf ? tarn_test::to_crlf(text) : text);
    ASSERT_NE(f, nullptr);
    double a = -9, b = -9, d = -9;
    auto scan3 = [&](double* x, double* y, double* z) {
      return c.lf_set ? scan_own_line_lf(f, "%lf %lf %lf", x, y, z)
                      : scan_own_line(f, "%lf %lf %lf", x, y, z);
    };
    auto row = [&](double* v, int n, double factor) {
      return c.lf_set ? read_own_row_lf(f, v, n, factor) : read_own_row(f, v, n, factor);
    };
    EXPECT_EQ(scan3(&a, &b, &d), 2);
    EXPECT_EQ(a, 8.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(d, -9.0);
    EXPECT_EQ(last_line_number(f), 5);
    EXPECT_EQ(scan3(&a, &b, &d), 3);
    EXPECT_EQ(d, 3.5);
    double v[5] = {-9, -9, -9, -9, -9};
    EXPECT_EQ(row(v, 5, 10.0), 4);
    EXPECT_EQ(v[0], 10.0);
    EXPECT_EQ(v[3], 40.0);
    EXPECT_EQ(v[4], -9.0);
    EXPECT_EQ(last_line_number(f), 7);
    int n = -1;
    EXPECT_EQ(c.lf_set ? scan_own_line_lf(f, "%d", &n) : scan_own_line(f, "%d", &n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(row(v, 3, 1.0), 0);  // a letter first: nothing converts
    EXPECT_EQ(last_line_number(f), 9);
    EXPECT_EQ(row(v, 3, 2.0), 3);
    EXPECT_EQ(v[0], 80.0);
    EXPECT_TRUE(std::isnan(v[1]));
    EXPECT_TRUE(std::isinf(v[2]));
    EXPECT_EQ(last_line_number(f), 10);
    EXPECT_EQ(row(v, 3, 1.0), -1);
    EXPECT_EQ(scan3(&a, &b, &d), -1);
    fclose(f);
  }
}

// A value of a value line ends at white space, a '#' or the line end: a
// word that only begins with a number is no number, and the fault names it
// as written. A remark after the values stays allowed, with or without '#'.
TEST(TextOwnLines, AValueIsAWordOfItsOwn) {
  struct CASE {
    const char* line;
    bool integers;      // "%d %d", else a row of two doubles
    int converted;
    double first, second;  // the targets after the read (start at -9)
    const char* fault;
  };
  const CASE cases[] = {
      {"3,450336\n", false, 0, -9, -9, "3,450336 is not a number"},
      {"1.5 0.416.00\n", false, 1, 1.5, -9, "0.416.00 is not a number"},
      {"1.5 2m # metres\n", false, 1, 1.5, -9, "2m is not a number"},
      {"1x 2\n", true, 0, -9, -9, "1x is not an integer"},
      {"7 13x\n", true, 1, 7, -9, "13x is not an integer"},
      {"7 1,5\n", true, 1, 7, -9, "1,5 is not an integer"},
      {"7 4294967309x\n", true, 1, 7, -9, "4294967309x is not an integer"},
      {"7 4294967309\n", true, 1, 7, -9, "4294967309 is beyond the range of an integer"},
      {"abc 1\n", true, 0, -9, -9, "abc is not an integer"},
      {"- 1\n", false, 0, -9, -9, "- is not a number"},
      // Allowed: remarks, a '#' right after a value, white space of any kind.
      {"1.5 2.5 metres\n", false, 2, 1.5, 2.5, ""},
      {"1.5 2.5# remark\n", false, 2, 1.5, 2.5, ""},
      {"1.5#remark\n", false, 1, 1.5, -9, ""},
      {"3\t4\t# counts\n", true, 2, 3, 4, ""},
      {"3 4 x\n", true, 2, 3, 4, ""},
      {"-2.5e-3 +4\r\n", false, 2, -2.5e-3, 4, ""},
  };
  for (const CASE& c : cases) {
    for (const bool lf_set : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.line << (lf_set ? " (data-folder set)" : " (general set)"));
      FILE* f = open_bytes(std::string("# remark line\n") + c.line);
      ASSERT_NE(f, nullptr);
      double first = -9, second = -9;
      int converted = 0;
      if (c.integers) {
        int a = -9, b = -9;
        converted = lf_set ? scan_own_line_lf(f, "%d %d", &a, &b) : scan_own_line(f, "%d %d", &a, &b);
        first = a;
        second = b;
      } else {
        double v[2] = {-9, -9};
        converted = lf_set ? read_own_row_lf(f, v, 2, 1.0) : read_own_row(f, v, 2, 1.0);
        first = v[0];
        second = v[1];
      }
      EXPECT_EQ(converted, c.converted);
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(second, c.second);
      const std::string fault = scan_number_fault();
      if (c.fault[0]) {
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
      } else {
        EXPECT_EQ(fault, "");
      }
      EXPECT_EQ(last_line_number(f), 2);
      fclose(f);
    }
  }
}

TEST(TextOwnLines, CommaLocaleStillReadsPoints) {
  FILE* f = open_bytes("2.5 3.25\n0.5\n");
  ASSERT_NE(f, nullptr);
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale";
  double a = 0, b = 0;
  EXPECT_EQ(scan_own_line(f, "%lf %lf", &a, &b), 2);
  double v = 0;
  EXPECT_EQ(read_own_row_lf(f, &v, 1, 1.0), 1);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, 3.25);
  EXPECT_EQ(v, 0.5);
  fclose(f);
}

TEST(TextOwnLines, ReportNamesTheFileAndTheLineJustRead) {
  FILE* f = open_bytes("# c\n1 2\n3\n");
  ASSERT_NE(f, nullptr);
  double a = 0, b = 0;
  scan_own_line_lf(f, "%lf %lf", &a, &b);
  EXPECT_EQ(scan_own_line_lf(f, "%lf %lf", &a, &b), 1);
  testing::internal::CaptureStderr();
  report_wrong_line(f, "folder/gmas.cfg");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Wrong data file folder/gmas.cfg (line 3)\n");
  // The report leaves the stream where it was.
  EXPECT_EQ(getc(f), EOF);
  // The check after a read: a line holding its values passes silently, a
  // short one is reported the same way.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(own_line_complete(f, "folder/gmas.cfg", 2, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(own_line_complete(f, "folder/gmas.cfg", 1, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Wrong data file folder/gmas.cfg (line 3)\n");
  fclose(f);
}

TEST(TextOwnLines, LineNumbersCountEveryLineEnd) {
  struct CASE {
    const char* what;
    std::string text;
    int skip;  // characters read before asking
    int line;
  } cases[] = {
      {"start of the file", "a\nb\n", 0, 0},
      {"inside line 1", "ab\ncd\n", 1, 1},
      {"after the first line end", "ab\ncd\n", 3, 1},
      {"inside line 2", "ab\ncd\n", 4, 2},
      {"after a lone CR", "ab\rcd\r", 3, 1},
      {"inside line 3 after a lone CR", "a\rb\nc", 5, 3},
      {"last line without line end", "a\nb", 3, 2},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* f = open_bytes(c.text);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < c.skip; ++i) getc(f);
    EXPECT_EQ(last_line_number(f), c.line);
    EXPECT_EQ(ftell(f), c.skip);
    fclose(f);
  }
}

TEST(TextOwnLines, BytesLeftBoundTheNumbersAFileCanHold) {
  FILE* f = open_bytes("12345\n789");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(bytes_left(f), 9);
  EXPECT_EQ(max_numbers_left(f), 5);  // "1 3 5 7 9" is the most a file of 9 bytes holds
  getc(f);
  getc(f);
  EXPECT_EQ(bytes_left(f), 7);
  EXPECT_EQ(getc(f), '3');  // the position stays
  fseek(f, 0, SEEK_END);
  EXPECT_EQ(bytes_left(f), 0);
  EXPECT_EQ(max_numbers_left(f), 0);
  fclose(f);
}

TEST(TextOwnLines, ReadDoublesAllStopsAtTheFirstValueThatDoesNotConvert) {
  struct CASE {
    const char* what;
    const char* text;
    int n, converted;
    int next;  // first character left for the next reader
  } cases[] = {
      {"all on one line", "1 2 3 # x\nnext", 3, 3, 'n'},
      {"across lines", "1\n2\n3\nnext", 3, 3, 'n'},
      {"comment inside", "1 2\n# c\n3\n", 3, 2, '#'},
      {"letter", "1 b 3\n", 3, 1, 'b'},
      {"end of file", "1 2", 3, 2, EOF},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* f = open_bytes(c.text);
    ASSERT_NE(f, nullptr);
    double v[3] = {-1, -1, -1};
    EXPECT_EQ(read_doubles_all(f, v, c.n, 2.0), c.converted);
    if (c.converted == c.n) {
      EXPECT_EQ(v[2], 6.0);  // scaled
    } else {
      EXPECT_EQ(v[0], 1.0);  // converted, not scaled
    }
    EXPECT_EQ(getc(f), c.next);
    fclose(f);
  }
}

}  // namespace

// ------------------------------------------------- value lines over lines

namespace {

// What one scan_values_lf of "%d %lf %lf" made of a stream.
struct VALUES_READ {
  int result = -2;
  int code = -1;
  double x = -1, y = -1;
  std::string fault;
  int line = 0;  // the line a refusal names
  int next = 0;  // the character the stream stands at afterwards
};

VALUES_READ scan_three(const std::string& bytes, bool lf_set) {
  VALUES_READ r;
  FILE* f = open_bytes(bytes);
  if (!f) return r;
  r.result = lf_set ? scan_values_lf(f, "%d %lf %lf", &r.code, &r.x, &r.y)
                    : scan_values(f, "%d %lf %lf", &r.code, &r.x, &r.y);
  r.fault = scan_number_fault();
  r.line = fault_line(f);
  r.next = peek(f);
  fclose(f);
  return r;
}

}  // namespace

// The values of one reading call stand on as many lines as they take, with
// a remark after the last; the rest of that line is discarded and the
// stream stands at the next line, in both sets and with either line end.
TEST(TextValuesOverLines, ValuesRunOverLinesAndEndWithTheirLine) {
  const std::string layouts[] = {
      "# head\n3 0.5 -2.25 # remark\nN",
      "# head\n3\n  0.5\n-2.25\t# remark\nN",
      "# head\n\n3 0.5\n\n  -2.25 more words\nN",
      "# head\n3.0 0.5 -2.25\nN",  // a whole number written with a zero fraction
  };
  for (bool lf_set : {false, true}) {
    for (const std::string& lf : layouts) {
      for (const std::string& bytes : {lf, tarn_test::to_crlf(lf)}) {
        SCOPED_TRACE((lf_set ? "data-folder set: " : "general set: ") + bytes);
        const VALUES_READ r = scan_three(bytes, lf_set);
        EXPECT_EQ(r.result, 3);
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(r.code, 3);
        EXPECT_DOUBLE_EQ(r.x, 0.5);
        EXPECT_DOUBLE_EQ(r.y, -2.25);
        EXPECT_EQ(r.next, 'N');
      }
    }
  }
  // read_values scales every value.
  FILE* f = open_bytes("1 2\n3\n");
  ASSERT_NE(f, nullptr);
  double v[3] = {};
  EXPECT_EQ(read_values_lf(f, v, 3, 2.0), 3);
  EXPECT_DOUBLE_EQ(v[2], 6.0);
  fclose(f);
}

// Whatever keeps the values from being whole and ending with their line is
// refused with the line it names and why: another number after the last
// value (at the line the values began on), a remark line without a value,
// a '#' or the end of the file among the values, a word that is not wholly
// a value of its field, a zero byte inside a value.
TEST(TextValuesOverLines, WhatDoesNotEndWithItsLineIsRefusedAtItsLine) {
  struct CASE {
    const char* what;
    std::string bytes;
    int converted;
    int line;
    std::string fault;  // its start
  };
  const CASE cases[] = {
      {"a number after the last value", "#\n3 0.5 -2.25 7\nN", 3, 2,
       "does not end with its line: line 2 holds another number after its 3 values"},
      {"a line short of a value runs on", "#\n3 0.5\n4 1.5 2.5\nN", 3, 2,
       "does not end with its line: line 3 holds another number after its 3 values"},
      {"a remark line without a value", "#\n\t# remark only\n3 0.5 -2.25\n", 0, 2,
       "is missing: its line holds a remark and no value"},
      {"a comment line among the values", "#\n3 0.5\n# comment\n-2.25\n", 2, 2,
       "has 2 of its 3 values before a '#'"},
      {"the end of the file among the values", "#\n3 0.5\n\n", 2, 2, "has 2 of its 3 values: the file ends"},
      {"a fraction for the integer", "#\n3.5 0.5 -2.25\n", 0, 2, "3.5 is not an integer"},
      {"a decimal comma", "#\n3\n0,5 -2.25\n", 1, 3, "0,5 is not a number"},
      {"a zero byte inside a value", std::string("#\n3 0.5 -2") + '\0' + ".25\n", 2, 2,
       "-2\\0.25 holds a zero byte: not a number"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const VALUES_READ r = scan_three(c.bytes, true);
    EXPECT_EQ(r.result, c.converted);
    EXPECT_EQ(r.fault.rfind(c.fault, 0), 0u) << r.fault;
    EXPECT_EQ(r.line, c.line);
  }
  // A file that ends before the first value: -1 and no fault.
  const VALUES_READ end = scan_three("# only a comment\n\n", true);
  EXPECT_EQ(end.result, -1);
  EXPECT_EQ(end.fault, "");
}

// A zero byte in a line read on its own refuses the line (the scan would
// stop there and take the rest of the line for nothing); zero bytes on
// their own between rows of a table separate as white space does.
TEST(TextValuesOverLines, AZeroByteInsideAValueIsNoNumber) {
  FILE* f = open_bytes(std::string("2") + '\0' + "7.5\n");
  ASSERT_NE(f, nullptr);
  double v = -1;
  EXPECT_EQ(scan_own_line(f, "%lf", &v), 0);
  EXPECT_EQ(std::string(scan_number_fault()), "2\\07.5 holds a zero byte: not a number");
  EXPECT_DOUBLE_EQ(v, -1);
  fclose(f);

  f = open_bytes(std::string("1 2\n") + std::string(3, '\0') + "\n3 4\n");
  ASSERT_NE(f, nullptr);
  TABLE_ROWS rows(f, false);
  double row[2] = {};
  EXPECT_EQ(rows.Row(row, 2, 1.0), 2);
  EXPECT_EQ(rows.Row(row, 2, 1.0), 2);
  EXPECT_DOUBLE_EQ(row[1], 4.0);
  fclose(f);
}

// ------------------------------------------------- table rows

// Rows whose lines are longer than the reader's line buffer read as any
// other: every value, the words that stand across the buffer's end whole,
// the line numbers right; a word longer than any number is refused with its
// start.
TEST(TextTableRows, LinesOfAnyLengthReadWhole) {
  std::string numbers;
  std::vector<double> expected;
  for (int i = 0; i < 1500; ++i) {
    char word[32];
    std::snprintf(word, sizeof word, i % 3 ? "%.6f" : "%.3e", i * 0.37 - 100.0);
    numbers += std::string(i % 7 ? " " : "\t ") + word;
    expected.push_back(std::strtod(word, nullptr));
  }
  // A word that starts just before the buffer's end and one that runs over
  // several buffers.
  const std::string across = std::string(2045, ' ') + "12.5 7";
  const std::string overlong = std::string(5000, '1');
  for (bool lf_set : {false, true}) {
    const std::string lf = "# rows\n" + numbers + " # remark\n" + across + "\n1 " + overlong + " 3\n";
    for (const std::string& bytes : {lf, tarn_test::to_crlf(lf)}) {
      SCOPED_TRACE(lf_set ? "data-folder set" : "general set");
      FILE* f = open_bytes(bytes);
      ASSERT_NE(f, nullptr);
      TABLE_ROWS rows(f, lf_set, 1);
      std::vector<double> v(expected.size());
      ASSERT_EQ(rows.Row(v.data(), static_cast<int>(v.size()), 1.0), static_cast<int>(v.size()));
      EXPECT_EQ(rows.Line(), 2);
      EXPECT_FALSE(rows.RunsOn());
      for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], expected[i]) << "value " << i + 1;
      double pair[2] = {};
      EXPECT_EQ(rows.Row(pair, 2, 1.0), 2);
      EXPECT_EQ(pair[0], 12.5);
      EXPECT_EQ(pair[1], 7.0);
      EXPECT_EQ(rows.Line(), 3);
      double three[3] = {};
      EXPECT_EQ(rows.Row(three, 3, 1.0), 1);
      EXPECT_EQ(std::string(scan_number_fault()), std::string(40, '1') + "... is not a number");
      EXPECT_EQ(rows.Line(), 4);
      fclose(f);
    }
  }
}

// A row ends with its line: the reader takes nothing of the stream after
// that line's end, so that the next reader of the stream (or the next
// table reader) starts at the next line, with every line end of its set.
TEST(TextTableRows, TheNextReaderStartsAtTheLineAfterTheRow) {
  struct CASE {
    const char* bytes;
    bool lf_set;
  } cases[] = {
      {"1 2\nN", false},          {"1 2\r\nN", false},        {"1 2\rN 4\r", false},
      {"1 2 # remark\rN", false}, {"1\n 2 # remark\nN", true}, {"1 2\r\nN", true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.bytes);
    FILE* f = open_bytes(c.bytes);
    ASSERT_NE(f, nullptr);
    {
      TABLE_ROWS rows(f, c.lf_set, 1);
      double v[2] = {};
      EXPECT_EQ(rows.Row(v, 2, 1.0), 2);
      EXPECT_EQ(v[1], 2.0);
      EXPECT_FALSE(rows.RunsOn());
    }
    EXPECT_EQ(peek(f), 'N');
    fclose(f);
  }
}


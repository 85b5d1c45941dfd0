// Reading of '#'-commented text files: every data file of both programs
// except the XML ones. A line whose very first character is '#' is a comment;
// values are read free-format (scanf conventions, '.' decimals) from the
// lines between comments. Each function works on a stream its caller opened
// (fopen_utf8(name, "r"), which delivers CR LF as LF) and positioned; none
// opens, closes or rewinds a file unless its comment says so.
//
// Two member sets of one design:
//  - the general readers (table and thrust files, performance data file,
//    surface-grid files, the Performance program): a line ends at a line
//    feed, a carriage return (a CR LF pair counts once) or end of file;
//  - the data-folder readers, names ending in _lf plus the members that exist
//    only there (pairs, scaled, common-factor readers, strip_comment,
//    find_keyword): a line ends at a line feed or end of file only.
// A blank line directly before a comment line ends the comment skipping, and
// that comment line is then taken as the value line (kept on purpose: the
// files in use rely on it).
//
// After a comment-skipping reader the stream stands at the start of the line
// after the value line. A value that does not parse leaves its target
// unchanged; the scaled readers multiply it all the same. Integer "%ld"
// values of the file formats are 32-bit (int32_t targets).
//
// Buffers: every reader that stores text takes the buffer's size in bytes and
// never writes past it; a line or word too long for it is cut and the rest of
// it consumed. Formats given to scan_line1..4 must bound any "%s" or "%["
// with a width that fits the target.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/text_numbers.h"
#include "foundation/vector3.h"

// Row width of the word tables of split_words / split_words_lf.
constexpr int kWordRowSize = 32;
// Line buffer of find_keyword: a keyword is looked for in the first
// kKeywordLineSize - 1 characters of each line.
constexpr int kKeywordLineSize = 256;

// ------------------------------------------------------------ general set

// Consumes up to and including the next line end; -1 at end of file, else 0.
int skip_line(FILE* f);
// Consumes the comment lines ahead.
void skip_comments(FILE* f);
// Consumes up to and including the next line end; always 0.
int skip_rest_of_line(FILE* f);

// Skip comments, one scan call with the caller's format, consume the rest of
// the line. -1 when the line ended at end of file, else 0.
int scan_line1(FILE* f, const char* format, void* a);
int scan_line2(FILE* f, const char* format, void* a, void* b);
int scan_line3(FILE* f, const char* format, void* a, void* b, void* c);
int scan_line4(FILE* f, const char* format, void* a, void* b, void* c, void* d);

// One value of a comment-skipped line; always 0.
int read_int(FILE* f, int* a);
int read_long(FILE* f, int32_t* a);
int read_float(FILE* f, float* a);
int read_double(FILE* f, double* a);
int read_long_double(FILE* f, long double* a);

// n values (one scan call each, across lines if need be), the rest of the
// last line consumed, every value multiplied by factor. -1 (nothing consumed
// and nothing scaled) when the scan of the last value met end of file, else 0.
// n <= 0 reads nothing, consumes the rest of the line and returns 0.
int read_doubles(FILE* f, double* v, int n, double factor);
int read_floats(FILE* f, float* v, int n, float factor);
int read_longs(FILE* f, int32_t* v, int n, int32_t factor);
int read_ints(FILE* f, int* v, int n, int factor);

// Three consecutive values v[0..2], result and scaling as read_doubles.
int read_triple_d(FILE* f, double* v, double factor);
int read_triple_f(FILE* f, float* v, float factor);
int read_triple_l(FILE* f, int32_t* v, int32_t factor);
int read_triple_i(FILE* f, int* v, int factor);

// Three doubles; components not converted are 0. The rest of the line is
// consumed (and the factor applied) only when the last scan did not meet end
// of file.
VECTOR3 read_vec3(FILE* f);
VECTOR3 read_vec3_scaled(FILE* f, double factor);

// One word (no comment skipping) into word[size], then the rest of the line;
// -1 when the line ended at end of file, else 0.
int scan_string_line(FILE* f, char* word, size_t size);

// Plain scanners: one scan call, no comment skipping, no line handling;
// always 0. scan_string stores at most size - 1 characters and consumes the
// rest of an over-long word.
int scan_string(FILE* f, char* word, size_t size);
int scan_int(FILE* f, int* a);
int scan_long(FILE* f, int32_t* a);
int scan_float(FILE* f, float* a);
int scan_double(FILE* f, double* a);
int scan_long_double(FILE* f, long double* a);
int scan_vec3(FILE* f, double* v);

// Skips comments and reads the next line into text[size] without its line
// end (LF, CR LF or lone CR), blanks and tabs trimmed at both ends. The
// length of the stored text, or -1 when the line ended at end of file (what
// was read is stored all the same).
int read_text_line(FILE* f, char* text, size_t size);

// The next line as it is (no comment skipping, no trimming) into
// line[size]; *count gets the number of stored characters. At end of file a
// byte 255 is written after the terminating zero, so at most size - 2
// characters are stored. Returns the last character code read (-1 at end of
// file).
int read_raw_line(FILE* f, char* line, size_t size, int* count);

// Number of lines from the current position to the end of the file holding
// anything other than blanks and tabs (comment lines count); the position is
// left unchanged. Used by the one shared definition of both sets.
int count_data_lines(FILE* f);

// Reads the next line (no comment skipping) and stores its blank-separated
// words in rows of table[rows][kWordRowSize], each cut to 31 characters and
// terminated. A carriage return ends the line (with a following line feed).
// Returns the number of words stored (at most rows); an empty line gives 0.
int split_words(FILE* f, char (*table)[kWordRowSize], int rows);

// 1 when the first n characters are all blanks or tabs (also for n <= 0).
int is_blank_text(const char* text, int n);
// Ends the text at its first white-space character or '#'.
void cut_at_space(char* text);
// Ends the text at its first '#', removes the white space before it, zeroes
// the freed bytes and turns separators into the system's '/'.
void strip_comment_path(char* text);

// ------------------------------------------------------- data-folder set

int skip_line_lf(FILE* f);
int skip_rest_of_line_lf(FILE* f);
// -1 when end of file comes inside a comment line, else 0.
int skip_comments_lf(FILE* f);

int scan_line1_lf(FILE* f, const char* format, void* a);
int scan_line2_lf(FILE* f, const char* format, void* a, void* b);
int scan_line3_lf(FILE* f, const char* format, void* a, void* b, void* c);
int scan_line4_lf(FILE* f, const char* format, void* a, void* b, void* c, void* d);

int read_int_lf(FILE* f, int* a);
int read_long_lf(FILE* f, int32_t* a);
int read_float_lf(FILE* f, float* a);
int read_double_lf(FILE* f, double* a);
int read_long_double_lf(FILE* f, long double* a);

int read_doubles_lf(FILE* f, double* v, int n, double factor);
int read_floats_lf(FILE* f, float* v, int n, float factor);
int read_longs_lf(FILE* f, int32_t* v, int n, int32_t factor);
int read_ints_lf(FILE* f, int* v, int n, int factor);

// One scan call for the three values; the rest of the line is always
// consumed and the values always scaled.
void read_triple_d_lf(FILE* f, double* v, double factor);
void read_triple_f_lf(FILE* f, float* v, float factor);
void read_triple_l_lf(FILE* f, int32_t* v, int32_t factor);
void read_triple_i_lf(FILE* f, int* v, int factor);

VECTOR3 read_vec3_lf(FILE* f);
VECTOR3 read_vec3_scaled_lf(FILE* f, double factor);

// As read_text_line, but 0 instead of the length (-1 at end of file).
int read_text_line_lf(FILE* f, char* text, size_t size);
int scan_string_line_lf(FILE* f, char* word, size_t size);
// As split_words, but an empty line gives 1, and a line that begins with a
// blank or tab leaves row 0 empty and counts it (first word in row 1).
int split_words_lf(FILE* f, char (*table)[kWordRowSize], int rows);

// Ends the text at its first '#' and removes the white space before it.
void strip_comment(char* text);

// Reads raw lines until one holds keyword (case-sensitive). Returns 1 when
// found, 0 at end of file. Unless stay_after_line is non-zero the stream is
// moved back to just after the keyword on the matched line.
int find_keyword(FILE* f, const char* keyword, int stay_after_line);

// Data-folder only. Each skips comments (skip_comments_lf), reads only when
// that did not meet end of file, consumes the rest of the line and then
// multiplies every target by its factor, even when nothing was read.
// n lines of one pair each into a[i], b[i].
void read_pairs_d(FILE* f, double* a, double* b, int n, double fa, double fb);
void read_pairs_f(FILE* f, float* a, float* b, int n, float fa, float fb);
void read_pairs_l(FILE* f, int32_t* a, int32_t* b, int n, int32_t fa, int32_t fb);
void read_pairs_i(FILE* f, int* a, int* b, int n, int fa, int fb);
// One value; return the last character read (a line feed, or -1 at end of file).
int read_double_scaled(FILE* f, double* a, double fa);
int read_float_scaled(FILE* f, float* a, float fa);
int read_long_scaled(FILE* f, int32_t* a, int32_t fa);
int read_int_scaled(FILE* f, int* a, int fa);
void read_scaled2_d(FILE* f, double* a, double* b, double fa, double fb);
void read_scaled2_f(FILE* f, float* a, float* b, float fa, float fb);
void read_scaled2_l(FILE* f, int32_t* a, int32_t* b, int32_t fa, int32_t fb);
void read_scaled2_i(FILE* f, int* a, int* b, int fa, int fb);
void read_scaled3_d(FILE* f, double* a, double* b, double* c, double fa, double fb, double fc);
void read_scaled3_f(FILE* f, float* a, float* b, float* c, float fa, float fb, float fc);
void read_scaled3_l(FILE* f, int32_t* a, int32_t* b, int32_t* c, int32_t fa, int32_t fb, int32_t fc);
void read_scaled3_i(FILE* f, int* a, int* b, int* c, int fa, int fb, int fc);
void read_scaled4_d(FILE* f, double* a, double* b, double* c, double* d,
                    double fa, double fb, double fc, double fd);
void read_scaled4_f(FILE* f, float* a, float* b, float* c, float* d,
                    float fa, float fb, float fc, float fd);
void read_scaled4_l(FILE* f, int32_t* a, int32_t* b, int32_t* c, int32_t* d,
                    int32_t fa, int32_t fb, int32_t fc, int32_t fd);
void read_scaled4_i(FILE* f, int* a, int* b, int* c, int* d, int fa, int fb, int fc, int fd);
// Two to four doubles with one common factor.
void read_common2_d(FILE* f, double* a, double* b, double factor);
void read_common3_d(FILE* f, double* a, double* b, double* c, double factor);
void read_common4_d(FILE* f, double* a, double* b, double* c, double* d, double factor);

// ------------------------------------------------- value lines on their own
//
// The readers above let a value line run on into the next line (the scanf
// family skips line ends before a number), so a line short of a value takes
// it from the line after it. The members below read each value line on its
// own: the comment lines and blank lines in front of it are skipped, the
// whole line is read, its values are converted from that line only, and
// whatever follows them (a remark, with or without '#') is discarded. Each
// value is a word of its own, ending at white space, a '#' or the line end:
// a word that is not wholly a number ("3,450336", "0.416.00", "1x") stops
// the conversion, and scan_number_fault() names it as written (so does a
// zero byte anywhere in the line: "2\07.87 holds a zero byte"). The
// caller compares the count with the values it needs (own_line_complete),
// and the line is reported when it falls short. The general members end a
// line at LF, CR LF or a lone CR, the _lf members at LF only.

// One scan of the caller's format over the line. The number of values
// converted (0 when none), or -1 when the file ended before a value line.
int scan_own_line(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int scan_own_line_lf(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
// Up to n doubles of one line into v (targets beyond the values converted
// keep their values); every converted value is multiplied by factor. The
// number converted, or -1 when the file ended before a value line.
int read_own_row(FILE* f, double* v, int n, double factor);
int read_own_row_lf(FILE* f, double* v, int n, double factor);

// The number (from 1) of the line the stream has just finished: the line
// ends before the current position, and a last line cut by end of file
// counts too. 0 at the start of the file or when the stream cannot seek.
// The position is left unchanged. It reads the file from its start, so it
// serves error reports, not every line.
int last_line_number(FILE* f);
// The number of the file's last line (a last line without its line end
// counts), 0 for an empty file or a stream that cannot seek: where a file
// that ends too early ends. The position is left unchanged.
int last_line_of_file(FILE* f);
// The line (from 1) of the first zero byte in the file, 0 when the file
// holds none or the stream cannot seek. For a reader that scans over the
// whole file (where a value or name would end at the zero byte and be
// taken as the text before it): it checks the file before it reads. It
// reads the file from its start; the position is left unchanged.
int zero_byte_line(FILE* f);
// The line a refusal of the last value line names: where its values began
// when they did not end with their line (scan_values and its siblings),
// else the line the stream has just finished (last_line_number).
int fault_line(FILE* f);
// Writes "Wrong data file <name> (line <n>)" for the line of the refusal
// (fault_line) to the standard error stream, followed
// by ": <why>" when the last scan stopped at a value it refused
// (scan_number_fault()).
void report_wrong_line(FILE* f, const char* name);
// The check after a value line read on its own (or over lines): true when
// converted (what the reader returned) reaches expected and the reader
// found no fault (scan_number_fault() empty); otherwise
// report_wrong_line(f, name) and false.
bool own_line_complete(FILE* f, const char* name, int converted, int expected);

// Bytes from the current position to the end of the file, -1 when the
// stream cannot tell. The position is left unchanged. A reader bounds the
// counts a file claims with it before it allocates: a number takes at least
// two bytes (a digit and a separator), so a file holds at most
// (bytes + 1) / 2 more numbers (max_numbers_left).
long bytes_left(FILE* f);
int64_t max_numbers_left(FILE* f);

// n doubles as read_doubles (one scan call each, line ends skipped), but the
// reading stops at the first value that does not convert. The number of
// values converted; only when it is n is the rest of the last line
// consumed and every value multiplied by factor.
int read_doubles_all(FILE* f, double* v, int n, double factor);

// ------------------------------------------------- value lines over lines
//
// A value line of the data files as the scanf family reads it: the comment
// lines and blank lines in front of it are passed over, and its values may
// run over as many lines as they take (line ends are white space between
// numbers; no comment line stands among them). Each value is a word of its
// own, as in the readers above. The values end with their line: the rest
// of the last value's line is discarded (a remark, with or without '#'),
// unless it holds another number, which is refused. The count converted:
// all of them only when the values are whole and end with their line;
// otherwise scan_number_fault() says why (a value that is not wholly one
// of its field, a zero byte inside a value, another number after the last
// value, a '#' or the end of the file among the values) and fault_line()
// gives the line it names. -1 when the file ends
// before the first value (scan_number_fault() empty). The check after it is
// own_line_complete, as for the readers of one line.
// Formats: "%lf" and "%d" fields apart by white space (at most 16); "%d"
// takes a whole number as the readers above do ("3.0" is 3, "1.5" is
// refused).
int scan_values(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int scan_values_lf(FILE* f, const char* format, ...) __attribute__((format(scanf, 2, 3)));
// n doubles, each multiplied by factor.
int read_values(FILE* f, double* v, int n, double factor);
int read_values_lf(FILE* f, double* v, int n, double factor);
// The line (from 1) of value index (from 0) of the last value line f gave
// to scan_values, read_values or their _lf siblings, for a refusal of a
// value after it was read (one that is a number but cannot be used); 0
// when that read did not reach the value or was not of f. It reads the
// file from its start; the position is left unchanged.
int value_line(FILE* f, int index);

// ------------------------------------------------- rows over several lines
//
// The rows of a table (a table file's grids and rows, the thrust file, the
// compact matrices) read as the scanf family reads them: the values of one
// row may run over as many lines as they take, since line ends are white
// space between numbers. Comment lines stand between rows, never inside
// one (as the file formats say); blank lines may stand anywhere. Each value is a
// word of its own, as in the readers above. A row ends with a line, as the
// table formats discard the rest of the line after a row's last value:
// the reader tells a row whose values do not (a short row of a file of one
// row a line takes the next line's first value; a row with a number too
// many leaves it), so that the table is refused where its layout goes
// wrong.
class TABLE_ROWS {
 public:
  // Reads f from where it stands, which is the start of a line; lf_only:
  // the data-folder set's line ends (LF only), else LF, CR LF or a lone CR.
  TABLE_ROWS(FILE* f, bool lf_only);
  // As above, counting the line the stream stands in as first_line (the
  // start of the file is not read to find it).
  TABLE_ROWS(FILE* f, bool lf_only, int first_line);
  TABLE_ROWS(const TABLE_ROWS&) = delete;
  TABLE_ROWS& operator=(const TABLE_ROWS&) = delete;
  // The next n numbers into v, each multiplied by factor; comment lines
  // and blank lines before the first are passed over. The count converted:
  // less than n when the file ends first or a '#' stands inside the row
  // (StoppedAtRemark; scan_number_fault() empty both times), or at a word
  // that is not wholly a number (scan_number_fault() names it). After the
  // n-th value the rest of its line is consumed, a remark with or without
  // '#', unless it holds another number: that one is kept for the next
  // read, and this row did not end with its line (RunsOn).
  int Row(double* v, int n, double factor);
  // As Row, each word handed to take(std::string_view word, int index)
  // (with its place in the row) instead of being converted as a double:
  // take converts it and returns false when it is not a value of its field
  // (setting scan_number_fault()), which stops the row there. The word is
  // a view of the line as read, zero-terminated for the call (word.data()
  // may be given to the text conversions); it is not kept after it. A word
  // holding a zero byte stops the row before take.
  template <class TAKE>
  int RowOf(int n, TAKE&& take);
  // Consumes the rest of the line the last read stopped in, a number kept
  // for the next row with it.
  void DiscardLine();
  // From now on a '#' after blanks before a row's first value (a line that
  // holds a remark and no value) stops the row as a remark does; comment
  // lines (a '#' first on its line) are still passed over.
  void StopAtRemarks() { remark_stops_ = true; }
  // The next value line on its own, as read_own_row: up to n numbers of
  // that line, the rest of it discarded; the count converted, -1 when the
  // file ends before a value line.
  int OwnLine(double* v, int n, double factor);
  // The line of the last value read, or of the word a row stopped at (the
  // last value's line when the file or a remark ended the row).
  int Line() const { return line_of_last_; }
  // True when the last Row stopped at a '#' (a comment line or a remark)
  // inside the row: no comment stands inside a row.
  bool StoppedAtRemark() const { return stopped_at_remark_; }
  // True when the last Row's values did not end with their line: another
  // number follows them on the line of its last value (Line()). A row
  // short of a value in a file of one row a line runs on into the next
  // line; one with a number too many leaves it on its own. RowFirstLine():
  // the line the last whole row began on.
  bool RunsOn() const { return runs_on_; }
  int RowFirstLine() const { return row_first_line_; }
  // After the last row: the numbers left up to the end of the file (a word
  // that starts like a number counts), the line of the first and the word
  // as written (cut to 40 characters). The stream is read to its end.
  long long NumbersLeft(int* first_line, std::string* first_word);

 private:
  // A word of the line, as written: a view of the line buffer (or of
  // long_word_ for a word read character by character).
  struct WORD {
    char* text = nullptr;
    size_t size = 0;
    int line = 0;
    bool overlong = false;
    bool nul = false;  // holds a zero byte
  };
  // The next word, passing over white space, line ends, comment lines and
  // remarks (End at end of file). stay_on_line: LineEnd at the end of the
  // line (consumed, a remark with it) without reading past it.
  // stop_at_remark: Remark at a '#' (its line consumed, word->line its
  // line).
  enum class NEXT { Word, End, LineEnd, Remark };
  NEXT NextWord(WORD* word, bool stay_on_line, bool stop_at_remark);
  // A word that holds a zero byte or reaches the end of the buffered part
  // of its line, read character by character into long_word_. False when
  // the zero bytes at pos_ stand on their own (white space).
  bool SlowWord(WORD* word);
  // The first word of a row (a number kept from the last row, or the next
  // word); false, with the row's state set, when the row ends before it.
  bool RowWord(WORD* word, int converted);
  // The end of a whole row: the rest of its line.
  void EndRow(int first_line);
  // The word as one number (scan_number_fault() set when it is not).
  static bool Convert(const WORD& word, double* v);
  // False, with scan_number_fault() set, for a word that can be no value at
  // all: one holding a zero byte or longer than any number.
  static bool Usable(const WORD& word) { return !word.nul && !word.overlong ? true : Unusable(word); }
  static bool Unusable(const WORD& word);
  // The next piece of the stream into the line buffer: up to and including
  // one line end (of the set, stored as '\n'), or up to the buffer's size
  // when the line is longer; nothing of the stream beyond it is read. False
  // at end of file.
  bool Fill();
  // Characters of the buffer (refilled as it runs out), and the last one
  // put back.
  int Get();
  void Unget(int c) {
    if (c != EOF) --pos_;
  }
  void ConsumeLine();

  static constexpr size_t kBufferSize = 2048;

  FILE* f_;
  bool lf_only_;
  int line_ = 1;           // the line the stream stands in
  bool at_line_start_ = true;
  int line_of_last_ = 0;
  bool runs_on_ = false;
  int row_first_line_ = 0;
  bool stopped_at_remark_ = false;
  bool remark_stops_ = false;
  bool has_pending_ = false;  // a number read after a row, the next row's first
  WORD pending_;
  // The part of the line read and not yet taken: buffer_[pos_, length_),
  // with a zero byte after it.
  size_t pos_ = 0;
  size_t length_ = 0;
  char buffer_[kBufferSize + 1];
  std::string long_word_;
};

template <class TAKE>
int TABLE_ROWS::RowOf(int n, TAKE&& take) {
  clear_scan_number_fault();
  stopped_at_remark_ = false;
  runs_on_ = false;
  int converted = 0;
  int first_line = 0;
  while (converted < n) {
    WORD word;
    if (!RowWord(&word, converted)) return converted;
    if (first_line == 0) first_line = word.line;
    line_of_last_ = word.line;
    if (!Usable(word)) return converted;
    // The word ends where a separator (or the buffer's end) stands: it is
    // zero-terminated there for take, and the separator put back after.
    char* const end = word.text + word.size;
    const char kept = *end;
    *end = '\0';
    const bool taken = take(std::string_view(word.text, word.size), converted);
    *end = kept;
    if (!taken) return converted;
    ++converted;
  }
  EndRow(first_line);
  return converted;
}

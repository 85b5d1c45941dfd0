/*
 * Implements the shared test helpers over three file-local globals: the home path, set once by
 * main, the recording gateway, and a counter that gives each temporary folder a unique name within
 * the program.
 */
#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarn_test {

namespace {
std::string g_home;
RECORDING_UI g_ui;
int g_dir_counter = 0;
}  // namespace

RECORDING_UI& ui() { return g_ui; }

const std::string& home() { return g_home; }

void set_home_for_main(const std::string& path) { g_home = path; }

std::string make_temp_dir(const std::string& stem) {
  // The counter is incremented before use, so the first call with stem "x" gives <home>/x_1 and
  // the next one gives x_2.
  std::string path = g_home + "/" + stem + "_" + std::to_string(++g_dir_counter);
  ::mkdir(path.c_str(), 0755);
  return path;
}

std::string fixture(const std::string& relative) {
  return std::string(TARN_FIXTURES_DIR) + "/" + relative;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << bytes;
  return static_cast<bool>(out);
}

std::string to_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    // A CR goes before each LF, so "a\nb" becomes "a\r\nb"; an LF that already follows a CR still
    // gets another one.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace tarn_test

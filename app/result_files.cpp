// Result file names and the save commands' table.
#include "app/result_files.h"

#include <cstdio>
#include <cstring>

#include "panels/command_codes.h"

const char* const kAutoSaveFolder = "./out";
const char* const kAutoSaveText = "./out/tarn_out.txt";
const char* const kAutoSaveXml = "./out/tarn_out.xml";

namespace {

// Each filter is a label, a tab, then the pattern handed to the chooser.
const char kXmlFilter[] = "XML (*.XML)\t*.xml";
const char kTxtFilter[] = "TXT (*.TXT)\t*.txt";
// The range-and-endurance text filter carries its own label.
const char kTxtRangeFilter[] = "TXTL (*.TXT)\t*.txt";

const RESULT_SAVE_COMMAND kCommands[] = {
    {CMD_SAVE_SELECTED_XML, "_selected.xml", "Save selected results as XML file:", kXmlFilter, 1, -1},
    {CMD_SAVE_ALL_XML, ".xml", "Save full analysis results as XML file:", kXmlFilter, 1, 0},
    {CMD_SAVE_STABILITY_XML, "_stab.xml", "Save stability analysis results as XML file:", kXmlFilter, 1, 1},
    {CMD_SAVE_ENVELOPE_XML, "_env.xml", "Save envelope analysis results as XML file:", kXmlFilter, 1, 2},
    {CMD_SAVE_TURN_XML, "_turn.xml", "Save turn analysis results as XML file:", kXmlFilter, 1, 3},
    {CMD_SAVE_RANGE_XML, "_range.xml", "Save range and endurance results as XML file:", kXmlFilter, 1, 4},
    {CMD_SAVE_SELECTED_TXT, "_selected.txt", "Save selected results as TXT file:", kTxtFilter, 0, -1},
    {CMD_SAVE_ALL_TXT, ".txt", "Save full analysis results as TXT file:", kTxtFilter, 0, 0},
    {CMD_SAVE_STABILITY_TXT, "_stab.txt", "Save stability analysis results as TXT file:", kTxtFilter, 0, 1},
    {CMD_SAVE_ENVELOPE_TXT, "_env.txt", "Save envelope analysis results as TXT file:", kTxtFilter, 0, 2},
    {CMD_SAVE_TURN_TXT, "_turn.txt", "Save turn analysis results as TXT file:", kTxtFilter, 0, 3},
    {CMD_SAVE_RANGE_TXT, "_range.txt", "Save range and endurance results as TXT file:", kTxtRangeFilter, 0, 4},
};

// Both separators count, so paths written with either one are split.
bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Linear search over kCommands: the first entry with a matching code wins, and an unknown code
// gives null.
const RESULT_SAVE_COMMAND* result_save_command(int code) {
  for (const RESULT_SAVE_COMMAND& c : kCommands) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

std::string result_case_name(int xml_data, const char* xml_file, const char* data_folder) {
  // Only text data leaves this trace, which names the data folder.
  if (!xml_data) std::fprintf(stderr, " ccc %s\n", data_folder ? data_folder : "");
  return data_case_name(xml_data, xml_file, data_folder);
}

std::string data_case_name(int xml_data, const char* xml_file, const char* data_folder) {
  if (xml_data) {
    std::string name = xml_file ? xml_file : "";
    // "data/plane.v2.xml" loses its folder, then only its last extension, leaving "plane.v2"; a
    // name without a dot is kept whole.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
  }
  std::string path = data_folder ? data_folder : "";
  // One trailing separator is dropped, so "cases/alpha/" gives "alpha". A second trailing
  // separator would leave an empty name.
  if (!path.empty() && is_separator(path.back())) path.pop_back();
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string result_file_stem(const char* out_dir, const std::string& case_name, std::time_t when) {
  std::tm utc = {};
  gmtime_r(&when, &utc);
  char date[48];
  // tm_mon counts from 0 and tm_year from 1900, hence the corrections; the fields are zero-padded
  // to 2, 2 and 4 digits.
  std::snprintf(date, sizeof date, "_%2.2d_%2.2d_%4.4d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
  std::string stem = out_dir ? out_dir : "";
  // No separator is inserted between the folder and the case name, so out_dir must supply its own.
  stem += case_name;
  stem += date;
  // Paths keep '/' on this system.
  for (char& c : stem) {
    if (c == '\\') c = '/';
  }
  // The stem is traced to the error stream on every call.
  std::fprintf(stderr, " ccc %s\n", stem.c_str());
  return stem;
}

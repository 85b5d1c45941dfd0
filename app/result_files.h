// Result files of the main program: the table of the Output menu's save
// commands (codes 68 to 79), the proposed file name stem (output folder,
// case name, UTC date) and the two fixed files of the automatic save after
// a grid stability analysis of data named on the command line. Plain text
// work, no toolkit; TARN_MAIN::OnSaveCommand puts it together with the
// file chooser and the results holder.
#pragma once

#include <ctime>
#include <string>

struct RESULT_SAVE_COMMAND {
  int code = 0;
  const char* suffix = "";   // appended to the stem
  const char* title = "";    // chooser title
  const char* filter = "";   // chooser filter
  int xml = 0;               // 1 XML, 0 text
  int group = 0;             // results group 0..4, or -1: the selection
};

// The command of a code 68..79, null for any other code.
const RESULT_SAVE_COMMAND* result_save_command(int code);

// Case name of the loaded data: with XML data the XML file's name without
// folder and without its last extension; with text data the last folder of
// the data folder path (the path without its final separator).
std::string result_case_name(int xml_data, const char* xml_file, const char* data_folder);
// The same name without the trace result_case_name leaves on the error
// stream: what names the aircraft loaded (the status bar's title).
std::string data_case_name(int xml_data, const char* xml_file, const char* data_folder);

// Stem of a proposed results file: output folder + case name +
// "_DD_MM_YYYY" of the UTC date of when (gmtime_r).
std::string result_file_stem(const char* out_dir, const std::string& case_name, std::time_t when);

// Files of the automatic save, relative to the working folder.
extern const char* const kAutoSaveFolder;   // "./out"
extern const char* const kAutoSaveText;     // "./out/tarn_out.txt"
extern const char* const kAutoSaveXml;      // "./out/tarn_out.xml"

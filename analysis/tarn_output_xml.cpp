// TARN_OUT::SaveXML: the xml_tb results document.
#include <cstdio>
#include <string>

#include "aircraft_data/xml_tb_doc.h"
#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_file.h"
#include "foundation/text_io_locale.h"

namespace {

const char kSource[] = "tarn_output";
const char* const kSetPaths[2] = {"root.Output_1", "root.Output_2"};
const char* const kStatPaths[2] = {"root.Out1stat", "root.Out2stat"};

// Diagnostic lines of the writes of one form: the two stat values, the set
// structs and descriptions, the stat values rewritten as 0.
struct XML_SAVE_LINES {
  int stat[2];
  int set[2];
  int description[2];
  int stat_zero[2];
};
constexpr XML_SAVE_LINES kByModeLines = {{213, 214}, {220, 239}, {221, 240}, {255, 256}};
constexpr XML_SAVE_LINES kByOptionsLines = {{283, 284}, {292, 319}, {293, 320}, {340, 341}};

const char* const kStatCalls[2] = {
    "xml.writeDouble((char*)\"root.Out1stat\", (double)set1stat )",
    "xml.writeDouble((char*)\"root.Out2stat\", (double)set2stat )"};
const char* const kStatZeroCalls[2] = {"xml.writeDouble((char*)\"root.Out1stat\", 0)",
                                       "xml.writeDouble((char*)\"root.Out2stat\", 0)"};
const char* const kSetCalls[2] = {"xml.writeStruct(\"root.Output_1\")",
                                  "xml.writeStruct(\"root.Output_2\")"};
const char* const kDescriptionCalls[2] = {
    "xml.writeString(\"root.Output_1.Description\", OutStruct->Out[0].Name )",
    "xml.writeString(\"root.Output_2.Description\", OutStruct->Out[1].Name )"};

const char* const kNotUpdated[2] = {"TARN_OUT:SaveXML - First set of data not updated.\n",
                                    "TARN_OUT:SaveXML - Second set of data not updated.\n"};
const char* const kWriteError[2] = {"TARN_OUT:SaveXML - Firs set of data writing error!\n",
                                    "TARN_OUT:SaveXML - Second set of data writing error!\n"};
const char* const kMissing[2] = {"TARN_OUT:SaveXML - First set of data does not exist.\n",
                                 "TARN_OUT:SaveXML - Second set of data does not exist.\n"};

// Writes the document through a temporary file renamed over the target;
// false with the reason in error.
bool save_document(XML_TB_DOC& doc, const std::string& name, std::string& error) {
  if (!doc.modified) {
    error = "the document is empty";
    return false;
  }
  RESULT_FILE out;
  bool ok = out.Open(name.c_str());
  if (ok && !doc.document.SaveFile(out.file())) {
    error = name + ": the document could not be written";
    return false;
  }
  ok = ok && out.Commit();
  if (!ok) error = result_file_error();
  return ok;
}

}  // namespace

// The frame shared by both forms. write_sets(doc, outcome, keep_stat, why)
// writes the sets; outcome[i] starts as the result of the stat write and is
// cleared by write_sets on failure, which may give the reason in why[i].
// error gets the reason of a failed save ("" after a success).
template <class WRITE_SETS>
static bool save_xml(const char* path, const int32_t stats[2], const XML_SAVE_LINES& lines, std::string& error,
                     WRITE_SETS write_sets) {
  error.clear();
  if (!path) {
    error = "no file name";
    return false;
  }
  C_NUMERIC_SCOPE c_numbers;
  std::string name(path);
  make_path_dirs(name);

  XML_TB_DOC doc;
  doc.newDocument();
  bool outcome[2];
  for (int i = 0; i < 2; ++i) {
    outcome[i] = xml_field_check(kSource, lines.stat[i], kStatCalls[i],
                                 doc.writeDouble(kStatPaths[i], stats[i]), "Error");
  }
  bool keep_stat[2] = {stats[0] == 1, stats[1] == 1};
  const char* why[2] = {nullptr, nullptr};
  write_sets(doc, outcome, keep_stat, why);
  for (int i = 0; i < 2; ++i) {
    if (keep_stat[i] || stats[i] != 1) continue;
    xml_field_check(kSource, lines.stat_zero[i], kStatZeroCalls[i],
                    doc.writeDouble(kStatPaths[i], 0.0), "Error");
  }

  // A set that could not be written: nothing is saved, the file there
  // before stays as it was.
  for (int i = 0; i < 2 && error.empty(); ++i) {
    if (!outcome[i]) error = why[i] ? why[i] : "a field of the results document could not be written (see TARN.err)";
  }
  if (!error.empty()) {
    std::fprintf(stderr, "File %s could not be saved\n", name.c_str());
    return false;
  }
  if (!save_document(doc, name, error)) {
    std::fprintf(stderr, "File %s could not be saved\n", name.c_str());
    return false;
  }
  std::fprintf(stderr, "Results data were saved into \"%s\" file\n", name.c_str());
  return true;
}

bool TARN_OUT::SaveXML(const char* path, int mode) {
  const int32_t stats[2] = {OutStruct->set1stat, OutStruct->set2stat};
  const XML_SAVE_LINES& lines = kByModeLines;
  return save_xml(path, stats, lines, sSaveError,
                  [&](XML_TB_DOC& doc, bool outcome[2], bool keep_stat[2], const char* why[2]) {
    for (int i = 0; i < 2; ++i) {
      if (stats[i] != 1) continue;
      if (!OutData[i].status) {
        std::fprintf(stderr, "%s", kNotUpdated[i]);
        outcome[i] = false;
        keep_stat[i] = false;
        why[i] = SetFailure(i, false);
        continue;
      }
      bool ok = xml_field_check(kSource, lines.set[i], kSetCalls[i],
                                doc.writeStruct(kSetPaths[i]), "Error");
      ok = xml_field_check(kSource, lines.description[i], kDescriptionCalls[i],
                           doc.writeString(std::string(kSetPaths[i]) + ".Description",
                                           Set(i).Name),
                           "Warning") &&
           ok;
      ok = OutData[i].WriteToXML(Set(i), doc, kSetPaths[i], mode) && ok;
      if (!ok) {
        std::fprintf(stderr, "%s", kWriteError[i]);
        outcome[i] = false;
        keep_stat[i] = false;
        why[i] = SetFailure(i, true);
      }
    }
  });
}

bool TARN_OUT::SaveXML(const char* path, const SAVE_OPTIONS& options) {
  const int32_t stats[2] = {OutStruct->set1stat, OutStruct->set2stat};
  const XML_SAVE_LINES& lines = kByOptionsLines;
  return save_xml(path, stats, lines, sSaveError,
                  [&](XML_TB_DOC& doc, bool outcome[2], bool keep_stat[2], const char* why[2]) {
    for (int i = 0; i < 2; ++i) {
      keep_stat[i] = false;
      if (!options.GetCase(i + 1)) continue;
      if (stats[i] != 1) {
        // A set selected but never computed is skipped, as in the text
        // file: its stat says 0 and the line below says so.
        std::fprintf(stderr, "%s", kMissing[i]);
        continue;
      }
      if (!OutData[i].status) {
        std::fprintf(stderr, "%s", kNotUpdated[i]);
        outcome[i] = false;
        why[i] = SetFailure(i, false);
        continue;
      }
      bool ok = xml_field_check(kSource, lines.set[i], kSetCalls[i],
                                doc.writeStruct(kSetPaths[i]), "Error");
      ok = xml_field_check(kSource, lines.description[i], kDescriptionCalls[i],
                           doc.writeString(std::string(kSetPaths[i]) + ".Description",
                                           Set(i).Name),
                           "Warning") &&
           ok;
      ok = OutData[i].WriteToXML(Set(i), doc, kSetPaths[i], options, i + 1) && ok;
      if (!ok) {
        std::fprintf(stderr, "%s", kWriteError[i]);
        outcome[i] = false;
        why[i] = SetFailure(i, true);
      } else {
        keep_stat[i] = true;
      }
    }
  });
}

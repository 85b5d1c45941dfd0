// TARN_OUT::SaveTXT: the text results file.
#include <cstdio>
#include <ctime>
#include <string>

#include "aircraft_data/xml_util.h"
#include "analysis/tarn_output.h"
#include "analysis/tarn_output_file.h"
#include "foundation/text_io_locale.h"

namespace {

// asctime_r ends its text with a line end, which closes the 'Created at' line; when the time
// cannot be read, the stamp is that line end alone.
void write_header(std::FILE* f) {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  char stamp[64] = "";
  if (localtime_r(&now, &local) == nullptr || asctime_r(&local, stamp) == nullptr) {
    std::snprintf(stamp, sizeof stamp, "\n");
  }
  std::fprintf(f, "\n\tTARN Results\n\tCreated at: %s\n", stamp);
}

// The frame shared by both forms: folders, temporary file, header; then
// the body; then the commit (only when the body succeeded: a failed save
// leaves the file there before) and the closing message. The body returns
// the reason of its failure ("" when it succeeded); error gets the save's.
template <class BODY>
bool save_text(const char* path, std::string& error, BODY body) {
  // Cleared first, so error never keeps a previous save's reason.
  error.clear();
  if (!path) {
    error = "no file name";
    return false;
  }
  // Kept alive to the end of the function, so it spans the header, the body and the commit.
  C_NUMERIC_SCOPE c_numbers;
  std::string name(path);
  // Runs before Open, which checks the target and opens its folder.
  make_path_dirs(name);
  RESULT_FILE out;
  // Open's reason goes both to the error stream and into error.
  if (!out.Open(name.c_str())) {
    std::fprintf(stderr, "TARN_OUT: Can not open %s file\n", name.c_str());
    std::fprintf(stderr, "TARN_OUT: %s\n", result_file_error().c_str());
    std::fflush(stderr);
    error = result_file_error();
    return false;
  }
  write_header(out.file());
  // A non-empty result is the reason a set failed.
  error = body(out.file());
  if (!error.empty()) {
    // A set that could not be written: the file there before stays as it
    // was, as after any other failed save.
    out.Discard();
  } else if (!out.Commit()) {
    std::fprintf(stderr, "TARN_OUT: Can not write %s file\n", name.c_str());
    std::fprintf(stderr, "TARN_OUT: %s\n", result_file_error().c_str());
    error = result_file_error();
  }
  // Exactly one closing line, saved or not, goes to the error stream.
  if (error.empty()) {
    std::fprintf(stderr, "Results data were saved into \"%s\" file\n", name.c_str());
  } else {
    std::fprintf(stderr, "Results were not written properly to %s file\n", name.c_str());
  }
  return error.empty();
}

}  // namespace

// Only a set whose stat is 1 is written; any other stat is skipped without a message. When both
// sets fail, the first set's reason is the one kept.
bool TARN_OUT::SaveTXT(const char* path, int mode) {
  const int32_t set1stat = OutStruct->set1stat;
  const int32_t set2stat = OutStruct->set2stat;
  return save_text(path, sSaveError, [&](std::FILE* f) -> std::string {
    std::string failed;
    if (set1stat == 1) {
      if (!OutData[0].status) {
        std::fprintf(stderr, "TARN_OUT:SaveTXT - First set of data not updated.\n");
        // The second argument tells a set not updated (false) from one whose writing failed
        // (true).
        failed = SetFailure(0, false);
      } else if (!OutData[0].WriteToTXT(Set(0), f, mode)) {
        std::fprintf(stderr, "TARN_OUT:SaveTXT - Firs set of data writing error!\n");
        failed = SetFailure(0, true);
      }
    }
    // Without a second set, the body ends with what the first set gave.
    if (set2stat != 1) return failed;
    if (!OutData[1].status) {
      std::fprintf(stderr, "TARN_OUT:SaveTXT - Second set of data not updated.!\n");
      return failed.empty() ? SetFailure(1, false) : failed;
    }
    if (!OutData[1].WriteToTXT(Set(1), f, mode)) {
      std::fprintf(stderr, "TARN_OUT:SaveTXT - Second set of data writing error!\n");
      return failed.empty() ? SetFailure(1, true) : failed;
    }
    return failed;
  });
}

// Sets come from the options. A selected set whose stat is not 1 is reported but does not fail the
// save, while one not updated or failing to write does.
bool TARN_OUT::SaveTXT(const char* path, const SAVE_OPTIONS& options) {
  const int32_t set1stat = OutStruct->set1stat;
  const int32_t set2stat = OutStruct->set2stat;
  return save_text(path, sSaveError, [&](std::FILE* f) -> std::string {
    std::string failed;
    if (options.GetCase(1)) {
      if (set1stat != 1) {
        std::fprintf(stderr, "TARN_OUT:SaveXML - First set of data does not exist.\n");
      } else if (!OutData[0].status) {
        std::fprintf(stderr, "TARN_OUT:SaveTXT - First set of data not updated!\n");
        failed = SetFailure(0, false);
      } else if (!OutData[0].WriteToTXT(Set(0), f, options, 1)) {
        std::fprintf(stderr, "TARN_OUT:SaveTXT - Firs set of data writing error!\n");
        std::fprintf(f, "Firs set of data writing error!\n");
        failed = SetFailure(0, true);
      }
    }
    // An unselected second set ends the body with the first set's outcome.
    if (!options.GetCase(2)) return failed;
    if (set2stat != 1) {
      std::fprintf(stderr, "TARN_OUT:SaveTXT - Second set of data does not exist!\n");
      return failed;
    }
    if (!OutData[1].status) {
      std::fprintf(stderr, "TARN_OUT:SaveTXT - Second set of data not updated!\n");
      return failed.empty() ? SetFailure(1, false) : failed;
    }
    // The second set's failure reason is returned only when the first set succeeded.
    if (!OutData[1].WriteToTXT(Set(1), f, options, 2)) {
      std::fprintf(stderr, "TARN_OUT:SaveTXT - Second set of data writing error!\n");
      std::fprintf(f, "Second set of data writing error!\n");
      return failed.empty() ? SetFailure(1, true) : failed;
    }
    return failed;
  });
}

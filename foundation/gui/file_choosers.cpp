/*
 * Builds a chooser request from one preset path, split into an initial folder and a preset file,
 * shows it through modal_ui().Chooser and writes the answer into a static buffer, absolute or
 * relative to the current folder. On cancel, failure or an over-long path the buffer gets the
 * preset back and null is returned. A confirmed, non-relative save adds the filter's extension
 * from filter_extension and, when that changed the name, asks replace_confirmed again. choose_dir
 * copies dir_chooser's static result into a new array that ends with a separator.
 */
#include "foundation/gui/file_choosers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include <FL/Fl_File_Icon.H>
#include <FL/filename.H>

#include "foundation/modal_ui.h"
#include "foundation/paths.h"

namespace {

// Caps g_extension: a longer extension is cut to 31 bytes plus the terminator.
constexpr int kExtensionSize = 32;

char g_file_result[kChooserPathSize];
char g_dir_result[kChooserPathSize];
char g_extension[kExtensionSize];
std::string g_chosen_as_given;

void report_failure(const CHOOSER_ANSWER& answer) {
  std::fprintf(stderr, " *** ERROR show() failed:%s\n", answer.error.c_str());
}

// A confirmed save writes the name the user typed: an extension typed is
// kept as it is, and a name without one gets the chosen filter's. True when
// the extension was added (the chooser asked about the name typed, not about
// this one).
bool add_filter_extension(char* result, const char* filter, int filter_index) {
  const char* wanted = filter_extension(filter, filter_index);
  // Nothing is added when the filter has no "*." entry or the name already has an extension.
  if (!*wanted || *path_extension(result)) return false;
  path_set_extension(result, kChooserPathSize, wanted);
  return true;
}

// 0 opens, 1 saves with the chooser's overwrite question, any other value saves without it.
int request_kind(int type) {
  if (type == 0) return CHOOSER_REQUEST::OPEN_FILE;
  if (type == 1) return CHOOSER_REQUEST::SAVE_FILE_CONFIRM;
  return CHOOSER_REQUEST::SAVE_FILE;
}

}  // namespace

bool replace_confirmed(const char* file) {
  // The name exactly as it will be written (no other letter case).
  struct stat st;
  // A null name or one lstat cannot find means there is nothing to replace; lstat looks at a link
  // itself, not its target.
  if (!file || lstat(file, &st) != 0) return true;
  const std::string question = std::string(file) + " already exists.\nDo you want to replace it?";
  // Choice returns the index of the button pressed, and 1 is "Replace".
  return modal_ui().Choice(question, "Cancel", "Replace", nullptr) == 1;
}

char* file_chooser(const char* title, const char* filter, const char* preset, int* index, int relative,
                   int type) {
  // The preset may be a previous result, i.e. this very buffer.
  const std::string preset_text = preset ? preset : "";
  char* result = g_file_result;

  // A relative preset is made absolute against the current folder; with no preset the chooser
  // starts at "./" or "/".
  if (!preset_text.empty()) {
    if (relative)
      fl_filename_absolute(result, kChooserPathSize, preset_text.c_str());
    else
      copy_bounded(result, preset_text.c_str(), kChooserPathSize);
  } else {
    copy_bounded(result, relative ? "./" : "/", kChooserPathSize);
  }

  char folder[kChooserPathSize];
  // The first folder_length bytes (the folder part) go to the chooser as its folder, and the rest
  // of result, from result + folder_length, is its preset file.
  int folder_length = path_dir_length(result);
  copy_bounded(folder, result, static_cast<size_t>(folder_length) + 1);
  slash_to_backslash(folder);

  CHOOSER_REQUEST request;
  request.kind = request_kind(type);
  request.title = title ? title : "";
  request.filter = filter ? filter : "";
  request.folder = folder;
  request.preset_file = result + folder_length;
  request.filter_index = index ? *index : 0;

  CHOOSER_ANSWER answer = modal_ui().Chooser(request);
  // Cleared first, so every return without a choice leaves it empty.
  g_chosen_as_given.clear();
  if (answer.outcome != CHOOSER_ANSWER::CHOSEN) {
    if (answer.outcome == CHOOSER_ANSWER::FAILED) report_failure(answer);
    // The buffer gets the preset back, so a caller still holding an earlier result sees it
    // unchanged.
    copy_bounded(result, preset_text.c_str(), kChooserPathSize);
    return nullptr;
  }

  // A path longer than the buffer is not cut into another name.
  if (answer.path.size() >= static_cast<size_t>(kChooserPathSize)) {
    modal_ui().Alert(answer.path + " is " + std::to_string(answer.path.size()) +
                     " bytes long; a file name may have at most " + std::to_string(kChooserPathSize - 1) +
                     " bytes.");
    copy_bounded(result, preset_text.c_str(), kChooserPathSize);
    return nullptr;
  }
  if (relative) {
    fl_filename_relative(result, kChooserPathSize, answer.path.c_str());
  } else {
    copy_bounded(result, answer.path.c_str(), kChooserPathSize);
    // Only a type 1 save without relative gets the extension; if the user then declines to
    // replace, the preset is restored.
    if (type == 1 && add_filter_extension(result, request.filter.c_str(), answer.filter_index) &&
        !replace_confirmed(result)) {
      copy_bounded(result, preset_text.c_str(), kChooserPathSize);
      return nullptr;
    }
  }
  // The caller's filter index changes only when a path is returned.
  if (index) *index = answer.filter_index;
  slash_to_backslash(result);
  // With relative this keeps the chooser's own path; otherwise it is the written name, extension
  // included.
  g_chosen_as_given = relative ? answer.path : result;
  return result;
}

const std::string& chosen_file_as_given() { return g_chosen_as_given; }

char* choose_file_indexed(const char* title, const char* filter, const char* preset, int* index, int relative,
                          int type) {
  Fl_File_Icon::load_system_icons();
  return file_chooser(title, filter, preset, index, relative, type);
}

char* choose_file(const char* title, const char* filter, const char* preset, int relative, int type) {
  int index = 0;
  return choose_file_indexed(title, filter, preset, &index, relative, type);
}

char* dir_chooser(const char* title, const char* initial, int relative, int allow_new_folder) {
  const std::string initial_text = initial ? initial : "";
  char* result = g_dir_result;
  if (relative)
    fl_filename_absolute(result, kChooserPathSize, initial_text.c_str());
  else
    copy_bounded(result, initial_text.c_str(), kChooserPathSize);
  slash_to_backslash(result);

  CHOOSER_REQUEST request;
  request.kind = allow_new_folder ? CHOOSER_REQUEST::SAVE_DIRECTORY : CHOOSER_REQUEST::DIRECTORY;
  request.title = title ? title : "";
  request.folder = result;

  CHOOSER_ANSWER answer = modal_ui().Chooser(request);
  if (answer.outcome != CHOOSER_ANSWER::CHOSEN) {
    if (answer.outcome == CHOOSER_ANSWER::FAILED) report_failure(answer);
    copy_bounded(result, initial_text.c_str(), kChooserPathSize);
    return nullptr;
  }
  if (relative)
    fl_filename_relative(result, kChooserPathSize, answer.path.c_str());
  else
    copy_bounded(result, answer.path.c_str(), kChooserPathSize);
  slash_to_backslash(result);
  return result;
}

char* choose_dir(const char* title, const char* initial, int relative, int allow_new_folder) {
  // The initial folder may be a previous result of dir_chooser.
  const std::string initial_text = initial ? initial : "";
  const char* chosen = dir_chooser(title, initial_text.c_str(), relative, allow_new_folder);
  if (!chosen) return nullptr;
  // A chosen folder equal to the current one can come back relative as "".
  const std::string folder = *chosen ? chosen : ".";
  size_t length = folder.size();
  // Two extra bytes hold a possible '/' and the terminator: "data" (4 bytes) needs 6 for "data/".
  char* out = new char[length + 2];
  std::memcpy(out, folder.data(), length);
  if (folder.back() != '/' && folder.back() != '\\') out[length++] = '/';
  out[length] = 0;
  slash_to_backslash(out);
  return out;
}

const char* filter_extension(const char* filter, int n) {
  g_extension[0] = 0;
  if (!filter || !filter[0] || !filter[1]) return g_extension;
  int entry = -1;
  // Scanning starts at the second character so p[-1] is valid; only a '.' right after '*' starts
  // an entry. Each entry overwrites g_extension until entry n, so a smaller count leaves the last.
  // For "Text (*.txt)\nAll (*.*)", n 0 gives ".txt", n 1 or more gives ".*".
  for (const char* p = filter + 1; *p; ++p) {
    if (*p != '.' || p[-1] != '*') continue;
    ++entry;
    size_t length = std::strcspn(p, ")\n");
    if (length > kExtensionSize - 1) length = kExtensionSize - 1;
    std::memcpy(g_extension, p, length);
    g_extension[length] = 0;
    if (entry >= n) break;
  }
  return g_extension;
}

// A folder tree copied into another folder, the way the first start fills a
// new data folder with the sample aircraft that come with the program. Runs
// in the calling thread and starts no program; the result says whether the
// copy is complete and, when it is not, what failed where.
#pragma once

#include <string>

struct FOLDER_COPY_RESULT {
  int error = 0;     // 0: everything copied; else the error number of the failure
  std::string path;  // the file or folder at which the copy stopped ("" when complete)
  long files = 0;    // regular files copied
  long folders = 0;  // folders created below the destination
};

// Copies the contents of folder `source` (its files and, recursively, its
// sub-folders, also empty ones) into folder `destination`, which must exist.
// Files already there are overwritten. A symbolic link to a file is copied as
// the file; a link to a folder is not followed (so a loop cannot run away),
// nor are devices, pipes and sockets copied: each is skipped. The copy stops
// at the first failure.
FOLDER_COPY_RESULT copy_folder_tree(const std::string& source, const std::string& destination);

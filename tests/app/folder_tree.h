// A folder tree as a map, for comparing copies: relative path ("/a/b.txt")
// -> the file's bytes, "<folder>" for a folder, "<link>" for a symbolic link.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace tarn_app_test {

using FOLDER_TREE = std::map<std::string, std::string>;

inline void list_folder_tree(const std::string& root, const std::string& relative, FOLDER_TREE& tree) {
  DIR* dir = opendir((root + relative).c_str());
  if (!dir) {
    tree[relative + "/"] = "<unreadable>";
    return;
  }
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string rel = relative + "/" + name;
    struct stat st;
    if (lstat((root + rel).c_str(), &st) != 0) {
      tree[rel] = "<gone>";
    } else if (S_ISLNK(st.st_mode)) {
      tree[rel] = "<link>";
    } else if (S_ISDIR(st.st_mode)) {
      tree[rel] = "<folder>";
      list_folder_tree(root, rel, tree);
    } else {
      tree[rel] = tarn_test::read_file(root + rel);
    }
  }
  closedir(dir);
}

// The tree below root (root itself not listed; a trailing '/' is dropped).
inline FOLDER_TREE folder_tree(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  FOLDER_TREE tree;
  list_folder_tree(root, "", tree);
  return tree;
}

}  // namespace tarn_app_test

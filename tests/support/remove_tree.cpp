/*
 * Removes a folder tree depth-first with nftw: each entry goes after its contents, and links are
 * not followed.
 */
#include <ftw.h>
#include <unistd.h>

#include <cstdio>

namespace {
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
}  // namespace

int tarn_test_remove_tree(const char* path) {
  return nftw(path, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// The recursive folder copy that fills a new data folder with the sample
// aircraft: what arrives, what is skipped, and how a failure is named.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/folder_copy.h"
#include "tests/app/folder_tree.h"
#include "tests/support/test_support.h"

namespace {

using TREE = tarn_app_test::FOLDER_TREE;
using tarn_app_test::folder_tree;

TREE tree_of(const std::string& root) { return folder_tree(root); }

// A small sample folder: files at two depths, an empty folder, a file of
// several buffers' length with every byte value, and a name with blanks.
std::string make_sample(const std::string& stem) {
  // Every check here is EXPECT rather than ASSERT, so a failed setup step is reported but the
  // folder is still returned.
  const std::string src = tarn_test::make_temp_dir(stem);
  EXPECT_EQ(mkdir((src + "/jet").c_str(), 0755), 0);
  EXPECT_EQ(mkdir((src + "/jet/grid").c_str(), 0755), 0);
  EXPECT_EQ(mkdir((src + "/empty").c_str(), 0755), 0);
  EXPECT_TRUE(tarn_test::write_file(src + "/README.md", "samples\n"));
  // The CRLF line ends must survive the copy unchanged, so no text translation may take place.
  EXPECT_TRUE(tarn_test::write_file(src + "/jet/Cx.tab", "1 2\r\n3 4\r\n"));
  EXPECT_TRUE(tarn_test::write_file(src + "/jet/grid/my grid.inp", "PANELS\n"));
  std::string big;
  // Seven is odd, so i * 7 % 256 runs through all 256 byte values in every 256 bytes, for example
  // i = 37 gives 259 % 256 = 3; 200000 bytes span several copy buffers.
  for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 7 % 256);
  EXPECT_TRUE(tarn_test::write_file(src + "/jet/big.bin", big));
  return src;
}

// The sample holds four files (README.md, Cx.tab, my grid.inp, big.bin) and three folders (jet,
// jet/grid, empty), which are the counts the result must report; the destination is given with a
// trailing slash, and the copy must still land directly in it.
TEST(FolderCopy, CopiesEveryFileAndFolderByteForByte) {
  const std::string src = make_sample("copy_src");
  const std::string dst = tarn_test::make_temp_dir("copy_dst");
  const FOLDER_COPY_RESULT r = copy_folder_tree(src, dst + "/");
  EXPECT_EQ(r.error, 0) << r.path;
  EXPECT_EQ(r.path, "");
  EXPECT_EQ(r.files, 4);
  EXPECT_EQ(r.folders, 3);
  // Trees map paths relative to the root to file contents, with folders as "<folder>", so one
  // equality compares names, kinds and bytes at once.
  const TREE expected = tree_of(src);
  EXPECT_EQ(tree_of(dst), expected);
  EXPECT_EQ(expected.at("/empty"), "<folder>");
  EXPECT_EQ(expected.at("/jet/big.bin").size(), 200000u);
}

TEST(FolderCopy, ALinkToAFileIsCopiedAsTheFileALinkToAFolderIsNotFollowed) {
  const std::string src = make_sample("links_src");
  ASSERT_EQ(symlink((src + "/jet/Cx.tab").c_str(), (src + "/Cx_link.tab").c_str()), 0);
  // A link back to the folder itself would copy without end if followed.
  ASSERT_EQ(symlink(src.c_str(), (src + "/jet/loop").c_str()), 0);
  // A dangling link must be skipped without an error, since r.error has to stay 0.
  ASSERT_EQ(symlink((src + "/nowhere").c_str(), (src + "/dangling").c_str()), 0);
  const std::string dst = tarn_test::make_temp_dir("links_dst");
  const FOLDER_COPY_RESULT r = copy_folder_tree(src, dst);
  ASSERT_EQ(r.error, 0) << r.path;
  const TREE copied = tree_of(dst);
  ASSERT_EQ(copied.count("/Cx_link.tab"), 1u);
  EXPECT_EQ(copied.at("/Cx_link.tab"), "1 2\r\n3 4\r\n");  // a plain file now
  EXPECT_EQ(copied.count("/jet/loop"), 0u);
  EXPECT_EQ(copied.count("/dangling"), 0u);
  EXPECT_EQ(copied.at("/jet/grid/my grid.inp"), "PANELS\n");
}

TEST(FolderCopy, ADestinationInsideTheSourceIsNotCopiedIntoItself) {
  const std::string src = make_sample("inside_src");
  // The destination is created inside the source before copying, so the copy would meet it while
  // walking the source.
  const std::string dst = src + "/mine";
  ASSERT_EQ(mkdir(dst.c_str(), 0755), 0);
  const FOLDER_COPY_RESULT r = copy_folder_tree(src, dst);
  ASSERT_EQ(r.error, 0) << r.path;
  TREE expected = tree_of(src);
  const TREE copied = tree_of(dst);
  // Everything of the source but the destination folder and what is now in it.
  for (auto it = expected.begin(); it != expected.end();) {
    // A prefix test drops "/mine" and everything below it, such as "/mine/jet/Cx.tab", from the
    // expected tree.
    if (it->first.rfind("/mine", 0) == 0) it = expected.erase(it);
    else ++it;
  }
  EXPECT_EQ(copied, expected);
}

// One failure setup: the label that selects the setup below, the errno the copy must report, and
// the path it must name.
struct FAILURE_CASE {
  const char* what;
  int error;
  // Which path the result must name: "source", "destination" or a path
  // below the destination.
  const char* named;
};

class FolderCopyFailure : public testing::TestWithParam<FAILURE_CASE> {};

TEST_P(FolderCopyFailure, StopsAndNamesTheErrorAndThePath) {
  const FAILURE_CASE& c = GetParam();
  const std::string src = make_sample("fail_src");
  const std::string base = tarn_test::make_temp_dir("fail_dst");
  std::string source = src, destination = base + "/data";
  const std::string what = c.what;
  if (what == "missing source") {
    source = src + "/absent";
    // The destination exists here, so the missing source is the only fault.
    ASSERT_EQ(mkdir(destination.c_str(), 0755), 0);
  } else if (what == "missing destination") {
    // nothing made: the destination must exist
  } else if (what == "destination is a file") {
    ASSERT_TRUE(tarn_test::write_file(destination, "x"));
  } else if (what == "folder where a file goes") {
    ASSERT_EQ(mkdir(destination.c_str(), 0755), 0);
    // A folder named README.md blocks the sample's file of that name, which must give EISDIR and
    // name the path below the destination.
    ASSERT_EQ(mkdir((destination + "/README.md").c_str(), 0755), 0);
  } else if (what == "file where a folder goes") {
    ASSERT_EQ(mkdir(destination.c_str(), 0755), 0);
    // A file named jet blocks the sample's folder, which must give EEXIST.
    ASSERT_TRUE(tarn_test::write_file(destination + "/jet", "x"));
  }
  const FOLDER_COPY_RESULT r = copy_folder_tree(source, destination);
  EXPECT_EQ(r.error, c.error);
  const std::string named = c.named;
  // A named value other than "source" or "destination" is appended to the destination, so "/jet"
  // expects base + "/data/jet".
  const std::string expected_path = named == "source"        ? source
                                    : named == "destination" ? destination
                                                             : destination + named;
  EXPECT_EQ(r.path, expected_path);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderCopyFailure,
                         testing::Values(FAILURE_CASE{"missing source", ENOENT, "source"},
                                         FAILURE_CASE{"missing destination", ENOENT, "destination"},
                                         FAILURE_CASE{"destination is a file", ENOTDIR, "destination"},
                                         FAILURE_CASE{"folder where a file goes", EISDIR, "/README.md"},
                                         FAILURE_CASE{"file where a folder goes", EEXIST, "/jet"}),
                         [](const testing::TestParamInfo<FAILURE_CASE>& info) {
                           std::string name;
                           // Test names take only letters and digits, so each other character
                           // becomes an underscore: "missing source" becomes "missing_source".
                           for (char ch : std::string(info.param.what)) name += isalnum(ch) ? ch : '_';
                           return name;
                         });

}  // namespace

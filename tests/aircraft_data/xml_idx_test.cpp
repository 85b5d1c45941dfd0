// Every element of the XML sample with its idx attribute left out, empty or
// "2", read through TARN_DATA::ReadXml: a lookup by idx "1" finds nothing,
// and what the load says (its refusal, its notes, the second set's refusal)
// names that element at its own line as present and not read, never as
// missing nor at its parent's line. The consequence is the one of an
// element that cannot be read: a default with a note, or the refusal.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const std::string kSample = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";

// One element of the file as its text shows it.
struct ELEMENT {
  std::string path;    // dotted, from root
  int line = 0;        // of its opening tag
  std::size_t at = 0;  // offset of its opening tag
  std::size_t end = 0; // offset of the '>' that ends the tag
};

// The elements of an xml_tb file in document order (the layout holds no '<'
// inside a text).
std::vector<ELEMENT> elements_of(const std::string& text) {
  std::vector<ELEMENT> found;
  std::vector<std::string> open;
  int line = 1;
  std::size_t counted = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    for (; counted < at; ++counted) line += text[counted] == '\n';
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    if (text[at + 1] == '?') continue;
    if (text[at + 1] == '/') {
      if (!open.empty()) open.pop_back();
      continue;
    }
    const std::size_t name_end = text.find_first_of(" \t\r\n/>", at + 1);
    const std::string name = text.substr(at + 1, name_end - at - 1);
    std::string path;
    for (const std::string& o : open) path += o + ".";
    found.push_back({path + name, line, at, end});
    if (text[end - 1] != '/') open.push_back(name);
  }
  return found;
}

// What a load says: its refusal, its notes and the second set's refusal,
// one a line.
struct SAID {
  int result = 0;
  std::string text;
};

SAID load(const std::string& path, const std::string& xml) {
  EXPECT_TRUE(tarn_test::write_file(path, xml));
  auto data = std::make_unique<TARN_DATA>();
  CaptureStderr();
  SAID said;
  said.result = data->ReadXml(path.c_str());
  GetCapturedStderr();
  said.text = data->sLoadError + "\n";
  for (const std::string& note : data->sLoadNotes) said.text += note + "\n";
  said.text += data->sAero2Refusal + "\n";
  return said;
}

struct MUTATION {
  const char* what;
  const char* attribute;  // in place of idx="1"
  const char* named;      // how the element is named
};

const MUTATION kMutations[] = {
    {"without_idx", "", "has no idx attribute"},
    {"idx_empty", " idx=\"\"", "has idx \"\""},
    {"idx_2", " idx=\"2\"", "has idx \"2\""},
};

// The groups the sample's sets never read: the first set has one table per
// coefficient (no compact matrices), the second the compact matrices (no
// SepChar tables).
bool never_read(const std::string& path) {
  for (const char* group : {"root.Aero.Tables", "root.Aero2.SepChar"}) {
    const std::string g = group;
    if (path == g || path.rfind(g + ".", 0) == 0) return true;
  }
  return false;
}

void PrintTo(const MUTATION& m, std::ostream* os) { *os << m.what; }

// One test per mutation, so the three sweeps run side by side.
class XmlIdx : public testing::TestWithParam<MUTATION> {};

TEST_P(XmlIdx, EveryElementReadIsNamedAtItsOwnLineAndNeverCalledMissing) {
  const MUTATION& m = GetParam();
  const std::string sample = tarn_test::read_file(kSample);
  const std::string folder = tarn_test::make_temp_dir(std::string("xml_idx_") + m.what);
  const SAID as_is = load(folder + "/sample.xml", sample);
  ASSERT_EQ(as_is.result, 0) << as_is.text;

  const std::vector<ELEMENT> elements = elements_of(sample);
  ASSERT_GT(elements.size(), 300u);
  int named = 0;
  for (const ELEMENT& e : elements) {
    SCOPED_TRACE(e.path + " (line " + std::to_string(e.line) + ")");
    const std::string tag = sample.substr(e.at, e.end - e.at);
    const std::size_t idx = tag.find(" idx=\"1\"");
    ASSERT_NE(idx, std::string::npos);
    std::string text = sample;
    text.replace(e.at + idx, 8, m.attribute);
    const SAID said = load(folder + "/edited.xml", text);
    if (never_read(e.path)) {
      // Not looked up: nothing changes.
      EXPECT_EQ(said.result, as_is.result);
      EXPECT_EQ(said.text, as_is.text);
      continue;
    }
    ++named;
    const std::string own = "line " + std::to_string(e.line) + ": " + e.path + " " + m.named +
                            ": it is present, but a lookup by idx \"1\" finds nothing, so what it holds is not read";
    EXPECT_NE(said.text.find(own), std::string::npos) << said.text;
    EXPECT_EQ(said.text.find(" is missing"), std::string::npos) << said.text;
    EXPECT_EQ(said.text.find(" holds no "), std::string::npos) << said.text;
    EXPECT_EQ(said.text.find("Cannot read from field"), std::string::npos) << said.text;
  }
  // Every element but those of the unread groups was tried.
  EXPECT_GT(named, 300);
}

INSTANTIATE_TEST_SUITE_P(Mutations, XmlIdx, testing::ValuesIn(kMutations),
                         [](const testing::TestParamInfo<MUTATION>& info) { return std::string(info.param.what); });

}  // namespace

/*
 * Tests XML_TB_DOC, which reads and writes fields named by dotted paths such as
 * "root.LandGear.NWheels" in an XML tree whose elements carry size ("rows cols"), idx and type
 * attributes; XML_TB_FIELD, the record findField returns, is tested too. Tests either start a tree
 * with newDocument or load a fixture. They write through writeDouble, writeVector, writeString,
 * writeStruct, writeCellStrings and setField, then check the record, the TinyXML elements or the
 * exact saved text. The numeric locale is global to the process, so CommaLocale always sets it
 * back to "C" when it ends.
 */
#include "aircraft_data/xml_tb_doc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using tarn_test::fixture;
using tarn_test::make_temp_dir;
using tarn_test::read_file;
using tarn_test::write_file;

// Makes a comma-decimal numeric locale current for the scope (the first of
// a few common ones that this machine has); back to "C" at the end. The
// test environment provides de_DE.UTF-8 (scripts/install-deps.sh), so a
// machine without any of them fails the test instead of passing unchecked.
class CommaLocale {
 public:
  // Takes the first name that setlocale accepts, then checks the decimal point itself rather than
  // the name. On failure it goes back to "C" and records a non-fatal failure, so the rest of the
  // test still runs under "C".
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "pl_PL.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8", "it_IT.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name)) break;
    }
    // localeconv reports the LC_NUMERIC category just set, so this checks the separator that
    // printf-style and strtod-style calls will actually use.
    active_ = std::string(std::localeconv()->decimal_point) == ",";
    if (!active_) {
      std::setlocale(LC_NUMERIC, "C");
      ADD_FAILURE() << "no comma-decimal locale installed (run scripts/install-deps.sh)";
    }
  }
  // Sets "C", not whichever locale was current before construction, so the tests assume "C" as
  // their baseline.
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// The attributes of an element as "name=value" in document order.
std::vector<std::string> attributes_of(const TiXmlElement* e) {
  // TinyXML keeps attributes in the order they were parsed or added, so comparing these vectors
  // checks order as well as values.
  std::vector<std::string> out;
  for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
    out.push_back(std::string(a->Name()) + "=" + a->Value());
  }
  return out;
}

// Counts element children only; text, comments and other nodes are skipped by the element
// iterators.
int child_elements(const TiXmlElement* e) {
  int n = 0;
  for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) ++n;
  return n;
}

// Uses EXPECT because ASSERT cannot return from a non-void function; after a failed load the empty
// object is still returned and later checks fail.
XML_TB_DOC loaded_fixture(const char* name) {
  XML_TB_DOC doc;
  EXPECT_TRUE(doc.load(fixture(std::string("aircraft_data/xml/") + name)));
  return doc;
}

// The exact text that newDocument followed by save produces; it also serves as a small input file.
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" ?>\n"
    "<root xml_tb_version=\"3.2.1\" idx=\"1\" type=\"struct\" size=\"1 1\" />\n";

}  // namespace

// ------------------------------------------------------------ document life

TEST(XmlTbDoc, NewDocumentSavedAndReloaded) {
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc;
  doc.newDocument();
  // A fresh tree counts as modified, which is what lets it be saved before anything is written.
  EXPECT_TRUE(doc.modified);
  ASSERT_TRUE(doc.save(dir + "/empty.xml"));
  EXPECT_EQ(read_file(dir + "/empty.xml"), kEmptyDocument);

  XML_TB_DOC back;
  ASSERT_TRUE(back.load(dir + "/empty.xml"));
  EXPECT_TRUE(back.loaded);
  // Loading clears the flag, so a loaded and unchanged document refuses to save.
  EXPECT_FALSE(back.modified);
  XML_TB_FIELD top = back.findField("root", "1");
  ASSERT_NE(top.element, nullptr);
  // The root's attribute order here (xml_tb_version first) differs from the size, idx, type order
  // that new child elements get.
  EXPECT_EQ(attributes_of(top.element),
            (std::vector<std::string>{"xml_tb_version=3.2.1", "idx=1", "type=struct", "size=1 1"}));
  EXPECT_EQ(top.type, "struct");
  EXPECT_EQ(top.rows, 1);
  EXPECT_EQ(top.cols, 1);
  EXPECT_EQ(top.idx, 1);
  EXPECT_EQ(child_elements(top.element), 0);
  // Loaded and unchanged: nothing is written.
  EXPECT_FALSE(back.save(dir + "/again.xml"));
  EXPECT_EQ(read_file(dir + "/again.xml"), "");
}

// Checks that a second newDocument replaces the tree instead of adding a second top element beside
// the first.
TEST(XmlTbDoc, NewDocumentTwiceHoldsOneTopElement) {
  XML_TB_DOC doc;
  doc.newDocument();
  ASSERT_TRUE(doc.writeStruct("root.A"));
  doc.newDocument();
  EXPECT_EQ(doc.findField("root.A", "1").element, nullptr);
  int tops = 0;
  for (const TiXmlElement* e = doc.document.FirstChildElement(); e; e = e->NextSiblingElement()) {
    ++tops;
  }
  EXPECT_EQ(tops, 1);
}

// A default-constructed object has no tree at all: lookups find nothing, writes fail and modified
// stays false, so save refuses.
TEST(XmlTbDoc, EmptyObjectFindsNothingAndSavesNothing) {
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc;
  EXPECT_EQ(doc.findField("root", "1").element, nullptr);
  EXPECT_FALSE(doc.writeStruct("root.A"));
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc.save(dir + "/x.xml"));
  EXPECT_EQ(read_file(dir + "/x.xml"), "");
}

// A missing file, a malformed file and an empty path. Each object first gets a tree from
// newDocument, so a failed load must also discard that tree: readDouble("root") fails afterwards.
TEST(XmlTbDoc, FailedLoadsLeaveTheObjectEmpty) {
  const std::string dir = make_temp_dir("xml");
  for (const std::string& path :
       {dir + "/missing.xml", fixture("aircraft_data/xml/malformed.xml"), std::string()}) {
    SCOPED_TRACE(path);
    XML_TB_DOC doc;
    doc.newDocument();
    EXPECT_FALSE(doc.load(path));
    EXPECT_FALSE(doc.loaded);
    EXPECT_FALSE(doc.modified);
    double v = -1;
    EXPECT_FALSE(doc.readDouble("root", v));
    EXPECT_FALSE(doc.save(dir + "/out.xml"));
  }
}

TEST(XmlTbDoc, SaveWithoutPathUsesTheLoadedNameAndReportsOpenFailure) {
  const std::string dir = make_temp_dir("xml");
  const std::string path = dir + "/data.xml";
  ASSERT_TRUE(write_file(path, kEmptyDocument));
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(path));
  ASSERT_TRUE(doc.writeDouble("root.X", 2));
  // With no argument, save uses the path that load was given.
  ASSERT_TRUE(doc.save());
  EXPECT_NE(read_file(path).find("<X size=\"1 1\" idx=\"1\" type=\"double\">2</X>"),
            std::string::npos);
  EXPECT_TRUE(doc.modified);  // never cleared by a save
  // A directory that does not exist makes the open fail, and save reports false.
  EXPECT_FALSE(doc.save(dir + "/no/such/folder/data.xml"));

  XML_TB_DOC fresh;
  fresh.newDocument();
  EXPECT_FALSE(fresh.save());  // never loaded: no name to save under
}

// Loads the same layout fixture once with LF and once with CR LF line ends; every field text must
// match and hold no '\r'.
TEST(XmlTbDoc, CrLfFileReadsLikeLfFile) {
  const std::string dir = make_temp_dir("xml");
  const std::string crlf = dir + "/crlf.xml";
  ASSERT_TRUE(write_file(crlf, tarn_test::to_crlf(read_file(fixture("aircraft_data/xml/layout.xml")))));
  XML_TB_DOC lf = loaded_fixture("layout.xml");
  XML_TB_DOC cr;
  ASSERT_TRUE(cr.load(crlf));
  for (const char* path : {"root.LandGear.Table", "root.LandGear.Name", "root.LandGear.NWheels"}) {
    SCOPED_TRACE(path);
    XML_TB_FIELD a = lf.findField(path, "1");
    XML_TB_FIELD b = cr.findField(path, "1");
    ASSERT_NE(b.element, nullptr);
    EXPECT_EQ(a.value_text, b.value_text);
    EXPECT_EQ(b.value_text.find('\r'), std::string::npos);
  }
}

// The file on disk is "Plane.XML" but load is given "plane.xml"; the test expects the name to
// match whatever its letter case.
TEST(XmlTbDoc, FileMadeOnWindowsLoadsWhateverTheLetterCase) {
  const std::string dir = make_temp_dir("xml");
  ASSERT_TRUE(write_file(dir + "/Plane.XML", kEmptyDocument));
  XML_TB_DOC doc;
  EXPECT_TRUE(doc.load(dir + "/plane.xml"));
  EXPECT_NE(doc.findField("root", "1").element, nullptr);
}

// ------------------------------------------------------------ layout

TEST(XmlTbDoc, ExampleTreeIsWrittenInTheLayout) {
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc;
  doc.newDocument();
  ASSERT_TRUE(doc.writeStruct("root.LandGear"));
  ASSERT_TRUE(doc.writeDouble("root.LandGear.NWheels", 2));
  // Rows (1.5, 2, 3) and (4, 5, 6.25), column by column.
  ASSERT_TRUE(doc.writeVector("root.LandGear.Table", {1.5, 4, 2, 5, 3, 6.25}, 2, 3));
  ASSERT_TRUE(doc.writeStruct("root.Output_1"));
  ASSERT_TRUE(doc.writeString("root.Output_1.Description", "First set"));
  ASSERT_TRUE(doc.save(dir + "/tree.xml"));
  // Shows the layout: four spaces of indent per level, size, idx and type order for new elements,
  // and each matrix value followed by a space, column after column.
  EXPECT_EQ(read_file(dir + "/tree.xml"),
            "<?xml version=\"1.0\" ?>\n"
            "<root xml_tb_version=\"3.2.1\" idx=\"1\" type=\"struct\" size=\"1 1\">\n"
            "    <LandGear size=\"1 1\" idx=\"1\" type=\"struct\">\n"
            "        <NWheels size=\"1 1\" idx=\"1\" type=\"double\">2</NWheels>\n"
            "        <Table size=\"2 3\" idx=\"1\" type=\"double\">1.5 4 2 5 3 6.25 </Table>\n"
            "    </LandGear>\n"
            "    <Output_1 size=\"1 1\" idx=\"1\" type=\"struct\">\n"
            "        <Description size=\"1 9\" idx=\"1\" type=\"char\">First set</Description>\n"
            "    </Output_1>\n"
            "</root>\n");
}

// Each case is setField(type, text, rows, cols) and the size it produces. A double with both
// counts given keeps them; a zero count becomes 1 here ("7" gives "1 1"). A char field is "1 n"
// with n the byte count of its text ("First set" gives "1 9", two bytes give "1 2"), whatever rows
// and cols say. Cell gives "1 0"; struct, an empty type and an unknown type give "1 1".
TEST(XmlTbDoc, SizeRuleOfEveryType) {
  struct Case {
    const char* type;
    const char* text;
    int rows, cols;
    const char* size;
  };
  const Case cases[] = {
      {"double", "1 2 3 4 5 6 ", 2, 3, "2 3"},  {"double", "7", 0, 0, "1 1"},
      {"double", "1 2 3 ", 0, 3, "1 3"},        {"double", "1 2 ", 2, 0, "2 1"},
      {"char", "First set", 5, 5, "1 9"},       {"char", "", 0, 0, "1 0"},
      {"char", "\xC3\x9C", 0, 0, "1 2"},        {"char", nullptr, 0, 0, "1 0"},
      {"cell", nullptr, 4, 4, "1 0"},           {"struct", nullptr, 4, 4, "1 1"},
      {"", nullptr, 3, 3, "1 1"},               {"matrix", "1", 3, 3, "1 1"},
  };
  XML_TB_DOC doc;
  doc.newDocument();
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = "root.F" + std::to_string(++n);
    SCOPED_TRACE(path + " " + c.type);
    ASSERT_TRUE(doc.setField(path, c.text, c.type, c.rows, c.cols, "1"));
    XML_TB_FIELD f = doc.findField(path, "1");
    ASSERT_NE(f.element, nullptr);
    // A newly created element always gets size, idx, type in this order.
    EXPECT_EQ(attributes_of(f.element),
              (std::vector<std::string>{std::string("size=") + c.size, "idx=1",
                                        std::string("type=") + c.type}));
  }
}

// Text is six significant digits in the style of printf %g, and reading gives back the rounded
// value: 1234567 is written "1.23457e+06" and reads as 1234570, and 999999.6 rounds up to "1e+06".
TEST(XmlTbDoc, NumberFormatSixSignificantDigitsInEveryLocale) {
  struct Case {
    double value;
    const char* text;
    double read_back;
  };
  const Case cases[] = {
      {0.1, "0.1", 0.1},
      {3.14159265, "3.14159", 3.14159},
      {100000, "100000", 100000},
      {1234567, "1.23457e+06", 1234570},
      {0.00001, "1e-05", 1e-05},
      {0.0001, "0.0001", 0.0001},
      {999999.6, "1e+06", 1e+06},
      {123456.7, "123457", 123457},
      {-2.5, "-2.5", -2.5},
      {0, "0", 0},
      {1e100, "1e+100", 1e100},
  };
  // The second pass repeats every case under a comma locale; the written text must still use '.'.
  for (bool comma : {false, true}) {
    // Held in a pointer so the locale lasts for the whole iteration and is set back to "C" when it
    // ends.
    std::unique_ptr<CommaLocale> locale;
    if (comma) locale.reset(new CommaLocale);
    XML_TB_DOC doc;
    doc.newDocument();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (comma ? " (comma locale)" : " (C locale)"));
      EXPECT_EQ(xml_tb_format_number(c.value), c.text);
      // Writing the same path again rewrites the one element, so findField always sees the value
      // just written.
      ASSERT_TRUE(doc.writeDouble("root.N", c.value));
      XML_TB_FIELD f = doc.findField("root.N", "1");
      EXPECT_EQ(f.value_text, c.text);
      EXPECT_EQ(f.size_text, "1 1");
      double back = -7;
      ASSERT_TRUE(doc.readDouble("root.N", back));
      EXPECT_DOUBLE_EQ(back, c.read_back);
    }
    // A matrix written and read under the same locale.
    ASSERT_TRUE(doc.writeVector("root.M", {0.5, -1.25, 3.14159265}, 1, 3));
    EXPECT_EQ(doc.findField("root.M", "1").value_text, "0.5 -1.25 3.14159 ");
    std::vector<double> v;
    int r = 0, c = 0;
    ASSERT_TRUE(doc.readVector("root.M", v, r, c));
    EXPECT_EQ(v, (std::vector<double>{0.5, -1.25, 3.14159}));
  }
}

// Under a comma locale, the saved file must hold '.' and the reloaded value must parse it back as
// 3.14159.
TEST(XmlTbDoc, CommaLocaleFileRoundTrip) {
  const std::string dir = make_temp_dir("xml");
  CommaLocale locale;
  XML_TB_DOC doc;
  doc.newDocument();
  ASSERT_TRUE(doc.writeDouble("root.Pi", 3.14159265));
  ASSERT_TRUE(doc.save(dir + "/pi.xml"));
  EXPECT_NE(read_file(dir + "/pi.xml").find(">3.14159</Pi>"), std::string::npos);
  XML_TB_DOC back;
  ASSERT_TRUE(back.load(dir + "/pi.xml"));
  double pi = 0;
  ASSERT_TRUE(back.readDouble("root.Pi", pi));
  EXPECT_DOUBLE_EQ(pi, 3.14159);
}

// ------------------------------------------------------------ matrices

TEST(XmlTbDoc, MatrixRoundTripKeepsColumnOrderInTheFile) {
  // readVector returns values in file order, column after column. readMatrix returns them row
  // after row together with the shape: file "1 4 2 5 3 6" of size 2 3 gives 1 2 3 4 5 6.
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc;
  doc.newDocument();
  // Row-major 2 x 3 matrix (1 2 3 / 4 5 6) handed in column order.
  ASSERT_TRUE(doc.writeVector("root.T", {1, 4, 2, 5, 3, 6}, 2, 3));
  ASSERT_TRUE(doc.writeVector("root.Col", {7, 8, 9}, 3, 1));
  ASSERT_TRUE(doc.writeVector("root.Row", {7, 8, 9}, 1, 3));
  ASSERT_TRUE(doc.save(dir + "/m.xml"));
  XML_TB_DOC back;
  ASSERT_TRUE(back.load(dir + "/m.xml"));

  std::vector<double> v;
  int rows = 0, cols = 0;
  bool complete = false;
  ASSERT_TRUE(back.readVector("root.T", v, rows, cols, &complete));
  EXPECT_EQ(v, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  // complete is true because the file holds exactly rows times cols numbers.
  EXPECT_TRUE(complete);
  ASSERT_TRUE(back.readMatrix("root.T", v, rows, cols, &complete));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(complete);

  struct Shape {
    const char* path;
    int rows, cols;
  };
  // For a single column or a single row the two orders coincide, so both give 7 8 9.
  for (const Shape& s : {Shape{"root.Col", 3, 1}, Shape{"root.Row", 1, 3}}) {
    SCOPED_TRACE(s.path);
    ASSERT_TRUE(back.readMatrix(s.path, v, rows, cols));
    EXPECT_EQ(rows, s.rows);
    EXPECT_EQ(cols, s.cols);
    EXPECT_EQ(v, (std::vector<double>{7, 8, 9}));
  }
}

// Any run of spaces, tabs, CR, LF or blank lines separates numbers. "1 2 3 4" in a 2 by 2 field is
// column order, so readMatrix gives rows (1 3) and (2 4).
TEST(XmlTbDoc, NumbersAreReadInAnyLayout) {
  XML_TB_DOC doc;
  doc.newDocument();
  ASSERT_TRUE(doc.setField("root.T", "  1\t2\r\n3\n\n4 ", "double", 2, 2, "1"));
  std::vector<double> v;
  int rows = 0, cols = 0;
  ASSERT_TRUE(doc.readMatrix("root.T", v, rows, cols));
  EXPECT_EQ(v, (std::vector<double>{1, 3, 2, 4}));

  XML_TB_DOC file = loaded_fixture("layout.xml");
  ASSERT_TRUE(file.readMatrix("root.LandGear.Table", v, rows, cols));
  EXPECT_EQ(v, (std::vector<double>{1.5, 2, 3, 4, 5, 6.25}));
}

// ------------------------------------------------------------ writers

TEST(XmlTbDoc, WritingBelowAMissingParentFailsUntilWriteStruct) {
  // A write needs every parent up to the last component to exist already; a failed write adds no
  // child.
  XML_TB_DOC doc;
  doc.newDocument();
  EXPECT_FALSE(doc.writeDouble("root.LandGear.NWheels", 2));
  EXPECT_EQ(child_elements(doc.findField("root", "1").element), 0);
  EXPECT_FALSE(doc.writeStruct("root.A.B"));  // intermediate levels are never created
  EXPECT_EQ(child_elements(doc.findField("root", "1").element), 0);
  ASSERT_TRUE(doc.writeStruct("root.LandGear"));
  EXPECT_TRUE(doc.writeDouble("root.LandGear.NWheels", 2));
  double v = 0;
  EXPECT_TRUE(doc.readDouble("root.LandGear.NWheels", v));
  EXPECT_EQ(v, 2);
}

// None of these writes succeeds, so modified stays false and save still refuses.
TEST(XmlTbDoc, FailedWriteOnALoadedDocumentChangesNothing) {
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc = loaded_fixture("layout.xml");
  // Missing parent, empty path, no '.', empty components, empty new name.
  for (const char* path : {"root.Missing.X", "", "NoDot", "root..X", "root.LandGear."}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(doc.writeDouble(path, 1));
    EXPECT_FALSE(doc.writeStruct(path));
  }
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc.save(dir + "/out.xml"));
}

// Empty components, a leading dot, a path not starting at root, a wrong letter case and a path
// going below a leaf element all fail, and v stays untouched.
TEST(XmlTbDoc, PathsWithEmptyComponentsMatchNothing) {
  XML_TB_DOC doc = loaded_fixture("layout.xml");
  double v = -1;
  for (const char* path : {"root..LandGear", "root.LandGear.", ".root", "", "LandGear",
                           "root.landgear.NWheels", "root.LandGear.NWheels.X"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(doc.readDouble(path, v));
  }
  EXPECT_EQ(v, -1);
}

// Rewriting keeps the loaded element's attribute order (type, idx, size) and only updates its
// values; it also sets modified.
TEST(XmlTbDoc, RewriteChangesTheFirstElementInPlaceAndKeepsAttributeOrder) {
  XML_TB_DOC doc = loaded_fixture("layout.xml");
  ASSERT_TRUE(doc.writeDouble("root.LandGear.NWheels", 5));
  XML_TB_FIELD f = doc.findField("root.LandGear.NWheels", "1");
  EXPECT_EQ(attributes_of(f.element),
            (std::vector<std::string>{"type=double", "idx=1", "size=1 1"}));
  EXPECT_EQ(f.value_text, "5");
  EXPECT_TRUE(doc.modified);
  // Two siblings of the same name and idx: the first one is used.
  double v = 0;
  ASSERT_TRUE(doc.readDouble("root.LandGear.Twin", v));
  EXPECT_EQ(v, 7);
  ASSERT_TRUE(doc.writeDouble("root.LandGear.Twin", 70));
  ASSERT_TRUE(doc.readDouble("root.LandGear.Twin", v));
  EXPECT_EQ(v, 70);
  const TiXmlElement* second =
      doc.findField("root.LandGear.Twin", "1").element->NextSiblingElement("Twin");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetText(), "8");
  // A rewrite as a matrix changes the size.
  ASSERT_TRUE(doc.writeVector("root.LandGear.NWheels", {1, 2}, 2, 1));
  EXPECT_EQ(doc.findField("root.LandGear.NWheels", "1").size_text, "2 1");
}

// The idx argument must match at every level of the path, root included, and it is compared as
// text. So "2" finds nothing under a root with idx "1", and "01" never matches "1".
TEST(XmlTbDoc, OtherIdxTextNeverFindsAndAlwaysAppends) {
  XML_TB_DOC doc = loaded_fixture("layout.xml");
  // An element with idx "2" exists, but "root" has idx "1".
  EXPECT_EQ(doc.findField("root.LandGear.Other", "2").element, nullptr);
  EXPECT_EQ(doc.findField("root.LandGear.Other", "1").element, nullptr);
  EXPECT_EQ(doc.findField("root.LandGear.NWheels", "01").element, nullptr);
  const int before = child_elements(doc.findField("root.LandGear", "1").element);
  // No existing element can match idx "3", so each setField appends a new child at the end of the
  // group; two calls give two children.
  ASSERT_TRUE(doc.setField("root.LandGear.Extra", "1", "double", 0, 0, "3"));
  ASSERT_TRUE(doc.setField("root.LandGear.Extra", "2", "double", 0, 0, "3"));
  const TiXmlElement* group = doc.findField("root.LandGear", "1").element;
  EXPECT_EQ(child_elements(group), before + 2);
  const TiXmlElement* last = group->LastChild()->ToElement();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(attributes_of(last), (std::vector<std::string>{"size=1 1", "idx=3", "type=double"}));
  EXPECT_STREQ(last->GetText(), "2");
}

TEST(XmlTbDoc, StringsAndTypeMismatches) {
  XML_TB_DOC doc;
  doc.newDocument();
  // An empty string gets size "1 0" and reads back as empty, replacing the previous contents of
  // text.
  ASSERT_TRUE(doc.writeString("root.Empty", ""));
  EXPECT_EQ(doc.findField("root.Empty", "1").size_text, "1 0");
  std::string text = "old";
  ASSERT_TRUE(doc.readString("root.Empty", text));
  EXPECT_EQ(text, "");

  // Markup characters and printf-style sequences go through escaping on write and come back
  // unchanged.
  ASSERT_TRUE(doc.writeString("root.Name", "Nose & <gear> 100%s"));
  ASSERT_TRUE(doc.readString("root.Name", text));
  EXPECT_EQ(text, "Nose & <gear> 100%s");

  double v = -1;
  ASSERT_TRUE(doc.readDouble("root.Name", v));  // a "char" element reads as 0
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(doc.writeVector("root.M", {9.5, 8, 7}, 3, 1));
  ASSERT_TRUE(doc.readDouble("root.M", v));  // first value of a matrix
  EXPECT_EQ(v, 9.5);
  ASSERT_TRUE(doc.writeStruct("root.S"));
  ASSERT_TRUE(doc.readString("root.S", text));  // a structure has no text
  EXPECT_EQ(text, "");

  // Missing: outputs untouched.
  text = "kept";
  // Outputs are set to known values so the following checks show that a failed read leaves all of
  // them untouched.
  v = 4;
  std::vector<double> list{1};
  int rows = 9, cols = 9;
  EXPECT_FALSE(doc.readString("root.Nope", text));
  EXPECT_FALSE(doc.readDouble("root.Nope", v));
  EXPECT_FALSE(doc.readMatrix("root.Nope", list, rows, cols));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(v, 4);
  EXPECT_EQ(list, std::vector<double>{1});
  EXPECT_EQ(rows, 9);
  EXPECT_EQ(cols, 9);
}

// ------------------------------------------------------------ cells

TEST(XmlTbDoc, CellsNumberTheirItems) {
  // A cell holds one "item" child per string, numbered from idx 1, with size "1 n"; an empty
  // string still gets its own item.
  XML_TB_DOC doc;
  doc.newDocument();
  ASSERT_TRUE(doc.writeCellStrings("root.C", {"one", "two", ""}));
  XML_TB_FIELD cell = doc.findField("root.C", "1");
  EXPECT_EQ(cell.size_text, "1 3");
  EXPECT_EQ(cell.type, "cell");
  std::vector<std::string> idx;
  for (const TiXmlElement* e = cell.element->FirstChildElement(); e; e = e->NextSiblingElement()) {
    EXPECT_STREQ(e->Value(), "item");
    idx.push_back(e->Attribute("idx"));
  }
  EXPECT_EQ(idx, (std::vector<std::string>{"1", "2", "3"}));
  // readCellStrings replaces the vector's contents; "stale" does not survive.
  std::vector<std::string> texts{"stale"};
  ASSERT_TRUE(doc.readCellStrings("root.C", texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_TRUE(doc.writeCellStrings("root.E", {}));
  EXPECT_EQ(doc.findField("root.E", "1").size_text, "1 0");
  // Neither call creates missing levels: appendCellString needs the cell to exist and
  // writeCellStrings needs its parent.
  EXPECT_FALSE(doc.appendCellString("root.Missing", "x"));
  EXPECT_FALSE(doc.writeCellStrings("root.Missing.C", {"x"}));

  XML_TB_DOC file = loaded_fixture("layout.xml");
  ASSERT_TRUE(file.readCellStrings("root.Names", texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"alpha", "beta"}));
  // The items of a cell are found only with their own idx, never below root.
  EXPECT_EQ(file.findField("root.Names.item", "2").element, nullptr);
}

// removeField returns false once the element is gone, and removing a structure removes its
// children. It leaves modified unchanged, so after removals alone save still writes nothing.
TEST(XmlTbDoc, RemoveFieldDoesNotMarkTheDocumentModified) {
  const std::string dir = make_temp_dir("xml");
  XML_TB_DOC doc = loaded_fixture("layout.xml");
  EXPECT_TRUE(doc.removeField("root.LandGear.Name", "1"));
  EXPECT_EQ(doc.findField("root.LandGear.Name", "1").element, nullptr);
  EXPECT_FALSE(doc.removeField("root.LandGear.Name", "1"));
  EXPECT_TRUE(doc.removeField("root.LandGear", "1"));
  EXPECT_EQ(doc.findField("root.LandGear.NWheels", "1").element, nullptr);
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc.save(dir + "/out.xml"));
}

// ------------------------------------------------------------ damaged files

TEST(XmlTbDoc, SizeAttributeIsNotTrusted) {
  // Each case is the shape and values readVector delivers for one damaged element of the crafted
  // fixture. A shortfall of numbers is filled with 0 and marked incomplete, and an unreadable
  // number ends the reading.
  XML_TB_DOC doc = loaded_fixture("crafted.xml");
  struct Case {
    const char* path;
    int rows, cols;
    std::vector<double> head;  // the first values delivered
    bool complete;
  };
  const Case cases[] = {
      // A text holding numbers its size does not count is not complete:
      // a negative row count (none delivered) and one number too many.
      {"root.Negative", 0, 2, {}, false},
      {"root.Short", 3, 2, {1, 2, 3, 0, 0, 0}, false},
      {"root.Extra", 1, 2, {1, 2}, false},
      {"root.Garbage", 1, 3, {1, 0, 0}, false},
      {"root.Comma", 1, 2, {0, 0}, false},
      {"root.NoText", 2, 2, {0, 0, 0, 0}, false},
      {"root.NoSize", 0, 0, {}, true},
      {"root.BadSize", 0, 0, {}, true},
      {"root.OneNumber", 1, 0, {}, true},
      {"root.NoType", 1, 1, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Every output starts with a value that differs from the expected one, complete included, so
    // each check shows the output was written.
    std::vector<double> v{42};
    int rows = -1, cols = -1;
    bool complete = !c.complete;
    ASSERT_TRUE(doc.readVector(c.path, v, rows, cols, &complete));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
    EXPECT_EQ(v, c.head);
    EXPECT_EQ(complete, c.complete);
  }
}

// Huge declared sizes give a shape whose product is at most kMaxValues. The values beyond those in
// the file are 0, and the result counts as incomplete.
TEST(XmlTbDoc, CraftedHugeSizesAreCapped) {
  XML_TB_DOC doc = loaded_fixture("crafted.xml");
  for (const char* path : {"root.Huge", "root.Wide"}) {
    SCOPED_TRACE(path);
    std::vector<double> v;
    int rows = 0, cols = 0;
    bool complete = true;
    ASSERT_TRUE(doc.readMatrix(path, v, rows, cols, &complete));
    EXPECT_FALSE(complete);
    ASSERT_GT(rows, 0);
    ASSERT_GT(cols, 0);
    EXPECT_LE(static_cast<long long>(rows) * cols, XML_TB_DOC::kMaxValues);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(rows) * cols);
    EXPECT_EQ(v[v.size() - 1], 0);
  }
  // root.Huge keeps its 10^9 columns capped, rows cut to fit: its two numbers
  // are the first column's first two rows in the file order.
  std::vector<double> v;
  int rows = 0, cols = 0;
  // readVector reports the capped shape itself: all kMaxValues columns in a single row.
  ASSERT_TRUE(doc.readVector("root.Huge", v, rows, cols));
  EXPECT_EQ(cols, XML_TB_DOC::kMaxValues);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
}

TEST(XmlTbDoc, MissingAttributesReadAsEmpty) {
  XML_TB_DOC doc = loaded_fixture("crafted.xml");
  // Without idx an element matches no idx text that "root" also matches.
  EXPECT_EQ(doc.findField("root.NoIdx", "1").element, nullptr);
  EXPECT_EQ(doc.findField("root.NoIdx", "").element, nullptr);
  XML_TB_FIELD no_type = doc.findField("root.NoType", "1");
  ASSERT_NE(no_type.element, nullptr);
  EXPECT_EQ(no_type.type, "");
  EXPECT_EQ(no_type.value_text, "");
  EXPECT_EQ(no_type.value, 0);
  std::vector<std::string> items;
  // False when the number of items differs from the size, yet the items found are still delivered.
  EXPECT_FALSE(doc.readCellStrings("root.Cell", items));  // size says 5, holds 2
  EXPECT_EQ(items, (std::vector<std::string>{"a", ""}));
  std::string text;
  // Printf-style sequences in the file come back as plain text.
  ASSERT_TRUE(doc.readString("root.Percent", text));
  EXPECT_EQ(text, "100%s %n");
}

TEST(XmlTbDoc, OutOfRangeNumbersFollowTheCLibrary) {
  XML_TB_DOC doc = loaded_fixture("crafted.xml");
  CommaLocale locale;  // the fallback path must not read '.' as the end
  std::vector<double> v;
  int rows = 0, cols = 0;
  bool complete = false;
  // Numbers beyond the double range give plus or minus infinity, and numbers too small give 0, as
  // strtod does; they still count as read, so complete is true.
  ASSERT_TRUE(doc.readVector("root.Range", v, rows, cols, &complete));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_TRUE(complete);
  EXPECT_EQ(v[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(v[1], -std::numeric_limits<double>::infinity());
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 2.5);

  XML_TB_DOC mem;
  mem.newDocument();
  // 1.5e400 exceeds the double range, so readDouble gives infinity and still reports success.
  ASSERT_TRUE(mem.setField("root.Big", "1.5e400", "double", 1, 1, "1"));
  double big = 0;
  ASSERT_TRUE(mem.readDouble("root.Big", big));
  EXPECT_TRUE(std::isinf(big));
}

TEST(XmlTbDoc, NestingTooDeepForTheParserIsRefused) {
  const std::string dir = make_temp_dir("xml");
  // root, then levels - 1 nested elements "a", each closed.
  auto nested = [](int levels, const std::string& inside) {
    std::string text = "<?xml version=\"1.0\" ?>\n<root idx=\"1\" type=\"struct\" size=\"1 1\">";
    for (int i = 1; i < levels; ++i) text += "<a idx=\"1\" type=\"struct\" size=\"1 1\">";
    text += inside;
    for (int i = 1; i < levels; ++i) text += "</a>";
    return text + "</root>\n";
  };
  // Markup that holds no element: a comment, a CDATA section, a processing
  // instruction, '>' and "<a>" inside quoted values, self-closed elements.
  std::string no_levels = "<!--";
  for (int i = 0; i < 1000; ++i) no_levels += "<a>";
  no_levels += "--><t size=\"1 1\" idx=\"1\" type=\"char\"><![CDATA[";
  for (int i = 0; i < 1000; ++i) no_levels += "<a>";
  no_levels += "]]></t><?pi <a> ?>";
  for (int i = 0; i < 1000; ++i) no_levels += "<s q='<a>' r=\"x>y\" />";
  struct Case {
    const char* name;
    int levels;
    std::string inside;
    bool loads;
  };
  // 256 levels load and 257 are refused. In hidden_markup, root and 254 a elements place t and the
  // s elements at level 256, so counting even one hidden "<a>" would push the text past the limit.
  const Case cases[] = {
      {"limit", 256, "", true},
      {"one_beyond", 257, "", false},
      {"far_beyond", 100000, "", false},
      {"hidden_markup", 255, no_levels, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name + ".xml";
    ASSERT_TRUE(write_file(path, nested(c.levels, c.inside)));
    XML_TB_DOC doc;
    EXPECT_EQ(doc.load(path), c.loads);
    EXPECT_EQ(doc.loaded, c.loads);
    // A refused load leaves no tree, so even "root" is not found.
    EXPECT_EQ(doc.findField("root", "1").element != nullptr, c.loads);
  }
}

// ------------------------------------------------------------ field record

TEST(XmlTbField, InitAndResetAndValues) {
  // values() parses value_text: four numbers in a 2 by 2 field give four values.
  XML_TB_FIELD f;
  f.name = "N";
  f.type = "double";
  f.value_text = "1 2 3 4";
  f.rows = 2;
  f.cols = 2;
  f.value = 1;
  f.idx = 1;
  EXPECT_EQ(f.values(), (std::vector<double>{1, 2, 3, 4}));
  // reset clears the value data (rows, value, values) but keeps name; init clears everything,
  // including name, text and the element pointer.
  f.reset();
  EXPECT_EQ(f.rows, 0);
  EXPECT_EQ(f.value, 0);
  EXPECT_EQ(f.name, "N");
  EXPECT_TRUE(f.values().empty());
  f.init();
  EXPECT_EQ(f.name, "");
  EXPECT_EQ(f.value_text, "");
  EXPECT_EQ(f.element, nullptr);
}

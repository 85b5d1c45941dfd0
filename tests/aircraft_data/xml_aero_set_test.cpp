// Aerodynamic data sets of the XML aircraft file: one set below a prefix,
// both sets together, the generic table element and the two compact
// matrices, read and written through TARN_DATA's XML members.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The nineteen coefficient elements below SepChar, in the order WriteXmlAeroStructs creates them,
// ahead of the three rate derivatives CYDP, CYDR and CXDQ.
const char* const kSepChar[] = {"CZ",    "CX",    "CM",    "CLDP",  "CNDP", "CLDR",  "CNDR",
                                "CLDB",  "CNDB",  "CYDB",  "CZDQ",  "CMDQ", "CLDDL", "CNDDL",
                                "CZDDH", "CMDDH", "CNDDV", "CYDDV", "CLDDV"};

// Each case gets a fresh TARN_DATA, so its XmlManager messages and sLoadNotes begin empty.
std::unique_ptr<TARN_DATA> new_data() { return std::make_unique<TARN_DATA>(); }

XML_TB_DOC new_doc() {
  XML_TB_DOC doc;
  doc.newDocument();
  return doc;
}

// A row-major matrix written as the file stores it (column by column).
void put_matrix(XML_TB_DOC& doc, const std::string& path, std::vector<double> rows_first, int rows,
                int cols) {
  // Reorders the values in place to column-major: rows {1, 2, 3} and {4, 5, 6} become 1, 4, 2, 5,
  // 3, 6. An ASSERT in a void helper only returns from the helper, so a failed step stops the
  // writing here.
  ASSERT_TRUE(to_column_major(rows_first, rows, cols));
  ASSERT_TRUE(doc.writeVector(path, rows_first, rows, cols));
}

// A table element of one dimension (or only its dim when dim is 0).
void put_tab1(XML_TB_DOC& doc, const std::string& t, int dim, const std::vector<double>& x,
              const std::vector<double>& values) {
  ASSERT_TRUE(doc.writeStruct(t));
  ASSERT_TRUE(doc.writeDouble(t + ".dim", dim));
  // Dim 0 is written as the dim element alone, which is how WriteXmlTab writes an empty table.
  if (dim == 0) return;
  const int nx = static_cast<int>(x.size());
  ASSERT_TRUE(doc.writeDouble(t + ".NX", nx));
  // Every one-dimensional table made here runs over FV_ALPHA_DEG.
  ASSERT_TRUE(doc.writeDouble(t + ".ParX", FV_ALPHA_DEG));
  ASSERT_TRUE(doc.writeVector(t + ".X", x, 1, nx));
  ASSERT_TRUE(doc.writeVector(t + ".Values", values, 1, static_cast<int>(values.size())));
}

// A complete valid set of data type 1 below p: S 20 m^2, B 10 m, MAC 2 m,
// named "Test set".
void put_set(XML_TB_DOC& doc, const std::string& p) {
  // The set's groups are created before any field below them is written.
  for (const std::string& g : {p, p + ".Ref", p + ".DelCoeff", p + ".GEffect", p + ".SepChar"}) {
    ASSERT_TRUE(doc.writeStruct(g));
  }
  ASSERT_TRUE(doc.writeDouble(p + ".Ref.S", 20));
  ASSERT_TRUE(doc.writeDouble(p + ".Ref.B", 10));
  ASSERT_TRUE(doc.writeDouble(p + ".Ref.MAC", 2));
  const char* const rows[4] = {"Flaps1", "Flaps2", "AirBrake", "LandGear"};
  for (int i = 0; i < 4; ++i) {
    // Each increment row holds five numbers, status first. The second is 0.01 * (i + 1), from
    // Flaps1 0.01 up to LandGear 0.04, and the reader stores it as the DCX coefficient.
    ASSERT_TRUE(
        doc.writeVector(p + ".DelCoeff." + rows[i], {1, 0.01 * (i + 1), 0.2, -0.05, 40}, 1, 5));
  }
  // Ground effect is off, so H and DelCLift are not written; with status 1 they would be required.
  ASSERT_TRUE(doc.writeDouble(p + ".GEffect.Status", 0));
  ASSERT_TRUE(doc.writeString(p + ".Info", "Test set"));
  ASSERT_TRUE(doc.writeDouble(p + ".AxisSystem", 0));
  // AlphaMax is required and non-empty: 15 at node 0 and 13 at node 0.5.
  put_tab1(doc, p + ".AlphaMax", 1, {0, 0.5}, {15, 13});
  for (const char* name :
       {"CMAlphaPrim", "CZAlphaPrim", "CXAlphaPrim", "CYBetaPrim", "CLBetaPrim", "CNBetaPrim"}) {
    // The six derivative tables are present but written empty.
    put_tab1(doc, p + "." + name, 0, {}, {});
  }
  // Type 1 takes the coefficients from the SepChar tables, so no Tables matrices are written.
  ASSERT_TRUE(doc.writeDouble(p + ".AeroDataType", 1));
  // Every required coefficient table holds one node; the optional CNDDL
  // and the three rate derivatives are empty (dim 0, as the writer writes
  // an empty table).
  for (const char* name : kSepChar) {
    if (std::string(name) == "CNDDL") {
      put_tab1(doc, p + ".SepChar." + name, 0, {}, {});
    } else {
      // One node at 0 with value 0: the least a required table may hold.
      put_tab1(doc, p + ".SepChar." + name, 1, {0}, {0});
    }
  }
  for (const char* name : {"CYDP", "CYDR", "CXDQ"}) put_tab1(doc, p + ".SepChar." + name, 0, {}, {});
}

// Reads the set below p into Aero[index], discards its stderr and returns ReadXmlAero's result: 0
// when the set is read, -1 when it is refused.
int read_set(TARN_DATA& d, const XML_TB_DOC& doc, int index, const std::string& p) {
  CaptureStderr();
  const int r = d.ReadXmlAero(doc, d.Airplane.Aero[index], p);
  GetCapturedStderr();
  return r;
}

// Both the type and the whole text must match; a message that merely contains text does not count.
bool has_message(const XML_MANAGER& m, int type, const std::string& text) {
  for (const XML_MESSAGE& msg : m.Messages()) {
    if (msg.type == type && text == msg.text) return true;
  }
  return false;
}

// All messages as "type: text" lines, printed when an expectation fails.
std::string all_messages(const XML_MANAGER& m) {
  std::string s;
  for (const XML_MESSAGE& msg : m.Messages())
    s += std::to_string(msg.type) + ": " + msg.text + "\n";
  return s;
}

// Returns the element names directly below path in document order, or none when path is not found.
std::vector<std::string> children(const XML_TB_DOC& doc, const std::string& path) {
  std::vector<std::string> names;
  XML_TB_FIELD f = doc.findField(path, "1");
  if (!f.element) return names;
  for (TiXmlElement* e = f.element->FirstChildElement(); e; e = e->NextSiblingElement()) {
    names.push_back(e->Value());
  }
  return names;
}

}  // namespace

// ============================================================ table element

struct TAB_CASE {
  const char* name;
  std::function<void(XML_TB_DOC&)> build;  // writes below "root.T" (or not)
  // The return expected from ReadXmlTab.
  bool result;
  int dim;                     // of the table afterwards
  const char* error;           // the table element's own error, or null for none
  int errors;                  // all errors, the failed table reads included
  std::vector<double> values;  // expected dTab_Val, X fastest
};

// Lets gtest print a failing case by its name.
void PrintTo(const TAB_CASE& c, std::ostream* os) { *os << c.name; }

class XmlTableElement : public testing::TestWithParam<TAB_CASE> {};

// Each case builds its document, then reads root.T into a table that already holds a
// one-dimensional Mach grid. A case that empties that table can then be told from one that keeps
// it.
TEST_P(XmlTableElement, ReadsOrRefuses) {
  const TAB_CASE& c = GetParam();
  XML_TB_DOC doc = new_doc();
  c.build(doc);
  auto d = new_data();
  TAB_DATA tab;
  // A table with content, so that emptying it shows.
  const int par[3] = {FV_MACH, FV_NONE, FV_NONE};
  const double grid[2] = {0, 1};
  tab.Set(1, par, grid, 1.0, grid, 2, nullptr, 0, nullptr, 0);

  EXPECT_EQ(d->ReadXmlTab(doc, "root.T", tab), c.result);
  EXPECT_EQ(tab.iDim, c.dim);
  // Because the failed element reads are counted, a single size mismatch such as x_too_short
  // counts 2 errors.
  EXPECT_EQ(d->XmlManager.ErrorCount(), c.errors) << all_messages(d->XmlManager);
  if (c.error) {
    EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR, c.error)) << all_messages(d->XmlManager);
  }
  // An empty values list leaves the stored values unchecked.
  if (!c.values.empty()) {
    ASSERT_NE(tab.dTab_Val, nullptr);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_DOUBLE_EQ(tab.dTab_Val[i], c.values[i]) << i;
    }
  }
}

namespace {

// Dimension 2 with NX 3 and NY 2: X of 3 columns, Y of 2, Values 2 x 3.
void put_2d(XML_TB_DOC& doc, int ny_written, int value_rows, int value_cols) {
  // NX 3 with X {-5, 0, 5}, NY as given with Y {0.2, 0.6}, and Values of value_rows x value_cols
  // filled 1, 2, ... row by row. Only put_2d(doc, 2, 2, 3) is consistent.
  doc.writeStruct("root.T");
  doc.writeDouble("root.T.dim", 2);
  doc.writeDouble("root.T.NX", 3);
  doc.writeDouble("root.T.ParX", FV_ALPHA_DEG);
  doc.writeVector("root.T.X", {-5, 0, 5}, 1, 3);
  doc.writeDouble("root.T.NY", ny_written);
  doc.writeDouble("root.T.ParY", FV_MACH);
  doc.writeVector("root.T.Y", {0.2, 0.6}, 1, 2);
  std::vector<double> v;
  for (int i = 0; i < value_rows * value_cols; ++i) v.push_back(i + 1);
  put_matrix(doc, "root.T.Values", v, value_rows, value_cols);
}

void put_3d(XML_TB_DOC& doc, bool with_z) {
  // Starts from the valid 2-D table and raises dim to 3; without Z that is all, so NZ is missing.
  put_2d(doc, 2, 2, 3);
  doc.writeDouble("root.T.dim", 3);
  if (!with_z) return;
  doc.writeDouble("root.T.NZ", 2);
  doc.writeDouble("root.T.ParZ", FV_DH_DEG);
  doc.writeVector("root.T.Z", {-10, 10}, 1, 2);
  std::vector<double> v;
  for (int i = 0; i < 12; ++i) v.push_back(i + 1);
  // NY * NZ = 4 rows of NX = 3 columns, holding 1..12.
  put_matrix(doc, "root.T.Values", v, 4, 3);
}

// Where a refused read expects dim 1, that is also the dim of the table filled before the read.
const TAB_CASE kTabCases[] = {
    {"absent", [](XML_TB_DOC&) {}, true, 0, nullptr, 0, {}},
    {"dim_0", [](XML_TB_DOC& doc) { put_tab1(doc, "root.T", 0, {}, {}); }, true, 0, nullptr, 0, {}},
    {"dim_1",
     [](XML_TB_DOC& doc) {
       put_tab1(doc, "root.T", 1, {0, 10, 20}, {1, 2, 3});
     },
     true,
     1,
     nullptr,
     0,
     {1, 2, 3}},
    // NX below 1 is an empty table, whatever its grid and values still
    // hold (the set's reader says which numbers are not read); a missing
    // NX is named as missing.
    {"nx_0_alone",
     [](XML_TB_DOC& doc) {
       // Dim 1 and NX 0 with nothing else: an empty table and no error.
       doc.writeStruct("root.T");
       doc.writeDouble("root.T.dim", 1);
       doc.writeDouble("root.T.NX", 0);
     },
     true,
     0,
     nullptr,
     0,
     {}},
    {"nx_minus_3_alone",
     [](XML_TB_DOC& doc) {
       doc.writeStruct("root.T");
       doc.writeDouble("root.T.dim", 2);
       // Dim 2 with NX -3 and no Y elements is still an empty table with no error, so no missing
       // NY is reported.
       doc.writeDouble("root.T.NX", -3);
     },
     true,
     0,
     nullptr,
     0,
     {}},
    {"nx_0",
     [](XML_TB_DOC& doc) {
       // A full 1-D table whose NX is then overwritten with 0: its X and Values remain, but the
       // table read is empty.
       put_tab1(doc, "root.T", 1, {0, 10}, {1, 2});
       doc.writeDouble("root.T.NX", 0);
     },
     true,
     0,
     nullptr,
     0,
     {}},
    {"nx_missing",
     [](XML_TB_DOC& doc) {
       doc.writeStruct("root.T");
       // Dim 1 without NX fails with one error, and the pre-filled table ends at dim 0.
       doc.writeDouble("root.T.dim", 1);
     },
     false,
     0,
     "root.T.NX is missing",
     1,
     {}},
    {"x_too_short",
     [](XML_TB_DOC& doc) {
       put_tab1(doc, "root.T", 1, {0, 10}, {1, 2});
       // NX 3 against an X of two nodes.
       doc.writeDouble("root.T.NX", 3);
     },
     false,
     1,
     "XML data error: ( root.T.X ). Check if NX equals No of columns in X table.",
     2,
     {}},
    {"values_1d_short",
     [](XML_TB_DOC& doc) {
       // Three X nodes but only two values.
       put_tab1(doc, "root.T", 1, {0, 10, 20}, {1, 2});
     },
     false,
     1,
     "XML data error ( root.T.Values ). Check if NX equals No of columns in Values table.",
     2,
     {}},
    {"dim_4",
     [](XML_TB_DOC& doc) {
       put_tab1(doc, "root.T", 1, {0, 10}, {1, 2});
       // Dim 4 is outside 0..3: refused with one error and the table emptied.
       doc.writeDouble("root.T.dim", 4);
     },
     false,
     0,
     "root.T.dim: dim 4 is not 0 (no table), 1, 2 or 3",
     1,
     {}},
    // Integer fields are read by truncation toward zero.
    {"dim_written_1_9",
     [](XML_TB_DOC& doc) {
       put_tab1(doc, "root.T", 1, {0, 10, 20}, {1, 2, 3});
       // 1.9 truncates to dim 1, and NX written as 3.0 reads as 3.
       doc.writeDouble("root.T.dim", 1.9);
       doc.writeDouble("root.T.NX", 3.0);
     },
     true,
     1,
     nullptr,
     0,
     {1, 2, 3}},
    // A used axis' code is one of the flight-variable vector; the table is
    // left as it was.
    {"par_x_25",
     [](XML_TB_DOC& doc) {
       put_tab1(doc, "root.T", 1, {0, 10}, {1, 2});
       // 25 lies past 19, the last flight-variable code.
       doc.writeDouble("root.T.ParX", 25);
     },
     false,
     1,
     "root.T.ParX: ParX 25 is not 0 .. 19 (a code of the flight-variable vector)",
     1,
     {}},
    {"par_y_minus_1",
     [](XML_TB_DOC& doc) {
       put_2d(doc, 2, 2, 3);
       // A 2-D table whose ParY is -1, below code 0.
       doc.writeDouble("root.T.ParY", -1);
     },
     false,
     1,
     "root.T.ParY: ParY -1 is not 0 .. 19 (a code of the flight-variable vector)",
     1,
     {}},
    // Rows over Y, columns over X.
    {"dim_2",
     [](XML_TB_DOC& doc) { put_2d(doc, 2, 2, 3); },
     true,
     2,
     nullptr,
     0,
     {1, 2, 3, 4, 5, 6}},
    {"values_2d_transposed",
     [](XML_TB_DOC& doc) { put_2d(doc, 2, 3, 2); },
     false,
     1,
     "XML data error ( root.T.Values ). Check if NX and NY correspond to size of Values table.",
     2,
     {}},
    {"ny_negative",
     [](XML_TB_DOC& doc) { put_2d(doc, -2, 2, 3); },
     false,
     1,
     "XML data error: ( root.T.Y ). Check if NY equals No of columns in Y table.",
     1,
     {}},
    // The NY rows of the first Z node first.
    {"dim_3",
     [](XML_TB_DOC& doc) { put_3d(doc, true); },
     true,
     3,
     nullptr,
     0,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"z_missing",
     [](XML_TB_DOC& doc) { put_3d(doc, false); },
     false,
     1,
     "root.T.NZ is missing",
     1,
     {}},
    {"values_3d_short",
     [](XML_TB_DOC& doc) {
       put_3d(doc, true);
       // NZ is raised to 3 with a Z of three nodes, while Values stays 4 x 3 instead of NY * NZ =
       // 6 rows.
       doc.writeDouble("root.T.NZ", 3);
       doc.writeVector("root.T.Z", {-10, 0, 10}, 1, 3);
     },
     false,
     1,
     "XML data error ( root.T.Values ). Check if NX, NY and Nz correspond to size of Values "
     "table.",
     2,
     {}},
};

}  // namespace

// Each instance is named after its case, e.g. Cases/XmlTableElement.ReadsOrRefuses/dim_3.
INSTANTIATE_TEST_SUITE_P(Cases, XmlTableElement, testing::ValuesIn(kTabCases),
                         [](const testing::TestParamInfo<TAB_CASE>& info) {
                           return std::string(info.param.name);
                         });

// A 3-D table read from put_3d is written below root.W and read back unchanged. WriteXmlTab writes
// all three axes, each as count, code and grid, before Values.
TEST(XmlTableElement, WrittenElementsReadBack) {
  XML_TB_DOC source = new_doc();
  put_3d(source, true);
  auto d = new_data();
  TAB_DATA tab;
  ASSERT_TRUE(d->ReadXmlTab(source, "root.T", tab));

  XML_TB_DOC doc = new_doc();
  ASSERT_TRUE(doc.writeStruct("root.W"));
  ASSERT_TRUE(d->WriteXmlTab(doc, "root.W", tab));
  EXPECT_EQ(children(doc, "root.W"),
            (std::vector<std::string>{"dim", "NX", "ParX", "X", "NY", "ParY", "Y", "NZ", "ParZ",
                                      "Z", "Values"}));
  TAB_DATA back;
  ASSERT_TRUE(d->ReadXmlTab(doc, "root.W", back));
  ASSERT_EQ(back.iDim, 3);
  EXPECT_EQ(back.ParZ, FV_DH_DEG);
  EXPECT_DOUBLE_EQ(back.dTab_Z[1], 10.0);
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(back.dTab_Val[i], i + 1.0);

  // An empty table is its dim alone.
  TAB_DATA empty;
  ASSERT_TRUE(doc.writeStruct("root.E"));
  ASSERT_TRUE(d->WriteXmlTab(doc, "root.E", empty));
  EXPECT_EQ(children(doc, "root.E"), std::vector<std::string>{"dim"});

  // A dimension outside 0..3 is refused.
  TAB_DATA odd;
  // A dimension outside 0..3 makes WriteXmlTab return false and print the size on stderr.
  odd.iDim = 4;
  ASSERT_TRUE(doc.writeStruct("root.O"));
  CaptureStderr();
  EXPECT_FALSE(d->WriteXmlTab(doc, "root.O", odd));
  EXPECT_NE(GetCapturedStderr().find("Wrong size (4) in aero tab data ( root.O )\n"),
            std::string::npos);
}

// ============================================================ one set

TEST(XmlAeroSet, CompleteSetOfDataType1) {
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  auto d = new_data();
  // The complete set reads with no messages at all, warnings and information included.
  EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);
  EXPECT_EQ(d->XmlManager.Messages().size(), 0u) << all_messages(d->XmlManager);
  const AERO_SET& s = d->Airplane.Aero[0];
  EXPECT_STREQ(s.Info, "Test set");
  EXPECT_EQ(s.AeroDataType, 1);
  EXPECT_EQ(s.AxisSystem, 0);
  EXPECT_DOUBLE_EQ(s.S, 20.0);
  // LandGear is increment row 3, so its DCX is 0.01 * 4 = 0.04.
  EXPECT_DOUBLE_EQ(s.DelCoeff.Coeff[DEL_COEFF::LANDGEAR][DEL_COEFF::DCX], 0.04);
  // The status is each row's first number, 1.
  EXPECT_EQ(s.DelCoeff.Status[DEL_COEFF::FLAPS2], 1);
  EXPECT_EQ(s.AeroData.AeroChar[AC_Alfa_max]->iDim, 1);
}

TEST(XmlAeroSet, ReferenceDataConsistency) {
  // Span x chord against wing area, refused at half the area or more.
  const struct {
    double mac;
    bool error;
  } cases[] = {{2.0, false}, {1.4, false}, {1.0, true}, {0.5, true}, {3.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    doc.writeDouble("root.Aero.Ref.MAC", c.mac);
    auto d = new_data();
    EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);  // kept, the set is read
    EXPECT_EQ(has_message(d->XmlManager, XML_MSG_ERROR, "Wrong referece data in XML file."),
              c.error);
    // The MAC is stored as written whether or not the error is raised.
    EXPECT_DOUBLE_EQ(d->Airplane.Aero[0].MAC, c.mac);
  }
}

TEST(XmlAeroSet, MissingReferenceFailsTheSet) {
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  // Without the span the reference data fail, and the set fails with them.
  doc.removeField("root.Aero.Ref.B", "1");
  auto d = new_data();
  EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), -1);
  EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR, "Wrong referece data in XML file."));
  // The increments and the ground effect then report the earlier failure.
  EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_WARNING,
                          "Wrong aero coefficients increments data in XML file."));
  EXPECT_TRUE(
      has_message(d->XmlManager, XML_MSG_WARNING, "Wrong ground effect flag (0) in XML file."));
}

TEST(XmlAeroSet, IncrementRowOfWrongSizeFailsTheSet) {
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  // Four numbers where each increment row needs five.
  doc.writeVector("root.Aero.DelCoeff.AirBrake", {1, 2, 3, 4}, 1, 4);
  auto d = new_data();
  EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), -1);
  EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_WARNING,
                          "Wrong aero coefficients increments data in XML file."));
  // The row's own error names it.
  EXPECT_NE(d->XmlManager.FirstErrorText().find("root.Aero.DelCoeff.AirBrake"), std::string::npos)
      << all_messages(d->XmlManager);
}

TEST(XmlAeroSet, IncrementStatusIsAnyWholeNumber) {
  // The status is truncated (the model never consults it); only a number
  // beyond the range of an integer is refused.
  const struct {
    double status;
    int result;
    int stored;
  } cases[] = {{2, 0, 2}, {-1, 0, -1}, {1.9, 0, 1}, {4294967296.0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    doc.writeVector("root.Aero.DelCoeff.Flaps2", {c.status, 0.01, 0.2, -0.05, 40}, 1, 5);
    auto d = new_data();
    EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), c.result) << all_messages(d->XmlManager);
    if (c.result == 0) {
      EXPECT_EQ(d->Airplane.Aero[0].DelCoeff.Status[DEL_COEFF::FLAPS2], c.stored);
    }
  }
}

TEST(XmlAeroSet, GroundEffect) {
  const struct {
    double status;
    bool with_values;
    int result;
    int stored;
    // The one warning expected, or null; error and note are null unless a case gives them.
    const char* warning;
    const char* error = nullptr;
    const char* note = nullptr;  // the load's note of the value taken
  } cases[] = {
      {0, false, 0, 0, nullptr},
      {1, true, 0, 1, nullptr},
      // Any other flag is 0, with the warning and a note, and the set is
      // still read.
      {5, false, 0, 0, "Wrong ground effect flag (5) in XML file.", nullptr,
       "root.Aero.GEffect.Status: ground effect flag 5 is not 0 (off) or 1 (on): the ground effect is off (0)"},
      {-1, false, 0, 0, "Wrong ground effect flag (-1) in XML file.", nullptr,
       "root.Aero.GEffect.Status: ground effect flag -1 is not 0 (off) or 1 (on): the ground effect is off (0)"},
      // Truncated toward zero.
      {1.9, true, 0, 1, nullptr},
      {1, false, -1, 1, nullptr},  // H and DelCLift required with status 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    doc.writeDouble("root.Aero.GEffect.Status", c.status);
    if (c.with_values) {
      doc.writeDouble("root.Aero.GEffect.H", 6.5);
      doc.writeDouble("root.Aero.GEffect.DelCLift", 0.12);
    }
    auto d = new_data();
    EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), c.result);
    const GROUND_EFFECT& g = d->Airplane.Aero[0].GEffect;
    // The flag is stored even when the set is refused: status 1 without H keeps 1.
    EXPECT_EQ(g.Status, c.stored);
    if (c.with_values) {
      EXPECT_DOUBLE_EQ(g.H, 6.5);
      EXPECT_DOUBLE_EQ(g.DelCLift, 0.12);
    }
    // One warning when the case names one. Otherwise there are none when the set is read or an
    // error is expected, and 2 for the refused status 1 without H and DelCLift.
    EXPECT_EQ(d->XmlManager.WarningCount(), c.warning ? 1 : (c.result == 0 || c.error ? 0 : 2))
        << all_messages(d->XmlManager);
    if (c.warning) {
      EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_WARNING, c.warning));
    }
    if (c.error) {
      EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR, c.error)) << all_messages(d->XmlManager);
    }
    if (c.result != 0) {
      // The refusal names the parameter that is missing.
      EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR, "root.Aero.GEffect.H is missing"))
          << all_messages(d->XmlManager);
    }
    // The note must appear among sLoadNotes exactly when the case gives one; a case without a note
    // must leave no notes at all.
    const bool noted = c.note && std::find_if(d->sLoadNotes.begin(), d->sLoadNotes.end(), [&](const std::string& n) {
                                   return n.find(c.note) != std::string::npos;
                                 }) != d->sLoadNotes.end();
    EXPECT_EQ(noted, c.note != nullptr);
    if (!c.note) {
      EXPECT_TRUE(d->sLoadNotes.empty());
    }
  }
}

TEST(XmlAeroSet, NamesAndAxisSystem) {
  // Without Info a set is named after its prefix.
  for (const char* prefix : {"root.Aero", "root.Aero2"}) {
    XML_TB_DOC doc = new_doc();
    put_set(doc, prefix);
    doc.removeField(std::string(prefix) + ".Info", "1");
    doc.removeField(std::string(prefix) + ".AxisSystem", "1");
    auto d = new_data();
    // The second prefix is read into the second set slot.
    const int index = std::string(prefix) == "root.Aero" ? 0 : 1;
    EXPECT_EQ(read_set(*d, doc, index, prefix), 0);
    EXPECT_EQ(std::string(d->Airplane.Aero[index].Info), std::string(prefix) + " data set");
    EXPECT_EQ(d->Airplane.Aero[index].AxisSystem, 1);
    // Each default taken is noted, naming the element and the value.
    EXPECT_EQ(d->sLoadNotes,
              (std::vector<std::string>{std::string(prefix) + ".Info is missing: the set is named \"" + prefix +
                                            " data set\"",
                                        std::string(prefix) +
                                            ".AxisSystem is missing: the set uses velocity axes (axis system 1)"}));
  }
  // 0 is the body axes, any other value the velocity axes.
  for (const double axes : {0.0, 1.0, 5.0, -1.0, 0.9}) {
    SCOPED_TRACE(axes);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    doc.writeDouble("root.Aero.AxisSystem", axes);
    auto d = new_data();
    EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);
    // The axis value is truncated, so 0.9 becomes 0, the body axes; 1, 5 and -1 all select the
    // velocity axes.
    EXPECT_EQ(d->Airplane.Aero[0].AxisSystem, axes == 0.0 || axes == 0.9 ? 0 : 1);
  }
  // A long name is cut to 19 bytes, never inside a character.
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  // Ten two-byte characters make 20 bytes. A cut at 19 would split the tenth, so nine characters,
  // 18 bytes, are kept.
  doc.writeString("root.Aero.Info",
                  "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3"
                  "\x84\xC3\x84\xC3\x84");
  auto d = new_data();
  EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);
  EXPECT_STREQ(d->Airplane.Aero[0].Info,
               "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
}

// Each element left out whose default the reader takes gives one note
// naming the element and the value taken; an element that keeps its values
// but lost its dim is refused, never read as no table.
TEST(XmlAeroSet, DefaultsTakenAreNotedOnce) {
  // The ending of each note for an optional table left out, naming the coefficient and that it
  // counts as 0.
  const std::string kEmpty = " is an empty table (the coefficient is 0)";
  struct CASE {
    const char* name;
    std::function<void(XML_TB_DOC&)> edit;
    int result;
    std::vector<std::string> notes;
    const char* error;  // the refusal, for a set that is not read
  };
  // Builds an edit that removes one element by its path.
  auto remove = [](const std::string& path) { return [path](XML_TB_DOC& doc) { doc.removeField(path, "1"); }; };
  const CASE cases[] = {
      {"complete", [](XML_TB_DOC&) {}, 0, {}, nullptr},
      {"no_axis_system", remove("root.Aero.AxisSystem"), 0,
       {"root.Aero.AxisSystem is missing: the set uses velocity axes (axis system 1)"}, nullptr},
      {"no_info", remove("root.Aero.Info"), 0, {"root.Aero.Info is missing: the set is named \"root.Aero data set\""},
       nullptr},
      {"no_cnddl", remove("root.Aero.SepChar.CNDDL"), 0, {"root.Aero.SepChar.CNDDL is missing: CndDl" + kEmpty},
       nullptr},
      {"no_cydr", remove("root.Aero.SepChar.CYDR"), 0, {"root.Aero.SepChar.CYDR is missing: CydR" + kEmpty}, nullptr},
      {"no_cybetaprim", remove("root.Aero.CYBetaPrim"), 0, {"root.Aero.CYBetaPrim is missing: Cydb_prim" + kEmpty},
       nullptr},
      // An element left as an empty group holds no table either.
      {"cxdq_empty_group",
       [](XML_TB_DOC& doc) {
         // CXDQ is replaced by an empty group, which is noted as holding no table rather than as
         // missing.
         doc.removeField("root.Aero.SepChar.CXDQ", "1");
         doc.writeStruct("root.Aero.SepChar.CXDQ");
       },
       0, {"root.Aero.SepChar.CXDQ holds no table: CxdQ" + kEmpty}, nullptr},
      // An explicit dim 0 is a table written empty: nothing to note.
      {"cydp_dim_0", [](XML_TB_DOC& doc) { put_tab1(doc, "root.Aero.SepChar.CYDP", 0, {}, {}); }, 0, {}, nullptr},
      {"cydr_without_dim",
       [](XML_TB_DOC& doc) {
         // CYDR has X and Values but no dim: it is refused, not taken as an empty optional table.
         put_tab1(doc, "root.Aero.SepChar.CYDR", 1, {0, 10, 20}, {0.3, 0.2, 0.1});
         doc.removeField("root.Aero.SepChar.CYDR.dim", "1");
       },
       -1, {},
       "XML data error ( root.Aero.SepChar.CYDR ): dim is missing while its Values hold 3 numbers: a table whose "
       "counts do not match its numbers."},
      {"required_lift_without_dim",
       [](XML_TB_DOC& doc) {
         put_tab1(doc, "root.Aero.SepChar.CZ", 1, {0, 10}, {0.3, 0.2});
         doc.removeField("root.Aero.SepChar.CZ.dim", "1");
       },
       -1, {},
       "XML data error ( root.Aero.SepChar.CZ ): dim is missing while its Values hold 2 numbers: a table whose "
       "counts do not match its numbers."},
      {"prim_without_dim_or_values",
       [](XML_TB_DOC& doc) {
         // CMAlphaPrim keeps NX, ParX and X but loses dim and Values; the remaining elements alone
         // still refuse the set.
         put_tab1(doc, "root.Aero.CMAlphaPrim", 1, {0, 10}, {0.3, 0.2});
         doc.removeField("root.Aero.CMAlphaPrim.dim", "1");
         doc.removeField("root.Aero.CMAlphaPrim.Values", "1");
       },
       -1, {},
       "XML data error ( root.Aero.CMAlphaPrim ): dim is missing while it holds table elements: a table whose "
       "counts do not match its numbers."},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    c.edit(doc);
    auto d = new_data();
    EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), c.result) << all_messages(d->XmlManager);
    EXPECT_EQ(d->sLoadNotes, c.notes);
    if (c.error) {
      EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR, c.error)) << all_messages(d->XmlManager);
    } else {
      // A set that is read, with notes or without, raises no error.
      EXPECT_EQ(d->XmlManager.ErrorCount(), 0) << all_messages(d->XmlManager);
    }
  }
  // The defaults themselves: the velocity axes, the prefix's name, empty
  // tables.
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  // The first read stores a 1-D CYDR and AxisSystem 0. The same data object then re-reads the
  // document with CYDR, AxisSystem and Info removed, so each default must overwrite what the
  // earlier read stored.
  put_tab1(doc, "root.Aero.SepChar.CYDR", 1, {0, 10}, {0.3, 0.2});
  doc.writeDouble("root.Aero.AxisSystem", 0);
  auto d = new_data();
  ASSERT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);
  ASSERT_EQ(d->Airplane.Aero[0].AeroData.AeroChar[AC_CydR]->iDim, 1);
  doc.removeField("root.Aero.SepChar.CYDR", "1");
  doc.removeField("root.Aero.AxisSystem", "1");
  doc.removeField("root.Aero.Info", "1");
  ASSERT_EQ(read_set(*d, doc, 0, "root.Aero"), 0);
  EXPECT_EQ(d->Airplane.Aero[0].AeroData.AeroChar[AC_CydR]->iDim, 0);
  EXPECT_EQ(d->Airplane.Aero[0].AxisSystem, 1);
  EXPECT_STREQ(d->Airplane.Aero[0].Info, "root.Aero data set");
}

TEST(XmlAeroSet, DataTypesAndSepCharTables) {
  struct CASE {
    const char* name;
    std::function<void(XML_TB_DOC&)> edit;
    int result;
    const char* stderr_line;
  };
  const CASE cases[] = {
      // A required table may not be empty or missing (as its file in a data
      // folder); the optional CNDDL may.
      {"empty_alpha_max", [](XML_TB_DOC& doc) { doc.writeDouble("root.Aero.AlphaMax.dim", 0); }, -1,
       "XML Aero.SepChar error\n"},
      {"empty_lift_table", [](XML_TB_DOC& doc) { put_tab1(doc, "root.Aero.SepChar.CZ", 0, {}, {}); }, -1,
       "XML Aero.SepChar error\n"},
      {"empty_cnddl", [](XML_TB_DOC& doc) { put_tab1(doc, "root.Aero.SepChar.CNDDL", 0, {}, {}); }, 0,
       "XML Aero data were read successfully\n"},
      {"malformed_cnddl",
       [](XML_TB_DOC& doc) {
         // Three X nodes and one value.
         put_tab1(doc, "root.Aero.SepChar.CNDDL", 1, {0, 1, 2}, {1});
       },
       -1, "XML Aero.SepChar error\n"},
      {"malformed_alpha_max",
       [](XML_TB_DOC& doc) {
         put_tab1(doc, "root.Aero.AlphaMax", 1, {0, 1, 2}, {1});
       },
       -1, "XML Aero.SepChar error\n"},
      // The six derivative tables may be missing, but one that is there and
      // malformed refuses the set.
      {"malformed_prim",
       [](XML_TB_DOC& doc) {
         // A derivative table that is present with three X nodes and one value.
         put_tab1(doc, "root.Aero.CYBetaPrim", 1, {0, 1, 2}, {1});
       },
       -1, "XML Aero.SepChar error\n"},
      {"data_type_2", [](XML_TB_DOC& doc) { doc.writeDouble("root.Aero.AeroDataType", 2); }, -1,
       "root.Aero.AeroDataType: AeroDataType 2 is not 0 (compact matrices) or 1 (one table per coefficient)"},
      {"data_type_0_without_matrices",
       [](XML_TB_DOC& doc) { doc.writeDouble("root.Aero.AeroDataType", 0); }, -1,
       "XML Aero.Tables error\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    c.edit(doc);
    auto d = new_data();
    CaptureStderr();
    // Called directly rather than through read_set, so stderr can be checked for the line naming
    // where the read stopped.
    EXPECT_EQ(d->ReadXmlAero(doc, d->Airplane.Aero[0], "root.Aero"), c.result);
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find(c.stderr_line), std::string::npos) << err;
  }
}

TEST(XmlAeroSet, RateDerivativeTablesOfDataType1AreOptional) {
  XML_TB_DOC doc = new_doc();
  put_set(doc, "root.Aero");
  // A usable optional table, read even though the set is refused.
  put_tab1(doc, "root.Aero.SepChar.CYDP", 1, {0, 10}, {-0.1, -0.2});
  put_tab1(doc, "root.Aero.SepChar.CYDR", 1, {0, 10, 20}, {0.3});  // malformed
  auto d = new_data();
  // A missing one (CXDQ) is fine; one that is there but malformed (CYDR)
  // refuses the set, while the usable ones are still read.
  EXPECT_EQ(read_set(*d, doc, 0, "root.Aero"), -1);
  const AERO_DATA& a = d->Airplane.Aero[0].AeroData;
  ASSERT_EQ(a.AeroChar[AC_CydP]->iDim, 1);
  EXPECT_DOUBLE_EQ(a.AeroChar[AC_CydP]->dTab_Val[1], -0.2);
  // The malformed CYDR is left empty, as is the absent CXDQ.
  EXPECT_EQ(a.AeroChar[AC_CydR]->iDim, 0);
  EXPECT_EQ(a.AeroChar[AC_CxdQ]->iDim, 0);
  EXPECT_TRUE(has_message(
      d->XmlManager, XML_MSG_ERROR,
      "XML data error ( root.Aero.SepChar.CYDR.Values ). Check if NX equals No of columns in "
      "Values table."));
  // The absent CXDQ adds nothing: one error and the size message only.
  EXPECT_EQ(d->XmlManager.Messages().size(), 2u) << all_messages(d->XmlManager);
}

// ============================================================ both sets

TEST(XmlAeroSet, SecondSetIsOptional) {
  // The information message given when root.Aero2 is absent.
  const std::string kNoSecond =
      "Second aero data set does not exist. Ignore this information if one aero data set was "
      "defined.";
  {
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    auto d = new_data();
    // Preset to 1 to show that an absent second set clears it.
    d->Airplane.iAero2 = 1;
    CaptureStderr();
    EXPECT_EQ(d->ReadXmlAeroSets(doc), 0);
    GetCapturedStderr();
    EXPECT_EQ(d->Airplane.iAero2, 0);
    ASSERT_EQ(d->XmlManager.Messages().size(), 1u) << all_messages(d->XmlManager);
    EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_INFORMATION, kNoSecond));
    // Without a second set, Aero[1] carries the name "2-nd set".
    EXPECT_STREQ(d->Airplane.Aero[1].Info, "2-nd set");
  }
  {
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    put_set(doc, "root.Aero2");
    doc.writeString("root.Aero2.Info", "Landing");
    auto d = new_data();
    CaptureStderr();
    EXPECT_EQ(d->ReadXmlAeroSets(doc), 0);
    GetCapturedStderr();
    EXPECT_EQ(d->Airplane.iAero2, 1);
    EXPECT_STREQ(d->Airplane.Aero[1].Info, "Landing");
  }
  {
    // A second set that is there but broken leaves the aircraft with its
    // first set: the block is read, iAero2 stays 0 and the reason names the
    // set and its first error.
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    put_set(doc, "root.Aero2");
    // Set 2 loses CZ and has AlphaMax NX 5 against two X nodes. The refusal names AlphaMax.X, so
    // that error is met first.
    doc.removeField("root.Aero2.SepChar.CZ", "1");
    doc.writeDouble("root.Aero2.AlphaMax.NX", 5);
    auto d = new_data();
    CaptureStderr();
    EXPECT_EQ(d->ReadXmlAeroSets(doc), 0);
    GetCapturedStderr();
    EXPECT_EQ(d->Airplane.iAero2, 0);
    // The refusal starts with the set's prefix and "XML error: ", followed by the error itself.
    EXPECT_EQ(d->sAero2Refusal.rfind("the second aerodynamic set (root.Aero2) cannot be used (XML error: ", 0), 0u)
        << d->sAero2Refusal;
    EXPECT_NE(d->sAero2Refusal.find("root.Aero2.AlphaMax.X"), std::string::npos) << d->sAero2Refusal;
  }
  {
    // An empty second set element names a set too.
    XML_TB_DOC doc = new_doc();
    put_set(doc, "root.Aero");
    // An empty root.Aero2 group still leaves iAero2 at 0 and a refusal naming that prefix.
    doc.writeStruct("root.Aero2");
    auto d = new_data();
    CaptureStderr();
    EXPECT_EQ(d->ReadXmlAeroSets(doc), 0);
    GetCapturedStderr();
    EXPECT_EQ(d->Airplane.iAero2, 0);
    EXPECT_NE(d->sAero2Refusal.find("root.Aero2"), std::string::npos);
  }
  {
    // Without set 1 the result is set 1's failure.
    XML_TB_DOC doc = new_doc();
    // Only root.Aero2 is written. ReadXmlAeroSets returns -1 for the missing first set, while the
    // second set is read and iAero2 becomes 1.
    put_set(doc, "root.Aero2");
    auto d = new_data();
    CaptureStderr();
    EXPECT_EQ(d->ReadXmlAeroSets(doc), -1);
    GetCapturedStderr();
    EXPECT_EQ(d->Airplane.iAero2, 1);
  }
}

// ============================================================ matrices

namespace {

// AeroTable counts in the file and a Table of rows x 12 (row r holds r in
// every column but the first two).
void put_aero_table(XML_TB_DOC& doc, const std::vector<int>& counts, int rows) {
  // The six counts are written in this order, then the Table. Column 0 alternates 0 and 1, column
  // 1 is 0.3, and every other column of row r holds r.
  const char* const names[6] = {"NAlpha", "NMach", "Nbeta", "Nq", "Np", "Nr"};
  doc.writeStruct("root.S");
  doc.writeStruct("root.S.Tables");
  doc.writeStruct("root.S.Tables.AeroTable");
  for (int i = 0; i < 6; ++i)
    doc.writeDouble(std::string("root.S.Tables.AeroTable.") + names[i], counts[i]);
  std::vector<double> v;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 12; ++c) v.push_back(c == 0 ? r % 2 : (c == 1 ? 0.3 : r));
  }
  put_matrix(doc, "root.S.Tables.AeroTable.Table", v, rows, 12);
}

}  // namespace

TEST(XmlMatrices, AeroTableSizeFollowsTheCounts) {
  // NAlpha 2, NMach 1 and two planes in each of the four sections:
  // 2 * 1 * (1 + 2 + 2 + 2 + 2) = 18 rows of 12.
  const std::vector<int> counts = {2, 1, 2, 2, 2, 2};
  {
    XML_TB_DOC doc = new_doc();
    // 18 rows, matching the counts.
    put_aero_table(doc, counts, 18);
    auto d = new_data();
    AERO_SET& s = d->Airplane.Aero[0];
    ASSERT_TRUE(d->ReadXmlAeroTable(doc, s, "root.S"));
    EXPECT_EQ(s.AeroTable.NRows, 18);
    EXPECT_EQ(s.AeroTable.NCols, 12);
    EXPECT_EQ(s.AeroTable.Nr, 2);
    ASSERT_NE(s.AeroTable.dTable, nullptr);
    // Row 17, last column: 17. The table reads back row by row although the file stores it column
    // by column.
    EXPECT_DOUBLE_EQ(s.AeroTable.dTable[17 * 12 + 11], 17.0);
    EXPECT_DOUBLE_EQ(s.AeroTable.dTable[5 * 12 + 1], 0.3);
    EXPECT_EQ(d->XmlManager.Messages().size(), 0u);
  }
  {
    XML_TB_DOC doc = new_doc();
    // One row short: refused with the expected size, nothing stored and NRows 0.
    put_aero_table(doc, counts, 17);
    auto d = new_data();
    AERO_SET& s = d->Airplane.Aero[0];
    EXPECT_FALSE(d->ReadXmlAeroTable(doc, s, "root.S"));
    EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR,
                            "Wrong Aero Table name or size (17,12). Size of table should be "
                            "(18,12)."));
    EXPECT_EQ(s.AeroTable.dTable, nullptr);
    EXPECT_EQ(s.AeroTable.NRows, 0);
  }
  {
    XML_TB_DOC doc = new_doc();
    // A negative Nbeta refuses the counts, and the message lists all six.
    put_aero_table(doc, {2, 1, -2, 2, 2, 2}, 6);
    auto d = new_data();
    AERO_SET& s = d->Airplane.Aero[0];
    EXPECT_FALSE(d->ReadXmlAeroTable(doc, s, "root.S"));
    EXPECT_TRUE(has_message(d->XmlManager, XML_MSG_ERROR,
                            "Wrong Aero Table counts in XML file ( NAlpha: 2, NMach: 1, Nbeta: -2, "
                            "Nq: 2, Np: 2, Nr: 2 )."));
    EXPECT_EQ(s.AeroTable.dTable, nullptr);
  }
}

TEST(XmlMatrices, CtrlTableCountsKeepTheirFileOrder) {
  // File order NElevator 2, NAileron 3, NRudder 4; one alpha and one Mach
  // node: 9 rows of 11.
  XML_TB_DOC doc = new_doc();
  doc.writeStruct("root.S");
  doc.writeStruct("root.S.Tables");
  doc.writeStruct("root.S.Tables.CtrlTable");
  const std::pair<const char*, int> counts[5] = {
      {"NAlpha", 1}, {"NMach", 1}, {"NElevator", 2}, {"NAileron", 3}, {"NRudder", 4}};
  for (const auto& c : counts) {
    doc.writeDouble(std::string("root.S.Tables.CtrlTable.") + c.first, c.second);
  }
  std::vector<double> v;
  // Values 0..98, row by row.
  for (int i = 0; i < 9 * 11; ++i) v.push_back(i);
  put_matrix(doc, "root.S.Tables.CtrlTable.Table", v, 9, 11);

  auto d = new_data();
  AERO_SET& s = d->Airplane.Aero[0];
  ASSERT_TRUE(d->ReadXmlCtrlTable(doc, s, "root.S"));
  EXPECT_EQ(s.CtrlTable.NElevator, 2);
  EXPECT_EQ(s.CtrlTable.NAileron, 3);
  EXPECT_EQ(s.CtrlTable.NRudder, 4);
  EXPECT_EQ(s.CtrlTable.NRows, 9);
  // Row 4, column 7: 4 * 11 + 7 = 51.
  EXPECT_DOUBLE_EQ(s.CtrlTable.dTable[4 * 11 + 7], 51.0);

  XML_TB_DOC out = new_doc();
  for (const char* g : {"root.P", "root.P.Tables", "root.P.Tables.CtrlTable"}) {
    ASSERT_TRUE(out.writeStruct(g));
  }
  // WriteXmlCtrlTable writes the counts in their file order, then Table. Read back into another
  // data object's second set, every count and all 99 cells match.
  ASSERT_TRUE(d->WriteXmlCtrlTable(out, s, "root.P"));
  EXPECT_EQ(
      children(out, "root.P.Tables.CtrlTable"),
      (std::vector<std::string>{"NAlpha", "NMach", "NElevator", "NAileron", "NRudder", "Table"}));
  double n = 0;
  ASSERT_TRUE(out.readDouble("root.P.Tables.CtrlTable.NAileron", n));
  EXPECT_EQ(n, 3.0);
  ASSERT_TRUE(out.readDouble("root.P.Tables.CtrlTable.NRudder", n));
  EXPECT_EQ(n, 4.0);

  auto e = new_data();
  AERO_SET& t = e->Airplane.Aero[1];
  ASSERT_TRUE(e->ReadXmlCtrlTable(out, t, "root.P"));
  EXPECT_EQ(t.CtrlTable.NElevator, 2);
  EXPECT_EQ(t.CtrlTable.NAileron, 3);
  EXPECT_EQ(t.CtrlTable.NRudder, 4);
  for (int i = 0; i < 9 * 11; ++i) EXPECT_DOUBLE_EQ(t.CtrlTable.dTable[i], i) << i;
}

// ============================================================ writing

TEST(XmlAeroSetWrite, GroupsAndRefusal) {
  auto d = new_data();
  XML_TB_DOC doc = new_doc();
  // The groups are created empty, ready for WriteXmlAero; SepChar gets the nineteen coefficients
  // followed by the three rate derivatives.
  ASSERT_TRUE(d->WriteXmlAeroStructs(doc, "root.Aero"));
  EXPECT_EQ(children(doc, "root.Aero"),
            (std::vector<std::string>{"Tables", "AlphaMax", "CMAlphaPrim", "CZAlphaPrim",
                                      "CXAlphaPrim", "CYBetaPrim", "CLBetaPrim", "CNBetaPrim",
                                      "DelCoeff", "GEffect", "SepChar", "Ref"}));
  std::vector<std::string> sep(std::begin(kSepChar), std::end(kSepChar));
  sep.insert(sep.end(), {"CYDP", "CYDR", "CXDQ"});
  EXPECT_EQ(children(doc, "root.Aero.SepChar"), sep);

  // Not read: refused with its line, nothing written.
  d->iReadAero = 0;
  CaptureStderr();
  // With iReadAero 0, WriteXmlAero returns false and writes nothing, so Ref has no children.
  EXPECT_FALSE(d->WriteXmlAero(doc, d->Airplane.Aero[0], "root.Aero"));
  EXPECT_NE(GetCapturedStderr().find("Can not write aero data to XML file. Read flag = 0\n"),
            std::string::npos);
  EXPECT_TRUE(children(doc, "root.Aero.Ref").empty());
}

TEST(XmlAeroSetWrite, SetOfDataType1ReadsBack) {
  XML_TB_DOC source = new_doc();
  put_set(source, "root.Aero");
  // Ground effect is on, so H and DelCLift must be written and read back.
  source.writeDouble("root.Aero.GEffect.Status", 1);
  source.writeDouble("root.Aero.GEffect.H", 4.25);
  source.writeDouble("root.Aero.GEffect.DelCLift", 0.2);
  // CX gets two nodes, so a value other than put_set's single 0 makes the round trip.
  put_tab1(source, "root.Aero.SepChar.CX", 1, {0, 10}, {0.02, 0.04});
  auto d = new_data();
  ASSERT_EQ(read_set(*d, source, 0, "root.Aero"), 0);
  // The flag is set before writing, since with 0 WriteXmlAero refuses, as the test above shows.
  d->iReadAero = 1;

  XML_TB_DOC out = new_doc();
  ASSERT_TRUE(d->WriteXmlAeroStructs(out, "root.Aero"));
  ASSERT_TRUE(d->WriteXmlAero(out, d->Airplane.Aero[0], "root.Aero"));
  EXPECT_EQ(children(out, "root.Aero.GEffect"),
            (std::vector<std::string>{"Status", "H", "DelCLift"}));
  // A type-1 set writes nothing into the AeroTable group.
  EXPECT_TRUE(children(out, "root.Aero.Tables.AeroTable").empty());

  auto e = new_data();
  ASSERT_EQ(read_set(*e, out, 0, "root.Aero"), 0);
  const AERO_SET& s = e->Airplane.Aero[0];
  EXPECT_STREQ(s.Info, "Test set");
  EXPECT_DOUBLE_EQ(s.GEffect.H, 4.25);
  // AirBrake is increment row 2: DCX 0.01 * 3 = 0.03.
  EXPECT_DOUBLE_EQ(s.DelCoeff.Coeff[DEL_COEFF::AIRBRAKE][DEL_COEFF::DCX], 0.03);
  ASSERT_EQ(s.AeroData.AeroChar[AC_Cx]->iDim, 1);
  EXPECT_DOUBLE_EQ(s.AeroData.AeroChar[AC_Cx]->dTab_Val[1], 0.04);
  EXPECT_EQ(e->XmlManager.Messages().size(), 0u) << all_messages(e->XmlManager);
}

// ============================================================ matrix layout

namespace {

// A set of data type 0 below "root.S" whose aero matrix has nbeta sideslip
// planes (two angle-of-attack nodes 0 and 10 deg, one Mach node, two planes
// in every other section) and a control matrix of two planes per surface.
void put_type0_set(XML_TB_DOC& doc, int nbeta) {
  // Starts from a full type-1 set, then switches to type 0 and adds both matrix groups.
  put_set(doc, "root.S");
  ASSERT_TRUE(doc.writeDouble("root.S.AeroDataType", 0));
  for (const char* g : {"root.S.Tables", "root.S.Tables.AeroTable", "root.S.Tables.CtrlTable"})
    ASSERT_TRUE(doc.writeStruct(g));
  const int counts[6] = {2, 1, nbeta, 2, 2, 2};
  const char* const names[6] = {"NAlpha", "NMach", "Nbeta", "Nq", "Np", "Nr"};
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(doc.writeDouble(std::string("root.S.Tables.AeroTable.") + names[i], counts[i]));
  // Rows per angle-of-attack node are 1 + nbeta + 2 + 2 + 2: 9 for nbeta 2 (18 in all), or 8 for
  // nbeta 1 (16 in all).
  const int per_alpha = 1 + nbeta + 2 + 2 + 2;
  std::vector<double> aero;
  for (int a = 0; a < 2; ++a) {
    for (int r = 0; r < per_alpha; ++r) {
      for (int c = 0; c < 12; ++c) {
        // Column 0 is 0 or 10 for the two nodes and column 1 is 0.3. Columns 2 to 5 are 0 on each
        // node's first row and 5 * r below it, and columns 6 to 11 are 0.01 * r.
        aero.push_back(c == 0 ? 10.0 * a : (c == 1 ? 0.3 : (c < 6 ? (r == 0 ? 0.0 : 5.0 * r) : 0.01 * r)));
      }
    }
  }
  put_matrix(doc, "root.S.Tables.AeroTable.Table", aero, 2 * per_alpha, 12);
  const std::pair<const char*, int> ctrl_counts[5] = {
      {"NAlpha", 2}, {"NMach", 1}, {"NElevator", 2}, {"NAileron", 2}, {"NRudder", 2}};
  for (const auto& c : ctrl_counts)
    ASSERT_TRUE(doc.writeDouble(std::string("root.S.Tables.CtrlTable.") + c.first, c.second));
  std::vector<double> ctrl;
  for (int a = 0; a < 2; ++a) {
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 11; ++c) {
        const double deflection = (r % 2 == 0) ? -10.0 : 10.0;
        // Six rows per node, two per surface in the counts' order. Row r puts its deflection, -10
        // on even rows and 10 on odd, in column 2 + r / 2 and zeros in the other two; columns 5 to
        // 10 hold 0.001 times that deflection.
        ctrl.push_back(c == 0 ? 10.0 * a : (c == 1 ? 0.3 : (c < 5 ? ((c - 2) == r / 2 ? deflection : 0.0) : 0.001 * deflection)));
      }
    }
  }
  put_matrix(doc, "root.S.Tables.CtrlTable.Table", ctrl, 12, 11);
}

}  // namespace

TEST(XmlAeroSet, MatrixThatBreaksItsLayoutRefusesTheSet) {
  // Nbeta 2 is read. Nbeta 1 gives 16 rows, matching 2 * 1 * (1 + 1 + 6), yet it is refused with
  // the layout message.
  for (int nbeta : {2, 1}) {
    SCOPED_TRACE(nbeta);
    XML_TB_DOC doc = new_doc();
    put_type0_set(doc, nbeta);
    auto d = new_data();
    const int r = read_set(*d, doc, 0, "root.S");
    const bool refused_message = has_message(
        d->XmlManager, XML_MSG_ERROR,
        "The aerodynamic matrices of root.S break their layout; the set is not read.");
    if (nbeta == 2) {
      EXPECT_EQ(r, 0) << all_messages(d->XmlManager);
      EXPECT_FALSE(refused_message);
      EXPECT_EQ(d->Airplane.Aero[0].AeroCharSet.iBuilt, 1);
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_TRUE(refused_message) << all_messages(d->XmlManager);
    }
  }
}

/*
 * Tests the XML helper layer. XML_MESSAGE holds a text capped at 255 bytes and a type. XML_MANAGER
 * prints each accepted message to standard error, counts it by type, keeps it and builds reports.
 * Its typed read and write wrappers over an XML_TB_DOC add one message of the caller's type when
 * they fail. The free helpers xml_field_check, to_column_major, WriteDVectorToXML and
 * make_path_dirs are also checked. Standard error is captured around each call so printed text can
 * be compared exactly, and summaries are read back from the shared ui() recorder, which some tests
 * clear between checks.
 */
#include "aircraft_data/xml_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using tarn_test::make_temp_dir;
using tarn_test::ui;

// Returns true only when stat succeeds and the mode is a directory, so a missing path and a
// regular file both give false.
bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each write test starts from its own empty document, so fields written in one test never show up
// in another.
XML_TB_DOC new_doc() {
  XML_TB_DOC doc;
  doc.newDocument();
  return doc;
}

// Expected failure texts for a read of root.X and for a write under the missing group
// root.Missing; the field path appears quoted inside each text.
const char kReadMessage[] = "Cannot read from field: \"root.X\". Check field's name or properties.";
const char kWriteMessage[] =
    "Cannot write to field: \"root.Missing.X\". Check field's name or properties.";

}  // namespace

// ------------------------------------------------------------ messages

TEST(XmlMessage, TypeNamesAndBoundedText) {
  // The names are indexed by message type 0 to 2. The warning and error names are padded with
  // spaces to the width of "Information", so printed columns line up.
  const char* names[3] = {};
  set_message_type_names(names);
  EXPECT_STREQ(names[0], "Information");
  EXPECT_STREQ(names[1], "Warning    ");
  EXPECT_STREQ(names[2], "Error      ");

  // Percent signs are stored as they are; the text is never used as a format.
  XML_MESSAGE m("100%s of %n", 1);
  EXPECT_STREQ(m.text, "100%s of %n");
  EXPECT_EQ(m.type, 1);
  EXPECT_STREQ(m.TypeName(), "Warning    ");
  // A type outside 0 to 2 is still stored, but its type name is empty.
  EXPECT_STREQ(XML_MESSAGE("x", 7).TypeName(), "");

  // 300 bytes: cut to 255.
  XML_MESSAGE long_one(std::string(300, 'a'), 2);
  // A 300-byte text is cut to the 255-byte capacity.
  EXPECT_EQ(std::string(long_one.text), std::string(255, 'a'));
  // 254 ASCII bytes and a two-byte character: the character does not fit
  // whole, so it is left out rather than cut in half.
  XML_MESSAGE utf8(std::string(254, 'a') + "\xC3\x9C" + "tail", 0);
  // A cut at 255 bytes would split the two-byte character that follows 254 ASCII bytes, so the cut
  // falls back to 254 bytes and the tail is dropped as well.
  EXPECT_EQ(std::string(utf8.text), std::string(254, 'a'));
}

TEST(XmlManager, AddMessageCountsStoresAndPrints) {
  XML_MANAGER m;
  CaptureStderr();
  // Each accepted message is echoed as "XML <type name>: text (File: f, line: n)"; a null file
  // name prints as empty.
  m.AddMessage("first", 0, "tarn_data", 10);
  m.AddMessage("second 100%d", 1, "tarn_data", 11);
  m.AddMessage("third", 2, "src", 12);
  m.AddMessage("fourth", 2, nullptr, 13);
  EXPECT_EQ(GetCapturedStderr(),
            "XML Information: first (File: tarn_data, line: 10)\n"
            "XML Warning    : second 100%d (File: tarn_data, line: 11)\n"
            "XML Error      : third (File: src, line: 12)\n"
            "XML Error      : fourth (File: , line: 13)\n");
  EXPECT_EQ(m.InformationCount(), 1);
  EXPECT_EQ(m.WarningCount(), 1);
  EXPECT_EQ(m.ErrorCount(), 2);
  ASSERT_EQ(m.Messages().size(), 4u);
  EXPECT_STREQ(m.Messages()[1].text, "second 100%d");
  EXPECT_EQ(m.Messages()[2].type, 2);

  // Types 3 and -1 are refused with a diagnostic. Nothing is stored and no counter moves, as the
  // checks after the loop show.
  for (int bad : {3, -1}) {
    CaptureStderr();
    m.AddMessage("refused", bad, "src", 1);
    EXPECT_EQ(GetCapturedStderr(),
              "XML_MANAGER: Wrong type of message (" + std::to_string(bad) + ")\n");
  }
  EXPECT_EQ(m.Messages().size(), 4u);
  EXPECT_EQ(m.InformationCount() + m.WarningCount() + m.ErrorCount(), 4);

  // Clear empties the message list and resets all three counters.
  m.Clear();
  EXPECT_TRUE(m.Messages().empty());
  EXPECT_EQ(m.InformationCount() + m.WarningCount() + m.ErrorCount(), 0);
}

TEST(XmlManager, ReportTexts) {
  XML_MANAGER m;
  // With no messages, the report holds only the heading and the counts line, with no column
  // header.
  EXPECT_EQ(m.Report(3), "\t\tXML data report\n\nInformation: 0, Warning(s): 0, Error(s): 0\n");

  CaptureStderr();
  m.AddMessage("w one", 1, "s", 1);
  m.AddMessage("e one", 2, "s", 2);
  GetCapturedStderr();
  // Once messages exist, a "Type / Message" header follows the counts. Each listed entry is the
  // padded type name, a space, a colon and the text, then a blank line.
  const std::string head =
      "\t\tXML data report\n\nInformation: 0, Warning(s): 1, Error(s): 1\nType\t      Message\n\n";
  // Here selector 1 lists only the warning, 2 only the error, 0 neither and 3 both.
  EXPECT_EQ(m.Report(1), head + "Warning     : w one\n\n");
  EXPECT_EQ(m.Report(2), head + "Error       : e one\n\n");
  EXPECT_EQ(m.Report(0), head);
  EXPECT_EQ(m.Report(3), head + "Warning     : w one\n\nError       : e one\n\n");

  // PrintReport writes exactly the text of Report to the stream. A temporary file is rewound and
  // read back character by character to compare.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  m.PrintReport(f, 3);
  std::rewind(f);
  std::string written;
  for (int c; (c = std::fgetc(f)) != EOF;) written += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(written, m.Report(3));
}

TEST(XmlManager, SummaryGoesThroughTheModalGateway) {
  XML_MANAGER m;
  CaptureStderr();
  m.AddMessage("info", 0, "s", 1);
  m.AddMessage("warn", 1, "s", 2);
  m.AddMessage("err 50%", 2, "s", 3);
  m.AddMessage("err2", 2, "s", 4);
  GetCapturedStderr();

  // With both flags false, nothing reaches the ui recorder.
  m.PrintSummary(false, false);
  EXPECT_TRUE(ui().entries.empty());

  // The first flag alone sends one message entry giving the error, warning and information counts,
  // with plural wording only where the count is above one.
  m.PrintSummary(true, false);
  ASSERT_EQ(ui().entries.size(), 1u);
  EXPECT_EQ(ui().entries[0].kind, "message");
  EXPECT_EQ(ui().entries[0].text, "XML data report: 2 errors, 1 warning, 1 information");

  ui().Clear();
  // With the second flag as well, a report entry titled "XML data report" follows, holding
  // Report(3). That text includes information lines, and the percent signs in stored texts come
  // through unchanged.
  m.PrintSummary(true, true);
  ASSERT_EQ(ui().entries.size(), 2u);
  EXPECT_EQ(ui().entries[0].kind, "message");
  EXPECT_EQ(ui().entries[1].kind, "report");
  EXPECT_EQ(ui().entries[1].title, "XML data report");
  EXPECT_EQ(ui().entries[1].text, m.Report(3));
  EXPECT_NE(ui().entries[1].text.find("Information : info\n\n"), std::string::npos);
  EXPECT_NE(ui().entries[1].text.find("Error       : err 50%\n\n"), std::string::npos);

  ui().Clear();
  // ShowReport sends a single report entry holding Report of the same selector.
  m.ShowReport(2);
  ASSERT_EQ(ui().Of("report").size(), 1u);
  EXPECT_EQ(ui().Of("report")[0].text, m.Report(2));
}

TEST(XmlManager, FieldMessageTexts) {
  // FieldMessage is static; its flag picks the write wording over the read wording.
  EXPECT_EQ(XML_MANAGER::FieldMessage("root.X", false), kReadMessage);
  EXPECT_EQ(XML_MANAGER::FieldMessage("root.Missing.X", true), kWriteMessage);
}

// ------------------------------------------------------------ typed access

TEST(XmlManager, TypedReadsAddOneMessageOfTheCallersType) {
  XML_TB_DOC doc = new_doc();
  ASSERT_TRUE(doc.writeDouble("root.D", 2.5));
  ASSERT_TRUE(doc.writeString("root.S", "text"));
  XML_MANAGER m;
  CaptureStderr();

  double d = -1;
  std::string s = "kept";
  // On success the output is filled and no message is added.
  EXPECT_TRUE(m.ReadDouble(doc, "root.D", d, 2, "tarn_data", 1));
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(m.ReadString(doc, "root.S", s, 2, "tarn_data", 2));
  EXPECT_EQ(s, "text");
  EXPECT_TRUE(m.Messages().empty());

  d = -1;
  s = "kept";
  // On failure the output keeps its earlier value. One message is printed and stored with the
  // caller's type (0 here, 1 on the next line) and with the caller's file and line.
  EXPECT_FALSE(m.ReadDouble(doc, "root.X", d, 0, "tarn_data", 3));
  EXPECT_FALSE(m.ReadString(doc, "root.X", s, 1, "tarn_data", 4));
  EXPECT_EQ(d, -1);
  EXPECT_EQ(s, "kept");
  EXPECT_EQ(GetCapturedStderr(),
            std::string("XML Information: ") + kReadMessage + " (File: tarn_data, line: 3)\n" +
                "XML Warning    : " + kReadMessage + " (File: tarn_data, line: 4)\n");
  ASSERT_EQ(m.Messages().size(), 2u);
  EXPECT_STREQ(m.Messages()[0].text, kReadMessage);
  EXPECT_EQ(m.InformationCount(), 1);
  EXPECT_EQ(m.WarningCount(), 1);
}

TEST(XmlManager, ReadTableChecksPresenceSizeAndCompleteness) {
  XML_TB_DOC doc = new_doc();
  std::vector<double> t33(33);
  for (int i = 0; i < 33; ++i) t33[i] = i;
  // 33 values declared as 3 x 11, so a read that requires 2 rows must fail.
  ASSERT_TRUE(doc.writeVector("root.Big", t33, 3, 11));
  // The list is given in stored column order, so 1 4 2 5 3 6 as 2 x 3 comes back from ReadTable as
  // 1 to 6, row by row.
  ASSERT_TRUE(doc.writeVector("root.Ok", {1, 4, 2, 5, 3, 6}, 2, 3));
  // Raw size text "2 3" but only three numbers, to test a short table.
  ASSERT_TRUE(doc.setField("root.Short", "1 2 3", "double", 2, 3, "1"));
  XML_MANAGER m;
  std::vector<double> v;
  int rows = -1, cols = -1;
  CaptureStderr();

  // After the output arguments come the required rows and columns, then the message type, file and
  // line.
  EXPECT_TRUE(m.ReadTable(doc, "root.Ok", v, rows, cols, 2, 3, 2, "tarn_data", 1));
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(m.Messages().empty());

  // On a size mismatch, rows, cols and the vector are still filled from the file. False is
  // returned with one message naming both the actual and the required size.
  EXPECT_FALSE(m.ReadTable(doc, "root.Big", v, rows, cols, 2, 11, 2, "tarn_data", 2));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 11);
  EXPECT_EQ(v.size(), 33u);  // filled all the same
  ASSERT_EQ(m.Messages().size(), 1u);
  EXPECT_STREQ(m.Messages()[0].text,
               "Wrong size of a \"root.Big\" table ( 3 row(s), 11 column(s) ).\n"
               "              Required dimension: 2 row(s), 11 column(s).");

  // A missing field resets rows and cols to 0 and stores the read message with the caller's type
  // 1.
  EXPECT_FALSE(m.ReadTable(doc, "root.X", v, rows, cols, 2, 11, 1, "tarn_data", 3));
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cols, 0);
  ASSERT_EQ(m.Messages().size(), 2u);
  EXPECT_STREQ(m.Messages()[1].text, kReadMessage);
  EXPECT_EQ(m.Messages()[1].type, 1);

  // Fewer numbers than the size: refused (the missing ones are zeros in the
  // list, which no reader takes).
  EXPECT_FALSE(m.ReadTable(doc, "root.Short", v, rows, cols, 2, 3, 2, "tarn_data", 4));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
  // Stored 1 2 3 0 0 0 as a 2 x 3 table in column order gives columns (1,2), (3,0) and (0,0). Row
  // by row that is 1 3 0 / 2 0 0.
  EXPECT_EQ(v, (std::vector<double>{1, 3, 0, 2, 0, 0}));
  ASSERT_EQ(m.Messages().size(), 3u);
  EXPECT_STREQ(m.Messages()[2].text,
               "Too few values in a \"root.Short\" table ( 2 row(s), 3 column(s) ).");
  GetCapturedStderr();
}

TEST(XmlManager, ReadTableOfACraftedFileIsBounded) {
  XML_TB_DOC doc;
  ASSERT_TRUE(doc.load(tarn_test::fixture("aircraft_data/xml/crafted.xml")));
  XML_MANAGER m;
  std::vector<double> v;
  int rows = 0, cols = 0;
  CaptureStderr();
  EXPECT_FALSE(m.ReadTable(doc, "root.Huge", v, rows, cols, 2, 12, 2, "tarn_data", 1));
  // Whatever size the fixture's root.Huge declares, the returned rows times cols stays within
  // kMaxValues, and the vector length matches it.
  EXPECT_LE(static_cast<long long>(rows) * cols, XML_TB_DOC::kMaxValues);
  EXPECT_EQ(v.size(), static_cast<std::size_t>(rows) * cols);
  EXPECT_FALSE(m.ReadTable(doc, "root.Short", v, rows, cols, 3, 2, 2, "tarn_data", 2));
  // File order 1 2 3 0 0 0 as a 3 x 2 matrix, row by row.
  EXPECT_EQ(v, (std::vector<double>{1, 0, 2, 0, 3, 0}));
  GetCapturedStderr();
  EXPECT_EQ(m.ErrorCount(), 2);
}

TEST(XmlManager, TypedWritesReportFailures) {
  XML_TB_DOC doc = new_doc();
  XML_MANAGER m;
  CaptureStderr();
  // Writes beneath a group need the group to exist first, as the root.Missing failures below show.
  EXPECT_TRUE(m.WriteStruct(doc, "root.G", 2, "tarn_data", 1));
  EXPECT_TRUE(m.WriteDouble(doc, "root.G.D", 0.5, 2, "tarn_data", 2));
  EXPECT_TRUE(m.WriteString(doc, "root.G.S", "name", 2, "tarn_data", 3));
  EXPECT_TRUE(m.WriteTable(doc, "root.G.T", {1, 2, 3, 4}, 2, 2, 2, "tarn_data", 4));
  EXPECT_TRUE(m.Messages().empty());
  // WriteTable stores the list in the order given, unlike WriteDVectorToXML, which reorders it.
  EXPECT_EQ(doc.findField("root.G.T", "1").value_text, "1 2 3 4 ");  // list order kept

  // Each failed write stores the write message with the caller's type: two errors, one warning and
  // one information.
  EXPECT_FALSE(m.WriteStruct(doc, "root.Missing.X", 2, "tarn_data", 5));
  EXPECT_FALSE(m.WriteDouble(doc, "root.Missing.X", 1, 1, "tarn_data", 6));
  EXPECT_FALSE(m.WriteString(doc, "root.Missing.X", "a", 0, "tarn_data", 7));
  EXPECT_FALSE(m.WriteTable(doc, "root.Missing.X", {1}, 1, 1, 2, "tarn_data", 8));
  const std::string printed = GetCapturedStderr();
  ASSERT_EQ(m.Messages().size(), 4u);
  for (const XML_MESSAGE& msg : m.Messages()) EXPECT_STREQ(msg.text, kWriteMessage);
  EXPECT_EQ(m.ErrorCount(), 2);
  EXPECT_EQ(m.WarningCount(), 1);
  EXPECT_EQ(m.InformationCount(), 1);
  EXPECT_NE(printed.find(std::string("XML Warning    : ") + kWriteMessage +
                         " (File: tarn_data, line: 6)\n"),
            std::string::npos);
}

TEST(XmlManager, PathWithPercentSignsIsNeverAFormat) {
  XML_TB_DOC doc = new_doc();
  XML_MANAGER m;
  double d = 0;
  CaptureStderr();
  // Both the path and the file name are full of format directives, yet they appear literally in
  // the printed line and in the summary report.
  EXPECT_FALSE(m.ReadDouble(doc, "root.%s%s%n%d", d, 2, "%s", 1));
  const std::string printed = GetCapturedStderr();
  EXPECT_EQ(printed,
            "XML Error      : Cannot read from field: \"root.%s%s%n%d\". Check field's name or "
            "properties. (File: %s, line: 1)\n");
  m.PrintSummary(true, true);
  EXPECT_NE(ui().Of("report").at(0).text.find("\"root.%s%s%n%d\""), std::string::npos);

  // A path far longer than the record: the stored text is cut, not overrun.
  const std::string long_path = "root." + std::string(400, '%');
  CaptureStderr();
  EXPECT_FALSE(m.ReadDouble(doc, long_path, d, 2, "src", 2));
  GetCapturedStderr();
  // The message built from the 405-byte path is longer than the record, so exactly 255 bytes are
  // kept.
  EXPECT_EQ(std::string(m.Messages().back().text).size(), 255u);
}

// ------------------------------------------------------------ free helpers

TEST(XmlUtil, FieldCheckPrintsOnlyFailures) {
  CaptureStderr();
  // A true result prints nothing. A false one prints a severity line naming file and line, then
  // the quoted call text, and returns false.
  EXPECT_TRUE(xml_field_check("stabil_out", 12, "xml->writeStruct( myField )", true, "Error"));
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  EXPECT_FALSE(xml_field_check("stabil_out", 12, "xml->writeStruct( myField )", false, "Error"));
  EXPECT_EQ(GetCapturedStderr(),
            "XML Error: \tField not found. ( File: stabil_out, line 12 )\n"
            "\t\"xml->writeStruct( myField )\" \n");
}

TEST(XmlUtil, ToColumnMajor) {
  struct Case {
    std::vector<double> in;
    int rows, cols;
    std::vector<double> out;
  };
  // Inputs are row by row and outputs column by column. For example, a 3 x 2 table with rows
  // (1,2), (3,4), (5,6) becomes 1 3 5 2 4 6. Single rows or columns are unchanged, and an empty 0
  // x 0 list succeeds.
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, 3, 2, {1, 3, 5, 2, 4, 6}},
      {{1, 2, 3, 4, 5, 6}, 2, 3, {1, 4, 2, 5, 3, 6}},
      {{1, 2, 3}, 1, 3, {1, 2, 3}},
      {{1, 2, 3}, 3, 1, {1, 2, 3}},
      {{}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    std::vector<double> v = c.in;
    EXPECT_TRUE(to_column_major(v, c.rows, c.cols));
    EXPECT_EQ(v, c.out);
  }
  // A list of the wrong length is left as it is.
  for (int rows : {2, -2}) {
    std::vector<double> v{1, 2, 3, 4, 5};
    EXPECT_FALSE(to_column_major(v, rows, 3));
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, 5}));
  }
}

TEST(XmlUtil, WriteDVectorToXml) {
  XML_TB_DOC doc = new_doc();
  const std::vector<double> six{1, 2, 3, 4, 5, 6};
  CaptureStderr();
  // The values are written in column order (1 4 2 5 3 6) with size text "2 3", so readMatrix
  // restores the original row order.
  EXPECT_TRUE(WriteDVectorToXML(six, doc, "root.M", 2, 3));
  EXPECT_EQ(GetCapturedStderr(), "");
  XML_TB_FIELD f = doc.findField("root.M", "1");
  EXPECT_EQ(f.size_text, "2 3");
  EXPECT_EQ(f.value_text, "1 4 2 5 3 6 ");
  std::vector<double> back;
  int rows = 0, cols = 0;
  ASSERT_TRUE(doc.readMatrix("root.M", back, rows, cols));
  EXPECT_EQ(back, six);

  struct Bad {
    std::vector<double> values;
    int rows, cols;
  };
  // The bad cases are a length other than rows times cols, an empty list, negative sizes and zero
  // columns. Each still returns true, prints a warning and writes a 1 x 1 double 0 at the path.
  const Bad bad[] = {{{1, 2, 3, 4, 5}, 2, 3}, {{}, 0, 0}, {{1, 2}, -1, -2}, {{1}, 1, 0}};
  int n = 0;
  for (const Bad& b : bad) {
    const std::string path = "root.B" + std::to_string(++n);
    SCOPED_TRACE(path);
    CaptureStderr();
    EXPECT_TRUE(WriteDVectorToXML(b.values, doc, path, b.rows, b.cols));
    EXPECT_EQ(GetCapturedStderr(),
              "StabilOutData:WriteDVectorToXML - Wrong size of vector to write at " + path +
                  " field.\n\tDefault <0> value was written.\n");
    XML_TB_FIELD z = doc.findField(path, "1");
    EXPECT_EQ(z.size_text, "1 1");
    EXPECT_EQ(z.type, "double");
    EXPECT_EQ(z.value_text, "0");
  }
}

TEST(XmlUtil, WriteDVectorToXmlReportsAFailedWrite) {
  XML_TB_DOC doc = new_doc();
  CaptureStderr();
  // A write under a missing group returns false. The xml_field_check block names this source file
  // and quotes the writeVector call.
  EXPECT_FALSE(WriteDVectorToXML({1, 2}, doc, "root.Missing.M", 1, 2));
  std::string printed = GetCapturedStderr();
  EXPECT_EQ(printed.rfind("XML Error: \tField not found. ( File: xml_util, line ", 0), 0u) << printed;
  EXPECT_NE(printed.find("\n\t\"xml->writeVector( myField, myVect, iRow, iCol)\" \n"),
            std::string::npos);

  CaptureStderr();
  // With a wrong size, the default 0 is tried instead. Its failure is reported as a warning
  // quoting the writeDouble call, and false is still returned.
  EXPECT_FALSE(WriteDVectorToXML({1, 2}, doc, "root.Missing.M", 2, 2));
  printed = GetCapturedStderr();
  EXPECT_NE(printed.find("Default <0> value was written.\n"
                         "XML Warning: \tField not found. ( File: xml_util, line "),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("\n\t\"xml->writeDouble( myField, 0.0)\" \n"), std::string::npos);
}

TEST(XmlUtil, MakePathDirs) {
  const std::string base = make_temp_dir("dirs");

  // Missing folder and parent: both created; separators normalised.
  std::string path = base + "\\out\\deep/result.xml";
  CaptureStderr();
  // Backslashes in the path are rewritten to slashes in place, and each missing folder of the
  // directory part is created.
  EXPECT_TRUE(make_path_dirs(path));
  GetCapturedStderr();
  EXPECT_EQ(path, base + "/out/deep/result.xml");
  EXPECT_TRUE(is_dir(base + "/out/deep"));

  // Existing folder: nothing created, path still converted.
  std::string again = base + "/out\\deep\\other.xml";
  CaptureStderr();
  // When every folder already exists, nothing is printed.
  EXPECT_TRUE(make_path_dirs(again));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(again, base + "/out/deep/other.xml");

  // No folder part: nothing to do.
  char bare[] = "result.xml";
  CaptureStderr();
  // A bare file name returns true, prints nothing and creates nothing.
  EXPECT_TRUE(make_path_dirs(bare));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_FALSE(is_dir("result.xml"));

  // A folder that cannot be made (a file is in the way).
  ASSERT_TRUE(tarn_test::write_file(base + "/file", "x"));
  std::string blocked = base + "/file/sub/r.xml";
  CaptureStderr();
  // A regular file standing where a folder must go makes creation fail, so false is returned.
  EXPECT_FALSE(make_path_dirs(blocked));
  GetCapturedStderr();
}

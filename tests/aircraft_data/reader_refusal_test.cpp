// The readers of the aircraft data refuse what they cannot use, and the
// text data folder and the XML file give the same verdict on the same
// defect: the light sample is loaded, one defect is put into it in memory,
// it is written in both formats and each is read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_tb_doc.h"
#include "tests/aircraft_data/xml_text_edits.h"
#include "tests/support/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const std::string kLight = std::string(TARN_SOURCE_DIR) + "/data/light/";
const std::string kF16Xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct READ {
  int result = 0;
  std::string error;  // sLoadError
  std::string log;    // the error stream
};

READ read_txt(const std::string& folder) {
  TARN_DATA d;
  CaptureStderr();
  READ r;
  r.result = d.ReadTxt(folder.c_str());
  r.log = GetCapturedStderr();
  r.error = d.sLoadError;
  return r;
}

READ read_xml(const std::string& path) {
  TARN_DATA d;
  CaptureStderr();
  READ r;
  r.result = d.ReadXml(path.c_str());
  r.log = GetCapturedStderr();
  r.error = d.sLoadError;
  return r;
}

// The light sample changed by defect, written as a text folder and as an
// XML file under a fresh folder.
struct WRITTEN {
  std::string folder, xml;
};
WRITTEN write_both(const std::function<void(AIRPLANE_DATA&)>& defect, const std::string& stem) {
  TARN_DATA d;
  CaptureStderr();
  const int read = d.ReadTxt(kLight.c_str());
  GetCapturedStderr();
  EXPECT_EQ(read, 0) << d.sLoadError;
  defect(d.Airplane);
  WRITTEN w;
  const std::string root = tarn_test::make_temp_dir(stem);
  w.folder = root + "/text/";
  w.xml = root + "/aircraft.xml";
  std::vector<char> xml(w.xml.begin(), w.xml.end());
  xml.push_back('\0');
  CaptureStderr();
  d.WriteTxt(w.folder.c_str());
  const bool xml_ok = d.WriteXml(xml.data());
  GetCapturedStderr();
  EXPECT_TRUE(xml_ok);
  return w;
}

TAB_DATA& table(AIRPLANE_DATA& a, int id) { return *a.Aero[0].AeroData.AeroChar[id]; }

TEST(ReaderRefusal, BothFormatsGiveTheSameVerdictOnTheSameDefect) {
  struct CASE {
    const char* what;
    std::function<void(AIRPLANE_DATA&)> defect;
    bool refused;
    const char* reason;  // part of the text reader's reason ("" : any); the
                         // XML reader may refuse earlier with its own words
    // A table left out after writing: its file in the text folder and its
    // element (the first <element ...>) in the XML file.
    const char* file = nullptr;
    const char* element = nullptr;
  };
  const char* const kMissing = "a required table that is missing or empty";
  const std::vector<CASE> cases = {
      {"no defect", [](AIRPLANE_DATA&) {}, false, ""},
      {"NaN drag value", [](AIRPLANE_DATA& a) { table(a, AC_Cx).dTab_Val[0] = kNaN; }, true, ""},
      {"infinite lift value", [](AIRPLANE_DATA& a) { table(a, AC_Cz).dTab_Val[0] = -kInf; }, true, ""},
      {"drag value 1e308", [](AIRPLANE_DATA& a) { table(a, AC_Cx).dTab_Val[1] = 1e308; }, true, ""},
      {"NaN grid node", [](AIRPLANE_DATA& a) { table(a, AC_Cm).dTab_X[0] = kNaN; }, true, "X grid"},
      {"zero mass", [](AIRPLANE_DATA& a) { a.Masses[0].M = 0; }, true, "total mass is 0"},
      {"negative mass", [](AIRPLANE_DATA& a) { a.Masses[0].M = -1200; }, true, "mass element 1 mass is -1200"},
      {"zero inertia", [](AIRPLANE_DATA& a) { a.Masses[0].Iy = 0; }, true, "total moment of inertia Iy is 0"},
      // Ix*Iz of the light sample's aircraft is 1285.315 * 2666.894, so
      // its product Ixz may not pass 1851.45 either way.
      {"Ixz beyond sqrt(Ix*Iz)", [](AIRPLANE_DATA& a) { a.Masses[0].Ixz = 1852; }, true,
       "mass element 1 inertia tensor is not positive semi-definite: Ixz^2"},
      {"Ixz below -sqrt(Ix*Iz)", [](AIRPLANE_DATA& a) { a.Masses[0].Ixz = -1852; }, true, "Ixz^2"},
      // Semi-definite, but its principal moments (3951, 1825, 1.3) are no
      // body's.
      {"Ixz just inside sqrt(Ix*Iz)", [](AIRPLANE_DATA& a) { a.Masses[0].Ixz = 1850; }, true,
       "mass element 1 inertia tensor: principal moments 3950.87, 1824.93, 1.3"},
      {"Ixz inside both rules", [](AIRPLANE_DATA& a) { a.Masses[0].Ixz = 500; }, false, ""},
      {"Ixy beyond sqrt(Ix*Iy)", [](AIRPLANE_DATA& a) { a.Masses[0].Ixy = 1532; }, true, "Ixy^2"},
      {"Iyz beyond sqrt(Iy*Iz)", [](AIRPLANE_DATA& a) { a.Masses[0].Iyz = -2207; }, true, "Iyz^2"},
      {"pairs inside, determinant negative",
       [](AIRPLANE_DATA& a) {
         // Each product 0.9 of its bound: the pairs pass, the whole tensor
         // has a negative eigenvalue.
         MASS_ELEMENT& m = a.Masses[0];
         m.Ixy = 0.9 * std::sqrt(m.Ix * m.Iy);
         m.Ixz = 0.9 * std::sqrt(m.Ix * m.Iz);
         m.Iyz = 0.9 * std::sqrt(m.Iy * m.Iz);
       },
       true, "inertia tensor is not positive semi-definite: its determinant is -"},
      {"Ixz^2 equal to Ix*Iz",
       [](AIRPLANE_DATA& a) {
         // Semi-definite: allowed for one body (a rod: principal moments
         // 0, 5000, 5000), but nothing else of the aircraft stiffens the
         // tensor about its centre of gravity.
         a.Masses[0].Ix = 1000;
         a.Masses[0].Iy = 5000;
         a.Masses[0].Iz = 4000;
         a.Masses[0].Ixz = 2000;
       },
       true, "inertia tensor about the centre of gravity is not positive definite: Ixz^2 (4e+06) is not below Ix*Iz"},
      {"negative wing area", [](AIRPLANE_DATA& a) { a.Aero[0].S = -16; }, true, "wing area S is -16"},
      {"zero span", [](AIRPLANE_DATA& a) { a.Aero[0].B = 0; }, true, "wing span B is 0"},
      {"NaN chord", [](AIRPLANE_DATA& a) { a.Aero[0].MAC = kNaN; }, true, "mean aerodynamic chord is nan"},
      // The text folder refuses these at their line, with their place on it.
      {"NaN elevator gearing", [](AIRPLANE_DATA& a) { a.Elevator.A = kNaN; }, true,
       "elevator gearing (A B): value 1 (A) is nan"},
      {"infinite c.g.", [](AIRPLANE_DATA& a) { a.Masses[0].x = kInf; }, true, "mass element 1: value 2 (x) is inf"},
      {"NaN thrust", [](AIRPLANE_DATA& a) { a.Thrust->dTab_Val[0] = kNaN; }, true, ""},
      {"lift table missing", [](AIRPLANE_DATA&) {}, true, kMissing, "aero/Cz.txt", "CZ"},
      {"maximum alpha table missing", [](AIRPLANE_DATA&) {}, true, kMissing, "aero/Alfa_max.txt", "AlphaMax"},
      {"rudder yaw derivative missing", [](AIRPLANE_DATA&) {}, true, kMissing, "aero/CndDv.txt", "CNDDV"},
      {"optional aileron yaw derivative missing", [](AIRPLANE_DATA&) {}, false, "", "aero/CndDl.txt", "CNDDL"},
      {"optional alpha-dot derivative missing", [](AIRPLANE_DATA&) {}, false, "", "aero/Cmda_prim.txt",
       "CMAlphaPrim"},
  };
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const WRITTEN w = write_both(c.defect, "parity" + std::to_string(n++));
    if (c.file) {
      ASSERT_EQ(std::remove((w.folder + c.file).c_str()), 0) << c.file;
      std::string text = tarn_test::read_file(w.xml);
      const size_t open = text.find(std::string("<") + c.element + " ");
      const size_t close = text.find(std::string("</") + c.element + ">", open);
      ASSERT_NE(open, std::string::npos) << c.element;
      ASSERT_NE(close, std::string::npos) << c.element;
      text.erase(open, close + std::strlen(c.element) + 3 - open);
      ASSERT_TRUE(tarn_test::write_file(w.xml, text));
    }
    const READ text = read_txt(w.folder);
    const READ xml = read_xml(w.xml);
    EXPECT_EQ(text.result, c.refused ? -1 : 0) << text.error << "\n" << text.log;
    EXPECT_EQ(xml.result, c.refused ? -1 : 0) << xml.error << "\n" << xml.log;
    if (c.refused) {
      EXPECT_NE(text.error.find(c.reason), std::string::npos) << text.error;
      EXPECT_FALSE(text.error.empty());
      EXPECT_FALSE(xml.error.empty());
      if (c.file) {
        EXPECT_NE(text.error.find(c.file), std::string::npos) << text.error;
        EXPECT_NE(xml.error.find(std::string(".") + c.element + " ): " + kMissing), std::string::npos) << xml.error;
      }
    } else {
      EXPECT_EQ(text.error, "");
      EXPECT_EQ(xml.error, "");
    }
  }
}

// A copy of the F-16 text folder whose controls.cfg has value in place of
// the value at column col (from 0) of each of the lines (from 1); the
// other values and the remarks stay.
std::string f16_folder_with(const std::string& stem, const std::vector<std::pair<int, int>>& places,
                            const std::string& value) {
  const std::string folder = tarn_test::make_temp_dir(stem) + "/f16/";
  std::filesystem::copy(std::string(TARN_SOURCE_DIR) + "/data/f16/", folder, std::filesystem::copy_options::recursive);
  std::vector<std::string> lines;
  std::istringstream in(tarn_test::read_file(folder + "controls.cfg"));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (const auto& place : places) {
    std::string& l = lines.at(static_cast<std::size_t>(place.first - 1));
    const std::size_t remark = l.find('#');
    std::istringstream words(l.substr(0, remark));
    std::vector<std::string> values;
    for (std::string w; words >> w;) values.push_back(w);
    values.at(static_cast<std::size_t>(place.second)) = value;
    std::string edited;
    for (const std::string& v : values) edited += " " + v + "\t";
    l = edited + (remark == std::string::npos ? std::string() : l.substr(remark));
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  EXPECT_TRUE(tarn_test::write_file(folder + "controls.cfg", text));
  return folder;
}

// Every lag, delay and lead time of the controls, in both formats: a
// negative one is refused at its own line with its field, place and name
// (also a gearing delay, which divides the stick's lag), and 0, which means
// none, is read. A lag or delay time of the loops other than 0 is at least
// 0.001 s; a gearing's delay may be shorter.
TEST(ReaderRefusal, ANegativeLagDelayOrLeadTimeIsRefusedAtItsLineInBothFormats) {
  const std::string lag = ": a lag or delay time is 0 (none) or at least 0.001 s, never negative";
  const std::string lead = ": a lead time is 0 (none) or more, never negative";
  const std::string delay = ": a delay time is 0 (none) or more, never negative";
  const struct {
    int line, col;        // in controls.cfg
    const char* field;    // as the text refusal names the line
    const char* name;     // the value's name on it
    const char* anchor;   // the XML element: the first <tag ...> after anchor
    const char* tag;
    const char* element;  // its path
    bool is_lead;
  } times[] = {
      {13, 0, "elevator delay and sine correction", "delay", "<Elevator ", "Delay", "root.Control.Elevator.Delay", false},
      {14, 0, "ailerons delay and sine correction", "delay", "<Ailerons ", "Delay", "root.Control.Ailerons.Delay", false},
      {15, 0, "rudder delay and sine correction", "delay", "<Rudder ", "Delay", "root.Control.Rudder.Delay", false},
      {20, 1, "SAS elevator (K_q Tau_q Range_E)", "Tau_q", "<SAS ", "Tau_q", "root.Control.FCS.SAS.Tau_q", false},
      {21, 1, "SAS ailerons (K_p Tau_p Range_A)", "Tau_p", "<SAS ", "Tau_p", "root.Control.FCS.SAS.Tau_p", false},
      {22, 1, "SAS rudder (K_r Tau_r Range_R)", "Tau_r", "<SAS ", "Tau_r", "root.Control.FCS.SAS.Tau_r", false},
      {27, 1, "elevator actuator (K_e Tau_e)", "Tau_e", "<Actuator ", "Tau_e", "root.Control.FCS.Actuator.Tau_e", false},
      {28, 1, "ailerons actuator (K_a Tau_a)", "Tau_a", "<Actuator ", "Tau_a", "root.Control.FCS.Actuator.Tau_a", false},
      {29, 1, "rudder actuator (K_r Tau_r)", "Tau_r", "<Actuator ", "Tau_r", "root.Control.FCS.Actuator.Tau_r", false},
      {37, 0, "pitch pilot model", "T", "<Pitch ", "TD", "root.Control.FCS.Pilot.Pitch.TD", false},
      {37, 1, "pitch pilot model", "tau_1", "<Pitch ", "Tau_1", "root.Control.FCS.Pilot.Pitch.Tau_1", false},
      {37, 3, "pitch pilot model", "tau_2", "<Pitch ", "Tau_2", "root.Control.FCS.Pilot.Pitch.Tau_2", false},
      {37, 4, "pitch pilot model", "tau_3", "<Pitch ", "Tau_3", "root.Control.FCS.Pilot.Pitch.Tau_3", true},
      {38, 0, "roll pilot model", "T", "<Roll ", "TD", "root.Control.FCS.Pilot.Roll.TD", false},
      {38, 1, "roll pilot model", "tau_1", "<Roll ", "Tau_1", "root.Control.FCS.Pilot.Roll.Tau_1", false},
      {38, 3, "roll pilot model", "tau_2", "<Roll ", "Tau_2", "root.Control.FCS.Pilot.Roll.Tau_2", false},
      {38, 4, "roll pilot model", "tau_3", "<Roll ", "Tau_3", "root.Control.FCS.Pilot.Roll.Tau_3", true},
      {39, 0, "yaw pilot model", "T", "<Yaw ", "TD", "root.Control.FCS.Pilot.Yaw.TD", false},
      {39, 1, "yaw pilot model", "tau_1", "<Yaw ", "Tau_1", "root.Control.FCS.Pilot.Yaw.Tau_1", false},
      {39, 3, "yaw pilot model", "tau_2", "<Yaw ", "Tau_2", "root.Control.FCS.Pilot.Yaw.Tau_2", false},
      {39, 4, "yaw pilot model", "tau_3", "<Yaw ", "Tau_3", "root.Control.FCS.Pilot.Yaw.Tau_3", true},
  };
  const std::string sample = tarn_test::read_file(kF16Xml);
  const std::string xml_folder = tarn_test::make_temp_dir("times_xml");
  std::vector<std::pair<int, int>> every;
  std::string all_zero = sample;
  int n = 0;
  for (const auto& t : times) {
    every.push_back({t.line, t.col});
    ASSERT_TRUE(xml_text_edits::set_text(all_zero, t.anchor, t.tag, "0"));
    // Negative, and for a lag or delay time of the loops one short of
    // 0.001 s too.
    const bool is_delay = std::string(t.tag) == "Delay";
    std::vector<std::string> values = {"-0.05", "-0.0005", "-1e-300"};
    if (!t.is_lead && !is_delay) values.push_back("0.0005");
    for (const std::string& v : values) {
      SCOPED_TRACE(std::string(t.element) + " " + v);
      const std::string why = t.is_lead ? lead : is_delay ? delay : lag;
      const READ text = read_txt(f16_folder_with("times" + std::to_string(n), {{t.line, t.col}}, v));
      EXPECT_EQ(text.result, -1);
      const std::string said = "controls.cfg: line " + std::to_string(t.line) + ": " + t.field + ": value " +
                               std::to_string(t.col + 1) + " (" + t.name + ") is " + v + why;
      EXPECT_NE(text.error.find(said), std::string::npos) << said << "\n" << text.error;

      std::string xml = sample;
      ASSERT_TRUE(xml_text_edits::set_text(xml, t.anchor, t.tag, v));
      const int line = xml_text_edits::line_of(xml, t.anchor, std::string("<") + t.tag + " ");
      const std::string path = xml_folder + "/times" + std::to_string(n++) + ".xml";
      ASSERT_TRUE(tarn_test::write_file(path, xml));
      const READ read = read_xml(path);
      EXPECT_EQ(read.result, -1);
      const std::string element_said =
          "line " + std::to_string(line) + ": " + t.element + ": \"" + v + "\"" + why;
      EXPECT_NE(read.error.find(element_said), std::string::npos) << element_said << "\n" << read.error;
    }
  }
  // 0 is none, in every column and element at once.
  const READ zero_text = read_txt(f16_folder_with("times_zero", every, "0"));
  EXPECT_EQ(zero_text.result, 0) << zero_text.error;
  const std::string zero_path = xml_folder + "/zero.xml";
  ASSERT_TRUE(tarn_test::write_file(zero_path, all_zero));
  const READ zero_xml = read_xml(zero_path);
  EXPECT_EQ(zero_xml.result, 0) << zero_xml.error;
  // A gearing's delay shorter than a millisecond is read, in both formats.
  const READ short_delay = read_txt(f16_folder_with("times_short_delay", {{13, 0}, {14, 0}, {15, 0}}, "0.0005"));
  EXPECT_EQ(short_delay.result, 0) << short_delay.error;
  std::string short_xml = sample;
  for (const char* surface : {"<Elevator ", "<Ailerons ", "<Rudder "})
    ASSERT_TRUE(xml_text_edits::set_text(short_xml, surface, "Delay", "0.0005"));
  const std::string short_path = xml_folder + "/short_delay.xml";
  ASSERT_TRUE(tarn_test::write_file(short_path, short_xml));
  const READ short_delay_xml = read_xml(short_path);
  EXPECT_EQ(short_delay_xml.result, 0) << short_delay_xml.error;
}

// The shipped samples pass the checks; the F-16 with Ixz = 40000 kg m^2
// (Ixz^2 = 1.6e9 above Ix*Iz = 1.1e9) is refused in both formats.
TEST(ReaderRefusal, SamplesPassAndAnImpossibleF16InertiaIsRefused) {
  for (const char* folder : {"/data/f16/", "/data/light/"}) {
    const READ r = read_txt(std::string(TARN_SOURCE_DIR) + folder);
    EXPECT_EQ(r.result, 0) << folder << ": " << r.error;
  }
  const READ xml = read_xml(kF16Xml);
  EXPECT_EQ(xml.result, 0) << xml.error;

  const std::string dir = tarn_test::make_temp_dir("f16_inertia");
  std::string text = tarn_test::read_file(kF16Xml);
  const std::string row = "9295.44 0 0 0 12874.8 75673.6 85552.1 0 1331.41 0 ";
  const size_t at = text.find(row);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, row.size(), "9295.44 0 0 0 12874.8 75673.6 85552.1 0 40000 0 ");
  ASSERT_TRUE(tarn_test::write_file(dir + "/f16.xml", text));
  const READ bad_xml = read_xml(dir + "/f16.xml");
  EXPECT_EQ(bad_xml.result, -1);
  EXPECT_NE(bad_xml.error.find("mass element 1 inertia tensor is not positive semi-definite: Ixz^2 (1.6e+09) exceeds "
                               "Ix*Iz (1.10"),
            std::string::npos)
      << bad_xml.error;

  TARN_DATA d;
  CaptureStderr();
  ASSERT_EQ(d.ReadTxt((std::string(TARN_SOURCE_DIR) + "/data/f16/").c_str()), 0);
  d.Airplane.Masses[0].Ixz = 40000;
  d.WriteTxt((dir + "/text/").c_str());
  GetCapturedStderr();
  const READ bad_txt = read_txt(dir + "/text/");
  EXPECT_EQ(bad_txt.result, -1);
  EXPECT_NE(bad_txt.error.find("Ixz^2 (1.6e+09) exceeds Ix*Iz (1.10"), std::string::npos) << bad_txt.error;
}

// The line of the first line of a text that holds what ("" : none), from 1.
int line_holding(const std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Principal moments of an element's own inertia that no body has (one
// above the sum of the other two) are refused in both formats, and the
// refusal names the place: gmas.cfg and the element's line, or the XML
// masses table's row and line. A thin plate (equality) and moments that
// keep the rule pass; so does the light sample's own element.
TEST(ReaderRefusal, PrincipalMomentsBeyondTheTriangleInequalityAreRefusedWhereTheyLie) {
  struct CASE {
    const char* what;
    double ix, iy, iz, ixy;
    const char* reason;  // nullptr: accepted
  };
  const CASE cases[] = {
      {"Iz far above Ix + Iy", 100, 100, 1e6, 0,
       "mass element 1 inertia tensor: principal moments 1e+06, 100, 100: 1e+06 exceeds the sum of the other two "
       "(200)"},
      {"Ix above Iy + Iz", 5000, 1824.931, 2666.894, 0, "5000 exceeds the sum of the other two (4491.8"},
      {"Iz a little above Ix + Iy", 1285.315, 1824.931, 3111, 0, "3111 exceeds the sum of the other two (3110.2"},
      // The diagonal keeps the rule, the principal moments (1900, 1000,
      // 100) do not.
      {"a product turns the axes", 1000, 1000, 1000, 900, "principal moments 1900, 1000, 100"},
      {"a thin plate: Iz equal to Ix + Iy", 1285.315, 1824.931, 3110.246, 0, nullptr},
      {"the sample's moments", 1285.315, 1824.931, 2666.894, 0, nullptr},
  };
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const WRITTEN w = write_both(
        [&c](AIRPLANE_DATA& a) {
          MASS_ELEMENT& m = a.Masses[0];
          m.Ix = c.ix;
          m.Iy = c.iy;
          m.Iz = c.iz;
          m.Ixy = c.ixy;
        },
        "triangle" + std::to_string(n++));
    const READ text = read_txt(w.folder);
    const READ xml = read_xml(w.xml);
    if (!c.reason) {
      EXPECT_EQ(text.result, 0) << text.error;
      EXPECT_EQ(xml.result, 0) << xml.error;
      continue;
    }
    EXPECT_EQ(text.result, -1);
    EXPECT_EQ(xml.result, -1);
    // gmas.cfg and the line of the element (the sample's mass 1202.020 kg
    // starts it).
    const int line = line_holding(tarn_test::read_file(w.folder + "gmas.cfg"), "1202.020");
    ASSERT_GT(line, 1);
    EXPECT_EQ(text.error.rfind(w.folder + "gmas.cfg: line " + std::to_string(line) + ": mass element 1 ", 0), 0u)
        << text.error;
    EXPECT_NE(text.error.find(c.reason), std::string::npos) << text.error;
    // The XML masses table, its row and line.
    const std::string file = tarn_test::read_file(w.xml);
    const size_t masses = file.find("<Masses ");
    ASSERT_NE(masses, std::string::npos);
    const int table_line = line_holding(file.substr(masses), "<Table ") + line_holding(file, "<Masses ") - 1;
    EXPECT_EQ(xml.error.rfind(w.xml + ": root.GeoMass.Masses.Table row 1 (line " + std::to_string(table_line) +
                                  "): mass element 1 ",
                              0),
              0u)
        << xml.error;
    EXPECT_NE(xml.error.find(c.reason), std::string::npos) << xml.error;
  }
}

// A second aerodynamic set that the aircraft names ("aero2.cfg" in a text
// folder, root.Aero2 in the XML file) but that cannot be read whole: the
// text folder keeps its first set and the set's reason, naming the file;
// without it the aircraft has one set.
TEST(ReaderRefusal, ANamedSecondSetThatCannotBeReadWhole) {
  const std::string kF16 = std::string(TARN_SOURCE_DIR) + "/data/f16/";
  struct CASE {
    const char* what;
    bool xml;
    std::function<bool(const std::string& data)> change;  // false: setup failed
    const char* reason;  // part of sLoadError; nullptr: loaded
    int sets;            // iAero2 when loaded
  };
  auto cut_xml = [](const std::string& path, const std::string& anchor, const std::string& tag) {
    std::string text = tarn_test::read_file(path);
    const size_t from = text.find(anchor);
    const size_t open = text.find("<" + tag + " ", from == std::string::npos ? text.size() : from);
    const size_t close = text.find("</" + tag + ">", open == std::string::npos ? text.size() : open);
    if (from == std::string::npos || open == std::string::npos || close == std::string::npos) return false;
    text.erase(open, close + tag.size() + 3 - open);
    return tarn_test::write_file(path, text);
  };
  const std::vector<CASE> cases = {
      {"both sets", false, [](const std::string&) { return true; }, nullptr, 1},
      {"no aero2.cfg: one set", false,
       [](const std::string& d) { return std::remove((d + "aero2.cfg").c_str()) == 0; }, nullptr, 0},
      {"aero/aero2.txt missing", false,
       [](const std::string& d) { return std::remove((d + "aero/aero2.txt").c_str()) == 0; },
       "aero/aero2.txt: missing", 0},
      {"aero/aero2.txt cut to 4096 bytes", false,
       [](const std::string& d) {
         std::error_code e;
         std::filesystem::resize_file(d + "aero/aero2.txt", 4096, e);
         return !e;
       },
       "aero/aero2.txt: ", 0},
      {"aero2.cfg holding garbage", false,
       [](const std::string& d) { return tarn_test::write_file(d + "aero2.cfg", "garbage\n"); },
       "aero2.cfg: line 1: wing area S garbage is not a number", 0},
      {"aero2.cfg a folder", false,
       [](const std::string& d) {
         return std::remove((d + "aero2.cfg").c_str()) == 0 && mkdir((d + "aero2.cfg").c_str(), 0755) == 0;
       },
       "aero2.cfg: not a regular file", 0},
      {"XML: both sets", true, [](const std::string&) { return true; }, nullptr, 1},
      {"XML: no second set element: one set", true,
       [&](const std::string& p) { return cut_xml(p, "", "Aero2"); }, nullptr, 0},
      // The XML file keeps its first set (the reason: xml_refusal_test).
      {"XML: the second set's table element removed", true,
       [&](const std::string& p) { return cut_xml(p, "<Aero2 ", "Table"); }, nullptr, 0},
      {"XML: the second set's data type removed", true,
       [&](const std::string& p) { return cut_xml(p, "<Aero2 ", "AeroDataType"); }, nullptr, 0},
  };
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = tarn_test::make_temp_dir("second_set" + std::to_string(n++));
    std::string data;
    if (c.xml) {
      data = root + "/f16.xml";
      std::filesystem::copy(kF16Xml, data);
    } else {
      data = root + "/f16/";
      std::filesystem::copy(kF16, data, std::filesystem::copy_options::recursive);
    }
    ASSERT_TRUE(c.change(data));
    TARN_DATA d;
    CaptureStderr();
    const int result = c.xml ? d.ReadXml(data.c_str()) : d.ReadTxt(data.c_str());
    const std::string log = GetCapturedStderr();
    if (!c.reason) {
      EXPECT_EQ(result, 0) << d.sLoadError;
      EXPECT_EQ(d.iDataComplete, 1);
      EXPECT_EQ(d.Airplane.iAero2, c.sets);
      continue;
    }
    // The first set itself was read.
    EXPECT_EQ(d.iReadAero, 1);
    if (!c.xml) {
      // The text folder keeps its first set and the second set's reason.
      EXPECT_EQ(result, 0) << d.sLoadError;
      EXPECT_EQ(d.iDataComplete, 1);
      EXPECT_EQ(d.Airplane.iAero2, 0);
      EXPECT_EQ(d.sAero2Refusal.rfind(data, 0), 0u) << d.sAero2Refusal;
      EXPECT_NE(d.sAero2Refusal.find(c.reason), std::string::npos) << d.sAero2Refusal;
      EXPECT_NE(log.find("the second aerodynamic set cannot be used (" + d.sAero2Refusal + ")"), std::string::npos)
          << log;
      continue;
    }
    EXPECT_EQ(result, -1) << log;
    EXPECT_EQ(d.iDataComplete, 0);
    EXPECT_NE(d.sLoadError.find("second aerodynamic set"), std::string::npos) << d.sLoadError;
    EXPECT_NE(d.sLoadError.find(c.reason), std::string::npos) << d.sLoadError;
  }
}

// A data "folder" that is a file is refused with the system's reason, not
// taken for a folder whose files are all missing.
TEST(ReaderRefusal, AFolderThatIsAFileIsRefusedAsNotADirectory) {
  const std::string file = tarn_test::make_temp_dir("not_a_folder") + "/aircraft";
  ASSERT_TRUE(tarn_test::write_file(file, "not a folder\n"));
  for (const std::string& folder : {file + "/", file}) {
    SCOPED_TRACE(folder);
    const READ r = read_txt(folder);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.error, folder + ": cannot be used as the data folder (Not a directory)");
    EXPECT_EQ(r.log.find("gmas.cfg"), std::string::npos) << r.log;
  }
}

// A file that is there but cannot be opened is refused with the system's
// reason, never taken for a missing table: each cause is made in a text
// folder written from the light sample.
TEST(ReaderRefusal, FilesThatCannotBeOpenedAreRefusedWithTheSystemsReason) {
  struct CASE {
    const char* what;
    std::function<bool(const std::string& folder)> make;  // false: setup failed
    const char* reason;  // in the load's refusal, after the folder
    bool needs_permissions = false;
  };
  auto remove_tree = [](const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
  };
  auto loop = [&](const std::string& path) {
    return remove_tree(path) && symlink(path.c_str(), path.c_str()) == 0;
  };
  const std::vector<CASE> cases = {
      {"aero/ a loop of symbolic links", [&](const std::string& f) { return loop(f + "aero"); },
       "aero/Alfa_max.txt: cannot be opened: Too many levels of symbolic links"},
      {"required table a loop of symbolic links", [&](const std::string& f) { return loop(f + "aero/Cx.txt"); },
       "aero/Cx.txt: cannot be opened: Too many levels of symbolic links"},
      {"required table a folder", [](const std::string& f) {
         return std::remove((f + "aero/Cx.txt").c_str()) == 0 && mkdir((f + "aero/Cx.txt").c_str(), 0755) == 0;
       },
       "aero/Cx.txt: not a regular file"},
      {"aero/ a file", [&](const std::string& f) {
         return remove_tree(f + "aero") && tarn_test::write_file(f + "aero", "not a folder\n");
       },
       "aero/Alfa_max.txt: cannot be opened: Not a directory"},
      {"required table unreadable", [](const std::string& f) { return chmod((f + "aero/Cx.txt").c_str(), 0) == 0; },
       "aero/Cx.txt: cannot be opened: Permission denied", true},
      {"optional table unreadable",
       [](const std::string& f) { return chmod((f + "aero/CndDl.txt").c_str(), 0) == 0; },
       "aero/CndDl.txt: cannot be opened: Permission denied", true},
      {"thrust file missing", [](const std::string& f) { return std::remove((f + "thrust.cfg").c_str()) == 0; },
       "thrust.cfg: missing"},
      {"thrust file a loop of symbolic links", [&](const std::string& f) { return loop(f + "thrust.cfg"); },
       "thrust.cfg: cannot be opened: Too many levels of symbolic links"},
      {"thrust file unreadable", [](const std::string& f) { return chmod((f + "thrust.cfg").c_str(), 0) == 0; },
       "thrust.cfg: cannot be opened: Permission denied", true},
  };
  const bool root = geteuid() == 0;
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_permissions && root) {
      // The superuser opens any file whatever its permission bits.
      std::printf("[  SKIPPED ROW ] %s: running as root, permissions do not apply\n", c.what);
      continue;
    }
    const WRITTEN w = write_both([](AIRPLANE_DATA&) {}, "unopenable" + std::to_string(n++));
    ASSERT_TRUE(c.make(w.folder));
    const READ r = read_txt(w.folder);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.error.find(w.folder + c.reason), std::string::npos) << r.error << "\n" << r.log;
    EXPECT_EQ(r.error.find("missing or empty"), std::string::npos) << r.error;
  }
}

// The XML reader names the construct it refuses: a document type
// declaration, with its line, not an element the parser lost after it.
TEST(ReaderRefusal, XmlWithADocumentTypeDeclarationIsRefusedNamingIt) {
  std::string text = tarn_test::read_file(kF16Xml);
  const size_t end_of_declaration = text.find("?>");
  ASSERT_NE(end_of_declaration, std::string::npos);
  const std::string dir = tarn_test::make_temp_dir("doctype");
  struct CASE {
    const char* what;
    const char* doctype;
  };
  const CASE cases[] = {
      {"internal subset", "<!DOCTYPE root [\n  <!ELEMENT root ANY>\n  <!ENTITY big \"x\">\n]>"},
      {"external identifier", "<!DOCTYPE root SYSTEM \"aircraft.dtd\">"},
      {"lower case", "<!doctype root>"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::string with = text;
    with.insert(end_of_declaration + 2, std::string("\n") + c.doctype);
    const std::string path = dir + "/f16.xml";
    ASSERT_TRUE(tarn_test::write_file(path, with));
    const READ r = read_xml(path);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.error.rfind(path + ": line 2: a document type declaration", 0), 0u) << r.error;
    EXPECT_EQ(r.log.find("Pilot eye"), std::string::npos) << r.log;
  }
  // In a comment it is only text.
  std::string commented = text;
  commented.insert(end_of_declaration + 2, "\n<!-- <!DOCTYPE root> -->");
  ASSERT_TRUE(tarn_test::write_file(dir + "/commented.xml", commented));
  const READ r = read_xml(dir + "/commented.xml");
  EXPECT_EQ(r.result, 0) << r.error;
}

// Sets the text of the first element <tag ...> after anchor.
std::string with_element(std::string text, const std::string& anchor, const std::string& tag,
                         const std::string& value) {
  size_t at = text.find(anchor);
  EXPECT_NE(at, std::string::npos) << anchor;
  at = text.find("<" + tag + " ", at);
  EXPECT_NE(at, std::string::npos) << tag;
  const size_t open_end = text.find('>', at);
  const size_t close = text.find("</" + tag + ">", open_end);
  text.replace(open_end + 1, close - open_end - 1, value);
  return text;
}

// The line of the XML sample that holds the first <tag ...> after anchor.
int line_of(const std::string& text, const std::string& anchor, const std::string& tag) {
  const size_t at = text.find("<" + tag + " ", text.find(anchor));
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

// XML fields that are there but cannot be used fail the load; the messages
// keep the reader's source line and add the input's.
TEST(ReaderRefusal, XmlFieldsThatDoNotParseOrCountBelowOneFailTheLoad) {
  const std::string sample = tarn_test::read_file(kF16Xml);
  ASSERT_FALSE(sample.empty());
  struct CASE {
    const char* what;
    const char* anchor;
    const char* tag;
    const char* value;
    const char* reason;
  };
  const CASE cases[] = {
      {"lift table NX -12", "<CZ ", "NX", "-12", "root.Aero.SepChar.CZ ): a required table that is missing or empty"},
      {"lift table NX 0", "<CZ ", "NX", "0", "root.Aero.SepChar.CZ ): a required table that is missing or empty"},
      {"lift table dim 4", "<CZ ", "dim", "4", "dim 4 is not 0 (no table), 1, 2 or 3"},
      {"wing area not a number", "<Ref ", "S", "wide", "Ref.S"},
      {"wing area 0", "<Ref ", "S", "0", "root.Aero.Ref.S: \"0\" is not positive"},
      {"derivative table count -1", "<AlphaMax ", "NX", "-1",
       "root.Aero.AlphaMax ): a required table that is missing or empty"},
  };
  const std::string dir = tarn_test::make_temp_dir("xml_fields");
  {
    const READ plain = read_xml(kF16Xml);
    ASSERT_EQ(plain.result, 0) << plain.error;
  }
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/f16.xml";
    ASSERT_TRUE(tarn_test::write_file(path, with_element(sample, c.anchor, c.tag, c.value)));
    const READ r = read_xml(path);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error << "\n" << r.log;
  }

  // A field that does not parse: the message names the field and its text
  // as written, with the reader's own source line, then the input file and
  // its line.
  const std::string path = dir + "/f16.xml";
  ASSERT_TRUE(tarn_test::write_file(path, with_element(sample, "<Ref ", "S", "wide")));
  const READ r = read_xml(path);
  const std::string input = "(Input: " + path + ", line: " + std::to_string(line_of(sample, "<Ref ", "S")) + ")";
  EXPECT_NE(r.log.find("XML Error      : root.Aero.Ref.S: \"wide\" is not a number"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find(input), std::string::npos) << input << "\n" << r.log;

  // A file that is not XML: the reason names its line.
  ASSERT_TRUE(tarn_test::write_file(path, "<?xml version=\"1.0\" ?>\n<root>\n  <Aero>\n</root>\n"));
  const READ broken = read_xml(path);
  EXPECT_EQ(broken.result, -1);
  EXPECT_NE(broken.error.find(path + ": line "), std::string::npos) << broken.error;
}

// A table file with a value that cannot be used refuses its set, whether
// the table is required or optional.
TEST(ReaderRefusal, TableFilesWithUnusableValuesRefuseTheLoad) {
  struct CASE {
    const char* what;
    const char* value;
  };
  const CASE cases[] = {{"nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e308", "1e308"}, {"-2e12", "-2e12"}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const WRITTEN w = write_both([](AIRPLANE_DATA&) {}, std::string("table_") + c.what);
    // The last value of the drag table: the number before the last "#".
    std::string text = tarn_test::read_file(w.folder + "aero/Cx.txt");
    ASSERT_FALSE(text.empty());
    const size_t hash = text.rfind('#');
    ASSERT_NE(hash, std::string::npos);
    size_t end = text.find_last_not_of(" \t", hash - 1);
    size_t start = text.find_last_of(" \t\n", end);
    text.replace(start + 1, end - start, c.value);
    ASSERT_TRUE(tarn_test::write_file(w.folder + "aero/Cx.txt", text));
    const READ r = read_txt(w.folder);
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.error.find("Cx.txt"), std::string::npos) << r.error;
  }
}

// The power unit file the propulsion tab names: a missing one is a
// refusal; an unknown status, as status 0, is an aircraft without power (a
// data folder without "power.cfg" is one too: TextFolder tests).
TEST(ReaderRefusal, PowerFileMissingIsRefusedAndAnUnknownStatusIsNoPower) {
  struct CASE {
    const char* what;
    const char* text;  // null: no file
    int result;
  };
  const CASE cases[] = {
      {"missing", nullptr, -1},
      {"status 7", "#\n\t7\t# status\n", 0},
      {"status -1", "#\n\t-1\t# status\n", 0},
      {"status 0 (no power unit)", "#\n\t0\t# status\n", 0},
      {"status 1x", "#\n\t1x\t# status\n", -1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = tarn_test::make_temp_dir("power");
    const std::string path = dir + "/power.cfg";
    if (c.text) {
      ASSERT_TRUE(tarn_test::write_file(path, c.text));
    }
    TARN_DATA d;
    d.Airplane.Status = AIRPLANE_DATA::POWER_THRUST_TABLE;
    CaptureStderr();
    const int r = d.ReadPowerFile(path.c_str());
    GetCapturedStderr();
    EXPECT_EQ(r, c.result);
    if (c.result == 0) {
      EXPECT_EQ(d.Airplane.Status, AIRPLANE_DATA::POWER_NONE);
    }
  }
}

}  // namespace

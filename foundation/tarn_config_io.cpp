// Reading, writing and echoing "tarn.ini".
//
// The file's layout is described once, by describe_settings, as the sequence
// of sections, key lines, empty lines and the airport list in file order;
// the writer, the echo and the reader all walk that sequence. Numbers are
// written and read with the classic "C" conventions whatever the locale.
//
// Writing: the whole text is written to "tarn.ini.tmp.<pid>" and renamed over
// "tarn.ini", so a write that fails or is interrupted leaves the old file;
// the new file keeps the old one's permission bits. Such a temporary file
// of a program killed while writing is removed by the next write.
//
// Reading follows the key lookup of find_ini_key: the folders first (each
// with a return to the start of the file), then every other key in file
// order; a text value is the rest of its line and is followed by a return
// to the start; a number is read free-format. A missing key keeps its value.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/platform/files.h"
#include "foundation/tarn_config.h"
#include "foundation/text_numbers.h"

namespace {

// Layout of a list key's values.
enum LIST_LAYOUT {
  kElementwise,     // "Key: " then " v" per element: "LQR_Q:  1 1 1"
  kSpaced,          // "VRange: 0.05 0.9 0.1"
  kSpacedTrailing,  // "Turn_FI: 30 45 60 "
};

// How a text key is read.
enum TEXT_KIND {
  kFolderText,  // read first, with the folder derivations
  kInfoText,    // written for information, never read (TARNdir)
  kPlainText,   // read in file order
};

// The line (from 1) of position at of the file text in.
int line_at(std::istream& in, std::streampos at) {
  in.clear();
  in.seekg(0);
  int line = 1;
  for (std::streamoff k = 0; k < static_cast<std::streamoff>(at); ++k) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) break;
    if (c == '\n') ++line;
  }
  in.clear();
  in.seekg(at);
  return line;
}

// Why the shared scanner refuses text as an integer (beyond the range of an
// int32, or written with a fraction that is not zero: "51.5"), with the
// number as written; empty when it does not.
std::string integer_fault(const std::string& text) {
  int v = 0;
  scan_text(text.c_str(), "%d", &v);
  return scan_number_fault();
}

// A text of tarn.ini as a message shows it: each zero byte as \0.
std::string shown_text(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

}  // namespace

// The file being read and the notes of its read: each refusal is one line
// on the error stream ("TARN_config: <text>") and one note (the text), which
// a batch run repeats on the terminal.
struct INI_SOURCE {
  const char* path;
  std::vector<std::string>* notes;
  void Say(const std::string& text) const {
    std::fprintf(stderr, "TARN_config: %s\n", text.c_str());
    if (notes) notes->push_back(text);
  }
};

namespace {

// A value holding a zero byte would be taken as the text before it: it is
// refused instead, the value kept, with one line on the error stream that
// names the file, line and key. at: where the value's word or line starts.
void refuse_zero_byte(std::istream& in, std::streampos at, const std::string& text, const char* key,
                      const INI_SOURCE& src, const std::string& kept) {
  const int line = line_at(in, at);
  src.Say(std::string(src.path ? src.path : "") + ": line " + std::to_string(line) + ": " + key + " " +
          shown_text(text) + " holds a zero byte; " + kept + " kept");
}

// A real value of tarn.ini, read free-format; a word holding a zero byte is
// refused and passed over (the value kept).
void read_ini_real(std::istream& in, double& value, const char* key, const INI_SOURCE& src) {
  if (!in) return;
  const std::streampos at = in.tellg();
  std::string word;
  if (at != std::streampos(-1) && in >> word) {
    if (word.find('\0') != std::string::npos) {
      std::ostringstream kept;
      kept.imbue(std::locale::classic());
      kept << value;
      refuse_zero_byte(in, at, word, key, src, kept.str());
      in >> word;  // passed over again, from where it starts
      return;
    }
    in.clear();
    in.seekg(at);
  }
  in >> value;
}

// An integer value of tarn.ini, read free-format as before; but one beyond
// the range of an int32 or with a fraction (which the stream would clamp or
// cut at the point) is refused: the value is kept, the number passed over,
// and one line on the error stream names the file, line and key.
void read_ini_integer(std::istream& in, int32_t& value, const char* key, const INI_SOURCE& src) {
  if (!in) return;
  const std::streampos at = in.tellg();
  std::string word;
  if (at != std::streampos(-1) && in >> word) {
    if (word.find('\0') != std::string::npos) {
      refuse_zero_byte(in, at, word, key, src, std::to_string(value));
      in >> word;  // passed over again, from where it starts
      return;
    }
    // A whole number, also one written with a zero fraction ("51.0", which
    // the stream would cut at its point), is taken from its whole word.
    int32_t whole = 0;
    if (text_to_whole_int(word.c_str(), &whole)) {
      value = whole;
      return;
    }
    const std::string fault = integer_fault(word);
    if (!fault.empty()) {
      const int line = line_at(in, at);
      in >> word;  // passed over again, from where it starts
      src.Say(std::string(src.path) + ": line " + std::to_string(line) + ": " + key + " " + fault + "; " +
              std::to_string(value) + " kept");
      return;
    }
    in.clear();
    in.seekg(at);
  }
  in >> value;
}

}  // namespace

// Receives the file layout, item by item, in file order.
class SETTINGS_VISITOR {
 public:
  virtual ~SETTINGS_VISITOR() = default;
  virtual void Section(const char* header) = 0;  // header line and one empty line
  virtual void Blank() = 0;                      // one empty line
  virtual void Text(const char* key, char* value, TEXT_KIND kind) = 0;
  virtual void Int(const char* key, int32_t& value) = 0;
  virtual void Real(const char* key, double& value) = 0;
  virtual void Ints(const char* key, int32_t* values, int n) = 0;  // element-wise
  virtual void Reals(const char* key, double* values, int n, LIST_LAYOUT layout) = 0;
  virtual void Airports() = 0;  // "NumberOfAirports:", "Airports:" and the entries
};

namespace {

void describe_settings(TARN_config& c, SETTINGS_VISITOR& v) {
  v.Section("[Paths]");
  v.Text("HomeDir", c.HomeDir, kFolderText);
  v.Text("TARNdir", c.TARNdir, kInfoText);
  v.Text("DataDir", c.DataDir, kFolderText);
  v.Text("XMLdir", c.XMLdir, kFolderText);
  v.Text("OUTdir", c.OUTdir, kFolderText);
  v.Text("DATdir", c.DATdir, kFolderText);
  v.Blank();

  v.Section("[Recording]");
  v.Text("PathFileName", c.PathFileName, kFolderText);
  v.Int("RecordFlag", c.RecordFlag);
  v.Real("StartRecordingTime", c.StartRecordingTime);
  v.Real("EndRecordingTime", c.EndRecordingTime);
  v.Int("MaxNumberOfRows", c.MaxNumberOfRows);
  v.Blank();

  v.Section("[FlightTest]");
  v.Int("StdTestFlag", c.StdTestFlag);
  v.Int("TestType", c.TestType);
  v.Int("TestONflag", c.TestONflag);
  v.Int("CtrlType", c.CtrlType);
  v.Int("DhFlag", c.DhFlag);
  v.Int("DvFlag", c.DvFlag);
  v.Int("DlFlag", c.DlFlag);
  v.Real("StartCtrlTime", c.StartCtrlTime);
  v.Real("StepCtrlTime", c.StepCtrlTime);
  v.Real("CtrlValue", c.CtrlValue);
  v.Real("Alpha", c.Alpha);
  v.Real("Beta", c.Beta);
  v.Real("Airspeed", c.Airspeed);
  v.Real("RollRate", c.RollRate);
  v.Real("PitchRate", c.PitchRate);
  v.Real("YawRate", c.YawRate);
  v.Real("Phi", c.Phi);
  v.Real("Theta", c.Theta);
  v.Blank();

  v.Section("[InitialConditions]");
  v.Int("Latitude_deg", c.Latitude_deg);
  v.Int("Latitude_min", c.Latitude_min);
  v.Int("Latitude_sec", c.Latitude_sec);
  v.Int("Latitude_hdr", c.Latitude_hdr);
  v.Int("Longitude_deg", c.Longitude_deg);
  v.Int("Longitude_min", c.Longitude_min);
  v.Int("Longitude_sec", c.Longitude_sec);
  v.Int("Longitude_hdr", c.Longitude_hdr);
  v.Real("Airspeed0", c.Airspeed0);
  v.Real("Altitude", c.Altitude);
  v.Real("Heading", c.Heading);
  v.Real("Path", c.Path);
  v.Real("Roll", c.Roll);
  v.Int("GroundFlag", c.GroundFlag);
  v.Int("EngineON", c.EngineON);
  v.Int("TrimOnInit", c.TrimOnInit);
  v.Blank();
  v.Real("FreezeTime", c.FreezeTime);
  v.Blank();
  v.Airports();
  v.Int("PositionNumber", c.PositionNumber);
  v.Int("PredefinedPosition", c.PredefinedPosition);
  v.Blank();

  v.Section("[Environment]");
  v.Real("Temperature", c.Temperature);
  v.Real("Pressure", c.Pressure);
  v.Int("Latitude_deg_WS", c.Latitude_deg_WS);
  v.Int("Latitude_min_WS", c.Latitude_min_WS);
  v.Int("Latitude_sec_WS", c.Latitude_sec_WS);
  v.Int("Latitude_hdr_WS", c.Latitude_hdr_WS);
  v.Int("Longitude_deg_WS", c.Longitude_deg_WS);
  v.Int("Longitude_min_WS", c.Longitude_min_WS);
  v.Int("Longitude_sec_WS", c.Longitude_sec_WS);
  v.Int("Longitude_hdr_WS", c.Longitude_hdr_WS);
  v.Real("WS_bottom", c.WS_bottom);
  v.Real("WS_height", c.WS_height);
  v.Real("WS_rootSpeed", c.WS_rootSpeed);
  v.Real("WS_diameter", c.WS_diameter);
  v.Real("WindCourse", c.WindCourse);
  v.Real("WindHorizSpeed", c.WindHorizSpeed);
  v.Real("WindVertSpeed", c.WindVertSpeed);
  v.Int("GroundEffect", c.GroundEffect);
  v.Int("Turbulence", c.Turbulence);
  v.Int("WS_flag", c.WS_flag);
  v.Int("RCR", c.RCR);
  v.Blank();

  v.Section("[Stability]");
  v.Real("V0", c.V0);
  v.Real("Vmin", c.Vmin);
  v.Real("Vmax", c.Vmax);
  v.Real("dV", c.dV);
  v.Real("H0", c.H0);
  v.Real("Hmin", c.Hmin);
  v.Real("Hmax", c.Hmax);
  v.Real("dH", c.dH);
  v.Int("LQR", c.LQR);
  v.Real("Ailerones_deflection", c.Ailerones_deflection);
  v.Blank();

  v.Section("[LQR]");
  v.Real("LQR_V0", c.LQR_V0);
  v.Real("LQR_Vmin", c.LQR_Vmin);
  v.Real("LQR_Vmax", c.LQR_Vmax);
  v.Real("LQR_dV", c.LQR_dV);
  v.Real("LQR_H0", c.LQR_H0);
  v.Real("LQR_Hmin", c.LQR_Hmin);
  v.Real("LQR_Hmax", c.LQR_Hmax);
  v.Real("LQR_dH", c.LQR_dH);
  v.Real("LQR_Rho", c.LQR_Rho);
  v.Reals("LQR_Q", c.LQR_Q, 8, kElementwise);
  v.Reals("LQR_R", c.LQR_R, 3, kElementwise);
  v.Blank();

  v.Section("[CTRL]");
  v.Int("Flaps", c.Flaps);
  v.Int("LQR_on", c.LQR_on);
  v.Int("Act_on_h", c.Act_on_h);
  v.Int("Act_on_a", c.Act_on_a);
  v.Int("Act_on_r", c.Act_on_r);
  v.Int("SAS_on_h", c.SAS_on_h);
  v.Int("SAS_on_a", c.SAS_on_a);
  v.Int("SAS_on_r", c.SAS_on_r);
  v.Int("Pilot_on_h", c.Pilot_on_h);
  v.Int("Pilot_on_a", c.Pilot_on_a);
  v.Int("Pilot_on_r", c.Pilot_on_r);
  v.Int("Gear_down", c.Gear_down);
  v.Int("AirBrake", c.AirBrake);
  v.Int("GyroOn", c.GyroOn);
  v.Int("GravityType", c.GravityType);
  v.Blank();
  v.Int("KeyControl", c.KeyControl);
  v.Blank();

  v.Section("[Performance]");
  v.Real("Alt_Vmin_max", c.Alt_Vmin_max);
  v.Real("Alt_step", c.Alt_step);
  v.Int("EnvXVar", c.EnvXVar);
  v.Int("Refining", c.Refining);
  v.Blank();

  v.Section("[Turn]");
  v.Real("TurnAlt", c.TurnAlt);
  v.Real("TurnVel", c.TurnVel);
  v.Real("TurnRoll", c.TurnRoll);
  v.Blank();
  v.Real("Turn_Vmin", c.Turn_Vmin);
  v.Real("Turn_Vmax", c.Turn_Vmax);
  v.Real("Turn_dV", c.Turn_dV);
  v.Real("Turn_Hmin", c.Turn_Hmin);
  v.Real("Turn_Hmax", c.Turn_Hmax);
  v.Real("Turn_dH", c.Turn_dH);
  v.Real("Turn_HH", c.Turn_HH);
  v.Reals("Turn_FI", c.Turn_FI, 3, kSpacedTrailing);
  v.Int("Turn_xvar", c.Turn_xvar);
  v.Int("Turn_yvar", c.Turn_yvar);
  v.Blank();

  v.Section("[Data]");
  v.Real("Alfa_min", c.Alfa_min);
  v.Real("Alfa_max", c.Alfa_max);
  v.Real("Mach_min", c.Mach_min);
  v.Real("Mach_max", c.Mach_max);
  v.Int("Data_xvar", c.Data_xvar);
  v.Int("Data_zvar", c.Data_zvar);
  v.Blank();
  v.Ints("DATA_extr", c.DATA_extr, 11);
  v.Ints("DATA_degr", c.DATA_degr, 11);
  v.Ints("DATA_extr2", c.DATA_extr2, 11);
  v.Ints("DATA_degr2", c.DATA_degr2, 11);
  // no empty line before [Margin]

  v.Section("[Margin]");
  v.Real("Marg_Alfa_min", c.Marg_Alfa_min);
  v.Real("Marg_Alfa_max", c.Marg_Alfa_max);
  v.Real("Marg_Mach_min", c.Marg_Mach_min);
  v.Real("Marg_Mach_max", c.Marg_Mach_max);
  v.Real("Marg_Alfa_min_a", c.Marg_Alfa_min_a);
  v.Real("Marg_Alfa_max_a", c.Marg_Alfa_max_a);
  v.Real("Marg_Mach_min_a", c.Marg_Mach_min_a);
  v.Real("Marg_Mach_max_a", c.Marg_Mach_max_a);
  v.Int("Marg_Data_xvar", c.Marg_Data_xvar);
  v.Int("Marg_Data_zvar", c.Marg_Data_zvar);
  v.Blank();

  v.Section("[Propulsion]");
  v.Int("DataFlag", c.DataFlag);
  v.Int("EngineType", c.EngineType);
  v.Int("SymmFlag", c.SymmFlag);
  v.Int("NoOfEngines", c.NoOfEngines);
  v.Real("PowerFactor", c.PowerFactor);
  v.Real("ThrustFactor", c.ThrustFactor);
  v.Real("ByPass1", c.ByPass1);
  v.Real("ByPass2", c.ByPass2);
  v.Real("MaxPower", c.MaxPower);
  v.Real("MaxThrust", c.MaxThrust);
  v.Reals("VRange", c.VRange, 3, kSpaced);
  v.Reals("HRange", c.HRange, 3, kSpaced);
  v.Blank();

  v.Section("[Analyser]");
  for (int i = 0; i < kAnalyserRanges; ++i) {
    const std::string base = std::string("Analyser.") + kAnalyserNames[i];
    v.Real((base + "min").c_str(), c.Analyser[i].min);
    v.Real((base + "max").c_str(), c.Analyser[i].max);
  }
  v.Blank();

  v.Section("[JPEG_options]");
  v.Int("JpegQuality", c.JpegOptions.quality);
  v.Int("JpegProgressive", c.JpegOptions.progressive);
  v.Int("JpegOptimise", c.JpegOptions.optimise);
  v.Int("JpegAskEachTime", c.JpegAskEachTime);
  v.Blank();

  v.Section("[PDF_options]");
  v.Int("iAppPDF", c.iAppPDF);
  v.Int("iHelpDir", c.iHelpDir);
  v.Text("PDFapp", c.PDFapp, kPlainText);
  v.Text("HelpDir", c.HelpDir, kPlainText);
  v.Blank();

  v.Section("[SAVE_options]");
  v.Int("iSet_1", c.iSet_1);
  v.Int("iStab_1", c.iStab_1);
  v.Int("iEnv_1", c.iEnv_1);
  v.Int("iTurn_1", c.iTurn_1);
  v.Int("iRange_1", c.iRange_1);
  v.Int("iSet_2", c.iSet_2);
  v.Int("iStab_2", c.iStab_2);
  v.Int("iEnv_2", c.iEnv_2);
  v.Int("iTurn_2", c.iTurn_2);
  v.Int("iRange_2", c.iRange_2);
  v.Blank();

  v.Section("[PERFORMANCE]");
  v.Text("PerfOUTdir", c.PerfOUTdir, kPlainText);
  v.Text("PerfDATdir", c.PerfDATdir, kPlainText);
  v.Blank();

  v.Section("[RANGE_ENDURANCE]");
  v.Int("Range_iVEnv", c.Range_iVEnv);
  v.Real("Range_Vmin", c.Range_Vmin);
  v.Real("Range_Vmax", c.Range_Vmax);
  v.Real("Range_dV", c.Range_dV);
  v.Real("Range_Hmin", c.Range_Hmin);
  v.Real("Range_Hmax", c.Range_Hmax);
  v.Real("Range_dH", c.Range_dH);
  v.Int("Range_xvar", c.Range_xvar);
  v.Int("Range_yvar", c.Range_yvar);
  v.Int("Range_xvar_unit", c.Range_xvar_unit);
  v.Int("Range_method", c.Range_method);
  v.Int("Range_iEngType", c.Range_iEngType);
  v.Real("Range_dCurSFC", c.Range_dCurSFC);
  v.Int("Range_iTypicslSFC", c.Range_iTypicslSFC);
  v.Blank();
}

// field = a + b, cut to the field.
void join_text(char* field, const char* a, const char* b) {
  char joined[kConfigPathSize];
  copy_bounded(joined, a, sizeof joined);
  append_bounded(joined, b, sizeof joined);
  copy_bounded(field, joined, kConfigPathSize);
}

// Six significant digits, general notation, '.' decimals (as "%g").
std::string real_text(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// The 17 comment lines at the top of the file, 73 characters each.
std::string header_block() {
  const std::string star = "#/" + std::string(69, '*') + "/ \n";
  auto framed = [](const char* text) {
    std::string content = text[0] ? std::string(" ") + text : std::string();
    content.resize(67, ' ');
    return "#/*" + content + "*/ \n";
  };
  const std::string blank = framed("");
  std::string h;
  h += star;
  h += blank;
  h += framed("TARN - flight dynamics, stability and performance of aircraft");
  h += blank;
  h += star;
  h += framed("Settings shared by TARN and Performance");
  h += star;
  h += blank;
  h += framed("File: TARN.ini");
  h += blank;
  h += framed("Author: the TARN developers");
  h += blank;
  h += framed("Contents - configuration file");
  h += blank;
  h += star;
  h += blank;
  h += blank;
  return h;
}

}  // namespace

// Writes the layout as text: the file itself, or the echo on the error
// stream (folders first without a header, "[PERFORMANCE]" for the envelope
// section as for the folders of the Performance program).
class CONFIG_TEXT : public SETTINGS_VISITOR {
 public:
  CONFIG_TEXT(TARN_config& c, bool echo) : c_(c), echo_(echo) {}
  std::string text;

  void Section(const char* header) override {
    in_paths_ = std::strcmp(header, "[Paths]") == 0;
    if (echo_ && in_paths_) {
      Line("HomeDir", c_.HomeDir);
      Line("DataDir", c_.DataDir);
      Line("XMLdir", c_.XMLdir);
      Line("TARNdir", c_.TARNdir);
      Line("OUTdir", c_.OUTdir);
      Line("DATdir", c_.DATdir);
      return;
    }
    if (echo_ && std::strcmp(header, "[Performance]") == 0) header = "[PERFORMANCE]";
    text += header;
    text += "\n\n";
  }
  void Blank() override { text += '\n'; }
  void Text(const char* key, char* value, TEXT_KIND) override {
    if (echo_ && in_paths_) return;  // already echoed
    Line(key, value);
  }
  void Int(const char* key, int32_t& value) override { Line(key, std::to_string(value)); }
  void Real(const char* key, double& value) override { Line(key, real_text(value)); }
  void Ints(const char* key, int32_t* values, int n) override {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + std::to_string(values[i]);
    Line(key, s);
  }
  void Reals(const char* key, double* values, int n, LIST_LAYOUT layout) override {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (layout == kElementwise || i > 0) s += ' ';
      s += real_text(values[i]);
    }
    if (layout == kSpacedTrailing) s += ' ';
    Line(key, s);
  }
  void Airports() override {
    int n = c_.NumberOfAirports < c_.airport_capacity_ ? c_.NumberOfAirports
                                                        : c_.airport_capacity_;
    if (n < 0) n = 0;
    Line("NumberOfAirports", std::to_string(n));
    Line("Airports", "");
    for (int i = 0; i < n; ++i) {
      const AIRPORT& a = c_.Airport[i];
      text += c_.PortName[i];
      text += '\n';
      const int32_t ints[8] = {a.lon_deg, a.lon_min, a.lon_sec, a.lon_hdr,
                               a.lat_deg, a.lat_min, a.lat_sec, a.lat_hdr};
      for (int32_t v : ints) text += std::to_string(v) + "  ";
      text += real_text(a.heading);
      text += '\n';
    }
  }

 private:
  TARN_config& c_;
  bool echo_;
  bool in_paths_ = false;

  void Line(const char* key, const std::string& value) {
    text += key;
    text += ": ";
    text += value;
    text += '\n';
  }
};

// Reads every key of the layout from the file text, in file order.
class CONFIG_READER : public SETTINGS_VISITOR {
 public:
  CONFIG_READER(TARN_config& c, std::istream& in) : c_(c), in_(in), src_{c.ini_path, &c.read_notes_} {}

  void Section(const char*) override {}
  void Blank() override {}
  void Text(const char* key, char* value, TEXT_KIND kind) override {
    if (kind != kPlainText) return;  // folders are read first; TARNdir never
    ReadText(in_, (std::string(key) + ":").c_str(), value, src_);
  }
  void Int(const char* key, int32_t& value) override {
    if (Find(key)) read_ini_integer(in_, value, key, src_);
  }
  void Real(const char* key, double& value) override {
    if (Find(key)) read_ini_real(in_, value, key, src_);
  }
  void Ints(const char* key, int32_t* values, int n) override {
    if (Find(key))
      for (int i = 0; i < n; ++i) read_ini_integer(in_, values[i], key, src_);
  }
  void Reals(const char* key, double* values, int n, LIST_LAYOUT) override {
    if (Find(key))
      for (int i = 0; i < n; ++i) read_ini_real(in_, values[i], key, src_);
  }
  void Airports() override { c_.ReadAirports(in_); }

  // A text key: when found, the rest of its line (cut to the field); then,
  // found or not, back to the start of the file with a clear state.
  // A line holding a zero byte is refused (the value kept), never cut there.
  static bool ReadText(std::istream& in, const char* key, char* value, const INI_SOURCE& src) {
    bool found = find_ini_key(in, key);
    if (found) {
      const std::streampos at = in.tellg();
      std::string line;
      std::getline(in, line);
      if (line.find('\0') == std::string::npos) {
        copy_bounded(value, line.c_str(), kConfigPathSize);
      } else {
        std::string name(key);
        if (!name.empty() && name.back() == ':') name.pop_back();
        refuse_zero_byte(in, at, line, name.c_str(), src, std::string("\"") + value + "\"");
        found = false;  // as if left out: a folder takes its default
      }
    }
    in.clear();
    in.seekg(0);
    return found;
  }

 private:
  TARN_config& c_;
  std::istream& in_;
  INI_SOURCE src_;

  bool Find(const char* key) { return find_ini_key(in_, (std::string(key) + ":").c_str()); }
};

bool find_ini_key(std::istream& in, const char* key) {
  // Words are compared whole: a word holding a zero byte is never the key
  // (TARN_config::SayDamagedKeys says it after the read).
  std::string word;
  int rewinds = 0;
  for (;;) {
    word.clear();
    in >> std::setw(255) >> word;
    if (word == key) break;
    if (in.good()) continue;
    in.clear();
    in.seekg(0);
    std::fprintf(stderr, "rewind: %s %s\n", key, word.c_str());
    if (++rewinds == 2) break;
  }
  in.get();  // the blank after the colon
  return word == key && in.good();
}

namespace {

// Every key word the reader looks up ("HomeDir:"), and whether it holds a
// text.
class KEY_NAMES : public SETTINGS_VISITOR {
 public:
  struct KEY {
    std::string word;
    bool text;
  };
  std::vector<KEY> keys;

  void Section(const char*) override {}
  void Blank() override {}
  void Text(const char* key, char*, TEXT_KIND kind) override {
    if (kind != kInfoText) Add(key, true);  // TARNdir is never read
  }
  void Int(const char* key, int32_t&) override { Add(key, false); }
  void Real(const char* key, double&) override { Add(key, false); }
  void Ints(const char* key, int32_t*, int) override { Add(key, false); }
  void Reals(const char* key, double*, int, LIST_LAYOUT) override { Add(key, false); }
  void Airports() override {
    Add("NumberOfAirports", false);
    Add("Airports", false);
  }

 private:
  void Add(const char* key, bool text) { keys.push_back({std::string(key) + ":", text}); }
};

// True when word is the key word with zero bytes put into it or put in
// place of some of its characters.
bool key_with_zero_bytes(const std::string& word, const std::string& key) {
  if (word.find('\0') == std::string::npos) return false;
  std::string without;
  for (char c : word)
    if (c != '\0') without += c;
  if (without == key) return true;
  if (word.size() != key.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (word[i] != '\0' && word[i] != key[i]) return false;
  return true;
}

bool ini_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The value of key in the echo text ("" when it has none).
std::string echoed_value(const std::string& echo, const std::string& key_word) {
  const std::string at_line = key_word + " ";
  std::size_t at = echo.compare(0, at_line.size(), at_line) == 0 ? 0 : echo.find("\n" + at_line);
  if (at == std::string::npos) return std::string();
  if (at > 0 || echo[0] == '\n') ++at;
  at += at_line.size();
  while (at < echo.size() && echo[at] == ' ') ++at;
  const std::size_t end = echo.find('\n', at);
  return echo.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

void TARN_config::SayDamagedKeys(const std::string& bytes) {
  if (bytes.find('\0') == std::string::npos) return;
  KEY_NAMES names;
  describe_settings(*this, names);
  const INI_SOURCE src{ini_path, &read_notes_};
  std::string echo;
  // Word by word, as the lookup reads them.
  int line = 1;
  std::size_t p = 0;
  while (p < bytes.size()) {
    if (ini_blank(bytes[p])) {
      if (bytes[p] == '\n') ++line;
      ++p;
      continue;
    }
    std::size_t end = p;
    while (end < bytes.size() && !ini_blank(bytes[end])) ++end;
    const std::string word = bytes.substr(p, end - p);
    p = end;
    if (word.find('\0') == std::string::npos) continue;
    for (const KEY_NAMES::KEY& key : names.keys) {
      if (!key_with_zero_bytes(word, key.word)) continue;
      const std::string name = key.word.substr(0, key.word.size() - 1);
      std::string what = std::string(ini_path) + ": line " + std::to_string(line) + ": key " + shown_text(word) +
                         " holds a zero byte; ";
      // Read all the same when the key stands whole elsewhere in the file.
      bool whole_elsewhere = false;
      for (std::size_t q = bytes.find(key.word); q != std::string::npos && !whole_elsewhere;
           q = bytes.find(key.word, q + 1)) {
        const std::size_t after = q + key.word.size();
        whole_elsewhere = (q == 0 || ini_blank(bytes[q - 1])) && (after == bytes.size() || ini_blank(bytes[after]));
      }
      if (whole_elsewhere) {
        what += "the line is not read (" + name + " stands whole elsewhere in the file)";
      } else if (name == "Airports") {
        what += "the airport list is not read";
      } else {
        if (echo.empty()) echo = Text(true);
        const std::string value = echoed_value(echo, key.word);
        what += name + " " + (key.text ? "\"" + value + "\"" : value) + " kept";
      }
      src.Say(what);
      break;
    }
  }
}

std::string TARN_config::Text(bool echo) {
  CONFIG_TEXT out(*this, echo);
  if (!echo) out.text = header_block() + "\n\n";
  describe_settings(*this, out);
  return out.text;
}

void TARN_config::ReadFolders(std::istream& in) {
  const INI_SOURCE src{ini_path, &read_notes_};
  if (!CONFIG_READER::ReadText(in, "HomeDir:", HomeDir, src))
    copy_bounded(HomeDir, home_dir, kConfigPathSize);
  join_text(OUTdir, HomeDir, "TARNprojects/out/");
  join_text(DATdir, HomeDir, "TARNprojects/data/");
  CONFIG_READER::ReadText(in, "OUTdir:", OUTdir, src);
  CONFIG_READER::ReadText(in, "DATdir:", DATdir, src);
  join_text(DataDir, DATdir, "f16/");
  CONFIG_READER::ReadText(in, "DataDir:", DataDir, src);
  join_text(XMLdir, DATdir, "xml/");
  CONFIG_READER::ReadText(in, "XMLdir:", XMLdir, src);
  CONFIG_READER::ReadText(in, "PathFileName:", PathFileName, src);
}

void TARN_config::ReadAirports(std::istream& in) {
  ReleaseAirports(true);
  const INI_SOURCE src{ini_path, &read_notes_};
  int32_t count = NumberOfAirports;
  if (find_ini_key(in, "NumberOfAirports:")) read_ini_integer(in, count, "NumberOfAirports", src);
  if (count <= 0) {
    NumberOfAirports = 0;
    return;
  }

  // Up to the "Airports:" line (no wrap), then two lines per entry. Entries
  // are taken only as far as the file holds them, so a huge count costs no
  // more memory than the file itself; the count becomes the entries read.
  char word[256];
  bool marker = false;
  while (!marker) {
    word[0] = '\0';
    if (!(in >> std::setw(sizeof word) >> word)) break;
    marker = std::strcmp(word, "Airports:") == 0;
  }
  std::vector<AIRPORT> entries;
  std::vector<std::string> names;
  if (marker) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::string name, numbers;
    while (static_cast<int32_t>(entries.size()) < count && std::getline(in, name) &&
           std::getline(in, numbers)) {
      AIRPORT a;
      // An integer field beyond the range of an int32 or with a fraction
      // ends the list at its entry, named.
      // A zero byte in an entry ends the list there too: the name or a
      // number would be taken as the text before it.
      if (name.find('\0') != std::string::npos || numbers.find('\0') != std::string::npos) {
        src.Say(std::string(ini_path) + ": airport " + std::to_string(entries.size() + 1) + " (" + shown_text(name) +
                "): a zero byte inside the entry; the list ends before it");
        break;
      }
      std::istringstream words(numbers);
      std::string word, fault;
      for (int k = 0; k < 8 && fault.empty() && words >> word; ++k) fault = integer_fault(word);
      if (!fault.empty()) {
        src.Say(std::string(ini_path) + ": airport " + std::to_string(entries.size() + 1) + " (" + name + "): " +
                fault + "; the list ends before it");
        break;
      }
      std::istringstream line(numbers);
      line.imbue(std::locale::classic());
      // Fields that do not parse stay 0; a line without any number is no
      // entry and ends the list (the count was larger than the list).
      if (!(line >> a.lon_deg)) break;
      line >> a.lon_min >> a.lon_sec >> a.lon_hdr >> a.lat_deg >> a.lat_min >> a.lat_sec >>
          a.lat_hdr >> a.heading;
      entries.push_back(a);
      names.push_back(name);
    }
  }
  const int read = static_cast<int>(entries.size());
  if (read < count)
    src.Say(std::string(ini_path) + ": NumberOfAirports is " + std::to_string(count) + " but the file holds " +
            std::to_string(read) + " airports");
  NumberOfAirports = read;
  if (read == 0) return;
  NewAirports(read);
  for (int i = 0; i < read; ++i) {
    Airport[i] = entries[static_cast<size_t>(i)];
    copy_bounded(PortName[i], names[static_cast<size_t>(i)].c_str(), kAirportNameSize);
  }
}

void TARN_config::Read() {
  read_notes_.clear();
  FILE* f = ini_path[0] ? fopen_utf8(ini_path, "r") : nullptr;
  if (!f) {
    std::fprintf(stderr, " I can't find TARN.ini file \n");
    std::fprintf(stderr, " Default values will be given !!!\n");
    SetDefaults();
    read_notes_.push_back(std::string(ini_path[0] ? ini_path : "tarn.ini") +
                          " cannot be read: every setting takes its default");
  } else {
    std::string bytes;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);

    std::istringstream in(bytes);
    in.imbue(std::locale::classic());
    ReadFolders(in);
    CONFIG_READER reader(*this, in);
    describe_settings(*this, reader);
    // A key holding a zero byte is no key: its setting keeps its value,
    // said once.
    SayDamagedKeys(bytes);
  }
  const std::string echo = Text(true);
  std::fputs(echo.c_str(), stderr);
  std::fflush(stderr);
  ApplyHelpDirRule();
}

bool TARN_config::Write(std::string* why) {
  errno = 0;
  const bool written = Write();
  const int error = errno;
  if (!written && why) *why = std::string(ini_path) + ": " + (error != 0 ? std::strerror(error) : "not written");
  return written;
}

bool TARN_config::Write() {
  ApplyHelpDirRule();
  if (!ini_path[0]) {
    std::fprintf(stderr, "TARN_config: no configuration file path; settings not written\n");
    return false;
  }
  const std::string text = Text(false);
  // What a writer killed before its rename left is removed first.
  platform_remove_stale_parts(ini_path, ".tmp.");
  const std::string tmp = std::string(ini_path) + ".tmp." + std::to_string(getpid());

  auto fail = [&](const char* what) {
    std::fprintf(stderr, "TARN_config: Can not write %s (%s: %s)\n", ini_path, what,
                 std::strerror(errno));
    return false;
  };
  const int fd = platform_open_replacement(tmp.c_str(), ini_path, O_WRONLY | O_TRUNC);
  if (fd < 0) return fail(tmp.c_str());
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const int err = errno;
      close(fd);
      unlink(tmp.c_str());
      errno = err;
      return fail(tmp.c_str());
    }
    done += static_cast<size_t>(w);
  }
  const bool synced = fsync(fd) == 0;
  int err = errno;
  const bool closed = close(fd) == 0;
  if (!closed) err = errno;
  if (!synced || !closed) {
    unlink(tmp.c_str());
    errno = err;
    return fail(tmp.c_str());
  }
  if (rename(tmp.c_str(), ini_path) != 0) {
    const int err = errno;
    unlink(tmp.c_str());
    errno = err;
    return fail("rename");
  }
  return true;
}

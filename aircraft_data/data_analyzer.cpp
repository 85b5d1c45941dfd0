// DataAnalyzer: the checks of one aerodynamic data set and the report.
#include "aircraft_data/data_analyzer.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "foundation/modal_ui.h"
#include "foundation/scalar_helpers.h"
#include "foundation/text_io_locale.h"

namespace {

// Room for the longest message: the wording, a long table name and a set
// name (the message record itself keeps 255 bytes).
constexpr int kMessageSize = 512;

// Text made from one of the fixed message formats below; every argument is
// data (set names and table names may hold '%').
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string compose(const char* format, ...) {
  const C_NUMERIC_SCOPE numbers_with_point;
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A fixed-size name field as text (the field need not be terminated).
std::string field_text(const char* field, std::size_t size) {
  if (!field) return std::string();
  return std::string(field, strnlen(field, size));
}

std::string set_name(const AERO_SET& set) { return field_text(set.Info, sizeof set.Info); }

const TAB_DATA* table_of(const AERO_SET& set, int id) {
  if (!set.AeroData.AeroChar || id < 0 || id >= set.AeroData.NAeroChar) return nullptr;
  return set.AeroData.AeroChar[id];
}

// The values of a table that a value check reads: count from CheckDimension
// (which writes the dimension line for an empty table), 0 when the values
// are missing.
int value_count(const TAB_DATA& table) {
  const int n = DataAnalyzer::CheckDimension(table);
  if (n <= 0 || !table.dTab_Val) return n < 0 ? -1 : 0;
  return n;
}

// ---------------------------------------------------------------- signs

struct SIGN_RULE {
  int table;
  int sign;
  const char* message;  // one "%s": the set name
};

const SIGN_RULE kSignRules[] = {
    {AC_CydBeta, -1,
     "Wrong sign of side force derivative with respect to sideslip angle\n\t\tThe value should "
     "be negative ( %s )\n"},
    {AC_CndBeta, +1,
     "Wrong sign of yawing moment derivative with respect to sideslip angle\n\t\tThe value "
     "sign should be positive ( %s )\n"},
    {AC_CzdDh, +1,
     "Wrong sign of lift force derivative with respect to elevator deflection\n\t\tThe value "
     "sign should be positive ( %s )\n"},
    {AC_CmdDh, -1,
     "Wrong sign of pitching moment derivative with respect to elevator deflection\n\t\tThe "
     "value should be negative ( %s )\n"},
    {AC_CldDl, -1,
     "Wrong sign of rolling moment derivative with respect to ailerons deflection\n\t\tThe "
     "value should be negative ( %s )\n"},
    {AC_CndDv, -1,
     "Wrong sign of yawing moment derivative with respect to rudder deflection\n\t\tThe value "
     "should be negative ( %s )\n"},
};

// ---------------------------------------------------------------- ranges

struct RANGE_RULE {
  int table;
  int range;
  const char* wording;
};

const RANGE_RULE kRangeRules[] = {
    {AC_CzdDh, AR_ZdH, "Lift force derivative with respect to elevator deflection "},
    {AC_CmdDh, AR_MdH, "Pitching moment derivative with respect to elevator deflection "},
    {AC_CldDl, AR_LdL, "Roling moment derivative with respect to ailerons deflection "},
    {AC_CldDv, AR_LdV, "Rolling moment derivative with respect to rudder deflection "},
    {AC_CndDv, AR_NdV, "Yawing moment derivative with respect to rudder deflection "},
    {AC_CydDv, AR_YdV, "Side force derivative with respect to rudder deflection "},
    {AC_CydBeta, AR_YBETA, "Side force derivative with respect to sideslip angle "},
    {AC_CldBeta, AR_LBETA, "Rolling moment derivative with respect to sideslip angle "},
    {AC_CndBeta, AR_NBETA, "Yawing moment derivative with respect to sideslip angle "},
    {AC_CzdQ, AR_ZQ, "Lift force derivative with respect to pitch rate "},
    {AC_CmdQ, AR_MQ, "Pitching moment derivative with respect to pitch rate "},
    {AC_Cmda_prim, AR_MAPRIM, "Pitching moment derivative with respect to Alpha dot "},
    {AC_CldP, AR_LP, "Rolling moment derivative with respect to roll rate "},
    {AC_CldR, AR_LR, "Rolling moment derivative with respect to yaw rate "},
    {AC_CndP, AR_NP, "Yawing moment derivative with respect to roll rate "},
    {AC_CndR, AR_NR, "Yawing moment derivative with respect to yaw rate "},
};

// ---------------------------------------------------------------- matrices

// A run of rows of a row-major matrix, clipped to the rows it holds.
struct ROW_RUN {
  int64_t first;
  int64_t count;
};

// True when some value of the given columns in the run is not exactly 0.0.
// Rows beyond n_rows and columns beyond n_cols are not read.
bool any_nonzero(const double* table, int n_rows, int n_cols, const ROW_RUN& run,
                 const int* columns, int n_columns) {
  if (!table || run.count <= 0 || n_cols <= 0) return false;
  const int64_t end = run.first + run.count < n_rows ? run.first + run.count : n_rows;
  for (int64_t row = run.first; row < end; ++row) {
    for (int c = 0; c < n_columns; ++c) {
      if (columns[c] >= n_cols) continue;
      if (table[row * n_cols + columns[c]] != 0.0) return true;
    }
  }
  return false;
}

int64_t non_negative(int n) { return n > 0 ? n : 0; }

struct MATRIX_RULE {
  int section;     // index into the sections of the matrix
  int columns[4];  // columns that must hold 0.0
  int n_columns;
  int type;
  const char* message;  // one "%s": the set name
};

// AeroTable sections: 0 basic plane, 1 sideslip, 2 pitch rate, 3 roll rate,
// 4 yaw rate.
const MATRIX_RULE kAeroRules[] = {
    {0, {AT_CY, AT_CL, AT_CN}, 3, XML_MSG_INFORMATION,
     "Wrong aero coefficients data in aero table for beta=q=p=r=0.0\n\t\tAsymmetrical "
     "coefficients for typical airplanes should be equal to 0.0 ( %s )\n"},
    {2, {AT_CY, AT_CL, AT_CN}, 3, XML_MSG_INFORMATION,
     "Wrong aero coefficients data in aero table for q!=0 and beta=p=r=0.0\n\t\tAsymmetrical "
     "coefficients for typical airplanes should be equal to 0.0 ( %s )\n"},
    {0, {AT_BETA, AT_Q, AT_P, AT_R}, 4, XML_MSG_WARNING,
     "Wrong aero table definition for main aero coefficient section\n\t\tSideslip angle, q, p "
     "and r angular velocities should be equal to 0.0 ( %s )\n"},
    {1, {AT_Q, AT_P, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for sideslip angle section\n\t\tQ, p and r angular "
     "velocities should be equal to 0.0 ( %s )\n"},
    {2, {AT_BETA, AT_P, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for q angular velocity section\n\t\tSideslip angle, p and r "
     "angular velocities should be equal to 0.0 ( %s )\n"},
    {3, {AT_BETA, AT_Q, AT_R}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for p angular velocity section\n\t\tSideslip angle, q and r "
     "angular velocities should be equal to 0.0 ( %s )\n"},
    {4, {AT_BETA, AT_Q, AT_P}, 3, XML_MSG_WARNING,
     "Wrong aero table definition for r angular velocity section\n\t\tSideslip angle, q and p "
     "angular velocities should be equal to 0.0 ( %s )\n"},
};

// CtrlTable sections: 0 elevator, 1 rudder, 2 ailerons.
const MATRIX_RULE kCtrlRules[] = {
    {0, {CT_RUDDER, CT_AILERON}, 2, XML_MSG_WARNING,
     "Wrong control table definition for elevator section\n\t\tRudder and ailerons deflection "
     "angles should be equal to 0.0 ( %s )\n"},
    {1, {CT_ELEVATOR, CT_AILERON}, 2, XML_MSG_WARNING,
     "Wrong control table definition for rudder section\n\t\tElevator and ailerons deflection "
     "angles should be equal to 0.0 ( %s )\n"},
    {2, {CT_ELEVATOR, CT_RUDDER}, 2, XML_MSG_WARNING,
     "Wrong control table definition for ailerons section\n\t\tElevator and rudder deflection "
     "angles should be equal to 0.0 ( %s )\n"},
};

// Consecutive sections of planes of p rows each, from row 0.
template <int N>
void lay_out_sections(int64_t p, const int64_t (&planes)[N], ROW_RUN (&runs)[N]) {
  int64_t row = 0;
  for (int i = 0; i < N; ++i) {
    runs[i].first = row;
    runs[i].count = planes[i] * p;
    row += runs[i].count;
  }
}

}  // namespace

const char DataAnalyzer::kReportTitle[] = "Data analysis report";

void DataAnalyzer::SetRanges(const ANALYSER_RANGE* ranges) {
  if (!ranges) return;
  for (int i = 0; i < kAnalyserRanges; ++i) Ranges[i] = ranges[i];
}

// ---------------------------------------------------------------- messages

void DataAnalyzer::AddMessage(const std::string& text, int type) {
  switch (type) {
    case XML_MSG_INFORMATION: ++NInformation; break;
    case XML_MSG_WARNING: ++NWarnings; break;
    case XML_MSG_ERROR: ++NErrors; break;
    default:
      std::fprintf(stderr, "DataAnalyzer: Wrong type of message (%d)\n", type);
      return;
  }
  Messages.emplace_back(text, type);
}

void DataAnalyzer::AddRecord(const XML_MESSAGE& record) {
  AddMessage(field_text(record.text, sizeof record.text), record.type);
}

void DataAnalyzer::CopyMessages(const std::vector<XML_MESSAGE>& records) {
  for (const XML_MESSAGE& record : records) AddRecord(record);
}

void DataAnalyzer::Clear() {
  Messages.clear();
  NInformation = NWarnings = NErrors = 0;
}

std::string DataAnalyzer::Report(int selection) const {
  std::string report = "\t\tData analysis report\n\n";
  report += "Information: " + std::to_string(NInformation) +
            ", Warning(s): " + std::to_string(NWarnings) +
            ", Error(s): " + std::to_string(NErrors) + "\n";
  if (!Messages.empty()) {
    report += "Type\t      Message\n\n";
    for (const XML_MESSAGE& m : Messages) {
      if (selection != kAllMessages && m.type != selection) continue;
      report += m.TypeName();
      report += " : ";
      report += field_text(m.text, sizeof m.text);
      report += "\n";
    }
  }
  return report;
}

void DataAnalyzer::ShowReport(int selection) const {
  modal_ui().Report(kReportTitle, Report(selection));
}

void DataAnalyzer::PrintReport(std::FILE* stream, int selection) const {
  if (!stream) return;
  const std::string report = Report(selection);
  std::fwrite(report.data(), 1, report.size(), stream);
}

void DataAnalyzer::ShowMessageBox(int selection) const {
  // The report's columns line up only in a fixed-width face.
  modal_ui().SetMessageFont(kReportFont, kReportFontSize);
  if (selection == XML_MSG_ERROR)
    modal_ui().Alert(Report(selection));
  else
    modal_ui().Message(Report(selection));
}

// ---------------------------------------------------------------- table tests

int DataAnalyzer::CheckDimension(const TAB_DATA& table) {
  int64_t n = -1;
  switch (table.iDim) {
    case 1: n = table.NX; break;
    case 2: n = int64_t(table.NX) * table.NY; break;
    case 3: n = int64_t(table.NX) * table.NY * table.NZ; break;
    default:
      std::fprintf(stderr, "DATA_ANALYSER: Wrong data dimension (%d)\n", table.iDim);
      return -1;
  }
  if (n < 0) return 0;
  return n > TAB_DATA::kMaxValues ? static_cast<int>(TAB_DATA::kMaxValues) : static_cast<int>(n);
}

int DataAnalyzer::CheckSign(const TAB_DATA& table, int sign) {
  const int n = value_count(table);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i)
    if (sign_d(table.dTab_Val[i]) != sign) return 1;
  return 0;
}

int DataAnalyzer::CheckRange(const TAB_DATA& table, double min, double max) {
  const int n = value_count(table);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i)
    if (table.dTab_Val[i] < min || table.dTab_Val[i] > max) return 1;
  return 0;
}

// ---------------------------------------------------------------- set checks

void DataAnalyzer::CheckSigns(const AERO_SET& set) {
  constexpr int kRules = sizeof kSignRules / sizeof kSignRules[0];
  bool wrong[kRules] = {};
  for (int r = 0; r < kRules; ++r) {
    const TAB_DATA* table = table_of(set, kSignRules[r].table);
    wrong[r] = table && CheckSign(*table, kSignRules[r].sign) == 1;
  }
  const std::string name = set_name(set);
  for (int r = 0; r < kRules; ++r)
    if (wrong[r]) AddMessage(compose(kSignRules[r].message, name.c_str()), XML_MSG_ERROR);
}

void DataAnalyzer::CheckRanges(const AERO_SET& set) {
  const std::string name = set_name(set);
  for (const RANGE_RULE& rule : kRangeRules) {
    const TAB_DATA* table = table_of(set, rule.table);
    if (!table) continue;
    const ANALYSER_RANGE& range = Ranges[rule.range];
    if (CheckRange(*table, range.min, range.max) != 1) continue;
    AddMessage(compose("%sout of range\n\t\tTypical values are between %6.4f and %6.4f [1/rad] "
                       "( %s )\n",
                       rule.wording, range.min, range.max, name.c_str()),
               XML_MSG_INFORMATION);
  }
}

void DataAnalyzer::CheckExistence(const AERO_SET& set) {
  const std::string name = set_name(set);
  const AERO_DATA& data = set.AeroData;
  for (int i = 0; i < data.NAeroChar; ++i) {
    const TAB_DATA* table = table_of(set, i);
    if (!table || table->iDim != 0) continue;
    const std::string long_name =
        (data.cAeroCharName && data.cAeroCharName[i])
            ? field_text(data.cAeroCharName[i], AERO_DATA::kNameSize)
            : field_text(AERO_DATA::DefaultLongName(i), AERO_DATA::kNameSize);
    AddMessage(compose("%s data does not exist\n\t\tThe returned value will be 0.0 at each time "
                       "( %s )\n",
                       long_name.c_str(), name.c_str()),
               XML_MSG_INFORMATION);
  }
}

void DataAnalyzer::CheckAeroTable(const AERO_SET& set) {
  const AERO_TABLE& t = set.AeroTable;
  const int64_t p = non_negative(t.NAlpha) * non_negative(t.NMach);
  const int64_t planes[5] = {1, non_negative(t.Nbeta), non_negative(t.Nq), non_negative(t.Np),
                             non_negative(t.Nr)};
  ROW_RUN runs[5];
  lay_out_sections(p, planes, runs);
  const std::string name = set_name(set);
  for (const MATRIX_RULE& rule : kAeroRules) {
    if (any_nonzero(t.dTable, t.NRows, t.NCols, runs[rule.section], rule.columns,
                    rule.n_columns))
      AddMessage(compose(rule.message, name.c_str()), rule.type);
  }
}

void DataAnalyzer::CheckCtrlTable(const AERO_SET& set) {
  const CTRL_TABLE& t = set.CtrlTable;
  const int64_t p = non_negative(t.NAlpha) * non_negative(t.NMach);
  const int64_t planes[3] = {non_negative(t.NElevator), non_negative(t.NRudder),
                             non_negative(t.NAileron)};
  ROW_RUN runs[3];
  lay_out_sections(p, planes, runs);
  const std::string name = set_name(set);
  for (const MATRIX_RULE& rule : kCtrlRules) {
    if (any_nonzero(t.dTable, t.NRows, t.NCols, runs[rule.section], rule.columns,
                    rule.n_columns))
      AddMessage(compose(rule.message, name.c_str()), rule.type);
  }
}

// ---------------------------------------------------------------- analysis

void DataAnalyzer::AnalyseSet(const AERO_SET& set) {
  if (set.AeroDataType == 0) {
    CopyMessages(set.AeroCharSet.Messages);
    CheckAeroTable(set);
    CheckCtrlTable(set);
  }
  CheckSigns(set);
  CheckRanges(set);
  CheckExistence(set);
}

void DataAnalyzer::Analyse(const AIRPLANE_DATA& airplane) {
  Clear();
  AnalyseSet(airplane.Aero[0]);
  if (airplane.iAero2 == 1) AnalyseSet(airplane.Aero[1]);
}

// Aerodynamic data checker (DataAnalyzer): looks through the aerodynamic
// data sets of a loaded aircraft for derivatives of a sign that a
// conventional aircraft cannot have, derivatives outside typical ranges
// [1/rad], coefficient tables that hold no data, compact matrices whose
// sections are laid out wrongly, and it repeats the compatibility warnings
// of the characteristic table sets. Findings are XML_MESSAGEs: 0 information,
// 1 warning, 2 error. Every sign, range and matrix finding ends with a line
// that names the table (or matrix), the value that breaks the rule most (the
// first, for a matrix) and its node or row. The elevator's sign is that of
// the pitching moment as the simulation forms it: the secant dCm/dde from
// zero to each elevator node, of Cm + CmdDh de (one table per coefficient)
// or of the elevator section of the compact matrices.
//
// The data view owns one checker: it copies the seventeen typical ranges
// from the configuration (TARN_config::Analyser, kAnalyserNames order) into
// Ranges, runs Analyse on the aircraft part of the data object, reads the
// three counts, and the report text is shown through the modal-UI gateway.
// Reads the aircraft only; never changes it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "aircraft_data/xml_util.h"
#include "foundation/memfun.h"
#include "foundation/tarn_config.h"

// Index of each typical range in DataAnalyzer::Ranges (kAnalyserNames order).
enum ANALYSER_RANGE_ID : int {
  AR_LP = 0,
  AR_NP,
  AR_ZQ,
  AR_MQ,
  AR_LR,
  AR_NR,
  AR_ZdH,
  AR_MdH,
  AR_LdL,
  AR_YdV,
  AR_LdV,
  AR_NdV,
  AR_MAPRIM,
  AR_ZAPRIM,  // held, checked by nothing
  AR_YBETA,
  AR_LBETA,
  AR_NBETA,
  AR_COUNT
};
static_assert(AR_COUNT == kAnalyserRanges, "one range per configuration pair");

class DataAnalyzer : public MEMFUN {
 public:
  // Title of the report window.
  static const char kReportTitle[];
  // Selection of Report that lists every message.
  static constexpr int kAllMessages = 3;

  std::vector<XML_MESSAGE> Messages;  // findings of the last analysis, in order
  int NInformation = 0;               // messages of type 0
  int NWarnings = 0;                  // messages of type 1
  int NErrors = 0;                    // messages of type 2
  // Typical ranges [1/rad], minimum first; filled by the data view.
  ANALYSER_RANGE Ranges[kAnalyserRanges] = {};

  DataAnalyzer() = default;
  virtual ~DataAnalyzer() = default;
  DataAnalyzer(const DataAnalyzer&) = delete;
  DataAnalyzer& operator=(const DataAnalyzer&) = delete;

  // Copies kAnalyserRanges pairs (the configuration's Analyser array).
  void SetRanges(const ANALYSER_RANGE* ranges);

  // Empties the list and runs every check on set 1 and, when iAero2 is 1,
  // on set 2.
  void Analyse(const AIRPLANE_DATA& airplane);

  // Counts and stores one message; a type outside 0..2 is refused with a
  // line on the standard error stream.
  void AddMessage(const std::string& text, int type);
  void AddRecord(const XML_MESSAGE& record);
  void CopyMessages(const std::vector<XML_MESSAGE>& records);
  void Clear();

  // The report: title, the three totals and the messages of one type
  // (selection 0..2) or of all (kAllMessages).
  std::string Report(int selection) const;
  // Shows Report(selection) as a report window.
  void ShowReport(int selection) const;
  // Writes Report(selection) to an open stream.
  void PrintReport(std::FILE* stream, int selection) const;
  // Report(selection) in an alert box (selection 2) or a message box, both
  // in the toolkit's Courier face (font 4) at size 14.
  void ShowMessageBox(int selection) const;
  static constexpr int kReportFont = 4;
  static constexpr int kReportFontSize = 14;

  // Number of values of a table (NX, NX*NY, NX*NY*NZ), or -1 after a line on
  // the standard error stream for a dimension outside 1..3.
  static int CheckDimension(const TAB_DATA& table);
  // 1 when some value's sign differs from sign (-1 or +1; a 0 differs), 0
  // when none does or there are no values, -1 for a wrong dimension.
  static int CheckSign(const TAB_DATA& table, int sign);
  // 1 when some value lies outside [min, max], else 0; -1 as above.
  static int CheckRange(const TAB_DATA& table, double min, double max);

  // The checks of one set; each adds its messages.
  void CheckSigns(const AERO_SET& set);
  void CheckRanges(const AERO_SET& set);
  void CheckExistence(const AERO_SET& set);
  void CheckAeroTable(const AERO_SET& set);
  void CheckCtrlTable(const AERO_SET& set);

 private:
  void AnalyseSet(const AERO_SET& set);
};

// The one-point stability analysis that the executive runs at the end of a
// successful INITIALIZE when its input asks for it (ACF_ANALYSIS). It
// linearises the trimmed model (open loop, or closed loop when a pilot,
// SAS or actuator switch is on), analyses the eigenvalues and names the
// modes, fills the STAB_POINT and TRIM_POINT of the output record, writes
// the report "stab.out" into the data folder when the report flag asks
// (1 new file, 2 append "Closed Loop Case", other non-zero values append
// "2nd aero data set") and runs the open-loop roll response.
// Every section is written whole: the report's old text and the new
// section go into a temporary file that replaces the report only when all
// of it was written, so a failed write leaves the report as it was. The
// first failure is kept for the caller (ReportFailure) and the later
// sections of that report are not written.
// Diagnostics on the standard output stream.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "simulation/acf.h"

struct LINEAR_MODEL;

class STABILITY_ANALYSIS : public ACF_ANALYSIS {
 public:
  static constexpr const char* kReportName = "stab.out";

  void AnalyseStability(ACF& executive, ACF_INPUT& input, ACF_OUTPUT& output) override;
  // The roll response of the open loop into output.Stab.Roll (and its report
  // section when the report flag is non-zero).
  void RollResponse(ACF& executive, ACF_INPUT& input, ACF_OUTPUT& output);

  // Report sections (bounded, straight to the stream).
  static void WriteReport(FILE* f, int report_flag, double v, double h, const double* a, int n,
                          bool found, const EIGEN_RESULT& eigen);
  // The folder + "stab.out" path; false when it does not fit.
  static bool ReportPath(const char* folder, char* path, size_t size);

  // "<report path>: <reason>" of the first write of the report that failed
  // since a new report (flag 1) or ClearReportFailure; empty while every
  // section was written.
  const std::string& ReportFailure() const { return sReportFailure; }
  // A new report starts: its sections are written again.
  void ClearReportFailure() { sReportFailure.clear(); }

 private:
  // Writes one section of the report of in's data folder: alone into a new
  // report (fresh), else after the text the report holds.
  void WriteSection(const ACF_INPUT& in, bool fresh, const std::function<void(FILE*)>& section);

  std::string sReportFailure;
};

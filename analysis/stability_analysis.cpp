/*
 * Runs the one-point stability analysis. AnalyseStability copies the trimmed flight state into the
 * output's STAB_POINT, linearises the model open or closed loop, and finds the eigenvalues and
 * modes. It hands the report text to WriteReport through WriteSection. In the open loop it also
 * fills the TRIM_POINT and, unless the LQR loop is on, ends with RollResponse. WriteSection keeps
 * the report's first write failure in sReportFailure; once that is set, later sections are skipped
 * until a fresh report (flag 1) clears it. Each section rewrites the whole file: the old text read
 * back, then the new section, through platform_write_whole.
 */
#include "analysis/stability_analysis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/closed_loop_modes.h"
#include "analysis/eigen_analysis.h"
#include "analysis/root_stability.h"
#include "analysis/roll_response.h"
#include "foundation/platform/files.h"
#include "simulation/acf_buffer.h"
#include "simulation/symul.h"

namespace {

// Row labels of the physically normed eigenvector table and the phase table, in the order of the
// state index s used in those loops.
const char* const kStateNames[LIN_STATE_COUNT] = {"u",          "v",        "w",     "roll rate",
                                                  "pitch rate", "yaw rate", "theta", "phi"};
constexpr double kMarkerShown = 1e7;

// Only the switches from LOOP_PILOT_E up to LOOP_COUNT are looked at; any one of them non-zero
// selects the closed-loop linearisation below.
bool closed_loop_switch(const ACF_INPUT& in) {
  for (int k = LOOP_PILOT_E; k < LOOP_COUNT; ++k)
    if (in.iLoop[k] != 0) return true;
  return false;
}

// The bytes of the file at path into text: true, and text empty when
// there is no such file; false with errno when it cannot be read.
bool read_existing(const char* path, std::string& text) {
  text.clear();
  FILE* f = std::fopen(path, "rbe");
  // A missing file counts as success with empty text, so the first append to a report that does
  // not exist yet starts from nothing; any other open error returns false with fopen's errno.
  if (!f) return errno == ENOENT;
  char block[8192];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  const bool ok = !std::ferror(f);
  // fclose may change errno, so the value left by reading is saved and put back for the caller's
  // strerror.
  const int err = errno;
  std::fclose(f);
  errno = err;
  return ok;
}

// Prints one heading row with the short mode name of each of the kN roots, indented past the
// state-name column of the rows that follow.
void mode_heading(FILE* f, const EIGEN_RESULT& e) {
  std::fprintf(f, "            ");
  for (int k = 0; k < EIGEN_RESULT::kN; ++k) std::fprintf(f, "%7s ", mode_short_name(e.iMode[k]));
  std::fprintf(f, "\n");
}

}  // namespace

// snprintf returns the length it wanted to write, so a negative value or one at or past size means
// the path was cut. For example, size 10 and folder "abcd/" need 5 + 8 = 13 characters, which
// gives false.
bool STABILITY_ANALYSIS::ReportPath(const char* folder, char* path, size_t size) {
  const int n = std::snprintf(path, size, "%s%s", folder, kReportName);
  return n >= 0 && static_cast<size_t>(n) < size;
}

void STABILITY_ANALYSIS::WriteReport(FILE* f, int report_flag, double v, double h,
                                     const double* a, int n, bool found, const EIGEN_RESULT& e) {
  // Flag 1 gets no banner because it opens a new report; flag 2 marks the closed-loop section, and
  // any other value the second aero data set.
  if (report_flag == 2)
    std::fprintf(f, "\n\n ********************* Closed Loop Case ************************\n\n");
  else if (report_flag != 1)
    std::fprintf(f, "\n\n ******************** 2nd aero data set ************************\n\n");
  std::fprintf(f, "\n Stability analysis results for V = %6.1f [m/s], H = %6.1f [m]\n\n", v, h);
  std::fprintf(f, " State matrix: \n");
  // a is n x n row-major: LIN_STATE_COUNT wide for the open loop, kNcl for the closed loop.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) std::fprintf(f, "%9.4f ", a[i * n + j]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
  std::fprintf(f, "\n");
  if (found) std::fprintf(f, " Eigenvalues found with success\n");
  std::fprintf(f, "No.     Re         Im          Mode         Period  T1/2   UFreq   DampR\n");
  for (int i = 0; i < EIGEN_RESULT::kN; ++i)
    std::fprintf(f, "%d  %10.5f %10.5f - (%d) %-12s %6.3f %6.3f %7.4f %7.4f\n", i, e.dRe[i], e.dIm[i],
                 e.iMode[i], mode_long_name(e.iMode[i]), e.dPeriod[i], root_time_to_half(e, i), e.dUFreq[i],
                 e.dDampR[i]);
  std::fprintf(f, "\n");
  std::fprintf(f, " Eigen vectors normed to unit:\n");
  for (int s = 0; s < LIN_STATE_COUNT; ++s) {
    for (int k = 0; k < EIGEN_RESULT::kN; ++k)
      std::fprintf(f, "%6.3f %6.3f ", e.dVecRe[s][k], e.dVecIm[s][k]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
  std::fprintf(f, " Eigen vectors physically normed:\n");
  mode_heading(f, e);
  for (int s = 0; s < LIN_STATE_COUNT; ++s) {
    std::fprintf(f, "%10s ", kStateNames[s]);
    for (int k = 0; k < EIGEN_RESULT::kN; ++k) std::fprintf(f, "%7.4f ", e.dPhys[s][k]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
  std::fprintf(f, " Phase shift angles with respect to the most significant (*****) variable:\n");
  mode_heading(f, e);
  for (int s = 0; s < LIN_STATE_COUNT; ++s) {
    std::fprintf(f, "%10s ", kStateNames[s]);
    for (int k = 0; k < EIGEN_RESULT::kN; ++k) {
      // Phases above kMarkerShown are printed as stars; the heading calls these the most
      // significant variable of each mode.
      if (e.dPhase[s][k] > kMarkerShown) std::fprintf(f, "******* ");
      else std::fprintf(f, "%7.2f ", e.dPhase[s][k]);
    }
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
}

void STABILITY_ANALYSIS::AnalyseStability(ACF& acf, ACF_INPUT& in, ACF_OUTPUT& out) {
  // Any model that is not a SYMUL leaves the output untouched.
  SYMUL* model = dynamic_cast<SYMUL*>(acf.Model());
  if (model == nullptr) return;
  ACF_BUFFER& b = acf.Buffer();
  ACF_LINEAR_BLOCK& lin = b.Linear;
  STAB_POINT& sp = out.Stab;

  sp.dTAS = out.dTAS;
  sp.dEAS = out.dEAS;
  sp.dCAS = out.dCAS;
  sp.dIAS = out.dIAS;
  sp.dMach = out.dMach;
  sp.dThrust = out.dThrust;
  sp.dPath = out.dPath;
  sp.dAlpha = out.dAlpha;
  sp.dBeta = out.dBeta;
  sp.dElev = out.dElevator;
  sp.dAil = out.dAileron;
  sp.dRud = out.dRudder;
  // The trim's verdict and thrust mark hold for the open and the closed loop.
  sp.iTrimFail = b.iTrimFail;
  sp.iThrustShort = b.iTrimThrustShort;
  sp.dThrustGives = b.dTrimThrustGives;
  // Copying through "%s" keeps the text within the target and terminated; when the trim did not
  // fail, the text is emptied.
  std::snprintf(sp.cTrimFailure, sizeof sp.cTrimFailure, "%s", b.iTrimFail ? b.cTrimFailure : "");

  const bool closed = closed_loop_switch(in);
  // Only the open loop records the trim's matrices, deflections and thrust in TRIM_POINT; the
  // closed loop leaves it as it was.
  if (closed) {
    model->LinearizeClosedLoop();
  } else {
    model->Linearize();
    TRIM_POINT& tp = out.Trim;
    std::memcpy(tp.dA, lin.dAol, sizeof tp.dA);
    std::memcpy(tp.dB, lin.dBol, sizeof tp.dB);
    std::memcpy(tp.dX0, lin.dX0ol, sizeof tp.dX0);
    tp.dElev = lin.dDeflTrim[LIN_ELEVATOR];
    tp.dAil = lin.dDeflTrim[LIN_AILERON];
    tp.dRud = lin.dDeflTrim[LIN_RUDDER];
    tp.dTAS = out.dTAS;
    tp.dEAS = out.dEAS;
    tp.dIAS = out.dIAS;
    tp.dMach = out.dMach;
    tp.dH = out.dAltitude;
    // The full-throttle thrust is read after InitPower(1). The excess is that minus the trim
    // thrust: for example, 30000 N full and 22000 N needed gives 8000 N.
    acf.InitPower(1);
    tp.dThrustExcess = acf.PowerOutput().dThrustFull - out.dThrust;
    tp.iTrimFail = b.iTrimFail;
    tp.iThrustShort = b.iTrimThrustShort;
    tp.dThrustGives = b.dTrimThrustGives;
    std::snprintf(tp.cTrimFailure, sizeof tp.cTrimFailure, "%s", b.iTrimFail ? b.cTrimFailure : "");
    // The status is -1 when the alpha limit was hit or the trim failed, whatever the thrust.
    // Otherwise it is 1 with thrust to spare (excess >= 0) and 0 when short.
    if (out.iAlphaLimit != 0 || b.iTrimFail != 0) tp.iStatus = -1;
    else tp.iStatus = tp.dThrustExcess >= 0.0 ? 1 : 0;
  }
  sp.dNAlpha = lin.dNAlpha;
  sp.dCLCD = lin.dCLCD;
  sp.dCLTrim = lin.dCLTrim;
  sp.dCDTrim = lin.dCDTrim;

  EIGEN_RESULT eigen;
  bool found = false;
  // The matrix actually analysed, for the report.
  const double* analysed = nullptr;
  int n = LIN_STATE_COUNT;
  // lm lives at function scope because analysed points into lm->dA, and the report lambda reads it
  // after the branch.
  std::unique_ptr<LINEAR_MODEL> lm;
  if (closed) {
    std::unique_ptr<CLOSED_LOOP_MODEL> cl(new CLOSED_LOOP_MODEL());
    std::memcpy(cl->dA, lin.dAcl, sizeof cl->dA);
    std::memcpy(cl->dX0, lin.dX0cl, sizeof cl->dX0);
    cl->dMAC = lin.dMAC;
    cl->dSpan = lin.dSpan;
    cl->dLD = lin.dCLCD;
    const EIGEN_RESULT empty;
    // Mode recognition gets the reference point's eigen result when the input has one, else a
    // default-constructed EIGEN_RESULT.
    const EIGEN_RESULT& reference = in.pRefPoint ? in.pRefPoint->Eigen : empty;
    std::unique_ptr<MODE_RECOGNITION> rec(new MODE_RECOGNITION());
    found = rec->Run(*cl, reference);
    // On failure the eigen result is reset and the function returns before any report section or
    // roll response.
    if (!found) {
      std::printf(" Eigenvalues with FCS not found !!!\n");
      sp.Eigen = EIGEN_RESULT();
      return;
    }
    rec->GetResults(eigen);
    n = ACF_LINEAR_BLOCK::kNcl;
    // The closed-loop report shows lin.dAcl, kNcl wide.
    analysed = &lin.dAcl[0][0];
  } else {
    lm.reset(new LINEAR_MODEL());
    std::memcpy(lm->dA, lin.dAol, sizeof lm->dA);
    std::memcpy(lm->dX0, lin.dX0ol, sizeof lm->dX0);
    lm->dMAC = lin.dMAC;
    lm->dSpan = lin.dSpan;
    lm->dLD = lin.dCLCD;
    found = lm->Eigenvalues(eigen);
    analysed = &lm->dA[0][0];
  }

  // Flag 1 starts a fresh report; any other non-zero flag appends. The lambda captures by
  // reference and runs inside this call, while eigen and analysed still exist.
  if (in.iReport != 0)
    WriteSection(in, in.iReport == 1,
                 [&](FILE* f) { WriteReport(f, in.iReport, in.dAirspeed, in.dAltitude, analysed, n, found, eigen); });
  sp.Eigen = eigen;
  if (closed) return;
  // The roll response runs only for the open loop, and is skipped when the LQR loop is switched
  // on.
  if (!in.iLoop[LOOP_LQR]) RollResponse(acf, in, out);
}

void STABILITY_ANALYSIS::RollResponse(ACF& acf, ACF_INPUT& in, ACF_OUTPUT& out) {
  const ACF_LINEAR_BLOCK& lin = acf.Buffer().Linear;
  // roll_response_compute reads this array by position. inputs[7] is the aileron step, which the
  // report section prints as well.
  double inputs[8] = {lin.dClDa, lin.dClp,    lin.dSref,     lin.dSpan,
                      out.dTAS,  lin.dIx,     lin.dDensity,  lin.dAilStep};
  ROLL_RESULT& roll = out.Stab.Roll;
  roll_response_compute(inputs, roll);
  if (in.iReport != 0)
    WriteSection(in, false, [&](FILE* f) { roll_response_report(f, in.dAirspeed, in.dAltitude, inputs[7], roll); });
}

void STABILITY_ANALYSIS::WriteSection(const ACF_INPUT& in, bool fresh, const std::function<void(FILE*)>& section) {
  // A new report is tried afresh. After a failure the report stays as it
  // was: no later section lands in the old text.
  if (fresh) sReportFailure.clear();
  // While a failure is held, no section is written until a fresh report clears it.
  if (!sReportFailure.empty()) return;
  char path[ACF_INPUT::kPathSize + 16];
  if (!ReportPath(in.cDataDir, path, sizeof path)) {
    sReportFailure = std::string(in.cDataDir) + kReportName + ": the name is too long";
    return;
  }
  std::string before;
  // An append first reads the current report back; a read error other than a missing file stops
  // here with errno's text.
  if (!fresh && !read_existing(path, before)) {
    sReportFailure = std::string(path) + ": " + std::strerror(errno);
    return;
  }
  // The old text is written back before the new section. A non-empty return from
  // platform_write_whole is taken as the reason the write failed.
  const std::string why = platform_write_whole(path, [&](FILE* f) {
    if (!before.empty()) std::fwrite(before.data(), 1, before.size(), f);
    section(f);
  });
  if (!why.empty()) sReportFailure = std::string(path) + ": " + why;
}

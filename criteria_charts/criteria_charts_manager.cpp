// The chart manager and the stability results report.
#include "criteria_charts/criteria_charts_manager.h"

#include <FL/Fl_Text_Buffer.H>

#include <cmath>
#include <cstdio>

#include "analysis/analysis_engine.h"
#include "analysis/root_stability.h"
#include "criteria_charts/chart_table.h"
#include "criteria_charts/plot2d_chart_window.h"
#include "foundation/gui/out_window.h"
#include "simulation/trim_acceptance.h"

namespace {

constexpr int kClearColour = 7;

// Bounded line formatting into the report.
template <class... ARGS>
void line(std::string& text, const char* format, ARGS... args) {
  char buf[500];
  std::snprintf(buf, sizeof buf, format, args...);
  text += buf;
}

const std::string kBanner = "\n" + std::string(73, '*') + "\n";
const std::string kWideBanner = "\n\n" + std::string(73, '*') + "\n";

}  // namespace

const int CRITERIA_CHARTS::kCriteria = chart_group_first(CHART_TRIM);

CRITERIA_CHARTS::CRITERIA_CHARTS() {
  iGroups[0] = kCriteria;
  for (int g = 0; g < CHART_GROUP_COUNT; ++g) iGroups[g + 1] = chart_group_size(static_cast<CHART_GROUP>(g));
  iCurrent = -1;
  iCount = kCharts;
  for (int i = 0; i < kCharts; ++i) tarnGraphs[i] = kChartTable[i].make();
  for (int i = 0; i < kCharts; ++i) extGraphs[i] = kChartTable[i].make();
  for (int i = 0; i < kCharts; ++i) tarnGraphs[i]->pNext = extGraphs[i];
}

CRITERIA_CHARTS::~CRITERIA_CHARTS() {
  for (int i = 0; i < kCharts; ++i) {
    delete tarnGraphs[i];
    delete extGraphs[i];
    tarnGraphs[i] = extGraphs[i] = nullptr;
  }
  trace_release("tarnGraphs", tarnGraphs);
  trace_release("extGraphs", extGraphs);
}

void CRITERIA_CHARTS::SetWindow(CHART_WINDOW* window) {
  window_ = window;
  for (TARN_GRAPH* g : tarnGraphs) g->SetWindow(window);
}

void CRITERIA_CHARTS::SetWindow(Plot2D* plot) {
  owned_window_.reset(new PLOT2D_CHART_WINDOW(plot));
  SetWindow(owned_window_.get());
}

bool CRITERIA_CHARTS::OpenLoopOnly(int index) { return kChartTable[index].open_loop_only; }

void CRITERIA_CHARTS::SetData(const STAB_POINT* set1, int nV1, int nH1, const STAB_POINT* set2, int nV2, int nH2,
                              int closed_loop) {
  pSet1 = set1;
  iNoV1 = nV1;
  iNoH1 = nH1;
  iPoints1 = nV1 * nH1;
  if (set2) {
    pSet2 = set2;
    iNoV2 = nV2;
    iNoH2 = nH2;
    iPoints2 = nV2 * nH2;
    iClosedLoop = closed_loop;
    iSecondSet = 1;
  } else {
    iSecondSet = 0;
  }
  for (int i = 0; i < kCharts; ++i) {
    TARN_GRAPH* g = tarnGraphs[i];
    g->SetData(set1, nH1, nV1);
    g->iSecond = 0;
    g->iOpenLoopOnly = 0;
    TARN_GRAPH* c = extGraphs[i];
    // A companion without new data is emptied, so points of an earlier
    // analysis never reach the axes or the picture.
    const bool second = set2 && nV2 > 0 && nH2 > 0;
    if (second && !(closed_loop && OpenLoopOnly(i))) {
      c->SetData(set2, nH2, nV2);
      g->iSecond = 1;
      if (c->iData == 1) g->iData = 1;
    } else {
      c->ClearData();
      if (second) g->iOpenLoopOnly = 1;
    }
  }
}

void CRITERIA_CHARTS::ClearData() {
  pSet1 = pSet2 = nullptr;
  iPoints1 = iPoints2 = 0;
  iNoV1 = iNoH1 = iNoV2 = iNoH2 = 0;
  iClosedLoop = iSecondSet = 0;
  for (int i = 0; i < kCharts; ++i) {
    for (TARN_GRAPH* g : {tarnGraphs[i], extGraphs[i]}) {
      if (!g) continue;
      g->ClearData();
      g->pResults = nullptr;
      g->iNoTot = g->iNoV = g->iNoH = 0;
      g->iSecond = 0;
      g->iOpenLoopOnly = 0;
    }
  }
}

void CRITERIA_CHARTS::SetBackground(int kind) {
  if (kind == 0) {
    iBackground = 0;
    iLineColour = 15;
  } else if (kind == 1) {
    iBackground = 15;
    iLineColour = 0;
  }
}

void CRITERIA_CHARTS::ClearWindow() {
  if (window_) window_->Clear(kClearColour);
}

void CRITERIA_CHARTS::Show(int index) {
  window_->SetGrid(iXGrid, iYGrid);
  window_->SetStyle(iBackground, iLineColour, 1.0f, 0xFFFF, 0);
  if (index != iCurrent) window_->ResetZoom();
  iCurrent = index;
  TARN_GRAPH* g = tarnGraphs[index];
  g->iShowData = iFitting;
  for (TARN_GRAPH* t = g; t; t = t->pNext) {
    t->iSpeedKind = iSpeedKind;
    t->iSpeedUnit = iSpeedUnit;
  }
  g->Draw();
}

void CRITERIA_CHARTS::ShowResultChart(int index) {
  if (!window_) return;
  if (index < kCriteria || index >= kCharts) {
    ClearWindow();
    return;
  }
  Show(index);
}

void CRITERIA_CHARTS::ShowCriterionChart(int index, int aircraft_class) {
  if (!window_) return;
  if (index < 0 || index >= kCriteria) {
    ClearWindow();
    return;
  }
  tarnGraphs[index]->iClass = aircraft_class;
  Show(index);
}

void CRITERIA_CHARTS::SetSetNames(int index, const char* name1, const char* name2) {
  cSetName1 = name1;
  cSetName2 = name2;
  if (TARN_GRAPH* g = Chart(index)) {
    g->cSetName1 = name1;
    g->cSetName2 = name2;
  }
}

void CRITERIA_CHARTS::MarkPoint(double x, double y) {
  if (window_) window_->DrawCurve(&x, &y, 1, 1, 3.0f, 0xFFFF, 2);
}

// ---------------------------------------------------------------- report

void write_stability_report(std::string& text, const STAB_POINT* table, int points, int nV, int nH,
                            int thrust_column, const char* loop) {
  const bool named = loop && *loop;
  text += "\n\tStability analysis - Results\n";
  if (!table || points < 0) points = 0;
  std::string section;
  line(section, "\tNumber of computing points : %d \n\n", points);
  // A condition whose trim failed has no roots and no trim to show: it is
  // listed with its reason after the tables.
  for (int i = 0; i < points; ++i) {
    const STAB_POINT& p = table[i];
    if (p.iTrimFail != 0) continue;
    section += kBanner;
    line(section, "\nPoint %d\nH= %8.0f [m]\tV= %8.1f [m/s]\n\n", i + 1, p.dH, p.dTAS);
    section += "No.     Re         Im          Mode         Period  T1/2   UFreq   DampR\n\n";
    const EIGEN_RESULT& e = p.Eigen;
    for (int j = 0; j < EIGEN_RESULT::kN; ++j) {
      line(section, "%d  %10.5f %10.5f - (%d) %-12s %6.3f %6.3f %7.4f %7.4f", j + 1, e.dRe[j], e.dIm[j], e.iMode[j],
           mode_long_name(e.iMode[j]), e.dPeriod[j], root_time_to_half(e, j), e.dUFreq[j], e.dDampR[j]);
      // An unstable root says so, with its time to double; a root at zero
      // (within the analysis's rounding) is neutral.
      const ROOT_STABILITY stability = root_stability(e, j);
      if (stability == ROOT_UNSTABLE) line(section, " UNSTABLE, doubles in %.2f s", -e.dTHalf[j]);
      if (stability == ROOT_NEUTRAL) section += " neutral";
      section += "\n";
    }
  }
  text += section;
  section.clear();
  section += kBanner;
  section += "\n\n\tTrim results: \n\n";
  for (int k = 0; k < nH && table; ++k) {
    const long first = static_cast<long>(k) * nV;
    if (first >= points) break;
    line(section, "\n\nAltitude H[m] = %8.0f\n\n", table[first].dH);
    section += thrust_column
                   ? "No.   V[m/s]   Alpha[deg]    Beta[deg]    dH[deg]   dV[deg]   dA[deg]    TR[N]\n"
                   : "No.   V[m/s]   Alpha[deg]    Beta[deg]    dH[deg]   dV[deg]   dA[deg]   Path[deg]\n";
    for (int m = 0; m < nV && first + m < points; ++m) {
      const STAB_POINT& p = table[first + m];
      if (p.iTrimFail != 0) continue;
      line(section, "%2d  %8.1f %10.3f %10.3f %10.3f %10.3f %10.3f %12.1f", m + 1, p.dTAS, p.dAlpha, p.dBeta, p.dElev,
           p.dRud, p.dAil, thrust_column ? p.dThrust : p.dPath);
      if (p.iTrimFail == 0 && p.iThrustShort != 0) {
        char note[128];
        describe_level_flight(p.dThrust, p.dThrustGives, note, sizeof note);
        line(section, "   %s", note);
      }
      section += "\n";
    }
  }
  text += section;
  // What the mode tables and charts cannot show: modes missing at some
  // conditions, roots no mode claimed, unstable roots; then, per valid
  // condition, every root no mode row shows and every unstable root, with
  // its time to halve or to double.
  const std::string notes = stab_grid_notes(stab_grid_summary(table, points), 0);
  std::string others;
  for_each_other_root(table, points, [&](int64_t i, const STAB_POINT& p, int j) {
    const EIGEN_RESULT& e = p.Eigen;
    // A second root of a mode already shown is listed as unidentified.
    const int32_t mode = stab_listed_mode(p, j);
    // A pair by its member with Im > 0.
    line(others, "\tPoint %d  H= %8.0f [m]  V= %8.1f [m/s] %10.5f %10.5f - (%d) %s", static_cast<int>(i + 1), p.dH,
         p.dTAS, e.dRe[j], std::fabs(e.dIm[j]), mode, mode_long_name(mode));
    const ROOT_STABILITY stability = root_stability(e, j);
    if (stability == ROOT_UNSTABLE) line(others, " UNSTABLE, doubles in %.2f s\n", -e.dTHalf[j]);
    else if (stability == ROOT_NEUTRAL) others += "  neutral\n";
    else line(others, "  T1/2 %.3f s\n", e.dTHalf[j]);
  });
  // The closed loop's roots beside the eight: the aircraft's that no mode
  // place took, as unidentified, and the channels' (pilot filter, frozen
  // channel states, actuators), never named as a mode.
  for (int i = 0; i < points; ++i) {
    const STAB_POINT& p = table[i];
    if (p.iTrimFail != 0) continue;
    for (int c = 0; c < p.Eigen.nChannel && c < EIGEN_RESULT::kChannelMax; ++c) {
      const STAB_ROOT z = stab_channel_root(p, c);
      line(others, "\tPoint %d  H= %8.0f [m]  V= %8.1f [m/s] %10.5f %10.5f - ", i + 1, p.dH, p.dTAS, z.dRe, z.dIm);
      if (z.iMode == kChannelRootCode) others += "channel root";
      else line(others, "(%d) %s", z.iMode, mode_long_name(z.iMode));
      if (z.bUnstable) line(others, " UNSTABLE, doubles in %.2f s\n", -z.dTHalf);
      else if (!std::isfinite(z.dTHalf)) others += "  neutral\n";
      else line(others, "  T1/2 %.3f s\n", z.dTHalf);
    }
  }
  if (!notes.empty() || !others.empty()) {
    if (named)
      line(text, "\n\n\tUnidentified and unstable roots of the %s:\n\n", loop);
    else
      text += "\n\n\tUnidentified and unstable roots:\n\n";
    const std::string prefix = named ? std::string(loop) + ": " : std::string();
    for (std::size_t at = 0; at < notes.size();) {
      const std::size_t end = notes.find('\n', at);
      text += "\t" + prefix + notes.substr(at, end - at) + "\n";
      at = end + 1;
    }
    if (!notes.empty() && !others.empty()) text += "\n";
    text += others;
  }
  // Every condition asked is accounted for: those that did not trim, with
  // the trim's reason, and the altitudes raised to the lowest analysed one.
  std::string failed;
  int below = 0;
  for (int i = 0; i < points; ++i) {
    const STAB_POINT& p = table[i];
    below += p.dH < ANALYSIS_ENGINE::kMinAltitude_m ? 1 : 0;
    if (p.iTrimFail == 0) continue;
    line(failed, "\tPoint %d  H= %8.0f [m]  V= %8.1f [m/s]  %s\n", i + 1, p.dH, p.dTAS,
         trim_failure_text(p.cTrimFailure));
  }
  if (!failed.empty()) {
    const STAB_GRID_SUMMARY summary = stab_grid_summary(table, points);
    line(text, "\n\n\tConditions that did not trim: %d of %d\n\n", summary.iTrimFailed, summary.iAsked);
    text += failed;
  }
  if (below > 0)
    line(text, "\n\tAltitudes below %g m are analysed at %g m; their points show the altitude asked\n",
         ANALYSIS_ENGINE::kMinAltitude_m, ANALYSIS_ENGINE::kMinAltitude_m);
  // The working buffers of the two sections are released here.
  trace_release("cTemp", section.data());
  trace_release("cText", text.data());
}

std::string CRITERIA_CHARTS::ReportText(int thrust_column) const {
  std::string text;
  auto heading = [&text](const char* name) {
    text += kBanner;
    text += "\n\tResults for: ";
    text += name ? name : "";
    text += kWideBanner;
  };
  if (!iSecondSet) {
    text += "\n";
    write_stability_report(text, pSet1, iPoints1, iNoV1, iNoH1, thrust_column);
    return text;
  }
  // Beside a closed loop the open loop has no heading of its own: its
  // roots and notes say which loop they count.
  if (!iClosedLoop) heading(cSetName1);
  write_stability_report(text, pSet1, iPoints1, iNoV1, iNoH1, thrust_column, iClosedLoop ? "open loop" : nullptr);
  heading(cSetName2);
  write_stability_report(text, pSet2, iPoints2, iNoV2, iNoH2, thrust_column);
  return text;
}

void CRITERIA_CHARTS::ShowReport(OUT_WINDOW* text_window, int thrust_column) {
  if (!text_window) return;
  text_window->Clear();
  text_window->text_buffer->append(ReportText(thrust_column).c_str());
}

void CRITERIA_CHARTS::ShowReportWindow(OUT_WINDOW* text_window, int thrust_column) {
  ShowReport(text_window, thrust_column);
  if (text_window) text_window->Show();
}

void CRITERIA_CHARTS::LoadReport(OUT_WINDOW* text_window, const char* path) {
  if (!text_window) return;
  // The window's own loading: whole file, CR LF read as LF, the alert
  // "Error reading from file '<path>':\n<reason>." with an empty window on
  // failure; the window's chooser preset stays as it was.
  text_window->LoadFile(path ? path : "");
  text_window->Show();
}

/*
 * Computes the range-and-endurance table. fill_range_levels sizes the grid from RANGE_SETTINGS and
 * refuses a bad grid or bad polar inputs before any row exists. It then marks every row of both
 * blocks as no data and, for each pass, climbs the altitudes: it asks the speed-limit search for
 * the band, rebuilds the drag polar at that altitude and fills evenly spaced airspeeds with the
 * polar's three range and endurance results. Each altitude's RANGE_LEVEL records the outcome,
 * which range_gaps_text turns into one line. range_compute binds find_speed_limits on a trim
 * source to the same loop.
 */
#include "analysis/range_endur.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/analysis_engine.h"
#include "analysis/drag_polar.h"
#include "simulation/indicators.h"


namespace {

// Rows of one block from altitude from_alt up: no data, each with its
// altitude, and the altitudes' level state.
void mark_no_data(RANGE_TABLE* t, const RANGE_SETTINGS& s, int block, int from_alt, int level) {
  for (int j = from_alt; j < t->iNoAlt; ++j) {
    for (int k = 0; k < t->iNoSpeeds; ++k) {
      RANGE_POINT* r = t->Row(block, j, k);
      *r = RANGE_POINT();
      // The altitude is kept so a no-data row still says where it belongs; with dHmin 0 and dDH
      // 1000, j 3 gives 3000 m.
      r->dH = s.dHmin + j * s.dDH;
      r->iNoData = 1;
    }
    t->Level(block, j) = level;
  }
}

// %g drops trailing zeros, so 2000.0 prints as 2000; 32 bytes hold any double in that form.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// "H = 0-2000 m" for the altitudes first..last of the grid.
std::string altitude_run(const RANGE_SETTINGS& s, int first, int last) {
  std::string text = "H = " + number(s.dHmin + first * s.dDH);
  // A single altitude gives no range: first = last = 3 with dHmin 0 and dDH 1000 reads "H = 3000
  // m".
  if (last > first) text += "-" + number(s.dHmin + last * s.dDH);
  return text + " m";
}

}  // namespace

int RANGE_SETTINGS::Speeds() const {
  // From the envelope the count is fixed at 31, whatever dVmin, dVmax and dDV say.
  return iFromEnvelope ? kEnvelopePoints : ANALYSIS_ENGINE::GridCount(dVmin, dVmax, dDV);
}
int RANGE_SETTINGS::Altitudes() const { return ANALYSIS_ENGINE::GridCount(dHmin, dHmax, dDH); }

int32_t fill_range_levels(const RANGE_SPEED_LIMITS& search, AIRPLANE_DATA* airplane, const RANGE_SETTINGS& s,
                          RANGE_TABLE* t, const RANGE_PROGRESS& progress) {
  t->iNoAlt = s.Altitudes();
  t->iNoSpeeds = s.Speeds();
  t->rows.clear();
  t->levels.clear();
  // Everything is reset first, so a refusal below leaves an empty table holding only the message.
  t->iSetDone[0] = t->iSetDone[1] = 0;
  t->message.clear();
  if (!perf_grid_ok(t->iNoAlt, t->iNoSpeeds)) {
    t->message = kPerfGridRefused;
    return -1;
  }
  if (airplane == nullptr) {
    t->message = "No aircraft data";
    return -1;
  }

  // iSets 2 runs two passes (sets 0 and 1); iSets 0 or 1 runs one pass on that set.
  const int passes = s.iSets == 2 ? 2 : 1;
  POLAR_DATA polar;
  polar.Init();
  // The masses and the fuel consumption are checked once, before any trim
  // and before any row is made: refused inputs leave no table.
  polar.Build(airplane, s.iSets == 1 ? 2 : 1, s.dHmin);
  // The check's polar is built once at the lowest altitude; Build numbers the sets from 1, so
  // iSets 2 checks the first set.
  char why[240] = "";
  if (polar.CheckInputs(why, sizeof why) != 0) {
    t->message = why;
    return -1;
  }
  // Both blocks are always allocated, even for one pass, so Row and Level stay in range for block
  // 1; 6 altitudes by 11 speeds gives 132 rows and 12 levels.
  t->rows.assign(static_cast<size_t>(2) * t->iNoAlt * t->iNoSpeeds, RANGE_POINT());
  t->levels.assign(static_cast<size_t>(2) * t->iNoAlt, RANGE_LEVEL_NOT_COMPUTED);
  // Altitudes a pass never reaches keep this no-data state and the not-computed level.
  for (int block = 0; block < 2; ++block) mark_no_data(t, s, block, 0, RANGE_LEVEL_NOT_COMPUTED);
  INDICATORS indicators;
  double start = 0.0;  // carried over altitudes and passes
  for (int pass = 0; pass < passes; ++pass) {
    const int set = passes == 1 ? s.iSets : pass;  // 0 first, 1 second set
    t->iSetDone[pass] = 1;
    for (int j = 0; j < t->iNoAlt; ++j) {
      const double H = s.dHmin + j * s.dDH;
      ENVELOPE_POINT lo, hi;
      // Any result other than 1 ends the pass; the altitudes above keep RANGE_LEVEL_NOT_COMPUTED
      // from the initial marking.
      if (search(&lo, &hi, H, start, set) != 1) {
        // This altitude has no level flight; the higher ones are not sought.
        t->Level(pass, j) = RANGE_LEVEL_NO_FLIGHT;
        break;
      }
      start = lo.dTAS;
      // RangeEndurance below reads the density dRhoH that this per-altitude build leaves in the
      // polar.
      polar.Build(airplane, set + 1, H);
      double v_lo = lo.dTAS, v_hi = hi.dTAS;
      // The given airspeeds are clipped to the band: a band of 80-250 m/s with dVmin 100 and dVmax
      // 200 gives 100-200 m/s.
      if (!s.iFromEnvelope) {
        v_lo = std::max(s.dVmin, lo.dTAS);
        v_hi = std::min(s.dVmax, hi.dTAS);
      }
      std::printf("i = %d %f %f\n", j, v_lo, v_hi);
      // Asked airspeeds outside the band leave this altitude without data.
      const int n = v_hi < v_lo ? 0 : t->iNoSpeeds;
      t->Level(pass, j) = n > 0 ? RANGE_LEVEL_DONE : RANGE_LEVEL_OUTSIDE_BAND;
      // The points spread evenly over the clipped band with both ends included: 100-200 m/s with
      // 11 speeds steps by 10 m/s. dDV only set the count, and a single speed uses v_lo.
      const double step = n > 1 ? (v_hi - v_lo) / (n - 1) : 0.0;
      for (int k = 0; k < n; ++k) {
        const double V = v_lo + k * step;
        polar.RangeEndurance(polar.dRhoH, V);
        RANGE_POINT* r = t->Row(pass, j, k);
        r->dTAS = V;
        r->dEAS = indicators.EAS(V, H);
        r->dIAS = indicators.CAS(V, H);
        r->dMach = indicators.Mach(V, H);
        r->dH = H;
        r->dRange[RANGE_CL_CONST] = polar.dRangeCL;
        r->dRange[RANGE_V_CONST1] = polar.dRangeV1;
        r->dRange[RANGE_V_CONST2] = polar.dRangeV2;
        r->dEndur[RANGE_CL_CONST] = polar.dEndurCL;
        r->dEndur[RANGE_V_CONST1] = polar.dEndurV1;
        r->dEndur[RANGE_V_CONST2] = polar.dEndurV2;
        r->iNoData = 0;
      }
      // Progress restarts at 0 in a second pass and never reaches 100: with 5 altitudes the last
      // report is 80.
      if (progress) progress(static_cast<int>(j * 100.0 / t->iNoAlt));
    }
  }
  std::fflush(stdout);
  return 0;
}

std::string range_gaps_text(const RANGE_TABLE& t, const RANGE_SETTINGS& s) {
  const int passes = s.iSets == 2 ? 2 : 1;
  // Levels sized for fewer passes than the settings now ask give empty text rather than being read
  // past their end.
  if (t.iNoAlt < 1 || t.levels.size() < static_cast<size_t>(passes) * t.iNoAlt) return "";
  std::string text;
  bool none = true;  // no altitude of any pass has data
  for (int pass = 0; pass < passes; ++pass) {
    std::string items;
    auto add = [&items](const std::string& item) { items += (items.empty() ? "" : ", ") + item; };
    // j jumps over whole runs. NO_FLIGHT and NOT_COMPUTED consume the rest of the pass, since
    // nothing above them was computed.
    for (int j = 0; j < t.iNoAlt;) {
      const int level = t.Level(pass, j);
      if (level == RANGE_LEVEL_DONE) {
        none = false;
        ++j;
        continue;
      }
      int last = j;
      if (level == RANGE_LEVEL_OUTSIDE_BAND) {
        while (last + 1 < t.iNoAlt && t.Level(pass, last + 1) == level) ++last;
        add("no level flight at " + number(s.dVmin) + "-" + number(s.dVmax) + " m/s at " +
            altitude_run(s, j, last));
      } else if (level == RANGE_LEVEL_NO_FLIGHT) {
        std::string item = "no level flight at " + altitude_run(s, j, j);
        if (j + 1 < t.iNoAlt) item += ", none sought above (" + altitude_run(s, j + 1, t.iNoAlt - 1) + ")";
        add(item);
        last = t.iNoAlt - 1;
      } else {
        last = t.iNoAlt - 1;
        add("not computed at " + altitude_run(s, j, last));
      }
      j = last + 1;
    }
    if (items.empty()) continue;
    if (passes == 2) items = (pass == 0 ? "1st set: " : "2nd set: ") + items;
    text += (text.empty() ? "" : "; ") + items;
  }
  if (text.empty()) return "";
  return (none ? "No range and endurance at any altitude: " : "No range and endurance: ") + text;
}

int32_t range_compute(TRIM_SOURCE& source, AIRPLANE_DATA* airplane, const RANGE_SETTINGS& s, RANGE_TABLE* t,
                      const RANGE_PROGRESS& progress) {
  // The lambda holds source by reference and is used only within this call.
  const RANGE_SPEED_LIMITS search = [&source](ENVELOPE_POINT* vmin, ENVELOPE_POINT* vmax, double H,
                                              double start, int set) {
    return find_speed_limits(source, vmin, vmax, H, start, set);
  };
  return fill_range_levels(search, airplane, s, t, progress);
}

#include "analysis/range_endur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/drag_polar.h"
#include "simulation/indicators.h"

namespace {

int count(double lo, double hi, double step) {
  if (!(step > 0.0) || !(hi >= lo)) return 1;
  const double n = std::floor((hi - lo) / step) + 1.0;
  return static_cast<int>(std::min(n, static_cast<double>(RANGE_SETTINGS::kMaxCount)));
}

void mark_no_data(RANGE_TABLE* t, int set, int from_alt) {
  for (int j = from_alt; j < t->iNoAlt; ++j)
    for (int k = 0; k < t->iNoSpeeds; ++k) t->Row(set, j, k)->iNoData = 1;
}

}  // namespace

int RANGE_SETTINGS::Speeds() const { return iFromEnvelope ? kEnvelopePoints : count(dVmin, dVmax, dDV); }
int RANGE_SETTINGS::Altitudes() const { return count(dHmin, dHmax, dDH); }

int32_t range_compute(TRIM_SOURCE& source, AIRPLANE_DATA* airplane, const RANGE_SETTINGS& s, RANGE_TABLE* t,
                      const RANGE_PROGRESS& progress) {
  t->iNoAlt = s.Altitudes();
  t->iNoSpeeds = s.Speeds();
  t->rows.assign(static_cast<size_t>(2) * t->iNoAlt * t->iNoSpeeds, RANGE_POINT());
  t->iSetDone[0] = t->iSetDone[1] = 0;
  t->message.clear();
  for (int set = 0; set < 2; ++set) mark_no_data(t, set, 0);
  if (airplane == nullptr) {
    t->message = "No aircraft data";
    return -1;
  }

  const int passes = s.iSets == 2 ? 2 : 1;
  POLAR_DATA polar;
  polar.Init();
  // The masses and the fuel consumption are checked once, before any trim.
  polar.Build(airplane, s.iSets == 1 ? 2 : 1, s.dHmin);
  char why[120] = "";
  if (polar.CheckInputs(why, sizeof why) != 0) {
    t->message = why;
    return -1;
  }
  INDICATORS indicators;
  for (int pass = 0; pass < passes; ++pass) {
    const int aero = (s.iSets == 1 || pass == 1) ? 1 : 0;  // 0 first, 1 second set
    const int block = aero;
    t->iSetDone[block] = 1;
    double start = 0.0;
    for (int j = 0; j < t->iNoAlt; ++j) {
      const double H = s.dHmin + j * s.dDH;
      ENVELOPE_POINT lo, hi;
      if (find_speed_limits(source, &lo, &hi, H, start, aero) != 1) break;  // this and higher: no data
      start = lo.dTAS;
      polar.Build(airplane, aero + 1, H);
      double v_lo = lo.dTAS, v_hi = hi.dTAS;
      if (!s.iFromEnvelope) {
        v_lo = std::max(s.dVmin, lo.dTAS);
        v_hi = std::min(s.dVmax, hi.dTAS);
      }
      std::printf("i = %d %f %f\n", j, v_lo, v_hi);
      if (v_hi < v_lo) continue;  // the asked airspeeds lie outside the band: no data here
      const int n = t->iNoSpeeds;
      for (int k = 0; k < n; ++k) {
        const double V = n > 1 ? v_lo + k * (v_hi - v_lo) / (n - 1) : v_lo;
        polar.RangeEndurance(polar.dRhoH, V);
        RANGE_POINT* r = t->Row(block, j, k);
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
      if (progress) progress((j + 1) * 100 / t->iNoAlt);
    }
  }
  std::fflush(stdout);
  return 0;
}

// Body of the results report "perf.out": climb and envelope, range and
// endurance, take-off and landing; a stage that was not done says so and
// why.
#include <cstdio>
#include <string>

#include "foundation/interpolation.h"
#include "foundation/scalar_helpers.h"
#include "foundation/text_io_locale.h"
#include "performance/perf_data.h"
#include "performance/performance_calc.h"

namespace {

// The ruler goes under the column header of each phase table and above its total line.
const char kHyphens[] = "---------------------------------------------------\n";
const char kPhaseHeader[] = "Phase                        | Dist. [m] | Time [s]\n";

// A phase's extent is its last entry minus its first, for distances and times alike. An empty
// phase counts 0, so it adds nothing to the totals.
double span(const std::vector<double>& v) { return v.empty() ? 0.0 : v.back() - v.front(); }

}  // namespace

void PERFORMANCE_CALC::WriteReport(FILE* f) {
  // Without a file or data nothing is written, not even the title.
  if (!f || !data) return;
  const C_NUMERIC_SCOPE numbers_with_point;
  std::fprintf(f, "\n\tPerformance\n\n");
  if (climbValid && nAltitudes > 0) {
    const int n = nAltitudes;
    std::fprintf(f, "Theoretical ceiling           [km] | %7.2f\n", data->dCeiling / 1000);
    std::fprintf(f, "Max climb rate               [m/s] | %7.2f\n", array_max(dWmax.data(), n));
    // PeakArgument gives the speed at which the maximum climb rate over the grid peaks, the speed
    // belonging to the figure on the line above.
    std::fprintf(f, "Velocity for max climb rate  [m/s] | %7.2f\n", PeakArgument(dVWmax.data(), dWmax.data(), n));
    std::fprintf(f, "Max climb angle              [deg] | %7.2f\n", array_max(dGmax.data(), n));
    std::fprintf(f, "Velocity for max climb angle [m/s] | %7.2f\n", PeakArgument(dVG.data(), dGmax.data(), n));
    // Sea-level values are read off the altitude grid by interpolation at H = 0.
    std::fprintf(f, "Min. velocity (H=0)          [m/s] | %7.2f\n", interp_1d(dAlt.data(), dVVmin.data(), n, 0, 1, 1));
    const double vmax0 = interp_1d(dAlt.data(), dVW0.data(), n, 0, 1, 1);
    // The note is written after two spaces only when the sea-level fastest speed lies beyond the
    // data.
    const std::string note = BeyondDataNote(0, vmax0);
    std::fprintf(f, "Max. velocity (H=0)          [m/s] | %7.2f%s%s\n", vmax0, note.empty() ? "" : "  ",
                 note.c_str());
  } else {
    // climbValid alone is not enough: with no altitude there is no table to read, and that case is
    // reported as a failure too.
    std::fprintf(f, "Climb and operating envelope: computation failed\n");
    if (cClimbFailure[0]) std::fprintf(f, "%s\n", cClimbFailure);
  }

  std::fprintf(f, "\n\tRange and Endurance at H =%4.1f km\n", data->dAltRE / 1000);
  // The no-fuel line is tested first, because range and endurance are all 0 then, so only kNoFuel
  // is written. !(x > 0) also treats a NaN fuel mass as no fuel.
  if (rangeValid && nCL > 0 && !(data->dMFuel > 0)) {
    std::fprintf(f, "%s\n", kNoFuel);
  } else if (rangeValid && nCL > 0) {
    const int n = nCL;
    // Only the first two methods are written, although the range chart can show all kMethods.
    for (int method = 0; method < 2; ++method) {
      std::fprintf(f, method == 0 ? "\nConstant lift method:\n" : "\nConstant velocity method:\n");
      std::fprintf(f, "Max Range                     [km] | %7.2f\n", array_max(dRange[method].data(), n));
      std::fprintf(f, "Velocity for max range       [m/s] | %7.2f\n",
                   PeakArgument(dVER.data(), dRange[method].data(), n));
      std::fprintf(f, "Max Endurance                  [h] | %7.2f\n", array_max(dEndur[method].data(), n));
      std::fprintf(f, "Velocity for max endurance   [m/s] | %7.2f\n",
                   PeakArgument(dVER.data(), dEndur[method].data(), n));
    }
  } else if (cRangeRefusal[0]) {
    // A refusal, such as an altitude above the ceiling, stands alone without the "computation
    // failed" line.
    std::fprintf(f, "%s\n", cRangeRefusal);
  } else {
    std::fprintf(f, "Range and Endurance: computation failed\n");
    if (cRangeFailure[0]) std::fprintf(f, "%s\n", cRangeFailure);
  }

  std::fprintf(f, "\n\tTake-off and Landing\n");
  // A failed take-off stage ends the report here, so the landing table is skipped as well.
  if (!takeOffValid) {
    std::fprintf(f, "Take-off and Landing: computation failed\n");
    if (cTakeOffFailure[0]) std::fprintf(f, "%s\n", cTakeOffFailure);
    return;
  }
  std::fprintf(f, "\nHeight of obstacle             [m] | %7.2f\n", hObstacle);
  std::fprintf(f, "\n\tTake-off:\n%s%s", kPhaseHeader, kHyphens);
  double ds[kPhases], dt[kPhases];
  // Each phase's distance and time are the extents of its tables, and the totals are plain sums: a
  // 300 m roll and a 50 m rotation give a 350 m total ground roll.
  for (int k = 0; k < kPhases; ++k) ds[k] = span(dSStart[k]), dt[k] = span(dTStart[k]);
  std::fprintf(f, "Ground roll ( roll )         | %8.2f  | %6.2f\n", ds[0], dt[0]);
  std::fprintf(f, "Ground roll ( rotate )       | %8.2f  | %6.2f\n", ds[1], dt[1]);
  std::fprintf(f, "Ground roll ( total )        | %8.2f  | %6.2f\n", ds[0] + ds[1], dt[0] + dt[1]);
  std::fprintf(f, "Transition to climb          | %8.2f  | %6.2f\n", ds[2], dt[2]);
  std::fprintf(f, "Climb                        | %8.2f  | %6.2f\n", ds[3], dt[3]);
  std::fprintf(f, "%s", kHyphens);
  std::fprintf(f, "                       Total | %8.2f  | %6.2f\n", ds[0] + ds[1] + ds[2] + ds[3],
               dt[0] + dt[1] + dt[2] + dt[3]);

  std::fprintf(f, "\n\tLanding:\n%s%s", kPhaseHeader, kHyphens);
  // The ds and dt arrays are reused for the four landing phases.
  for (int k = 0; k < kPhases; ++k) ds[k] = span(dSLand[k]), dt[k] = span(dTLand[k]);
  std::fprintf(f, "Approach                     | %8.2f  | %6.2f\n", ds[0], dt[0]);
  std::fprintf(f, "Flare                        | %8.2f  | %6.2f\n", ds[1], dt[1]);
  std::fprintf(f, "Ground roll ( free roll )    | %8.2f  | %6.2f\n", ds[2], dt[2]);
  std::fprintf(f, "Ground roll ( braking )      | %8.2f  | %6.2f\n", ds[3], dt[3]);
  std::fprintf(f, "Ground roll ( total )        | %8.2f  | %6.2f\n", ds[2] + ds[3], dt[2] + dt[3]);
  std::fprintf(f, "%s", kHyphens);
  std::fprintf(f, "                       Total | %8.2f  | %7.2f\n", ds[0] + ds[1] + ds[2] + ds[3],
               dt[0] + dt[1] + dt[2] + dt[3]);
}

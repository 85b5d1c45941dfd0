// Computation object of the Performance program: chart selection.
#include "performance/performance_calc.h"

void PERFORMANCE_CALC::SetChart(unsigned t) {
  switch (t) {
    case 0:
    case 1:
      climbChart = static_cast<int>(t);
      break;
    case 2:
    case 3:
      envelopeChart = static_cast<int>(t);
      break;
    case 4:
    case 5:
      rangeChart = static_cast<int>(t);
      break;
    case 6:
    case 7:
      takeOffChart = static_cast<int>(t);
      break;
    default:
      break;
  }
}

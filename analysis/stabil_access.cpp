// Selection of one mode's eigenvalue per valid flight condition.
#include "analysis/stabil_access.h"

#include <cmath>

void STB_RES_MAN::collect_mode_points(int32_t mode, const STAB_POINT* points, int32_t count, STB_CHART_POINT* out,
                                      int32_t& found) {
  found = 0;
  if (count < 1 || !points || !out) return;
  for (int32_t i = 0; i < count; ++i) {
    const STAB_POINT& p = points[i];
    if (p.iTrimFail != 0) continue;
    const EIGEN_RESULT& e = p.Eigen;
    int j = 0;
    while (j < EIGEN_RESULT::kN && e.iMode[j] != mode) ++j;
    if (j == EIGEN_RESULT::kN) continue;
    STB_CHART_POINT& c = out[found++];
    c.dUFreq = e.dUFreq[j];
    c.dDampR = e.dDampR[j];
    c.dPeriod = e.dPeriod[j];
    c.dTHalf = e.dTHalf[j];
    c.iFlag = 0;
    c.iMode = mode;
    c.dRe = e.dRe[j];
    c.dIm = mode == MODE_PHUGOID ? std::fabs(e.dIm[j]) : e.dIm[j];
    c.dThrust = p.dThrust;
    c.dAlpha = p.dAlpha;
    c.dElev = p.dElev;
    c.dPath = p.dPath;
    c.dNAlpha = p.dNAlpha;
    c.dTAS = p.dTAS;
    c.dEAS = p.dEAS;
    c.dIAS = p.dIAS;
    c.dH = p.dH;
    c.dMach = p.dMach;
    c.dTR = p.Roll.dTR;
  }
}

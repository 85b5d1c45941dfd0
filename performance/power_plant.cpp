// Specific fuel consumption, maximum and available power or thrust.
#include "performance/power_plant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/interpolation.h"
#include "performance/perf_data.h"

namespace {

// Colour numbers handed to perf_curve: the first for the only or the computed curve, the second
// for the curve from the data table.
constexpr int kFirstColour = 9;
constexpr int kSecondColour = 12;
// Sweep altitudes at most (a step that would give more is refused).
constexpr int kMaxAltitudes = 100000;

}  // namespace

// Steps from dHmin by dHstep, truncated: 0 to 10000 m by 1000 gives 11 altitudes, while by 3000 it
// gives 4 (0, 3, 6, 9 km) and never reaches dHmax. A zero step (an infinite or NaN count), a dHmax
// below dHmin, or a count of kMaxAltitudes or more leaves a single altitude, dHmin.
void POWER_PLANT::SetAltitudes() {
  const double count = (data->dHmax - data->dHmin) / data->dHstep;
  nAlt = std::isfinite(count) && count >= 0 && count < kMaxAltitudes ? static_cast<int>(count) + 1 : 1;
  Hkm.assign(nAlt, 0.0);
  for (int i = 0; i < nAlt; ++i) Hkm[i] = (data->dHmin + i * data->dHstep) / 1000;
}

// Builds kSFCPoints points 2% of power or thrust apart, starting at 0%. SFC receives the fraction,
// so point 25 is 50% and calls SFC(0.5).
void POWER_PLANT::ComputeSFC() {
  nSFC = kSFCPoints;
  Ppercent.assign(nSFC, 0.0);
  SFCv.assign(nSFC, 0.0);
  for (int i = 0; i < nSFC; ++i) {
    Ppercent[i] = 2.0 * i;
    SFCv[i] = data->SFC(2.0 * i / 100);
  }
}

// Ptab holds the model's maximum divided by 1000, the captions' kW or kN. Without a table, Pdata
// repeats Ptab so that every branch of Chart has a data curve to read.
void POWER_PLANT::ComputeAltitude() {
  SetAltitudes();
  Ptab.assign(nAlt, 0.0);
  Pdata.assign(nAlt, 0.0);
  for (int i = 0; i < nAlt; ++i) {
    const double H = data->dHmin + i * data->dHstep;
    Ptab[i] = data->MaxPowerModel(H) / 1000;
    Pdata[i] = data->iPowerKind == PERF_DATA::POWER_NONE ? Ptab[i] : data->TableColumnAt(H);
  }
}

// Builds a grid of nAlt rows of nV entries, row-major by altitude (k = j + i*nV), which replaces
// any Ptab left by ComputeAltitude. For a propeller every row holds the same speeds from dVminTrim
// to dVmaxTrim, with Mach taken from the local speed of sound. Otherwise the sea-level Mach
// numbers of those speeds are spread evenly and turned into speeds with the local sound speed, so
// a row's speeds shrink where sound is slower.
void POWER_PLANT::ComputeSpeedAltitude() {
  SetAltitudes();
  nV = kSpeeds;
  // The sea-level sound speed a0 is read before the loop recomputes the atmosphere for each
  // altitude. The atmosphere is left at the top altitude.
  data->atmosphere.Compute(0);
  const double a0 = data->atmosphere.a;
  const bool propeller = data->iPlantType == PERF_DATA::PLANT_PROPELLER;
  Ptab.assign(static_cast<size_t>(nAlt) * nV, 0.0);
  Mach.assign(Ptab.size(), 0.0);
  Vtab.assign(Ptab.size(), 0.0);
  const double vmin = data->dVminTrim, vmax = data->dVmaxTrim;
  for (int i = 0; i < nAlt; ++i) {
    const double H = data->dHmin + i * data->dHstep;
    data->atmosphere.Compute(H);
    const double a = data->atmosphere.a;
    for (int j = 0; j < nV; ++j) {
      const size_t k = static_cast<size_t>(j) + static_cast<size_t>(i) * nV;
      if (propeller) {
        Vtab[k] = vmin + j * (vmax - vmin) / (nV - 1);
        Mach[k] = Vtab[k] / a;
      } else {
        Mach[k] = vmin / a0 + j * (vmax / a0 - vmin / a0) / (nV - 1);
        Vtab[k] = Mach[k] * a;
      }
      Ptab[k] = data->AvailablePower(H, Vtab[k]) / 1000;
    }
  }
}

// Fills the SFC and speed-altitude tables and selects the SFC chart, type 0.
void POWER_PLANT::Compute() {
  ComputeSFC();
  ComputeSpeedAltitude();
  type = 0;
}

// Called when the data's power or thrust is not positive at any altitude. The first parameter
// reads 0 when the data have none, and the extra line appears only for a propeller whose first
// column is speed 0.
void POWER_PLANT::NoPowerInFirstColumn(PERF_CHART& c) const {
  const bool power = data->iPlantType == PERF_DATA::PLANT_PROPELLER;
  const bool velocity = data->iFirstPar == PERF_DATA::PAR_VELOCITY;
  const double first = data->NPar > 0 && data->dPar ? data->dPar[0] : 0.0;
  char line[160];
  std::snprintf(line, sizeof line, "The data's first column (%s = %.2f%s) holds no %s at any altitude",
                velocity ? "V" : "Ma", first, velocity ? " m/s" : "", power ? "power" : "thrust");
  c.note.push_back(line);
  if (power && velocity && first == 0.0) c.note.push_back("(a propeller gives no thrust power at rest)");
  // The frame keeps the scale of the data's largest value.
  c.x_to = values_max(Hkm);
  c.y_to = data->dPmax > 0 ? 1.2 * data->dPmax : 1.0;
}

PERF_CHART POWER_PLANT::Chart() {
  PERF_CHART c;
  // A negative type gives NOTHING, while a type above 2 or missing data gives CLEAR.
  if (!data || type < 0 || type > 2) {
    c.kind = type < 0 ? PERF_CHART::NOTHING : PERF_CHART::CLEAR;
    return c;
  }
  const bool power = data->iPlantType == PERF_DATA::PLANT_PROPELLER;
  c.kind = PERF_CHART::CURVES;
  if (type == 0) {
    // The SFC table is made on demand when Compute has not run.
    if (SFCv.empty()) ComputeSFC();
    c.upper_caption = "SFC(Specific fuel consumption)";
    c.x_caption = power ? "Power[%]" : "Thrust[%]";
    c.y_caption = power ? "SFC[kg/(kW*h)]" : "SFC[kg/(daN*h)]";
    c.curves.push_back(perf_curve(Ppercent, SFCv, kFirstColour));
    c.x_from = 0, c.x_to = 100;
    c.y_from = 0, c.y_to = 1.2 * values_max(SFCv);
    return c;
  }
  const char* unit = power ? "Power[kW]" : "Thrust[kN]";
  if (type == 1) {
    // Each branch recomputes its tables before reading them, because ComputeAltitude and
    // ComputeSpeedAltitude both reassign Ptab, with different sizes.
    ComputeAltitude();
    c.x_caption = "Altitude[km]";
    c.y_caption = unit;
    c.x_from = values_min(Hkm), c.x_to = values_max(Hkm);
    c.y_from = 0;
    if (data->iPowerKind == PERF_DATA::POWER_NONE) {
      c.upper_caption = power ? "Maximum power( Alt )" : "Maximum thrust( Alt )";
      c.curves.push_back(perf_curve(Hkm, Ptab, kFirstColour, power ? "N_COMP   " : "T_COMP   "));
      c.y_to = 1.2 * values_max(Ptab);
    } else if (data->iPowerKind == PERF_DATA::POWER_VS_ALTITUDE) {
      c.upper_caption = power ? "Maximum power ( Alt )" : "Maximum thrust ( Alt )";
      c.curves.push_back(perf_curve(Hkm, Ptab, kFirstColour, power ? "N_COMP   " : "T_COMP   "));
      c.curves.push_back(perf_curve(Hkm, Pdata, kSecondColour, power ? "N_TAE    " : "T_TAE    "));
      c.y_to = 1.2 * std::max(values_max(Ptab), values_max(Pdata));
    } else {
      c.upper_caption = power ? "Approximate power(Altitude)" : "Approximate thrust(Altitude)";
      c.curves.push_back(perf_curve(Hkm, Pdata, kFirstColour, power ? "N_APPROX   " : "T_APPROX   "));
      c.y_to = 1.2 * values_max(Pdata);
      // Up to where the data's power reaches 0 (interpolated or extrapolated).
      const double zero = nAlt > 1 ? interp_1d(Pdata.data(), Hkm.data(), nAlt, 0.0, 1, 1) : values_max(Hkm);
      c.x_to = std::isfinite(zero) ? zero : values_max(Hkm);
      // !(max > 0) also catches NaN values.
      if (!(values_max(Pdata) > 0)) NoPowerInFirstColumn(c);
    }
    return c;
  }
  ComputeSpeedAltitude();
  c.upper_caption = power ? "Available power" : "Available thrust";
  c.x_caption = power ? "V[m/s]" : "Ma[-]";
  c.y_caption = unit;
  const std::vector<double>& x = power ? Vtab : Mach;
  for (int i = 0; i < nAlt; ++i) {
    const size_t from = static_cast<size_t>(i) * nV;
    // Each altitude's row of the row-major tables is copied into its own curve.
    PERF_CURVE k = perf_curve(std::vector<double>(x.begin() + from, x.begin() + from + nV),
                              std::vector<double>(Ptab.begin() + from, Ptab.begin() + from + nV),
                              altitude_curve_colour(i), altitude_legend(Hkm[i]), altitude_curve_stipple(i));
    c.curves.push_back(k);
  }
  const double lo = values_min(x), hi = values_max(x);
  // Pads 20% on the left and 45% on the right: speeds from 50 to 250 m/s give a frame from 10 to
  // 340.
  c.x_from = lo - 0.2 * (hi - lo), c.x_to = hi + 0.45 * (hi - lo);
  c.y_from = 0, c.y_to = 1.2 * values_max(Ptab);
  return c;
}

// The light propeller aircraft sample: the Cessna 182 cruise derivatives of
// Roskam (figures in data/sources/light/cessna182_cruise.csv), one set of
// data type 1 in velocity axes, every derivative a constant held as a
// two-node table.
//
// In velocity axes TARN's Cx is the drag coefficient and Cz the lift
// coefficient; the rate terms are added to the axis-system's CZ (positive
// down), so CzdQ = -CL_q and Czda_prim = -CL_alphadot. The source's aileron
// gives a positive (right-wing-down) rolling moment for a positive
// deflection; TARN's ailerons roll left for a positive deflection (CldDl
// negative), so both aileron derivatives change sign.
//
// The drag is a parabolic polar CD = CD0 + k CL^2 through the source's drag
// CD1 and drag slope CD_alpha at its flight condition, so that it holds over
// the whole angle-of-attack range; the engine gives the type's rated power
// (data/sources/light/cessna182_type.csv) through a stated propeller
// efficiency and altitude lapse.
#include <cmath>
#include <stdexcept>

#include "aircraft_data/perf_data.h"
#include "aircraft_data/tarn_data.h"
#include "foundation/atmosphere.h"
#include "tools/sample_aircraft.h"
#include "tools/sample_build.h"
#include "tools/sample_figures.h"
#include "tools/sample_grid.h"

const char kLightSetName[] = "Cessna 182 cruise";

namespace {

// Angle-of-attack range [deg] of the linear model's tables: the two nodes
// of every table. The largest angle of attack is its upper end (no stall
// angle is published).
constexpr double kAlphaLow = -5.0;
constexpr double kAlphaHigh = 15.0;

// Aileron sign of the source against TARN's.
constexpr double kAileronSign = -1.0;

// Angle-of-attack step of the drag table's nodes [deg]: linear
// interpolation between them stays within k (CL_alpha step / 2)^2 = 1.7e-5
// of the parabola.
constexpr double kDragAlphaStep = 0.5;

// Thrust table nodes: Mach from rest and altitude [ft] up to above the
// ceiling.
const std::vector<double> kThrustMach = node_grid(0.0, 0.30, 0.02);
const std::vector<double> kThrustAltFt = node_grid(0.0, 25000.0, 5000.0);

// Engine and propeller (estimates where the sources give nothing):
// - shaft power at full throttle: the rating P0 times the altitude lapse
//   (sigma - c) / (1 - c) with the density ratio sigma and c = 0.2, the
//   Performance program's own engine factor, so both programs lapse a
//   piston engine alike;
// - propeller efficiency eta(V) = eta_d (V/Vd) (2 - V/Vd) below the design
//   speed Vd and eta_d above it, eta_d the efficiency with which both
//   programs turn thrust power back into shaft power for the fuel flow
//   (PERF_DATA_BASE::kPropellerEfficiency). The thrust eta P / V then falls
//   linearly from the static thrust 2 eta_d P / Vd at rest to eta_d P / Vd
//   at Vd, and follows constant thrust power above it. Vd = 80 m/s (155 kt,
//   a little above the type's top speed) gives a static thrust of 3.43 kN at
//   sea level, 3.35 lbf per hp.
constexpr double kLapseFactor = 0.2;
constexpr double kPropellerDesignSpeed_m_s = 80.0;

// ---------------------------------------------------------------- estimates
// Positions [m] in body axes from the c.g.; not in the sources: estimated
// from the type's general dimensions (length about 8.8 m, height 2.8 m,
// high wing) for the ground contact, the crash checks and the grid view.
constexpr double kWheelZ = 1.0;
constexpr double kNoseWheelX = 1.5;
constexpr double kMainWheelX = -0.45;
constexpr double kMainWheelY = 1.3;
constexpr double kWingZ = -1.0;
constexpr double kPilotEyeX = 0.4;
constexpr double kPilotEyeY = -0.3;  // left seat
constexpr double kPilotEyeZ = -0.6;
const std::vector<double> kBodyX = {2.4, 1.9, 0.6, -1.6, -5.9};
const std::vector<double> kBodyHalfWidth = {0.0, 0.45, 0.55, 0.45, 0.1};
const std::vector<double> kBodyTop = {0.0, -0.4, -0.95, -0.8, -0.3};
const std::vector<double> kBodyBottom = {0.0, 0.35, 0.45, 0.3, 0.05};
constexpr double kStabZ = -0.2;
constexpr double kStabRootY = 0.1;
constexpr double kStabTipY = 1.75;
constexpr double kStabLeX = -5.0;
constexpr double kStabRootChord = 1.2;
constexpr double kStabTipChord = 0.9;
constexpr double kFinRootLeX = -4.9;
constexpr double kFinRootChord = 1.4;
constexpr double kFinTipZ = -1.84;
constexpr double kFinTipChord = 0.8;
constexpr double kFinLeSweepDeg = 35.0;
// Control travel [deg], symmetric: estimates, the sources give none.
constexpr double kElevatorTravel = 25.0;
constexpr double kAileronTravel = 20.0;
constexpr double kRudderTravel = 24.0;
// Actuator time constant [s]: the program's default (no source).
constexpr double kActuatorTau_s = 0.05;

struct LIGHT_REFERENCE {
  double s_m2, b_m, mac_m, xcg;
};

LIGHT_REFERENCE reference_of(const FIGURE_LIST& c) {
  return {c.Get("wing_area_S") * kFt2_m2, c.Get("wing_span_b") * kFt_m,
          c.Get("mean_aero_chord_cbar") * kFt_m, c.Get("xcg")};
}

// The wing (unswept leading edge) placed so that the c.g. lies at xcg of
// its mean aerodynamic chord.
HALF_SURFACE light_wing(const LIGHT_REFERENCE& ref) {
  const TAPERED_WING w = tapered_wing(ref.s_m2, ref.b_m, ref.mac_m);
  const double root_y = kBodyHalfWidth[2];
  const double tip_y = 0.5 * ref.b_m;
  const double root_chord = w.root_chord - (w.root_chord - w.tip_chord) * root_y / tip_y;
  return horizontal_surface({ref.xcg * ref.mac_m, root_y, kWingZ}, root_chord, tip_y, w.tip_chord,
                            0.0);
}

HALF_SURFACE light_stab() {
  return horizontal_surface({kStabLeX, kStabRootY, kStabZ}, kStabRootChord, kStabTipY,
                            kStabTipChord, 0.0);
}

HALF_SURFACE light_fin() {
  return vertical_surface({kFinRootLeX, 0.0, kBodyTop[4]}, kFinRootChord, kFinTipZ, kFinTipChord,
                          kFinLeSweepDeg);
}

void build_tables(const FIGURE_LIST& c, AERO_SET& set) {
  TAB_DATA** t = set.AeroData.AeroChar;
  const double a0 = kAlphaLow, a1 = kAlphaHigh;
  const std::vector<double> alpha = {a0, a1};
  auto linear_in_alpha = [&](const char* at_zero, const char* slope) {
    return std::vector<double>{c.Get(at_zero) + c.Get(slope) * a0 * kDegToRad,
                               c.Get(at_zero) + c.Get(slope) * a1 * kDegToRad};
  };
  auto constant = [&](int id, double value) { set_constant(*t[id], FV_ALPHA_DEG, a0, a1, value); };

  set_constant(*t[AC_Alfa_max], FV_MACH, 0.0, 1.0, kAlphaHigh * kDegToRad);
  set_table_1d(*t[AC_Cz], FV_ALPHA_DEG, alpha, linear_in_alpha("CL0", "CL_alpha"));
  // Parabolic polar through the source's CD1 at CL1 with its slope
  // CD_alpha = 2 k CL1 CL_alpha there.
  const double k = c.Get("CD_alpha") / (2.0 * c.Get("CL1") * c.Get("CL_alpha"));
  const double cd0 = c.Get("CD1") - k * c.Get("CL1") * c.Get("CL1");
  const std::vector<double> drag_alpha = node_grid(a0, a1, kDragAlphaStep);
  std::vector<double> drag;
  for (double x : drag_alpha) {
    const double cl = c.Get("CL0") + c.Get("CL_alpha") * x * kDegToRad;
    drag.push_back(cd0 + k * cl * cl);
  }
  set_table_1d(*t[AC_Cx], FV_ALPHA_DEG, drag_alpha, drag);
  set_table_1d(*t[AC_Cm], FV_ALPHA_DEG, alpha, linear_in_alpha("Cm0", "Cm_alpha"));

  constant(AC_CzdDh, c.Get("CL_de"));
  constant(AC_CmdDh, c.Get("Cm_de"));
  constant(AC_CldDl, kAileronSign * c.Get("Cl_da"));
  constant(AC_CndDl, kAileronSign * c.Get("Cn_da"));
  constant(AC_CldDv, c.Get("Cl_dr"));
  constant(AC_CndDv, c.Get("Cn_dr"));
  constant(AC_CydDv, c.Get("CY_dr"));
  constant(AC_CydBeta, c.Get("CY_beta"));
  constant(AC_CldBeta, c.Get("Cl_beta"));
  constant(AC_CndBeta, c.Get("Cn_beta"));
  constant(AC_CzdQ, -c.Get("CL_q"));
  constant(AC_CmdQ, c.Get("Cm_q"));
  constant(AC_Cmda_prim, c.Get("Cm_alphadot"));
  constant(AC_Czda_prim, -c.Get("CL_alphadot"));
  constant(AC_CldP, c.Get("Cl_p"));
  constant(AC_CldR, c.Get("Cl_r"));
  constant(AC_CndP, c.Get("Cn_p"));
  constant(AC_CndR, c.Get("Cn_r"));
  constant(AC_CydP, c.Get("CY_p"));
  constant(AC_CydR, c.Get("CY_r"));
  // Not published: drag with pitch rate and alpha-dot, the beta-dot terms.
  // The aileron side force is zero in the source and has no table.
  for (int id : {AC_CxdQ, AC_Cxda_prim, AC_Cydb_prim, AC_Cldb_prim, AC_Cndb_prim}) set_empty(*t[id]);
}

// Full-throttle thrust [N] at a true airspeed [m/s] and an altitude [m].
double full_throttle_thrust(double rated_w, double v, double altitude) {
  STD_ATMOSPHERE air;
  air.Compute(0.0);
  const double rho0 = air.rho;
  air.Compute(altitude);
  const double sigma = air.rho / rho0;
  const double power = rated_w * (sigma - kLapseFactor) / (1.0 - kLapseFactor);
  const double eta = PERF_DATA_BASE::kPropellerEfficiency;
  const double vd = kPropellerDesignSpeed_m_s;
  if (v < vd) return eta * power / vd * (2.0 - v / vd);
  return eta * power / v;
}

// Thrust over Mach and altitude; degree 1, so part throttle scales it.
void build_engine(const FIGURE_LIST& type, AIRPLANE_DATA& a) {
  const double rated_w = type.Get("engine_rated_power") * kHp_W;
  STD_ATMOSPHERE atmosphere;
  std::vector<double> alt_m, thrust_n;
  for (double h_ft : kThrustAltFt) {
    const double h = h_ft * kFt_m;
    alt_m.push_back(h);
    atmosphere.Compute(h);
    for (double mach : kThrustMach) {
      thrust_n.push_back(full_throttle_thrust(rated_w, mach * atmosphere.a, h));
    }
  }
  // Thrust through the c.g. along body x (the source's thrust moment terms
  // are zero); no spool data, so the thrust follows the throttle at once.
  set_single_engine(a, ENGINE_DATA(), kThrustMach, alt_m, thrust_n);
}

}  // namespace

void build_light_sample(const std::string& light_sources, TARN_DATA& data) {
  const FIGURE_LIST c = read_figure_list(light_sources + "cessna182_cruise.csv");
  const LIGHT_REFERENCE ref = reference_of(c);
  if (c.Get("alpha1") != 0.0) throw std::runtime_error("the sample needs body and stability axes alike");
  AIRPLANE_DATA& a = data.Airplane;

  set_aero_reference(a.Aero[0], kLightSetName, 1, 1, ref.s_m2, ref.b_m, ref.mac_m);
  build_tables(c, a.Aero[0]);

  set_single_mass(a, c.Get("weight_W") * kLbm_kg, c.Get("Ixx") * kSlugFt2_kgm2,
                  c.Get("Iyy") * kSlugFt2_kgm2, c.Get("Izz") * kSlugFt2_kgm2,
                  c.Get("Ixz") * kSlugFt2_kgm2);
  a.PilotEye = EYE_POINT{kPilotEyeX, kPilotEyeY, kPilotEyeZ};
  set_outline_collision_points(a, tip_mid(light_wing(ref)), tip_mid(light_stab()),
                              tip_mid(light_fin()), kBodyX, kBodyBottom);
  a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
  a.cGrid[0] = '\0';

  set_controls(a, -kElevatorTravel, -kAileronTravel, -kRudderTravel, kActuatorTau_s);
  GEAR_ESTIMATE gear;
  gear.nose_x = kNoseWheelX;
  gear.main_x = kMainWheelX;
  gear.main_y = kMainWheelY;
  gear.wheel_z = kWheelZ;
  gear.compression_m = 0.08;
  set_wheels(a, estimate_tricycle_gear(a.Masses[0].M, gear));
  build_engine(read_figure_list(light_sources + "cessna182_type.csv"), a);
  mark_complete(data, false);
}

bool write_light_grid(const std::string& path, const std::string& light_sources, std::string* why) {
  const LIGHT_REFERENCE ref = reference_of(read_figure_list(light_sources + "cessna182_cruise.csv"));
  SAMPLE_GRID grid;
  grid.BeginPart("fuselage");
  grid.AddBody(kBodyX, kBodyHalfWidth, kBodyTop, kBodyBottom);
  grid.BeginPart("wing");
  grid.AddMirrored(light_wing(ref), 3, 2);
  grid.BeginPart("horizontal tail");
  grid.AddMirrored(light_stab(), 1, 1);
  grid.BeginPart("fin");
  grid.AddSurface(light_fin(), 1, 1);
  return grid.Write(path, why);
}

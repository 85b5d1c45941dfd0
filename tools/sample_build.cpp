/*
 * Fills parts of an in-memory TARN_DATA record for the sample aircraft. The table setters wrap
 * TAB_DATA::Set with a dimension and up to three parameter codes. The array setters free the old
 * array, then allocate a fresh value-initialised copy and store its count. estimate_tricycle_gear
 * sizes wheel data from the aircraft's weight and gear layout, and mark_complete sets the read
 * flags to what a complete read would leave.
 */
#include "tools/sample_build.h"

#include <cmath>
#include <stdexcept>

#include "foundation/paths.h"
#include "tools/sample_figures.h"

void set_table_1d(TAB_DATA& t, int par, const std::vector<double>& x, const std::vector<double>& v) {
  // Sizes are checked before Set is called, so a bad call throws and leaves the table as it was.
  if (x.size() < 2 || v.size() != x.size()) throw std::runtime_error("set_table_1d: wrong sizes");
  // A one-dimensional table uses only the first code; the other two stay FV_NONE.
  const int codes[3] = {par, FV_NONE, FV_NONE};
  t.Set(1, codes, v.data(), 1.0, x.data(), static_cast<int>(x.size()), nullptr, 0, nullptr, 0);
}

void set_table_2d(TAB_DATA& t, int par_x, int par_y, const std::vector<double>& x,
                  const std::vector<double>& y, const std::vector<double>& v) {
  // For example, 3 x nodes and 4 y nodes need exactly 12 values.
  if (x.size() < 2 || y.size() < 2 || v.size() != x.size() * y.size()) {
    throw std::runtime_error("set_table_2d: wrong sizes");
  }
  const int codes[3] = {par_x, par_y, FV_NONE};
  t.Set(2, codes, v.data(), 1.0, x.data(), static_cast<int>(x.size()), y.data(),
        static_cast<int>(y.size()), nullptr, 0);
}

void set_constant(TAB_DATA& t, int par, double x0, double x1, double value) {
  // Both nodes carry the same value, so interpolation anywhere between x0 and x1 gives that value.
  set_table_1d(t, par, {x0, x1}, {value, value});
}

void set_empty(TAB_DATA& t) {
  const int codes[3] = {FV_NONE, FV_NONE, FV_NONE};
  // Dimension 0 with null data and zero node counts.
  t.Set(0, codes, nullptr, 1.0, nullptr, 0, nullptr, 0, nullptr, 0);
}

void set_aero_reference(AERO_SET& set, const char* name, int data_type, int axis_system,
                        double s_m2, double b_m, double mac_m) {
  copy_bounded(set.Info, name, sizeof set.Info);
  set.AeroDataType = data_type;
  set.AxisSystem = axis_system;
  set.S = s_m2;
  set.B = b_m;
  set.MAC = mac_m;
  set.DelCoeff = DEL_COEFF();
  set.GEffect = GROUND_EFFECT();
}

void set_controls(AIRPLANE_DATA& a, double elevator_a, double ailerons_a, double rudder_a,
                  double actuator_tau_s) {
  // Stick lag and sine correction: the program's defaults (no source gives
  // the stick law).
  a.Elevator = CONTROL_GEARING{elevator_a, 0.0, 0.05, 0.2};
  a.Ailerons = CONTROL_GEARING{ailerons_a, 0.0, 0.05, 0.2};
  a.Rudder = CONTROL_GEARING{rudder_a, 0.0, 0.05, 0.0};
  FCS_PARAMS& fcs = a.FCS;
  fcs.SAS = SAS_PARAMS{0.0, 0.05, 0.0, 0.05, 0.0, 0.05, 5.0, 5.0, 5.0};
  fcs.Actuator = ACTUATOR_PARAMS{1.0, actuator_tau_s, 1.0, actuator_tau_s, 1.0, actuator_tau_s};
  fcs.Pilot.Pitch = PILOT_MODEL_AXIS{0.05, 0.1, 0.0, 0.1, 0.4, 3.2, 4.43, 0.0};
  fcs.Pilot.Roll = PILOT_MODEL_AXIS{0.05, 0.1, 0.0, 0.1, 0.5, 3.2, 4.43, 0.0};
  fcs.Pilot.Yaw = fcs.Pilot.Roll;
  fcs.LQR_Martix[0] = '\0';
}

void set_single_mass(AIRPLANE_DATA& a, double mass_kg, double ix, double iy, double iz,
                     double ixz) {
  // The old array is freed first, so a.Masses must be null or come from new[].
  delete[] a.Masses;
  a.NConfig = 1;
  // The () value-initialises the element, so every member not set below is zero.
  a.Masses = new MASS_ELEMENT[1]();
  MASS_ELEMENT& m = a.Masses[0];
  m.M = mass_kg;
  m.Ix = ix;
  m.Iy = iy;
  m.Iz = iz;
  m.Ixz = ixz;
}

void set_collision_points(AIRPLANE_DATA& a, const std::vector<COLL_POINT>& points) {
  delete[] a.CollPoints;
  a.NPts = static_cast<int32_t>(points.size());
  a.CollPoints = new COLL_POINT[points.size()]();
  for (size_t i = 0; i < points.size(); ++i) a.CollPoints[i] = points[i];
}

void set_outline_collision_points(AIRPLANE_DATA& a, const GRID_POINT& wing, const GRID_POINT& stab,
                                  const GRID_POINT& fin, const std::vector<double>& body_x,
                                  const std::vector<double>& body_bottom) {
  // body_x needs at least three stations because station 2 is the belly point, and body_bottom
  // must be at least as long.
  const size_t last = body_x.size() - 1;
  // The crash checks name the first five points by their number: 1 the
  // nose, 2 the bottom of the tail, 3 the top of the fin, 4 the right and 5
  // the left wing; the others they name by number and position.
  set_collision_points(a, {{body_x[0], 0.0, 0.0},
                           {body_x[last], 0.0, body_bottom[last]},
                           {fin.x, fin.y, fin.z},
                           {wing.x, wing.y, wing.z},
                           {wing.x, -wing.y, wing.z},
                           {stab.x, stab.y, stab.z},
                           {stab.x, -stab.y, stab.z},
                           {body_x[2], 0.0, body_bottom[2]}});
}

void set_wheels(AIRPLANE_DATA& a, const std::vector<WHEEL_DATA>& wheels) {
  delete[] a.Wheels;
  a.NWheels = static_cast<int32_t>(wheels.size());
  a.Wheels = new WHEEL_DATA[wheels.size()]();
  for (size_t i = 0; i < wheels.size(); ++i) a.Wheels[i] = wheels[i];
}

namespace {

double round_significant(double v, int digits) {
  if (v == 0.0) return 0.0;
  // For v = 1234 and 2 digits: floor(log10 1234) = 3, scale = 10^(2-1-3) = 0.01, and
  // round(12.34)/0.01 gives 1200.
  const double scale = std::pow(10.0, digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v)))));
  return std::round(v * scale) / scale;
}

// For example, round_to(1234, 10) gives 1230.
double round_to(double v, double step) { return std::round(v / step) * step; }

}  // namespace

std::vector<WHEEL_DATA> estimate_tricycle_gear(double mass_kg, const GEAR_ESTIMATE& g) {
  const double weight_n = mass_kg * kStandardGravity_m_s2;
  const double base = g.nose_x - g.main_x;
  if (base <= 0.0) throw std::runtime_error("estimate_tricycle_gear: nose wheel behind the mains");
  // Moment balance about the c.g. With nose_x 3.4 and main_x -0.6, the base is 4.0, so the nose
  // carries 0.6/4 = 15 % and each main wheel 42.5 %.
  const double nose_load = weight_n * (-g.main_x) / base;
  const double main_load = 0.5 * (weight_n - nose_load);

  // Spring law at the static compression c: |g| = c^2/(0.15 + c).
  const double c = g.compression_m;
  // With c = 0.1: gc = 0.01/0.25 = 0.04 and spring_per_k = 0.04*(15*0.0016 + 1) = 0.04096.
  const double gc = c * c / (0.15 + c);
  const double spring_per_k = gc * (15.0 * gc * gc + 1.0);
  // Quotient-rule derivative of c^2/(0.15 + c). Times the derivative 45g^2 + 1 of the spring term,
  // it gives the linearised stiffness per unit k at the static compression.
  const double dg_dc = (2.0 * c * (0.15 + c) - c * c) / ((0.15 + c) * (0.15 + c));
  const double slope_per_k = dg_dc * (45.0 * gc * gc + 1.0);
  // Standstill: rolling drag 50*RunDrag*g^2, brakes 3.75*MaxBrakeForce
  // against a friction capacity of 2*friction*load.
  auto make = [&](double x, double y, double load, int type, int brake) {
    WHEEL_DATA w;
    w.x = x;
    w.y = y;
    w.z = g.wheel_z;
    // Chosen so that Stiffness*spring_per_k balances the wheel's load at the static compression.
    w.Stiffness = round_significant(load / spring_per_k, 2);
    const double spring = w.Stiffness * slope_per_k;
    const double mass = load / kStandardGravity_m_s2;
    // The ratio times critical damping 2*sqrt(k*m), divided by the 1.5 factor of the damper law.
    w.Damping = round_significant(g.damping_ratio * 2.0 * std::sqrt(spring * mass) / 1.5, 2);
    w.Type = type;
    w.Brake = brake;
    w.FrictLong = g.friction;
    w.FrictLat = g.friction;
    // A light load can round down to 0 N.
    w.MaxRunDrag = round_to(g.rolling_fraction * load / (50.0 * gc * gc), 10.0);
    w.MaxBrakeForce = brake ? round_to(2.0 * g.friction * load / 3.75, 10.0) : 0.0;
    return w;
  };
  // Nose first, then the left main wheel (negative y), then the right main wheel, the order
  // set_wheels expects.
  return {make(g.nose_x, 0.0, nose_load, WHEEL_DATA::CONTROLLED, 0),
          make(g.main_x, -g.main_y, main_load, WHEEL_DATA::FIXED, 1),
          make(g.main_x, g.main_y, main_load, WHEEL_DATA::FIXED, 1)};
}

void set_single_engine(AIRPLANE_DATA& a, const ENGINE_DATA& engine, const std::vector<double>& mach,
                       const std::vector<double>& alt_m, const std::vector<double>& thrust_n) {
  if (thrust_n.size() != mach.size() * alt_m.size()) {
    throw std::runtime_error("set_single_engine: wrong thrust table size");
  }
  delete[] a.Engines;
  a.Status = AIRPLANE_DATA::POWER_THRUST_TABLE;
  a.NEng = 1;
  a.Engines = new ENGINE_DATA[1]();
  a.Engines[0] = engine;
  // Mach is X and altitude is Y, with thrust_n X fastest, matching the size check above.
  a.Thrust->SetTable(static_cast<int>(mach.size()), static_cast<int>(alt_m.size()), mach.data(),
                     alt_m.data(), thrust_n.data());
  a.Thrust->iDegree = 1;  // thrust proportional to the throttle
}

void mark_complete(TARN_DATA& data, bool second_set) {
  data.iReadControl = 1;
  data.iReadLandGear = 1;
  data.iReadGeoMass = 1;
  data.iReadPower = 1;
  data.iReadAero = 1;
  // The flag marks that a second aerodynamic set is present.
  data.Airplane.iAero2 = second_set ? 1 : 0;
  data.iDataComplete = 1;
}

std::vector<double> node_grid(double first, double last, double step) {
  std::vector<double> nodes;
  // Rounding the count keeps the last node when (last - first)/step is slightly off an integer.
  // For example, 0 to 1 in steps of 0.1 gives 11 nodes, each computed from first rather than by
  // summing steps.
  const int n = static_cast<int>(std::lround((last - first) / step));
  for (int i = 0; i <= n; ++i) nodes.push_back(first + i * step);
  return nodes;
}

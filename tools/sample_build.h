// Small builders shared by the sample aircraft generators: filling tables,
// reference data, control and flight-control records of a TARN_DATA held in
// memory. Internal to the sample generator.
#pragma once

#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "tools/sample_grid.h"

// A one-dimensional table over the code par.
void set_table_1d(TAB_DATA& t, int par, const std::vector<double>& x, const std::vector<double>& v);
// A two-dimensional table; v holds x.size()*y.size() values, X fastest.
void set_table_2d(TAB_DATA& t, int par_x, int par_y, const std::vector<double>& x,
                  const std::vector<double>& y, const std::vector<double>& v);
// A constant as a two-node table over the code par (nodes x0 < x1).
void set_constant(TAB_DATA& t, int par, double x0, double x1, double value);
// A valid table without data (written as dimension 0, read back empty).
void set_empty(TAB_DATA& t);

// Name, data type, axis system and reference geometry [m^2, m, m] of a set;
// no increments, no ground effect.
void set_aero_reference(AERO_SET& set, const char* name, int data_type, int axis_system,
                        double s_m2, double b_m, double mac_m);

// The control block with the surface gains A [deg per unit input] (B 0) and
// the program's own defaults for everything no source gives: gearing delay
// and sine correction, no stability augmentation (gains 0), pilot model,
// no LQR gain file. Actuators: gain 1 and the time constant tau_s.
void set_controls(AIRPLANE_DATA& a, double elevator_a, double ailerons_a, double rudder_a,
                  double actuator_tau_s);

// One mass element at the body-axis origin (the centre of gravity) [kg,
// kg m^2]; Ixz is the product of inertia (the inertia tensor holds -Ixz).
void set_single_mass(AIRPLANE_DATA& a, double mass_kg, double ix, double iy, double iz,
                     double ixz);

// Collision points [m], body axes.
void set_collision_points(AIRPLANE_DATA& a, const std::vector<COLL_POINT>& points);
// The collision points of an airframe outline, in the order the crash
// checks name them: nose, bottom of the tail, fin tip, right and left wing
// tip, then right and left tailplane tip and belly (body stations body_x
// with their bottoms body_bottom; the belly point is station 2).
void set_outline_collision_points(AIRPLANE_DATA& a, const GRID_POINT& wing_tip,
                                  const GRID_POINT& stab_tip, const GRID_POINT& fin_tip,
                                  const std::vector<double>& body_x,
                                  const std::vector<double>& body_bottom);
// Landing-gear wheels; wheel 0 the nose wheel, 1 the left, 2 the right main.
void set_wheels(AIRPLANE_DATA& a, const std::vector<WHEEL_DATA>& wheels);
// Layout of an estimated tricycle gear [m, body axes from the c.g.] and the
// targets its wheel data are sized for.
struct GEAR_ESTIMATE {
  double nose_x = 0.0;           // nose wheel
  double main_x = 0.0;           // main wheels
  double main_y = 0.0;           // half the wheel track
  double wheel_z = 0.0;          // contact points below the c.g.
  double compression_m = 0.1;    // static compression of every wheel
  double damping_ratio = 1.0;    // of the linearised spring at that compression
  double rolling_fraction = 0.02;  // rolling drag at standstill / wheel load
  double friction = 0.6;         // longitudinal and lateral friction coefficient
};
// Nose wheel (steered, no brake), left and right main wheels (braked) for an
// aircraft of mass_kg standing on them: each wheel's load from the lever
// arms; the spring stiffness that gives the static compression under the
// ground-contact law of the simulation (h the wheel height, negative in
// contact: g = h*|h|/(0.15 - h), spring force k*g*(15*g^2 + 1)); the damping
// from the ratio (the damper gives about 1.5*c*|w| while the strut extends
// at the speed w; it is the rebound damper of the law, and critical damping
// returns the strut after a touchdown without throwing the aircraft back
// into the air); the
// rolling-drag and brake parameters so that the standstill rolling drag is
// the fraction of the load and full brakes reach the friction limit.
// Stiffness and damping are rounded to two significant digits, forces to
// 10 N.
std::vector<WHEEL_DATA> estimate_tricycle_gear(double mass_kg, const GEAR_ESTIMATE& g);

// One engine with a thrust table of degree 1 over Mach (X) and altitude [m]
// (Y); values [N], X fastest.
void set_single_engine(AIRPLANE_DATA& a, const ENGINE_DATA& engine, const std::vector<double>& mach,
                       const std::vector<double>& alt_m, const std::vector<double>& thrust_n);

// Every read flag as a complete read of one set (or two) leaves them.
void mark_complete(TARN_DATA& data, bool second_set);

// A node grid from first to last in steps (last included).
std::vector<double> node_grid(double first, double last, double step);

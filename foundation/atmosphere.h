// Standard atmosphere: temperature [K], pressure [Pa], density [kg/m^3],
// speed of sound [m/s] and dynamic [kg/(m s)] and kinematic [m^2/s]
// viscosity at a geometric altitude [m]. Layered standard atmosphere up to
// 84852 m geopotential altitude, an upper table from there to 220000 m (held
// above). A non-standard day moves the troposphere (and the isothermal layer
// up to 20000 m) by a temperature and pressure measured at an altitude.
// Gas constant 287.1 J/(kg K); viscosity by a power law, not Sutherland's.
//
// Every owner (simulation, indicators, engine tables, analyses, performance
// data) keeps its own object, calls Compute and then reads the state members.
#pragma once

class STD_ATMOSPHERE {
 public:
  static constexpr int kLayerBases = 8;
  static constexpr int kUpperRows = 12;

  // Constants.
  double R;       // gas constant [J/(kg K)]
  double kappa;   // ratio of specific heats
  double g0;      // standard gravity [m/s^2]
  double r0;      // earth radius for geopotential altitude [m]
  double mu0;     // reference dynamic viscosity [kg/(m s)]
  double T_mu0;   // reference temperature of the viscosity law [K]

  // Current sea-level state of the day.
  double T_sl;    // [K]
  double p_sl;    // [Pa]

  // State of the last evaluation.
  double T;       // temperature [K]
  double p;       // pressure [Pa]
  double rho;     // density [kg/m^3]
  double a;       // speed of sound [m/s]
  double mu;      // dynamic viscosity [kg/(m s)]
  double nu;      // kinematic viscosity [m^2/s]

  // Offsets made by the last SetConditions.
  double dT_sl;   // [K]
  double dp_sl;   // [Pa]

  // Standard layers: base altitudes (geopotential) [m], lapse rates [K/m] of
  // layer i (from base i to base i+1), base temperatures [K] and pressures [Pa].
  double H_base[kLayerBases];
  double lapse[kLayerBases - 1];
  double T_base[kLayerBases];
  double p_base[kLayerBases];

  // Upper table (geopotential altitude [m], temperature [K], pressure [Pa]).
  double H_upper[kUpperRows];
  double T_upper[kUpperRows];
  double p_upper[kUpperRows];

  // Adjustable tropopause.
  double H_tropo;        // altitude [m]
  double T_tropo;        // temperature [K]
  double H_iso_top;      // top of the isothermal layer [m]
  double lapse_tropo;    // tropospheric lapse rate [K/m]

  // Geopotential altitude of the last evaluation [m].
  double H;

  // The standard day, with the sea-level state stored.
  STD_ATMOSPHERE();
  ~STD_ATMOSPHERE() = default;

  // Evaluates and stores the state at the geometric altitude h [m].
  void Compute(double h);
  // Moves the troposphere to the day with temperature T_h [K] and pressure
  // p_h [Pa] measured at altitude h [m]; returns the new tropopause altitude.
  double SetConditions(double h, double T_h, double p_h);
  // Geometric altitude [m] where the density equals rho_wanted, by Newton's
  // method from h_start (at most 1000 iterations; the last iterate otherwise).
  double AltitudeForDensity(double rho_wanted, double h_start);

  // Temperature at geopotential altitude H_geo; stores it in T.
  double Temperature(double H_geo);
  // Pressure at H_geo with the stored T (call Temperature first); stores p.
  double Pressure(double H_geo);
  double GeopotentialAltitude(double h) const;
  double GeometricAltitude(double H_geo) const;

  // Linear interpolation in a table of n altitudes; x is clamped into the
  // table unless no_clamp is set.
  double TableValue(const double* altitudes, const double* values, int n, double x,
                    int no_clamp) const;
  // Index i with table[i] <= x < table[i+1] (mirrored for a descending
  // table); 0 at or below the first entry, n-2 at or above the last.
  int FindInterval(const double* table, int n, double x) const;
  // x clamped between the table's first and last entries (either order).
  double ClampToTable(const double* table, int n, double x) const;

 private:
  // First layer from the 20000 m base upwards whose top is at or above H_geo.
  int LayerAbove20km(double H_geo) const;
};

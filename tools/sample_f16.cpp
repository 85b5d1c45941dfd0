// The F-16 sample: the NASA TP-1538 subsonic model in the form Stevens and
// Lewis tabulate it (figures in data/sources/f16/), converted to SI and to
// TARN's coefficient conventions.
//
// The published build-up (body axes, x forward, z down, c.g. at the moment
// reference 0.35 cbar, angles in degrees, rates as q*cbar/(2V) etc.):
//   CX = CX0(alpha, de) + CXq*qhat
//   CY = -0.02*beta + 0.021*(da/20) + 0.086*(dr/30) + CYr*rhat + CYp*phat
//   CZ = CZ0(alpha)*(1 - (beta/57.3)^2) - 0.19*(de/25) + CZq*qhat
//   Cl = sign(beta)*Cl0(alpha, |beta|) + DLDA*(da/20) + DLDR*(dr/30) + Clr*rhat + Clp*phat
//   Cm = Cm0(alpha, de) + Cmq*qhat
//   Cn = sign(beta)*Cn0(alpha, |beta|) + DNDA*(da/20) + DNDR*(dr/30) + Cnr*rhat + Cnp*phat
// TARN's Cx is positive aft and its Cz positive up (Cx = -CX, Cz = -CZ);
// the rate terms are added to the body-axis CX and CZ, so CxdQ = CXq and
// CzdQ = CZq keep their published signs; the control and sideslip
// derivatives are per radian.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "aircraft_data/tarn_data.h"
#include "tools/sample_aircraft.h"
#include "tools/sample_build.h"
#include "tools/sample_figures.h"
#include "tools/sample_grid.h"

const char kF16TablesSetName[] = "F-16 tables";
const char kF16MatricesSetName[] = "F-16 matrices";

namespace {

// ---------------------------------------------------------------- estimates
// Positions [m] in body axes from the centre of gravity (0.35 cbar), x
// forward, y right, z down. Not published with the aerodynamic model: they
// are estimates from the aircraft's general published dimensions (length
// about 15 m, height 5.09 m, wheel base 4.0 m, wheel track 2.36 m, wing
// leading-edge sweep 40 deg) and serve the ground contact, the crash checks
// and the grid view only. The wing itself is the straight-tapered wing of
// the published reference area, span and chord.
// The c.g. stands 1.8 m above the ground: the published overall height of
// 5.09 m less the fin tip's 3.28 m above the c.g.; the wheels' contact
// points, at the struts' full extension, lie 0.10 m (the static
// compression) lower.
constexpr double kWheelZ = 1.9;        // wheel contact points below the c.g.
constexpr double kNoseWheelX = 3.4;
constexpr double kMainWheelX = -0.6;
constexpr double kMainWheelY = 1.18;   // half the wheel track
constexpr double kWingLeSweepDeg = 40.0;
constexpr double kPilotEyeX = 4.8;
constexpr double kPilotEyeZ = -1.1;
// Fuselage sections: station x, half width, top z, bottom z.
const std::vector<double> kBodyX = {8.0, 6.5, 3.0, -4.0, -7.0};
const std::vector<double> kBodyHalfWidth = {0.0, 0.45, 0.75, 0.75, 0.55};
// The aft fuselage sweeps up to the nozzle: with the main wheels on the
// ground (static compression) its bottom and the tailplane tips touch the
// runway at about 15.5 deg of pitch, clear of the aircraft's landing and
// aerodynamic-braking attitude of up to 13 deg.
const std::vector<double> kBodyTop = {0.0, -0.5, -0.8, -0.8, -1.1};
const std::vector<double> kBodyBottom = {0.0, 0.4, 0.7, 0.7, 0.0};
// Horizontal tail (one half, from the body side) and fin (from the body top).
constexpr double kStabRootY = 0.6;
constexpr double kStabTipY = 2.79;
constexpr double kStabRootLeX = -4.6;
constexpr double kStabRootChord = 2.1;
constexpr double kStabTipChord = 0.8;
constexpr double kFinRootLeX = -3.6;
constexpr double kFinRootChord = 3.0;
constexpr double kFinTipZ = -3.28;     // above the c.g.
constexpr double kFinTipChord = 1.1;
constexpr double kFinLeSweepDeg = 45.0;
constexpr double kStabLeSweepDeg = 40.0;

// Reference geometry in SI and the moment reference (fraction of cbar aft of
// the leading edge of the mean aerodynamic chord).
struct F16_REFERENCE {
  double s_m2, b_m, mac_m, xcg;
};

// The wing from the body side to the tip, placed so that the moment
// reference of its mean aerodynamic chord lies at the c.g.
HALF_SURFACE f16_wing(const F16_REFERENCE& ref) {
  const TAPERED_WING w = tapered_wing(ref.s_m2, ref.b_m, ref.mac_m);
  const double sweep = std::tan(kWingLeSweepDeg * kDegToRad);
  const double le_root_x = ref.xcg * ref.mac_m + w.mac_y * sweep;
  const double root_y = kBodyHalfWidth[2];
  const double tip_y = 0.5 * ref.b_m;
  const double root_chord = w.root_chord - (w.root_chord - w.tip_chord) * root_y / tip_y;
  return horizontal_surface({le_root_x - root_y * sweep, root_y, 0.0}, root_chord, tip_y,
                            w.tip_chord, kWingLeSweepDeg);
}

HALF_SURFACE f16_stab() {
  return horizontal_surface({kStabRootLeX, kStabRootY, 0.0}, kStabRootChord, kStabTipY,
                            kStabTipChord, kStabLeSweepDeg);
}

HALF_SURFACE f16_fin() {
  return vertical_surface({kFinRootLeX, 0.0, kBodyTop[2]}, kFinRootChord, kFinTipZ, kFinTipChord,
                          kFinLeSweepDeg);
}

// Mach nodes of the compact matrices (set 2). The model has no Mach effect;
// the nodes only carry the dimensional rates of the matrix rows.
const std::vector<double> kMatrixMach = {0.2, 0.4, 0.6};
// Planes of the matrix sections: sideslip [deg], rates [deg/s], deflections
// [deg] (the elevator planes are the published elevator nodes).
const std::vector<double> kMatrixBeta = {-30, -20, -10, -5, 0, 5, 10, 20, 30};
const std::vector<double> kMatrixQ = {-30, 30};
const std::vector<double> kMatrixP = {-180, 180};
const std::vector<double> kMatrixR = {-30, 30};
const std::vector<double> kMatrixRudder = {-30, 0, 30};
const std::vector<double> kMatrixAileron = {-20, 0, 20};

// The six coefficients in the published body-axis signs.
struct SL_COEFFS {
  double CX = 0, CY = 0, CZ = 0, Cl = 0, Cm = 0, Cn = 0;
};

// Every figure of the model, read once.
class F16_FIGURES {
 public:
  explicit F16_FIGURES(const std::string& dir)
      : cx_(read_figure_table(dir + "cx_alpha_de.csv")),
        cz_(read_figure_table(dir + "cz_alpha.csv")),
        cm_(read_figure_table(dir + "cm_alpha_de.csv")),
        cl_(read_figure_table(dir + "cl_alpha_beta.csv")),
        cn_(read_figure_table(dir + "cn_alpha_beta.csv")),
        dlda_(read_figure_table(dir + "dlda_alpha_beta.csv")),
        dldr_(read_figure_table(dir + "dldr_alpha_beta.csv")),
        dnda_(read_figure_table(dir + "dnda_alpha_beta.csv")),
        dndr_(read_figure_table(dir + "dndr_alpha_beta.csv")),
        damping_(read_figure_table(dir + "damping_alpha.csv")),
        thrust_mil_(read_figure_table(dir + "thrust_mil.csv")),
        linear_(read_figure_list(dir + "aero_linear_terms.csv")),
        mass_(read_figure_list(dir + "mass_geometry.csv")),
        controls_(read_figure_list(dir + "controls.csv")),
        engine_(read_figure_list(dir + "engine_dynamics.csv")) {
    alpha_ = cx_.rows;
    for (const FIGURE_TABLE* t : {&cz_, &cm_, &cl_, &cn_, &dlda_, &dldr_, &dnda_, &dndr_, &damping_}) {
      if (t->rows != alpha_) throw std::runtime_error(t->path + ": angle-of-attack rows differ");
    }
    elevator_ = cx_.ColumnNodes();
    if (cm_.ColumnNodes() != elevator_) throw std::runtime_error(cm_.path + ": elevator nodes differ");
    abs_beta_ = cl_.ColumnNodes();
    if (cn_.ColumnNodes() != abs_beta_) throw std::runtime_error(cn_.path + ": sideslip nodes differ");
    ctrl_beta_ = dlda_.ColumnNodes();
  }

  const std::vector<double>& Alpha() const { return alpha_; }
  const std::vector<double>& Elevator() const { return elevator_; }
  // Sideslip nodes of the control-derivative tables [deg] (signed).
  const std::vector<double>& ControlBeta() const { return ctrl_beta_; }
  // Signed sideslip grid of the Cl0/Cn0 tables: -30..30 [deg].
  std::vector<double> SignedBeta() const {
    std::vector<double> b;
    for (auto it = abs_beta_.rbegin(); it != abs_beta_.rend(); ++it) {
      if (*it != 0.0) b.push_back(-*it);
    }
    for (double v : abs_beta_) b.push_back(v);
    return b;
  }
  double FirstPositiveBeta() const {
    for (double v : abs_beta_) {
      if (v > 0.0) return v;
    }
    throw std::runtime_error(cl_.path + ": no positive sideslip node");
  }

  double CX0(double a, double de) const { return cx_.At(a, de); }
  double CZ0(double a) const { return cz_.values[cz_.RowIndex(a)][cz_.ColumnIndex("CZ0")]; }
  double Cm0(double a, double de) const { return cm_.At(a, de); }
  double Cl0(double a, double abs_beta) const { return cl_.At(a, abs_beta); }
  double Cn0(double a, double abs_beta) const { return cn_.At(a, abs_beta); }
  double DLDA(double a, double b) const { return dlda_.At(a, b); }
  double DLDR(double a, double b) const { return dldr_.At(a, b); }
  double DNDA(double a, double b) const { return dnda_.At(a, b); }
  double DNDR(double a, double b) const { return dndr_.At(a, b); }
  double Damping(const char* name, double a) const {
    return damping_.values[damping_.RowIndex(a)][damping_.ColumnIndex(name)];
  }
  std::vector<double> DampingColumn(const char* name) const { return damping_.Column(name); }

  double Linear(const char* name) const { return linear_.Get(name); }
  double Mass(const char* name) const { return mass_.Get(name); }
  double Control(const char* name) const { return controls_.Get(name); }
  double Engine(const char* name) const { return engine_.Get(name); }
  const FIGURE_TABLE& ThrustMil() const { return thrust_mil_; }

  // The whole published build-up at table nodes (alpha, the deflections and
  // |beta| must be nodes of their tables; da, dr only with beta on a node of
  // the control-derivative tables).
  SL_COEFFS At(double a, double beta, double de, double da, double dr, double phat, double qhat,
               double rhat) const {
    const double da_n = da / Linear("da_norm");
    const double dr_n = dr / Linear("dr_norm");
    const double sgn = beta > 0 ? 1.0 : (beta < 0 ? -1.0 : 0.0);
    const double beta_scale = Linear("CZ_beta_scale_deg_per_rad");
    SL_COEFFS c;
    c.CX = CX0(a, de) + Damping("CXq", a) * qhat;
    c.CY = Linear("CY_beta") * beta + Linear("CY_da") * da_n + Linear("CY_dr") * dr_n +
           Damping("CYr", a) * rhat + Damping("CYp", a) * phat;
    c.CZ = CZ0(a) * (1.0 - (beta / beta_scale) * (beta / beta_scale)) +
           Linear("CZ_de") * (de / Linear("de_norm_cz")) + Damping("CZq", a) * qhat;
    c.Cl = sgn * Cl0(a, std::fabs(beta)) + Damping("Clr", a) * rhat + Damping("Clp", a) * phat;
    c.Cn = sgn * Cn0(a, std::fabs(beta)) + Damping("Cnr", a) * rhat + Damping("Cnp", a) * phat;
    if (da != 0.0 || dr != 0.0) {
      c.Cl += DLDA(a, beta) * da_n + DLDR(a, beta) * dr_n;
      c.Cn += DNDA(a, beta) * da_n + DNDR(a, beta) * dr_n;
    }
    c.Cm = Cm0(a, de) + Damping("Cmq", a) * qhat;
    return c;
  }

 private:
  FIGURE_TABLE cx_, cz_, cm_, cl_, cn_, dlda_, dldr_, dnda_, dndr_, damping_, thrust_mil_;
  FIGURE_LIST linear_, mass_, controls_, engine_;
  std::vector<double> alpha_, elevator_, abs_beta_, ctrl_beta_;
};

F16_REFERENCE reference_of(const F16_FIGURES& f) {
  return {f.Mass("wing_area_S") * kFt2_m2, f.Mass("wing_span_b") * kFt_m,
          f.Mass("mean_aero_chord_cbar") * kFt_m, f.Mass("xcg_ref")};
}

// Angle of attack [rad] of the largest lift coefficient of the published
// tables at zero sideslip and elevator: CL = CX0*sin(alpha) - CZ0*cos(alpha).
double alpha_of_max_lift(const F16_FIGURES& f) {
  double best_alpha = f.Alpha().front();
  double best_cl = -1e30;
  for (double a : f.Alpha()) {
    const double r = a * kDegToRad;
    const double cl = f.CX0(a, 0.0) * std::sin(r) - f.CZ0(a) * std::cos(r);
    if (cl > best_cl) {
      best_cl = cl;
      best_alpha = a;
    }
  }
  return best_alpha * kDegToRad;
}

// Decimals of the table files' values ("%10.5f"): the read-back aircraft
// holds every value rounded to them.
constexpr double kFileResolution = 1e-5;
double as_written(double x) { return std::round(x / kFileResolution) * kFileResolution; }

// Elevator nodes of the pitching-moment table: the published nodes and one
// more beyond each end, half an end interval out (24 + 6 = 30 deg), whose
// value continues the end interval (g(24) + (g(24) - g(12)) / 2, exact in
// the file's decimals). Linear interpolation up to it is the published
// model's linear extrapolation, so the table does not depend on the
// configured extrapolation up to the 25-deg stops.
std::vector<double> extended(const std::vector<double>& g) {
  const size_t n = g.size();
  std::vector<double> e;
  e.push_back(g[0] + 0.5 * (g[0] - g[1]));
  e.insert(e.end(), g.begin(), g.end());
  e.push_back(g[n - 1] + 0.5 * (g[n - 1] - g[n - 2]));
  return e;
}

// The pitching moment in two tables whose sum Cm(alpha, de) + CmdDh(alpha)
// * de is the published bilinear Cm0(alpha, de) everywhere, not only at the
// nodes: CmdDh(alpha) is linear in alpha between nodes, so CmdDh * de is
// bilinear on every cell, and Cm holds the rest at the same nodes.
//
// CmdDh is the elevator effectiveness about zero deflection (the central
// difference of the +-12 deg nodes), moved by at most kSlopeSearch file
// units to the slope for which the values of Cm, rounded to the file's
// decimals, give the sum most closely (within 1.2e-6 for the published
// table): de in radians is irrational, so a slope taken as it comes would
// put up to half a file unit (5e-6) on the nodes of Cm.
constexpr int kSlopeSearch = 15;

struct PITCH_TABLES {
  std::vector<double> de;     // elevator nodes of Cm [deg]
  std::vector<double> cm;     // alpha fastest
  std::vector<double> cmddh;  // per alpha node [1/rad]
};

PITCH_TABLES pitch_tables(const F16_FIGURES& f) {
  const std::vector<double>& alpha = f.Alpha();
  const std::vector<double>& published = f.Elevator();
  const auto zero = std::find(published.begin(), published.end(), 0.0);
  if (zero == published.end() || zero == published.begin() || zero + 1 == published.end()) {
    throw std::runtime_error("the elevator nodes must hold zero inside");
  }
  const size_t z = static_cast<size_t>(zero - published.begin());
  PITCH_TABLES p;
  p.de = extended(published);
  p.cm.assign(alpha.size() * p.de.size(), 0.0);
  for (size_t i = 0; i < alpha.size(); ++i) {
    std::vector<double> g;
    for (double e : published) g.push_back(f.Cm0(alpha[i], e));
    const std::vector<double> cm0 = extended(g);
    const double central =
        (g[z + 1] - g[z - 1]) / ((published[z + 1] - published[z - 1]) * kDegToRad);
    const long long units = std::llround(central / kFileResolution);
    double best_slope = 0.0, best_error = 1e30;
    for (int k = 0; k <= 2 * kSlopeSearch; ++k) {
      // 0, -1, +1, -2, ...: the closest slope wins a tie.
      const long long u = units + ((k % 2) ? -(k + 1) / 2 : k / 2);
      const double slope = static_cast<double>(u) * kFileResolution;
      double error = 0.0;
      for (size_t j = 0; j < p.de.size(); ++j) {
        const double rest = cm0[j] - slope * p.de[j] * kDegToRad;
        error = std::max(error, std::fabs(as_written(rest) - rest));
      }
      if (error < best_error) {
        best_error = error;
        best_slope = slope;
      }
    }
    p.cmddh.push_back(best_slope);
    for (size_t j = 0; j < p.de.size(); ++j) {
      p.cm[i + alpha.size() * j] = cm0[j] - best_slope * p.de[j] * kDegToRad;
    }
  }
  return p;
}

// Set 1: the 29 tables.
void build_tables(const F16_FIGURES& f, AERO_SET& set) {
  TAB_DATA** t = set.AeroData.AeroChar;
  const std::vector<double>& alpha = f.Alpha();
  const std::vector<double>& de = f.Elevator();
  const std::vector<double> beta = f.SignedBeta();
  const std::vector<double>& cbeta = f.ControlBeta();
  const double a0 = alpha.front(), a1 = alpha.back();

  set_constant(*t[AC_Alfa_max], FV_MACH, 0.0, 1.0, alpha_of_max_lift(f));

  std::vector<double> v;
  // Cx(alpha, elevator) = -CX0.
  v.clear();
  for (double e : de) {
    for (double a : alpha) v.push_back(-f.CX0(a, e));
  }
  set_table_2d(*t[AC_Cx], FV_ALPHA_DEG, FV_DH_DEG, alpha, de, v);
  // Cz(alpha, sideslip) = -CZ0*(1 - (beta/57.3)^2).
  v.clear();
  for (double b : beta) {
    for (double a : alpha) v.push_back(-f.At(a, b, 0, 0, 0, 0, 0, 0).CZ);
  }
  set_table_2d(*t[AC_Cz], FV_ALPHA_DEG, FV_BETA_DEG, alpha, beta, v);
  // Pitching moment: Cm(alpha, elevator) + CmdDh(alpha) * de = Cm0(alpha,
  // de) (see pitch_tables).
  const PITCH_TABLES pitch = pitch_tables(f);
  set_table_2d(*t[AC_Cm], FV_ALPHA_DEG, FV_DH_DEG, alpha, pitch.de, pitch.cm);

  // Elevator: CZ = ... - 0.19*(de/25), so Cz (up) gains 0.19/25 per degree.
  set_constant(*t[AC_CzdDh], FV_ALPHA_DEG, a0, a1,
               -f.Linear("CZ_de") / f.Linear("de_norm_cz") * kRadToDeg);
  set_table_1d(*t[AC_CmdDh], FV_ALPHA_DEG, alpha, pitch.cmddh);

  // Aileron and rudder derivatives over (alpha, sideslip), per radian.
  const double per_da = kRadToDeg / f.Linear("da_norm");
  const double per_dr = kRadToDeg / f.Linear("dr_norm");
  struct CONTROL_TABLE {
    int id;
    double (F16_FIGURES::*figure)(double, double) const;
    double factor;
  };
  const CONTROL_TABLE controls[] = {{AC_CldDl, &F16_FIGURES::DLDA, per_da},
                                    {AC_CndDl, &F16_FIGURES::DNDA, per_da},
                                    {AC_CldDv, &F16_FIGURES::DLDR, per_dr},
                                    {AC_CndDv, &F16_FIGURES::DNDR, per_dr}};
  for (const CONTROL_TABLE& c : controls) {
    v.clear();
    for (double b : cbeta) {
      for (double a : alpha) v.push_back((f.*c.figure)(a, b) * c.factor);
    }
    set_table_2d(*t[c.id], FV_ALPHA_DEG, FV_BETA_DEG, alpha, cbeta, v);
  }
  set_constant(*t[AC_CydDv], FV_ALPHA_DEG, a0, a1, f.Linear("CY_dr") * per_dr);

  // Sideslip: CY linear; Cl, Cn as secant slopes of sign(beta)*C0(alpha,
  // |beta|) over the signed grid, so the table times beta gives the
  // published value at every node.
  set_constant(*t[AC_CydBeta], FV_ALPHA_DEG, a0, a1, f.Linear("CY_beta") * kRadToDeg);
  const double beta1 = f.FirstPositiveBeta();
  std::vector<double> clb, cnb;
  for (double b : beta) {
    const double nb = b == 0.0 ? beta1 : std::fabs(b);
    for (double a : alpha) {
      clb.push_back(f.Cl0(a, nb) / (nb * kDegToRad));
      cnb.push_back(f.Cn0(a, nb) / (nb * kDegToRad));
    }
  }
  set_table_2d(*t[AC_CldBeta], FV_ALPHA_DEG, FV_BETA_DEG, alpha, beta, clb);
  set_table_2d(*t[AC_CndBeta], FV_ALPHA_DEG, FV_BETA_DEG, alpha, beta, cnb);

  // Rate derivatives per non-dimensional rate, signs as published.
  const struct {
    int id;
    const char* name;
  } rates[] = {{AC_CzdQ, "CZq"}, {AC_CmdQ, "Cmq"}, {AC_CxdQ, "CXq"}, {AC_CldP, "Clp"},
               {AC_CldR, "Clr"}, {AC_CndP, "Cnp"}, {AC_CndR, "Cnr"}, {AC_CydP, "CYp"},
               {AC_CydR, "CYr"}};
  for (const auto& r : rates) set_table_1d(*t[r.id], FV_ALPHA_DEG, alpha, f.DampingColumn(r.name));

  // The model has no alpha-dot or beta-dot terms.
  for (int id = AC_Cmda_prim; id <= AC_Cndb_prim; ++id) set_empty(*t[id]);
}

// The six TARN coefficient columns (Cz, Cx, Cm, Cy, Cl, Cn) from the
// published ones.
void put_coefficients(double* out, const SL_COEFFS& c) {
  out[0] = -c.CZ;
  out[1] = -c.CX;
  out[2] = c.Cm;
  out[3] = c.CY;
  out[4] = c.Cl;
  out[5] = c.Cn;
}

// Set 2: the compact matrices. The rate rows carry dimensional rates; the
// coefficients at a rate use the non-dimensional rate at the matrix's own
// speed V = Mach*340 m/s, which is how the matrix builders read them back.
void build_matrices(const F16_FIGURES& f, const F16_REFERENCE& ref, AERO_SET& set) {
  const std::vector<double>& alpha = f.Alpha();
  const int na = static_cast<int>(alpha.size());
  const int nm = static_cast<int>(kMatrixMach.size());
  const double sound = AERO_DATA::kDefaultSoundSpeed_m_s;

  AERO_TABLE& at = set.AeroTable;
  at.NAlpha = na;
  at.NMach = nm;
  at.Nbeta = static_cast<int>(kMatrixBeta.size());
  at.Nq = static_cast<int>(kMatrixQ.size());
  at.Np = static_cast<int>(kMatrixP.size());
  at.Nr = static_cast<int>(kMatrixR.size());
  at.NCols = AT_NCOLS;
  at.NRows = aero_table_rows(na, nm, at.Nbeta, at.Nq, at.Np, at.Nr);
  delete[] at.dTable;
  at.dTable = new double[static_cast<size_t>(at.NRows) * AT_NCOLS]();

  int row = 0;
  // One plane: sideslip [deg], rates q, p, r [deg/s].
  auto aero_plane = [&](double beta, double q, double p, double r) {
    for (int m = 0; m < nm; ++m) {
      const double v = kMatrixMach[m] * sound;
      const double qhat = q * kDegToRad * ref.mac_m / (2.0 * v);
      const double phat = p * kDegToRad * ref.b_m / (2.0 * v);
      const double rhat = r * kDegToRad * ref.b_m / (2.0 * v);
      for (int a = 0; a < na; ++a, ++row) {
        double* x = at.dTable + static_cast<size_t>(row) * AT_NCOLS;
        x[AT_ALPHA] = alpha[a];
        x[AT_MACH] = kMatrixMach[m];
        x[AT_BETA] = beta;
        x[AT_Q] = q;
        x[AT_P] = p;
        x[AT_R] = r;
        put_coefficients(x + AT_CZ, f.At(alpha[a], beta, 0, 0, 0, phat, qhat, rhat));
      }
    }
  };
  aero_plane(0, 0, 0, 0);
  for (double b : kMatrixBeta) aero_plane(b, 0, 0, 0);
  for (double q : kMatrixQ) aero_plane(0, q, 0, 0);
  for (double p : kMatrixP) aero_plane(0, 0, p, 0);
  for (double r : kMatrixR) aero_plane(0, 0, 0, r);

  CTRL_TABLE& ct = set.CtrlTable;
  ct.NAlpha = na;
  ct.NMach = nm;
  ct.NElevator = static_cast<int>(f.Elevator().size());
  ct.NRudder = static_cast<int>(kMatrixRudder.size());
  ct.NAileron = static_cast<int>(kMatrixAileron.size());
  ct.NCols = CT_NCOLS;
  ct.NRows = ctrl_table_rows(na, nm, ct.NElevator, ct.NRudder, ct.NAileron);
  delete[] ct.dTable;
  ct.dTable = new double[static_cast<size_t>(ct.NRows) * CT_NCOLS]();

  row = 0;
  // One plane: elevator, rudder, ailerons [deg], sideslip 0.
  auto ctrl_plane = [&](double de, double dr, double da) {
    for (int m = 0; m < nm; ++m) {
      for (int a = 0; a < na; ++a, ++row) {
        double* x = ct.dTable + static_cast<size_t>(row) * CT_NCOLS;
        x[CT_ALPHA] = alpha[a];
        x[CT_MACH] = kMatrixMach[m];
        x[CT_ELEVATOR] = de;
        x[CT_RUDDER] = dr;
        x[CT_AILERON] = da;
        put_coefficients(x + CT_CZ, f.At(alpha[a], 0, de, da, dr, 0, 0, 0));
      }
    }
  };
  for (double de : f.Elevator()) ctrl_plane(de, 0, 0);
  for (double dr : kMatrixRudder) ctrl_plane(0, dr, 0);
  for (double da : kMatrixAileron) ctrl_plane(0, 0, da);

  TAB_DATA** t = set.AeroData.AeroChar;
  set_constant(*t[AC_Alfa_max], FV_MACH, 0.0, 1.0, alpha_of_max_lift(f));
  for (int id = AC_Cmda_prim; id <= AC_Cndb_prim; ++id) set_empty(*t[id]);
}

void build_engine(const F16_FIGURES& f, AIRPLANE_DATA& a) {
  const FIGURE_TABLE& mil = f.ThrustMil();
  const std::vector<double> mach = mil.ColumnNodes();
  std::vector<double> alt_m;
  for (double h_ft : mil.rows) alt_m.push_back(h_ft * kFt_m);
  std::vector<double> thrust_n;
  for (size_t h = 0; h < mil.rows.size(); ++h) {
    for (size_t m = 0; m < mach.size(); ++m) thrust_n.push_back(mil.values[h][m] * kLbf_N);
  }
  // Thrust along body x through the c.g. (no thrust moment). The engine's
  // angular momentum (published as a constant) is carried by spool 1 at its
  // full speed: Ix1 * Om1max; the spool speed itself is not published, so a
  // nominal 100 rad/s is used. Spool 2 carries no inertia and gives the
  // thrust its lag: the published power lag for small power changes.
  const double kNominalSpool_rad_s = 100.0;
  ENGINE_DATA e;
  e.Om1max = kNominalSpool_rad_s;
  e.Om2max = kNominalSpool_rad_s;
  e.Ix1 = f.Mass("engine_angular_momentum_heng") * kSlugFt2_kgm2 / kNominalSpool_rad_s;
  e.Ix2 = 0.0;
  e.T1max = 1.0 / f.Engine("rtau_low_value");
  e.T2max = e.T1max;
  set_single_engine(a, e, mach, alt_m, thrust_n);
}

}  // namespace

void build_f16_sample(const std::string& f16_sources, TARN_DATA& data) {
  const F16_FIGURES f(f16_sources);
  const F16_REFERENCE ref = reference_of(f);
  if (f.Mass("xcg_nominal") != f.Mass("xcg_ref")) {
    throw std::runtime_error("the sample puts the c.g. at the moment reference");
  }
  AIRPLANE_DATA& a = data.Airplane;

  set_aero_reference(a.Aero[0], kF16TablesSetName, 1, 0, ref.s_m2, ref.b_m, ref.mac_m);
  build_tables(f, a.Aero[0]);
  set_aero_reference(a.Aero[1], kF16MatricesSetName, 0, 0, ref.s_m2, ref.b_m, ref.mac_m);
  build_matrices(f, ref, a.Aero[1]);

  // Mass of the book's worked examples; inertias about the c.g.
  set_single_mass(a, f.Mass("mass_book_code") * kSlug_kg, f.Mass("Jx") * kSlugFt2_kgm2,
                  f.Mass("Jy") * kSlugFt2_kgm2, f.Mass("Jz") * kSlugFt2_kgm2,
                  f.Mass("Jxz") * kSlugFt2_kgm2);
  a.PilotEye = EYE_POINT{kPilotEyeX, 0.0, kPilotEyeZ};
  // Collision points: nose, wing tips, tail tips, fin tip, tail and belly.
  set_outline_collision_points(a, tip_mid(f16_wing(ref)), tip_mid(f16_stab()),
                              tip_mid(f16_fin()), kBodyX, kBodyBottom);
  a.iGrid = AIRPLANE_DATA::GRID_DEFAULT;
  a.cGrid[0] = '\0';

  // Surface limits (symmetric) as gearing gains; the elevator, aileron and
  // rudder deflect negative for a positive stick or pedal input.
  set_controls(a, -f.Control("elevator_limit"), -f.Control("aileron_limit"),
               -f.Control("rudder_limit"), f.Control("actuator_time_constant"));
  // At its 0.35 cbar c.g. the airframe is statically unstable in pitch, as
  // the aircraft is without its flight-control system. The pitch channels
  // the simulation offers stand in for it when switched on: the pilot
  // model's pitch-attitude hold and the pitch-rate damper.
  a.FCS.Pilot.Pitch.K_2 = f.Control("pitch_pilot_gain");
  a.FCS.SAS.K_q = f.Control("pitch_sas_gain");
  // The lateral channels do the same for a stick or pedal left off centre:
  // the bank-angle hold and the sideslip-velocity hold of the pilot model,
  // the roll-rate damper and the yaw damper.
  a.FCS.Pilot.Roll.K_2 = f.Control("roll_pilot_gain");
  a.FCS.Pilot.Roll.Tau_3 = f.Control("roll_pilot_lead");
  a.FCS.SAS.K_p = f.Control("roll_sas_gain");
  a.FCS.Pilot.Yaw.K_2 = f.Control("yaw_pilot_gain");
  a.FCS.SAS.K_r = f.Control("yaw_sas_gain");
  // The aircraft's flight-control system has full authority: it may drive
  // each surface over its whole travel from any stick position. The
  // simulation bounds the augmentation (with the pilot model) about the
  // stick's deflection in percent of the gearing gain, so the whole travel
  // from either stop is 200 %.
  const double authority = f.Control("sas_authority_range");
  a.FCS.SAS.Range_E = a.FCS.SAS.Range_A = a.FCS.SAS.Range_R = authority;

  // Estimated tricycle gear: steered nose wheel without brake, braked main
  // wheels; spring, damper, rolling drag and brakes from the load each wheel
  // carries (see estimate_tricycle_gear).
  GEAR_ESTIMATE gear;
  gear.nose_x = kNoseWheelX;
  gear.main_x = kMainWheelX;
  gear.main_y = kMainWheelY;
  gear.wheel_z = kWheelZ;
  gear.compression_m = 0.10;
  set_wheels(a, estimate_tricycle_gear(a.Masses[0].M, gear));
  build_engine(f, a);
  mark_complete(data, true);
}

bool write_f16_grid(const std::string& path, const std::string& f16_sources, std::string* why) {
  const F16_REFERENCE ref = reference_of(F16_FIGURES(f16_sources));
  SAMPLE_GRID grid;
  grid.BeginPart("fuselage");
  grid.AddBody(kBodyX, kBodyHalfWidth, kBodyTop, kBodyBottom);
  grid.BeginPart("wing");
  grid.AddMirrored(f16_wing(ref), 3, 2);
  grid.BeginPart("horizontal tail");
  grid.AddMirrored(f16_stab(), 1, 1);
  grid.BeginPart("fin");
  grid.AddSurface(f16_fin(), 2, 1);
  return grid.Write(path, why);
}

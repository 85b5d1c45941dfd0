#include "aircraft_data/aircraft_check.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircraft_data/tarn_data.h"
#include "foundation/first_fault.h"

namespace {

std::string number(double v) { return FIRST_FAULT::Number(v); }

// Collects the first fault.
class CHECK {
 public:
  bool failed() const { return first_.failed(); }
  const std::string& fault() const { return first_.text(); }
  // The place named before the faults that follow ("" for none).
  void At(const std::string& place) { place_ = place.empty() ? std::string() : place + ": "; }
  void Fail(const std::string& text) { first_.Keep(place_ + text); }
  // Finite and within the data bound.
  void Finite(const std::string& field, double v) {
    if (!data_value_ok(v)) Fail(field + " is " + number(v) + ": not a finite number within the data bound");
  }
  void Positive(const std::string& field, double v) {
    Finite(field, v);
    if (data_value_ok(v) && !(v > 0)) Fail(field + " is " + number(v) + ": it must be positive");
  }
  void NotNegative(const std::string& field, double v) {
    Finite(field, v);
    if (data_value_ok(v) && v < 0) Fail(field + " is " + number(v) + ": it must not be negative");
  }
  void Table(const std::string& name, const TAB_DATA* t) {
    if (!t) return;
    char axis = 0;
    long long index = 0;
    if (const char* what = t->ContentFault(&axis, &index)) {
      if (axis == 'V')
        Fail(name + ": value " + std::to_string(index + 1) + " is " + what);
      else
        Fail(name + ": " + std::string(1, axis) + " grid with " + what + " (node " + std::to_string(index + 1) + ")");
    }
  }
  void Values(const std::string& name, const double* v, long long n) {
    if (!v) return;
    for (long long i = 0; i < n; ++i) {
      if (!data_value_ok(v[i])) {
        Fail(name + ": value " + std::to_string(i + 1) + " is " + number(v[i]) +
             ": not a finite number within the data bound");
        return;
      }
    }
  }
  void Gearing(const std::string& name, const CONTROL_GEARING& g) {
    Finite(name + " gearing A", g.A);
    Finite(name + " gearing B", g.B);
    Finite(name + " delay", g.Delay);
    Finite(name + " sine correction", g.SinCorr);
  }

 private:
  FIRST_FAULT first_;
  std::string place_;
};

void check_set(CHECK& c, const AERO_SET& set, int index) {
  const std::string s = index == 0 ? "first aero set" : "second aero set";
  c.Positive(s + " wing area S", set.S);
  c.Positive(s + " wing span B", set.B);
  c.Positive(s + " mean aerodynamic chord", set.MAC);
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 4; ++j) c.Finite(s + " coefficient increment " + std::to_string(k + 1), set.DelCoeff.Coeff[k][j]);
  }
  c.Finite(s + " ground effect height", set.GEffect.H);
  c.Finite(s + " ground effect lift increment", set.GEffect.DelCLift);
  const AERO_DATA& d = set.AeroData;
  for (int i = 0; i < d.NAeroChar && d.AeroChar; ++i) {
    const TAB_DATA* t = d.AeroChar[i];
    const char* name = AERO_DATA::ShortName(i);
    const std::string table = s + " table " + (name ? name : std::to_string(i + 1));
    c.Table(table, t);
  }
  if (set.AeroDataType == 0) {
    c.Values(s + " aerodynamic matrix", set.AeroTable.dTable,
             static_cast<long long>(set.AeroTable.NRows) * set.AeroTable.NCols);
    c.Values(s + " control matrix", set.CtrlTable.dTable,
             static_cast<long long>(set.CtrlTable.NRows) * set.CtrlTable.NCols);
  }
}

// The inertia of a body about a point: moments Ix, Iy, Iz and products
// Ixy, Ixz, Iyz (the products as sums of m x y, m x z, m y z), stored in the
// tensor negated.
struct INERTIA {
  double ix, iy, iz, ixy, ixz, iyz;
};

// The first rule of a positive definite (strict) or positive semi-definite
// inertia tensor that i breaks, or "" when it keeps them all: every 2 x 2
// principal minor (Ixy^2 against Ix Iy and so on) and the determinant. The
// moments themselves are checked by the caller. A relative margin of
// kTensorMargin keeps rounding from deciding.
std::string tensor_fault(const INERTIA& i, bool strict) {
  constexpr double kTensorMargin = 1e-9;
  const char* const need = strict ? " is not below " : " exceeds ";
  auto broken = [&](double product, double square) {
    const double margin = kTensorMargin * std::fabs(product);
    return strict ? !(square < product - margin) : square > product + margin;
  };
  struct PAIR {
    const char* moments;
    const char* product;
    double a, b, p;
  };
  const PAIR pairs[] = {{"Ix*Iy", "Ixy", i.ix, i.iy, i.ixy},
                        {"Ix*Iz", "Ixz", i.ix, i.iz, i.ixz},
                        {"Iy*Iz", "Iyz", i.iy, i.iz, i.iyz}};
  for (const PAIR& p : pairs) {
    if (broken(p.a * p.b, p.p * p.p)) {
      return std::string(p.product) + "^2 (" + number(p.p * p.p) + ")" + need + p.moments +
             " (" + number(p.a * p.b) + ")";
    }
  }
  // det [Ix -Ixy -Ixz; -Ixy Iy -Iyz; -Ixz -Iyz Iz]
  const double det = i.ix * i.iy * i.iz - 2.0 * i.ixy * i.ixz * i.iyz - i.ix * i.iyz * i.iyz -
                     i.iy * i.ixz * i.ixz - i.iz * i.ixy * i.ixy;
  const double scale = std::fabs(i.ix * i.iy * i.iz);
  if (strict ? !(det > kTensorMargin * scale) : det < -kTensorMargin * scale)
    return "its determinant is " + number(det);
  return "";
}

// The principal moments of i (the eigenvalues of its symmetric tensor),
// largest first, by the closed form of a symmetric 3 x 3 matrix.
void principal_moments(const INERTIA& i, double m[3]) {
  const double a[3][3] = {{i.ix, -i.ixy, -i.ixz}, {-i.ixy, i.iy, -i.iyz}, {-i.ixz, -i.iyz, i.iz}};
  const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  if (off == 0.0) {
    m[0] = a[0][0];
    m[1] = a[1][1];
    m[2] = a[2][2];
  } else {
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
    const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) + (a[2][2] - q) * (a[2][2] - q) +
                      2.0 * off;
    const double p = std::sqrt(p2 / 6.0);
    double b[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) b[r][c] = (a[r][c] - (r == c ? q : 0.0)) / p;
    const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                       b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                       b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    const double r = std::fmax(-1.0, std::fmin(1.0, det / 2.0));
    constexpr double kThirdTurn_rad = 2.0943951023931954923;  // 2 pi / 3
    const double phi = std::acos(r) / 3.0;
    m[0] = q + 2.0 * p * std::cos(phi);
    m[2] = q + 2.0 * p * std::cos(phi + kThirdTurn_rad);
    m[1] = 3.0 * q - m[0] - m[2];
  }
  std::sort(m, m + 3, [](double x, double y) { return x > y; });
}

// "" when the principal moments of i keep the triangle inequality (the
// largest at most the sum of the other two, as for every body: a thin plate
// reaches equality), else the rule it breaks. The margin lets moments and
// products rounded to the three decimals the data files keep through.
std::string triangle_fault(const INERTIA& i) {
  constexpr double kTriangleMargin = 1e-6;         // relative to the sum of the moments
  constexpr double kRoundingMargin_kgm2 = 0.005;   // three-decimal rounding of six values
  double m[3];
  principal_moments(i, m);
  const double others = m[1] + m[2];
  if (m[0] <= others + kTriangleMargin * std::fabs(m[0] + others) + kRoundingMargin_kgm2) return "";
  return "principal moments " + number(m[0]) + ", " + number(m[1]) + ", " + number(m[2]) + ": " + number(m[0]) +
         " exceeds the sum of the other two (" + number(others) + "), which no body has";
}

std::string g_refusal;

}  // namespace

void clear_data_refusal() { g_refusal.clear(); }

void note_data_refusal(const std::string& text) {
  if (g_refusal.empty()) g_refusal = text;
}

const std::string& data_refusal() { return g_refusal; }

std::string aero_set_fault(const AERO_SET& set, int index, const std::string& place) {
  CHECK c;
  c.At(place);
  check_set(c, set, index);
  return c.fault();
}

std::string aircraft_fault(const AIRPLANE_DATA& a, const AIRCRAFT_PLACES& places) {
  CHECK c;
  // The place of mass element i: its line where the reader knows it.
  auto at_element = [&](int i) {
    c.At(static_cast<size_t>(i) < places.masses.size() ? places.masses[static_cast<size_t>(i)] : places.geomass);
  };
  // Masses and inertia of the whole aircraft.
  c.At(places.geomass);
  if (a.NConfig < 1 || !a.Masses) c.Fail("no mass element");
  double mass = 0, ix = 0, iy = 0, iz = 0;
  for (int i = 0; i < a.NConfig && a.Masses; ++i) {
    at_element(i);
    const MASS_ELEMENT& m = a.Masses[i];
    const std::string e = "mass element " + std::to_string(i + 1);
    c.NotNegative(e + " mass", m.M);
    c.Finite(e + " x", m.x);
    c.Finite(e + " y", m.y);
    c.Finite(e + " z", m.z);
    c.NotNegative(e + " Ix", m.Ix);
    c.NotNegative(e + " Iy", m.Iy);
    c.NotNegative(e + " Iz", m.Iz);
    c.Finite(e + " Ixy", m.Ixy);
    c.Finite(e + " Ixz", m.Ixz);
    c.Finite(e + " Iyz", m.Iyz);
    mass += m.M;
    ix += m.Ix;
    iy += m.Iy;
    iz += m.Iz;
  }
  c.At(places.geomass);
  if (!c.failed() && a.NConfig >= 1) {
    c.Positive("total mass", mass);
    c.Positive("total moment of inertia Ix", ix);
    c.Positive("total moment of inertia Iy", iy);
    c.Positive("total moment of inertia Iz", iz);
  }
  // A body's own inertia tensor is positive semi-definite (a point mass has
  // none), and the aircraft's tensor about its centre of gravity positive
  // definite, or the equations of motion cannot be solved for the rates.
  // A sum of such bodies keeps the triangle inequality too, so the
  // elements' own tensors are the ones to check.
  for (int i = 0; !c.failed() && i < a.NConfig && a.Masses; ++i) {
    at_element(i);
    const MASS_ELEMENT& m = a.Masses[i];
    const INERTIA own = {m.Ix, m.Iy, m.Iz, m.Ixy, m.Ixz, m.Iyz};
    const std::string element = "mass element " + std::to_string(i + 1) + " inertia tensor";
    const std::string definite = tensor_fault(own, false);
    const std::string triangle = definite.empty() ? triangle_fault(own) : std::string();
    if (!definite.empty()) c.Fail(element + " is not positive semi-definite: " + definite);
    if (!triangle.empty()) c.Fail(element + ": " + triangle);
  }
  c.At(places.geomass);
  if (!c.failed() && a.NConfig >= 1 && a.Masses) {
    INERTIA o = {};
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < a.NConfig; ++i) {
      const MASS_ELEMENT& m = a.Masses[i];
      o.ix += m.M * (m.y * m.y + m.z * m.z) + m.Ix;
      o.iy += m.M * (m.z * m.z + m.x * m.x) + m.Iy;
      o.iz += m.M * (m.x * m.x + m.y * m.y) + m.Iz;
      o.ixy += m.M * m.x * m.y + m.Ixy;
      o.ixz += m.M * m.x * m.z + m.Ixz;
      o.iyz += m.M * m.y * m.z + m.Iyz;
      sx += m.M * m.x;
      sy += m.M * m.y;
      sz += m.M * m.z;
    }
    const double x = sx / mass, y = sy / mass, z = sz / mass;
    const INERTIA cg = {o.ix - mass * (y * y + z * z), o.iy - mass * (z * z + x * x), o.iz - mass * (x * x + y * y),
                        o.ixy - mass * x * y,          o.ixz - mass * x * z,          o.iyz - mass * y * z};
    std::string why;
    if (!(cg.ix > 0) || !(cg.iy > 0) || !(cg.iz > 0))
      why = "a moment about it is not positive (Ix " + number(cg.ix) + ", Iy " + number(cg.iy) + ", Iz " +
            number(cg.iz) + ")";
    else
      why = tensor_fault(cg, true);
    if (!why.empty())
      c.Fail("inertia tensor about the centre of gravity is not positive definite: " + why);
  }
  c.Finite("pilot eye x", a.PilotEye.X);
  c.Finite("pilot eye y", a.PilotEye.Y);
  c.Finite("pilot eye z", a.PilotEye.Z);
  for (int i = 0; i < a.NPts && a.CollPoints; ++i) {
    const std::string p = "collision point " + std::to_string(i + 1);
    c.Finite(p + " x", a.CollPoints[i].x);
    c.Finite(p + " y", a.CollPoints[i].y);
    c.Finite(p + " z", a.CollPoints[i].z);
  }

  // Control surfaces and flight control system.
  c.At(places.controls);
  c.Gearing("elevator", a.Elevator);
  c.Gearing("ailerons", a.Ailerons);
  c.Gearing("rudder", a.Rudder);
  const SAS_PARAMS& sas = a.FCS.SAS;
  const double sas_values[9] = {sas.K_q, sas.Tau_q, sas.K_p, sas.Tau_p, sas.K_r, sas.Tau_r,
                                sas.Range_E, sas.Range_A, sas.Range_R};
  c.Values("SAS parameters", sas_values, 9);
  const ACTUATOR_PARAMS& act = a.FCS.Actuator;
  const double act_values[6] = {act.K_e, act.Tau_e, act.K_a, act.Tau_a, act.K_r, act.Tau_r};
  c.Values("actuator parameters", act_values, 6);
  const PILOT_MODEL_AXIS* axes[3] = {&a.FCS.Pilot.Pitch, &a.FCS.Pilot.Roll, &a.FCS.Pilot.Yaw};
  for (const PILOT_MODEL_AXIS* p : axes) {
    const double v[8] = {p->TD, p->Tau_1, p->K_2, p->Tau_2, p->Tau_3, p->Omega, p->Zeta, p->W};
    c.Values("pilot model parameters", v, 8);
  }

  // Aerodynamics.
  c.At(places.aero[0]);
  check_set(c, a.Aero[0], 0);
  c.At(places.aero[1]);
  if (a.iAero2 == 1) check_set(c, a.Aero[1], 1);

  // Power unit and landing gear.
  c.At(places.power);
  for (int i = 0; i < a.NEng && a.Engines; ++i) {
    const ENGINE_DATA& e = a.Engines[i];
    const double v[11] = {e.x, e.y, e.z, e.alfa, e.beta, e.Ix1, e.Ix2, e.Om1max, e.Om2max, e.T1max, e.T2max};
    c.Values("engine " + std::to_string(i + 1), v, 11);
  }
  c.At(places.thrust);
  if (a.Status == AIRPLANE_DATA::POWER_THRUST_TABLE) c.Table("thrust table", a.Thrust);
  c.At(places.gear);
  for (int i = 0; i < a.NWheels && a.Wheels; ++i) {
    const WHEEL_DATA& w = a.Wheels[i];
    const double v[9] = {w.x, w.y, w.z, w.Stiffness, w.Damping, w.FrictLong, w.FrictLat, w.MaxRunDrag, w.MaxBrakeForce};
    c.Values("wheel " + std::to_string(i + 1), v, 9);
  }
  return c.fault();
}

const char* control_time_fault(double seconds, CONTROL_TIME kind) {
  if (kind == LEAD_TIME) return seconds >= 0.0 ? nullptr : "a lead time is 0 (none) or more, never negative";
  if (kind == DELAY_TIME) return seconds >= 0.0 ? nullptr : "a delay time is 0 (none) or more, never negative";
  if (seconds == 0.0 || seconds >= kShortestLagTime_s) return nullptr;
  return "a lag or delay time is 0 (none) or at least 0.001 s, never negative";
}

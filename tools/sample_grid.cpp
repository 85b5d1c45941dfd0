#include "tools/sample_grid.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/paths.h"
#include "tools/sample_figures.h"

namespace {

GRID_POINT lerp(const GRID_POINT& a, const GRID_POINT& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Panel-file version line and the grid's version code.
constexpr double kGridVersion = 4.0;
constexpr int kGridVersionCode = 0;

}  // namespace

GRID_POINT grid_file_point(const GRID_POINT& body) { return GRID_POINT{-body.x, body.y, -body.z}; }

GRID_POINT tip_mid(const HALF_SURFACE& h) {
  return lerp(h.tip_le, h.tip_te, 0.5);
}

HALF_SURFACE horizontal_surface(const GRID_POINT& root_le, double root_chord, double tip_y,
                                double tip_chord, double le_sweep_deg) {
  const double sweep = std::tan(le_sweep_deg * kDegToRad);
  HALF_SURFACE h;
  h.root_le = root_le;
  h.root_te = {root_le.x - root_chord, root_le.y, root_le.z};
  h.tip_le = {root_le.x - (tip_y - root_le.y) * sweep, tip_y, root_le.z};
  h.tip_te = {h.tip_le.x - tip_chord, tip_y, root_le.z};
  return h;
}

HALF_SURFACE vertical_surface(const GRID_POINT& root_le, double root_chord, double tip_z,
                              double tip_chord, double le_sweep_deg) {
  const double sweep = std::tan(le_sweep_deg * kDegToRad);
  HALF_SURFACE h;
  h.root_le = root_le;
  h.root_te = {root_le.x - root_chord, root_le.y, root_le.z};
  h.tip_le = {root_le.x - (root_le.z - tip_z) * sweep, root_le.y, tip_z};
  h.tip_te = {h.tip_le.x - tip_chord, root_le.y, tip_z};
  return h;
}

TAPERED_WING tapered_wing(double s_m2, double b_m, double mac_m) {
  // Sum of the chords from the area; the MAC of a tapered wing is
  // (2/3)*c_r*(1 + l + l^2)/(1 + l), so with c_r = sum/(1 + l) the taper l
  // solves (1 - r)*l^2 + (1 - 2r)*l + (1 - r) = 0, r = mac/((2/3)*sum).
  const double sum = 2.0 * s_m2 / b_m;
  const double r = mac_m / (2.0 / 3.0 * sum);
  const double qa = 1.0 - r, qb = 1.0 - 2.0 * r;
  const double disc = qb * qb - 4.0 * qa * qa;
  if (qa <= 0.0 || disc < 0.0) throw std::runtime_error("tapered_wing: no taper fits");
  const double taper = (-qb - std::sqrt(disc)) / (2.0 * qa);
  if (taper <= 0.0 || taper > 1.0) throw std::runtime_error("tapered_wing: no taper fits");
  TAPERED_WING w;
  w.root_chord = sum / (1.0 + taper);
  w.tip_chord = w.root_chord * taper;
  w.mac_y = b_m / 6.0 * (1.0 + 2.0 * taper) / (1.0 + taper);
  return w;
}

void SAMPLE_GRID::BeginPart(const std::string& name) {
  PART p;
  p.name = name;
  p.first = PanelCount() + 1;
  p.last = PanelCount();
  parts_.push_back(p);
}

void SAMPLE_GRID::AddPanel(const GRID_POINT& c1, const GRID_POINT& c2, const GRID_POINT& c3,
                           const GRID_POINT& c4) {
  panels_.push_back(PANEL{{c1, c2, c3, c4}});
  if (!parts_.empty()) parts_.back().last = PanelCount();
}

void SAMPLE_GRID::AddSurface(const GRID_POINT& root_le, const GRID_POINT& root_te,
                             const GRID_POINT& tip_le, const GRID_POINT& tip_te, int n_span,
                             int n_chord) {
  for (int i = 0; i < n_span; ++i) {
    const double s0 = static_cast<double>(i) / n_span;
    const double s1 = static_cast<double>(i + 1) / n_span;
    const GRID_POINT le0 = lerp(root_le, tip_le, s0), te0 = lerp(root_te, tip_te, s0);
    const GRID_POINT le1 = lerp(root_le, tip_le, s1), te1 = lerp(root_te, tip_te, s1);
    for (int j = 0; j < n_chord; ++j) {
      const double t0 = static_cast<double>(j) / n_chord;
      const double t1 = static_cast<double>(j + 1) / n_chord;
      AddPanel(lerp(le0, te0, t0), lerp(le1, te1, t0), lerp(le1, te1, t1), lerp(le0, te0, t1));
    }
  }
}

void SAMPLE_GRID::AddSurface(const HALF_SURFACE& h, int n_span, int n_chord) {
  AddSurface(h.root_le, h.root_te, h.tip_le, h.tip_te, n_span, n_chord);
}

void SAMPLE_GRID::AddMirrored(const HALF_SURFACE& h, int n_span, int n_chord) {
  auto mirror = [](const GRID_POINT& p) { return GRID_POINT{p.x, -p.y, p.z}; };
  AddSurface(h, n_span, n_chord);
  // Corners in the mirrored order keep the panels' sense of rotation seen
  // from above.
  AddSurface(mirror(h.root_te), mirror(h.root_le), mirror(h.tip_te), mirror(h.tip_le), n_span,
             n_chord);
}

void SAMPLE_GRID::AddBody(const std::vector<double>& x, const std::vector<double>& half_width,
                          const std::vector<double>& top, const std::vector<double>& bottom) {
  // Section corners: upper left, upper right, lower right, lower left.
  auto corners = [&](size_t i, GRID_POINT out[4]) {
    out[0] = {x[i], -half_width[i], top[i]};
    out[1] = {x[i], half_width[i], top[i]};
    out[2] = {x[i], half_width[i], bottom[i]};
    out[3] = {x[i], -half_width[i], bottom[i]};
  };
  for (size_t i = 0; i + 1 < x.size(); ++i) {
    GRID_POINT a[4], b[4];
    corners(i, a);
    corners(i + 1, b);
    for (int side = 0; side < 4; ++side) {
      const int next = (side + 1) % 4;
      AddPanel(a[side], a[next], b[next], b[side]);
    }
  }
}

bool SAMPLE_GRID::Write(const std::string& path, std::string* why) const {
  const std::string reason = save_file_whole(path.c_str(), [this](FILE* f) { WriteTo(f); });
  if (reason.empty()) return true;
  std::fprintf(stderr, "[.INP] file not written (%s): %s\n", path.c_str(), reason.c_str());
  if (why) *why = path + ": " + reason;
  return false;
}

void SAMPLE_GRID::WriteTo(FILE* f) const {
  std::fprintf(f, "PANELS\n");
  std::fprintf(f, "ver %5.2f %d\n", kGridVersion, kGridVersionCode);
  // Header values 1 to 5 (4 and 5 shift the grid view), then the scale.
  std::fprintf(f, "  %5d %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", PanelCount(), 0.0, 0.0,
               0.0, 0.0, 0.0, 1.0);
  for (size_t i = 0; i < panels_.size(); ++i) {
    std::fprintf(f, "%5d ", static_cast<int>(i + 1));
    // The panels are built in body axes (x forward, z down); the file holds
    // them in the panel geometry axes (x aft, y right, z up), the same
    // right-handed frame turned half a turn about y. Adding 0.0 writes a
    // negative zero as 0.
    for (const GRID_POINT& c : panels_[i].c) {
      const GRID_POINT g = grid_file_point(c);
      std::fprintf(f, "% 12.7f% 12.7f% 12.7f", g.x + 0.0, g.y + 0.0, g.z + 0.0);
    }
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "0\n");  // no trailing-edge lines
  std::fprintf(f, " %5llu\n", static_cast<unsigned long long>(parts_.size()));
  for (const PART& p : parts_) {
    std::fprintf(f, "%5d %5d %5d %5d %5d %5d %5d %5d %5d %s\n", p.first, p.last, 0, 0, 0, 0, 0, 0, 0,
                 p.name.c_str());
  }
}

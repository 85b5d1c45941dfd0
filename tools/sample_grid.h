// A coarse surface grid of quadrilateral panels for the sample aircraft,
// written as a panel input file in the "PANELS" layout that the grid reader
// takes from the data folder's "grid/grid.inp": corners in metres from the
// centre of gravity, no trailing-edge lines, one component per named part.
// Internal to the sample generator.
//
// The builders below take body axes (x forward, y right, z down). The file
// holds the panel geometry axes that the grid view draws: x aft, y right,
// z up (see grid_file_point).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct GRID_POINT {
  double x = 0.0, y = 0.0, z = 0.0;
};

// Leading and trailing edge of a surface (the right half of a symmetric
// one) at its root and tip.
struct HALF_SURFACE {
  GRID_POINT root_le, root_te, tip_le, tip_te;
};
// A body-axes point in the grid file's axes: (-x, y, -z).
GRID_POINT grid_file_point(const GRID_POINT& body);

// Mid-chord point of the tip.
GRID_POINT tip_mid(const HALF_SURFACE& h);

// A straight-tapered horizontal surface (wing, tailplane) from its root
// leading edge out to the station tip_y [m], with the leading-edge sweep in
// degrees; chords in metres.
HALF_SURFACE horizontal_surface(const GRID_POINT& root_le, double root_chord, double tip_y,
                                double tip_chord, double le_sweep_deg);
// A straight-tapered fin from its root leading edge up to the height tip_z
// [m, z down], with the leading-edge sweep in degrees.
HALF_SURFACE vertical_surface(const GRID_POINT& root_le, double root_chord, double tip_z,
                              double tip_chord, double le_sweep_deg);

// The straight-tapered wing (to the centre line) that has the reference
// area s [m^2], span b [m] and mean aerodynamic chord mac [m]: root and tip
// chord [m] and the spanwise station of the mean aerodynamic chord [m].
struct TAPERED_WING {
  double root_chord = 0.0;
  double tip_chord = 0.0;
  double mac_y = 0.0;
};
// Throws std::runtime_error when no taper ratio in 0..1 fits the figures.
TAPERED_WING tapered_wing(double s_m2, double b_m, double mac_m);

class SAMPLE_GRID {
 public:
  // Starts a named component; the panels added until the next call belong
  // to it.
  void BeginPart(const std::string& name);
  // One panel with corners 1 to 4 in this order.
  void AddPanel(const GRID_POINT& c1, const GRID_POINT& c2, const GRID_POINT& c3,
                const GRID_POINT& c4);
  // A lifting surface as one layer of n_span x n_chord panels between the
  // root chord (leading edge root_le, trailing edge root_te) and the tip
  // chord, divided evenly.
  void AddSurface(const GRID_POINT& root_le, const GRID_POINT& root_te, const GRID_POINT& tip_le,
                  const GRID_POINT& tip_te, int n_span, int n_chord);
  // The surface (a fin) or the surface and its mirror image in the plane
  // y = 0 (a wing or a horizontal tail).
  void AddSurface(const HALF_SURFACE& h, int n_span, int n_chord);
  void AddMirrored(const HALF_SURFACE& h, int n_span, int n_chord);
  // A body of rectangular cross-sections: at each station x[i] the section
  // spans |y| <= half_width[i] and z from top[i] to bottom[i]; four sides per
  // bay. A section of zero width and height is a point (nose or tail tip).
  void AddBody(const std::vector<double>& x, const std::vector<double>& half_width,
               const std::vector<double>& top, const std::vector<double>& bottom);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Writes the file whole (save_file_whole: the old file stays unless the
  // new one was written completely); false when it cannot be written,
  // *why (when given) := "<path>: <reason>".
  bool Write(const std::string& path, std::string* why = nullptr) const;
  // The file's text.
  void WriteTo(FILE* f) const;

 private:
  struct PANEL {
    GRID_POINT c[4];
  };
  struct PART {
    std::string name;
    int first = 0;  // first panel, counted from 1
    int last = 0;   // last panel, counted from 1
  };
  std::vector<PANEL> panels_;
  std::vector<PART> parts_;
};

// What a chart's legend box covers, found from the data the chart was given
// (not from what the widget recorded): polylines and points in the chart's
// logical units, and, in a picture drawn without the legend, pixels of the
// curves' colours where the legend stands.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/gui/wykres.h"
#include "tests/support/gui_harness.h"

namespace legend_check {

// A data polyline in logical units of the chart's present axes (points with
// no position are left out, as the chart leaves them out).
inline std::vector<CHART_POINT> logical_line(const WYKRES* chart, const std::vector<double>& x,
                                             const std::vector<double>& y) {
  std::vector<CHART_POINT> out;
  const CHART_AXIS xa = chart->XAxis(), ya = chart->YAxis();
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const CHART_POINT q{chart_position(xa, x[i]), chart_position(ya, y[i])};
    if (std::isfinite(q.x) && std::isfinite(q.y)) out.push_back(q);
  }
  return out;
}

inline bool strictly_inside(const CHART_BOX& b, double x, double y) {
  return x > b.left && x < b.right && y > b.bottom && y < b.top;
}

// Where a polyline passes under the box (sampled every half unit): the
// first such place, or false.
inline bool line_under(const std::vector<CHART_POINT>& line, const CHART_BOX& box, CHART_POINT* at) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double len = std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
    if (!std::isfinite(len) || len > 1e6) continue;
    const int steps = 1 + static_cast<int>(len / 0.5);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const CHART_POINT p{line[i].x + t * (line[i + 1].x - line[i].x), line[i].y + t * (line[i + 1].y - line[i].y)};
      if (strictly_inside(box, p.x, p.y)) {
        *at = p;
        return true;
      }
    }
  }
  return false;
}

// Whether a point's marker (half its size each way) reaches under the box.
inline bool point_under(const CHART_POINT& p, double half, const CHART_BOX& box) {
  return p.x + half > box.left && p.x - half < box.right && p.y + half > box.bottom && p.y - half < box.top;
}

// Whether a polyline shows in the plot area: a piece of its line (a style
// below 10) more than a unit inside its frame or, for a style with markers,
// one of its points inside the frame or on its line (where half the marker
// shows).
inline bool shows_in(const CHART_AREA& area, const std::vector<CHART_POINT>& line, int style) {
  const CHART_BOX inner{area.left + 1.0, area.bottom + 1.0, area.right - 1.0, area.top - 1.0};
  CHART_POINT at;
  if (style < 10 && line_under(line, inner, &at)) return true;
  if (style % 10 == 0) return false;
  for (const CHART_POINT& p : line)
    if (chart_point_inside(area, p.x, p.y)) return true;
  return false;
}

// Whether a polyline shows in the plot area (shows_in) or has a point
// beyond the frame, which the chart marks on the frame in its colour.
inline bool shows_or_marked(const CHART_AREA& area, const std::vector<CHART_POINT>& line, int style) {
  if (shows_in(area, line, style)) return true;
  for (const CHART_POINT& p : line)
    if (!chart_point_inside(area, p.x, p.y)) return true;
  return false;
}

// Whether the mark on the frame of a point beyond it (a triangle a marker
// size deep) reaches under the box.
inline bool edge_mark_under(const CHART_AREA& area, const CHART_POINT& p, int marker_size, const CHART_BOX& box) {
  if (chart_point_inside(area, p.x, p.y)) return false;
  CHART_POINT at, dir, tri[3];
  if (!chart_edge_mark(area, p.x, p.y, &at, &dir)) return false;
  chart_edge_triangle(at, dir, marker_size, tri);
  const CHART_BOX mark{std::min({tri[0].x, tri[1].x, tri[2].x}), std::min({tri[0].y, tri[1].y, tri[2].y}),
                       std::max({tri[0].x, tri[1].x, tri[2].x}), std::max({tri[0].y, tri[1].y, tri[2].y})};
  return chart_boxes_intersect(mark, box);
}

// Whether a palette colour has a hue (greys, black and white are also the
// colours of the frame, grid and texts).
inline bool chromatic(int palette) {
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return false;
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f;
}

// Whether a pixel shows a palette colour, whole or blended with the white
// ground (as the edges of smoothed lines and markers are), within tol per
// channel.
inline bool shows_colour(const unsigned char* p, const CHART_RGB& c, int tol = 30) {
  const double want[3] = {c.r * 255.0, c.g * 255.0, c.b * 255.0};
  int k = 0;
  for (int j = 1; j < 3; ++j)
    if (want[j] < want[k]) k = j;
  if (want[k] > 200) return false;  // too light to tell from the ground
  const double a = (255.0 - p[k]) / (255.0 - want[k]);
  if (a < 0.25 || a > 1.2) return false;
  for (int j = 0; j < 3; ++j)
    if (std::abs(p[j] - (a * want[j] + (1 - a) * 255.0)) > tol) return false;
  return true;
}

// Pixels inside a logical box (shrunk by a unit) that show one of the
// palette colours.
inline int colour_pixels_in(const tarn_gui_test::IMAGE& image, const CHART_BOX& b, const std::vector<int>& palette) {
  std::vector<CHART_RGB> want;
  for (int i : palette) {
    CHART_RGB c;
    if (chart_palette(i, &c)) want.push_back(c);
  }
  int n = 0;
  for (int y = 0; y < image.h; ++y) {
    const double ly = (image.h - 1 - y) * static_cast<double>(kChartLogicalHeight) / image.h;
    if (ly <= b.bottom + 1 || ly >= b.top - 1) continue;
    for (int x = 0; x < image.w; ++x) {
      const double lx = x * static_cast<double>(kChartLogicalWidth) / image.w;
      if (lx <= b.left + 1 || lx >= b.right - 1) continue;
      const unsigned char* p = image.at(x, y);
      for (const CHART_RGB& c : want) {
        if (shows_colour(p, c)) {
          ++n;
          break;
        }
      }
    }
  }
  return n;
}

// The pixels of a picture of the chart that a logical box covers (rows
// counted from the top), cut to the picture.
struct PIXEL_BOX {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};
inline PIXEL_BOX pixel_box(const tarn_gui_test::IMAGE& image, const CHART_BOX& b) {
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth;
  const double sy = static_cast<double>(image.h) / kChartLogicalHeight;
  PIXEL_BOX p;
  p.x0 = std::max(0, static_cast<int>(std::floor(b.left * sx)));
  p.x1 = std::min(image.w - 1, static_cast<int>(std::ceil(b.right * sx)));
  p.y0 = std::max(0, image.h - 1 - static_cast<int>(std::ceil(b.top * sy)));
  p.y1 = std::min(image.h - 1, image.h - 1 - static_cast<int>(std::floor(b.bottom * sy)));
  return p;
}

// Dark pixels (text in black) in a logical box of a picture of the chart.
inline int dark_pixels_in(const tarn_gui_test::IMAGE& image, const CHART_BOX& b) {
  int n = 0;
  const PIXEL_BOX px = pixel_box(image, b);
  const int x0 = px.x0, x1 = px.x1, y0 = px.y0, y1 = px.y1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const unsigned char* p = image.at(x, y);
      n += p[0] + p[1] + p[2] < 250 ? 1 : 0;
    }
  return n;
}

// The names of a placed legend (layout as the chart laid it out, names in
// its order) that a person cannot read in the picture: a row shown with no
// text where each line of its name stands, right of its sample, or a row
// left out that the last line does not name or that shows no text there.
inline std::vector<std::string> unreadable_names(const tarn_gui_test::IMAGE& image, const CHART_LEGEND_BOX& layout,
                                                 const std::vector<std::string>& names) {
  std::vector<std::string> out;
  const int n = static_cast<int>(names.size());
  const int shown = std::min(n, layout.shown > 0 ? layout.shown : n);
  const float name_dx = layout.line_x1 - layout.line_x0 + 10;
  for (int i = 0; i < shown; ++i) {
    const float y = chart_legend_row_y(layout, i), x = chart_legend_row_x0(layout, i) + name_dx;
    const int lines = i < static_cast<int>(layout.name_lines.size()) ? static_cast<int>(layout.name_lines[i].size()) : 1;
    bool seen = true;
    for (int k = 0; k < lines; ++k) {
      const double base = y - layout.row_h * k - layout.text_dy;
      const double right = std::min<double>(layout.right, x + (layout.name_lines.empty() ? layout.column_width - name_dx : 1e9));
      seen = seen && dark_pixels_in(image, CHART_BOX{x, base - 3, right, base + 11}) >= 12;
    }
    if (!seen) out.push_back(names[i]);
  }
  if (shown < n) {
    const double base = chart_legend_rest_y(layout) - layout.text_dy;
    const bool drawn = dark_pixels_in(image, CHART_BOX{layout.line_x0, base - 3, layout.right, base + 11}) >= 12;
    for (int i = shown; i < n; ++i) {
      std::string t = names[i];
      while (!t.empty() && t.back() == ' ') t.pop_back();
      while (!t.empty() && t.front() == ' ') t.erase(t.begin());
      if (!drawn || layout.rest.find(t) == std::string::npos) out.push_back(names[i]);
    }
  }
  return out;
}

// What a legend row's sample shows in the picture, read along its line
// (from its start to its end, a pixel or two above and below): how many
// columns show the row's colour, whether a gap parts them (columns with
// none of its colour between columns with it), as a dashed line's sample
// shows and a solid one's does not, and the longest run of the colour on
// each side of the row's marker (marker_half: half the marker's width in
// logical units, 0 for none; each half of the sample where there is none):
// a dash shows there, not a dot.
struct SAMPLE_READ {
  int coloured = 0;  // columns showing the colour
  bool gap = false;
  int left_run = 0, right_run = 0;  // pixels
};
inline SAMPLE_READ read_sample(const tarn_gui_test::IMAGE& image, const CHART_LEGEND_BOX& layout, int row,
                               int palette, double marker_half) {
  SAMPLE_READ out;
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return out;
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth;
  const double sy = static_cast<double>(image.h) / kChartLogicalHeight;
  const double x0 = chart_legend_row_x0(layout, row), x1 = x0 + (layout.line_x1 - layout.line_x0);
  const double mid = x0 + (layout.marker_x - layout.line_x0);
  const int py = image.h - 1 - static_cast<int>(std::lround(chart_legend_row_y(layout, row) * sy));
  const int px0 = static_cast<int>(std::ceil(x0 * sx)), px1 = static_cast<int>(std::floor(x1 * sx));
  const double left_end = (mid - marker_half) * sx - 1, right_start = (mid + marker_half) * sx + 1;
  std::vector<bool> has;
  int run = 0;
  for (int x = px0; x <= px1; ++x) {
    bool seen = false;
    for (int y = py - 2; y <= py + 2 && !seen; ++y)
      if (x >= 0 && y >= 0 && x < image.w && y < image.h) seen = shows_colour(image.at(x, y), c);
    has.push_back(seen);
    const bool left = x < left_end, right = x > right_start;
    if (!left && !right) {
      run = 0;
      continue;
    }
    run = seen ? run + 1 : 0;
    int& longest = left ? out.left_run : out.right_run;
    longest = std::max(longest, run);
  }
  const auto first = std::find(has.begin(), has.end(), true);
  const auto last = std::find(has.rbegin(), has.rend(), true);
  out.coloured = static_cast<int>(std::count(has.begin(), has.end(), true));
  if (first != has.end()) out.gap = std::find(first, last.base(), false) != last.base();
  return out;
}

// A row's marker as it reads back: the pixels of the row's colour in the
// square of the marker (a unit wider each way), the rows of the sample's
// line through its middle left out. Two markers of one size read back
// alike only when they are one glyph.
struct GLYPH {
  int w = 0, h = 0;
  std::vector<bool> on;  // row by row from the top
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y) * w + x]; }
};
inline GLYPH marker_glyph(const tarn_gui_test::IMAGE& image, const CHART_LEGEND_BOX& layout, int row, int palette,
                          int marker_size) {
  GLYPH g;
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return g;
  const double sx = static_cast<double>(image.w) / kChartLogicalWidth;
  const double sy = static_cast<double>(image.h) / kChartLogicalHeight;
  const double mx = chart_legend_row_x0(layout, row) + (layout.marker_x - layout.line_x0);
  const int cx = static_cast<int>(std::lround(mx * sx));
  const int cy = image.h - 1 - static_cast<int>(std::lround(chart_legend_row_y(layout, row) * sy));
  const int rx = static_cast<int>(std::ceil((0.5 * marker_size + 1) * sx));
  const int ry = static_cast<int>(std::ceil((0.5 * marker_size + 1) * sy));
  g.w = 2 * rx + 1;
  g.h = 2 * ry + 1;
  g.on.assign(static_cast<size_t>(g.w) * g.h, false);
  for (int y = cy - ry; y <= cy + ry; ++y) {
    if (std::abs(y - cy) <= 1) continue;  // the sample's line
    for (int x = cx - rx; x <= cx + rx; ++x)
      if (x >= 0 && y >= 0 && x < image.w && y < image.h && shows_colour(image.at(x, y), c))
        g.on[static_cast<size_t>(y - (cy - ry)) * g.w + (x - (cx - rx))] = true;
  }
  return g;
}

// How unlike two glyphs of one size read back: the share of the pixels on
// in either that are on in one only, at the best of a pixel's shift each
// way.
inline double glyph_difference(const GLYPH& a, const GLYPH& b) {
  double best = 1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int either = 0, one = 0;
      for (int y = -1; y <= std::max(a.h, b.h); ++y)
        for (int x = -1; x <= std::max(a.w, b.w); ++x) {
          const bool pa = a.at(x, y), pb = b.at(x + dx, y + dy);
          either += pa || pb ? 1 : 0;
          one += pa != pb ? 1 : 0;
        }
      if (either > 0) best = std::min(best, static_cast<double>(one) / either);
    }
  return best;
}

// The pixels of a logical box that show a palette colour, cut down to the
// rectangle they fill.
struct MASK {
  int w = 0, h = 0;
  std::vector<bool> on;  // row by row from the top
  int count() const { return static_cast<int>(std::count(on.begin(), on.end(), true)); }
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y) * w + x]; }
};
inline MASK colour_mask(const tarn_gui_test::IMAGE& image, const CHART_BOX& b, int palette) {
  MASK m;
  CHART_RGB c;
  if (!chart_palette(palette, &c)) return m;
  const PIXEL_BOX px = pixel_box(image, b);
  const int x0 = px.x0, x1 = px.x1, y0 = px.y0, y1 = px.y1;
  int left = x1 + 1, right = x0 - 1, top = y1 + 1, bottom = y0 - 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (shows_colour(image.at(x, y), c)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < left) return m;
  m.w = right - left + 1;
  m.h = bottom - top + 1;
  m.on.assign(static_cast<size_t>(m.w) * m.h, false);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) m.on[static_cast<size_t>(y - top) * m.w + (x - left)] = shows_colour(image.at(x, y), c);
  return m;
}

// The largest piece of a mask whose pixels touch (sides or corners), cut
// down to the rectangle it fills: a letter without the strokes of lines
// passing by.
inline MASK largest_piece(const MASK& m) {
  std::vector<int> piece(m.on.size(), -1);
  int best = -1, best_size = 0, pieces = 0;
  for (int start = 0; start < static_cast<int>(m.on.size()); ++start) {
    if (!m.on[static_cast<size_t>(start)] || piece[static_cast<size_t>(start)] >= 0) continue;
    int size = 0;
    std::vector<int> todo{start};
    piece[static_cast<size_t>(start)] = pieces;
    while (!todo.empty()) {
      const int k = todo.back();
      todo.pop_back();
      ++size;
      const int x = k % m.w, y = k / m.w;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy, nk = ny * m.w + nx;
          if (!m.at(nx, ny) || piece[static_cast<size_t>(nk)] >= 0) continue;
          piece[static_cast<size_t>(nk)] = pieces;
          todo.push_back(nk);
        }
    }
    if (size > best_size) {
      best_size = size;
      best = pieces;
    }
    ++pieces;
  }
  MASK out;
  if (best < 0) return out;
  int left = m.w, right = -1, top = m.h, bottom = -1;
  for (int k = 0; k < static_cast<int>(piece.size()); ++k) {
    if (piece[static_cast<size_t>(k)] != best) continue;
    left = std::min(left, k % m.w);
    right = std::max(right, k % m.w);
    top = std::min(top, k / m.w);
    bottom = std::max(bottom, k / m.w);
  }
  out.w = right - left + 1;
  out.h = bottom - top + 1;
  out.on.assign(static_cast<size_t>(out.w) * out.h, false);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      out.on[static_cast<size_t>(y - top) * out.w + (x - left)] = piece[static_cast<size_t>(y * m.w + x)] == best;
  return out;
}

// Whether two masks show one glyph: sizes within a pixel, and, laid over
// each other (a pixel's shift allowed), four in five of their pixels on
// both.
inline bool same_glyph(const MASK& a, const MASK& b) {
  if (a.count() == 0 || b.count() == 0 || std::abs(a.w - b.w) > 1 || std::abs(a.h - b.h) > 1) return false;
  int best = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int both = 0;
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) both += a.at(x, y) && b.at(x + dx, y + dy) ? 1 : 0;
      best = std::max(best, both);
    }
  return best * 5 >= 4 * std::max(a.count(), b.count());
}

}  // namespace legend_check

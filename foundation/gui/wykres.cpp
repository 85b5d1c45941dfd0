// WYKRES: chart arithmetic (layout, axes, ticks, labels, clipping, markers,
// legend geometry) and the OpenGL drawing of the chart widget into its
// off-screen framebuffer.
#include "foundation/gui/wykres.h"

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/gl.h>
#include <FL/x.H>
#include <GL/glext.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

const CHART_RGB kPalette[16] = {
    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.66f},  {0.0f, 0.66f, 0.0f},  {0.0f, 0.66f, 0.66f},
    {0.66f, 0.0f, 0.0f},   {0.66f, 0.0f, 0.66f}, {0.5f, 0.4f, 0.0f},   {0.66f, 0.66f, 0.66f},
    {0.33f, 0.33f, 0.33f}, {0.0f, 0.0f, 1.0f},   {0.0f, 1.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f},    {1.0f, 0.0f, 1.0f},   {1.0f, 1.0f, 0.0f},   {1.0f, 1.0f, 1.0f}};

constexpr double kLogMinOrigin = 1e-6;   // lowest origin of a logarithmic axis
constexpr int kLabelBuffer = 30;         // characters of one tick label
constexpr unsigned short kSolid = 0xFFFF;
constexpr unsigned short kGridStipple = 0xF0F0;
constexpr int kStartColour = 7;          // a new picture is light grey
constexpr int kTagFont = FL_HELVETICA_BOLD;  // the tags of legend rows
constexpr int kLegendFontSize = 14;
// The smallest size of a legend's names [px], whatever the window's size:
// a crowded legend writes its rows this small before it leaves any out.
constexpr int kLegendFloorFontSize = 11;
// Each smaller size a crowded legend tries is about this share of the one
// before (one pixel less at the least).
constexpr double kLegendFontStep = 0.9;
// Pixels a legend row's sample shows on each side of its marker at the
// least: a dash of the curves' patterns (8 pixels) and a gap after it.
constexpr double kSampleSidePixels = 12;
// Pixels a legend keeps between its frame and any line where the frame has
// room for that.
constexpr double kLegendRoomPixels = 10;

// The legend's full font size: kLegendFontSize, or the window's own text
// size where that is larger. Where the rows do not fit, the legend tries
// smaller sizes, first down to the window's text size (that of the axes'
// numbers), then down to kLegendFloorFontSize.
int legend_font_size(int widget_w, int widget_h) {
  return std::max(kLegendFontSize, chart_font_size(widget_w, widget_h));
}

// The smaller sizes a crowded legend tries after its full size, largest
// first: each size down to the window's text size, then steps of about a
// tenth down to the floor.
std::vector<int> legend_smaller_fonts(int full, int window_text) {
  std::vector<int> out;
  int f = full - 1;
  for (; f >= window_text && f >= kLegendFloorFontSize; --f) out.push_back(f);
  for (f = std::min(f + 1, full); f > kLegendFloorFontSize;) {
    f = std::max(kLegendFloorFontSize, std::min(f - 1, static_cast<int>(std::floor(f * kLegendFontStep))));
    out.push_back(f);
  }
  return out;
}

// A name without the blanks at its ends (legend names are padded).
std::string without_end_blanks(const std::string& name) {
  const size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

// A dash pattern turned so that it starts with the first pixel of a dash
// (a solid or empty pattern as it is): a sample drawn from its outer end
// shows a dash there and the gap after it.
unsigned short dash_from_start(unsigned short pattern) {
  for (int s = 0; s < 16; ++s) {
    const bool on = (pattern >> s) & 1u, before = (pattern >> ((s + 15) % 16)) & 1u;
    if (on && !before)
      return static_cast<unsigned short>(((pattern >> s) | (pattern << (16 - s))) & 0xFFFFu);
  }
  return pattern;
}

int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// True when the current GL implementation offers framebuffer objects.
bool framebuffer_objects_available() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 3) return true;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return ext && std::strstr(ext, "GL_ARB_framebuffer_object");
}

// ------------------------------------------------------------ chart text
// Text is rendered by the toolkit (anti-aliased, any installed font) into
// an off-screen pixmap when the owner draws it (no OpenGL involved), turned
// into a coverage mask and painted into the chart's picture with blending
// when the picture is painted. Masks are kept for the texts drawn again
// in the next pictures.

struct TEXT_MASK {
  int w = 0, h = 0;
  int descent = 0;                     // pixel rows below the baseline
  std::vector<unsigned char> coverage; // rows bottom first
};

class TEXT_MASKS {
 public:
  // Shared with the recorded pictures that paint it: a mask dropped from
  // the cache stays alive for them.
  std::shared_ptr<const TEXT_MASK> Get(const char* text, int font, int size) {
    std::string key = std::to_string(font) + ':' + std::to_string(size) + ':' + text;
    auto it = masks_.find(key);
    if (it != masks_.end()) return it->second;
    if (masks_.size() >= kMaxMasks) masks_.clear();
    auto mask = std::make_shared<TEXT_MASK>();
    if (!Render(text, font, size, mask.get())) return nullptr;
    masks_.emplace(std::move(key), mask);
    return mask;
  }

 private:
  static constexpr size_t kMaxMasks = 512;
  static constexpr int kMaxTextPixels = 4096;

  static bool Render(const char* text, int font, int size, TEXT_MASK* out) {
    fl_open_display();
    fl_font(font, size);
    int w = static_cast<int>(std::ceil(fl_width(text))) + 2;
    int h = fl_height();
    int descent = fl_descent();
    if (w <= 2 || h <= 0) return false;
    w = std::min(w, kMaxTextPixels);
    h = std::min(h, kMaxTextPixels);
    Fl_Offscreen pixmap = fl_create_offscreen(w, h);
    if (!pixmap) return false;
    unsigned char* rgb = nullptr;
    {
      fl_begin_offscreen(pixmap);
      fl_color(FL_BLACK);
      fl_rectf(0, 0, w, h);
      fl_color(FL_WHITE);
      fl_font(font, size);
      fl_draw(text, 1, h - descent);
      rgb = fl_read_image(nullptr, 0, 0, w, h);
      fl_end_offscreen();
    }
    fl_delete_offscreen(pixmap);
    if (!rgb) return false;
    out->w = w;
    out->h = h;
    out->descent = descent;
    out->coverage.assign(static_cast<size_t>(w) * h, 0);
    for (int row = 0; row < h; ++row) {
      const unsigned char* src = rgb + static_cast<size_t>(row) * w * 3;
      unsigned char* dst = &out->coverage[static_cast<size_t>(h - 1 - row) * w];
      for (int col = 0; col < w; ++col) {
        dst[col] = std::max(src[3 * col], std::max(src[3 * col + 1], src[3 * col + 2]));
      }
    }
    delete[] rgb;
    return true;
  }

  std::map<std::string, std::shared_ptr<const TEXT_MASK>> masks_;
};

TEXT_MASKS& text_masks() {
  static TEXT_MASKS masks;
  return masks;
}

}  // namespace

// ---------------------------------------------------------------- palette

bool chart_palette(int index, CHART_RGB* out) {
  if (index < 0 || index > 15 || !out) return false;
  *out = kPalette[index];
  return true;
}

// ----------------------------------------------------------------- layout

int chart_font_size(int widget_w, int widget_h) { return std::max(std::min(widget_w, widget_h) / 35, 12); }

CHART_AREA chart_plot_area(int logical_w, int logical_h, int y_label_width, int font_size) {
  CHART_AREA a;
  if (font_size < 1) font_size = 1;
  a.left = static_cast<float>(10 * y_label_width);
  a.right = static_cast<float>(logical_w - 250 / font_size);
  a.bottom = static_cast<float>(font_size + 55);
  a.top = static_cast<float>(logical_h - 2 * font_size);
  return a;
}

CHART_AXIS chart_axis(int log, double min, double range, double edge, double far_edge) {
  CHART_AXIS axis;
  axis.log = log;
  axis.edge = edge;
  axis.far_edge = far_edge;
  axis.origin = min;
  const double extent = far_edge - edge;
  double units = range;  // data units (or decades) over the extent
  if (log) {
    axis.origin = std::max(min, kLogMinOrigin);
    units = std::log10((range + axis.origin) / axis.origin);
  }
  const double scale = extent / units;
  if (!std::isfinite(min) || !std::isfinite(units) || !(units > 0) || !std::isfinite(scale)) {
    axis.usable = false;
    axis.scale = 0;
    return axis;
  }
  axis.scale = scale;
  return axis;
}

double chart_position(const CHART_AXIS& axis, double v) {
  if (!axis.usable) return NAN;
  if (axis.log) return axis.edge + axis.scale * std::log10(v / axis.origin);
  return axis.edge + (v - axis.origin) * axis.scale;
}

double chart_position_truncated(const CHART_AXIS& axis, double v) {
  if (!axis.usable) return NAN;
  if (axis.log) return chart_position(axis, v);
  return axis.edge + std::trunc((v - axis.origin) * axis.scale);
}

bool chart_marker_position(const CHART_AXIS& axis, double v, int* out) {
  if (!axis.usable) return false;
  const double term = axis.log ? axis.scale * std::log10(v / axis.origin) : (v - axis.origin) * axis.scale;
  const double pos = std::trunc(axis.edge) + std::trunc(term);
  if (!std::isfinite(pos) || std::fabs(pos) > 1e9) return false;
  *out = static_cast<int>(pos);
  return true;
}

const char* chart_format_label(char* buf, std::size_t size, double value, int width, int decimals) {
  if (!buf || size == 0) return buf;
  width = std::max(-(kLabelBuffer - 1), std::min(width, kLabelBuffer - 1));
  decimals = std::max(0, std::min(decimals, kLabelBuffer - 2));
  std::snprintf(buf, size, "%*.*f", width, decimals, value);
  return buf;
}

bool chart_ticks(const CHART_AXIS& axis, double min, double step, double range, int label_width,
                 int decimals, CHART_TICKS* out) {
  out->majors.clear();
  out->minors.clear();
  if (!axis.usable) return false;
  const double scale = axis.scale;
  double count, first, offset, spacing;
  if (!axis.log) {
    if (!std::isfinite(step) || !(step > 0)) return false;
    count = std::trunc(range / step) + 2;
    double q = std::trunc(min / step);
    if (min < 0) q -= 1;
    first = q * step;
    offset = std::trunc((first - min) * scale);
    spacing = scale * step;
  } else {
    const double decades = std::log10((range + axis.origin) / axis.origin);
    count = std::trunc(decades) + 1;
    const double e = std::log10(axis.origin);
    first = std::nearbyint(e);  // halves to even in the default rounding mode
    offset = std::trunc((first - e) * scale);
    spacing = scale;
  }
  if (!std::isfinite(count) || !std::isfinite(offset) || !std::isfinite(spacing) || count < 1 ||
      count > kChartMaxMajorTicks) {
    return false;
  }
  const int n = static_cast<int>(count);
  const double edge = axis.edge, far = axis.far_edge;
  int width_in_force = label_width;
  for (int j = 1; j <= n; ++j) {
    const double m = std::trunc((j - 1) * spacing + edge + offset);
    if (edge <= m && m <= far) {
      CHART_MAJOR_TICK t;
      t.pos = static_cast<int>(m);
      t.prev_width = width_in_force;
      if (!axis.log) {
        t.value = (j - 1) * step + first;
        t.width = label_width;
        t.decimals = decimals;
      } else {
        const double p = (j - 1) + first;
        t.value = std::pow(10.0, p);
        t.width = static_cast<int>(std::trunc(std::fabs(2 + p)));
        t.decimals = p < 0 ? static_cast<int>(std::trunc(std::fabs(p))) : 0;
      }
      width_in_force = t.width;
      out->majors.push_back(t);
    }
    const int minors = axis.log ? 9 : 4;
    for (int k = 1; k <= minors; ++k) {
      const double mm = axis.log ? m + std::trunc(scale * std::log10(static_cast<double>(k)))
                                 : std::trunc(m + k * spacing / 5);
      if (edge <= mm && mm <= far) out->minors.push_back(static_cast<int>(mm));
    }
  }
  return true;
}

int chart_log_label_width(double min, double range) {
  const double origin = std::max(min, kLogMinOrigin);
  const double decades = std::log10((range + origin) / origin);
  if (!std::isfinite(decades) || !(decades > 0) || decades >= kChartMaxMajorTicks) return 0;
  const double first = std::nearbyint(std::log10(origin));
  const int n = static_cast<int>(std::trunc(decades)) + 1;
  int widest = 0;
  char label[kLabelBuffer];
  for (int j = 0; j < n; ++j) {
    const double p = first + j;
    chart_format_label(label, sizeof label, std::pow(10.0, p), static_cast<int>(std::trunc(std::fabs(2 + p))),
                       p < 0 ? static_cast<int>(std::trunc(std::fabs(p))) : 0);
    widest = std::max(widest, text_length(label));
  }
  return widest;
}

int chart_x_label_x(int pos, int prev_width, int width, int logical_w) {
  return std::min(pos - static_cast<int>(std::trunc(3.5 * prev_width)), logical_w - 5 * width);
}

CHART_CAPTIONS chart_caption_positions(const CHART_AREA& area, int logical_w, int logical_h, double width_x,
                                       double width_y, double width_upper, double width_lower) {
  // Whole units, rounded up: a caption never reaches past its room.
  const auto units = [](double width) { return width > 0 ? static_cast<int>(std::ceil(width)) : 0; };
  CHART_CAPTIONS c;
  const int left = static_cast<int>(std::trunc(area.left));
  c.y_x = 5;
  c.y_y = logical_h - 20;
  c.x_x = logical_w - 5 - units(width_x);
  c.x_y = 15;
  // Centred in its room, but never started left of the chart's edge (a
  // caption longer than its room would lose its beginning).
  c.lower_x = std::max(c.y_x, left + (c.x_x - left - 20 - units(width_lower)) / 2);
  c.lower_y = 15;
  c.upper_x = static_cast<int>(std::trunc((area.right - area.left - units(width_upper)) * 0.5 + area.left)) +
              units(width_y);
  c.upper_y = logical_h - 20;
  return c;
}

namespace {

// The chart's left margin, where the Y caption starts.
constexpr int kChartMargin = 5;
// The lower caption keeps this far left of the X caption.
constexpr int kLowerCaptionGap = 20;
// Baseline of the captions at the bottom of the chart.
constexpr int kBottomCaptionY = 15;
// Room between the note under the plot and the tick labels above it.
constexpr double kLowerCaptionRoom = 3;
// A note under the plot is written smaller where it would take more than
// this share of the chart's height.
constexpr double kLowerCaptionShare = 0.25;
// The plot keeps at least this height (logical units) whatever the note
// under it takes.
constexpr float kLeastPlotHeight = 40;

bool blank_text(const char* text) {
  for (; text && *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

}  // namespace

CHART_LOWER_CAPTION chart_lower_caption(const char* text, const CHART_AREA& area, int logical_h, int x_caption_x,
                                        int font_size,
                                        const std::function<CHART_TEXT_SIZE(const std::string&, int)>& measure) {
  CHART_LOWER_CAPTION c;
  c.plot_bottom = area.bottom;
  c.font_size = font_size;
  if (blank_text(text) || !measure) return c;
  const auto units = [](double width) { return width > 0 ? static_cast<int>(std::ceil(width)) : 0; };
  const int left = static_cast<int>(std::trunc(area.left));
  const int end = x_caption_x - kLowerCaptionGap;  // no line reaches past it
  const std::string whole = text;
  int size = std::max(font_size, 1);
  CHART_TEXT_SIZE font;
  int widest = 0;
  for (;;) {
    const auto width = [&measure, size](const std::string& line) { return measure(line, size).w; };
    font = measure(whole, size);
    c.lines = units(font.w) <= end - left ? std::vector<std::string>{whole}
                                          : chart_wrap_lines({whole}, end - kChartMargin - 1, width);
    widest = 0;
    for (const std::string& line : c.lines) widest = std::max(widest, units(width(line)));
    c.line_step = std::max(1, static_cast<int>(std::ceil(font.ascent + font.descent)));
    const double height = (c.lines.size() - 1.0) * c.line_step + font.ascent + font.descent;
    if (height <= kLowerCaptionShare * logical_h || size <= kChartNoteFloorFontSize) break;
    --size;
  }
  c.font_size = size;
  // Halved toward zero, as a caption centred in its room.
  const int centred = left + (end - left - widest) / 2;
  c.x = std::max(kChartMargin, std::min(centred, end - widest));

  // Under the tick labels' row (that of the chart's own text size).
  const int n = static_cast<int>(c.lines.size());
  const double label_descent = measure("0", font_size).descent;
  const double row_bottom = std::trunc(area.bottom) - 18 - font_size - label_descent;
  const auto top_of = [&](int base) { return base + (n - 1) * c.line_step + font.ascent + kLowerCaptionRoom; };
  // As high as baseline 15 where the row leaves the room; lower, down to
  // the chart's bottom edge, as far as it must; the plot rises for the rest.
  const int lowest = static_cast<int>(std::ceil(font.descent + 1));
  const int base = std::max(std::min(kBottomCaptionY, static_cast<int>(std::floor(row_bottom - top_of(0)))),
                            std::min(lowest, kBottomCaptionY));
  const double need = top_of(base) - row_bottom;
  if (need > 0) {
    const float highest = std::max(area.bottom, area.top - kLeastPlotHeight);
    c.plot_bottom = std::min(highest, area.bottom + static_cast<float>(std::ceil(need)));
  }
  c.first_y = base + (n - 1) * c.line_step;
  c.box = CHART_BOX{c.x - 1.0, base - font.descent, static_cast<double>(c.x + widest), c.first_y + font.ascent};
  return c;
}

bool chart_clip_segment(const CHART_AREA& a, CHART_POINT* p, CHART_POINT* q) {
  if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(q->x) || !std::isfinite(q->y)) {
    return false;
  }
  // Liang-Barsky: the part of P + t (Q - P), 0 <= t <= 1, inside the area.
  const double dx = q->x - p->x, dy = q->y - p->y;
  double t0 = 0, t1 = 1;
  auto edge = [&t0, &t1](double num, double den) {
    // Inside where num + t den >= 0.
    if (den == 0) return num >= 0;
    const double t = -num / den;
    if (den > 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(p->x - a.left, dx) || !edge(a.right - p->x, -dx) || !edge(p->y - a.bottom, dy) ||
      !edge(a.top - p->y, -dy)) {
    return false;
  }
  // Nothing inside, or only one point of the frame touched: not drawn, and
  // the points stay where they were.
  if (t0 > t1 || (t0 == t1 && (dx != 0 || dy != 0))) return false;
  const CHART_POINT p0 = *p;
  if (t0 > 0) *p = CHART_POINT{p0.x + t0 * dx, p0.y + t0 * dy};
  if (t1 < 1) *q = CHART_POINT{p0.x + t1 * dx, p0.y + t1 * dy};
  return true;
}

bool chart_boxes_intersect(const CHART_BOX& a, const CHART_BOX& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

bool chart_box_inside(const CHART_BOX& inner, const CHART_AREA& area) {
  return inner.left >= area.left && inner.right <= area.right && inner.bottom >= area.bottom &&
         inner.top <= area.top;
}

std::string chart_outside_note(int points) {
  return std::to_string(points) + (points == 1 ? " point outside the axes" : " points outside the axes");
}

bool chart_point_inside(const CHART_AREA& area, double x, double y) {
  const double t = kChartInsideTolerance;
  return x >= area.left - t && x <= area.right + t && y >= area.bottom - t && y <= area.top + t;
}

bool chart_edge_mark(const CHART_AREA& area, double x, double y, CHART_POINT* at, CHART_POINT* out_dir) {
  if (std::isnan(x) || std::isnan(y)) return false;
  const double cx = std::min<double>(std::max<double>(x, area.left), area.right);
  const double cy = std::min<double>(std::max<double>(y, area.bottom), area.top);
  double dx = x - cx, dy = y - cy;
  // Points very far out point along the axis of their largest excess.
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    dx = std::isfinite(dx) ? (dx == 0 ? 0 : std::copysign(1.0, dx)) : std::copysign(1.0, dx);
    dy = std::isfinite(dy) ? (dy == 0 ? 0 : std::copysign(1.0, dy)) : std::copysign(1.0, dy);
  }
  const double len = std::hypot(dx, dy);
  if (!(len > 0)) return false;
  *at = CHART_POINT{cx, cy};
  *out_dir = CHART_POINT{dx / len, dy / len};
  return true;
}

void chart_edge_triangle(const CHART_POINT& at, const CHART_POINT& dir, int size, CHART_POINT tri[3]) {
  const double h = 0.5 * size;
  // Apex one unit inside the frame line, base further in.
  const CHART_POINT apex{at.x - dir.x, at.y - dir.y};
  const CHART_POINT base{apex.x - dir.x * size, apex.y - dir.y * size};
  tri[0] = apex;
  tri[1] = CHART_POINT{base.x - dir.y * h, base.y + dir.x * h};
  tri[2] = CHART_POINT{base.x + dir.y * h, base.y - dir.x * h};
}

namespace {

// Which cells of the plot area the segments pass through, with a
// summed-area table, so that a box is tested against every segment at once.
class SEGMENT_CELLS {
 public:
  static constexpr double kCell = 2;  // logical units

  SEGMENT_CELLS(const CHART_AREA& area, const std::vector<CHART_SEGMENT>& segments)
      : left_(area.left), bottom_(area.bottom) {
    if (segments.empty()) return;
    nx_ = std::max(1, static_cast<int>(std::ceil((area.right - area.left) / kCell)) + 1);
    ny_ = std::max(1, static_cast<int>(std::ceil((area.top - area.bottom) / kCell)) + 1);
    std::vector<unsigned char> hit(static_cast<size_t>(nx_) * ny_, 0);
    for (const CHART_SEGMENT& sg : segments) {
      const double len = std::hypot(sg.b.x - sg.a.x, sg.b.y - sg.a.y);
      if (!std::isfinite(len)) continue;
      const int steps = 1 + static_cast<int>(std::ceil(len / (0.25 * kCell)));
      for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const int cx = Cell(sg.a.x + t * (sg.b.x - sg.a.x) - left_, nx_);
        const int cy = Cell(sg.a.y + t * (sg.b.y - sg.a.y) - bottom_, ny_);
        hit[static_cast<size_t>(cy) * nx_ + cx] = 1;
      }
    }
    // sum_[(y + 1) * (nx + 1) + (x + 1)]: hits of cells (0..x, 0..y).
    sum_.assign(static_cast<size_t>(nx_ + 1) * (ny_ + 1), 0);
    for (int y = 0; y < ny_; ++y) {
      for (int x = 0; x < nx_; ++x) {
        sum_[At(x + 1, y + 1)] = hit[static_cast<size_t>(y) * nx_ + x] + sum_[At(x, y + 1)] + sum_[At(x + 1, y)] -
                                 sum_[At(x, y)];
      }
    }
  }
  // True when a segment passes through a cell the box overlaps.
  bool Meets(const CHART_BOX& b) const { return Count(b) > 0; }
  // How many cells the box overlaps that a segment passes through.
  int Count(const CHART_BOX& b) const {
    if (sum_.empty()) return 0;
    const int x0 = Cell(b.left - left_, nx_), x1 = Cell(b.right - left_, nx_);
    const int y0 = Cell(b.bottom - bottom_, ny_), y1 = Cell(b.top - bottom_, ny_);
    return sum_[At(x1 + 1, y1 + 1)] - sum_[At(x0, y1 + 1)] - sum_[At(x1 + 1, y0)] + sum_[At(x0, y0)];
  }

 private:
  static int Cell(double offset, int n) {
    const double c = std::floor(offset / kCell);
    if (!(c >= 0)) return 0;
    return c >= n - 1 ? n - 1 : static_cast<int>(c);
  }
  size_t At(int x, int y) const { return static_cast<size_t>(y) * (nx_ + 1) + x; }

  double left_ = 0, bottom_ = 0;
  int nx_ = 0, ny_ = 0;
  std::vector<int> sum_;
};

}  // namespace

bool chart_place_label(const CHART_AREA& area, double want_x, double want_y, double w, double h,
                       const std::vector<CHART_BOX>& taken, CHART_BOX* out,
                       const std::vector<CHART_SEGMENT>& segments,
                       const std::function<bool(const CHART_BOX&)>& allowed, double line_room) {
  constexpr double kInset = 2;   // units kept from the frame line
  constexpr double kStep = 4;    // ring spacing
  constexpr int kRings = 120;
  const double lo_x = area.left + kInset, hi_x = area.right - kInset - w;
  const double lo_y = area.bottom + kInset, hi_y = area.top - kInset - h;
  auto clamp = [](double v, double lo, double hi) { return hi < lo ? lo : std::min(std::max(v, lo), hi); };
  if (!std::isfinite(want_x)) want_x = lo_x;
  if (!std::isfinite(want_y)) want_y = lo_y;
  const double x0 = clamp(want_x, lo_x, hi_x), y0 = clamp(want_y, lo_y, hi_y);
  const SEGMENT_CELLS lines(area, segments);
  auto box_at = [w, h](double x, double y) { return CHART_BOX{x, y, x + w, y + h}; };
  auto free_at = [&](double x, double y) {
    if (x < lo_x - 1e-9 || x > hi_x + 1e-9 || y < lo_y - 1e-9 || y > hi_y + 1e-9) return false;
    const CHART_BOX b = box_at(x, y);
    for (const CHART_BOX& t : taken)
      if (chart_boxes_intersect(b, t)) return false;
    // Room around the box: an anti-aliased line beside it stays off it.
    if (lines.Meets(CHART_BOX{b.left - line_room, b.bottom - line_room, b.right + line_room, b.top + line_room}))
      return false;
    return !allowed || allowed(b);
  };
  if (free_at(x0, y0)) {
    *out = box_at(x0, y0);
    return true;
  }
  for (int r = 1; r <= kRings; ++r) {
    // The candidates of one ring, nearest first: the square ring of
    // half-side r steps, walked from the middle of each side outward.
    double best_d = 0;
    bool found = false;
    CHART_POINT best{};
    for (int k = -r; k <= r; ++k) {
      const CHART_POINT c[4] = {{x0 + k * kStep, y0 + r * kStep}, {x0 + k * kStep, y0 - r * kStep},
                                {x0 + r * kStep, y0 + k * kStep}, {x0 - r * kStep, y0 + k * kStep}};
      for (int i = 0; i < 4; ++i) {
        const double d = std::hypot(c[i].x - x0, c[i].y - y0);
        if ((!found || d < best_d) && free_at(c[i].x, c[i].y)) {
          found = true;
          best_d = d;
          best = c[i];
        }
      }
    }
    if (found) {
      *out = box_at(best.x, best.y);
      return true;
    }
  }
  *out = box_at(x0, y0);
  return false;
}

namespace {

// A boundary without repeated or unusable points.
std::vector<CHART_POINT> clean_boundary(const std::vector<CHART_POINT>& line) {
  std::vector<CHART_POINT> v;
  v.reserve(line.size());
  for (const CHART_POINT& q : line) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    if (!v.empty() && v.back().x == q.x && v.back().y == q.y) continue;
    v.push_back(q);
  }
  return v;
}

// chart_boundary_side on a cleaned line.
int clean_boundary_side(const std::vector<CHART_POINT>& v, const CHART_POINT& p, bool extend_start,
                        bool extend_end) {
  if (v.size() < 2 || !std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
  const bool closed = v.size() >= 3 && v.front().x == v.back().x && v.front().y == v.back().y;
  const size_t last = v.size() - 2;  // index of the last segment
  const bool ray_start = extend_start && !closed, ray_end = extend_end && !closed;
  double best = HUGE_VAL, best_t = 0;
  size_t seg = 0;
  for (size_t i = 0; i <= last; ++i) {
    const double dx = v[i + 1].x - v[i].x, dy = v[i + 1].y - v[i].y;
    const double t = ((p.x - v[i].x) * dx + (p.y - v[i].y) * dy) / (dx * dx + dy * dy);
    const double lo = (i == 0 && ray_start) ? -HUGE_VAL : 0.0;
    const double hi = (i == last && ray_end) ? HUGE_VAL : 1.0;
    const double tc = std::min(hi, std::max(lo, t));
    const double ex = p.x - (v[i].x + tc * dx), ey = p.y - (v[i].y + tc * dy);
    const double d2 = ex * ex + ey * ey;
    if (d2 < best) {
      best = d2;
      best_t = t;
      seg = i;
    }
  }
  auto sign = [](double s) { return s > 1e-9 ? 1 : (s < -1e-9 ? -1 : 0); };
  auto cross = [&p](const CHART_POINT& a, const CHART_POINT& b) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  // Beyond an end: on the ray of an extended one, else no side.
  if (seg == 0 && best_t < 0 && !closed) return ray_start ? sign(cross(v[0], v[1])) : 0;
  if (seg == last && best_t > 1 && !closed) return ray_end ? sign(cross(v[last], v[last + 1])) : 0;
  // Nearest to a corner: the side of both segments' left normals together
  // (on a closed line the first point is the corner of the last and the
  // first segment).
  size_t k = v.size(), before = 0, after = 0;
  if (best_t <= 0 && (seg > 0 || closed)) {
    k = seg;
    before = seg > 0 ? seg - 1 : last;
    after = seg;
  } else if (best_t >= 1 && (seg < last || closed)) {
    k = seg + 1;
    before = seg;
    after = seg < last ? seg + 1 : 0;
  }
  if (k == v.size()) return sign(cross(v[seg], v[seg + 1]));
  const CHART_POINT c = v[k];
  const double ax = v[before + 1].x - v[before].x, ay = v[before + 1].y - v[before].y, la = std::hypot(ax, ay);
  const double bx = v[after + 1].x - v[after].x, by = v[after + 1].y - v[after].y, lb = std::hypot(bx, by);
  const double nx = -ay / la - by / lb, ny = ax / la + bx / lb;
  if (std::hypot(nx, ny) < 1e-9) return sign(cross(v[before], v[before + 1]));  // the line turns back on itself
  return sign((p.x - c.x) * nx + (p.y - c.y) * ny);
}

}  // namespace

int chart_boundary_side(const std::vector<CHART_POINT>& line, const CHART_POINT& p, bool extend_start,
                        bool extend_end) {
  return clean_boundary_side(clean_boundary(line), p, extend_start, extend_end);
}

std::vector<CHART_FREE_ENDS> chart_boundary_free_ends(const std::vector<std::vector<CHART_POINT>>& lines,
                                                      double reach) {
  auto distance_to = [](const std::vector<CHART_POINT>& l, const CHART_POINT& p, size_t skip_from, size_t skip_to) {
    double best = HUGE_VAL;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      if (i >= skip_from && i < skip_to) continue;
      const double dx = l[i + 1].x - l[i].x, dy = l[i + 1].y - l[i].y, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::min(1.0, std::max(0.0, ((p.x - l[i].x) * dx + (p.y - l[i].y) * dy) / len2)) : 0;
      best = std::min(best, std::hypot(p.x - (l[i].x + t * dx), p.y - (l[i].y + t * dy)));
    }
    return best;
  };
  std::vector<CHART_FREE_ENDS> out(lines.size());
  for (size_t a = 0; a < lines.size(); ++a) {
    const std::vector<CHART_POINT>& l = lines[a];
    if (l.size() < 2) continue;
    const CHART_POINT ends[2] = {l.front(), l.back()};
    bool free_end[2] = {true, true};
    for (int e = 0; e < 2; ++e) {
      for (size_t b = 0; b < lines.size() && free_end[e]; ++b) {
        if (b == a) {
          // The line's own far end (a closed line), its own segments away from this end.
          const CHART_POINT other = e == 0 ? l.back() : l.front();
          if (std::hypot(other.x - ends[e].x, other.y - ends[e].y) <= reach) free_end[e] = false;
          continue;
        }
        if (distance_to(lines[b], ends[e], 0, 0) <= reach) free_end[e] = false;
      }
    }
    out[a].start = free_end[0];
    out[a].end = free_end[1];
  }
  return out;
}

namespace {

// A word with its punctuation around it taken off.
std::string bare_word(const std::string& word) {
  const size_t first = word.find_first_not_of("([");
  const size_t last = word.find_last_not_of(",;:.)]");
  if (first == std::string::npos || last == std::string::npos || last < first) return "";
  return word.substr(first, last - first + 1);
}

// Whether a word is a number ("25", "+0.0044", "4.4e-6", "1000,") or a
// run of two numbers ("0-40", "18000-20000").
bool number_word(const std::string& word) {
  const std::string b = bare_word(word);
  if (b.empty() || !std::isdigit(static_cast<unsigned char>(b.back()))) return false;
  const char* text = b.c_str();
  char* end = nullptr;
  std::strtod(text, &end);
  if (end == text) return false;
  if (*end == '-' && end[1] != '\0') {
    const char* second = end + 1;
    std::strtod(second, &end);
    if (end == second) return false;
  }
  return *end == '\0';
}

// Whether a word is a unit ("s", "s)", "m/s,", "1/s", "km", "%"): one of
// the units the charts write, or a short quotient of them.
bool unit_word(const std::string& word) {
  static const char* const kUnits[] = {"s",   "ms", "min", "h",  "m",  "km",  "ft", "kt", "kts", "kg",
                                       "N",   "kN", "deg", "rad", "Pa", "hPa", "K",  "%",  "g"};
  const std::string b = bare_word(word);
  if (b.empty() || number_word(b)) return false;
  for (const char* u : kUnits)
    if (b == u) return true;
  if (b.size() > 7 || b.find('/') == std::string::npos) return false;
  for (char c : b)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '^') return false;
  return true;
}

// The words of a line, a number and the unit after it kept as one, and a
// name, "=" and the value given it ("H = 17000 m"); each with the blanks
// that stand before it in the line.
struct LINE_WORD {
  std::string blanks, word;
};
std::vector<LINE_WORD> unbroken_words(const std::string& line) {
  std::vector<LINE_WORD> words;
  std::string last;         // the word before, as written
  bool joins_next = false;  // it was "=": the value stays with its name
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string blanks = line.substr(at, start - at), word = line.substr(start, end - start);
    at = end;
    const bool keep = word == "=" || joins_next || (number_word(last) && unit_word(word));
    if (!words.empty() && keep)
      words.back().word += blanks + word;
    else
      words.push_back({blanks, word});
    joins_next = word == "=";
    last = word;
  }
  return words;
}

}  // namespace

std::vector<std::string> chart_wrap_lines(const std::vector<std::string>& lines, double max_w,
                                          const std::function<double(const std::string&)>& width) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (width(line) <= max_w) {
      out.push_back(line);
      continue;
    }
    // Where the line is broken its blanks go; within a line they stay.
    std::string cur;
    for (const LINE_WORD& w : unbroken_words(line)) {
      const std::string joined = cur.empty() ? w.word : cur + w.blanks + w.word;
      if (!cur.empty() && width(joined) > max_w) {
        out.push_back(cur);
        cur = w.word;
      } else {
        cur = joined;
      }
    }
    out.push_back(cur);
  }
  return out;
}

CHART_MARKER_SHAPE chart_marker_shape(int marker, int x, int y, int size) {
  CHART_MARKER_SHAPE s;
  const int h = size / 2;
  auto put = [&s](double px, double py) { s.vertex[s.count++] = CHART_POINT{px, py}; };
  switch (marker) {
    case 1:
      s.kind = CHART_MARKER_SHAPE::LOOP;
      for (int i = 0; i < 20; ++i) {
        const double a = 2.0 * M_PI * i / 20.0;
        put(x + h * std::cos(a), y + h * std::sin(a));
      }
      break;
    case 2:
      s.kind = CHART_MARKER_SHAPE::LOOP;
      put(x - h, y - h);
      put(x + h, y - h);
      put(x + h, y + h);
      put(x - h, y + h);
      break;
    case 3: {
      s.kind = CHART_MARKER_SHAPE::LOOP;
      const double t = size * std::sqrt(3.0) / 6.0;
      put(x, y + std::trunc(2 * t));
      put(x - h, y - std::trunc(t));
      put(x + h, y - std::trunc(t));
      break;
    }
    case 4:
      s.kind = CHART_MARKER_SHAPE::LINES;
      s.line_width = 2;
      put(x - h, y);
      put(x + h, y);
      put(x, y - h);
      put(x, y + h);
      break;
    case 5:
      s.kind = CHART_MARKER_SHAPE::LINES;
      put(x - h, y);
      put(x + h, y);
      break;
    default:
      break;
  }
  return s;
}

int chart_longest_name(int n, const char* const* names) {
  int longest = 0;
  if (!names) return 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, text_length(names[i]));
  return longest;
}

CHART_LEGEND_BOX chart_legend_box(const CHART_AREA& area, int n, int longest, float text_width) {
  CHART_LEGEND_BOX b;
  // Names start 50 units into the box; they keep 5 units from its frame.
  const float width = std::max(60 + 7.5f * longest, 55 + text_width);
  b.left = std::min(area.right - 125, area.right - width);
  b.top = area.top - 20;
  b.bottom = b.top - 10 - 15.0f * n;
  b.right = b.left + width;
  b.first_row_y = b.top - 10;
  b.line_x0 = b.left + 10;
  b.line_x1 = b.left + 40;
  b.marker_x = b.left + 25;
  b.text_dy = 5;
  return b;
}

CHART_LEGEND_BOX chart_legend_more_rows(const CHART_LEGEND_BOX& wanted, int more, float width) {
  constexpr float kRow = 15;
  CHART_LEGEND_BOX b = wanted;
  b.bottom -= kRow * std::max(more, 0);
  const float grow = width - (wanted.right - wanted.left);
  if (grow > 0) {
    b.left -= grow;
    b.line_x0 -= grow;
    b.line_x1 -= grow;
    b.marker_x -= grow;
  }
  return b;
}

CHART_LEGEND_BOX chart_fit_legend(const CHART_AREA& area, const CHART_LEGEND_BOX& box, int n) {
  constexpr float kRow = 15;
  CHART_LEGEND_BOX b = box;
  b.column_width = box.right - box.left;
  b.columns = 1;
  b.rows = n;
  b.shown = n;
  if (n <= 0) return b;
  // Rows of one column down to the inset above the frame's bottom: the box
  // ends one row height below its last row.
  const float room = box.first_row_y - (area.bottom + kChartLegendInset);
  const int fit = std::max(1, static_cast<int>(std::floor(room / kRow)));
  if (n <= fit) return b;
  // Columns side by side that end at the box's right edge, keep the inset
  // from the frame's left and leave at least half the plot to the curves.
  const float across =
      std::min(box.right - (area.left + kChartLegendInset), 0.5f * static_cast<float>(area.right - area.left));
  const int most = b.column_width > 0 ? std::max(1, static_cast<int>(std::floor(across / b.column_width))) : 1;
  const int wanted = (n + fit - 1) / fit;
  if (wanted <= most) {
    b.columns = wanted;
    b.rows = (n + wanted - 1) / wanted;
  } else {
    // One line under the columns names the rest.
    b.columns = most;
    b.rows = std::max(1, fit - 1);
    b.shown = std::min(n, b.columns * b.rows);
  }
  const float shift = b.column_width * static_cast<float>(b.columns - 1);
  b.left -= shift;
  b.line_x0 -= shift;
  b.line_x1 -= shift;
  b.marker_x -= shift;
  const int lines = b.rows + (b.shown < n ? 1 : 0);
  b.bottom = b.first_row_y - kRow * static_cast<float>(lines);
  return b;
}

std::string chart_legend_rest(int n, int shown, const char* const* names) {
  const int rest = n - shown;
  if (rest <= 0) return "";
  std::string text = "+" + std::to_string(rest) + " more";
  const auto trimmed = [](const char* s) {
    std::string t = s ? s : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  if (!names) return text;
  const std::string first = trimmed(names[shown]), last = trimmed(names[n - 1]);
  if (first.empty()) return text;
  text += ": " + first;
  if (rest > 1 && !last.empty()) text += " ... " + last;
  return text;
}

CHART_LEGEND_BOX chart_legend_rows(const CHART_LEGEND_BOX& box, int n, int shown) {
  constexpr float kRow = 15;
  CHART_LEGEND_BOX b = box;
  b.column_width = box.right - box.left;
  b.columns = 1;
  b.shown = std::max(1, std::min(n, shown));
  b.rows = b.shown;
  const int lines = b.rows + (b.shown < n ? 1 : 0);
  b.bottom = b.first_row_y - kRow * static_cast<float>(lines);
  return b;
}

CHART_LEGEND_BOX chart_move_legend(const CHART_LEGEND_BOX& box, double left, double bottom) {
  const float dx = static_cast<float>(left) - box.left, dy = static_cast<float>(bottom) - box.bottom;
  CHART_LEGEND_BOX b = box;
  b.left += dx;
  b.right += dx;
  b.line_x0 += dx;
  b.line_x1 += dx;
  b.marker_x += dx;
  b.top += dy;
  b.bottom += dy;
  b.first_row_y += dy;
  return b;
}

CHART_LEGEND_BOX chart_legend_grid(const CHART_LEGEND_BOX& wanted, int n, int shown, int columns,
                                   float column_width, float rest_width) {
  CHART_LEGEND_BOX b = wanted;
  b.shown = std::max(1, std::min(n, shown));
  b.columns = std::max(1, std::min(columns, b.shown));
  b.rows = (b.shown + b.columns - 1) / b.columns;
  b.column_width = column_width;
  const float width = std::max(column_width * static_cast<float>(b.columns), b.shown < n ? rest_width : 0.0f);
  b.right = wanted.right;
  b.left = wanted.right - width;
  b.line_x0 = b.left + (wanted.line_x0 - wanted.left);
  b.line_x1 = b.left + (wanted.line_x1 - wanted.left);
  b.marker_x = b.left + (wanted.marker_x - wanted.left);
  const int lines = b.rows + (b.shown < n ? 1 : 0);
  b.bottom = b.first_row_y - b.row_h * static_cast<float>(lines);
  b.rest.clear();
  return b;
}

CHART_LEGEND_BOX chart_legend_in_lines(const CHART_LEGEND_BOX& wanted,
                                       const std::vector<std::vector<std::string>>& name_lines,
                                       const std::function<double(const std::string&)>& width) {
  const int n = static_cast<int>(name_lines.size());
  CHART_LEGEND_BOX b = chart_legend_grid(wanted, n, n, 1, 0, 0);
  double widest = 0;
  int lines = 0;
  for (const std::vector<std::string>& own : name_lines) {
    b.name_lines.push_back(own);
    for (const std::string& l : own) widest = std::max(widest, width(l));
    lines += static_cast<int>(own.size());
  }
  const float name_x = wanted.line_x1 + 10 - wanted.left;
  b.column_width = name_x + 5 + static_cast<float>(widest);
  b.left = b.right - b.column_width;
  b.line_x0 = b.left + (wanted.line_x0 - wanted.left);
  b.line_x1 = b.left + (wanted.line_x1 - wanted.left);
  b.marker_x = b.left + (wanted.marker_x - wanted.left);
  b.bottom = b.first_row_y - b.row_h * static_cast<float>(lines);
  return b;
}

std::vector<int> chart_distinct_stipples(const std::vector<int>& colours, const std::vector<int>& stipples,
                                         const std::vector<int>& markers, const std::vector<std::string>& names) {
  // Patterns other than the curves' own: each a dash rhythm of its own.
  static const int kPatterns[] = {0xFFFF, 0x0FF0, 0xF0F0, 0xFF18, 0x3333, 0xFFF0, 0xF33F, 0xC0C0};
  const size_t n = std::min({colours.size(), stipples.size(), markers.size(), names.size()});
  std::vector<int> out(stipples.begin(), stipples.begin() + static_cast<std::ptrdiff_t>(n));
  using KEY = std::tuple<int, int, int>;  // colour, marker, pattern as drawn
  const auto key = [&](size_t i, int stipple) {
    return KEY{colours[i], markers[i], dash_from_start(static_cast<unsigned short>(stipple))};
  };
  std::map<KEY, std::set<std::string>> asked, drawn;
  std::vector<std::string> name(n);
  for (size_t i = 0; i < n; ++i) {
    name[i] = without_end_blanks(names[i]);
    if (stipples[i] != 0) asked[key(i, stipples[i])].insert(name[i]);
  }
  const auto other_name = [](const std::map<KEY, std::set<std::string>>& m, const KEY& k, const std::string& own) {
    const auto it = m.find(k);
    if (it == m.end()) return false;
    return it->second.size() > 1 || (it->second.size() == 1 && *it->second.begin() != own);
  };
  for (size_t i = 0; i < n; ++i) {
    if (stipples[i] == 0) continue;
    if (other_name(drawn, key(i, stipples[i]), name[i])) {
      for (int p : kPatterns) {
        const KEY k = key(i, p);
        if (other_name(drawn, k, name[i]) || other_name(asked, k, name[i])) continue;
        out[i] = p;
        break;
      }
    }
    drawn[key(i, out[i])].insert(name[i]);
  }
  return out;
}

float chart_legend_row_y(const CHART_LEGEND_BOX& box, int i) {
  if (!box.name_lines.empty()) {
    int above = 0;
    for (int k = 0; k < i && k < static_cast<int>(box.name_lines.size()); ++k)
      above += static_cast<int>(box.name_lines[k].size());
    return box.first_row_y - box.row_h * static_cast<float>(above);
  }
  const int rows = box.rows > 0 ? box.rows : 1;
  return box.first_row_y - box.row_h * static_cast<float>(i % rows);
}

float chart_legend_row_x0(const CHART_LEGEND_BOX& box, int i) {
  if (!box.name_lines.empty() || box.rows <= 0) return box.line_x0;
  return box.line_x0 + box.column_width * static_cast<float>(i / box.rows);
}

float chart_legend_rest_y(const CHART_LEGEND_BOX& box) { return box.first_row_y - box.row_h * box.rows; }

CHART_LEGEND_BOX chart_legend_font(const CHART_LEGEND_BOX& wanted, int font_size) {
  CHART_LEGEND_BOX b = wanted;
  const float share = static_cast<float>(font_size) / static_cast<float>(wanted.font_size);
  b.font_size = font_size;
  b.row_h = std::round(wanted.row_h * share);
  b.text_dy = static_cast<int>(std::lround(wanted.text_dy * share));
  return b;
}

std::string chart_legend_rest_within(int n, int shown, const char* const* names, double max_width,
                                     const std::function<double(const std::string&)>& width) {
  if (n - shown <= 0) return "";
  const std::string count = chart_legend_rest(n, shown, nullptr);
  if (!names) return count;
  std::vector<std::string> rest;
  for (int i = shown; i < n; ++i) {
    std::string t = names[i] ? names[i] : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    if (t.empty()) return count;
    rest.push_back(t);
  }
  std::string all = count + ": ";
  for (size_t i = 0; i < rest.size(); ++i) all += (i ? ", " : "") + rest[i];
  if (width(all) <= max_width) return all;
  const std::string ends = chart_legend_rest(n, shown, names);
  if (rest.size() > 2 && width(ends) <= max_width) return ends;
  return count;
}

// ----------------------------------------------------------------- widget

WYKRES::WYKRES(int x, int y, int w, int h, const char* label) : Fl_Gl_Window(x, y, w, h, label) {
  initial_w = w;
  initial_h = h;
  logical_w = kChartLogicalWidth;
  logical_h = kChartLogicalHeight;
  marker_size = kChartMarkerSize;
  mode(FL_DOUBLE | FL_RGB | FL_DEPTH);
}

WYKRES::~WYKRES() { FreeTarget(); }

void WYKRES::FreeTarget() {
  if (fbo_ && shown() && context() && context() == fbo_context_) {
    make_current();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_buffer_);
  }
  fbo_ = colour_buffer_ = 0;
  fbo_context_ = nullptr;
  painted_ops_ = 0;
}

void WYKRES::hide() {
  FreeTarget();
  Fl_Gl_Window::hide();
}

void WYKRES::flush() {
  // A read-back may have left the picture bound for reading; the toolkit
  // selects the window's own buffers before it calls draw().
  if (context() && fbo_) {
    make_current();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  Fl_Gl_Window::flush();
}

void WYKRES::Reset() {
  x_scale = y_scale = 0;
  x_origin = y_origin = 0;
  plot_left = plot_bottom = plot_right = plot_top = 0;
  logical_w = kChartLogicalWidth;
  logical_h = kChartLogicalHeight;
  marker_size = kChartMarkerSize;
  x_log = y_log = 0;
  x_usable_ = y_usable_ = true;
  mode(FL_DOUBLE | FL_RGB | FL_DEPTH);
}

void WYKRES::Record(std::function<void()> op) {
  if (ops_.empty()) {
    ops_w_ = w();
    ops_h_ = h();
  }
  ops_.push_back(std::move(op));
}

void WYKRES::RecordVertices(unsigned mode, std::vector<CHART_POINT> vertices) {
  if (vertices.empty()) return;
  Record([mode, v = std::move(vertices)] {
    glBegin(mode);
    for (const CHART_POINT& p : v) glVertex2d(p.x, p.y);
    glEnd();
  });
}

void WYKRES::RecordStipple(bool on, unsigned short pattern) {
  Record([on, pattern] {
    glLineStipple(1, pattern);
    if (on) {
      glEnable(GL_LINE_STIPPLE);
    } else {
      glDisable(GL_LINE_STIPPLE);
    }
  });
}

void WYKRES::RecordLineWidth(float width) {
  Record([width] { glLineWidth(width); });
}

// Context current. Creates the off-screen picture for the widget's present
// size when there is none (a new context, a first showing or a resize);
// true when a new picture was made (it starts light grey).
bool WYKRES::EnsureTarget() {
  const int w = std::max(1, this->w()), h = std::max(1, this->h());
  if (fbo_ && fbo_context_ == context() && fbo_w_ == w && fbo_h_ == h) return false;
  if (fbo_ && fbo_context_ == context()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_buffer_);
  }
  // Names made in another (destroyed) context are forgotten, not deleted.
  fbo_ = colour_buffer_ = 0;
  fbo_context_ = context();
  fbo_w_ = w;
  fbo_h_ = h;
  if (framebuffer_objects_available()) {
    glGenRenderbuffers(1, &colour_buffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_buffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_buffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(1, &colour_buffer_);
      fbo_ = colour_buffer_ = 0;
    }
  }
  return true;
}

bool WYKRES::PictureCurrent() const {
  return fbo_ && fbo_context_ == context() && fbo_w_ == std::max(1, w()) && fbo_h_ == std::max(1, h()) &&
         painted_ops_ == ops_.size();
}

// Context current. Paints the recorded drawing not yet in the picture: all
// of it into a new picture (or into the back buffer where there are no
// framebuffer objects), else only what was recorded since the last paint.
void WYKRES::PaintPicture() {
  const bool fresh = EnsureTarget() || !fbo_;
  if (fresh) {
    // What was recorded for another size (the widget was resized since) is
    // laid out for that size: the new picture starts empty, as a picture of
    // the new size.
    painted_ops_ = ops_w_ == w() && ops_h_ == h() ? 0 : ops_.size();
    if (!fbo_) painted_ops_ = 0;
  }
  if (fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  } else {
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
  }
  glViewport(0, 0, std::max(1, w()), std::max(1, h()));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, logical_w, 0, logical_h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (fresh) {
    const CHART_RGB c = kPalette[kStartColour];
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  for (size_t i = painted_ops_; i < ops_.size(); ++i) ops_[i]();
  painted_ops_ = ops_.size();
  glFlush();
}

bool WYKRES::MakeCurrentTarget() {
  if (!shown()) return false;
  FinishPicture();
  if (!PictureCurrent() && visible_r()) {
    // The paint request brings the picture up to date.
    redraw();
    Fl::flush();
  }
  if (!shown()) return false;
  make_current();
  if (!context()) return false;
  // Shown but not mapped (a hidden tab): no paint request reaches the
  // window, so the picture is brought up to date here, with its context.
  if (!PictureCurrent()) PaintPicture();
  if (fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  } else {
    glReadBuffer(GL_BACK);
  }
  glViewport(0, 0, std::max(1, w()), std::max(1, h()));
  return true;
}

void WYKRES::draw() {
  if (!context()) return;
  FinishPicture();
  PaintPicture();
  if (fbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, fbo_w_, fbo_h_, 0, 0, fbo_w_, fbo_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void WYKRES::BeginFrame(int colour) {
  if (!shown()) return;
  CHART_RGB c{color[0], color[1], color[2]};
  chart_palette(colour, &c);
  background_color = colour;
  NewPictureState();
  // A new picture: what was recorded before is dropped and painted over.
  ops_.clear();
  painted_ops_ = 0;
  Record([c] {
    glClearColor(c.r, c.g, c.b, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  });
}

void WYKRES::NewPictureState() {
  outside_points_ = 0;
  note_painted_for_ = 0;
  notes_painted_ = 0;
  note_box_ = CHART_BOX{};
  legend_box_ = CHART_BOX{};
  legend_layout_ = CHART_LEGEND_BOX{};
  legend_names_.clear();
  legend_samples_.clear();
  lines_in_legend_.clear();
  notes_.clear();
  pending_labels_.clear();
  label_boxes_.clear();
  taken_boxes_.clear();
  point_boxes_.clear();
  legend_boxes_.clear();
  pending_legends_.clear();
  edge_mark_boxes_.clear();
  queued_.clear();
  drawn_segments_.clear();
  data_segments_.clear();
  legend_over_boundaries_ = false;
  boundary_lines_.clear();
  boundary_styles_.clear();
  placed_.clear();
  edge_marks_.clear();
}

void WYKRES::SetColor(int colour) {
  CHART_RGB c;
  if (!chart_palette(colour, &c)) return;
  color[0] = c.r;
  color[1] = c.g;
  color[2] = c.b;
}

void WYKRES::SetRGB(float r, float g, float b) {
  color[0] = r;
  color[1] = g;
  color[2] = b;
}

void WYKRES::ApplyColor() {
  const float r = color[0], g = color[1], b = color[2];
  Record([r, g, b] { glColor3f(r, g, b); });
}

void WYKRES::UseColor(int colour) {
  SetColor(colour);
  ApplyColor();
}

void WYKRES::SetClearColor(int colour) {
  SetColor(colour);
  const float r = color[0], g = color[1], b = color[2];
  Record([r, g, b] { glClearColor(r, g, b, 1.0f); });
}

CHART_AXIS WYKRES::XAxis() const {
  CHART_AXIS a;
  a.log = x_log;
  a.origin = x_origin;
  a.scale = x_scale;
  a.edge = plot_left;
  a.far_edge = plot_right;
  a.usable = x_usable_;
  return a;
}

CHART_AXIS WYKRES::YAxis() const {
  CHART_AXIS a;
  a.log = y_log;
  a.origin = y_origin;
  a.scale = y_scale;
  a.edge = plot_bottom;
  a.far_edge = plot_top;
  a.usable = y_usable_;
  return a;
}

// Text with its baseline starting at logical (x, y), in the current colour.
// The mask is rendered now; it is painted with the picture.
void WYKRES::DrawText(const char* text, double x, double y, int font, int size) {
  if (!text || !*text || size < 1) return;
  if (font < 0 || font > 15) font = FL_HELVETICA;
  std::shared_ptr<const TEXT_MASK> mask = text_masks().Get(text, font, size);
  if (!mask) return;
  const unsigned char r = static_cast<unsigned char>(std::lround(color[0] * 255));
  const unsigned char g = static_cast<unsigned char>(std::lround(color[1] * 255));
  const unsigned char b = static_cast<unsigned char>(std::lround(color[2] * 255));
  Record([this, mask, r, g, b, x, y] {
    std::vector<unsigned char> rgba(static_cast<size_t>(mask->w) * mask->h * 4);
    for (size_t i = 0; i < mask->coverage.size(); ++i) {
      rgba[4 * i] = r;
      rgba[4 * i + 1] = g;
      rgba[4 * i + 2] = b;
      rgba[4 * i + 3] = mask->coverage[i];
    }
    const int px = static_cast<int>(std::floor(static_cast<double>(x) * w() / logical_w));
    const int py = static_cast<int>(std::floor(static_cast<double>(y) * h() / logical_h));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glWindowPos2i(px - 1, py - mask->descent);
    glDrawPixels(mask->w, mask->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  });
}

void WYKRES::DrawAxisTicks(const CHART_AXIS& axis, bool is_x, double min, double step, double range,
                           int label_width, int decimals, int font_size, int text_colour,
                           const CHART_BOX& keep_clear) {
  CHART_TICKS ticks;
  if (!chart_ticks(axis, min, step, range, label_width, decimals, &ticks)) return;
  const int left = static_cast<int>(std::trunc(plot_left));
  const int bottom = static_cast<int>(std::trunc(plot_bottom));
  const bool grid = is_x ? x_grid != 0 : y_grid != 0;
  char label[kLabelBuffer];
  // The labels' ascent and descent are the font's, the same for every label.
  double ascent = 0, descent = 0;
  {
    double unused_width;
    MeasureText("0", FL_HELVETICA, font_size, &unused_width, &ascent, &descent);
  }
  const auto label_box = [&](const CHART_MAJOR_TICK& t, int lx, int ly) {
    chart_format_label(label, sizeof label, t.value, t.width, t.decimals);
    double tw, ta, td;
    MeasureText(label, FL_HELVETICA, font_size, &tw, &ta, &td);
    return CHART_BOX{lx - 1.0, ly - td, lx + tw, ly + ta};
  };
  // An X label ends inside the chart however large its text is against it.
  const auto label_x = [&](const CHART_MAJOR_TICK& t) {
    if (!is_x) return left - 8 * label_width - 4;
    const int lx = chart_x_label_x(t.pos, t.prev_width, t.width, logical_w);
    const CHART_BOX box = label_box(t, lx, 0);
    return std::min(lx, static_cast<int>(std::floor(logical_w - 2 - (box.right - lx))));
  };
  // Every tick keeps its label. Where the X caption would cover one (text
  // large against a small chart), the whole row of X labels rises clear of
  // the caption, short of the tick marks; a Y label the Y caption would
  // cover moves down beside its tick. Only a label that cannot move far
  // enough is left out: the caption says what the axis is, the neighbouring
  // labels its scale.
  int x_row = bottom - 18 - font_size;
  if (is_x) {
    bool covered = false;
    for (const CHART_MAJOR_TICK& t : ticks.majors)
      covered = covered || chart_boxes_intersect(label_box(t, label_x(t), x_row), keep_clear);
    const int raised = static_cast<int>(std::ceil(keep_clear.top + descent + 1));
    if (covered && raised > x_row && raised + ascent <= bottom - 7) x_row = raised;
  }
  for (const CHART_MAJOR_TICK& t : ticks.majors) {
    UseColor(axis_color);
    if (is_x) {
      RecordVertices(GL_LINES, {{double(t.pos), bottom - 6.0}, {double(t.pos), plot_bottom}});
    } else {
      RecordVertices(GL_LINES, {{left - 5.0, double(t.pos)}, {plot_left, double(t.pos)}});
    }
    if (grid) {
      RecordStipple(true, kGridStipple);
      if (is_x) {
        RecordVertices(GL_LINES, {{double(t.pos), plot_bottom}, {double(t.pos), plot_top}});
      } else {
        RecordVertices(GL_LINES, {{plot_left, double(t.pos)}, {plot_right, double(t.pos)}});
      }
      RecordStipple(true, kSolid);
    }
    UseColor(text_colour);
    const int lx = label_x(t);
    int ly = is_x ? x_row : t.pos - 4;
    CHART_BOX box = label_box(t, lx, ly);
    if (!is_x && chart_boxes_intersect(box, keep_clear)) {
      // Lowered until its top clears the caption, its top still level
      // with its tick at the least.
      const int lowered = static_cast<int>(std::floor(keep_clear.bottom - ascent - 1));
      if (lowered + ascent >= t.pos) {
        ly = lowered;
        box = label_box(t, lx, ly);
      }
    }
    if (!chart_boxes_intersect(box, keep_clear)) DrawText(label, lx, ly, FL_HELVETICA, font_size);
    UseColor(axis_color);
  }
  UseColor(axis_color);
  std::vector<CHART_POINT> minor;
  minor.reserve(2 * ticks.minors.size());
  for (int m : ticks.minors) {
    if (is_x) {
      minor.push_back({double(m), bottom - 3.0});
      minor.push_back({double(m), plot_bottom});
    } else {
      minor.push_back({left - 2.0, double(m)});
      minor.push_back({plot_left, double(m)});
    }
  }
  RecordVertices(GL_LINES, std::move(minor));
}

void WYKRES::DrawAxes(double x_min, double y_min, double x_step, double y_step, double x_range, double y_range,
                      const char* x_caption, const char* y_caption, const char* upper_caption,
                      const char* lower_caption, int x_decimals, int y_decimals, int x_label_width,
                      int y_label_width, int axis_colour, int text_colour) {
  if (!shown()) return;
  const int fs = chart_font_size(w(), h());
  axis_color = axis_colour;
  // Decade labels of a logarithmic y axis may be longer than the caller's
  // width; the plot area and the labels make room for the longest.
  if (y_log) y_label_width = std::max(y_label_width, chart_log_label_width(y_min, y_range));
  CHART_AREA area = chart_plot_area(logical_w, logical_h, y_label_width, fs);
  const auto caption_width = [this, fs](const char* text) {
    double cw = 0, ca = 0, cd = 0;
    MeasureText(text, FL_HELVETICA, fs, &cw, &ca, &cd);
    return cw;
  };
  CHART_CAPTIONS c =
      chart_caption_positions(area, logical_w, logical_h, caption_width(x_caption), caption_width(y_caption),
                              caption_width(upper_caption), caption_width(lower_caption));
  // The note under the plot, broken into lines where it is long: the plot
  // rises by the room they need.
  lower_caption_ = chart_lower_caption(lower_caption, area, logical_h, c.x_x, fs,
                                       [this](const std::string& text, int size) {
                                         CHART_TEXT_SIZE t;
                                         MeasureText(text.c_str(), FL_HELVETICA, size, &t.w, &t.ascent, &t.descent);
                                         return t;
                                       });
  area.bottom = lower_caption_.plot_bottom;
  plot_left = area.left;
  plot_bottom = area.bottom;
  plot_right = area.right;
  plot_top = area.top;
  const CHART_AXIS xa = chart_axis(x_log, x_min, x_range, area.left, area.right);
  const CHART_AXIS ya = chart_axis(y_log, y_min, y_range, area.bottom, area.top);
  x_origin = xa.origin;
  y_origin = ya.origin;
  x_scale = xa.scale;
  y_scale = ya.scale;
  x_usable_ = xa.usable;
  y_usable_ = ya.usable;

  RecordStipple(false, kSolid);
  RecordLineWidth(1);
  UseColor(axis_colour);
  RecordVertices(GL_LINE_LOOP, {{area.left, area.bottom}, {area.left, area.top}, {area.right, area.top},
                                {area.right, area.bottom}});

  CHART_BOX y_caption_box{}, x_caption_box{};
  if (text_length(y_caption) > 0) {
    double cw, ca, cd;
    MeasureText(y_caption, FL_HELVETICA, fs, &cw, &ca, &cd);
    y_caption_box = CHART_BOX{c.y_x - 2.0, c.y_y - cd - 1, c.y_x + cw + 2, c.y_y + ca + 1};
  }
  if (text_length(x_caption) > 0) {
    double cw, ca, cd;
    MeasureText(x_caption, FL_HELVETICA, fs, &cw, &ca, &cd);
    // On a chart small against its text the caption's band reaches the
    // tick labels' row: the caption then sits on the chart's bottom edge,
    // and the labels rise what they still must (DrawAxisTicks).
    double lw, la, ld;
    MeasureText("0", FL_HELVETICA, fs, &lw, &la, &ld);
    const double row_bottom = std::trunc(area.bottom) - 18 - fs - ld;
    if (c.x_y + ca + 1 > row_bottom) c.x_y = std::min(c.x_y, static_cast<int>(std::ceil(cd + 1)));
    x_caption_box = CHART_BOX{c.x_x - 2.0, c.x_y - cd - 1, c.x_x + cw + 2, c.x_y + ca + 1};
  }
  x_caption_box_ = x_caption_box;

  RecordStipple(true, kSolid);
  DrawAxisTicks(YAxis(), false, y_min, y_step, y_range, y_label_width, y_decimals, fs, text_colour, y_caption_box);
  DrawAxisTicks(XAxis(), true, x_min, x_step, x_range, x_label_width, x_decimals, fs, text_colour, x_caption_box);

  UseColor(text_colour);
  DrawText(y_caption, c.y_x, c.y_y, FL_HELVETICA, fs);
  DrawText(x_caption, c.x_x, c.x_y, FL_HELVETICA, fs);
  const CHART_LOWER_CAPTION& note = lower_caption_;
  for (size_t i = 0; i < note.lines.size(); ++i)
    DrawText(note.lines[i].c_str(), note.x, note.first_y - static_cast<int>(i) * note.line_step, FL_HELVETICA,
             note.font_size);
  DrawText(upper_caption, c.upper_x, c.upper_y, FL_HELVETICA, fs);
  UseColor(axis_colour);
}

void WYKRES::DrawCurve(int n, const double* x, const double* y, int colour, int stipple, int style,
                       float width) {
  DrawCurvePoints(n, x, y, colour, stipple, style, width, true);
}

void WYKRES::ClipToPlot(bool on) {
  if (!on) {
    Record([] { glDisable(GL_SCISSOR_TEST); });
    return;
  }
  // The plot area in pixels of the picture as painted, the frame line
  // included.
  const double left = plot_left, right = plot_right, bottom = plot_bottom, top = plot_top;
  Record([this, left, right, bottom, top] {
    const double sx = static_cast<double>(w()) / logical_w, sy = static_cast<double>(h()) / logical_h;
    const int x0 = static_cast<int>(std::floor(left * sx)), x1 = static_cast<int>(std::ceil(right * sx));
    const int y0 = static_cast<int>(std::floor(bottom * sy)), y1 = static_cast<int>(std::ceil(top * sy));
    glScissor(x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1));
    glEnable(GL_SCISSOR_TEST);
  });
}

void WYKRES::MarkOutside(double lx, double ly) {
  ++outside_points_;
  CHART_POINT at, dir;
  if (!chart_edge_mark(PlotArea(), lx, ly, &at, &dir)) return;
  // One mark for points that land on the same spot of the frame.
  const std::pair<int, int> key{static_cast<int>(std::lround(at.x / 4)), static_cast<int>(std::lround(at.y / 4))};
  if (!edge_marks_.insert(key).second) return;
  CHART_POINT tri[3];
  chart_edge_triangle(at, dir, marker_size, tri);
  RecordVertices(GL_TRIANGLES, {tri[0], tri[1], tri[2]});
  // The legend keeps clear of the mark.
  edge_mark_boxes_.push_back(CHART_BOX{std::min({tri[0].x, tri[1].x, tri[2].x}), std::min({tri[0].y, tri[1].y, tri[2].y}),
                                       std::max({tri[0].x, tri[1].x, tri[2].x}),
                                       std::max({tri[0].y, tri[1].y, tri[2].y})});
}

void WYKRES::DrawCurvePoints(int n, const double* x, const double* y, int colour, int stipple, int style,
                             float width, bool count) {
  if (!shown() || n <= 0 || !x || !y) return;
  SetColor(colour);
  ApplyColor();
  ClipToPlot(true);
  const CHART_AXIS xa = XAxis(), ya = YAxis();
  const CHART_AREA area = PlotArea();
  if (style < 10) {
    RecordStipple(true, static_cast<unsigned short>(stipple));
    RecordLineWidth(width > 0 ? width : 1.0f);
    std::vector<CHART_POINT> segments;  // separate segments: the stipple restarts at every point
    segments.reserve(2 * static_cast<size_t>(n));
    CHART_POINT p{chart_position_truncated(xa, x[0]), chart_position_truncated(ya, y[0])};
    for (int i = 0; i < n; ++i) {
      const CHART_POINT next{chart_position(xa, x[i]), chart_position(ya, y[i])};
      CHART_POINT q = next;
      if (chart_clip_segment(area, &p, &q)) {
        segments.push_back(p);
        segments.push_back(q);
        drawn_segments_.push_back(CHART_SEGMENT{p, q});
        if (count) data_segments_.push_back(CHART_SEGMENT{p, q});
      }
      p = next;
    }
    RecordVertices(GL_LINES, std::move(segments));
    RecordLineWidth(1);
    RecordStipple(true, kSolid);
  }
  if (style % 10 > 0) DrawMarkers(style % 10, x, y, n);
  if (count && xa.usable && ya.usable) {
    RecordStipple(false, kSolid);
    const double h = marker_size / 2 + 1;
    for (int i = 0; i < n; ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) continue;
      double lx = chart_position(xa, x[i]), ly = chart_position(ya, y[i]);
      // No position on a logarithmic axis: below its low end.
      if (!std::isfinite(lx) && std::isfinite(x[i])) lx = -HUGE_VAL;
      if (!std::isfinite(ly) && std::isfinite(y[i])) ly = -HUGE_VAL;
      if (chart_point_inside(area, lx, ly)) {
        taken_boxes_.push_back(CHART_BOX{lx - h, ly - h, lx + h, ly + h});
        point_boxes_.push_back(taken_boxes_.back());
      } else {
        MarkOutside(lx, ly);
      }
    }
    RecordStipple(true, kSolid);
  }
  ClipToPlot(false);
}

void WYKRES::DrawBoundaryPoints(int n, const double* x, const double* y, int colour, int stipple, int style,
                                float width) {
  if (!shown()) return;
  // Every boundary keeps its number (line labels name it), even one with
  // no line to keep to.
  boundary_lines_.emplace_back();
  boundary_styles_.emplace_back(colour, stipple);
  if (n <= 0 || !x || !y) return;
  DrawCurvePoints(n, x, y, colour, stipple, style, width, false);
  if (style >= 10) return;  // markers only: no line to keep to
  const CHART_AXIS xa = XAxis(), ya = YAxis();
  if (!xa.usable || !ya.usable) return;
  std::vector<CHART_POINT> line;
  for (int i = 0; i < n; ++i) {
    const CHART_POINT q{chart_position(xa, x[i]), chart_position(ya, y[i])};
    if (std::isfinite(q.x) && std::isfinite(q.y)) line.push_back(q);
  }
  if (line.size() >= 2) boundary_lines_.back() = std::move(line);
}

std::vector<CHART_SEGMENT> WYKRES::BoundarySegments() const {
  const CHART_AREA area = PlotArea();
  std::vector<CHART_SEGMENT> out;
  for (const std::vector<CHART_POINT>& line : boundary_lines_) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      CHART_POINT p = line[i], q = line[i + 1];
      if (chart_clip_segment(area, &p, &q)) out.push_back(CHART_SEGMENT{p, q});
    }
  }
  return out;
}

void WYKRES::DrawCurveVector(const std::vector<double>& x, const std::vector<double>& y, int colour,
                             int stipple, int style, float width) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  DrawCurve(n, x.data(), y.data(), colour, stipple, style, width);
}

void WYKRES::DrawMarkers(int marker, const double* x, const double* y, int n) {
  if (!x || !y) return;
  const CHART_AXIS xa = XAxis(), ya = YAxis();
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (chart_marker_position(xa, x[i], &px) && chart_marker_position(ya, y[i], &py)) DrawMarker(marker, px, py);
  }
}

void WYKRES::DrawMarkersVector(int marker, const std::vector<double>& x, const std::vector<double>& y, int n) {
  n = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  if (n > 0) DrawMarkers(marker, x.data(), y.data(), n);
}

bool WYKRES::MarkerDrawn(int marker, int x, int y) const {
  // The frame line included: a marker there is drawn in its inner half.
  if (x < plot_left || x > plot_right || y < plot_bottom || y > plot_top) return false;
  return chart_marker_shape(marker, x, y, marker_size).kind != CHART_MARKER_SHAPE::NONE;
}

void WYKRES::DrawMarker(int marker, int x, int y) {
  if (x < plot_left || x > plot_right || y < plot_bottom || y > plot_top) return;
  const CHART_MARKER_SHAPE s = chart_marker_shape(marker, x, y, marker_size);
  if (s.kind == CHART_MARKER_SHAPE::NONE) return;
  ApplyColor();
  RecordLineWidth(s.line_width);
  RecordVertices(s.kind == CHART_MARKER_SHAPE::LOOP ? GL_LINE_LOOP : GL_LINES,
                 std::vector<CHART_POINT>(s.vertex, s.vertex + s.count));
  RecordLineWidth(1);
}

void WYKRES::DrawLegend(int n, const int* colours, const int* stipples, const int* markers,
                        const char* const* names) {
  if (n <= 0 || !names || !shown()) return;
  DrawLegendBox(chart_legend_box(PlotArea(), n, chart_longest_name(n, names), LegendTextWidth(n, names)), n,
                colours, stipples, markers, names);
}

float WYKRES::LegendTextWidth(int n, const char* const* names, int font_size) {
  if (n <= 0 || !names || w() <= 0) return 0;
  fl_open_display();
  fl_font(FL_HELVETICA, font_size > 0 ? font_size : legend_font_size(w(), h()));
  double widest = 0;
  for (int i = 0; i < n; ++i)
    if (names[i]) widest = std::max(widest, fl_width(names[i]));
  return static_cast<float>(widest * logical_w / w());
}

void WYKRES::DrawLegendBox(const CHART_LEGEND_BOX& wanted, int n, const int* colours, const int* stipples,
                           const int* markers, const char* const* names) {
  if (n <= 0 || !colours || !stipples || !markers || !names || !shown()) return;
  PENDING_LEGEND legend;
  legend.wanted = wanted;
  legend.colours.assign(colours, colours + n);
  legend.stipples.assign(stipples, stipples + n);
  legend.markers.assign(markers, markers + n);
  for (int i = 0; i < n; ++i) legend.names.push_back(names[i] ? names[i] : "");
  pending_legends_.push_back(std::move(legend));
}

bool WYKRES::CurveShows(int n, const double* x, const double* y, int style) const {
  if (n <= 0 || !x || !y) return false;
  const CHART_AXIS xa = XAxis(), ya = YAxis();
  if (!xa.usable || !ya.usable) return false;
  // Lines off the frame line by more than half a pixel (of the window at
  // its present size): a line along it reads as the frame.
  constexpr double kOffFramePixels = 0.5;
  const double off_x = kOffFramePixels * logical_w / std::max(1, w());
  const double off_y = kOffFramePixels * logical_h / std::max(1, h());
  const CHART_AREA area = PlotArea();
  const CHART_AREA inner{static_cast<float>(area.left + off_x), static_cast<float>(area.bottom + off_y),
                         static_cast<float>(area.right - off_x), static_cast<float>(area.top - off_y)};
  const auto at = [&](int i) { return CHART_POINT{chart_position(xa, x[i]), chart_position(ya, y[i])}; };
  const auto usable = [](const CHART_POINT& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (style < 10) {
    for (int i = 0; i + 1 < n; ++i) {
      CHART_POINT p = at(i), q = at(i + 1);
      if (usable(p) && usable(q) && chart_clip_segment(inner, &p, &q)) return true;
    }
  }
  // A marker shows wherever DrawMarkers draws it: on the frame line too,
  // where its inner half is drawn.
  if (style % 10 > 0) {
    for (int i = 0; i < n; ++i) {
      int px, py;
      if (chart_marker_position(xa, x[i], &px) && chart_marker_position(ya, y[i], &py) &&
          MarkerDrawn(style % 10, px, py)) {
        return true;
      }
    }
  }
  // A point beyond the frame is marked on it in the curve's colour (as
  // DrawCurvePoints marks it): the curve shows there.
  for (int i = 0; i < n; ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    double lx = chart_position(xa, x[i]), ly = chart_position(ya, y[i]);
    if (!std::isfinite(lx) && std::isfinite(x[i])) lx = -HUGE_VAL;
    if (!std::isfinite(ly) && std::isfinite(y[i])) ly = -HUGE_VAL;
    CHART_POINT mark, dir;
    if (!chart_point_inside(area, lx, ly) && chart_edge_mark(area, lx, ly, &mark, &dir)) return true;
  }
  return false;
}

namespace {
bool same_legend_box(const CHART_BOX& a, const CHART_BOX& b) {
  return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}
}  // namespace

bool WYKRES::LineInView(int line) const {
  if (line < 0 || static_cast<size_t>(line) >= boundary_lines_.size()) return false;
  const std::vector<CHART_POINT>& l = boundary_lines_[static_cast<size_t>(line)];
  const CHART_AREA area = PlotArea();
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    CHART_POINT p = l[i], q = l[i + 1];
    if (chart_clip_segment(area, &p, &q)) return true;
  }
  return false;
}

WYKRES::TEXT_ROOM WYKRES::NoteRoom(const CHART_BOX* legend) {
  const bool notes = outside_points_ != note_painted_for_ || notes_painted_ != static_cast<int>(notes_.size());
  if (!notes && pending_labels_.empty()) return {};
  const std::vector<PENDING_LABEL> pending = pending_labels_;
  const std::vector<PLACED_TEXT> placed = placed_;
  const std::vector<QUEUED_TEXT> queued = queued_;
  const std::vector<CHART_BOX> labels = label_boxes_, taken = taken_boxes_, legends = legend_boxes_;
  const CHART_BOX note_box = note_box_;
  const int painted_for = note_painted_for_, painted = notes_painted_;
  const size_t ops = ops_.size();
  if (legend) {
    taken_boxes_.push_back(*legend);
    legend_boxes_.push_back(*legend);
  }
  PaintLabels();
  PaintNotes();
  TEXT_ROOM room;
  const SEGMENT_CELLS lines(PlotArea(), drawn_segments_);
  const auto count = [&](const CHART_BOX& b) {
    ++room.shown;
    room.on_lines += lines.Meets(b) ? 1 : 0;
  };
  const auto line_text = [](const PLACED_TEXT& t) {
    std::string text;
    for (const std::string& l : t.lines) text += (text.empty() ? "" : " ") + l;
    return std::make_pair(t.line, text);
  };
  for (size_t i = placed.size(); i < placed_.size(); ++i) {
    if (!placed_[i].shown) continue;
    (placed_[i].note ? room.notes : room.labels).push_back(placed_[i].box);
    count(placed_[i].box);
    if (!placed_[i].note && placed_[i].line >= 0) room.line_labels.push_back(line_text(placed_[i]));
  }
  // Lines in the view whose labels show nowhere (a label wanted twice
  // counts once, shown where either shows).
  for (size_t i = placed.size(); i < placed_.size(); ++i) {
    const PLACED_TEXT& t = placed_[i];
    if (t.shown || t.note || t.in_legend || t.line < 0 || !LineInView(t.line)) continue;
    const std::pair<int, std::string> l = line_text(t);
    const auto has = [&l](const std::vector<std::pair<int, std::string>>& v) {
      return std::find(v.begin(), v.end(), l) != v.end();
    };
    if (!has(room.line_labels) && !has(room.dropped_lines)) room.dropped_lines.push_back(l);
  }
  if (note_box_.right > note_box_.left && !same_legend_box(note_box_, note_box)) {
    room.notes.push_back(note_box_);
    count(note_box_);
  }
  pending_labels_ = pending;
  placed_ = placed;
  queued_ = queued;
  label_boxes_ = labels;
  taken_boxes_ = taken;
  legend_boxes_ = legends;
  note_box_ = note_box;
  note_painted_for_ = painted_for;
  notes_painted_ = painted;
  ops_.resize(ops);
  return room;
}

CHART_LEGEND_BOX WYKRES::PlaceLegend(const PENDING_LEGEND& wanted_legend, const TEXT_ROOM& room) {
  const CHART_AREA area = PlotArea();
  // The names at the legend's full size, its rows as far apart as wanted
  // (the logical units grow with the window as its font does).
  const int full_font = legend_font_size(w(), h());
  PENDING_LEGEND legend = wanted_legend;
  legend.wanted.font_size = full_font;
  const int n = static_cast<int>(legend.names.size());
  // The search keeps 2 units from the edges of the area it is given: the
  // legend keeps kChartLegendInset from the frame. It looks for the box
  // grown by kGap on every side, so that the width of a line passing by
  // stays outside the legend.
  constexpr float kSearchInset = 2;
  constexpr float kGap = 2;
  const float in = kChartLegendInset - kSearchInset - kGap;
  const CHART_AREA inner{area.left + in, area.bottom + in, area.right - in, area.top - in};
  // What a legend keeps clear of: the points, the lines and boundaries
  // drawn, the marks of points beyond the frame, the other legends and
  // whatever texts stand already.
  std::vector<CHART_BOX> taken = taken_boxes_;
  taken.insert(taken.end(), label_boxes_.begin(), label_boxes_.end());
  taken.insert(taken.end(), edge_mark_boxes_.begin(), edge_mark_boxes_.end());
  std::vector<CHART_BOX> taken_and_notes = taken;
  taken_and_notes.insert(taken_and_notes.end(), room.notes.begin(), room.notes.end());
  std::vector<CHART_BOX> taken_and_texts = taken_and_notes;
  taken_and_texts.insert(taken_and_texts.end(), room.labels.begin(), room.labels.end());
  const std::vector<CHART_BOX>* clear_of = &taken_and_texts;
  std::function<bool(const CHART_BOX&)> allowed;
  // Units kept between the (grown) box and the lines; the first pass keeps
  // kLegendRoomPixels between the legend's frame and every line.
  double line_room = 1;
  bool roomy_pass = false;
  const auto place = [&](const CHART_LEGEND_BOX& b, CHART_LEGEND_BOX* out) {
    // Over region boundaries only where the frame has no place clear of
    // them for this shape (and never while keeping room from the lines).
    CHART_BOX found;
    const auto search = [&](const std::vector<CHART_SEGMENT>& lines) {
      return chart_place_label(inner, b.left - kGap, b.bottom - kGap, b.right - b.left + 2 * kGap,
                               b.top - b.bottom + 2 * kGap, *clear_of, &found, lines, allowed, line_room);
    };
    if (!search(drawn_segments_) && !(legend_over_boundaries_ && !roomy_pass && search(data_segments_)))
      return false;
    *out = chart_move_legend(b, found.left + kGap, found.bottom + kGap);
    return true;
  };
  // Where the legend takes the texts' places, the texts must find others
  // as good: as many shown and no more of them on a line. Each trial places
  // every text again, so there is a budget of them.
  int trials = 6;
  const auto texts_move_clear = [&](const CHART_BOX& grown_box) {
    if (trials <= 0) return false;
    --trials;
    const CHART_BOX b{grown_box.left + kGap, grown_box.bottom + kGap, grown_box.right - kGap, grown_box.top - kGap};
    const TEXT_ROOM moved = NoteRoom(&b);
    return moved.shown >= room.shown && moved.on_lines <= room.on_lines;
  };
  // Sizes that found no clear place, for each set of boxes kept clear of:
  // a box as wide and as tall or larger finds none either.
  std::vector<std::pair<float, float>> failed[4], failed_roomy[4];
  const std::vector<CHART_BOX>* sets[4] = {&taken_and_texts, &taken_and_notes, &taken, &taken};
  // Clear of the boxes of set k (0: the data, the notes' and the labels'
  // places; 1: the data and the notes' places; 2: the data alone, the
  // texts moving where they find other places as clear (see above);
  // 3: the data alone).
  const auto try_place = [&](const CHART_LEGEND_BOX& b, int k, CHART_LEGEND_BOX* out) {
    const float w = b.right - b.left, h = b.top - b.bottom;
    // Wider or taller than the frame holds.
    if (w > area.right - area.left - 2 * kChartLegendInset + 0.01f) return false;
    if (h > area.top - area.bottom - 2 * kChartLegendInset + 0.01f) return false;
    std::vector<std::pair<float, float>>& fails = (roomy_pass ? failed_roomy : failed)[k];
    for (const auto& f : fails)
      if (w >= f.first - 0.01f && h >= f.second - 0.01f) return false;
    clear_of = sets[k];
    allowed = k == 2 ? std::function<bool(const CHART_BOX&)>(texts_move_clear) : nullptr;
    const bool found = place(b, out);
    allowed = nullptr;
    if (found) return true;
    fails.emplace_back(w, h);
    return false;
  };
  std::vector<const char*> names;
  for (const std::string& name : legend.names) names.push_back(name.c_str());
  const auto measure_at = [this](int font) {
    return [this, font](const std::string& text) {
      const char* t = text.c_str();
      return static_cast<double>(LegendTextWidth(1, &t, font));
    };
  };
  const float inside_w = area.right - area.left - 2 * kChartLegendInset;
  const float name_x = legend.wanted.line_x1 + 10 - legend.wanted.left;  // where a name starts in its column
  const auto column_width = [&](int shown, int font) {
    return name_x + 5 + LegendTextWidth(shown, names.data(), font);
  };
  // Every row: as wanted; then as narrow as the names need, in one column
  // or more (the box shorter). At a smaller font size (the window's own
  // text size first, then down to the fixed floor), the same but for the
  // box as wanted, and in columns closer together. A name is never broken
  // over lines but where a line's label has lines of its own.
  const std::vector<int> smaller_fonts = legend_smaller_fonts(full_font, chart_font_size(w(), h()));
  // Logical units of kSampleSidePixels: the least of a sample beside its
  // marker (or of half a sample with no marker) that shows a dash and a gap.
  const float sample_side = static_cast<float>(kSampleSidePixels * logical_w / std::max(1, w()));
  const auto every_row_at = [&](int font) {
    std::vector<CHART_LEGEND_BOX> shapes;
    const CHART_LEGEND_BOX wanted = chart_legend_font(legend.wanted, font);
    if (font == full_font) {
      const CHART_LEGEND_BOX whole = chart_fit_legend(area, legend.wanted, n);
      if (whole.shown == n) shapes.push_back(whole);
    }
    const float tight = std::min(wanted.right - wanted.left, column_width(n, font));
    for (int columns = 1; columns <= n && columns * tight <= inside_w + 0.01f; ++columns)
      shapes.push_back(chart_legend_grid(wanted, n, n, columns, tight, 0));
    // At a smaller size, or at the full size where that is the window's
    // own text size (no smaller one allowed):
    if (font != full_font || smaller_fonts.empty()) {
      // Columns closer: shorter samples (long enough to show a dash) and
      // margins, the names as wide as their letters (spaces at their ends
      // take no room), the box ending closer below its last row (below the
      // descenders of its name).
      // A row's marker hides the middle of its sample: with markers the
      // sample stays long enough for a dash to show on each side.
      // A tag stands in the middle of its sample as a marker does.
      bool markers = false;
      for (int m : legend.markers)
        markers = markers || chart_marker_shape(m, 0, 0, marker_size).kind != CHART_MARKER_SHAPE::NONE;
      float half_marker = 0.5f * static_cast<float>(marker_size);
      for (const std::string& tag : legend.tags) {
        if (tag.empty()) continue;
        markers = true;
        half_marker = std::max(half_marker, 0.5f * TagWidth(tag, font));
      }
      CHART_LEGEND_BOX compact = wanted;
      const float sample = markers ? std::max(20.0f, 2 * (sample_side + half_marker))
                                   : std::max(16.0f, 1.5f * sample_side);
      compact.line_x0 = compact.left + 3;
      compact.line_x1 = compact.line_x0 + sample;
      compact.marker_x = compact.line_x0 + 0.5f * sample;
      compact.first_row_y = compact.top - 7;
      std::vector<std::string> trimmed;
      for (const std::string& name : legend.names) {
        const size_t last = name.find_last_not_of(' ');
        trimmed.push_back(last == std::string::npos ? std::string() : name.substr(0, last + 1));
      }
      std::vector<const char*> letters;
      for (const std::string& t : trimmed) letters.push_back(t.c_str());
      const float compact_w = compact.line_x1 + 10 - compact.left + 2 + LegendTextWidth(n, letters.data(), font);
      for (int columns = 1; columns <= n && columns * compact_w <= inside_w + 0.01f; ++columns) {
        CHART_LEGEND_BOX b = chart_legend_grid(compact, n, n, columns, compact_w, 0);
        b.bottom += 3;
        shapes.push_back(b);
      }
    }
    // One column, the names of lines on the lines their labels are written
    // in (never broken elsewhere).
    bool broken = false;
    for (const std::vector<std::string>& own : legend.own_lines) broken = broken || own.size() > 1;
    if (broken && legend.own_lines.size() == legend.names.size()) {
      const CHART_LEGEND_BOX b = chart_legend_in_lines(wanted, legend.own_lines, measure_at(font));
      if (b.right - b.left < tight - 0.01f) shapes.push_back(b);
    }
    return shapes;
  };
  const std::vector<CHART_LEGEND_BOX> every_row = every_row_at(full_font);
  std::vector<CHART_LEGEND_BOX> smaller;
  for (int font : smaller_fonts)
    for (const CHART_LEGEND_BOX& b : every_row_at(font)) smaller.push_back(b);
  // Fewer rows (only where every row at the floor size finds no place), in
  // one column or two, the last line naming the rest: every name where the box
  // can be widened to hold them, else the first and last where it can be
  // widened to those, else as many as the rows' width holds. Each try about
  // a third shorter than the one before (every count for short legends).
  // widen: 0 the rows' width, 1 as wide as the first and last name need,
  // 2 as wide as the frame.
  const int cut_font = full_font;
  const CHART_LEGEND_BOX cut_wanted = chart_legend_font(legend.wanted, cut_font);
  const std::function<double(const std::string&)> cut_measure = measure_at(cut_font);
  const auto cut = [&](int shown, int columns, int widen) {
    const float w = column_width(shown, cut_font);
    const float rows_w = w * static_cast<float>(std::min(columns, shown));
    const float line_x0 = cut_wanted.line_x0 - cut_wanted.left;
    const double ends = cut_measure(chart_legend_rest(n, shown, names.data()));
    const double max_width = widen == 2 ? inside_w - line_x0 - 5 : widen == 1 ? ends : rows_w - line_x0 - 5;
    std::string rest = chart_legend_rest_within(n, shown, names.data(), max_width, cut_measure);
    CHART_LEGEND_BOX b = chart_legend_grid(cut_wanted, n, shown, columns, w,
                                           line_x0 + 5 + static_cast<float>(cut_measure(rest)));
    b.rest = rest;
    return b;
  };
  std::vector<CHART_LEGEND_BOX> fewer_rows;
  for (int shown = n - 1; shown >= 1; shown = n <= 12 ? shown - 1 : std::min(shown - 1, shown * 2 / 3)) {
    for (int columns = 1; columns <= 2 && columns <= shown; ++columns) {
      const CHART_LEGEND_BOX narrow = cut(shown, columns, 0);
      for (int widen : {2, 1}) {
        const CHART_LEGEND_BOX wide = cut(shown, columns, widen);
        if (wide.right - wide.left > narrow.right - narrow.left + 0.01f && wide.rest != narrow.rest)
          fewer_rows.push_back(wide);
      }
      fewer_rows.push_back(narrow);
    }
  }
  // Every row before fewer (at the full size first), the labels' places
  // given up before the notes': a label finds another place or is left
  // out, a note stands where it needs. Then every row where the notes and
  // labels move to other places as clear, before fewer rows. Only where
  // nothing else fits does the legend take a note's place regardless.
  struct PHASE {
    const std::vector<CHART_LEGEND_BOX>* shapes;
    int first_set, last_set;
  };
  const PHASE phases[] = {{&every_row, 0, 1}, {&smaller, 0, 1},   {&every_row, 2, 2},
                          {&smaller, 2, 2},   {&fewer_rows, 0, 2}, {&every_row, 3, 3},
                          {&smaller, 3, 3},   {&fewer_rows, 3, 3}};
  CHART_LEGEND_BOX out;
  // Free room first: every row where the legend's frame keeps
  // kLegendRoomPixels from every line (a legend a few units from a line
  // reads as standing on it on a large window), clear of the texts'
  // places; then the phases above, as close to the lines as they come.
  roomy_pass = true;
  line_room = std::max(1.0, kLegendRoomPixels * std::max(static_cast<double>(logical_w) / std::max(1, w()),
                                                         static_cast<double>(logical_h) / std::max(1, h())) -
                                kGap);
  const std::vector<CHART_LEGEND_BOX>* const roomy_shapes[] = {&every_row, &smaller};
  for (const std::vector<CHART_LEGEND_BOX>* shapes : roomy_shapes)
    for (int k = 0; k <= 1; ++k)
      for (const CHART_LEGEND_BOX& b : *shapes)
        if (try_place(b, k, &out)) return out;
  roomy_pass = false;
  line_room = 1;
  for (const PHASE& phase : phases) {
    for (int k = phase.first_set; k <= phase.last_set; ++k) {
      for (const CHART_LEGEND_BOX& b : *phase.shapes)
        if (try_place(b, k, &out)) return out;
    }
  }
  // No clear place in the frame: one row and the rest, where it covers the
  // fewest line cells and points, the nearest to where it is wanted first.
  const CHART_LEGEND_BOX least = cut(1, 1, 0);
  const double w = least.right - least.left, h = least.top - least.bottom;
  const SEGMENT_CELLS lines(area, drawn_segments_);
  const double lo_x = area.left + kChartLegendInset, hi_x = area.right - kChartLegendInset - w;
  const double lo_y = area.bottom + kChartLegendInset, hi_y = area.top - kChartLegendInset - h;
  const double want_x = std::min(std::max(static_cast<double>(least.left), lo_x), std::max(lo_x, hi_x));
  const double want_y = std::min(std::max(static_cast<double>(least.bottom), lo_y), std::max(lo_y, hi_y));
  constexpr double kStep = 4;
  double best_cost = HUGE_VAL, best_d = HUGE_VAL, best_x = want_x, best_y = want_y;
  for (double x = lo_x; x <= hi_x + 1e-9; x += kStep) {
    for (double y = lo_y; y <= hi_y + 1e-9; y += kStep) {
      const CHART_BOX b{x, y, x + w, y + h};
      double cost = lines.Count(CHART_BOX{b.left - 1, b.bottom - 1, b.right + 1, b.top + 1});
      for (const CHART_BOX& t : taken)
        if (chart_boxes_intersect(b, t)) cost += 1;
      const double d = std::hypot(x - want_x, y - want_y);
      if (cost < best_cost || (cost == best_cost && d < best_d)) {
        best_cost = cost;
        best_d = d;
        best_x = x;
        best_y = y;
      }
    }
  }
  return chart_move_legend(least, best_x, best_y);
}

void WYKRES::TagRows(PENDING_LEGEND* legend) const {
  const size_t n = legend->names.size();
  legend->tags.assign(n, "");
  char next = 'A';
  for (size_t i = 0; i < n && i < legend->row_lines.size(); ++i) {
    if (legend->row_lines[i] < 0) continue;
    bool alike = named_twice_lines_.count(legend->row_lines[i]) > 0;
    for (size_t j = 0; j < n && !alike; ++j) {
      alike = j != i && legend->colours[j] == legend->colours[i] && legend->stipples[j] == legend->stipples[i] &&
              legend->markers[j] == legend->markers[i] &&
              without_end_blanks(legend->names[j]) != without_end_blanks(legend->names[i]);
    }
    if (alike && next <= 'Z') legend->tags[i] = std::string(1, next++);
  }
}

WYKRES::PENDING_LEGEND WYKRES::LegendNamingLines(const PENDING_LEGEND& legend,
                                                 const std::vector<std::pair<int, std::string>>& lines) {
  PENDING_LEGEND out = legend;
  out.own_lines.clear();
  for (const std::string& name : legend.names) out.own_lines.push_back({name});
  out.row_lines.assign(legend.names.size(), -1);
  for (const std::pair<int, std::string>& l : lines) {
    if (l.first < 0 || static_cast<size_t>(l.first) >= boundary_styles_.size()) continue;
    out.names.push_back(l.second);
    out.row_lines.push_back(l.first);
    // The label's own lines, as the chart writes it.
    std::vector<std::string> own{l.second};
    for (const PENDING_LABEL& p : pending_labels_) {
      if (p.note || p.line != l.first || !p.pieces.empty()) continue;
      std::string text;
      for (const std::string& t : p.lines) text += (text.empty() ? "" : " ") + t;
      if (text == l.second) own = p.lines;
    }
    out.own_lines.push_back(own);
    out.colours.push_back(boundary_styles_[static_cast<size_t>(l.first)].first);
    out.stipples.push_back(boundary_styles_[static_cast<size_t>(l.first)].second);
    out.markers.push_back(0);
  }
  TagRows(&out);
  const int n = static_cast<int>(out.names.size()), more = n - static_cast<int>(legend.names.size());
  if (more <= 0) return out;
  std::vector<const char*> names;
  for (const std::string& name : out.names) names.push_back(name.c_str());
  const float name_x = legend.wanted.line_x1 + 10 - legend.wanted.left;  // where a name starts
  out.wanted = chart_legend_more_rows(legend.wanted, more, name_x + 5 + LegendTextWidth(n, names.data()));
  return out;
}

void WYKRES::PlaceLegends(const TEXT_ROOM& room) {
  std::vector<PENDING_LEGEND> pending;
  pending.swap(pending_legends_);
  const auto box_of = [](const CHART_LEGEND_BOX& b) { return CHART_BOX{b.left, b.bottom, b.right, b.top}; };
  using LINE_LABEL = std::pair<int, std::string>;
  const auto has = [](const std::vector<LINE_LABEL>& v, const LINE_LABEL& l) {
    return std::find(v.begin(), v.end(), l) != v.end();
  };
  // Where the labels and notes stand beside a legend placed at b, the
  // labels of the lines in `named` left to their rows.
  bool names_lines = false;  // the legend being placed names lines
  const auto room_beside = [this, &box_of, &names_lines](const CHART_LEGEND_BOX& b,
                                                         const std::vector<LINE_LABEL>& named) {
    if (names_lines) lines_in_legend_ = named;
    const CHART_BOX taken = box_of(b);
    return NoteRoom(&taken);
  };
  // Whether a legend laid out in b shows every row of the curves (rows
  // naming lines may go to its last line).
  const auto every_row = [](const CHART_LEGEND_BOX& b, const PENDING_LEGEND& curves) {
    return b.shown <= 0 || b.shown >= static_cast<int>(curves.names.size());
  };
  // The legend's place; one with rows naming lines that finds no place
  // clear of every line for all its rows stands over boundaries where it
  // then shows more of them (and every row of the curves).
  const PENDING_LEGEND* curves = nullptr;
  const auto place = [this, &names_lines, &every_row, &curves](const PENDING_LEGEND& l, const TEXT_ROOM& r,
                                                              const std::vector<LINE_LABEL>& named) {
    if (names_lines) lines_in_legend_ = named;
    legend_over_boundaries_ = false;
    const CHART_LEGEND_BOX clear = PlaceLegend(l, r);
    if (named.empty() || !curves || every_row(clear, l)) return clear;
    legend_over_boundaries_ = true;
    const CHART_LEGEND_BOX over = PlaceLegend(l, r);
    legend_over_boundaries_ = false;
    const auto rows = [&l](const CHART_LEGEND_BOX& b) {
      return b.shown <= 0 ? static_cast<int>(l.names.size()) : b.shown;
    };
    return every_row(over, *curves) && rows(over) > rows(clear) ? over : clear;
  };
  const auto shows = [&has](const TEXT_ROOM& r, const LINE_LABEL& l) { return has(r.line_labels, l); };
  // Every line label of the picture, once: those that show without the
  // legend and those that find no place even then.
  std::vector<LINE_LABEL> all;
  for (const LINE_LABEL& l : room.line_labels)
    if (!has(all, l)) all.push_back(l);
  for (const LINE_LABEL& l : room.dropped_lines)
    if (!has(all, l)) all.push_back(l);
  bool first = true;
  for (const PENDING_LEGEND& asked : pending) {
    // The first legend names the lines; the others (if any) only their
    // curves.
    names_lines = first && line_rows_;
    first = false;
    curves = &asked;
    std::vector<LINE_LABEL> named;
    if (names_lines) named = room.dropped_lines;
    PENDING_LEGEND legend = LegendNamingLines(asked, named);
    CHART_LEGEND_BOX box = place(legend, room, named);
    if (!named.empty() && !every_row(box, asked)) {
      // The rows of the curves come first.
      const CHART_LEGEND_BOX plain = place(asked, room, {});
      if (every_row(plain, asked)) {
        named.clear();
        legend = asked;
        box = plain;
      }
    }
    // Lines whose labels give way to the legend: each gets a row, and the
    // legend (taller now) is placed again, until no more labels give way.
    for (size_t round = 0; names_lines && round < all.size(); ++round) {
      const TEXT_ROOM beside = room_beside(box, named);
      std::vector<LINE_LABEL> lost;
      for (const LINE_LABEL& l : all)
        if (!shows(beside, l) && !has(named, l) && !has(lost, l)) lost.push_back(l);
      if (lost.empty()) break;
      std::vector<LINE_LABEL> more = named;
      more.insert(more.end(), lost.begin(), lost.end());
      const PENDING_LEGEND grown = LegendNamingLines(asked, more);
      const CHART_LEGEND_BOX grown_box = place(grown, room, more);
      // Not where the rows of the curves would then be cut short: the
      // curves' rows come first.
      if (every_row(box, asked) && !every_row(grown_box, asked)) break;
      named = more;
      legend = grown;
      box = grown_box;
    }
    // A row whose label finds a place beside the legend as it now stands
    // is left out again where the legend without it still leaves every
    // line named.
    if (!named.empty()) {
      const TEXT_ROOM beside = room_beside(box, {});
      std::vector<LINE_LABEL> kept;
      for (const LINE_LABEL& l : named)
        if (!shows(beside, l)) kept.push_back(l);
      if (kept.size() < named.size()) {
        const PENDING_LEGEND fewer = LegendNamingLines(asked, kept);
        const CHART_LEGEND_BOX fewer_box = place(fewer, room, kept);
        const TEXT_ROOM now = room_beside(fewer_box, kept);
        bool every_line_named = true;
        for (const LINE_LABEL& l : all) every_line_named = every_line_named && (shows(now, l) || has(kept, l));
        if (every_line_named && every_row(fewer_box, asked)) {
          named = kept;
          legend = fewer;
          box = fewer_box;
        }
      }
    }
    if (names_lines) lines_in_legend_ = named;
    if (legend.names.empty()) continue;
    legend_layout_ = box;
    legend_names_ = legend.names;
    legend_samples_.clear();
    for (size_t i = 0; i < legend.names.size(); ++i)
      legend_samples_.push_back(LEGEND_SAMPLE{legend.colours[i], legend.stipples[i], legend.markers[i],
                                              i < legend.tags.size() ? legend.tags[i] : std::string()});
    legend_box_ = box_of(box);
    taken_boxes_.push_back(legend_box_);
    legend_boxes_.push_back(legend_box_);
    PaintLegend(box, legend);
    WantTags(box, legend);
  }
}

float WYKRES::TagWidth(const std::string& tag, int font_size) {
  double w = 0, asc = 0, desc = 0;
  MeasureText(tag.c_str(), kTagFont, font_size, &w, &asc, &desc);
  return static_cast<float>(w) + 2;
}

void WYKRES::WantTags(const CHART_LEGEND_BOX& box, const PENDING_LEGEND& legend) {
  const int shown = std::min(static_cast<int>(legend.names.size()), box.shown > 0 ? box.shown : 1 << 30);
  std::vector<PENDING_LABEL> tags;
  for (int i = 0; i < shown && i < static_cast<int>(legend.tags.size()); ++i) {
    if (legend.tags[i].empty() || i >= static_cast<int>(legend.row_lines.size())) continue;
    const int line = legend.row_lines[i];
    // The row's label, as the chart wanted it: the middle of its box.
    for (const PENDING_LABEL& p : pending_labels_) {
      if (p.note || p.tag || p.line != line || !p.pieces.empty()) continue;
      std::string text;
      for (const std::string& t : p.lines) text += (text.empty() ? "" : " ") + t;
      if (text != legend.names[i]) continue;
      const CHART_POINT middle = LabelMiddle(p);
      const CHART_POINT named =
          LabelSidePoint(p, clean_boundary(boundary_lines_[static_cast<size_t>(line)]));
      PENDING_LABEL tag;
      tag.lines = {legend.tags[i]};
      tag.region_x = named.x;
      tag.region_y = named.y;
      tag.x = middle.x;
      tag.y = middle.y;
      tag.colour = legend.colours[i];
      tag.font = kTagFont;
      tag.size = box.font_size;
      tag.line = line;
      tag.tag = true;
      tags.push_back(std::move(tag));
      break;
    }
  }
  pending_labels_.insert(pending_labels_.end(), tags.begin(), tags.end());
}

void WYKRES::PaintLegend(const CHART_LEGEND_BOX& box, const PENDING_LEGEND& legend) {
  const int n = static_cast<int>(legend.names.size());
  std::vector<const char*> names;
  for (const std::string& name : legend.names) names.push_back(name.c_str());
  const std::vector<CHART_POINT> corners = {
      {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
  RecordStipple(false, kSolid);
  UseColor(background_color);
  RecordVertices(GL_QUADS, corners);
  UseColor(axis_color);
  RecordVertices(GL_LINE_LOOP, corners);
  const int drawn = std::min(n, box.shown > 0 ? box.shown : n);
  for (int i = 0; i < drawn; ++i) {
    const float y = chart_legend_row_y(box, i);
    const float dx = chart_legend_row_x0(box, i) - box.line_x0;
    UseColor(legend.colours[i]);
    // The sample two units wide: its colour and dashes read as the line's.
    // Each side of the marker is drawn from its outer end with the pattern
    // starting on a dash, so that the part left beside the marker shows a
    // dash and a gap whatever its length; a sample with no marker runs
    // from its start, on a dash.
    RecordLineWidth(2);
    RecordStipple(true, dash_from_start(static_cast<unsigned short>(legend.stipples[i])));
    const float mid = box.marker_x + dx;
    const std::string tag = i < static_cast<int>(legend.tags.size()) ? legend.tags[i] : std::string();
    if (chart_marker_shape(legend.markers[i], 0, 0, marker_size).kind == CHART_MARKER_SHAPE::NONE && tag.empty())
      RecordVertices(GL_LINES, {{box.line_x0 + dx, y}, {box.line_x1 + dx, y}});
    else
      RecordVertices(GL_LINES, {{box.line_x0 + dx, y}, {mid, y}, {box.line_x1 + dx, y}, {mid, y}});
    RecordStipple(true, kSolid);
    RecordLineWidth(1);
    DrawMarker(legend.markers[i], static_cast<int>(std::trunc(box.marker_x + dx)), static_cast<int>(std::trunc(y)));
    if (!tag.empty()) {
      // The tag in the middle of the sample, as it stands beside its line,
      // on a ground of its own that keeps to its row.
      PENDING_LABEL t;
      t.lines = {tag};
      t.tag = true;
      t.colour = legend.colours[i];
      t.font = kTagFont;
      t.size = box.font_size;
      double tw = 0, asc = 0, desc = 0;
      MeasureLabel(t, &tw, &asc, &desc);
      const CHART_BOX b{mid - 0.5 * tw, y - 0.5 * (asc + desc), mid + 0.5 * tw, y + 0.5 * (asc + desc)};
      const double half_row = 0.5 * box.row_h;
      RecordStipple(false, kSolid);
      UseColor(background_color);
      RecordVertices(GL_QUADS, {{b.left - 1, y - half_row}, {b.right + 1, y - half_row}, {b.right + 1, y + half_row},
                                {b.left - 1, y + half_row}});
      DrawPlaced(t, t.lines, b, false);
    }
    UseColor(axis_color);
    const bool broken = i < static_cast<int>(box.name_lines.size());
    const int lines = broken ? static_cast<int>(box.name_lines[i].size()) : 1;
    for (int k = 0; k < lines; ++k) {
      DrawText(broken ? box.name_lines[i][k].c_str() : names[i], static_cast<int>(std::trunc(box.line_x1 + dx)) + 10,
               static_cast<int>(std::trunc(y - box.row_h * k)) - box.text_dy, FL_HELVETICA, box.font_size);
    }
  }
  if (drawn < n) {
    const float y = chart_legend_rest_y(box);
    // With the names of the rest where they fit in the box.
    std::string rest = box.rest;
    if (rest.empty()) {
      rest = chart_legend_rest_within(n, drawn, names.data(), box.right - box.line_x0 - 5, [this](const std::string& t) {
        const char* c = t.c_str();
        return static_cast<double>(LegendTextWidth(1, &c));
      });
    }
    UseColor(axis_color);
    DrawText(rest.c_str(), static_cast<int>(std::trunc(box.line_x0)),
             static_cast<int>(std::trunc(y)) - box.text_dy, FL_HELVETICA, box.font_size);
  }
}

void WYKRES::TextAt(const char* text, float x, float y, int colour, int font, int size) {
  TextLinesAt(1, &text, x, y, colour, font, size);
}

void WYKRES::TextLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size) {
  if (n <= 0 || !texts || !shown()) return;
  if (size < 0) size = (w() + h()) / 80;
  const double lx = chart_position(XAxis(), x), ly = chart_position(YAxis(), y);
  if (!std::isfinite(lx) || !std::isfinite(ly) || std::fabs(lx) > 1e6 || std::fabs(ly) > 1e6) return;
  UseColor(colour);
  int px = static_cast<int>(std::trunc(lx)), py = static_cast<int>(std::trunc(ly));
  for (int i = 0; i < n; ++i) {
    DrawText(texts[i], px, py, font, size);
    py -= size;
  }
}

void WYKRES::MeasureText(const char* text, int font, int size, double* w_out, double* ascent, double* descent) {
  *w_out = *ascent = *descent = 0;
  if (!text || !*text || size < 1 || w() <= 0 || h() <= 0) return;
  if (font < 0 || font > 15) font = FL_HELVETICA;
  fl_open_display();
  fl_font(font, size);
  const double sx = static_cast<double>(logical_w) / w(), sy = static_cast<double>(logical_h) / h();
  *w_out = (fl_width(text) + 2) * sx;
  *ascent = (fl_height() - fl_descent()) * sy;
  *descent = fl_descent() * sy;
}

void WYKRES::LabelAt(const char* text, float x, float y, int colour, int font, int size) {
  LabelLinesAt(1, &text, x, y, colour, font, size);
}

void WYKRES::LabelLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size) {
  if (n <= 0 || !texts) return;
  PENDING_LABEL label;
  for (int i = 0; i < n; ++i) label.lines.push_back(texts[i] ? texts[i] : "");
  label.x = chart_position(XAxis(), x);
  label.y = chart_position(YAxis(), y);
  label.colour = colour;
  label.font = font;
  label.size = size < 0 ? (w() + h()) / 80 : size;
  pending_labels_.push_back(std::move(label));
}

void WYKRES::RegionLabelLinesAt(int n, const char* const* texts, float x, float y, double region_x,
                                double region_y, int colour, int font, int size) {
  const size_t before = pending_labels_.size();
  LabelLinesAt(n, texts, x, y, colour, font, size);
  if (pending_labels_.size() == before) return;
  PENDING_LABEL& l = pending_labels_.back();
  l.region_x = chart_position(XAxis(), region_x);
  l.region_y = chart_position(YAxis(), region_y);
}

void WYKRES::LabelLinesWithin(int n, const char* const* texts, float x, float y, double x_lo, double x_hi,
                              double y_lo, double y_hi, int colour, int font, int size) {
  const size_t before = pending_labels_.size();
  LabelLinesAt(n, texts, x, y, colour, font, size);
  if (pending_labels_.size() == before) return;
  // A limit without a position (not a number, or none on a log axis) is open.
  const auto at = [](const CHART_AXIS& axis, double v, double open) {
    const double p = std::isnan(v) ? NAN : chart_position(axis, v);
    return std::isfinite(p) ? p : open;
  };
  CHART_BOX& within = pending_labels_.back().within;
  within.left = at(XAxis(), x_lo, -HUGE_VAL);
  within.right = at(XAxis(), x_hi, HUGE_VAL);
  within.bottom = at(YAxis(), y_lo, -HUGE_VAL);
  within.top = at(YAxis(), y_hi, HUGE_VAL);
}

void WYKRES::LineLabelLinesAt(int n, const char* const* texts, float x, float y, int boundary, int colour, int font,
                              int size) {
  const size_t before = pending_labels_.size();
  LabelLinesAt(n, texts, x, y, colour, font, size);
  if (pending_labels_.size() > before) pending_labels_.back().line = std::max(boundary, 0);
}

void WYKRES::LineLabelPiecesAt(int n, const char* const* pieces, const int* colours, float x, float y, int boundary,
                               int font, int size) {
  if (n <= 0 || !pieces || !colours) return;
  std::string row;
  for (int i = 0; i < n; ++i) row += pieces[i] ? pieces[i] : "";
  const char* text = row.c_str();
  const size_t before = pending_labels_.size();
  LineLabelLinesAt(1, &text, x, y, boundary, colours[0], font, size);
  if (pending_labels_.size() == before) return;
  PENDING_LABEL& l = pending_labels_.back();
  for (int i = 0; i < n; ++i) {
    l.pieces.push_back(pieces[i] ? pieces[i] : "");
    l.piece_colours.push_back(colours[i]);
  }
}

void WYKRES::NoteLinesAt(int n, const char* const* texts, float x, float y, int colour, int font, int size) {
  const size_t before = pending_labels_.size();
  LabelLinesAt(n, texts, x, y, colour, font, size);
  if (pending_labels_.size() == before) return;
  // A note grows with the chart's text: its size is the one asked for on a
  // chart of the logical size, in proportion to the axes' numbers on a
  // larger one.
  PENDING_LABEL& l = pending_labels_.back();
  l.note = true;
  const int text = chart_font_size(w(), h()), base = chart_font_size(logical_w, logical_h);
  if (text > base && base > 0) l.size = static_cast<int>(std::lround(static_cast<double>(l.size) * text / base));
}

void WYKRES::AddNote(const char* text) {
  if (text && *text) notes_.push_back(text);
}

void WYKRES::PaintNotes() {
  const bool outside_changed = outside_points_ > 0 && outside_points_ != note_painted_for_;
  if (!outside_changed && notes_painted_ == static_cast<int>(notes_.size())) return;
  std::vector<std::string> lines;
  if (outside_points_ > 0) lines.push_back(chart_outside_note(outside_points_));
  lines.insert(lines.end(), notes_.begin(), notes_.end());
  const int fs = chart_font_size(w(), h());
  double x = plot_left + 6, y = plot_bottom + 5;
  double widest = 0, asc = 0, desc = 0;
  for (const std::string& l : lines) {
    double tw;
    MeasureText(l.c_str(), FL_HELVETICA, fs, &tw, &asc, &desc);
    widest = std::max(widest, tw);
  }
  const double line_h = asc + desc + 2;
  const double box_w = widest + 6, box_h = line_h * lines.size() + 2;
  // Painted again in the same picture: where it was, over the old one.
  if (note_box_.right > note_box_.left) {
    for (size_t i = 0; i < taken_boxes_.size(); ++i) {
      const CHART_BOX& t = taken_boxes_[i];
      if (t.left == note_box_.left && t.bottom == note_box_.bottom && t.right == note_box_.right &&
          t.top == note_box_.top) {
        taken_boxes_.erase(taken_boxes_.begin() + static_cast<long>(i));
        break;
      }
    }
    x = note_box_.left + 3;
    y = note_box_.bottom + 1;
  }
  // At the bottom left, or the nearest place that hides no region boundary,
  // point, legend, label or other note, as a note of NoteLinesAt.
  CHART_BOX box{x - 3, y - 1, x - 3 + box_w, y - 1 + box_h};
  CHART_BOX found;
  const CHART_BOX old_box = note_box_;
  if (PlaceNoteOnGround(box.left, {NOTE_SIZE{box_w, box_h, box.bottom}}, &old_box, &found) >= 0) {
    box = found;
    x = box.left + 3;
    y = box.bottom + 1;
  }
  RecordStipple(false, kSolid);
  UseColor(background_color);
  RecordVertices(GL_QUADS, {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top},
                            {box.left, box.top}});
  UseColor(axis_color);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The outside-points note on the lowest line, further notes above it.
    const double base = y + desc + line_h * i;
    DrawText(lines[i].c_str(), static_cast<int>(x), static_cast<int>(std::lround(base)), FL_HELVETICA, fs);
  }
  note_box_ = box;
  taken_boxes_.push_back(box);
  note_painted_for_ = outside_points_;
  notes_painted_ = static_cast<int>(notes_.size());
}

// The side of every region boundary at the corners of a grid of cells over
// the plot area, so that a box is tested against every boundary at once.
struct WYKRES::REGION_SIDES {
  static constexpr double kCell = 4;  // logical units
  double left = 0, bottom = 0;
  int nx = 0, ny = 0;                       // cells; corners are (nx + 1) x (ny + 1)
  std::vector<std::vector<signed char>> side;  // per boundary, per corner

  static constexpr double kJoin = 2;  // logical units: ends this near another boundary meet it
  std::vector<CHART_FREE_ENDS> free_ends;

  std::vector<std::vector<CHART_POINT>> clean;  // the boundaries without repeated points

  REGION_SIDES(const CHART_AREA& area, const std::vector<std::vector<CHART_POINT>>& lines)
      : left(area.left), bottom(area.bottom), free_ends(chart_boundary_free_ends(lines, kJoin)) {
    for (const std::vector<CHART_POINT>& l : lines) clean.push_back(clean_boundary(l));
    if (lines.empty() || !(area.right > area.left) || !(area.top > area.bottom)) return;
    nx = std::max(1, static_cast<int>(std::ceil((area.right - area.left) / kCell)));
    ny = std::max(1, static_cast<int>(std::ceil((area.top - area.bottom) / kCell)));
    for (size_t b = 0; b < lines.size(); ++b) {
      std::vector<signed char> s(static_cast<size_t>(nx + 1) * (ny + 1));
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
          s[static_cast<size_t>(j) * (nx + 1) + i] =
              static_cast<signed char>(Side(b, CHART_POINT{left + i * kCell, bottom + j * kCell}));
      side.push_back(std::move(s));
    }
  }
  // The side of boundary b a point lies on.
  int Side(size_t b, const CHART_POINT& p) const {
    return clean_boundary_side(clean[b], p, free_ends[b].start, free_ends[b].end);
  }
};

namespace {

// The cells of the grid in the region of one label: those whose corners
// all lie on the wanted point's side of every boundary and that are reached
// from the wanted point's cell through such cells (one piece of the plot:
// boundaries that cross each other may leave several pieces on the same
// sides). A summed-area table of the other cells tests a box at once.
class REGION_TEST {
 public:
  REGION_TEST(const std::vector<int>& want_sides, const std::vector<std::vector<signed char>>& side, double left,
              double bottom, int nx, int ny, double cell, const CHART_POINT& want)
      : left_(left), bottom_(bottom), nx_(nx), ny_(ny), cell_(cell) {
    bool any = false;
    for (int s : want_sides) any = any || s != 0;
    if (!any || nx <= 0 || ny <= 0) return;
    std::vector<unsigned char> bad_corner(static_cast<size_t>(nx + 1) * (ny + 1), 0);
    for (size_t k = 0; k < bad_corner.size(); ++k)
      for (size_t b = 0; b < side.size() && b < want_sides.size(); ++b)
        if (want_sides[b] != 0 && side[b][k] == -want_sides[b]) bad_corner[k] = 1;
    auto corner = [&](int i, int j) { return bad_corner[static_cast<size_t>(j) * (nx + 1) + i]; };
    std::vector<unsigned char> good(static_cast<size_t>(nx) * ny, 0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        good[static_cast<size_t>(j) * nx + i] =
            !corner(i, j) && !corner(i + 1, j) && !corner(i, j + 1) && !corner(i + 1, j + 1);
    // The piece of the wanted point, when it lies on a good cell of the plot.
    const double fi = std::floor((want.x - left) / cell), fj = std::floor((want.y - bottom) / cell);
    if (fi >= 0 && fj >= 0 && fi < nx && fj < ny && good[static_cast<size_t>(fj) * nx + static_cast<size_t>(fi)]) {
      std::vector<unsigned char> reached(good.size(), 0);
      std::vector<std::pair<int, int>> todo{{static_cast<int>(fi), static_cast<int>(fj)}};
      reached[static_cast<size_t>(fj) * nx + static_cast<size_t>(fi)] = 1;
      while (!todo.empty()) {
        const auto [ci, cj] = todo.back();
        todo.pop_back();
        const int next[4][2] = {{ci + 1, cj}, {ci - 1, cj}, {ci, cj + 1}, {ci, cj - 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= nx || n[1] >= ny) continue;
          const size_t k = static_cast<size_t>(n[1]) * nx + n[0];
          if (!good[k] || reached[k]) continue;
          reached[k] = 1;
          todo.emplace_back(n[0], n[1]);
        }
      }
      good.swap(reached);
    }
    sum_.assign(static_cast<size_t>(nx + 1) * (ny + 1), 0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        sum_[At(i + 1, j + 1)] =
            (good[static_cast<size_t>(j) * nx + i] ? 0 : 1) + sum_[At(i, j + 1)] + sum_[At(i + 1, j)] - sum_[At(i, j)];
  }
  // Whether every cell the box covers is in the region.
  bool Inside(const CHART_BOX& b) const {
    if (sum_.empty()) return true;
    const int i0 = Clamp(std::floor((b.left - left_) / cell_), nx_ - 1);
    const int i1 = Clamp(std::ceil((b.right - left_) / cell_) - 1, nx_ - 1);
    const int j0 = Clamp(std::floor((b.bottom - bottom_) / cell_), ny_ - 1);
    const int j1 = Clamp(std::ceil((b.top - bottom_) / cell_) - 1, ny_ - 1);
    if (i1 < i0 || j1 < j0) return true;
    return sum_[At(i1 + 1, j1 + 1)] - sum_[At(i0, j1 + 1)] - sum_[At(i1 + 1, j0)] + sum_[At(i0, j0)] == 0;
  }

 private:
  static int Clamp(double v, int n) { return !(v >= 0) ? 0 : (v >= n ? n : static_cast<int>(v)); }
  size_t At(int i, int j) const { return static_cast<size_t>(j) * (nx_ + 1) + i; }
  double left_, bottom_;
  int nx_, ny_;
  double cell_;
  std::vector<int> sum_;
};

constexpr double kLabelGap = 3;  // logical units kept between two labels
// Logical units a note keeps from the lines it stands clear of: its text
// reads apart from them, not over their strokes.
constexpr double kNoteLineRoom = 4;

}  // namespace

void WYKRES::DrawPlaced(const PENDING_LABEL& l, const std::vector<std::string>& lines, const CHART_BOX& box,
                        bool ground) {
  double tw = 0, asc = 0, desc = 0;
  for (const std::string& t : lines) {
    double a, d;
    MeasureText(t.c_str(), l.font, l.size, &tw, &a, &d);
    asc = std::max(asc, a);
    desc = std::max(desc, d);
  }
  if (ground) {
    RecordStipple(false, kSolid);
    UseColor(background_color);
    RecordVertices(GL_QUADS, {{box.left - 1, box.bottom - 1}, {box.right + 1, box.bottom - 1},
                              {box.right + 1, box.top + 1}, {box.left - 1, box.top + 1}});
  }
  const double line_h = asc + desc + 1;
  double base = box.top - asc;
  if (!l.pieces.empty()) {
    // One row: each piece where the ones before it end.
    std::string before;
    const double pad = 2.0 * logical_w / std::max(1, w());  // MeasureText's room
    for (size_t i = 0; i < l.pieces.size(); ++i) {
      double pw = 0, a, d;
      if (!before.empty()) MeasureText(before.c_str(), l.font, l.size, &pw, &a, &d);
      UseColor(i < l.piece_colours.size() ? l.piece_colours[i] : l.colour);
      DrawText(l.pieces[i].c_str(), static_cast<int>(std::lround(box.left + (pw > 0 ? pw - pad : 0))),
               static_cast<int>(std::lround(base)), l.font, l.size);
      before += l.pieces[i];
    }
    return;
  }
  UseColor(l.colour);
  for (const std::string& t : lines) {
    // A tag stands exactly in its box (its letter read the same in the
    // legend and beside its line); other texts on whole units.
    const double x = l.tag ? box.left : std::lround(box.left), y = l.tag ? base : std::lround(base);
    DrawText(t.c_str(), x, y, l.font, l.size);
    base -= line_h;
  }
}

CHART_POINT WYKRES::LabelSidePoint(const PENDING_LABEL& l, const std::vector<CHART_POINT>& line) {
  if (std::isfinite(l.region_x) && std::isfinite(l.region_y)) return CHART_POINT{l.region_x, l.region_y};
  const CHART_POINT anchor{l.x, l.y};
  return clean_boundary_side(line, anchor, true, true) != 0 ? anchor : LabelMiddle(l);
}

CHART_POINT WYKRES::LabelMiddle(const PENDING_LABEL& l) {
  double widest = 0, asc = 0, desc = 0;
  MeasureLabel(l, &widest, &asc, &desc);
  const double line_h = asc + desc + 1;
  const double h = asc + desc + line_h * (l.lines.size() - 1);
  return CHART_POINT{l.x + 0.5 * widest, l.y - line_h * (l.lines.size() - 1) - desc + 0.5 * h};
}

void WYKRES::MeasureLabel(const PENDING_LABEL& l, double* widest, double* asc, double* desc) {
  *widest = *asc = *desc = 0;
  for (const std::string& t : l.lines) {
    double tw, a, d;
    MeasureText(t.c_str(), l.font, l.size, &tw, &a, &d);
    *widest = std::max(*widest, tw);
    *asc = std::max(*asc, a);
    *desc = std::max(*desc, d);
  }
}

void WYKRES::PlaceLabel(const PENDING_LABEL& l, const REGION_SIDES& sides) {
  const CHART_AREA area = PlotArea();
  double widest = 0, asc = 0, desc = 0;
  MeasureLabel(l, &widest, &asc, &desc);
  if (widest <= 0) return;
  // Lines run downward, each one line of the text lower (logical units).
  const double line_h = asc + desc + 1;
  const double lines_below = line_h * (l.lines.size() - 1);
  const double box_h = asc + desc + lines_below;
  // The part of the region its text names, when it names one direction.
  const CHART_BOX within = l.within;
  const auto in_limits = [&within](const CHART_BOX& b) {
    constexpr double kSlack = 1e-6;
    return b.left >= within.left - kSlack && b.right <= within.right + kSlack && b.bottom >= within.bottom - kSlack &&
           b.top <= within.top + kSlack;
  };
  // The region: the side of every boundary the point naming it lies on
  // (where the label is wanted, when no point of its own names it).
  const CHART_POINT named = std::isfinite(l.region_x) && std::isfinite(l.region_y)
                                ? CHART_POINT{l.region_x, l.region_y}
                                : CHART_POINT{l.x, l.y};
  std::vector<int> want_sides;
  for (size_t b = 0; b < boundary_lines_.size(); ++b) want_sides.push_back(sides.Side(b, named));
  const REGION_TEST region(want_sides, sides.side, sides.left, sides.bottom, sides.nx, sides.ny,
                           REGION_SIDES::kCell, named);
  const auto inside = [&region, &in_limits](const CHART_BOX& b) { return in_limits(b) && region.Inside(b); };
  std::vector<CHART_BOX> taken = taken_boxes_;
  for (const CHART_BOX& b : label_boxes_)
    taken.push_back(CHART_BOX{b.left - kLabelGap, b.bottom - kLabelGap, b.right + kLabelGap, b.top + kLabelGap});
  PLACED_TEXT placed;
  placed.lines = l.lines;
  placed.want = CHART_POINT{l.x, l.y};
  const double want_y = l.y - lines_below - desc;
  CHART_BOX box;
  if (chart_place_label(area, l.x, want_y, widest, box_h, taken, &box, drawn_segments_, inside)) {
    placed.shown = true;
  } else {
    // No place of its region free of lines: the nearest place of its region
    // that hides no boundary, point, legend or other label, on a ground of
    // its own; with none, the label is left out (its region keeps the
    // boundaries that make it).
    std::vector<CHART_BOX> apart;
    for (const CHART_BOX& b : taken) apart.push_back(CHART_BOX{b.left - 2, b.bottom - 2, b.right + 2, b.top + 2});
    placed.shown = placed.ground =
        chart_place_label(area, l.x, want_y, widest, box_h, apart, &box, BoundarySegments(), inside);
  }
  if (placed.shown) placed.box = box;
  Keep(l, std::move(placed));
}

namespace {

// Distance between a segment and a box (0 where they meet), logical units.
double segment_box_distance(const CHART_SEGMENT& s, const CHART_BOX& b) {
  CHART_POINT p = s.a, q = s.b;
  const CHART_AREA a{static_cast<float>(b.left), static_cast<float>(b.bottom), static_cast<float>(b.right),
                     static_cast<float>(b.top)};
  if (chart_clip_segment(a, &p, &q)) return 0;
  const auto point_box = [&b](const CHART_POINT& c) {
    const double dx = std::max({b.left - c.x, 0.0, c.x - b.right});
    const double dy = std::max({b.bottom - c.y, 0.0, c.y - b.top});
    return std::hypot(dx, dy);
  };
  const auto point_segment = [&s](const CHART_POINT& c) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::min(1.0, std::max(0.0, ((c.x - s.a.x) * dx + (c.y - s.a.y) * dy) / len2)) : 0;
    return std::hypot(c.x - (s.a.x + t * dx), c.y - (s.a.y + t * dy));
  };
  double d = std::min(point_box(s.a), point_box(s.b));
  const CHART_POINT corners[4] = {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}};
  for (const CHART_POINT& c : corners) d = std::min(d, point_segment(c));
  return d;
}

// Degrees a line turns at a corner that parts two pieces of it: where a
// line carries labels of different texts (the upper and the lower limit of
// one boundary), each label keeps to the piece it is wanted at.
constexpr double kBranchTurnDeg = 8;

// The piece of a polyline (points first .. last) nearest to a point: its
// nearest segment and the segments on either side up to a corner that
// turns by more than kBranchTurnDeg.
void line_branch(const std::vector<CHART_POINT>& v, const CHART_POINT& p, size_t* first, size_t* last) {
  const size_t segments = v.size() - 1;
  size_t nearest = 0;
  double best = HUGE_VAL;
  for (size_t i = 0; i < segments; ++i) {
    const double d = segment_box_distance(CHART_SEGMENT{v[i], v[i + 1]}, CHART_BOX{p.x, p.y, p.x, p.y});
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  const auto turn = [&v](size_t a) {  // at point a + 1, between segments a and a + 1
    const double a1 = std::atan2(v[a + 1].y - v[a].y, v[a + 1].x - v[a].x);
    const double a2 = std::atan2(v[a + 2].y - v[a + 1].y, v[a + 2].x - v[a + 1].x);
    double d = std::fabs(a2 - a1) * 180 / M_PI;
    if (d > 180) d = 360 - d;
    return d;
  };
  size_t lo = nearest, hi = nearest;
  while (lo > 0 && turn(lo - 1) <= kBranchTurnDeg) --lo;
  while (hi + 1 < segments && turn(hi) <= kBranchTurnDeg) ++hi;
  *first = lo;
  *last = hi + 1;
}

}  // namespace

void WYKRES::PlaceLineLabel(const PENDING_LABEL& l) {
  constexpr double kOff = 3;      // units between the line and the label's box
  constexpr double kAlong = 3;    // spacing of the places tried along the line
  constexpr double kInset = 2;    // units kept from the frame line
  const CHART_AREA area = PlotArea();
  PLACED_TEXT placed;
  placed.lines = l.lines;
  placed.want = CHART_POINT{l.x, l.y};
  placed.line = l.line;
  placed.tag = l.tag;
  placed.size = l.size;
  if (!l.tag) {
    std::string text;
    for (const std::string& t : l.lines) text += (text.empty() ? "" : " ") + t;
    if (std::find(lines_in_legend_.begin(), lines_in_legend_.end(), std::make_pair(l.line, text)) !=
        lines_in_legend_.end()) {
      placed.in_legend = true;
      Keep(l, std::move(placed));
      return;
    }
  }
  // The line's pieces inside the plot area: the whole line's, or, where
  // the line carries labels of other texts, those of the part of the line
  // where the label is wanted (see line_branch).
  std::vector<CHART_SEGMENT> own;
  std::vector<CHART_POINT> whole;
  if (l.line >= 0 && static_cast<size_t>(l.line) < boundary_lines_.size()) {
    whole = clean_boundary(boundary_lines_[static_cast<size_t>(l.line)]);
    size_t first = 0, last = whole.size() > 0 ? whole.size() - 1 : 0;
    if (parted_lines_.count(l.line) && whole.size() >= 2) {
      line_branch(whole, LabelSidePoint(l, whole), &first, &last);
    }
    const auto clip = [&](size_t from, size_t to) {
      for (size_t i = from; i < to && i + 1 < whole.size(); ++i) {
        CHART_POINT p = whole[i], q = whole[i + 1];
        if (chart_clip_segment(area, &p, &q)) own.push_back(CHART_SEGMENT{p, q});
      }
    };
    clip(first, last);
    // A tag whose part of the line lies beyond the view names it where the
    // rest of the line shows.
    if (own.empty() && l.tag) clip(0, whole.size() - 1);
  }
  if (own.empty()) {
    Keep(l, std::move(placed));
    return;
  }
  // Calls `at` with points kAlong apart along the line's own pieces.
  const auto along_own = [&own](const std::function<void(const CHART_POINT&)>& at) {
    for (const CHART_SEGMENT& s : own) {
      const double len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
      const int steps = std::max(1, static_cast<int>(std::ceil(len / kAlong)));
      for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        at(CHART_POINT{s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)});
      }
    }
  };
  // Every other line and curve drawn (a line drawn over this one, as where
  // limits coincide, counts as this one).
  const auto on_own = [&own](const CHART_POINT& c) {
    for (const CHART_SEGMENT& s : own)
      if (segment_box_distance(s, CHART_BOX{c.x, c.y, c.x, c.y}) <= 0.75) return true;
    return false;
  };
  std::vector<CHART_SEGMENT> others;
  for (const CHART_SEGMENT& s : drawn_segments_)
    if (!on_own(s.a) || !on_own(s.b)) others.push_back(s);
  const SEGMENT_CELLS all_lines(area, drawn_segments_);
  const SEGMENT_CELLS other_lines(area, others);
  std::vector<CHART_BOX> taken = taken_boxes_;
  for (const CHART_BOX& b : label_boxes_)
    taken.push_back(CHART_BOX{b.left - kLabelGap, b.bottom - kLabelGap, b.right + kLabelGap, b.top + kLabelGap});
  const auto side_of = [&whole](double x, double y) { return clean_boundary_side(whole, CHART_POINT{x, y}, true, true); };
  const CHART_POINT side_point = LabelSidePoint(l, whole);
  const auto inside_frame = [&](const CHART_BOX& b) {
    return b.left >= area.left + kInset && b.right <= area.right - kInset && b.bottom >= area.bottom + kInset &&
           b.top <= area.top - kInset;
  };
  const auto clear_of_taken = [&](const CHART_BOX& b) {
    for (const CHART_BOX& t : taken)
      if (chart_boxes_intersect(b, t)) return false;
    return true;
  };
  // Beside the line at one text size: at points along it, above, below,
  // right or left of the point, the box shifted along. First where no other
  // line comes within a line height of the text, so that the label is not
  // read as a neighbour's; then nearer. A tag (one letter matching a legend
  // row) keeps its room from other lines at two steps.
  const auto beside = [&](const PENDING_LABEL& sized, CHART_BOX* out) {
    double widest = 0, asc = 0, desc = 0;
    MeasureLabel(sized, &widest, &asc, &desc);
    if (widest <= 0) return false;
    const double line_h = asc + desc + 1;
    const double w = widest, h = asc + desc + line_h * (sized.lines.size() - 1);
    const double want_y = sized.y - line_h * (sized.lines.size() - 1) - desc;
    // The side of the line where the label is wanted: its text names that
    // side (the level whose region lies there), so it stays there, or is
    // left out. A tag names the side of its row's label.
    const int side = side_of(side_point.x, side_point.y);
    const auto free_box = [&](const CHART_BOX& b, double apart) {
      if (!inside_frame(b) || !clear_of_taken(b)) return false;
      if (all_lines.Meets(CHART_BOX{b.left - 1, b.bottom - 1, b.right + 1, b.top + 1})) return false;
      if (other_lines.Meets(CHART_BOX{b.left - apart, b.bottom - apart, b.right + apart, b.top + apart}))
        return false;
      double d = HUGE_VAL;
      for (const CHART_SEGMENT& s : own) d = std::min(d, segment_box_distance(s, b));
      return d <= kOff + 1.5 && (side == 0 || side_of(0.5 * (b.left + b.right), 0.5 * (b.bottom + b.top)) == side);
    };
    const std::vector<double> aparts = sized.tag ? std::vector<double>{8.0, 5.0}
                                                 : std::vector<double>{std::max(8.0, line_h), 8.0, 5.0};
    for (double apart : aparts) {
      bool found = false;
      double best = 0;
      along_own([&](const CHART_POINT& p) {
        for (double f : {0.0, 0.5, 1.0}) {
          const CHART_BOX tries[4] = {
              {p.x - f * w, p.y + kOff, p.x - f * w + w, p.y + kOff + h},
              {p.x - f * w, p.y - kOff - h, p.x - f * w + w, p.y - kOff},
              {p.x + kOff, p.y - f * h, p.x + kOff + w, p.y - f * h + h},
              {p.x - kOff - w, p.y - f * h, p.x - kOff, p.y - f * h + h}};
          for (const CHART_BOX& b : tries) {
            const double d = std::hypot(b.left - sized.x, b.bottom - want_y);
            if (found && d >= best) continue;
            if (!free_box(b, apart)) continue;
            found = true;
            best = d;
            *out = b;
          }
        }
      });
      if (found) return true;
    }
    return false;
  };
  // At the label's size, then smaller down to the size of the axes'
  // numbers, before the line is left to a legend row.
  std::vector<int> sizes{l.size};
  if (!l.tag) {
    const int floor_size = chart_font_size(w(), h());
    for (int s = l.size; s > floor_size;) {
      s = std::max(floor_size, std::min(s - 1, static_cast<int>(std::floor(s * kLegendFontStep))));
      sizes.push_back(s);
    }
  }
  for (int size : sizes) {
    PENDING_LABEL sized = l;
    sized.size = size;
    CHART_BOX box;
    if (beside(sized, &box)) {
      placed.shown = true;
      placed.box = box;
      placed.size = size;
      Keep(sized, std::move(placed));
      return;
    }
  }
  if (l.tag) {
    // No room beside the line: the tag on the line itself, on a ground of
    // its own, where it hides no point, label, note or legend (where no
    // other line passes under it first), nearest to where it is wanted.
    double widest = 0, asc = 0, desc = 0;
    MeasureLabel(l, &widest, &asc, &desc);
    const double w = widest, h = asc + desc;
    for (bool alone : {true, false}) {
      bool found = false;
      double best = 0;
      along_own([&](const CHART_POINT& p) {
        // Centred on the point, moved inside the frame as far as the point
        // stays inside the box.
        CHART_BOX b{p.x - 0.5 * w, p.y - 0.5 * h, p.x + 0.5 * w, p.y + 0.5 * h};
        const double dx = std::max(0.0, area.left + kInset - b.left) - std::max(0.0, b.right - (area.right - kInset));
        const double dy = std::max(0.0, area.bottom + kInset - b.bottom) - std::max(0.0, b.top - (area.top - kInset));
        if (std::fabs(dx) < 0.5 * w && std::fabs(dy) < 0.5 * h)
          b = CHART_BOX{b.left + dx, b.bottom + dy, b.right + dx, b.top + dy};
        const double d = std::hypot(p.x - l.x, p.y - l.y);
        if (found && d >= best) return;
        if (!inside_frame(b) || !clear_of_taken(b)) return;
        if (alone && other_lines.Meets(CHART_BOX{b.left - 1, b.bottom - 1, b.right + 1, b.top + 1})) return;
        found = true;
        best = d;
        placed.box = b;
      });
      if (found) {
        placed.shown = placed.ground = true;
        break;
      }
    }
  }
  Keep(l, std::move(placed));
}

void WYKRES::Keep(const PENDING_LABEL& l, PLACED_TEXT placed) {
  if (placed.size == 0) placed.size = l.size;
  if (placed.shown) {
    label_boxes_.push_back(placed.box);
    QUEUED_TEXT q;
    q.label = l;
    q.lines = placed.lines;
    q.placed = placed_.size();
    q.ground = placed.ground;
    queued_.push_back(std::move(q));
  }
  placed_.push_back(std::move(placed));
}

void WYKRES::DrawQueued() {
  std::vector<QUEUED_TEXT> queued;
  queued.swap(queued_);
  for (const QUEUED_TEXT& q : queued) {
    if (q.placed >= placed_.size() || !placed_[q.placed].shown) continue;
    DrawPlaced(q.label, q.lines, placed_[q.placed].box, q.ground);
  }
}

namespace {

CHART_BOX grown(const CHART_BOX& b, double by) { return CHART_BOX{b.left - by, b.bottom - by, b.right + by, b.top + by}; }

bool same_box(const CHART_BOX& a, const CHART_BOX& b) {
  return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

}  // namespace

std::vector<CHART_BOX> WYKRES::KeptClear(bool points, bool labels, double gap, const CHART_BOX* skip) const {
  std::vector<CHART_BOX> out = legend_boxes_;
  const bool has_note_box = note_box_.right > note_box_.left;
  if (has_note_box && !(skip && same_box(*skip, note_box_))) out.push_back(grown(note_box_, gap));
  std::vector<bool> queued(placed_.size(), false);
  for (const QUEUED_TEXT& q : queued_)
    if (q.placed < queued.size()) queued[q.placed] = true;
  for (size_t i = 0; i < placed_.size(); ++i) {
    const PLACED_TEXT& t = placed_[i];
    if (!t.shown || (skip && same_box(*skip, t.box))) continue;
    // A label already drawn cannot be left out any more.
    if (t.note || labels || !queued[i]) out.push_back(grown(t.box, gap));
  }
  if (points) {
    // The points, and the marks on the frame of those beyond it.
    out.insert(out.end(), point_boxes_.begin(), point_boxes_.end());
    out.insert(out.end(), edge_mark_boxes_.begin(), edge_mark_boxes_.end());
  }
  return out;
}

int WYKRES::QueuedLabelsUnder(const CHART_BOX& box) const {
  int n = 0;
  for (const QUEUED_TEXT& q : queued_) {
    if (q.placed >= placed_.size()) continue;
    const PLACED_TEXT& t = placed_[q.placed];
    if (t.shown && !t.note && chart_boxes_intersect(grown(box, kLabelGap), t.box)) ++n;
  }
  return n;
}

void WYKRES::LeaveOutUnder(const CHART_BOX& box) {
  for (const QUEUED_TEXT& q : queued_) {
    if (q.placed >= placed_.size()) continue;
    PLACED_TEXT& t = placed_[q.placed];
    if (!t.shown || t.note || !chart_boxes_intersect(grown(box, kLabelGap), t.box)) continue;
    for (size_t i = 0; i < label_boxes_.size(); ++i) {
      if (same_box(label_boxes_[i], t.box)) {
        label_boxes_.erase(label_boxes_.begin() + static_cast<long>(i));
        break;
      }
    }
    t.shown = t.ground = false;
    t.box = CHART_BOX{};
  }
}

int WYKRES::PlaceNoteOnGround(double want_x, const std::vector<NOTE_SIZE>& sizes, const CHART_BOX* skip,
                              CHART_BOX* out) {
  constexpr double kApart = kLabelGap + 2;  // units kept from labels and notes
  const CHART_AREA area = PlotArea();
  const std::vector<CHART_SEGMENT> boundaries = BoundarySegments();
  const std::vector<CHART_SEGMENT> no_lines;
  struct STEP {
    std::vector<CHART_BOX> keep;
    const std::vector<CHART_SEGMENT>* lines;
    bool leave_out;  // labels under the note are left out
  };
  // Clear of every line drawn (curves and boundaries) while the frame has
  // room for that; then of the boundaries only.
  const STEP steps[] = {
      {KeptClear(true, true, kApart, skip), &drawn_segments_, false},
      {KeptClear(true, false, kApart, skip), &drawn_segments_, true},
      {KeptClear(true, true, kApart, skip), &boundaries, false},
      {KeptClear(true, false, kApart, skip), &boundaries, true},
      {KeptClear(false, true, kApart, skip), &no_lines, false},
      {KeptClear(false, false, kApart, skip), &no_lines, true},
  };
  for (const STEP& step : steps) {
    // Where labels are left out: first where only one is, then anywhere.
    for (int most : {1, -1}) {
      if (!step.leave_out && most > 0) continue;
      const auto allowed = [this, most](const CHART_BOX& b) { return most < 0 || QueuedLabelsUnder(b) <= most; };
      for (size_t k = 0; k < sizes.size(); ++k) {
        const NOTE_SIZE& s = sizes[k];
        if (!chart_place_label(area, want_x, s.want_y, s.w, s.h, step.keep, out, *step.lines,
                               step.leave_out ? std::function<bool(const CHART_BOX&)>(allowed)
                                              : std::function<bool(const CHART_BOX&)>(),
                               kNoteLineRoom))
          continue;
        if (step.leave_out) LeaveOutUnder(*out);
        return static_cast<int>(k);
      }
    }
  }
  return -1;
}

void WYKRES::PlaceNote(const PENDING_LABEL& l) {
  constexpr double kRoom = 6;  // logical units of the frame's width a note leaves free
  const CHART_AREA area = PlotArea();
  double asc = 0, desc = 0, unused = 0;
  MeasureText("Ag", l.font, l.size, &unused, &asc, &desc);
  const auto width = [&](const std::string& t) {
    double tw = 0, a = 0, d = 0;
    MeasureText(t.c_str(), l.font, l.size, &tw, &a, &d);
    return tw;
  };
  double widest = 0;
  for (const std::string& t : l.lines) widest = std::max(widest, width(t));
  if (widest <= 0) return;
  const double max_w = area.right - area.left - kRoom;
  PLACED_TEXT placed;
  placed.want = CHART_POINT{l.x, l.y};
  placed.note = true;
  // The lines broken to a width; their box's width, height and wanted bottom.
  struct LAYOUT {
    std::vector<std::string> lines;
    double w = 0, h = 0, want_y = 0;
  };
  const auto layout = [&](double wrap) {
    LAYOUT o;
    o.lines = chart_wrap_lines(l.lines, wrap, width);
    for (const std::string& t : o.lines) o.w = std::max(o.w, width(t));
    const double line_h = asc + desc + 1;
    o.h = asc + desc + line_h * (o.lines.size() - 1);
    o.want_y = l.y - line_h * (o.lines.size() - 1) - desc;
    return o;
  };
  // Whole lines where they fit, else broken to narrower and narrower boxes,
  // clear of every line, point, legend, label and note.
  std::vector<double> wraps;
  if (widest <= max_w) wraps.push_back(widest);
  for (double share : {1.0, 0.8, 0.6, 0.45})
    if (share * max_w < widest) wraps.push_back(share * max_w);
  const std::vector<CHART_BOX> clear_of_all = KeptClear(true, true, kLabelGap);
  CHART_BOX box;
  for (double wrap : wraps) {
    const LAYOUT o = layout(wrap);
    if (o.w > max_w + kRoom / 2) continue;
    if (chart_place_label(area, l.x, o.want_y, o.w, o.h, clear_of_all, &box, drawn_segments_, {}, kNoteLineRoom)) {
      placed.lines = o.lines;
      placed.shown = true;
      break;
    }
  }
  if (!placed.shown) {
    // On a ground of its own (broken to narrower boxes as needed).
    wraps.clear();
    wraps.push_back(std::min(widest, max_w));
    for (double share : {0.8, 0.6, 0.45, 0.35, 0.25, 0.2, 0.15})
      if (share * max_w < widest) wraps.push_back(share * max_w);
    std::vector<LAYOUT> layouts;
    std::vector<NOTE_SIZE> sizes;
    for (double wrap : wraps) {
      layouts.push_back(layout(wrap));
      sizes.push_back(NOTE_SIZE{layouts.back().w, layouts.back().h, layouts.back().want_y});
    }
    placed.shown = placed.ground = true;
    const int k = PlaceNoteOnGround(l.x, sizes, nullptr, &box);
    if (k >= 0) {
      placed.lines = layouts[static_cast<size_t>(k)].lines;
    } else {
      // Legend and notes fill the frame: where it is wanted, inside it.
      placed.lines = layouts.front().lines;
      chart_place_label(area, l.x, layouts.front().want_y, layouts.front().w, layouts.front().h, {}, &box);
      LeaveOutUnder(box);
    }
  }
  placed.box = box;
  Keep(l, std::move(placed));
}

void WYKRES::PaintLabels() {
  // The labels of lines first (they have the least room: beside their
  // line), then the region labels, then the notes, which may stand
  // anywhere, around them: no label is given up for a note. The tags of
  // legend rows come last.
  std::vector<PENDING_LABEL> pending;
  pending.swap(pending_labels_);
  // The lines that carry labels of different texts on one side: each of
  // those names the piece of its line where it is wanted.
  std::map<std::pair<int, int>, std::set<std::string>> texts;  // by line and side
  for (const PENDING_LABEL& l : pending) {
    if (l.note || l.tag || l.line < 0 || static_cast<size_t>(l.line) >= boundary_lines_.size()) continue;
    std::string text;
    for (const std::string& t : l.lines) text += (text.empty() ? "" : " ") + t;
    const std::vector<CHART_POINT> line = clean_boundary(boundary_lines_[static_cast<size_t>(l.line)]);
    const int side = clean_boundary_side(line, LabelSidePoint(l, line), true, true);
    texts[{l.line, side}].insert(text);
  }
  parted_lines_.clear();
  named_twice_lines_.clear();
  std::map<int, std::set<std::string>> line_texts;
  for (const auto& entry : texts) line_texts[entry.first.first].insert(entry.second.begin(), entry.second.end());
  for (const auto& entry : line_texts)
    if (entry.second.size() > 1) named_twice_lines_.insert(entry.first);
  for (const auto& entry : texts) {
    std::set<std::string> all = entry.second;
    // A label on no side of its line (beyond its end) counts on both.
    if (entry.first.second != 0) {
      const auto none = texts.find({entry.first.first, 0});
      if (none != texts.end()) all.insert(none->second.begin(), none->second.end());
    }
    if (all.size() > 1) parted_lines_.insert(entry.first.first);
  }
  for (const PENDING_LABEL& l : pending)
    if (!l.note && !l.tag && l.line >= 0) PlaceLineLabel(l);
  bool any_region = false;
  for (const PENDING_LABEL& l : pending) any_region = any_region || (!l.note && l.line < 0);
  if (any_region) {
    const REGION_SIDES sides(PlotArea(), boundary_lines_);
    for (const PENDING_LABEL& l : pending)
      if (!l.note && l.line < 0) PlaceLabel(l, sides);
  }
  for (const PENDING_LABEL& l : pending)
    if (l.note && !l.lines.empty()) PlaceNote(l);
  // The tags of legend rows last: a letter finds room beside its line, or
  // on it, where the texts leave it.
  for (const PENDING_LABEL& l : pending)
    if (l.tag) PlaceLineLabel(l);
}

void WYKRES::FinishPicture() {
  if (outside_points_ == note_painted_for_ && notes_painted_ == static_cast<int>(notes_.size()) &&
      pending_labels_.empty() && pending_legends_.empty()) {
    return;
  }
  if (!shown()) return;
  // The legend first, clear of every curve of the picture; labels and notes
  // keep clear of it. Lines whose labels find no place are named by its
  // rows; with no legend asked for, by a legend of their own.
  if (!pending_legends_.empty() || line_rows_) {
    const TEXT_ROOM room = NoteRoom();
    if (pending_legends_.empty() && !room.dropped_lines.empty()) {
      PENDING_LEGEND lines_only;
      lines_only.wanted = chart_legend_box(PlotArea(), 0, 0);
      pending_legends_.push_back(std::move(lines_only));
    }
    if (!pending_legends_.empty()) PlaceLegends(room);
  }
  // Labels and notes first; the note on the points outside the axes finds
  // its place around them.
  PaintLabels();
  PaintNotes();
  DrawQueued();
}

// CURVE_TABLE: the curves that a performance chart hands to its chart panel
// (GRAPH2D_CLASS) - per curve a point count, X and Y arrays, colour, line
// pattern, style and a legend text of at most 19 characters - with the
// traced allocation and release they share. RANGE_GRAPH and TURN_GRAPH fill
// it from their result rows. Without a panel (null) the curves are still
// built, so the filling can be checked without a display.
#pragma once

class GRAPH2D_CLASS;

class CURVE_TABLE {
 public:
  static constexpr int kTextSize = 20;
  static constexpr int kSolid = 0xFFFF;
  static constexpr int kColours = 15;

  explicit CURVE_TABLE(GRAPH2D_CLASS* graph) : graph(graph) {}
  virtual ~CURVE_TABLE();
  CURVE_TABLE(const CURVE_TABLE&) = delete;
  CURVE_TABLE& operator=(const CURVE_TABLE&) = delete;

  // Releases the old arrays, then allocates `curves` curves of `points`
  // points each (counts 0, texts empty). Negative sizes count as 0.
  void Alloc(int points, int curves);
  // Releases every array with its trace and nulls it.
  void Release();

  GRAPH2D_CLASS* graph = nullptr;  // not owned
  int* N = nullptr;                // points per curve
  double** Xwyn = nullptr;
  double** Ywyn = nullptr;
  int* iColor = nullptr;
  int* iStyl = nullptr;            // line pattern
  int* iCentr = nullptr;           // style: 0 line, 1 line with discs
  char** cTekst = nullptr;         // legend texts
  int iCurves = 0;
  int iPoints = 0;

 protected:
  // Hands the curves to the panel (no fixed X range).
  void HandCurves();
  // Captions, linear axes, the curve settings, then the panel's picture and
  // the toolkit's redraw of chart and panel. A chart of one curve names it
  // in a legend row too, as the charts of several curves do (Legend on).
  // lower_caption: the chart's note under the plot (a blank when none),
  // drawn whole: the chart breaks a long one into lines.
  void Present(const char* title, const char* x_caption, const char* y_caption, const char* lower_caption = " ");
  // Curve k of set `set`: colour (k+1) mod 15, solid, style = set.
  void SetLook(int curve, int k, int set);
};

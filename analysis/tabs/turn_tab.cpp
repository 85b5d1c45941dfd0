/*
 * Turns the rows of a turn table into the note shown under the chart, and refreshes the chart of
 * the table whose "Show" is on. turn_gaps_text collects, for each curve, the indices of rows whose
 * iStatus is -1 and writes them as runs of airspeeds. turn_tab_update_chart chooses the shown
 * table and reloads the curves, label and note only while an axis choice is marked changed. It
 * then clears those marks and redraws.
 */
#include "analysis/tabs/turn_tab.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>

#include <cmath>
#include <cstdio>

#include "analysis/tabs/turn_graph.h"
#include "analysis/tabs/turn_group.h"
#include "foundation/units.h"

namespace {

// %g drops trailing zeros, so 250.0 becomes "250" and 0.1 stays "0.1".
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The airspeeds of the missing indices, runs of consecutive ones joined:
// "0-40, 60".
std::string speed_runs(const std::vector<int>& missing, double vmin, double dv) {
  // Worked example: missing {0, 1, 2, 4} with vmin 100 and dv 10 gives "100-120, 140"; a run of
  // one index prints a single speed.
  std::string text;
  for (size_t i = 0; i < missing.size();) {
    size_t j = i;
    while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += number(vmin + missing[i] * dv);
    if (j > i) text += "-" + number(vmin + missing[j] * dv);
    i = j + 1;
  }
  return text;
}

}  // namespace

std::string turn_gaps_text(const std::vector<TURN_POINT>& rows, int points, int curves_per_set, int sets,
                           double vmin, double dv, int table_kind) {
  // Non-positive counts, or fewer rows than curves times points, give an empty note instead of
  // reading past the rows.
  if (points < 1 || curves_per_set < 1 || sets < 1) return "";
  const int curves = curves_per_set * sets;
  if (rows.size() < static_cast<size_t>(curves) * points) return "";
  std::vector<std::vector<int>> missing(curves);
  bool any = false, same = true;
  for (int c = 0; c < curves; ++c) {
    for (int k = 0; k < points; ++k)
      if (rows[static_cast<size_t>(c) * points + k].iStatus == -1) missing[c].push_back(k);
    any = any || !missing[c].empty();
    // Each curve's list is compared with the first one; only if every list matches is the short
    // single-line form used.
    same = same && missing[c] == missing[0];
  }
  if (!any) return "";
  if (same) return "No turn at " + speed_runs(missing[0], vmin, dv) + " m/s";
  std::string text = "No turn:";
  bool first = true;
  for (int c = 0; c < curves; ++c) {
    if (missing[c].empty()) continue;
    const TURN_POINT& head = rows[static_cast<size_t>(c) * points];
    // Each curve is named by its first row: the roll angle converted to degrees and rounded to 0.1
    // (0.7854 rad gives "45"), or the altitude rounded to whole metres.
    std::string name = table_kind == TURN_GRAPH::TABLE_FIXED_ROLL
                           ? "phi = " + number(std::round(head.dPhi * units::kRadToDeg * 10.0) / 10.0) + " deg"
                           : "H = " + number(std::round(head.dH)) + " m";
    // With two sets, the first curves_per_set curves belong to the first set.
    if (sets == 2) name += c < curves_per_set ? " (1st)" : " (2nd)";
    text += first ? " " : "; ";
    first = false;
    text += name + " at " + speed_runs(missing[c], vmin, dv) + " m/s";
  }
  return text;
}

void turn_tab_update_chart(TurnGroup& tab, TURN_GRAPH& graph, const TURN_TABLES& tables) {
  // A table counts as shown only if its rows exist; if both switches were on, the fixed-roll table
  // would be chosen.
  const bool fixed = tab.show_fixed->value() != 0 && !tables.fixed_roll.empty();
  const bool min = tab.show_min->value() != 0 && !tables.min_radius.empty();
  // The curves are reloaded only when a choice is marked changed; clearing the marks afterwards
  // leaves later passes with just the redraw below.
  if ((fixed || min) && (tab.x_variable->changed() || tab.y_variable->changed())) {
    if (fixed)
      graph.SetCurves(tables.fixed_roll.data(), tables.fixed_nV, 3, tables.fixed_sets, tab.x_variable->value(),
                      tab.y_variable->value(), TURN_GRAPH::TABLE_FIXED_ROLL);
    else
      graph.SetCurves(tables.min_radius.data(), tables.min_nV, tables.min_nH, tables.min_sets,
                      tab.x_variable->value(), tab.y_variable->value(), TURN_GRAPH::TABLE_MIN_RADIUS);
    graph.SetYLabel(TURN_GRAPH::YItem(tab.y_variable->value()));
    graph.SetNote(fixed ? tables.fixed_note : tables.min_note);
    tab.x_variable->clear_changed();
    tab.y_variable->clear_changed();
  }
  if (fixed || min) graph.SetTitles();
}

// The displays after each executive step that are worked out before they
// are shown, as plain functions: the surface-grid file of a flight, the kind
// of that file, and the status-bar text. No toolkit.
#pragma once

#include <cstddef>
#include <string>

// The grid file of a flight: "grid/grid.inp" under data_dir when no grid is
// selected; otherwise the selected file when it exists, else the file of
// that name in the "grid/" folder of fallback_dir.
std::string grid_file_name(bool use_selected, const char* data_dir, const char* selected,
                           const char* fallback_dir);

// Largest grid file the grid view reads at a flight's start [bytes], about
// 120,000 panels: the file is read on the window's thread, and a larger
// one would hold the window for seconds. A larger file is not read; the
// view stays empty and the error stream says why.
constexpr long long kGridViewMaxBytes = 16LL << 20;

// True unless the file at name is larger than kGridViewMaxBytes; *bytes
// gets its size (0 when it cannot be examined: the reader then reports it).
bool grid_file_fits_view(const std::string& name, long long* bytes);

// True when the name ends in ".inp" in any letter case (a panel input file);
// every other ending, and a name shorter than four characters, is a panel
// data file. The name itself is not changed.
bool grid_file_is_inp(const char* name);

// The status bar: "<title> | " when the command line named a title, then
// "Data from: ", the data's origin when data are loaded, and
// " | Simulation status : <message>" unless the executive is idle. Cut to
// fit size bytes (always terminated).
void status_bar_text(char* text, size_t size, const char* title, const char* data_origin, int phase,
                     const char* message);

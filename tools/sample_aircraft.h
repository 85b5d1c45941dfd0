// The sample aircraft that come with TARN, authored from the published
// figures kept in data/sources/ (see data/README.md for every figure, unit
// conversion and sign change):
//   - the F-16 of NASA TP-1538 as tabulated by Stevens and Lewis: set 1 as
//     29 coefficient tables in body axes, set 2 as compact matrices made from
//     the same figures, one engine with the military thrust table;
//   - the Cessna 182 cruise derivatives of Roskam: one set of constant
//     derivatives (two-node tables) in velocity axes with a parabolic drag
//     polar, and the type's rated engine through a stated propeller.
// The aircraft are built in memory as a complete TARN_DATA (every read flag
// 1) and written through the data object's own writers, so the folders are
// exactly what the readers expect; the surface grids are written here in the
// panel input (".INP", "PANELS") layout.
//
// Called by the make_samples program and by the test that guards the
// committed data folder against hand edits. Throws std::runtime_error when a
// figure is missing from the sources.
#pragma once

#include <string>

class TARN_DATA;

// Name of each set (the Info line, at most 19 characters).
extern const char kF16TablesSetName[];
extern const char kF16MatricesSetName[];
extern const char kLightSetName[];

// Fills data (freshly constructed) with the F-16 from the figure folder
// f16_sources (ending in '/').
void build_f16_sample(const std::string& f16_sources, TARN_DATA& data);
// Fills data with the Cessna 182 from the figure folder light_sources.
void build_light_sample(const std::string& light_sources, TARN_DATA& data);

// Write the coarse surface grids whole; false when the file cannot be
// written (*why, when given, := "<path>: <reason>"; the old file stays).
bool write_f16_grid(const std::string& path, const std::string& f16_sources, std::string* why = nullptr);
bool write_light_grid(const std::string& path, const std::string& light_sources, std::string* why = nullptr);

// Writes "f16/" (with "grid/grid.inp"), "light/" (likewise) and
// "xml/f16.xml" below out_dir from the figures below sources_dir (both ending
// in '/': "data/sources/" and "data/"). The XML file is written from the
// F-16 folder as read back, so both carry the same rounded values.
// 0 on success; -1 after a message on the standard error stream (*why,
// when given, := the same message).
int make_samples(const std::string& sources_dir, const std::string& out_dir, std::string* why = nullptr);

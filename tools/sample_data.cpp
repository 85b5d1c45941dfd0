#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "tools/sample_aircraft.h"

namespace {

// Writes one built aircraft as a text data folder with its grid.
// A file that cannot be written ends the run, named with the reason; every
// file is written whole, so the files already there stay whole.
void write_folder(TARN_DATA& data, const std::string& folder) {
  if (data.WriteTxt(folder.c_str()) != 0) {
    throw std::runtime_error("cannot write " +
                             (data.sWriteError.empty() ? "the data folder " + folder : data.sWriteError));
  }
  if (data.Airplane.iGrid != AIRPLANE_DATA::GRID_DEFAULT) {
    throw std::runtime_error("the samples use the default grid file");
  }
}

}  // namespace

int make_samples(const std::string& sources_dir, const std::string& out_dir, std::string* why) {
  try {
    const std::string f16_sources = sources_dir + "f16/";
    const std::string light_sources = sources_dir + "light/";
    const std::string f16_dir = out_dir + "f16/";
    const std::string light_dir = out_dir + "light/";

    auto f16 = std::make_unique<TARN_DATA>();
    build_f16_sample(f16_sources, *f16);
    write_folder(*f16, f16_dir);
    std::string why;
    if (!write_f16_grid(f16_dir + "grid/grid.inp", f16_sources, &why)) {
      throw std::runtime_error("cannot write the F-16 grid: " + why);
    }

    // The XML file from the folder as read back: both carry the same values.
    auto back = std::make_unique<TARN_DATA>();
    if (back->ReadTxt(f16_dir.c_str()) != 0 || back->Airplane.iAero2 != 1) {
      throw std::runtime_error("the F-16 folder just written does not read back: " + f16_dir);
    }
    std::string xml = out_dir + "xml/f16.xml";
    std::vector<char> path(xml.begin(), xml.end());
    path.push_back('\0');
    if (!back->WriteXml(path.data())) {
      throw std::runtime_error("cannot write " + (back->sWriteError.empty() ? xml : back->sWriteError));
    }

    auto light = std::make_unique<TARN_DATA>();
    build_light_sample(light_sources, *light);
    write_folder(*light, light_dir);
    if (!write_light_grid(light_dir + "grid/grid.inp", light_sources, &why)) {
      throw std::runtime_error("cannot write the light aircraft grid: " + why);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_samples: %s\n", e.what());
    if (why) *why = e.what();
    return -1;
  }
  return 0;
}

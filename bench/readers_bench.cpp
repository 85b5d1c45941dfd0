// Cost of the data readers: the whole F-16 text data folder and the F-16
// XML file read into a new aircraft data object (as a data load does), the
// table-row reader on its own over the F-16's aerodynamic matrix, and the
// number conversion of one word. bytes_per_second counts the bytes of the
// files read; numbers_per_second and ns_per_number the numbers converted.
// The readers' diagnostics (the allocation traces and messages) go, in
// blocks as the programs write them, to /dev/null while they read.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "aircraft_data/tarn_data.h"
#include "foundation/memfun.h"
#include "foundation/text_io.h"
#include "foundation/text_numbers.h"

namespace {

// The error stream buffered before anything is written to it, as the
// programs have it.
const bool kErrorStreamBuffered = [] {
  buffer_error_stream();
  return true;
}();

// The error stream's descriptor on /dev/null while it lives.
class QUIET_ERRORS {
 public:
  QUIET_ERRORS() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QUIET_ERRORS() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QUIET_ERRORS(const QUIET_ERRORS&) = delete;
  QUIET_ERRORS& operator=(const QUIET_ERRORS&) = delete;

 private:
  int saved_ = -1;
};

const std::string kF16Folder = std::string(TARN_SOURCE_DIR) + "/data/f16/";
const std::string kF16Xml = std::string(TARN_SOURCE_DIR) + "/data/xml/f16.xml";
const std::string kAeroMatrix = kF16Folder + "aero/aero2.txt";

long file_size(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The bytes of the text folder's files and of its "aero/" files (every one
// is read: the table files of set 1, the matrices and tables of set 2).
long folder_bytes() {
  long bytes = 0;
  for (const std::string& folder : {kF16Folder, kF16Folder + "aero/"}) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      struct stat st {};
      if (stat((folder + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += st.st_size;
    }
    closedir(dir);
  }
  return bytes;
}

void BM_ReadTextFolder(benchmark::State& state) {
  QUIET_ERRORS quiet;
  for (auto _ : state) {
    auto data = std::make_unique<TARN_DATA>();
    if (data->ReadTxt(kF16Folder.c_str()) != 0) {
      state.SkipWithError("the F-16 text folder does not read");
      return;
    }
    benchmark::DoNotOptimize(data->Airplane.Aero[1].AeroTable.dTable);
  }
  state.SetBytesProcessed(state.iterations() * folder_bytes());
}
BENCHMARK(BM_ReadTextFolder)->Unit(benchmark::kMicrosecond);

void BM_ReadXmlFile(benchmark::State& state) {
  QUIET_ERRORS quiet;
  for (auto _ : state) {
    auto data = std::make_unique<TARN_DATA>();
    if (data->ReadXml(kF16Xml.c_str()) != 0) {
      state.SkipWithError("the F-16 XML file does not read");
      return;
    }
    benchmark::DoNotOptimize(data->Airplane.Aero[1].AeroTable.dTable);
  }
  state.SetBytesProcessed(state.iterations() * file_size(kF16Xml));
}
BENCHMARK(BM_ReadXmlFile)->Unit(benchmark::kMicrosecond);

// The rows of the F-16's aerodynamic matrix (a header line of counts, then
// rows of 12 numbers), read by TABLE_ROWS from the first row to the end.
void BM_TableRows(benchmark::State& state) {
  FILE* f = std::fopen(kAeroMatrix.c_str(), "r");
  if (!f) {
    state.SkipWithError("no F-16 aerodynamic matrix");
    return;
  }
  skip_line_lf(f);
  const long first_row = std::ftell(f);
  constexpr int kColumns = 12;
  double row[kColumns] = {};
  long long numbers = 0;
  for (auto _ : state) {
    std::fseek(f, first_row, SEEK_SET);
    TABLE_ROWS rows(f, true, 2);
    while (rows.Row(row, kColumns, 1.0) == kColumns) {
      numbers += kColumns;
      benchmark::DoNotOptimize(row);
    }
  }
  std::fclose(f);
  state.SetBytesProcessed(state.iterations() * (file_size(kAeroMatrix) - first_row));
  state.counters["numbers_per_second"] = benchmark::Counter(static_cast<double>(numbers), benchmark::Counter::kIsRate);
  state.counters["ns_per_number"] = benchmark::Counter(
      static_cast<double>(numbers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableRows)->Unit(benchmark::kMicrosecond);

// One word as a number: the words of a matrix row, plain decimals as the
// data files write them, and forms that take the full conversion.
void BM_WordToDouble(benchmark::State& state) {
  const bool plain = state.range(0) == 0;
  const std::vector<std::string> words =
      plain ? std::vector<std::string>{"-10.000000", "0.200000", "0.000000", "-0.770000", "0.022000", "-0.046000",
                                       "27.870912", "3.450336", "1.5e-3", "-24.00000"}
            : std::vector<std::string>{"1.2345678901234567", "6.02214076e23", "0x1p-3", "inf", "-nan", "3,45"};
  long long numbers = 0;
  for (auto _ : state) {
    for (const std::string& word : words) {
      double v = 0;
      benchmark::DoNotOptimize(word_to_double(word.c_str(), word.size(), &v));
      benchmark::DoNotOptimize(v);
    }
    numbers += static_cast<long long>(words.size());
  }
  state.SetLabel(plain ? "plain decimals" : "long, hexadecimal, special and refused words");
  state.counters["ns_per_number"] = benchmark::Counter(
      static_cast<double>(numbers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WordToDouble)->Arg(0)->Arg(1);

}  // namespace

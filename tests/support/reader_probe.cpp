// reader_probe: runs one reader on one file and prints what it gave, so that
// a test can run the reader in a process of its own under an address-space
// limit (RLIMIT_AS). The test build compiles it without the sanitizers,
// whose shadow memory cannot live under such a limit.
//   reader_probe table <path>   the coefficient-table reader (TAB_DATA::Read)
//   reader_probe batch <path>   the batch parameter file (BATCH_PARAMS::Read)
// Prints "read: ..." or "refused: <reason>" on standard output; exit 0 when
// the reader answered, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "aircraft_data/aircraft_check.h"
#include "aircraft_data/tab_data.h"
#include "app/batch_params.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string path = argv[2];
  if (std::strcmp(argv[1], "table") == 0) {
    TAB_DATA table;
    if (table.Read("", path.c_str(), 1.0) == 0) {
      std::printf("read: %d x %d\n", table.NX, table.NY);
    } else {
      std::printf("refused: %s\n", data_refusal().c_str());
    }
    return 0;
  }
  if (std::strcmp(argv[1], "batch") == 0) {
    BATCH_PARAMS params;
    if (params.Read(path.c_str()) == BATCH_PARAMS::READ_OK) {
      std::printf("read: %s\n", params.cOutput);
    } else {
      std::printf("refused: %s\n", params.sError.c_str());
    }
    return 0;
  }
  return 2;
}

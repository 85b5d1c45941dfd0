// The aircraft data object: construction defaults, the traced release of its
// arrays, destruction, the interpolation options of a load, and a thousand
// load/free cycles that must leak nothing (checked by LeakSanitizer when the
// test program ends).
#include "aircraft_data/tarn_data.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memfun.h"
#include "tests/support/test_support.h"

namespace {

std::string folder(const char* name) {
  return tarn_test::fixture(std::string("aircraft_data/folders/") + name) + "/";
}

// The " Delete tab: <name> address = ..." lines of a trace, names only.
std::vector<std::string> released_names(const std::string& trace) {
  std::vector<std::string> names;
  std::istringstream in(trace);
  std::string line;
  const std::string head = " Delete tab: ";
  while (std::getline(in, line)) {
    if (line.rfind(head, 0) != 0) continue;
    const size_t end = line.find(" address = ");
    names.push_back(line.substr(head.size(), end - head.size()));
  }
  return names;
}

// Gives every array of the object a fresh allocation, as the readers do.
void fill_arrays(TARN_DATA& d) {
  AIRPLANE_DATA& a = d.Airplane;
  a.Wheels = new WHEEL_DATA[2]();
  a.NWheels = 2;
  a.Masses = new MASS_ELEMENT[3]();
  a.NConfig = 3;
  a.CollPoints = new COLL_POINT[1]();
  a.NPts = 1;
  a.Engines = new ENGINE_DATA[2]();
  a.NEng = 2;
  for (AERO_SET& s : a.Aero) {
    s.AeroTable.dTable = new double[12]();
    s.AeroTable.dMachT = new double[1]();
    s.AeroTable.dAlphaT = new double[1]();
    s.AeroTable.NRows = 1;
    s.CtrlTable.dTable = new double[11]();
    s.CtrlTable.dMachT = new double[1]();
    s.CtrlTable.dAlphaT = new double[1]();
    s.CtrlTable.NRows = 1;
  }
}

const std::vector<std::string> kClearOrder = {
    "Root.LandGear.Wheels",        "Root.Geomass.Masses.Elements",
    "Root.Geomass.Coll.Points",    "Root.PowerUnit.Engines",
    "Root.Aero.AeroTable.dTable",  "Root.Aero.AeroTable.dMachT",
    "Root.Aero.AeroTable.dAlphaT", "Root.Aero.CtrlTable.dTable",
    "Root.Aero.CtrlTable.dMachT",  "Root.Aero.CtrlTable.dAlphaT",
    "Root.Aero2.AeroTable.dTable", "Root.Aero2.AeroTable.dMachT",
    "Root.Aero2.AeroTable.dAlphaT", "Root.Aero2.CtrlTable.dTable",
    "Root.Aero2.CtrlTable.dMachT", "Root.Aero2.CtrlTable.dAlphaT"};

TEST(TarnData, FreshObjectDefaults) {
  testing::internal::CaptureStderr();
  auto d = std::make_unique<TARN_DATA>();
  const std::string made = testing::internal::GetCapturedStderr();
  // The thrust table is the one traced allocation of the object itself.
  EXPECT_NE(made.find("MEMFUN: object (unknown) allocated, address: "), std::string::npos);

  EXPECT_EQ(d->iReadAero, 0);
  EXPECT_EQ(d->iReadControl, 0);
  EXPECT_EQ(d->iReadLandGear, 0);
  EXPECT_EQ(d->iReadGeoMass, 0);
  EXPECT_EQ(d->iReadPower, 0);
  EXPECT_EQ(d->iDataComplete, 0);
  EXPECT_STREQ(d->cDataDir, "");
  const AIRPLANE_DATA& a = d->Airplane;
  EXPECT_EQ(a.iAero2, 0);
  EXPECT_STREQ(a.Aero[0].Info, "1-st set");
  EXPECT_STREQ(a.Aero[1].Info, "2-nd set");
  for (const AERO_SET& s : a.Aero) {
    EXPECT_EQ(s.AxisSystem, 1);
    EXPECT_EQ(s.AeroTable.NCols, 12);
    EXPECT_EQ(s.CtrlTable.NCols, 11);
    EXPECT_EQ(s.AeroTable.dTable, nullptr);
    EXPECT_EQ(s.CtrlTable.dMachT, nullptr);
    EXPECT_EQ(s.AeroCharSet.iBuilt, 0);
    EXPECT_EQ(s.AeroData.NAeroChar, 29);
    for (int i = 0; i < INTERP_OPTIONS::kSize; ++i) ASSERT_EQ(s.Interp.Opt[i], 0);
  }
  EXPECT_EQ(a.Wheels, nullptr);
  EXPECT_EQ(a.Masses, nullptr);
  EXPECT_EQ(a.CollPoints, nullptr);
  EXPECT_EQ(a.Engines, nullptr);
  ASSERT_NE(a.Thrust, nullptr);
  EXPECT_EQ(a.Thrust->iDim, 0);
  EXPECT_EQ(a.NWheels + a.NConfig + a.NPts + a.NEng + a.Status + a.iGrid, 0);
  EXPECT_EQ(a.Elevator.A, 0.0);
  EXPECT_EQ(a.dMaxTOMass, 0.0);
  EXPECT_STREQ(a.FCS.LQR_Martix, "");
  EXPECT_EQ(d->XmlManager.Messages().size(), 0u);

  // Nothing to release yet.
  testing::internal::CaptureStderr();
  d->Clear();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  d.reset();
  testing::internal::GetCapturedStderr();
}

// The shell's way: zero-filled traced memory, construction in place, then
// destruction and release of the memory.
TEST(TarnData, ConstructedInZeroFilledMemory) {
  testing::internal::CaptureStderr();
  void* memory = MEMFUN::Allocate(sizeof(TARN_DATA), "(unknown)", 1);
  TARN_DATA* d = new (memory) TARN_DATA;
  EXPECT_STREQ(d->Airplane.Aero[1].Info, "2-nd set");
  EXPECT_EQ(d->Airplane.Aero[0].AxisSystem, 1);
  d->~TARN_DATA();
  ::operator delete(memory);
  testing::internal::GetCapturedStderr();
}

TEST(TarnData, ClearReleasesInOrderAndKeepsTheCounts) {
  testing::internal::CaptureStderr();
  TARN_DATA d;
  fill_arrays(d);
  testing::internal::GetCapturedStderr();

  testing::internal::CaptureStderr();
  d.Clear();
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(released_names(trace), kClearOrder) << trace;
  EXPECT_EQ(d.Airplane.Wheels, nullptr);
  EXPECT_EQ(d.Airplane.Aero[1].CtrlTable.dAlphaT, nullptr);
  EXPECT_EQ(d.Airplane.NWheels, 2);
  EXPECT_EQ(d.Airplane.NConfig, 3);
  EXPECT_EQ(d.Airplane.NPts, 1);
  EXPECT_EQ(d.Airplane.NEng, 2);
  EXPECT_EQ(d.Airplane.Aero[0].AeroTable.NRows, 1);

  // A second Clear has nothing left to release.
  testing::internal::CaptureStderr();
  d.Clear();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TarnData, DestructionReleasesEverythingOnce) {
  testing::internal::CaptureStderr();
  auto d = std::make_unique<TARN_DATA>();
  fill_arrays(*d);
  testing::internal::GetCapturedStderr();
  // The arrays of each set's characteristic tables and coefficient tables,
  // told apart by their addresses in the trace.
  auto line_of = [](const char* name, const void* address) {
    std::ostringstream line;
    line << " Delete tab: " << name << " address = " << address << "\n";
    return line.str();
  };
  const std::string set_lines[2][2] = {
      {line_of("AeroChar0", d->Airplane.Aero[0].AeroCharSet.AeroChar0),
       line_of("AeroChar", d->Airplane.Aero[0].AeroData.AeroChar)},
      {line_of("AeroChar0", d->Airplane.Aero[1].AeroCharSet.AeroChar0),
       line_of("AeroChar", d->Airplane.Aero[1].AeroData.AeroChar)}};
  testing::internal::CaptureStderr();
  d.reset();
  const std::string trace = testing::internal::GetCapturedStderr();
  const std::vector<std::string> names = released_names(trace);
  ASSERT_GE(names.size(), kClearOrder.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + kClearOrder.size()),
            kClearOrder);
  EXPECT_EQ(trace.find("Warning! Pointer"), std::string::npos) << trace;
  // After the arrays that Clear releases: set 2's tables, then set 1's.
  size_t at[2][2];
  for (int set = 0; set < 2; ++set) {
    for (int k = 0; k < 2; ++k) {
      at[set][k] = trace.find(set_lines[set][k]);
      ASSERT_NE(at[set][k], std::string::npos) << set_lines[set][k] << trace;
      EXPECT_GT(at[set][k], trace.find("Root.Aero2.CtrlTable.dAlphaT")) << set_lines[set][k];
    }
  }
  EXPECT_LT(std::max(at[1][0], at[1][1]), std::min(at[0][0], at[0][1])) << trace;
}

TEST(TarnData, MissingThrustTableWarnsAndDestructionGoesOn) {
  testing::internal::CaptureStderr();
  auto d = std::make_unique<TARN_DATA>();
  MEMFUN::Delete(d->Airplane.Thrust);
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  d.reset();
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      trace.find("Warning! Pointer to : (No name specified) is NULL !!! No delete performed\n"),
      std::string::npos)
      << trace;
}

TEST(TarnData, ReadAppliesEachSetsInterpolationOptions) {
  testing::internal::CaptureStderr();
  TARN_DATA d;
  for (AERO_SET& s : d.Airplane.Aero) {
    s.Interp.Opt[0] = 1;  // Mach extrapolates
    s.Interp.Opt[4] = 0;  // angle of attack clamps
  }
  ASSERT_EQ(d.ReadTxt(folder("type1").c_str()), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(d.Airplane.iAero2, 1);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const AERO_SET& set = d.Airplane.Aero[s];
    const TAB_DATA* cz = set.AeroData.AeroChar[AC_Cz];
    ASSERT_EQ(cz->ParX, 0);
    ASSERT_EQ(cz->ParY, 4);
    EXPECT_EQ(cz->iExtr[0], 1);
    EXPECT_EQ(cz->iExtr[1], 0);
    // The derivative tables keep extrapolating.
    EXPECT_EQ(set.AeroData.AeroChar[AC_CzdQ]->iExtr[1], 1);
  }
  // Set 2 is of data type 0: its characteristic tables follow too.
  EXPECT_EQ(d.Airplane.Aero[1].AeroCharSet.AeroChar0[0]->iExtr[1], 0);
  EXPECT_EQ(d.Airplane.Aero[1].AeroCharSet.CtrlCharElev[0]->iExtr[0], 1);
}

TEST(TarnData, SecondSetExistsWhenNotRead) {
  testing::internal::CaptureStderr();
  TARN_DATA d;
  ASSERT_EQ(d.ReadTxt(folder("type0").c_str()), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(d.Airplane.iAero2, 0);
  EXPECT_STREQ(d.Airplane.Aero[1].Info, "2-nd set");
  EXPECT_EQ(d.Airplane.Aero[1].AeroData.NAeroChar, 29);
}

// Silences the standard error stream (both the C stream and std::cerr) for
// its lifetime: the load traces are thousands of unbuffered lines.
class QUIET_STDERR {
 public:
  QUIET_STDERR() {
    fflush(stderr);
    saved_fd_ = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 2);
      close(null_fd);
    }
    saved_buf_ = std::cerr.rdbuf(&null_buf_);
  }
  ~QUIET_STDERR() {
    std::cerr.rdbuf(saved_buf_);
    fflush(stderr);
    if (saved_fd_ >= 0) {
      dup2(saved_fd_, 2);
      close(saved_fd_);
    }
  }

 private:
  struct NULL_BUF : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
  };
  NULL_BUF null_buf_;
  std::streambuf* saved_buf_ = nullptr;
  int saved_fd_ = -1;
};

// Each load allocates the object, its tables, matrices and arrays; LeakSanitizer
// reports anything left over when the program ends. Loads alternate between
// the folder of data type 0 and the one holding a set of each type.
TEST(TarnData, ThousandLoadsAndFreesLeakNothing) {
  const std::string dirs[2] = {folder("type0"), folder("type1")};
  QUIET_STDERR quiet;
  for (int i = 0; i < 1000; ++i) {
    void* memory = MEMFUN::Allocate(sizeof(TARN_DATA), "(unknown)", 1);
    TARN_DATA* d = new (memory) TARN_DATA;
    const int result = d->ReadTxt(dirs[i % 2].c_str());
    const int complete = d->iDataComplete;
    d->~TARN_DATA();
    ::operator delete(memory);
    ASSERT_EQ(result, 0) << "cycle " << i;
    ASSERT_EQ(complete, 1) << "cycle " << i;
  }
}

}  // namespace

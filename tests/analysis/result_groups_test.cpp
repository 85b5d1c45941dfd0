// Result groups, result sets, the holder's updates and the save options.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/tarn_output.h"
#include "tests/analysis/results_fixture.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using namespace results_fixture;

// Whole rows in a flat table of `width` columns; integer division drops a partial row, e.g. 12
// values at width 4 give 3.
std::size_t rows(const std::vector<double>& table, int width) { return table.size() / width; }

}  // namespace

// ------------------------------------------------------------ stability

TEST(StabilityGroup, TablesFollowTheGridAndSkipUntrimmedPoints) {
  std::vector<STAB_POINT> points = stability_points(1);
  // Index 1 is altitude row 0, airspeed 1 (70 m/s), so with the fixture's failed point (1,2) two
  // of the six grid points are untrimmed.
  points[1].iTrimFail = 3;  // a failed point in the first row keeps its airspeed in vTAS
  StabilOutData group;
  STABIL_OUT_STRUCT data;
  CaptureStderr();
  // Update returns 1 on success; stderr is captured because the group traces each chart buffer it
  // releases.
  EXPECT_EQ(group.Update(data, points.data(), kNV, kNH, nullptr, 0, 0, 0), 1);
  const std::string trace = GetCapturedStderr();
  // One chart point buffer per mode and altitude row, each released.
  std::size_t releases = 0;
  // Searching again from one past the last hit counts every occurrence of the release trace once.
  for (std::size_t at = trace.find(" Delete tab: SGData address = "); at != std::string::npos;
       at = trace.find(" Delete tab: SGData address = ", at + 1)) {
    ++releases;
  }
  // Six mode tables times kNH = 2 altitude rows give 12 releases.
  EXPECT_EQ(releases, 6u * kNH);

  // The axes come from the full grid: dTAS = 50 + 20k for set 1 and dH = 1000 + 2000i, untouched
  // by the failed points.
  EXPECT_EQ(data.vTAS, (std::vector<double>{50, 70, 90}));
  EXPECT_EQ(data.vAlt, (std::vector<double>{1000, 3000}));
  EXPECT_EQ(data.iFcs, 0);
  for (const std::vector<double>& t : data.vFCS) EXPECT_TRUE(t.empty());
  // Points (0,1) and (1,2) failed: four trimmed points remain.
  const std::size_t expected_rows[6] = {4, 4, 4, 4, 3, 0};  // spiral also lacks (0,0)
  // vMain[m] holds mode m + 1; each table must be whole SMC_COUNT-wide rows, one row per trimmed
  // point, so a conjugate pair gives a single row. No fixture eigenvalue carries mode 6, so the
  // last table is empty.
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE(m);
    ASSERT_EQ(data.vMain[m].size() % SMC_COUNT, 0u);
    EXPECT_EQ(rows(data.vMain[m], SMC_COUNT), expected_rows[m]);
  }
  ASSERT_EQ(rows(data.vTrim, STC_COUNT), 4u);
  // Row order: altitude by altitude, airspeed order; trim columns in place.
  const double want_tas[4] = {50, 90, 50, 70};
  const double want_h[4] = {1000, 1000, 3000, 3000};
  for (int r = 0; r < 4; ++r) {
    const double* row = &data.vTrim[r * STC_COUNT];
    EXPECT_EQ(row[STC_TAS], want_tas[r]);
    EXPECT_EQ(row[STC_H], want_h[r]);
    // The fixture gives every point dRud = -0.0625 and dAil = 0.125, so each row must show exactly
    // these.
    EXPECT_EQ(row[STC_RUD], -0.0625);
    EXPECT_EQ(row[STC_AIL], 0.125);
  }
  // Dutch roll row 0: eigenvalue 4 of point (0,0).
  const double* dr = &data.vMain[MODE_DUTCH_ROLL - 1][0];
  // From the fixture's formulas at index 4 (mode 3, first of its pair, k = i = 0): dRe = -(0.25 *
  // 5) = -1.25, dUFreq = 1 + 4 = 5, dTHalf = 2.5 * 5 = 12.5; the row keeps the positive imaginary
  // part 1.2.
  EXPECT_EQ(dr[SMC_RE], -1.25);
  EXPECT_EQ(dr[SMC_IM], 1.2);
  EXPECT_EQ(dr[SMC_UFREQ], 5.0);
  EXPECT_EQ(dr[SMC_THALF], 12.5);
  EXPECT_EQ(dr[SMC_NALPHA], 4.5);
}

TEST(StabilityGroup, ClosedLoopTablesOnlyWithTheFlag) {
  const std::vector<STAB_POINT> points = stability_points(1);
  const std::vector<STAB_POINT> fcs = fcs_points();
  StabilOutData group;
  STABIL_OUT_STRUCT data;
  CaptureStderr();
  group.Update(data, points.data(), kNV, kNH, fcs.data(), kNV, kNH, 1);
  EXPECT_EQ(data.iFcs, 1);
  // Six closed-loop points less the fixture's failed (1,2) give 5 rows; untrimmed points are
  // skipped here too.
  EXPECT_EQ(rows(data.vFCS[MODE_SHORT_PERIOD - 1], SMC_COUNT), 5u);
  EXPECT_EQ(rows(data.vFCS[MODE_DUTCH_ROLL - 1], SMC_COUNT), 5u);
  // fcs_points marks only the short period and the Dutch roll, so the phugoid table gets no rows.
  EXPECT_TRUE(data.vFCS[MODE_PHUGOID - 1].empty());

  // The next update without the flag clears them again.
  group.Update(data, points.data(), kNV, kNH, fcs.data(), kNV, kNH, 0);
  // Discards the release trace of both updates.
  GetCapturedStderr();
  EXPECT_EQ(data.iFcs, 0);
  for (const std::vector<double>& t : data.vFCS) EXPECT_TRUE(t.empty());
}

TEST(StabilityGroup, BadTablesFailAndLeaveTheGroupEmpty) {
  const std::vector<STAB_POINT> points = stability_points(1);
  struct CASE {
    const char* name;
    const STAB_POINT* points;
    int32_t nV, nH;
    const STAB_POINT* fcs;
    int32_t fcsNV, fcsNH, flag;
    int status;
  };
  // Status 0 for a null table, a negative dimension, or a missing closed-loop table with the flag
  // on; a missing closed-loop table is ignored with the flag off, and a 0 x 0 grid succeeds
  // without a table.
  const CASE cases[] = {
      {"missing table", nullptr, kNV, kNH, nullptr, 0, 0, 0, 0},
      {"negative airspeeds", points.data(), -1, kNH, nullptr, 0, 0, 0, 0},
      {"negative altitudes", points.data(), kNV, -2, nullptr, 0, 0, 0, 0},
      {"missing closed-loop table", points.data(), kNV, kNH, nullptr, kNV, kNH, 1, 0},
      {"missing closed-loop table unused", points.data(), kNV, kNH, nullptr, kNV, kNH, 0, 1},
      {"empty grid", nullptr, 0, 0, nullptr, 0, 0, 0, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    StabilOutData group;
    STABIL_OUT_STRUCT data;
    CaptureStderr();
    // Filling the group first shows that a failing update clears what an earlier one stored.
    group.Update(data, points.data(), kNV, kNH, nullptr, 0, 0, 0);  // something to replace
    EXPECT_EQ(group.Update(data, c.points, c.nV, c.nH, c.fcs, c.fcsNV, c.fcsNH, c.flag), c.status);
    const std::string err = GetCapturedStderr();
    // The group's status field mirrors the value Update returned.
    EXPECT_EQ(group.status, c.status);
    // vTAS may be filled only after a successful update; the empty grid succeeds yet leaves it
    // empty.
    EXPECT_TRUE(data.vTAS.empty() || c.status == 1);
    if (c.status == 0) {
      EXPECT_NE(err.find("StabilOutData:Update - Wrong stability table"), std::string::npos);
      EXPECT_TRUE(data.vTAS.empty() && data.vAlt.empty() && data.vTrim.empty());
      for (const std::vector<double>& t : data.vMain) EXPECT_TRUE(t.empty());
    }
  }
}

// ------------------------------------------------------------ other groups

TEST(EnvelopeGroup, StoresRowsPairwiseAndClears) {
  std::vector<ENVELOPE_POINT> vmin, vmax;
  envelope_rows(vmin, vmax);
  EnvelopeOutData group;
  ENVELOPE_OUT_STRUCT data;
  // Only the first 2 of the 3 fixture rows are passed; row 1 has dTAS 40 + 5 = 45 below and 120 -
  // 10 = 110 above.
  EXPECT_EQ(group.Update(data, vmin.data(), vmax.data(), 2, kCeiling), 1);
  EXPECT_EQ(data.iNoAlt, 2);
  EXPECT_EQ(data.dHTeo, kCeiling);
  ASSERT_EQ(data.vVmin.size(), 2u);
  ASSERT_EQ(data.vVmax.size(), 2u);
  EXPECT_EQ(data.vVmin[1].dTAS, 45.0);
  EXPECT_EQ(data.vVmax[1].dTAS, 110.0);

  CaptureStderr();
  // A null lower table fails the whole update and empties both row vectors.
  EXPECT_EQ(group.Update(data, nullptr, vmax.data(), 2, kCeiling), 0);
  EXPECT_NE(GetCapturedStderr().find("EnvelopeOutData:Update"), std::string::npos);
  EXPECT_TRUE(data.vVmin.empty() && data.vVmax.empty());

  group.Update(data, vmin.data(), vmax.data(), 3, kCeiling);
  group.Clear(data);
  EXPECT_EQ(data.iNoAlt, 0);
  EXPECT_EQ(data.dHTeo, 0.0);
  EXPECT_TRUE(data.vVmin.empty() && data.vVmax.empty());
}

TEST(RangeGroup, RowWithoutDataIsStoredAsItsAltitudeAndZeros) {
  const std::vector<RANGE_POINT> in = range_rows();
  RangeEndurOutData group;
  RANGE_OUT_STRUCT data;
  EXPECT_EQ(group.Update(data, in.data(), 2, 2), 1);
  EXPECT_EQ(data.iNoSpeeds, 2);
  EXPECT_EQ(data.iNoAlt, 2);
  ASSERT_EQ(data.vPoints.size(), 4u);
  EXPECT_EQ(data.vPoints[2].dH, 1500.0);
  // 801 is the fixture's dRange[0] = 800 + 10v + a with v = 0, a = 1.
  EXPECT_EQ(data.vPoints[2].dRange[RANGE_CL_CONST], 801.0);
  // The fixture fills this row with 9999 and iNoData = 1; only its altitude survives the copy.
  const RANGE_POINT& none = data.vPoints[3];
  EXPECT_EQ(none.iNoData, 1);
  EXPECT_EQ(none.dH, 1500.0);
  for (double v : {none.dTAS, none.dEAS, none.dIAS, none.dMach, none.dRange[0],
                   none.dRange[2], none.dEndur[1]}) {
    EXPECT_EQ(v, 0.0);
  }

  CaptureStderr();
  // A null table and negative dimensions both fail, and the failure leaves no rows behind.
  EXPECT_EQ(group.Update(data, nullptr, 2, 2), 0);
  EXPECT_EQ(group.Update(data, in.data(), -2, -2), 0);
  GetCapturedStderr();
  EXPECT_TRUE(data.vPoints.empty());
  // With zero airspeeds no rows are needed, so a null table with five altitudes succeeds.
  EXPECT_EQ(group.Update(data, nullptr, 0, 5), 1);
  group.Clear(data);
  EXPECT_EQ(data.iNoAlt, 0);
}

TEST(TurnGroup, UpdatesCopyTheChosenSetAndRefuseOthers) {
  TURN_TABLES turns;
  fill_turns(turns, true, true);
  RegTurnOutData group;
  TURN_OUT_STRUCT data;
  // Set 2 row 0 has dTAS = 180 + 18 = 198; the minimum-radius update takes set 1, whose row 2 has
  // 180 + 72 = 252.
  EXPECT_EQ(group.UpdateFi(data, turns.record, 2), 1);
  EXPECT_EQ(group.UpdateRad(data, turns.record, 1), 1);
  ASSERT_EQ(data.FixedRoll[0].vPoints.size(), 2u);
  EXPECT_EQ(data.FixedRoll[0].vPoints[0].dTAS, 198.0);  // set 2 rows
  EXPECT_EQ(data.FixedRoll[1].iDim2, 2);
  EXPECT_TRUE(data.FixedRoll[2].vPoints.empty());
  ASSERT_EQ(data.MinRadius.vPoints.size(), 3u);
  EXPECT_EQ(data.MinRadius.vPoints[2].dTAS, 252.0);  // set 1 rows

  // Set 3: tables emptied, status 0; the minimum-radius table stays.
  EXPECT_EQ(group.UpdateFi(data, turns.record, 3), 0);
  EXPECT_EQ(group.statusFi, 0);
  for (const TURN_TABLE& t : data.FixedRoll) {
    EXPECT_TRUE(t.vPoints.empty());
    EXPECT_EQ(t.iDim1, 0);
    EXPECT_EQ(t.iDim2, 0);
  }
  EXPECT_EQ(group.statusRad, 1);
  EXPECT_EQ(data.MinRadius.vPoints.size(), 3u);

  // Rows announced but missing.
  turns.record.MinRadius.pRows2 = nullptr;
  CaptureStderr();
  EXPECT_EQ(group.UpdateRad(data, turns.record, 2), 0);
  EXPECT_NE(GetCapturedStderr().find("RegTurnOutData - Wrong turn table (1 x 3)"),
            std::string::npos);
  EXPECT_TRUE(data.MinRadius.vPoints.empty());
}

// ------------------------------------------------------------ holder

TEST(ResultsHolder, NewHolderNamesItsSetsAndHasNoResults) {
  TARN_OUT out;
  EXPECT_STREQ(out.OutStruct->Out[0].Name, "First set");
  EXPECT_STREQ(out.OutStruct->Out[1].Name, "Second set");
  EXPECT_EQ(out.OutStruct->set1stat, 0);
  EXPECT_EQ(out.OutStruct->set2stat, 0);
  EXPECT_EQ(out.status, 0);

  CaptureStderr();
  // Only sets 1 and 2 exist; a wrong number is reported and no name changes.
  out.setName(3, "Other");
  EXPECT_EQ(GetCapturedStderr(), "TARN_OUT:setName - Wrong case number (3)\n");
  out.setName(2, "Kestrel-9 flaps 20");
  EXPECT_STREQ(out.OutStruct->Out[1].Name, "Kestrel-9 flaps 20");
}

TEST(ResultsHolder, UpdatesReachOnlyTheirSetAndGroup) {
  TARN_OUT out;
  std::vector<ENVELOPE_POINT> vmin, vmax;
  envelope_rows(vmin, vmax);
  ENVELOPE_RESULTS env;
  env.iSet2 = 1;
  env.iNoAlt2 = 3;
  env.pVmin2 = vmin.data();
  env.pVmax2 = vmax.data();
  env.dHTeo2 = kCeiling;
  // Only iSet2 is raised, so set 1 stays unmarked and empty.
  EXPECT_EQ(out.UpdateEnvelope(env), 1);
  EXPECT_EQ(out.OutStruct->set1stat, 0);
  EXPECT_EQ(out.OutStruct->set2stat, 1);
  EXPECT_EQ(out.OutStruct->Out[1].Envelope.vVmin.size(), 3u);
  EXPECT_TRUE(out.OutStruct->Out[0].Envelope.vVmin.empty());

  // A stability update of set 2 leaves its envelope as it was.
  const std::vector<STAB_POINT> s2 = stability_points(2);
  CaptureStderr();
  EXPECT_EQ(out.UpdateStabil(2, s2.data(), kNV, kNH, nullptr, 0, 0, 0), 1);
  GetCapturedStderr();
  EXPECT_EQ(out.OutStruct->Out[1].Envelope.vVmin.size(), 3u);
  // OutData holds one status per set and group; the stability update of set 2 leaves its envelope
  // status at 1.
  EXPECT_EQ(out.OutData[1].Envelope.status, 1);
  EXPECT_EQ(out.OutStruct->Out[1].Envelope.dHTeo, kCeiling);
}

TEST(ResultsHolder, RecordsWithoutSetFlagsChangeNothing) {
  TARN_OUT out;
  const std::vector<RANGE_POINT> rows = range_rows();
  TURN_TABLES turns;
  fill_turns(turns, false, false);
  RANGE_RESULTS range;
  range.iNoAlt = 2;
  range.iNoSpeeds = 2;
  range.pRows1 = rows.data();
  struct CASE {
    const char* message;
    std::function<int()> update;
  };
  // Each record lacks set flags, or names set 0, so every update returns 0 with its exact message
  // and marks no set.
  const CASE cases[] = {
      {"TARN_OUT:UpdateEnvelope - Can not update envelope results.\n",
       [&] { return out.UpdateEnvelope(ENVELOPE_RESULTS()); }},
      {"TARN_OUT:UpdateRange - Can not update range results.\n",
       [&] { return out.UpdateRange(range); }},
      {"TARN_OUT:UpdateTurnFi - Can not update turn results.\n",
       [&] { return out.UpdateTurnFi(turns.record); }},
      {"TARN_OUT:UpdateTurnRad - Can not update turn results.\n",
       [&] { return out.UpdateTurnRad(turns.record); }},
      {"TARN_OUT:UpdateStabil - Can not update stability results. Wrong number of data set.\n",
       [&] { return out.UpdateStabil(0, nullptr, 0, 0, nullptr, 0, 0, 0); }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.message);
    CaptureStderr();
    EXPECT_EQ(c.update(), 0);
    EXPECT_EQ(GetCapturedStderr(), c.message);
    EXPECT_EQ(out.OutStruct->set1stat, 0);
    EXPECT_EQ(out.OutStruct->set2stat, 0);
  }
  EXPECT_TRUE(out.OutStruct->Out[0].Range.vPoints.empty());
}

TEST(ResultsHolder, FailedUpdateMarksTheSetNotUpdated) {
  TARN_OUT out;
  RANGE_RESULTS range;
  range.iSet1 = 1;
  range.iNoAlt = 2;
  range.iNoSpeeds = 2;  // rows missing
  CaptureStderr();
  // iSet1 asks for set 1 but no rows are given: the set is marked as asked for (set1stat 1) while
  // the holder's status for it stays 0.
  EXPECT_EQ(out.UpdateRange(range), 0);
  EXPECT_NE(GetCapturedStderr().find("TARN_OUT:UpdateRange - Can not update range results.\n"),
            std::string::npos);
  EXPECT_EQ(out.OutStruct->set1stat, 1);
  EXPECT_EQ(out.OutData[0].status, 0);

  // The fixed-roll-angle update takes its set flags from the first entry.
  TURN_TABLES turns;
  fill_turns(turns, false, false);
  turns.record.FixedRoll[0].iSet1 = 1;
  // Only the first fixed-roll entry raises iSet1, yet the second table is copied too, and the
  // set's status becomes 1.
  EXPECT_EQ(out.UpdateTurnFi(turns.record), 1);
  EXPECT_EQ(out.OutData[0].status, 1);
  EXPECT_EQ(out.OutStruct->Out[0].Turn.FixedRoll[1].vPoints.size(), 2u);
}

// ------------------------------------------------------------ save options

TEST(SaveOptions, FlagsFollowTheAllGroupsSwitch) {
  SAVE_OPTIONS o;
  EXPECT_EQ(o.iNoCases, 2);
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(o.GetCase(c), 1);
    for (int m = SAVE_ALL; m < SAVE_MODE_COUNT; ++m) EXPECT_EQ(o.GetFlag(c, m), 1) << c << m;
  }
  // The 0 is stored but hidden: GetFlag reads 1 for every mode while SAVE_ALL is set.
  o.SetFlag(1, SAVE_ENVELOPE, 0);  // hidden while all groups are on
  EXPECT_EQ(o.GetFlag(1, SAVE_ENVELOPE), 1);
  o.SetFlag(1, SAVE_ALL, 0);
  o.SetFlag(1, SAVE_RANGE, 1);
  // With SAVE_ALL off, GetFlag returns the stored flags: the envelope keeps the 0 written earlier,
  // SAVE_RANGE reads 1 and the other modes read 0. The loop indexes want by mode, starting from
  // SAVE_ALL.
  const int want[SAVE_MODE_COUNT] = {0, 0, 0, 0, 1};
  for (int m = SAVE_ALL; m < SAVE_MODE_COUNT; ++m) EXPECT_EQ(o.GetFlag(1, m), want[m]) << m;
  EXPECT_EQ(o.GetFlag(2, SAVE_STABILITY), 1);
  o.SetCase(2, 0);
  EXPECT_EQ(o.GetCase(2), 0);
}

TEST(SaveOptions, WrongCaseOrModeIsReportedAndChangesNothing) {
  SAVE_OPTIONS o;
  struct CASE {
    int case_no, mode;
    const char* message;
  };
  const CASE cases[] = {
      {0, 1, "SAVE_OPTIONS:CheckCase - Wrong case( 0)\n"},
      {3, 9, "SAVE_OPTIONS:CheckCase - Wrong case( 3)\n"},  // the case is tested first
      {1, 5, "SAVE_OPTIONS:CheckMod - Wrong save mode (5)\n"},
      {2, -1, "SAVE_OPTIONS:CheckMod - Wrong save mode (-1)\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.message);
    CaptureStderr();
    o.SetFlag(c.case_no, c.mode, 0);
    EXPECT_EQ(GetCapturedStderr(), c.message);
    CaptureStderr();
    // A rejected GetFlag returns 0 and reports again, independent of SetFlag.
    EXPECT_EQ(o.GetFlag(c.case_no, c.mode), 0);
    EXPECT_EQ(GetCapturedStderr(), c.message);
  }
  CaptureStderr();
  // SetCase and GetCase each report case 7; GetCase returns 0 for it.
  o.SetCase(7, 0);
  EXPECT_EQ(o.GetCase(7), 0);
  EXPECT_FALSE(o.CheckCase(-1));
  EXPECT_FALSE(o.CheckMod(6));
  EXPECT_TRUE(o.CheckCase(2));
  EXPECT_TRUE(o.CheckMod(0));
  // Direct CheckCase and CheckMod calls print the same messages; only cases 1..2 and modes from 0
  // below 5 pass.
  EXPECT_EQ(GetCapturedStderr(),
            "SAVE_OPTIONS:CheckCase - Wrong case( 7)\nSAVE_OPTIONS:CheckCase - Wrong case( 7)\n"
            "SAVE_OPTIONS:CheckCase - Wrong case( -1)\nSAVE_OPTIONS:CheckMod - Wrong save mode (6)\n");
  // None of the rejected calls touched the defaults: both cases and all flags still read 1.
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(o.GetCase(c), 1);
    for (int m = SAVE_ALL; m < SAVE_MODE_COUNT; ++m) EXPECT_EQ(o.GetFlag(c, m), 1);
  }
}

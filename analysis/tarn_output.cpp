/*
 * Owns the results block, names the two result sets, and sends each update to set 1 or set 2
 * through the matching OutData entry. Any set that receives an update is marked in set1stat or
 * set2stat, whatever the update returns. Envelope, range and both turn tables share UpdateSets,
 * which runs the update for each flagged set, keeps the last result as the status and reports when
 * nothing was updated.
 */
#include "analysis/tarn_output.h"

#include <cstdio>
#include <functional>
#include <string>

#include "aircraft_data/xml_util.h"

// The block is allocated here and deleted in the destructor; copying is deleted so that two
// holders never delete the same block.
TARN_OUT::TARN_OUT() : OutStruct(new TARN_OUT_STRUCT()) {
  setName(1, "First set");
  setName(2, "Second set");
}

TARN_OUT::~TARN_OUT() { delete OutStruct; }

// Index 0 picks the first set's text and any other index the second's; written chooses between the
// write and update reasons.
const char* TARN_OUT::SetFailure(int index, bool written) {
  static const char* const kNotUpdated[2] = {"the last update of the first result set failed",
                                             "the last update of the second result set failed"};
  static const char* const kNotWritten[2] = {"the first result set could not be written (see TARN.err)",
                                             "the second result set could not be written (see TARN.err)"};
  return (written ? kNotWritten : kNotUpdated)[index == 0 ? 0 : 1];
}

void TARN_OUT::setName(int case_no, const char* text) {
  if (case_no != 1 && case_no != 2) {
    std::fprintf(stderr, "TARN_OUT:setName - Wrong case number (%d)\n", case_no);
    return;
  }
  // Set numbers 1 and 2 map to Out[0] and Out[1]; a null text is stored as an empty name, and the
  // copy is bounded by the 32-byte field.
  copy_text_utf8(Set(case_no - 1).Name, TARN_OUT_SET::kNameSize, text ? text : "");
}

int TARN_OUT::UpdateStabil(int set, const STAB_POINT* points, int32_t nV, int32_t nH,
                           const STAB_POINT* fcsPoints, int32_t fcsNV, int32_t fcsNH,
                           int32_t fcsFlag) {
  // Reset first, so a wrong set number returns 0.
  status = 0;
  if (set != 1 && set != 2) {
    std::fprintf(stderr,
                 "TARN_OUT:UpdateStabil - Can not update stability results. Wrong number of data "
                 "set.\n");
    return status;
  }
  const int i = set - 1;
  OutData[i].UpdateStabil(Set(i), points, nV, nH, fcsPoints, fcsNV, fcsNH, fcsFlag);
  // The set is marked as existing even if its update failed; the failure shows only in the status.
  if (set == 1) {
    OutStruct->set1stat = 1;
  } else {
    OutStruct->set2stat = 1;
  }
  status = OutData[i].status;
  return status;
}

int TARN_OUT::UpdateSets(const char* message, int32_t flag1, int32_t flag2,
                         const std::function<int(int)>& update) {
  status = 0;
  if (!flag1 && !flag2) {
    std::fprintf(stderr, "%s", message);
    return status;
  }
  // With both flags set, set 2's result overwrites set 1's, so the return value and the final
  // message reflect set 2 only.
  if (flag1) {
    status = static_cast<uint8_t>(update(0));
    OutStruct->set1stat = 1;
  }
  if (flag2) {
    status = static_cast<uint8_t>(update(1));
    OutStruct->set2stat = 1;
  }
  if (!status) std::fprintf(stderr, "%s", message);
  return status;
}

int TARN_OUT::UpdateEnvelope(const ENVELOPE_RESULTS& r) {
  return UpdateSets("TARN_OUT:UpdateEnvelope - Can not update envelope results.\n", r.iSet1,
                    r.iSet2, [&](int i) {
                      return i == 0 ? OutData[0].UpdateEnvelope(Set(0), r.pVmin1, r.pVmax1,
                                                                r.iNoAlt1, r.dHTeo1, r.dMachData1,
                                                                r.dAlphaData1)
                                    : OutData[1].UpdateEnvelope(Set(1), r.pVmin2, r.pVmax2,
                                                                r.iNoAlt2, r.dHTeo2, r.dMachData2,
                                                                r.dAlphaData2);
                    });
}

int TARN_OUT::UpdateRange(const RANGE_RESULTS& r) {
  return UpdateSets("TARN_OUT:UpdateRange - Can not update range results.\n", r.iSet1, r.iSet2,
                    [&](int i) {
                      return OutData[i].UpdateRange(Set(i), i == 0 ? r.pRows1 : r.pRows2,
                                                    r.iNoSpeeds, r.iNoAlt);
                    });
}

int TARN_OUT::UpdateTurnFi(const TURN_RESULTS& r) {
  // The fixed-roll flags come from FixedRoll[0]; the group receives the set number 1-based.
  return UpdateSets("TARN_OUT:UpdateTurnFi - Can not update turn results.\n", r.FixedRoll[0].iSet1,
                    r.FixedRoll[0].iSet2,
                    [&](int i) { return OutData[i].UpdateTurnFi(Set(i), r, i + 1); });
}

int TARN_OUT::UpdateTurnRad(const TURN_RESULTS& r) {
  return UpdateSets("TARN_OUT:UpdateTurnRad - Can not update turn results.\n", r.MinRadius.iSet1,
                    r.MinRadius.iSet2,
                    [&](int i) { return OutData[i].UpdateTurnRad(Set(i), r, i + 1); });
}

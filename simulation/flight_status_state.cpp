// The state's numerical and flight-status checks (see flight_status.h).
#include <cstdio>

#include "aircraft_data/tarn_data.h"
#include "simulation/acf_buffer.h"
#include "simulation/flight_status.h"
#include "simulation/integration.h"
#include "simulation/state.h"

int STATE::NumericCheck() {
  // The quick screen first: a state without NaN needs no count.
  const int count = (any_nan(state, NStates) ? count_nan(state, NStates) : 0) + SolveFailures;
  // Failures are counted once: resetting here means the next check sees only failures since this
  // one.
  SolveFailures = 0;
  if (count > 0) {
    Status = FLIGHT_NUMERICAL;
    std::fprintf(stderr, "General Numerical Error = %d \n", count);
  }
  return count;
}

int STATE::CheckFlight(int alpha_limit_flag) {
  FLIGHT_CHECK_INPUT in;
  Status = FLIGHT_OK;
  in.nan_count = NumericCheck();
  in.alpha_limit = alpha_limit_flag;
  in.alpha = Alpha;
  in.alpha_data_min = DataAlphaMin;
  in.alpha_data_max = DataAlphaMax;
  in.time = Time;
  in.step = dt;
  in.status_start = StatusStartTime;
  in.height = HeightAGL;
  in.speed = VelMag;
  in.vertical_speed = VerticalSpeed;
  in.mach = Mach;
  in.load_factor = LoadFactor;
  if (Buffer) {
    in.below_ground = Buffer->Terrain.iBelowGround;
    in.point_number = Buffer->Terrain.iPointNumber;
    const AIRPLANE_DATA* aircraft = Buffer->pAirplane;
    // The terrain's point number is 1-based: the point is used only for 1..NPts, and point 1 is
    // CollPoints[0].
    if (aircraft && aircraft->CollPoints && in.point_number >= 1 &&
        in.point_number <= aircraft->NPts) {
      const COLL_POINT& p = aircraft->CollPoints[in.point_number - 1];
      in.point_known = true;
      in.point_position.Set(p.x, p.y, p.z);
    }
    in.on_ground = Buffer->Model.iOnGround;
    in.ground_contact = GroundContact;
    in.arrival_vertical_speed = ArrivalVerticalSpeed;
    in.gear = Buffer->Ctrl.dGear;
    in.airborne_start = Buffer->Start.iAirborne;
  }
  // The load filter and g counter are copied in and written back, so check_flight carries nothing
  // between calls itself.
  FLIGHT_CHECK_MEMORY memory;
  memory.filtered_load = FilteredLoad;
  memory.g_counter = GCounter;
  const FLIGHT_CHECK_RESULT r = check_flight(in, memory);
  FilteredLoad = memory.filtered_load;
  GCounter = memory.g_counter;
  Status = r.code;
  // An early result leaves the buffer's message and status untouched.
  if (r.early) return r.reported;
  if (Buffer) {
    Buffer->SetMessage(r.message);
    Buffer->iStatus = r.reported;
    // Only a negative reported code is printed, prefixed by the model name.
    if (r.reported < 0) std::fprintf(stderr, "%s - %s\n", Buffer->cModelName, r.message);
  }
  return r.reported;
}

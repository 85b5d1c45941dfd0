// The simulation executive: phase machine, model and engine lifetimes,
// terrain emulation and the start-position check.
#include "simulation/acf.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "foundation/atmosphere.h"
#include "foundation/geodesy.h"
#include "foundation/units.h"

using units::kDegToRad;
using units::kRadToDeg;

namespace {


}  // namespace

// A null factory falls back to acf_standard_factory(). The buffer, atmosphere and power records
// are created here and freed in the destructor; model and engines stay null until initialization
// builds them.
ACF::ACF(ACF_MODEL_FACTORY* factory)
    : factory_(factory != nullptr ? factory : &acf_standard_factory()) {
  std::fprintf(stderr, "ACF - Successfull creation \n");
  buffer = new ACF_BUFFER();
  buffer->iWarnCounter = 0;
  atmosphere = new STD_ATMOSPHERE();
  power_in = new POWER_INPUT();
  power_out = new POWER_OUTPUT();
  std::snprintf(buffer->cModelName, sizeof buffer->cModelName, "%s", "ACF Dynamic Model");
}

ACF::~ACF() {
  DeleteModel();
  DeleteEngines();
  delete atmosphere;
  delete buffer;
  delete power_in;
  delete power_out;
}

// Returns the phase machine to idle, with the countdown reloaded and the first pass pending, so
// the next Step calls buffer->Init again. A model held at this point is not deleted here.
void ACF::Reset() {
  iCountdownReload = kCountdown;
  iPrevPhase = PHASE_IDLE;
  iPhase = PHASE_IDLE;
  iCountdown = kCountdown;
  iRunning = 0;
  iFirstPass = 1;
  iIntersectionCounter = 0;
  iFailedInits = 0;
  iTrimRefused = 0;
}

void ACF::DeleteModel() {
  // Both deleters do nothing on null and clear the pointer, so repeated calls are harmless and
  // later null checks stay valid.
  if (model == nullptr) return;
  delete model;
  model = nullptr;
}

void ACF::DeleteEngines() {
  if (engines == nullptr) return;
  delete engines;
  engines = nullptr;
}

void ACF::UpdatePhase(int32_t commanded) { iPhase = NextPhase(iPhase, commanded); }

// The commanded phase is taken unless the current one forbids it. From IDLE, FLY goes to
// INITIALIZE first. From INITIALIZE, any command other than IDLE, STOP or INITIALIZE gives FLY.
// From FLY or HOLD, IDLE or INITIALIZE goes to STOP, and STOP then turns INITIALIZE into IDLE. So
// restarting a flight takes passes through STOP and IDLE before INITIALIZE. NONE always gives
// IDLE.
int32_t ACF::NextPhase(int32_t current, int32_t commanded) {
  int32_t next = commanded;
  switch (current) {
    case PHASE_IDLE:
      if (commanded == PHASE_INITIALIZE || commanded == PHASE_FLY)
        next = PHASE_INITIALIZE;
      else if (commanded == PHASE_STOP || commanded == PHASE_HOLD)
        next = PHASE_IDLE;
      break;
    case PHASE_INITIALIZE:
      if (commanded == PHASE_IDLE || commanded == PHASE_STOP)
        next = PHASE_STOP;
      else if (commanded != PHASE_INITIALIZE)
        next = PHASE_FLY;
      break;
    case PHASE_FLY:
    case PHASE_HOLD:
      if (commanded == PHASE_IDLE || commanded == PHASE_INITIALIZE) next = PHASE_STOP;
      break;
    case PHASE_STOP:
      if (commanded == PHASE_INITIALIZE || commanded == PHASE_FLY || commanded == PHASE_HOLD)
        next = PHASE_IDLE;
      break;
    case PHASE_NONE:
      next = PHASE_IDLE;
      break;
    default:
      break;
  }
  return next;
}

int32_t ACF::Step(ACF_INPUT* input, ACF_OUTPUT* output) {
  // Null pointers return -1 before any state changes.
  if (input == nullptr || output == nullptr) return -1;
  if (iFirstPass) {
    buffer->Init(input, output);
    std::fprintf(stderr, "%s - Initialization of internal buffers - OK\n", Name());
    iFirstPass = 0;
  }
  // Each pass reads the input, advances the phase, runs it, writes the output and stores this
  // pass's phase as iPrevPhase.
  buffer->ReadInput();
  UpdatePhase(buffer->iCommandedPhase);

  int32_t result = 0;
  switch (iPhase) {
    case PHASE_IDLE:
      PhaseIdle();
      break;
    case PHASE_INITIALIZE:
      result = PhaseInitialize(input, output);
      break;
    case PHASE_FLY:
    case PHASE_HOLD:
      result = PhaseFly(input, output);
      break;
    case PHASE_STOP:
      PhaseStop();
      break;
    default:
      break;
  }

  WriteOutput();
  FinishPass();
  return result;
}

void ACF::WriteOutput() {
  // The full output is written while a model exists or for the one pass a crash state is held; the
  // flag is cleared after that write.
  if (model != nullptr || bCrashStateHeld)
    buffer->WriteOutput();
  else
    buffer->WriteIdleOutput();
  bCrashStateHeld = false;
}

void ACF::FinishPass() {
  iPrevPhase = iPhase;
  std::fflush(stderr);
}

void ACF::PhaseIdle() {
  if (Entering()) {
    std::fprintf(stderr, "%s - IDLE phase - OK\n", Name());
    DeleteModel();
  }
  // The model is deleted only on entering idle. Each idle pass clears the trim refusal, so a new
  // start can be tried, reloads the countdown and resets the power records.
  iTrimRefused = 0;
  buffer->iStatus = 0;
  buffer->ClearOutputs();
  buffer->iPhase = PHASE_IDLE;
  iCountdown = iCountdownReload;
  iRunning = 0;
  iIntersectionCounter = 0;
  buffer->SetAtmosphere(*atmosphere);
  buffer->UpdateEnvironment(*atmosphere);
  *power_in = POWER_INPUT();
  *power_out = POWER_OUTPUT();
}

int32_t ACF::PhaseInitialize(ACF_INPUT* input, ACF_OUTPUT* output) {
  if (Entering()) std::fprintf(stderr, "%s - INITIALIZE phase - OK\n", Name());
  iRunning = 0;
  // A start the trim refused stays refused, with its message, and the
  // aircraft stays where it was put.
  if (iTrimRefused) {
    buffer->iPhase = PHASE_INITIALIZE;
    buffer->iStatus = kStatusTrimRefused;
    return ACF_MODEL::kInitTrimRefused;
  }
  // Waits out the countdown before reading the terrain. A countdown of 3 returns at once on three
  // passes and goes on at the fourth.
  if (iCountdown >= 1) {
    --iCountdown;
    return 0;
  }

  int32_t r = READ_BUFFER(*buffer);
  if (r != 0) {
    if (iIntersectionCounter == 0)
      std::fprintf(stderr, "%s - INITIALIZATION failed - no intersection\n", Name());
    // The failure message is printed once per 100 failed reads, when the counter wraps to 0.
    iIntersectionCounter = (iIntersectionCounter + 1) % 100;
  } else if (model != nullptr) {
    buffer->iPhase = PHASE_INITIALIZE;
    iFailedInits = 0;
    return 0;
  } else {
    r = BuildModel(input, output);
    if (r == ACF_MODEL::kInitTrimRefused) {
      iTrimRefused = 1;
      buffer->iPhase = PHASE_INITIALIZE;
      buffer->iStatus = kStatusTrimRefused;
      std::fprintf(stderr, "%s - %s\n", Name(), buffer->cMessage);
      return r;
    }
  }

  if (model != nullptr) {
    buffer->iPhase = PHASE_INITIALIZE;
    iFailedInits = 0;
    return r;
  }
  // Without a model the buffer reports IDLE. After more than kMaxFailedInits failures in a row,
  // the status tells a terrain failure (-11) from a build failure (-12) by reading the terrain
  // again.
  buffer->iPhase = PHASE_IDLE;
  ++iFailedInits;
  if (iFailedInits > kMaxFailedInits) {
    if (READ_BUFFER(*buffer) != 0) {
      buffer->iStatus = -11;
      buffer->SetMessage("Intersection problem in INIT");
    } else {
      buffer->iStatus = -12;
      buffer->SetMessage("INITIALIZATION problem - cannot find data files");
    }
  }
  return r;
}

int32_t ACF::BuildModel(ACF_INPUT* input, ACF_OUTPUT* output) {
  int32_t r = -1;
  try {
    model = factory_->CreateModel(*buffer);
    // The probe creates the engines, copies their output into the buffer and deletes them, so the
    // model's Init sees the engine outputs.
    InitPower(1);
    buffer->SetAtmosphere(*atmosphere);
    buffer->UpdateEnvironment(*atmosphere);
    if (model != nullptr) r = model->Init(*buffer);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s - %.200s\n", Name(), e.what());
    r = -1;
  }
  // The stability analysis runs only after a successful Init, with the engine states cleared and
  // one engine.
  if (r == 0 && buffer->iAnalysis) {
    buffer->WriteOutput();
    for (ENGINE_STATE& engine : buffer->Engine) engine = ENGINE_STATE();
    buffer->iNEng = 1;
    AnalyseStability(input, output);
  }
  const int32_t p = InitPower(0);
  // A power failure with r = 0 still deletes the model, so PhaseInitialize finds none and counts a
  // failed start.
  if (r < 0 || p < 0) {
    DeleteModel();
    if (r < 0) std::fprintf(stderr, "%s - INITIALIZATION of Symul failed\n", Name());
    DeleteEngines();
    if (p < 0) std::fprintf(stderr, "%s - INITIALIZATION of Power failed\n", Name());
  }
  return r;
}

int32_t ACF::InitPower(int probe) {
  DeleteEngines();
  int32_t r = -1;
  try {
    engines = factory_->CreateEngines();
    buffer->FillPowerInput(*power_in);
    if (engines != nullptr) r = engines->Init(*power_in, *power_out);
    // The output is copied into the buffer even when no engines were created.
    buffer->CopyPowerOutput(*power_out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s - %.200s\n", Name(), e.what());
    r = -1;
  }
  if (probe) DeleteEngines();
  return r;
}

void ACF::AnalyseStability(ACF_INPUT* input, ACF_OUTPUT* output) {
  if (analysis_ != nullptr && input != nullptr && output != nullptr)
    analysis_->AnalyseStability(*this, *input, *output);
}

int32_t ACF::PhaseFly(ACF_INPUT*, ACF_OUTPUT*) {
  // Without a model this returns -1 on every pass. A refused trim also sets its status.
  if (iPhase == PHASE_FLY) {
    // The terrain height is refreshed here without a model; with one, the
    // model's own buffer read below refreshes it in the same way.
    if (model == nullptr) READ_BUFFER(*buffer);
    if (Entering()) {
      if (model != nullptr)
        std::fprintf(stderr, "%s - FLY phase (INITIALIZATION successfull)\n", Name());
      else
        std::fprintf(stderr, "%s - FLY phase command without INITIALIZATION phase verification\n",
                     Name());
    }
  }
  if (model == nullptr) {
    // Run after a refused start: the flight ends at once, with the reason.
    if (iTrimRefused) {
      buffer->iPhase = iPhase;
      buffer->iStatus = kStatusTrimRefused;
    }
    return -1;
  }

  // The time is reset on the first running pass. The engines take their input from the buffer the
  // model has just written, so they see this step's state.
  try {
    if (iRunning == 0) {
      model->ResetTime();
      iRunning = 1;
    }
    buffer->iPhase = iPhase;
    buffer->UpdateEnvironment(*atmosphere);
    model->ReadBuffer(*buffer);
    model->Step(iPhase);
    model->WriteBuffer(*buffer);
    buffer->FillPowerInput(*power_in);
    if (engines != nullptr) engines->Step(*power_in, *power_out);
    buffer->CopyPowerOutput(*power_out);
  } catch (const std::exception& e) {
    char text[ACF_BUFFER::kNameSize];
    std::snprintf(text, sizeof text, "Model failure - %s", e.what());
    buffer->SetMessage(text);
    buffer->iStatus = -1;
    std::fprintf(stderr, "%s - %s\n", Name(), buffer->cMessage);
  }

  // A negative status from the model or from a caught exception ends the flight. The state is then
  // held for one more output only when bKeepCrashState is set.
  if (buffer->iStatus < 0) {
    // The model wrote its last state into the buffer before it goes.
    bCrashStateHeld = bKeepCrashState && model != nullptr;
    DeleteModel();
    DeleteEngines();
    return -1;
  }
  return 0;
}

void ACF::PhaseStop() {
  if (Entering()) std::fprintf(stderr, "%s - STOP phase - OK\n", Name());
  iRunning = 0;
  buffer->iPhase = PHASE_STOP;
  // Runs on every STOP pass; after the first, the deleters find null pointers.
  DeleteModel();
  DeleteEngines();
}

int32_t ACF::READ_BUFFER(ACF_BUFFER& buffer) {
  ACF_TERRAIN& terrain = buffer.Terrain;
  VECTOR3& geo = terrain.GroundGeodetic;
  ecef_to_geodetic(terrain.GroundPoint, geo);
  // The height is stored even when the terrain is not valid.
  terrain.dTerrainHeight = geo.z;
  if (!terrain.iValid) return -1;

  const double dlat = std::fabs(geo.x - buffer.Start.dLatitude);
  const double dlon = std::fabs(geo.y - buffer.Start.dLongitude);
  // The start check applies only while INITIALIZE is commanded: latitude and longitude within
  // kStartTolerance_rad and ground at or above kLowestGround_m.
  const bool good = (dlat <= kStartTolerance_rad && dlon <= kStartTolerance_rad &&
                     geo.z >= kLowestGround_m) ||
                    buffer.iCommandedPhase != PHASE_INITIALIZE;
  if (good) return 0;

  // The counter starts at 0, so the first failure prints. The counter is then reset to 1, and the
  // next print comes after 99 silent failures.
  if (buffer.iWarnCounter % 100 != 0) {
    ++buffer.iWarnCounter;
    return -1;
  }
  std::fprintf(stderr, "WARNING: ACF::READ_BUFFER Intersection error on init\n");
  std::fprintf(stderr, "Latt: VDS %f Buf %f err %f (%f m)\n", geo.x, buffer.Start.dLatitude,
               dlat, dlat * kEarthRadiusForErrors_m);
  std::fprintf(stderr, "Long: VDS %f Buf %f err %f (%f m)\n", geo.y, buffer.Start.dLongitude,
               dlon, dlon * kEarthRadiusForErrors_m);
  if (geo.z < kLowestGround_m) std::fprintf(stderr, "VDS intersection Altitude: %f \n", geo.z);
  buffer.iWarnCounter = 1;
  return -1;
}

void ACF::TerrainPlane(ACF_INPUT& input, const ACF_OUTPUT& output) {
  VECTOR3 geo;
  ecef_to_geodetic(output.EyeEcef, geo);
  // A flat plane at kTerrainPlaneHeight_m under the eye. Its normal is the local up direction (NED
  // 0, 0, -1) turned into ECEF.
  geo.z = kTerrainPlaneHeight_m;
  VECTOR3 ground;
  geodetic_to_ecef(geo, ground);
  VECTOR3 up_local;
  up_local.Set(0.0, 0.0, -1.0);
  VECTOR3 normal;
  ned_to_ecef_vector(normal, up_local, geo.x, geo.y);

  const VECTOR3 point = VECTOR3::Add(output.CgEcef, output.CollisionOffset);
  const double length = std::sqrt(normal.Dot(normal));
  // The distance of the centre of gravity plus the collision offset is taken along the normal,
  // divided by its length. A negative distance marks the point as below ground.
  const double distance = VECTOR3::Sub(point, ground).Dot(normal) / length;

  input.GroundPoint = ground;
  input.GroundNormal = normal;
  input.bGroundValid = 1;
  input.iBelowGround = distance < 0.0 ? 1 : 0;
  input.iPointNumber = output.iCollisionPoint;
}

int32_t ACF::UpdateTerrain(ACF_INPUT* input, ACF_OUTPUT* output) {
  // With null pointers this returns 0.
  if (input == nullptr || output == nullptr) return 0;
  const bool own = input->bExternalTerrain == 0;
  if (own) {
    // The eye's degrees are converted to radians. The Earth attitude is stored with its components
    // reversed (z, y, x).
    const double lat = output->dEyeLatitude * kDegToRad;
    const double lon = output->dEyeLongitude * kDegToRad;
    VECTOR3 geo;
    geo.Set(lat, lon, output->dEyeHeight);
    geodetic_to_ecef(geo, output->EyeEcef);
    VECTOR3 local;
    local.Set(output->dEyeRoll * kDegToRad, output->dEyePitch * kDegToRad,
              output->dEyeHeading * kDegToRad);
    VECTOR3 earth;
    euler_ned_to_ecef(local, earth, lat, lon);
    output->EarthAttitudeDeg.Set(earth.z * kRadToDeg, earth.y * kRadToDeg, earth.x * kRadToDeg);
    latlon_unit_vector(output->LocalDown, lat, lon);
    output->LocalDown.MulAssign(-1.0);
  }

  TerrainPlane(*input, *output);

  // With external terrain this returns the below-ground flag. With its own terrain it returns
  // bGroundValid, which TerrainPlane sets to 1.
  if (!own) return input->iBelowGround;
  VECTOR3 geo;
  ecef_to_geodetic(input->GroundPoint, geo);
  input->dGroundLongitude = geo.y * kRadToDeg;
  input->dGroundLatitude = geo.x * kRadToDeg;
  input->dGroundHeight = geo.z;
  ecef_to_ned_vector(input->GroundNormalLocal, input->GroundNormal, geo.x, geo.y);
  input->bGroundValidLocal = input->bGroundValid;
  return input->bGroundValid;
}

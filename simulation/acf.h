// ACF: the simulation executive. A driver (the application once per
// main-loop pass, or the analysis engine) calls ACF::UpdateTerrain and then
// ACF::Step with its ACF_INPUT and ACF_OUTPUT. Each pass converts the input
// into the working record ACF_BUFFER, advances the phase machine (IDLE,
// INITIALIZE, FLY, STOP, hold), builds or deletes the aircraft model and the
// engine set, lets the model fly one frame and writes the output. No timers,
// no threads: real time comes in through the input record.
//
// The aircraft model and the engine set are created through ACF_MODEL_FACTORY,
// so a test can hand the executive a model that succeeds, fails or throws.
// Progress and failures go to the standard error stream, prefixed with the
// model name "ACF Dynamic Model", flushed at the end of every pass.
#pragma once

#include <cstdint>

#include "foundation/memfun.h"
#include "simulation/acf_buffer.h"
#include "simulation/acf_records.h"
#include "simulation/power_records.h"

class STD_ATMOSPHERE;

// What the executive asks of its aircraft model (SYMUL).
class ACF_MODEL : public MEMFUN {
 public:
  virtual ~ACF_MODEL() = default;
  // A flight start whose trim failed or that cannot fly level at its
  // start: the buffer's message says why.
  static constexpr int32_t kInitTrimRefused = -13;
  // First initialisation from the buffer: 0, kInitTrimRefused, or another
  // negative value on failure.
  virtual int32_t Init(ACF_BUFFER& buffer) = 0;
  // Model time and step counter := 0 (entering FLY or hold).
  virtual void ResetTime() = 0;
  // Per-pass read of the buffer (frame step, ground plane); -1 on failure.
  virtual int32_t ReadBuffer(ACF_BUFFER& buffer) = 0;
  // One pass: PHASE_FLY advances the model, PHASE_HOLD keeps its time.
  virtual void Step(int32_t phase) = 0;
  // Writes the model's results into the buffer.
  virtual void WriteBuffer(ACF_BUFFER& buffer) = 0;
};

// What the executive asks of its engine set (POWER).
class ACF_ENGINES : public MEMFUN {
 public:
  virtual ~ACF_ENGINES() = default;
  // 0, or negative on failure.
  virtual int32_t Init(POWER_INPUT& input, POWER_OUTPUT& output) = 0;
  virtual int32_t Step(POWER_INPUT& input, POWER_OUTPUT& output) = 0;
};

// Creates the model and the engine set (traced allocations). A null result
// counts as a failed initialisation.
class ACF_MODEL_FACTORY {
 public:
  virtual ~ACF_MODEL_FACTORY() = default;
  virtual ACF_MODEL* CreateModel(ACF_BUFFER& buffer) = 0;
  virtual ACF_ENGINES* CreateEngines() = 0;
};

// The factory of the real aircraft model and engine set.
ACF_MODEL_FACTORY& acf_standard_factory();

class ACF;

// The stability analysis run at the end of a successful INITIALIZE when the
// input's analysis flag is set (installed by the analysis engine).
class ACF_ANALYSIS {
 public:
  virtual ~ACF_ANALYSIS() = default;
  virtual void AnalyseStability(ACF& executive, ACF_INPUT& input, ACF_OUTPUT& output) = 0;
};

class ACF : public MEMFUN {
 public:
  static constexpr int32_t kCountdown = 10;          // INITIALIZE passes before the first build
  static constexpr int32_t kMaxFailedInits = 1000;   // failed passes before -11 / -12
  // Status of a flight start the trim refused (its message says why).
  static constexpr int32_t kStatusTrimRefused = -13;
  static constexpr double kTerrainPlaneHeight_m = 1.5;
  static constexpr double kStartTolerance_rad = 2e-6;
  static constexpr double kLowestGround_m = -4.0;
  static constexpr double kEarthRadiusForErrors_m = 6350000.0;

  // factory: null uses acf_standard_factory(); not owned.
  explicit ACF(ACF_MODEL_FACTORY* factory = nullptr);
  virtual ~ACF();
  ACF(const ACF&) = delete;
  ACF& operator=(const ACF&) = delete;

  // One pass. Returns 0, the model's initialisation result (negative on
  // failure), or -1 (FLY or hold without a model, or a crash in this pass).
  int32_t Step(ACF_INPUT* input, ACF_OUTPUT* output);
  // Terrain emulation; called by the driver just before Step. Returns the
  // valid flag (1) without an external source, else the below-ground flag.
  int32_t UpdateTerrain(ACF_INPUT* input, ACF_OUTPUT* output);
  // The phase table: current phase x commanded phase -> new current phase.
  void UpdatePhase(int32_t commanded);
  static int32_t NextPhase(int32_t current, int32_t commanded);
  // Creates and initialises the engine set; with probe set deletes it again.
  int32_t InitPower(int probe);
  // Start-position terrain check of the buffer: 0 good, -1 not yet.
  static int32_t READ_BUFFER(ACF_BUFFER& buffer);
  // Runs the installed stability analysis, if any.
  void AnalyseStability(ACF_INPUT* input, ACF_OUTPUT* output);
  // Restores the constructor's counters and phases; objects stay.
  void Reset();

  // The terrain plane under the output's eye point, written into the input.
  static void TerrainPlane(ACF_INPUT& input, const ACF_OUTPUT& output);

  void SetAnalysis(ACF_ANALYSIS* analysis) { analysis_ = analysis; }
  // Off (the application's way): the pass that ends a flight in a crash
  // writes the idle output. On (headless drivers that record the flight):
  // it writes the state the model reached, and the idle output follows
  // from the next pass on.
  void KeepCrashState(bool on) { bKeepCrashState = on; }

  int32_t CurrentPhase() const { return iPhase; }
  int32_t PreviousPhase() const { return iPrevPhase; }
  int32_t Countdown() const { return iCountdown; }
  int32_t FailedInits() const { return iFailedInits; }
  ACF_BUFFER& Buffer() { return *buffer; }
  ACF_MODEL* Model() { return model; }
  ACF_ENGINES* Engines() { return engines; }
  POWER_INPUT& PowerInput() { return *power_in; }
  POWER_OUTPUT& PowerOutput() { return *power_out; }
  STD_ATMOSPHERE& Atmosphere() { return *atmosphere; }

 private:
  void PhaseIdle();
  int32_t PhaseInitialize(ACF_INPUT* input, ACF_OUTPUT* output);
  int32_t PhaseFly(ACF_INPUT* input, ACF_OUTPUT* output);
  void PhaseStop();
  int32_t BuildModel(ACF_INPUT* input, ACF_OUTPUT* output);
  void DeleteModel();
  void DeleteEngines();
  void WriteOutput();
  void FinishPass();
  bool Entering() const { return iPhase != iPrevPhase; }
  const char* Name() const { return buffer->cModelName; }

  int32_t iCountdownReload = kCountdown;
  int32_t iPrevPhase = PHASE_IDLE;
  int32_t iPhase = PHASE_IDLE;
  int32_t iCountdown = kCountdown;
  int32_t iRunning = 0;
  int32_t iFirstPass = 1;
  int32_t iIntersectionCounter = 0;
  int32_t iFailedInits = 0;
  bool bKeepCrashState = false;
  bool bCrashStateHeld = false;  // this pass's crash state is in the buffer
  // 1 after the trim refused the start: no model is built again and nothing
  // flies until the phase returns to IDLE.
  int32_t iTrimRefused = 0;
  ACF_BUFFER* buffer = nullptr;
  ACF_MODEL* model = nullptr;
  STD_ATMOSPHERE* atmosphere = nullptr;
  POWER_INPUT* power_in = nullptr;
  POWER_OUTPUT* power_out = nullptr;
  ACF_ENGINES* engines = nullptr;
  ACF_MODEL_FACTORY* factory_ = nullptr;
  ACF_ANALYSIS* analysis_ = nullptr;
};

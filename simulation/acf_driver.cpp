/*
 * Runs the simulation executive without a user interface. The constructor copies the run options
 * into the input record. Initialize commands one IDLE pass and then INITIALIZE passes until the
 * output reports that phase. Fly repeats FLY passes and can write each pass as a CSV row. Every
 * pass moves the synthetic clock on by one fixed step before the terrain update and the executive
 * step, and the input and output records carry state from pass to pass. acf_switch_channels turns
 * on loop switches by name.
 */
#include "simulation/acf_driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/text_numbers.h"

ACF_DRIVER::ACF_DRIVER(AIRPLANE_DATA* aircraft, const ACF_RUN_OPTIONS& o,
                       ACF_MODEL_FACTORY* factory)
    : acf(factory), dStep(o.dStep > 0.0 ? o.dStep : 0.02) {
  in.dLatitude = o.dLatitude;
  in.dLongitude = o.dLongitude;
  in.dAltitude = o.dAltitude;
  in.dAirspeed = o.dAirspeed;
  in.dHeading = o.dHeading;
  in.dPath = o.dPath;
  in.dRoll = o.dRoll;
  in.dFreezeTime = o.dFreezeTime;
  // Any non-zero option becomes 1 in the byte flags.
  in.bEngineOn = static_cast<uint8_t>(o.iEngineOn != 0);
  in.bTrimOnInit = static_cast<uint8_t>(o.iTrimOnInit != 0);
  in.fThrottle = static_cast<float>(o.dThrottle);
  in.fGear = static_cast<float>(o.dGear);
  in.fTemperature = o.fTemperature;
  in.fPressure = o.fPressure;
  for (int i = 0; i < LOOP_COUNT; ++i) in.iLoop[i] = o.iLoop[i];
  in.pAirplane = aircraft;
  in.uPhase = PHASE_IDLE;
  // Both records start in IDLE, so nothing reads as INITIALIZE until the executive reports it.
  out.iPhase = PHASE_IDLE;
}

int acf_switch_channels(const char* list, int32_t loop[LOOP_COUNT]) {
  // A name switches on one channel, or several (-1 ends the list).
  struct NAMED {
    const char* name;
    int loops[LOOP_COUNT];
  };
  static const NAMED kNames[] = {
      {"pilot-pitch", {LOOP_PILOT_E, -1}},
      {"pilot-roll", {LOOP_PILOT_A, -1}},
      {"pilot-yaw", {LOOP_PILOT_R, -1}},
      {"sas-pitch", {LOOP_SAS_E, -1}},
      {"sas-roll", {LOOP_SAS_A, -1}},
      {"sas-yaw", {LOOP_SAS_R, -1}},
      // The first flight of `make run`: the pilot model's holds and the
      // augmentation on all three axes.
      {"first-flight", {LOOP_PILOT_E, LOOP_PILOT_A, LOOP_PILOT_R, LOOP_SAS_E, LOOP_SAS_A, LOOP_SAS_R, -1}}};
  if (!list || !*list) return -1;
  // The names are applied to a copy, so one unknown name leaves loop unchanged. For example,
  // "sas-roll,bogus" turns on nothing and returns -1.
  int32_t set[LOOP_COUNT];
  for (int i = 0; i < LOOP_COUNT; ++i) set[i] = loop[i];
  const std::string text = list;
  size_t start = 0;
  // The `<=` reads the last name. With "a,b", the name after the comma ends at the text's size,
  // and start then passes it. A trailing comma gives an empty name, which matches nothing and so
  // fails.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string name = text.substr(start, end - start);
    const NAMED* found = nullptr;
    for (const NAMED& n : kNames)
      if (name == n.name) found = &n;
    if (!found) return -1;
    // Names only ever set switches to 1 and never clear them, so a repeated name does no harm.
    for (int k = 0; k < LOOP_COUNT && found->loops[k] >= 0; ++k) set[found->loops[k]] = 1;
    start = end + 1;
  }
  for (int i = 0; i < LOOP_COUNT; ++i) loop[i] = set[i];
  return 0;
}

// The clock advances first, so the first pass already sees one step (0.02 s). The terrain is
// updated before the step reads it.
int32_t ACF_DRIVER::Pass(int32_t phase) {
  in.uPhase = static_cast<uint16_t>(phase);
  dClock += dStep;
  in.dRealTime = dClock;
  acf.UpdateTerrain(&in, &out);
  return acf.Step(&in, &out);
}

int ACF_DRIVER::Initialize() {
  Pass(PHASE_IDLE);
  // After the single IDLE pass, at most kMaxInitPasses INITIALIZE passes run. If the output never
  // reports INITIALIZE, the result is -1.
  for (int k = 0; k < kMaxInitPasses; ++k) {
    Pass(PHASE_INITIALIZE);
    if (out.iPhase == PHASE_INITIALIZE) {
      // A start the trim refused builds no model.
      if (acf.Model() == nullptr) return -1;
      // A trimmed start flies on from the trimmed controls, held by the
      // trims with the stick and pedals centred, as the application does;
      // an untrimmed one keeps the given controls.
      if (!in.bTrimOnInit) return 0;
      const ACF_BUFFER& b = acf.Buffer();
      in.fStickPitch = 0.0f;
      in.fStickRoll = 0.0f;
      in.fPedal = 0.0f;
      in.fTrimPitch = static_cast<float>(b.dTrimStickPitch);
      in.fTrimRoll = static_cast<float>(b.dTrimStickRoll);
      in.fTrimYaw = static_cast<float>(b.dTrimPedal);
      // The throttle is replaced only when the power output's status is 1, and then with the first
      // engine's value.
      if (acf.PowerOutput().iStatus == 1)
        in.fThrottle = static_cast<float>(acf.PowerOutput().dThrottle[0]);
      return 0;
    }
  }
  return -1;
}

int ACF_DRIVER::Fly(int passes, FILE* csv) {
  int flown = 0;
  for (int k = 0; k < passes; ++k) {
    Pass(PHASE_FLY);
    ++flown;
    // The row is written before the status check, so the pass that ends the flight appears in the
    // CSV and in the count. For example, a crash on pass 37 of 100 returns 37.
    if (csv) acf_csv_row(csv, out);
    if (out.iStatus < 0) break;
  }
  return flown;
}

void acf_csv_header(FILE* file) {
  // Each column's unit after its name (as in the output record): the
  // attitude and the body rates are in radians, the aerodynamic angles, the
  // path and the deflections in degrees.
  std::fprintf(file,
               "time_s,phase,status,latitude_deg,longitude_deg,altitude_m,height_agl_m,u_m_s,v_m_s,w_m_s,"
               "p_rad_s,q_rad_s,r_rad_s,phi_rad,theta_rad,psi_rad,tas_m_s,ias_m_s,mach,alpha_deg,beta_deg,"
               "path_deg,vertical_speed_m_s,nx_g,ny_g,nz_g,elevator_deg,aileron_deg,rudder_deg,thrust_N,mass_kg,"
               "on_ground,wind_n_m_s,wind_e_m_s,wind_d_m_s\n");
}

namespace {

// When the digits do not fit, to_chars returns end, so every later write in the row is skipped.
char* put_int(char* p, char* end, int v) { return std::to_chars(p, end, v).ptr; }

}  // namespace

size_t acf_csv_format(char* text, size_t size, const ACF_OUTPUT& o) {
  struct FIELD {
    const double* value;
    int decimals;
  };
  // The fields after the three integer columns, up to on_ground.
  const FIELD fields[] = {
      {&o.dLatitude, 8}, {&o.dLongitude, 8}, {&o.dAltitude, 3}, {&o.dHeightAboveGround, 3},
      {&o.dU, 5},        {&o.dV, 5},         {&o.dW, 5},        {&o.dP, 6},
      {&o.dQ, 6},        {&o.dR, 6},         {&o.dPhi, 6},      {&o.dTheta, 6},
      {&o.dPsi, 6},      {&o.dTAS, 4},       {&o.dIAS, 4},      {&o.dMach, 5},
      {&o.dAlpha, 4},    {&o.dBeta, 4},      {&o.dPath, 4},     {&o.dVerticalSpeed, 4},
      {&o.LoadFactor.x, 4}, {&o.LoadFactor.y, 4}, {&o.LoadFactor.z, 4}, {&o.dElevator, 4},
      {&o.dAileron, 4},  {&o.dRudder, 4},    {&o.dThrust, 2},   {&o.dMass, 2}};
  const FIELD wind[] = {{&o.WindNed.x, 4}, {&o.WindNed.y, 4}, {&o.WindNed.z, 4}};
  char* p = text;
  char* const end = text + size;
  p = format_fixed(p, end, o.dTime, 4);
  for (int v : {o.iPhase, o.iStatus}) {
    // Each separator is written only while room remains, so a short buffer gives a cut row and
    // never writes past size.
    if (p < end) *p++ = ',';
    p = put_int(p, end, v);
  }
  for (const FIELD& f : fields) {
    if (p < end) *p++ = ',';
    p = format_fixed(p, end, *f.value, f.decimals);
  }
  if (p < end) *p++ = ',';
  p = put_int(p, end, o.iOnGround);
  for (const FIELD& f : wind) {
    if (p < end) *p++ = ',';
    p = format_fixed(p, end, *f.value, f.decimals);
  }
  if (p < end) *p++ = '\n';
  return static_cast<size_t>(p - text);
}

void acf_csv_row(FILE* file, const ACF_OUTPUT& o) {
  // The buffer holds the longest row, so one fwrite passes the whole line.
  char text[kCsvRowMax];
  const size_t n = acf_csv_format(text, sizeof text, o);
  std::fwrite(text, 1, n, file);
}

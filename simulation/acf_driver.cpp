#include "simulation/acf_driver.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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
  in.bEngineOn = static_cast<uint8_t>(o.iEngineOn != 0);
  in.bTrimOnInit = static_cast<uint8_t>(o.iTrimOnInit != 0);
  in.fThrottle = static_cast<float>(o.dThrottle);
  in.fGear = static_cast<float>(o.dGear);
  in.fTemperature = o.fTemperature;
  in.fPressure = o.fPressure;
  in.pAirplane = aircraft;
  in.uPhase = PHASE_IDLE;
  out.iPhase = PHASE_IDLE;
}

int32_t ACF_DRIVER::Pass(int32_t phase) {
  in.uPhase = static_cast<uint16_t>(phase);
  dClock += dStep;
  in.dRealTime = dClock;
  acf.UpdateTerrain(&in, &out);
  return acf.Step(&in, &out);
}

int ACF_DRIVER::Initialize() {
  Pass(PHASE_IDLE);
  for (int k = 0; k < kMaxInitPasses; ++k) {
    Pass(PHASE_INITIALIZE);
    if (out.iPhase == PHASE_INITIALIZE) {
      // A trimmed start flies on from the trimmed controls, as the
      // application does; an untrimmed one keeps the given controls.
      if (!in.bTrimOnInit) return 0;
      const ACF_BUFFER& b = acf.Buffer();
      in.fStickPitch = static_cast<float>(b.dTrimStickPitch);
      in.fStickRoll = static_cast<float>(b.dTrimStickRoll);
      in.fPedal = static_cast<float>(b.dTrimPedal);
      in.fTrimPitch = 0.0f;
      in.fTrimRoll = 0.0f;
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
    if (csv) acf_csv_row(csv, out);
    if (out.iStatus < 0) break;
  }
  return flown;
}

void acf_csv_header(FILE* file) {
  std::fprintf(file,
               "time,phase,status,latitude,longitude,altitude,height_agl,u,v,w,p,q,r,"
               "phi,theta,psi,tas,ias,mach,alpha,beta,path,vertical_speed,nx,ny,nz,"
               "elevator,aileron,rudder,thrust,mass,on_ground,wind_n,wind_e,wind_d\n");
}

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Largest scaled magnitude of the short path (2^40): the product v 10^N is
// then within 2^-13 of its exact value.
constexpr double kShortPathLimit = 1099511627776.0;
// Distance from a half unit that the product's rounding error cannot cross.
constexpr double kHalfMargin = 1.0 / 1024.0;

// "00" to "99": the digits of a number are written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of units written so that they end at end, with zeros
// in front up to min_digits (at most 16) digits; returns where they start.
// The 16 bytes before end are overwritten. The digits below 10^8 are taken
// in 32-bit arithmetic, which is cheaper than dividing the whole 64 bits.
char* put_digits_backwards(char* end, uint64_t units, int min_digits) {
  constexpr uint32_t kEightDigits = 100000000;
  std::memset(end - 16, '0', 16);
  char* q = end;
  uint32_t rest = 0;
  if (units >= kEightDigits) {
    const uint64_t high = units / kEightDigits;
    uint32_t low = static_cast<uint32_t>(units - high * kEightDigits);
    for (int k = 0; k < 4; ++k) {
      const uint32_t pair = low % 100;
      low /= 100;
      q -= 2;
      std::memcpy(q, kDigitPairs + 2 * pair, 2);
    }
    rest = static_cast<uint32_t>(high);  // below 2^41 / 10^8
  } else {
    rest = static_cast<uint32_t>(units);
  }
  while (rest >= 100) {
    const uint32_t pair = rest % 100;
    rest /= 100;
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * pair, 2);
  }
  if (rest >= 10) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * rest, 2);
  } else {
    *--q = static_cast<char>('0' + rest);
  }
  return end - q < min_digits ? end - min_digits : q;
}

// Fixed-point text of v with the given decimals, as printf's "%.Nf" writes
// it (correctly rounded, "-" kept for a negative value that rounds to 0),
// without the locale. Ordinary values take a short path: v 10^N rounded to
// an integer is the exact rounding of v unless the product lies next to a
// half unit; those, like very large values and non-numbers, go through
// std::to_chars.
char* put_fixed(char* p, char* end, double v, int decimals) {
  if (decimals >= 0 && decimals <= 9 && end - p >= 64) {
    const double scaled = std::fabs(v) * kPow10[decimals];
    if (scaled < kShortPathLimit) {
      const uint64_t whole = static_cast<uint64_t>(scaled);  // below 2^40: exact
      const double fraction = scaled - static_cast<double>(whole);
      if (std::fabs(fraction - 0.5) > kHalfMargin) {
        const uint64_t units = whole + (fraction > 0.5 ? 1u : 0u);
        if (std::signbit(v)) *p++ = '-';
        // Below 2^40 + 1: at most 13 digits, at least one before the point.
        // The parts are copied 16 bytes at a time (fixed-size copies the
        // compiler makes plain moves of); the room for 64 bytes at p and
        // the 16 spare bytes after the digits take the excess.
        char digits[48];
        char* const last = digits + 32;
        std::memset(last, 0, 16);
        const char* first = put_digits_backwards(last, units, decimals + 1);
        const long integer = (last - first) - decimals;
        std::memcpy(p, first, 16);
        p += integer;
        if (decimals > 0) {
          *p++ = '.';
          std::memcpy(p, first + integer, 16);
          p += decimals;
        }
        return p;
      }
    }
  }
  return std::to_chars(p, end, v, std::chars_format::fixed, decimals).ptr;
}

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
  p = put_fixed(p, end, o.dTime, 4);
  for (int v : {o.iPhase, o.iStatus}) {
    if (p < end) *p++ = ',';
    p = put_int(p, end, v);
  }
  for (const FIELD& f : fields) {
    if (p < end) *p++ = ',';
    p = put_fixed(p, end, *f.value, f.decimals);
  }
  if (p < end) *p++ = ',';
  p = put_int(p, end, o.iOnGround);
  for (const FIELD& f : wind) {
    if (p < end) *p++ = ',';
    p = put_fixed(p, end, *f.value, f.decimals);
  }
  if (p < end) *p++ = '\n';
  return static_cast<size_t>(p - text);
}

void acf_csv_row(FILE* file, const ACF_OUTPUT& o) {
  char text[kCsvRowMax];
  const size_t n = acf_csv_format(text, sizeof text, o);
  std::fwrite(text, 1, n, file);
}

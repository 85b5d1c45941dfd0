// What STATE takes from the executive's buffer: the start values and the
// air data at the aircraft.
#include "simulation/acf_buffer.h"
#include "simulation/state.h"

void STATE::Init(ACF_BUFFER* buffer) {
  Buffer = buffer;
  if (!buffer) return;
  STATE_START start;
  start.latitude = buffer->Start.dLatitude;
  start.longitude = buffer->Start.dLongitude;
  start.altitude = buffer->Start.dAltitude;
  start.heading = buffer->Start.dHeading;
  start.heading_deg = buffer->Start.dHeadingDeg;
  start.airspeed = buffer->Start.dAirspeed;
  start.freeze_time = buffer->Start.dFreezeTime;
  start.gravity_type = buffer->iGravityType;
  start.ground_valid = buffer->Terrain.iValid;
  start.ground_point = buffer->Terrain.GroundPoint;
  start.ground_normal = buffer->Terrain.GroundNormal;
  Init(start);
  ReadAir();
}

void STATE::ReadAir() {
  if (!Buffer) return;
  SoundSpeed = Buffer->dSoundSpeed;
  AirDensity = Buffer->dDensity;
}

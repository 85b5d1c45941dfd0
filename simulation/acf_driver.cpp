#include "simulation/acf_driver.h"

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

void acf_csv_row(FILE* file, const ACF_OUTPUT& o) {
  std::fprintf(file,
               "%.4f,%d,%d,%.8f,%.8f,%.3f,%.3f,%.5f,%.5f,%.5f,%.6f,%.6f,%.6f,"
               "%.6f,%.6f,%.6f,%.4f,%.4f,%.5f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,"
               "%.4f,%.4f,%.4f,%.2f,%.2f,%d,%.4f,%.4f,%.4f\n",
               o.dTime, o.iPhase, o.iStatus, o.dLatitude, o.dLongitude, o.dAltitude,
               o.dHeightAboveGround, o.dU, o.dV, o.dW, o.dP, o.dQ, o.dR, o.dPhi, o.dTheta, o.dPsi,
               o.dTAS, o.dIAS, o.dMach, o.dAlpha, o.dBeta, o.dPath, o.dVerticalSpeed,
               o.LoadFactor.x, o.LoadFactor.y, o.LoadFactor.z, o.dElevator, o.dAileron, o.dRudder,
               o.dThrust, o.dMass, o.iOnGround, o.WindNed.x, o.WindNed.y, o.WindNed.z);
}

// PNG data of the pictures of the flight-control tabs: the files in
// panels/pictures/ (drawn by make_fcs_pictures.py there), turned into byte
// arrays by the build.
#pragma once

extern const unsigned char kLqrLegendPng[];      // 215 x 115, "lqr_legend.gif"
extern const int kLqrLegendPng_size;
extern const unsigned char kCtrlSchemaPng[];     // 728 x 550, "TARN_schemat.gif"
extern const int kCtrlSchemaPng_size;
extern const unsigned char kPilotPitchPng[];     // 455 x 220, "pilot_pitch_ctrl.gif"
extern const int kPilotPitchPng_size;
extern const unsigned char kPilotRollPng[];      // "pilot_roll_ctrl.gif"
extern const int kPilotRollPng_size;
extern const unsigned char kPilotYawPng[];       // "pilot_yaw_ctrl.gif"
extern const int kPilotYawPng_size;
extern const unsigned char kSasSchemaPng[];      // 685 x 480, "SAS_system.gif"
extern const int kSasSchemaPng_size;

// Bytes of the pictures compiled into TARN, made by the build from the image
// files beside make_pictures.py (their generator): the main window's
// background (PNG, 1440 x 1024), the window icon (raw RGB, 32 x 32, from
// icon.png), the About picture (raw RGB, 259 x 154, from about.png) and the
// three step-function pictures of the test-flight dialog (JPEG).
#pragma once

constexpr int kBackgroundWidth = 1440;
constexpr int kBackgroundHeight = 1024;
constexpr int kIconSide = 32;
constexpr int kAboutWidth = 259;
constexpr int kAboutHeight = 154;

extern const unsigned char kBackgroundPng[];
extern const int kBackgroundPng_size;
extern const unsigned char kIconRgb[];
extern const int kIconRgb_size;
extern const unsigned char kAboutRgb[];
extern const int kAboutRgb_size;
extern const unsigned char kStepJpeg1[];
extern const int kStepJpeg1_size;
extern const unsigned char kStepJpeg2[];
extern const int kStepJpeg2_size;
extern const unsigned char kStepJpeg3[];
extern const int kStepJpeg3_size;

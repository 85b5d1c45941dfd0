// Entry point of the main program TARN.
#include "app/tarn_main.h"

int main(int argc, char** argv) { run_tarn(argc, argv); }

// The command codes of the main program: what a menu item, a dialog button
// or a polled panel button posts into the menu bar (MENU_BAR::SetCommand)
// and the main loop carries out on its next pass (TARN_MAIN::Dispatch and
// DispatchTransfer). The values are fixed: the start functions and the
// batch mode post them too. Kept here, below the application, because the
// panel windows post their own OK/Cancel codes.
//
// To add a command: a new name with an unused value (24, 82 and 83 are
// free), the menu item or button that posts it (app/main_menu.cpp,
// app/dialogs.cpp) and its case in TARN_MAIN::Dispatch (app/main_loop.cpp).
#pragma once

enum TARN_COMMAND : int {
  CMD_NONE = -1,  // nothing pending

  // Aircraft menu.
  CMD_OPEN_TXT_DATA = 0,           // "Open data from TXT files ..."
  CMD_OPEN_XML_DATA = 1,           // "Open XML data file ..."
  CMD_REFRESH_DATA = 2,            // "Refresh data"
  CMD_SAVE_TXT_DATA = 3,           // "Save data as TXT files ..."
  CMD_SAVE_XML_DATA = 4,           // "Save data as XML file ..."
  CMD_AERO_DATA = 5,               // "Aerodynamic data ..." (shows its tab)
  CMD_CHECK_DATA_OPTIONS = 6,      // "Check data options ..."
  CMD_AERO_DATA_REPORT = 7,        // "Aero data report ..."
  CMD_AERO_TYPE_TABLE = 8,         // "Aero data type" > "Multivariable table"
  CMD_AERO_TYPE_DERIVATIVES = 9,   // "Aero data type" > "Stability derivatives"
  CMD_INTERPOLATION_OPTIONS = 10,  // "Data interpolation options ..."
  CMD_PROPULSION_DATA = 11,        // "Propulsion data ..." (shows its tab)
  CMD_SELECT_GRID_FILE = 67,       // "Grid data" > "Select grid file ..."
  CMD_EXIT = 84,                   // "Exit"

  // Stability menu.
  CMD_STATIC_MARGINS = 12,  // "Static margins ..." (shows its tab)
  CMD_EIGENVALUES = 13,     // "Eigenvalues ..." (the loop shows the stability tab)
  CMD_TIME_HISTORY = 14,    // "Time history ..."

  // Simulation menu and tab.
  CMD_INITIAL_CONDITIONS = 15,  // "Initial conditions ...", the tab's "More init var. ..."
  CMD_CONTROL_WINDOW = 16,      // the simulation tab's "More control. ..."
  CMD_RUN_SIMULATION = 17,      // "Run simulation ..."
  CMD_ENVIRONMENT = 18,         // "Environment ..."
  CMD_SHOW_RESULTS = 27,        // "Show results (graphs) ..."

  // "Files location" dialog.
  CMD_FILES_APPLY = 19,   // "O.K. (Apply)"
  CMD_FILES_CANCEL = 20,  // "Cancel"
  CMD_FILES_SAVE = 21,    // "Save"

  // Performance menu.
  CMD_ENVELOPE = 22,              // "Envelope ..."
  CMD_RANGE_ENDURANCE = 23,       // "Range and Endurance ..."
  CMD_MANOEUVRES = 25,            // "Manoeuvres ..."
  CMD_EXTERNAL_PERFORMANCE = 26,  // "External Performance Module ..."

  // FCS menu.
  CMD_LQR = 28,            // "Linear Quadratic Regulator ..."
  CMD_READ_FCS_DATA = 29,  // "Read FCS data ..."
  CMD_SAVE_FCS_DATA = 30,  // "Save FCS data ..."
  CMD_PILOT_MODEL = 31,    // "Pilot model ..."
  CMD_SAS = 32,            // "Stability Augmentation System ..."
  CMD_BASIC_FCS = 33,      // "Basic FCS parameters ..."
  CMD_READ_LQR = 34,       // "Read LQR matrix ..."
  CMD_SAVE_LQR = 35,       // "Save LQR matrix ..."

  // Options menu and its dialogs.
  CMD_FILES_LOCATION = 36,        // "Files location ..."
  CMD_SAVE_OPTIONS = 37,          // "Save options", the LQR tab's "Save options"
  CMD_TEST_FLIGHT_OPTIONS = 38,   // "Test flight parameters ..."
  CMD_TEST_FLIGHT_APPLY = 39,     // its "OK" and "Apply"
  CMD_TEST_FLIGHT_CANCEL = 40,    // its "Cancel"
  CMD_RECORDING_OPTIONS = 41,     // "Recording ..."
  CMD_RECORDING_APPLY = 42,       // its "OK" and "Apply"
  CMD_RECORDING_CANCEL = 43,      // its "Cancel"
  CMD_JPEG_APPLY = 48,            // "JPEG Parameters": "OK"
  CMD_JPEG_CANCEL = 49,           // "JPEG Parameters": "Cancel"

  // Polled panel windows: "OK" or "Apply", then "Cancel".
  CMD_SETUP_APPLY = 44,
  CMD_SETUP_CANCEL = 45,
  CMD_CONTROL_APPLY = 46,  // also the "Flight control device" items
  CMD_CONTROL_CANCEL = 47,
  CMD_ENVIRONMENT_APPLY = 51,
  CMD_ENVIRONMENT_CANCEL = 52,
  CMD_CHECK_DATA_CANCEL = 53,
  CMD_CHECK_DATA_APPLY = 54,
  CMD_INTERPOLATION_CANCEL = 55,  // also each refill of the interpolation window
  CMD_INTERPOLATION_APPLY = 56,

  // Output menu.
  CMD_SAVE_PICTURE = 50,            // "Save current picture as ..."
  CMD_SAVE_SELECTED_XML = 68,       // "Save selected results as XML file ..."
  CMD_SAVE_ALL_XML = 69,            // "Save all results as XML file ..."
  CMD_SAVE_STABILITY_XML = 70,      // "Save stability results as XML file ..."
  CMD_SAVE_ENVELOPE_XML = 71,       // "Save envelope as XML file ..."
  CMD_SAVE_TURN_XML = 72,           // "Save turn analysis as XML file ..."
  CMD_SAVE_RANGE_XML = 73,          // "Save range and endurance as XML file ..."
  CMD_SAVE_SELECTED_TXT = 74,       // "Save selected results as TXT file ..."
  CMD_SAVE_ALL_TXT = 75,            // "Save all results as TXT file ..."
  CMD_SAVE_STABILITY_TXT = 76,      // "Save stability results as TXT file ..."
  CMD_SAVE_ENVELOPE_TXT = 77,       // "Save envelope as TXT file ..."
  CMD_SAVE_TURN_TXT = 78,           // "Save turn analysis as TXT file ..."
  CMD_SAVE_RANGE_TXT = 79,          // "Save range and endurance analysis as TXT file ..."
  CMD_SAVE_SELECTION_APPLY = 80,    // "Select results to save ...": "OK" and "Apply"
  CMD_SAVE_SELECTION_CANCEL = 81,   // its "Cancel"

  // Help menu: the seven help pages, then the PDF reader dialog.
  CMD_HELP_GENERAL = 60,         // "General Help Menu"
  CMD_HELP_MANUAL = 61,          // "TARN User manual"
  CMD_HELP_THEORY = 62,          // "Theoretical basics"
  CMD_HELP_DEFINITIONS = 63,     // "Main definitions"
  CMD_HELP_DATA_FILES = 64,      // "Data files description"
  CMD_HELP_DATA_MESSAGES = 65,   // "Data analysis messages"
  CMD_HELP_OUTPUT_FILES = 66,    // "Output files description"
  CMD_PDF_READER_APPLY = 57,     // the PDF reader dialog: "O.K. (Apply)"
  CMD_PDF_READER_CANCEL = 58,    // its "Cancel"
  CMD_PDF_READER_SAVE = 59,      // its "Save"
};

// Starting the programs the main program hands work to - Performance, the
// time-history viewer and the PDF reader - from an argument vector, without
// waiting (ended children are reaped by the process layer). The text form of
// a start is what the diagnostics show: the program and its arguments
// joined by blanks, as given.
#pragma once

#include <string>
#include <vector>

// "program arg1 arg2 ...".
std::string command_text(const std::string& program, const std::vector<std::string>& args);

// Starts program with args; 1 started, 0 not (an empty program name is a
// failed start, as is one that cannot be executed).
int start_program(const std::string& program, const std::vector<std::string>& args);

// folder + name with one '/' between them ("" folder: the name alone).
std::string path_in_folder(const std::string& folder, const std::string& name);

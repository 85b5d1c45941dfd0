// Starting other programs: the Performance program, the time-history viewer,
// the PDF reader and the copy command.
//
// The rest of the system expects to start a program from a path and a list of
// arguments, optionally wait for it (calling an idle function while it runs),
// and ask whether a process is alive. Here every program is started with
// posix_spawnp from an argument vector: no shell ever sees a command line, so
// blanks, quotes, ';' or "$()" in a file name reach the program unchanged.
// A program started without waiting is reaped once it has ended (by the next
// call of any function here or of sleep_ms, which the main loop calls on every
// pass), so no ended child lingers as a zombie. Program names carry no ".exe".
// The hide flag has no meaning here (no console windows) and is ignored.
// A started program gets our standard input; its standard output and error
// are ours unless set_child_output_fds names others (the configuration sets
// them to the streams the program had before it redirected its own).
//
// Command lines given as one text (run_program) are split into arguments by
// the rules of the Windows C runtime, the same rules that split a command
// line built by build_command_line back into its parts:
//   - Arguments are separated by blanks and tabs outside double quotes.
//   - The first argument (the program) ends at the first blank or tab outside
//     double quotes; its double quotes are removed, its backslashes are kept.
//   - In the other arguments a double quote begins or ends a quoted part (and
//     is removed); inside a quoted part two double quotes in a row give one
//     literal double quote and the quoted part goes on.
//   - 2n backslashes followed by a double quote give n backslashes, and the
//     quote acts as above; 2n+1 backslashes followed by a double quote give n
//     backslashes and a literal double quote. Backslashes not followed by a
//     double quote are kept as they are.
//   - A quoted empty text ("") is an empty argument.
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Called while run_program waits for a program.
using IDLE_FUNCTION = void (*)();

// Starts `path` with the `n` arguments `args` (each passed unchanged). With
// `wait` set, polls the program every 20 ms until it ends, calling `idle_fn`
// once per poll when `idle` is set (at least once, even for a program that
// has already ended). Result: 1 when the program was started, 0 otherwise.
int run_program_args(const char* path, int n, const char* const* args, int wait, int hide,
                     int idle, IDLE_FUNCTION idle_fn);

// The same for a ready command line (split as described above; the text is
// not changed).
int run_program(char* command_line, int wait, int hide, int idle, IDLE_FUNCTION idle_fn);

// The text form of a start: the path, then for each argument a blank and the
// argument in double quotes (not escaped). Writes at most size - 1
// characters and a terminator; returns the full length (as snprintf does).
int build_command_line(char* buffer, size_t size, const char* path, int n,
                       const char* const* args);

// Splits a command line into arguments by the rules above.
std::vector<std::string> split_command_line(const char* command_line);

// A started program that its owner may ask about later.
struct CHILD_PROCESS {
  int pid = 0;  // process identifier, 0 before a successful start

  // Starts `path` with `n` arguments, without waiting. 0 for a null path,
  // otherwise the result of run_program_args.
  int Start(const char* path, int n, const char* const* args);
  // 1 while the program runs, else 0.
  int IsRunning();
};

// Identifier of the running process.
int current_process_id();

// 1 when `pid` is not 0 and names a live process (an ended one not yet
// reaped counts as ended), else 0.
int process_alive(int pid);

// Reaps every program started without waiting that has ended. Called by the
// functions above and by sleep_ms; harmless to call at any time.
void reap_children();

// The program that opens documents for the user: "xdg-open" found on PATH,
// as a full path; "" when it is not there. The document is not examined
// (xdg-open chooses the reader itself when it is started with the document).
std::string associated_program(const char* document);

// Descriptors that started programs get as standard output and standard
// error; -1 (the initial state) gives them ours. The descriptors stay owned
// by the caller and must stay open while they are set.
void set_child_output_fds(int stdout_fd, int stderr_fd);

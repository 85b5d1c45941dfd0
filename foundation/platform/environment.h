// The user's environment on Linux, in place of the Windows variables
// (HOMEDRIVE/HOMEPATH, USERPROFILE, USERNAME, OS) and the module-path query.
// The configuration and the application shell call these.
#pragma once

#include <string>

// $HOME, else the password database's home folder; "" when neither exists.
std::string platform_home_folder();
// $USER, else $LOGNAME, else the password database, else "anonymous".
std::string platform_user_name();
// $OS when set, else the kernel name from uname (e.g. "Linux"); "" when both fail.
std::string platform_os_name();
// Full path of the running program (/proc/self/exe); "" when unknown.
std::string platform_program_path();
// Folder of the running program with a trailing '/'; "" when unknown.
std::string platform_program_folder();

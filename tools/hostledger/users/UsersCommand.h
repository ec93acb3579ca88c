// hostledger users DIR: opens the Manage User Profiles window of the program whose folder is DIR,
// as the host does: with no profiles there yet, the Create Admin Password dialog comes first;
// with profiles, the administrator's password is asked for first.
#pragma once

#include <string>

// The tool's exit code: 0 done, 1 cancelled, 2 DIR is not a program folder.
int RunUsersCommand(const std::string& dir, int argc, char** argv);

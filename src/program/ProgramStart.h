// The program's start and its orderly end: the start-up sequence, from the program-wide values to
// the register window shown without waiting, and the regional separators it applies first.
#pragma once

#include <string>

#include "platform/runtime/ProgramEnd.h"

namespace ProgramStart {

// The thousands and decimal separators and the currency symbol of WIN.INI [Intl] (the user's
// locale where the file sets none) become the separators of every number shown.
void ApplyRegionalSeparators();

// The files the program reads at its start or keeps for itself (the window settings and WIN.INI,
// HV.INI, the options, qualifier and symbol files, the user profiles and their function list, the
// update reminder) become its own files: no print or save of the user's replaces them. The
// connection settings count from the first connection on.
void KeepProgramFiles();

// The program entry: the program-wide values, the data-file table, the regional separators, the
// command line (the arguments as one text; programName is the executable's name without folder
// and extension, for the usage message), the entity with its month tables, the register's
// indexes, the user check, and the register window shown without waiting. Returns Done when the
// register window is shown, and AfterFailure at once after the usage message or an error box its
// steps left by (the program then ends with that reason's exit status); a refused user ends the
// program. An error in its own steps shows the error box: Abort returns, Retry runs the step
// again, Ignore goes on with the next.
kv::EndReason Main(const std::string& commandLine, const std::string& programName);
// The orderly end: help closed, files closed, the process ends.
[[noreturn]] void EndProgram();

}  // namespace ProgramStart

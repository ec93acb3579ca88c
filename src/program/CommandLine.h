// The host's command line: the words Journal# Month# Entity# Year, optionally a user name and a
// Base64 password, and the database-settings word. Joined from the program's arguments, parsed
// into the start-up's values, and checked before the start-up goes on. Owns nothing.
#pragma once

#include <cstdint>
#include <string>

namespace CommandLine {

// The host starts the program with the words Journal# Month# Entity# Year, optionally a user name
// ("/t" for none) and a Base64 password, and the database-settings word "hvsqlini=path" (which
// sets the settings file and is no positional word). Words are separated by blanks; a stretch in
// double quotes is one word. Journal#, Entity# and Year are the numbers the words start with,
// rounded half to even; Month# must be a number (error 13 otherwise). Entity# and Year also become
// the connection's entity and year. `passed` tells that a Month# word was there. The password is
// the Base64 of its UTF-8 bytes (bytes that are not UTF-8 are read as Windows-1252). The user name
// and password keep the caller's values unless their words are present.
void ParseCommandLine(const std::string& commandLine, std::int32_t& journal, std::int16_t& month,
                      std::int16_t& entity, std::int16_t& year, std::string& userName, std::string& password,
                      bool& passed);
// The command line as one text from the program's arguments (without the program itself): words
// holding a blank, and empty words, are put in double quotes.
std::string JoinArguments(int argc, const char* const* argv);
// "No parameters passed." and the usage line with the program's name.
std::string UsageMessage(const std::string& programName);

// Why the start-up cannot go on with these values, "" when it can: no Month# word gives the usage
// message; a Month# outside 1 to 12, an Entity# or a Year of 0 (missing or not a number) name the
// word that is wrong, in the order of the words, with the usage line after it.
std::string StartUpRefusal(bool passed, std::int16_t month, std::int16_t entity, std::int16_t year,
                           const std::string& programName);

// Overwrites the Base64 password word among the program's arguments (as the command line counts
// its words) in place with "x", so the process's argument list no longer shows it. Called as soon
// as the arguments have been read.
void WipePasswordArgument(int argc, char** argv);

}  // namespace CommandLine

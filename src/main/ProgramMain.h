// The desktop around the program entry, shared by both editions: the Qt application and its
// backend, the program folder, then ProgramStart::Main and the event loop while a window is open.
#pragma once

int RunProgram(int argc, char** argv);

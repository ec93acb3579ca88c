// The broker edition (Galdrin), started by the host as the bank edition is.
#include "main/ProgramMain.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }

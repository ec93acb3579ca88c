// The bank edition (Korvane): the host starts it with Journal# Month# Entity# Year [user password]
// and the database-settings word.
#include "main/ProgramMain.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }

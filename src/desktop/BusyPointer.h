// The busy pointer that brackets long work. On and Off do not nest: one Off restores the default
// pointer whatever number of On calls came before.
#pragma once

namespace BusyPointer {

void PleaseWaitOn();
void PleaseWaitOff();
// Keeps the hourglass alive in long loops; re-asserts it at most once per second.
void PleaseWaitTick();
void reset();

}  // namespace BusyPointer

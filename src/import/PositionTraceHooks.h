// Hooks the OFX positions reader calls at the end of a position, for each position field and for
// each security entry. They do nothing: they mark the places where a trace can be attached.
#pragma once

namespace PositionTraceHooks {

template <class A, class B, class C, class D>
void TraceHookFour(const A&, const B&, const C&, const D&) {}
template <class A, class B, class C>
void TraceHookThree(const A&, const B&, const C&) {}
template <class A, class B>
void TraceHookTwo(const A&, const B&) {}

}  // namespace PositionTraceHooks

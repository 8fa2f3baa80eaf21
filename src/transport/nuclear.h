// The nuclear interaction to which transport hands a collision: declared
// here, carried out by the event generator (nexum08/react.cpp).
#pragma once

namespace kv {

// The event flag: 0 after react starts, 1 when the event generator abandoned
// the event.
inline int ierrev = 0;

// The nuclear interaction or capture at rest that agtinp describes; status 1
// when the event failed.
void react(int& status);

}  // namespace kv

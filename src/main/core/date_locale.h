// The process locale: Polish dates where the system has them, C for the rest.
#pragma once

namespace kestavo {

// The locale the date picker's month and day names come from. Where the system has
// pl_PL.UTF-8: LC_TIME from it and LC_CTYPE C.UTF-8, so those names convert to UTF-8;
// numbers, collation and messages stay in the C locale. Where it is missing (or C.UTF-8
// is), nothing changes and the names stay English. Returns whether Polish dates apply.
// Call it on the main thread before any other thread starts.
bool usePolishDates();

}  // namespace kestavo

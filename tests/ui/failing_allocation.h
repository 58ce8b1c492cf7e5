// Makes a heap allocation fail on demand, so that a test can see what the
// code around it does with the std::bad_alloc. The executable that links
// failing_allocation.cpp routes every operator new through it.
#pragma once

// The next operator new on this thread throws std::bad_alloc; the ones after
// it succeed again.
void FailNextAllocation();

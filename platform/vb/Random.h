#pragma once
// The runtime's random numbers: one 24-bit generator for the whole program, as the old runtime
// had, so that a seed set anywhere (a tax equation, a query's Rnd) gives the same sequence.
// GUI thread only: the generator's state is process-wide and unguarded.
namespace vb {

// Rnd(n): a negative n seeds the generator from n's single-precision bits (so the same n always
// gives the same number), 0 repeats the last number, anything else gives the next. The number
// lies in [0, 1) and is exact as a Single.
float Rnd(float n = 1.0f);

}  // namespace vb

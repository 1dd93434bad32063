#pragma once
// The game's own sin, cos, atan2 and hypot: built from +, -, *, / and sqrt alone, each of which
// IEEE 754 rounds correctly everywhere, so they give the same bits on x86-64, arm64 and
// WebAssembly, whatever C library the build links. Every C library rounds its own last bit its
// own way, and one last bit is enough to part two runs of the same seed.
// Each is within one unit in the last place of the true value: tests/test_pmath.cpp measures the
// error against long double references (sinl, cosl, atan2l, hypotl, themselves checked against
// values known to 30 digits) and finds at most 0.78 ulp.
// The core is compiled with -ffp-contract=off: a fused multiply-add would round differently.
namespace brakka::pmath {

// Exact for |x| up to 2^20 * pi/2 (about 1.6 million); beyond, the reduction by pi/2 loses
// bits (still the same bits on every machine). The game's angles never go near that.
double sin(double x);
double cos(double x);
double atan2(double y, double x);
double hypot(double x, double y);

}  // namespace brakka::pmath

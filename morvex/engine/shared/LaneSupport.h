#pragma once

namespace morvex
{
// Whether this processor runs the code compiled for AVX2 (eight floats to a vector). The
// check covers the operating system's support for the wide registers too.
inline bool eightLanesRun() noexcept { return __builtin_cpu_supports ("avx2"); }
} // namespace morvex

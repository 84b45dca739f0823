// Opens a region of AVX2 code: functions defined between this and Avx2RegionEnd.h are
// compiled for AVX2, everything before stays baseline. No include guard: each file that
// opens a region includes it once. Callers choose such code only where it runs
// (MorvexAudioProcessor::laneWidthRuns).

#if defined(__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
 #pragma GCC push_options
 #pragma GCC target ("avx2")
#endif

// What the processor offers beyond its architecture's baseline, for the
// scans' vector paths: x86-64 always has 16-byte SSE2 vectors and aarch64
// NEON; wider ones must be asked for.  Each answer is taken from the
// processor once and then kept.
#pragma once

// 32-byte vectors (AVX2).  False on other architectures.
bool cpuHasAvx2();

// 64-byte vectors with byte operations (AVX-512BW).  False on other
// architectures.
bool cpuHasAvx512bw();

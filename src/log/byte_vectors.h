// The one vector layer of the scans: vectors of bytes as the compiler's own
// vector types, which give the comparisons and the bitwise operations on
// every processor, and the few steps the language has no operator for (one
// bit per byte, any byte set) written once for each processor.
//
//  - Bytes16: 16 bytes, SSE2 on x86-64 and NEON on aarch64, both part of
//    the architecture's baseline, so any function may use them.
//  - Bytes32: 32 bytes, AVX2 on x86-64 only, and Bytes64: 64 bytes,
//    AVX-512BW.  Code that uses them must be compiled for that extension:
//    a function marked kelbroAvx2 or kelbroAvx512 that is only called where
//    cpu_features.h said so, taking these in (they are marked so too).  They
//    take wide vectors by reference: a wide vector passed by value to a
//    function built for the extension from one that is not is refused.
//
// A library with its own dispatch (Google Highway) was measured against
// this: its 32-byte path made the masks slower than these vector types, and
// Debian ships it without a static library, which the programs need.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define KELBRO_HAVE_WIDE_BYTES 1
#define kelbroAvx2 __attribute__((target("avx2")))
#define kelbroAvx512 __attribute__((target("avx2,avx512f,avx512bw")))
#elif defined(__aarch64__)
#include <arm_neon.h>
#else
#error "the scans' vectors are written for x86-64 and aarch64"
#endif

// Every function that takes or gives vectors is inlined where it is used,
// so that no vector crosses a call and the rule the compilers warn about, how a
// 32-byte vector passes to a function not built for AVX, never applies.
// The compilers tell it wherever such a function is made for a file.
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

using Bytes16 = unsigned char __attribute__((vector_size(16)));

template <class V>
[[gnu::always_inline]] inline V loadBytes(const char* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Every byte c.  Each width says it with its own instruction: gcc builds
// a vector plus a byte that is not a constant byte by byte.  clang makes
// that one broadcast itself, and refuses to force a function with a target
// into a template without one (the fuzz build), so it takes the sum.
#if defined(__clang__)
template <class V>
[[gnu::always_inline]] inline V splatByte(char c) {
  return V{} + static_cast<unsigned char>(c);
}
#else
template <class V>
[[gnu::always_inline]] inline V splatByte(char c);

template <>
[[gnu::always_inline]] inline Bytes16 splatByte<Bytes16>(char c) {
#if defined(__x86_64__)
  return reinterpret_cast<Bytes16>(_mm_set1_epi8(c));
#else
  return reinterpret_cast<Bytes16>(vdupq_n_u8(static_cast<unsigned char>(c)));
#endif
}
#endif

// A mask of bytes: the vector itself, all ones in each byte that is in the
// mask, except with AVX-512, whose comparisons give a 64-bit mask register
// (Mask64).  Either way &, | and ~ combine masks.
template <class V>
struct ByteMaskOf {
  using Type = V;
};
template <class V>
using ByteMask = typename ByteMaskOf<V>::Type;

// The bytes where a == b.
template <class V>
[[gnu::always_inline]] inline V equal(V a, V b) {
  return reinterpret_cast<V>(a == b);
}

// The bytes where lo <= a <= hi, taken unsigned.
template <class V>
[[gnu::always_inline]] inline V inRange(V a, unsigned char lo, unsigned char hi) {
  return reinterpret_cast<V>(a - lo <= static_cast<unsigned char>(hi - lo));
}

// The tests above kept to the bytes of the mask `where`, with AVX-512 one
// masked comparison each; and the bytes where a != b.
template <class V>
[[gnu::always_inline]] inline V equalWhere(V where, V a, V b) {
  return where & equal(a, b);
}
template <class V>
[[gnu::always_inline]] inline V inRangeWhere(V where, V a, unsigned char lo, unsigned char hi) {
  return where & inRange(a, lo, hi);
}
template <class V>
[[gnu::always_inline]] inline V notEqual(V a, V b) {
  return ~equal(a, b);
}

// Bit k for byte k of a vector of all-ones and all-zeros bytes.
[[gnu::always_inline]] inline std::uint64_t byteBits(Bytes16 v) {
#if defined(__x86_64__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
  // Each byte keeps the bit of its place in its half, and the halves are
  // summed across.
  const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t bits = vandq_u8(reinterpret_cast<uint8x16_t>(v), place);
  return vaddv_u8(vget_low_u8(bits)) | static_cast<std::uint64_t>(vaddv_u8(vget_high_u8(bits)))
                                           << 8;
#endif
}

// Whether any byte is not zero.
[[gnu::always_inline]] inline bool anyByte(Bytes16 v) {
#if defined(__x86_64__)
  return byteBits(reinterpret_cast<Bytes16>(v != 0)) != 0;
#else
  return vmaxvq_u8(reinterpret_cast<uint8x16_t>(v)) != 0;
#endif
}

#ifdef KELBRO_HAVE_WIDE_BYTES
using Bytes32 = unsigned char __attribute__((vector_size(32)));
using Bytes64 = unsigned char __attribute__((vector_size(64)));

#if !defined(__clang__)
template <>
kelbroAvx2 inline Bytes32 splatByte<Bytes32>(char c) {
  return reinterpret_cast<Bytes32>(_mm256_set1_epi8(c));
}

template <>
kelbroAvx512 inline Bytes64 splatByte<Bytes64>(char c) {
  return reinterpret_cast<Bytes64>(_mm512_set1_epi8(c));
}
#endif

kelbroAvx2 inline std::uint64_t byteBits(const Bytes32& v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(v)));
}

kelbroAvx2 inline bool anyByte(const Bytes32& v) {
  return !_mm256_testz_si256(reinterpret_cast<__m256i>(v), reinterpret_cast<__m256i>(v));
}

// A mask of 64 bytes as AVX-512 keeps it, in a mask register, combined and
// tested there so that it moves to the general registers only as bits.
struct Mask64 {
  __mmask64 bits;
};

template <>
struct ByteMaskOf<Bytes64> {
  using Type = Mask64;
};

kelbroAvx512 inline Mask64 operator&(Mask64 a, Mask64 b) { return {_kand_mask64(a.bits, b.bits)}; }
kelbroAvx512 inline Mask64 operator|(Mask64 a, Mask64 b) { return {_kor_mask64(a.bits, b.bits)}; }
kelbroAvx512 inline Mask64 operator~(Mask64 a) { return {_knot_mask64(a.bits)}; }
kelbroAvx512 inline Mask64& operator|=(Mask64& a, Mask64 b) { return a = a | b; }
kelbroAvx512 inline std::uint64_t byteBits(Mask64 mask) { return _cvtmask64_u64(mask.bits); }
kelbroAvx512 inline bool anyByte(Mask64 mask) { return !_kortestz_mask64_u8(mask.bits, mask.bits); }

kelbroAvx512 inline Mask64 equal(const Bytes64& a, const Bytes64& b) {
  return {_mm512_cmpeq_epi8_mask(reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b))};
}

kelbroAvx512 inline Mask64 inRange(const Bytes64& a, unsigned char lo, unsigned char hi) {
  return {_mm512_cmple_epu8_mask(reinterpret_cast<__m512i>(a - lo),
                                 _mm512_set1_epi8(static_cast<char>(hi - lo)))};
}

kelbroAvx512 inline Mask64 notEqual(const Bytes64& a, const Bytes64& b) {
  return {_mm512_cmpneq_epi8_mask(reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b))};
}

kelbroAvx512 inline Mask64 equalWhere(Mask64 where, const Bytes64& a, const Bytes64& b) {
  return {_mm512_mask_cmpeq_epi8_mask(where.bits, reinterpret_cast<__m512i>(a),
                                      reinterpret_cast<__m512i>(b))};
}

kelbroAvx512 inline Mask64 inRangeWhere(Mask64 where, const Bytes64& a, unsigned char lo,
                                        unsigned char hi) {
  return {_mm512_mask_cmple_epu8_mask(where.bits, reinterpret_cast<__m512i>(a - lo),
                                      _mm512_set1_epi8(static_cast<char>(hi - lo)))};
}
#endif

// Bit k for each of the 8 words of 64 bits at `words` that is not zero:
// the bytes' masks folded so that bit 8k tells for word k, then gathered.
template <class V>
[[gnu::always_inline]] inline unsigned nonzeroWords(const std::uint64_t* words) {
  constexpr unsigned parts = 64 / sizeof(V);
  std::uint64_t zero = 0;
  for (unsigned k = 0; k < parts; ++k) {
    V bytes = loadBytes<V>(reinterpret_cast<const char*>(words) + k * sizeof(V));
    zero |= byteBits(equal(bytes, V{})) << (k * sizeof(V));
  }
  std::uint64_t nonzero = ~zero;
  nonzero |= nonzero >> 4;
  nonzero |= nonzero >> 2;
  nonzero |= nonzero >> 1;
  return static_cast<unsigned>(((nonzero & 0x0101010101010101) * 0x0102040810204080) >> 56);
}

// (Not for clang, which will not force this target's function into the
// template's callers; the template serves it there.)
#if defined(KELBRO_HAVE_WIDE_BYTES) && !defined(__clang__)
template <>
kelbroAvx512 inline unsigned nonzeroWords<Bytes64>(const std::uint64_t* words) {
  __m512i v = _mm512_loadu_si512(words);
  return _mm512_test_epi64_mask(v, v);
}
#endif

// Bit k for byte k of the 64 bytes whose masks are `parts`, one for each
// vector of V.
template <class V>
[[gnu::always_inline]] inline std::uint64_t blockBits(const ByteMask<V> (&parts)[64 / sizeof(V)]) {
  std::uint64_t bits = 0;
  for (unsigned k = 0; k < 64 / sizeof(V); ++k)
    bits |= byteBits(parts[k]) << (k * sizeof(V));
  return bits;
}

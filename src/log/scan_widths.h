// The one place where a scan meets the processor.  A scan is written once
// for any width of bytes, and this builds it once for each width, each
// build for the instructions its width needs, and gives the build that
// runs a ScanMethod.
//
// A scan is a struct that names its signature and its body, the body
// always inlined, so that it is compiled inside each build:
//
//   struct WalkScan {
//     using Function = Walk (*)(const char* data, std::size_t end);
//     template <class Width>
//     [[gnu::always_inline]] static inline Walk run(const char* data, std::size_t end);
//   };
//   Walk stop = scanFor<WalkScan>(method)(data, end);
//
// Width is OneByte for the plain method, else the vector type of
// byte_vectors.h that the method takes: Bytes16, Bytes32 or Bytes64.
#pragma once

#include <type_traits>

#include "log/byte_vectors.h"
#include "log/scan_method.h"

// The plain method's width: a byte at a time.
struct OneByte {};

template <class Width>
constexpr bool isOneByte = std::is_same_v<Width, OneByte>;

// Each build is a function of its own, never inlined into its caller, so
// that the instructions of its width stay inside it.
template <class Scan, class Width, class Function>
struct ScanBuild;

template <class Scan, class Result, class... Args>
struct ScanBuild<Scan, OneByte, Result (*)(Args...)> {
  [[gnu::noinline]] static Result run(Args... args) { return Scan::template run<OneByte>(args...); }
};

template <class Scan, class Result, class... Args>
struct ScanBuild<Scan, Bytes16, Result (*)(Args...)> {
  [[gnu::noinline]] static Result run(Args... args) { return Scan::template run<Bytes16>(args...); }
};

#ifdef KELBRO_HAVE_WIDE_BYTES
template <class Scan, class Result, class... Args>
struct ScanBuild<Scan, Bytes32, Result (*)(Args...)> {
  [[gnu::noinline]] kelbroAvx2 static Result run(Args... args) {
    return Scan::template run<Bytes32>(args...);
  }
};

template <class Scan, class Result, class... Args>
struct ScanBuild<Scan, Bytes64, Result (*)(Args...)> {
  [[gnu::noinline]] kelbroAvx512 static Result run(Args... args) {
    return Scan::template run<Bytes64>(args...);
  }
};
#endif

// The build of `Scan` for the width of `Width`, as a function to call.
template <class Scan, class Width>
constexpr typename Scan::Function scanBuild = ScanBuild<Scan, Width, typename Scan::Function>::run;

// The build of `Scan` that runs `method`, or where the processor lacks it,
// the fastest it has.
template <class Scan>
typename Scan::Function scanFor(ScanMethod method) {
  switch (runnableScanMethod(method)) {
    case ScanMethod::plain:
      break;
    case ScanMethod::vector16:
      return scanBuild<Scan, Bytes16>;
#ifdef KELBRO_HAVE_WIDE_BYTES
    case ScanMethod::vector32:
      return scanBuild<Scan, Bytes32>;
    case ScanMethod::vector64:
      return scanBuild<Scan, Bytes64>;
#else
    case ScanMethod::vector32:
    case ScanMethod::vector64:
      break;
#endif
  }
  return scanBuild<Scan, OneByte>;
}

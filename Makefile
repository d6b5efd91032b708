# Convenience front end over CMake.  `make` builds build/kelbro, `make test`
# builds and runs every test, `make demo` shows a daily run on a sample log.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build test demo bench asan tsan clean

all: build

# What a fresh machine lacks comes from Debian's packages (.ci/packages).
$(BUILD)/CMakeCache.txt:
	sh tools/install-packages.sh .ci/packages build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	sh tools/install-packages.sh .ci/packages build test
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELBRO_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# kelbro-report shares its scan, its series and its pictures among
# threads: the tests that run them, under ThreadSanitizer (TSAN_TESTS, a
# ctest pattern; all tests with TSAN_TESTS=.).
TSAN_TESTS ?= ReportFiguresParts|ReportFiguresDifferential.Generated|ResumeScan.Generated|ResumeScan.Tricky|StoreFeed|ReportStore|ReportPictures|TaskThreads|ScanThreads
tsan:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRO_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

demo: build
	sh tools/demo.sh $(BUILD)

bench: build
	sh tools/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan build-tsan $(ARM64_BUILD) $(WINDOWS_BUILD)

# libFuzzer targets (clang): FUZZ_SECONDS for each target.
FUZZ_SECONDS ?= 60
.PHONY: fuzz fuzz-smoke
fuzz:
	sh tools/fuzz.sh $(FUZZ_SECONDS)

fuzz-smoke:
	sh tools/fuzz.sh --replay
	sh tools/fuzz.sh 20

# The Debian package (kelbro_1.5_<arch>.deb in the build directory), built
# by dpkg-buildpackage and debhelper from debian/ on a copy of the tree, and
# the README's pictures (docs/*.png) of a demo run's screens and bulletins
# (with ansilove) and its web page (with chromium).
.PHONY: deb screenshots
deb:
	sh packaging/build-deb.sh $(BUILD)

screenshots: build
	sh tools/screenshots.sh $(BUILD)

# Cross builds, each in a build directory of its own, with Debian's cross
# compilers.  64-bit ARM Linux (g++-aarch64-linux-gnu): static programs in
# build-arm64/, the whole suite under qemu-aarch64 (qemu-user), and the
# arm64 .deb (with libc6:arm64 and libstdc++6:arm64 installed, after
# dpkg --add-architecture arm64).
ARM64_BUILD ?= build-arm64
.PHONY: arm64 test-arm64 deb-arm64

$(ARM64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake $(CMAKE_FLAGS)

arm64: $(ARM64_BUILD)/CMakeCache.txt
	cmake --build $(ARM64_BUILD) -j $(JOBS)

test-arm64: arm64
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS)

deb-arm64:
	sh packaging/build-deb.sh $(ARM64_BUILD) arm64

# Windows on x86-64 (g++-mingw-w64-x86-64): the static programs NAME.exe in
# build-windows/ and the zip for the BBS machine with them, their manual
# pages as text and an example configuration
# (build-windows/kelbro_VERSION_windows-x86_64.zip); the whole suite under
# wine (wine, wine64), quiet about what a machine without a screen lacks.
WINDOWS_BUILD ?= build-windows
.PHONY: windows test-windows
windows test-windows: export WINEDEBUG = -all

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake $(CMAKE_FLAGS)

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	sh packaging/build-zip.sh $(WINDOWS_BUILD)

# One wine server for the whole run, kept for a minute past its last
# program: a server that shuts down while the next test starts can fail
# that start.  Now and then wine still fails to start a test program at
# all (it fails in a hundredth of a second, having run nothing); such a
# test is started once more, and the log shows both runs.
# The first program of a server starts wine's own background processes
# (services, devices, desktop), which live as long as the server and keep
# that program's output open: started by a test, they held its ctest slot
# until the whole suite was done, and every other test ran in the slots
# left.  A program of no test starts them first, its output nowhere.
# A test under wine waits for the wine server most of its time (the
# longest one kept less than a core busy), so twice as many tests run at
# once as there are cores.  A server still running from an earlier run (or
# another of the same user) serves this one too: wineserver then exits 2,
# which is no failure.
WINE_JOBS ?= $(shell echo $$((2 * $(JOBS))))
test-windows: windows
	wineserver -p60 || [ $$? -eq 2 ]
	wine cmd /c exit </dev/null >/dev/null 2>&1
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(WINE_JOBS) --repeat until-pass:2

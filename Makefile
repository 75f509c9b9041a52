# The two commands of the README, and the extra builds CI runs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps deps-arm build icon-generator run screenshots test asan fuzz bench test-arm device clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Starts the application in a desktop window that stands for the reader's
# screen; its storage is a folder of the user's (TESSIVANE_ROOT to choose one).
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "tessivane: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	  echo "To run it headless, give it a file of events, for example:"; \
	  echo "  TESSIVANE_SCRIPT=frontend/tests/screenshots.script $(BUILD)/bin/tessivane"; \
	  echo "(the commands are listed at the top of platform/host/script.cpp)."; \
	else \
	  $(BUILD)/bin/tessivane; \
	fi

# The README's screenshots, made by a scripted run on empty storage.
screenshots: build
	root=$$(mktemp -d) && cd docs && TESSIVANE_ROOT=$$root \
	  TESSIVANE_SCRIPT=$(CURDIR)/frontend/tests/screenshots.script $(abspath $(BUILD))/bin/tessivane; \
	  status=$$?; rm -rf $$root; exit $$status

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang under the sanitizers; FUZZ_SECONDS each.
FUZZ_SECONDS ?= 20
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTESSIVANE_FUZZ=ON -DTESSIVANE_SANITIZE=ON -DTESSIVANE_TESTS=OFF -DTESSIVANE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The reader's build: 32-bit ARM, cross-compiled with Debian's
# arm-linux-gnueabi compiler.  test-arm runs the tests under qemu-arm;
# device builds the application for the reader into build-device/.
ARM_TOOLCHAIN = $(CURDIR)/cmake/arm-linux-gnueabi.cmake

deps-arm:
	@scripts/install-deps arm

# The icons are drawn at build time by tessivane-make-icons, which a cross
# build cannot run: the host build in $(BUILD) makes it for them.
MAKE_ICONS = $(abspath $(BUILD))/bin/tessivane-make-icons

icon-generator: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target tessivane-make-icons -j $(JOBS)

test-arm: deps-arm icon-generator
	cmake -S . -B build-arm -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(ARM_TOOLCHAIN) -DTESSIVANE_BENCH=OFF \
	  -DTESSIVANE_MAKE_ICONS=$(MAKE_ICONS) $(CMAKE_FLAGS)
	cmake --build build-arm -j $(JOBS)
	ctest --test-dir build-arm --output-on-failure -j $(JOBS)

device: deps-arm icon-generator
	cmake -S . -B build-device -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(ARM_TOOLCHAIN) \
	  -DTESSIVANE_TESTS=OFF -DTESSIVANE_BENCH=OFF -DTESSIVANE_MAKE_ICONS=$(MAKE_ICONS) $(CMAKE_FLAGS)
	cmake --build build-device -j $(JOBS)
	scripts/device-report build-device

bench: build
	$(BUILD)/bin/tessivane-bench

clean:
	rm -rf build build-asan build-fuzz build-arm build-device

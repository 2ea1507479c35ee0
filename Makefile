# The everyday commands. Everything is built with CMake presets into build/
# (and build-asan/ for the sanitizer build).
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps build demo run test test-asan bench fuzz install package clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset default -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset default -j $(JOBS)

# Opens Corvane on a virtual device (a pseudo-terminal that echoes and sends a line every second).
demo: build
	env -u QT_QPA_PLATFORM scripts/demo

# Opens Corvane on the machine's own serial ports.
run: build
	env -u QT_QPA_PLATFORM build/corvane

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	scripts/bench

fuzz: deps
	scripts/fuzz

install: build
	cmake --install build

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-fuzz

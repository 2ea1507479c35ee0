# The everyday commands. Each runs a CMake workflow preset (CMakePresets.json),
# the same ones .ci/run uses; builds go to build/ (build-asan/, build-fuzz/, ...
# for the others).
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
export CMAKE_BUILD_PARALLEL_LEVEL ?= $(JOBS)
export CTEST_PARALLEL_LEVEL ?= $(JOBS)
# The builds below are make processes of their own; their directory lines are noise.
MAKEFLAGS += --no-print-directory

.PHONY: deps build demo run test test-asan bench fuzz mutants install package clean

deps:
	@scripts/install-deps

build: deps
	cmake --workflow --preset build

# Opens Corvane on a virtual device (a pseudo-terminal that echoes and sends a line every second).
demo: build
	scripts/demo

# Opens Corvane on the machine's own serial ports.
run: build
	build/corvane

test: deps
	cmake --workflow --preset default

test-asan: deps
	cmake --workflow --preset asan

bench: build
	scripts/bench

fuzz: deps
	scripts/fuzz

# Plants the faults of tests/mutants.tsv one at a time and says which no test notices.
mutants: deps
	scripts/mutants

install: build
	cmake --install build --prefix $(PREFIX)

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-*

# The everyday commands. Most run a CMake workflow preset (CMakePresets.json),
# the same ones .ci/run uses; builds go to build/ (build-asan/, build-fuzz/, ...
# for the others). `make help` lists them.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
export CMAKE_BUILD_PARALLEL_LEVEL ?= $(JOBS)
export CTEST_PARALLEL_LEVEL ?= $(JOBS)
# The builds below are make processes of their own; their directory lines are noise.
MAKEFLAGS += --no-print-directory

SUITE ?= trixie

.PHONY: build help deps program-deps demo run test test-next test-asan bench fuzz mutants install uninstall package clean

# The first target, so that plain `make` builds.
build: deps
	cmake --workflow --preset build

help:
	@echo 'make            builds everything in build/ (the program, tests, benchmarks)'
	@echo 'make build      the same'
	@echo 'make demo       builds the program and opens it on a virtual device'
	@echo 'make run        builds and opens Corvane on the machine'"'"'s serial ports'
	@echo 'make test       builds and runs every test'
	@echo 'make test-next  builds and runs every test in a Debian root, SUITE=trixie (default) or sid (as root)'
	@echo 'make test-asan  runs the tests under AddressSanitizer and UBSan (build-asan/)'
	@echo 'make bench      runs the benchmarks'
	@echo 'make fuzz       runs the decoder fuzzer for FUZZ_SECONDS (default 60)'
	@echo 'make mutants    plants the faults of tests/mutants.tsv one at a time and lists those no test catches'
	@echo 'make install    installs into PREFIX (default /usr/local)'
	@echo 'make uninstall  removes what make install put into PREFIX, and the folders it made'
	@echo 'make package    builds the hardened Debian package in build-package/package/'
	@echo 'make help       this list'
	@echo 'make program-deps  installs the Debian packages the program alone needs'
	@echo 'make deps       installs the Debian packages the build and the tests need'
	@echo '                (make demo and make run install only what the program needs)'
	@echo 'make clean      removes the build folders'

deps:
	@scripts/install-deps

# What building and running the program needs, without the tests' clients.
program-deps:
	@scripts/install-deps --program

# Only what the demo runs: the program and the virtual device, in build-program/.
demo: program-deps
	scripts/demo

run: program-deps
	@[ -f build-program/CMakeCache.txt ] || cmake --preset program
	cmake --build --preset program
	build-program/corvane

test: deps
	cmake --workflow --preset default

# The same in a root of a later Debian, made once in build-root-$(SUITE)/ (as root).
test-next:
	JOBS=$(JOBS) scripts/test-in-root $(SUITE)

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
	scripts/make-install install $(PREFIX)

# Removes what the last make install into PREFIX put there, and the folders it made
# once they are empty; it needs no build folder.
uninstall:
	@scripts/make-install uninstall $(PREFIX)

package: deps
	scripts/build-package

clean:
	rm -rf build build-*
	git worktree prune  # the copy scripts/mutants keeps in build-mutants/

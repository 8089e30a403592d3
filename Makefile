# make run   installs what is missing, builds the program and the practice
#            game (nothing else), starts Corvane against the practice game
#            or on the command line given in ARGS
# make test  installs what is missing, builds, runs every test
# make soak  runs every macro against the live practice game for
#            SOAK_SEEDS seeds each, on both forms of the game (SOAK_FORM=
#            classic or later for one), and prints what it found
# make sanitize  the tests built and run with ASan and UBSan (clang)
# make fuzz  every fuzz target for FUZZ_SECONDS (clang)
BUILD ?= build
# ccache, where the machine has it, spares rebuilding what did not change
# (paths are taken relative to the tree, so a fresh clone profits too).
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
LAUNCHER = -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR ?= $(CURDIR)
endif
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup configure build run test soak bench fuzz sanitize clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what it runs: the tests and benchmarks wait for make test.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target corvane_bin twsim_server
	@bash scripts/run.sh $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Ends with status 1 when any run breached a check (the table says which).
SOAK_SEEDS ?= 200
SOAK_FORM ?= both
soak: build
	@$(BUILD)/tests/corvane_soak --seeds $(SOAK_SEEDS) --form $(SOAK_FORM)

# Every benchmark, then one report: $(BUILD)/bench-report.md (about 10
# minutes; not part of test). Builds only the program and the benchmarks.
bench: configure
	@bash scripts/setup.sh bench
	@cmake --build $(BUILD) -j $(JOBS) --target bench_all
	@bash bench/run.sh $(BUILD)

# Builds every fuzz target (fuzz/<name>_fuzz.cpp) with clang and runs each
# for FUZZ_SECONDS from its seeds, with its dictionary; FUZZ_TARGETS="a b"
# runs only those.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF \
		-DCORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The program and its tests built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer, and every test run; any report fails it.
# Leaks that belong to libraries, not to us, are named in
# tests/sanitizer/lsan.supp.
SANITIZE_BUILD ?= build-sanitize
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0
sanitize: setup
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCORVANE_SANITIZE=ON \
		-DCORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

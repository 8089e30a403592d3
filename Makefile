# make run   installs what is missing, builds, starts Corvane against the
#            bundled practice game (when it is built) or on the command line
#            given in ARGS
# make test  installs what is missing, builds, runs every test
# make soak  runs every macro against the live practice game for
#            SOAK_SEEDS seeds each and prints what it found
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup build run test soak bench fuzz clean

all: build

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Ends with status 1 when any run breached a check (the table says which).
SOAK_SEEDS ?= 200
soak: build
	@$(BUILD)/tests/corvane_soak --seeds $(SOAK_SEEDS)

bench: build
	@bash bench/run.sh $(BUILD)

# Fuzzes the receive path for FUZZ_SECONDS in its own clang build.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF \
		-DCORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_receive
	@mkdir -p $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/fuzz_receive -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		-dict=fuzz/ansi.dict -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/seeds

clean:
	rm -rf $(BUILD)

# make run   installs what is missing, builds, starts Corvane against the
#            bundled practice game (when it is built) or on the command line
#            given in ARGS
# make test  installs what is missing, builds, runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup build run test bench fuzz clean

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

bench: build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

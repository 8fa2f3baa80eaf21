# Front end to the CMake build.  make: build; make run: build and run the
# bundled example; make test: build and run every test; make bench: build
# and run the benchmarks (make bench-build only builds them).
#
# A release build is profile-guided: an instrumented program is built in
# $(BUILD)-pgo and runs the bundled examples (tools/pgo_train.sh), then the
# real build compiles with those counts. Results are the same bytes either
# way; PGO=0 builds without it.
BUILD   ?= build
TYPE    ?= Release
EXAMPLE ?= examples/water-proton
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PGO     ?= $(if $(filter Release,$(TYPE)),1,0)

PGO_BUILD  := $(BUILD)-pgo
PGO_COUNTS := $(abspath $(PGO_BUILD))/counts
ifeq ($(PGO),1)
PGO_STAGE := use
PGO_ARGS  := -DKV_PGO=use -DKV_PGO_DIR=$(PGO_COUNTS)
else
PGO_STAGE :=
PGO_ARGS  := -DKV_PGO= -DKV_PGO_DIR=
endif

# Configures build directory $(1) (more cmake arguments in $(2)) unless it
# is configured with the current profile stage already.
configure = grep -qx 'KV_PGO:STRING=$(PGO_STAGE)' $(1)/CMakeCache.txt 2>/dev/null || \
	cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(PGO_ARGS) $(2)

.PHONY: all build profile run test bench bench-build debug clean

all: build

build: profile
	$(call configure,$(BUILD))
	cmake --build $(BUILD) -j $(JOBS)

# The instrumented build and its training runs (nothing to do with PGO=0;
# the runs are repeated only when the instrumented program changed).
profile:
ifeq ($(PGO),1)
	grep -qx 'KV_PGO:STRING=generate' $(PGO_BUILD)/CMakeCache.txt 2>/dev/null || \
	cmake -S . -B $(PGO_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF \
	  -DKV_PGO=generate -DKV_PGO_DIR=$(PGO_COUNTS)
	cmake --build $(PGO_BUILD) -j $(JOBS) --target kalvento
	bash tools/pgo_train.sh $(PGO_BUILD)/kalvento $(PGO_COUNTS)
endif

run: build
	rm -rf $(BUILD)/run && mkdir -p $(BUILD)/run && cp -r $(EXAMPLE)/. $(BUILD)/run/
	$(BUILD)/kalvento $(BUILD)/run

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench-build: profile
	$(call configure,$(BUILD)-bench,-DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF)
	cmake --build $(BUILD)-bench -j $(JOBS)

bench: bench-build
	for b in $(BUILD)-bench/bench_*; do $$b; done

debug:
	$(MAKE) BUILD=build-debug TYPE=Debug test

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(PGO_BUILD) build-debug

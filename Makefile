# Front end to the CMake build.  make: build; make run: build and run the
# bundled example; make test: build and run every test; make bench: build
# and run the benchmarks (make bench-build only builds them).
BUILD   ?= build
TYPE    ?= Release
EXAMPLE ?= examples/water-proton
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench bench-build debug clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	rm -rf $(BUILD)/run && mkdir -p $(BUILD)/run && cp -r $(EXAMPLE)/. $(BUILD)/run/
	$(BUILD)/kalvento $(BUILD)/run

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench-build:
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)

bench: bench-build
	for b in $(BUILD)-bench/bench_*; do $$b; done

debug:
	$(MAKE) BUILD=build-debug TYPE=Debug test

clean:
	rm -rf $(BUILD) $(BUILD)-bench build-debug

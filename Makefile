# The two commands of TARN. Each does its own set-up on a fresh Debian 12.
#   make test  - install dependencies, build with sanitizers, run every test
#   make run   - install dependencies, optimised build, run TARN on the sample
#   make fuzz  - install clang, build the reader fuzz targets (libFuzzer with
#                ASan + UBSan) and run each for FUZZ_TIME seconds (FUZZ_RUNS
#                executions at most when set)
JOBS        ?= $(shell nproc)
TEST_BUILD  ?= build/test
RUN_BUILD   ?= build/release
XVFB        := xvfb-run -a -s "-screen 0 1280x1024x24"
FUZZ_BUILD  ?= build/fuzz
FUZZ_TIME   ?= 600
FUZZ_TARGETS ?=

.PHONY: test run deps test-build run-build clean fuzz

deps:
	@bash scripts/install-deps.sh

test-build: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD) && LIBGL_ALWAYS_SOFTWARE=1 $(XVFB) ctest --output-on-failure -j $(JOBS)

run-build: deps
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS)

run: run-build
	@bash scripts/run.sh $(RUN_BUILD)

fuzz:
	@bash fuzz/install-deps.sh
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_TARGETS)

clean:
	rm -rf build

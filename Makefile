# The two commands of TARN. Each does its own set-up on a fresh Debian 12.
#   make test  - install dependencies, build with sanitizers, run every test
#   make run   - install dependencies, optimised build, run TARN on the sample
JOBS        ?= $(shell nproc)
TEST_BUILD  ?= build/test
RUN_BUILD   ?= build/release
XVFB        := xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: test run deps test-build run-build clean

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

clean:
	rm -rf build

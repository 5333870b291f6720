# Tessarin: make run | make test | make check | make bench | make clean
BUILD ?= build
BUILD_BENCH ?= build-bench
BUILD_CHECK ?= build-check
JOBS ?= $(shell nproc)
FILE ?=
# Suites run shuffled with a new seed each run (printed); GTEST_SEED=N
# repeats the order of an earlier run.
GTEST_SEED ?= 0
# GTEST_REPEAT=N runs each suite N times in one process, to catch tests that
# depend on what an earlier test left behind.
GTEST_REPEAT ?= 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test check bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/tessarin $(if $(FILE),"$(FILE)",$(wildcard resources/samples/*.pdf))

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$(GTEST_SEED) GTEST_REPEAT=$(GTEST_REPEAT) ctest --output-on-failure -j $(JOBS) -LE slow $(CTEST_ARGS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# in its own build folder; any finding fails its test program. Leaks are not
# checked: Qt and the fonts keep process-lifetime allocations.
# A use after free often shows only in some orders: after the run in a new
# order, every suite runs again in the fixed orders of CHECK_SEEDS.
CHECK_SEEDS ?= 4242 7
check: deps
	@cmake -S . -B $(BUILD_CHECK) -G Ninja -Wno-dev -DTESSARIN_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_CHECK) -j $(JOBS)
	@set -e; cd $(BUILD_CHECK); for seed in $(GTEST_SEED) $(CHECK_SEEDS); do \
	  echo "check: suites shuffled with seed $$seed (0: a new seed each suite, printed on failure)"; \
	  QT_QPA_PLATFORM=offscreen GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$$seed GTEST_REPEAT=$(GTEST_REPEAT) \
	  ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE slow $(CTEST_ARGS); \
	done

bench: deps
	@cmake -S . -B $(BUILD_BENCH) -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
	  -DTESSARIN_BUILD_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(BUILD_BENCH) $(BUILD_CHECK)

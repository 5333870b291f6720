# Tessarin: make run | make test | make bench | make clean
BUILD ?= build
BUILD_BENCH ?= build-bench
JOBS ?= $(shell nproc)
FILE ?=
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench clean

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
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE slow

bench: deps
	@cmake -S . -B $(BUILD_BENCH) -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
	  -DTESSARIN_BUILD_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(BUILD_BENCH)

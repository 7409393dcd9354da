# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
DEMO_DIR := $(BUILD_DIR)/demo
# ccache, when present, shares objects between clones of the tree.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Files built on a precompiled header (the engine's, the window's) are cached
# only with these.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
endif

# The engine and CLI tests again in a Debug build (asserts on, -O1 so the
# full-set tests stay in minutes) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a folder of its own; `make test` runs it
# after the main suite.
SANITIZE_DIR ?= build-asan
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all setup configure build run test test-sanitize package clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The window on a data folder: build/demo (1500 generated draws, seed 7,
# made when missing) unless DATA=DIR names another. Without a display it
# says how to start it under xvfb-run. A vexa-server on a free loopback port
# (data in build/online) serves the systems catalogue and the script library
# while the window runs; the demo folder's settings point at it.
DATA ?= $(DEMO_DIR)
run: build
	@if [ "$(DATA)" = "$(DEMO_DIR)" ]; then mkdir -p $(DEMO_DIR); \
	  test -s $(DEMO_DIR)/Korvane_6x45.ldr || $(BUILD_DIR)/src/cli/vexa --data-dir $(DEMO_DIR) draws demo --count 1500 --seed 7; fi
	@sh scripts/run_with_service.sh $(BUILD_DIR) $(DATA) $(DEMO_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

test-sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  -DVEXA_BUILD_BENCH=OFF -DVEXA_BUILD_GUI=OFF $(LAUNCHER) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The Debian packages vexa and vexa-server, in build/packages.
package: build
	@cd $(BUILD_DIR) && cpack --config CPackConfig.cmake >/dev/null
	@ls -1 $(BUILD_DIR)/packages/*.deb

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# SPDX-License-Identifier: BSD-3-Clause
# The two set-up commands of the README:
#   make demo   installs what is missing, builds what the demo needs (the
#               CMake target ivp_demo), runs the demo
#   make test   installs what is missing, builds everything, runs every test
#               (the last part in a 32-bit Octave: scripts/test-ia32-octave)
#   make package  the Octave package build/ivp-<version>.tar.gz
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

OCTAVE = octave-cli --norc --no-history --quiet --no-window-system

.PHONY: all deps configure build test demo bench package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The tests' own packages (a Slurm cluster's daemons) come in only here.
test: build
	@scripts/install-deps --tests
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure
	@scripts/test-ia32-octave $(BUILD_DIR)

PICTURES = $(abspath $(BUILD_DIR))/pictures

demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target ivp_demo
	@IVP_PICTURES=$(PICTURES) $(OCTAVE) --eval "addpath('$(BUILD_DIR)/em64t_ilp64'); addpath('examples'); run_examples"
	@echo; echo "The examples' pictures are in $(PICTURES)/"

bench: build
	@scripts/install-deps --bench
	@$(BUILD_DIR)/bench/rosenbrock_tables
	@IVP_PICTURES=$(CURDIR)/bench/plots $(OCTAVE) --eval "addpath('$(BUILD_DIR)/em64t_ilp64'); addpath('$(BUILD_DIR)/bench'); \
	  addpath(genpath('bench')); addpath('examples'); \
	  frame_overhead(); solve_overhead(); solve_work(); interpolation_error(); solve_defaults(); defaults_density(); start_step(); versus_ode45(); versus_expm(); versus_stiff_solvers(); \
	  versus_stiff(); oscillatory_versus_solvers(); parabolic_versus_bdf(); sweep_speedup(); ivp_sweep_speedup(); memory_per_call(); versus_auto()" 2>/dev/null | grep -v '^  '

# The Octave package ivp-<version>.tar.gz, for `pkg install` (the README says how).
package:
	@scripts/make-package $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)

# The two set-up commands of the README:
#   make demo   installs what is missing, builds everything, runs the demo
#   make test   installs what is missing, builds everything, runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps build test demo clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure

demo: build
	@$(BUILD_DIR)/em64t_ilp64/arenstorf_srke

clean:
	rm -rf $(BUILD_DIR)

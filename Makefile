# Thin wrapper over the CMake presets; README's two commands are `make run` and `make test`.
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := $(if $(filter ci,$(PRESET)),build-ci,build)
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench install package screenshot clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	exec $(BUILD_DIR)/app/reproductor-mp3

test: build
	ctest --preset $(PRESET) -j $(JOBS) --output-on-failure

bench: build
	@scripts/run-benchmarks $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

screenshot: build
	scripts/screenshot $(BUILD_DIR)

clean:
	rm -rf build build-ci

# Thin wrapper over the CMake presets; README's two commands are `make run` and `make test`.
PRESET ?= $(if $(CI),ci,default)
# A preset's build folder, as CMakePresets.json names it (read when a recipe runs, after
# scripts/install-deps has put cmake in place).
preset_dir = $(shell cmake -DPRESET=$(1) -P scripts/preset-build-dir.cmake)
BUILD_DIR = $(call preset_dir,$(PRESET))
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# `make fuzz` runs each fuzz target this long; CI runs them for a minute.
FUZZ_SECONDS ?= 600

# scripts/install-deps installs what building and running need; the test targets add their packages.
# The tests and benchmarks are configured only when their packages are present, so that `make run`
# works on a machine that has only the first part.
DEPS :=
EXTRAS = $(shell scripts/install-deps --check --tests && echo ON || echo OFF)
test bench screenshot: DEPS := --tests
test bench screenshot: EXTRAS := ON

.PHONY: all deps configure build run test test-asan fuzz bench install package screenshot translations clean

all: build

deps:
	@scripts/install-deps $(DEPS)

configure: deps
	cmake --preset $(PRESET) -DMP3_BUILD_TESTS=$(EXTRAS) -DMP3_BUILD_BENCH=$(EXTRAS)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	exec $(BUILD_DIR)/app/reproductor-mp3

# In CI (CI=true) the whole suite runs again under the sanitizers, then each fuzz target for a minute.
test: build
	ctest --preset $(PRESET) -j $(JOBS) --output-on-failure
	$(if $(CI),$(MAKE) test-asan fuzz FUZZ_SECONDS=60)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset).
test-asan:
	@scripts/install-deps --tests
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) --output-on-failure

# The tag library's libFuzzer targets (clang, the fuzz preset), FUZZ_SECONDS each.
fuzz:
	@scripts/install-deps --tests
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers $(call preset_dir,fuzz) $(FUZZ_SECONDS)

bench: build
	@scripts/run-benchmarks $(BUILD_DIR)

# Installs what `make run` or `make build` built; builds nothing, so `sudo make install` leaves no
# root-owned files in the build folder.
install:
	@test -x $(BUILD_DIR)/app/reproductor-mp3 || { echo "make install: nothing is built in $(BUILD_DIR)/;" \
	    "run 'make build' (as yourself, not with sudo) first" >&2; exit 1; }
	@scripts/install-deps
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip
	@# cmake --install leaves its list of installed files in the build folder: it stays the builder's.
	@chown --reference=$(BUILD_DIR) $(BUILD_DIR)/install_manifest.txt

package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The window as it starts, and with the tag panel's hints under a dark theme, at 1.5x and at 2x.
screenshot: build
	scripts/screenshot $(BUILD_DIR)
	QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark scripts/screenshot --edited $(BUILD_DIR) docs/screenshot-dark.png
	QT_SCALE_FACTOR=1.5 scripts/screenshot --edited $(BUILD_DIR) docs/screenshot-1.5x.png
	QT_SCALE_FACTOR=2 scripts/screenshot --edited $(BUILD_DIR) docs/screenshot-2x.png

# Brings translations/reproductor-mp3_es.ts up to date with the texts marked in the code; commit it.
translations: configure
	cmake --build --preset $(PRESET) --target translations

clean:
	rm -rf $(shell cmake -P scripts/preset-build-dir.cmake)

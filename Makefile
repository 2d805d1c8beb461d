# A thin front to CMake: every target below only configures, builds or runs what CMake made.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test demo bench fuzz install package clean screenshots

all: build

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@MAKEFLAGS=--no-print-directory cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@sh samples/demo.sh $(BUILD)/scrivlox

bench: build
	@sh bench/run.sh $(BUILD)/scrivlox
	@python3 bench/lsp_bench.py --exe $(BUILD)/scrivlox-lsp --out $(BUILD)/bench-lsp

fuzz:
	@sh tools/install-deps.sh fuzz
	@sh tests/fuzz/run.sh $(FUZZ_SECONDS)

# The README's pictures of a page (docs/html-page.png, docs/html-dark.png), by headless Chromium.
screenshots: build
	@sh tools/screenshots.sh $(BUILD)/scrivlox

install: build
	@cmake --install $(BUILD)

# A Debian package in $(BUILD)/ (scrivlox_VERSION_ARCH.deb).
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 $$(pwd)/scrivlox_*.deb

clean:
	@rm -rf $(BUILD)

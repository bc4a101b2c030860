# The commands of the README, plus the benchmarks. A plain `make` builds.
JOBS ?= $(shell nproc)
DEBUG_DIR := build/debug
RELEASE_DIR := build/release

.PHONY: test demo bench build release deps clean format-check

build:

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(DEBUG_DIR) -DCMAKE_BUILD_TYPE=Debug -DZELVANA_SANITIZE=ON
	cmake --build $(DEBUG_DIR) -j $(JOBS)

# Every tracked C and C++ source laid out as .clang-format says (`scripts/check-format --fix`
# rewrites them).
format-check: deps
	scripts/check-format

test: build format-check
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZELVANA_BENCH=ON -DZELVANA_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The main job end to end: the bundled example house in, its LCA report workbook out.
DEMO_MODEL  := examples/two-storey-house.json
DEMO_REPORT := build/demo/two-storey-house-report.xlsx

demo: release
	mkdir -p $(dir $(DEMO_REPORT))
	$(RELEASE_DIR)/zelvana report $(DEMO_MODEL) -o $(DEMO_REPORT)

bench: release
	scripts/run-benchmarks $(RELEASE_DIR)

clean:
	rm -rf build

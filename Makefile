# The two everyday commands: `make run` and `make test`. Everything else is a step of theirs.
BUILD    ?= build
JOBS     ?= $(shell nproc)
DEMO_DIR ?= $(CURDIR)/demo-data
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build test run bench format demo

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DQV_WERROR=ON $(CMAKE_FLAGS)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

demo: build
	@scripts/demo-data "$(BUILD)" "$(DEMO_DIR)"

run: demo
	@scripts/run "$(BUILD)" "$(DEMO_DIR)"

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The supervisor program on the demo data directory (log in as ADM).
.PHONY: run-overseer
run-overseer: demo
	@exec "$(BUILD)/overseer/console/qvoverseer"

# Thin wrapper over CMake. `make demo` builds the demo data set and starts the wage book on it
# (`make demo PROGRAM=KRSettings` the settings program), `make test` runs every test. KORIMO_SANITIZE=ON builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (.ci/run sets it) in its own folder, so switching between the plain
# and the sanitized build never rebuilds the other.
KORIMO_SANITIZE ?= OFF
ifeq ($(KORIMO_SANITIZE),ON)
BUILD ?= build-asan
else
BUILD ?= build
endif
JOBS ?= $(shell nproc)
# Tests run two to a core, and two more: much of a test's time is spent waiting (on its child
# programs, on data flushed to disk, on the delays of the kill tests), time another test's work
# fills. Measured on one core: a whole-update test took 142 s for 57 s of CPU; on two cores, four
# tests at a time kept the cores only 73 % busy, most of all while the four parts of the kill test,
# which start first, held every place. At most one test per free gigabyte of memory, though: a kill
# test and the four programs it runs at once hold about half of one.
TEST_JOBS ?= $(shell jobs=$$(( $(JOBS) * 2 + 2 )); \
                 gb=$$(awk '/^MemAvailable:/ { print int($$2 / 1048576) }' /proc/meminfo 2>/dev/null); \
                 if [ -n "$$gb" ] && [ "$$gb" -lt "$$jobs" ]; then jobs=$$gb; fi; \
                 if [ "$$jobs" -lt 1 ]; then jobs=1; fi; echo $$jobs)
# With few cores the build is bound by its CPU, not by how many files compile at once: each
# library's and test program's files then compile in one unit (0), which parses the headers they
# share once; with more cores, eight to a unit keep every core busy.
UNITY_BATCH ?= $(shell if [ $(JOBS) -le 4 ]; then echo 0; else echo 8; fi)
DEMO_DIR ?= $(CURDIR)/demo
PROGRAM ?= KRWageBook

.PHONY: deps configure build test demo clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DKORIMO_SANITIZE=$(KORIMO_SANITIZE) -DKORIMO_UNITY_BATCH=$(UNITY_BATCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

demo: build
	@bash tools/demo.sh "$(BUILD)" "$(DEMO_DIR)" "$(PROGRAM)"

clean:
	rm -rf $(BUILD)

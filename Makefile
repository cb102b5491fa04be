# Thin wrapper over CMake. `make demo` builds the four programs and the mkdata tool (no test, no
# benchmark), then the demo data set, and starts the wage book on it (`make demo
# PROGRAM=KRSettings` the settings program); `make test` builds everything and runs every test. KORIMO_SANITIZE=ON builds with AddressSanitizer and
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
# Eight files to a unit on every machine; the core count chooses only the number of jobs. A batch
# that followed the cores would group the files one way here and another on a small CI machine, so
# that two file-local names of one library, or a file's missing include that a unit-mate supplies,
# would meet or be hidden only there (cmake/Korimo.cmake says why eight).
UNITY_BATCH ?= 8
DEMO_DIR ?= $(CURDIR)/demo
PROGRAM ?= KRWageBook

.PHONY: deps configure build build-demo test sweep demo clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DKORIMO_SANITIZE=$(KORIMO_SANITIZE) -DKORIMO_UNITY_BATCH=$(UNITY_BATCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# The sweeps' full form: every act by name at a shared set's files exchanged with a member's decoy
# (update/tests/run_sweep_test.cpp; `make test` runs a sample of them), in parts side by side, each
# part's output in $(BUILD)/sweep-part<k>.log. About an hour of one core.
SWEEP_PARTS ?= $(TEST_JOBS)
sweep: build
	@cd $(BUILD) && seq 1 $(SWEEP_PARTS) | xargs -P $(SWEEP_PARTS) -I{} sh -c \
	  'KORIMO_SWEEP=full KORIMO_TEST_PART={}/$(SWEEP_PARTS) QT_QPA_PLATFORM=offscreen \
	   ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16 ./update/update_run_sweep_test > sweep-part{}.log 2>&1 \
	   && echo "sweep part {}: passed" || { echo "sweep part {}: FAILED, see $(BUILD)/sweep-part{}.log"; exit 1; }'

# What the demo runs, and what those programs read beside them (the korimo_demo target).
build-demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target korimo_demo

demo: build-demo
	@bash tools/demo.sh "$(BUILD)" "$(DEMO_DIR)" "$(PROGRAM)"

clean:
	rm -rf $(BUILD)

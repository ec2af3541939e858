# Front door: `make run` and `make test` set up a fresh Debian or Ubuntu
# machine (missing packages), build and run. Build trees live in build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# The Makefile's builds stop on any compiler warning; other builds may not.
CMAKE_FLAGS := $(CMAKE_GEN) -DSORVANE_WERROR=ON

.PHONY: all deps build run test test-release test-asan test-tsan check-format format tidy bench package check-install clean

all: build

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR)/release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)/release -j $(JOBS)

run: build
	./$(BUILD_DIR)/release/src/sorvane

# SANITIZE=1 runs the tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# SANITIZE=thread the search-run tests under ThreadSanitizer.
ifeq ($(SANITIZE),1)
test: test-asan
else ifeq ($(SANITIZE),thread)
test: test-tsan
else
test: deps
	cmake -S . -B $(BUILD_DIR)/test $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR)/test -j $(JOBS)
	cd $(BUILD_DIR)/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
endif

# The tests built as users and packagers build the programs (Release, -O3):
# a warning or a fault that shows only at that level cannot pass unseen.
test-release: deps
	cmake -S . -B $(BUILD_DIR)/release-test $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR)/release-test -j $(JOBS)
	cd $(BUILD_DIR)/release-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_DIR)/asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DSORVANE_BUILD_TESTS=ON -DSORVANE_SANITIZE=address
	cmake --build $(BUILD_DIR)/asan -j $(JOBS)
	cd $(BUILD_DIR)/asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Only the programs labelled "tsan" (the search-run and engine tests) run under ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(BUILD_DIR)/tsan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DSORVANE_BUILD_TESTS=ON -DSORVANE_SANITIZE=thread
	cmake --build $(BUILD_DIR)/tsan -j $(JOBS) --target search_run_tests engine_tests
	cd $(BUILD_DIR)/tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L tsan -j $(JOBS)

check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy with the checks of .clang-tidy over every source file in src/,
# through the compile commands of the test build; any warning fails.
tidy:
	@./scripts/install-deps clang-tidy
	cmake -S . -B $(BUILD_DIR)/test $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_TESTS=ON >/dev/null
	run-clang-tidy -p $(BUILD_DIR)/test -j $(JOBS) -quiet '$(CURDIR)/src/.*\.cpp$$'

# The benchmark; bench/build-helpers installs what its helper programs need
# (fuse3, libfuse3-dev, pkg-config) and builds them into bench/out.
# BENCH_ARGS passes options to bench/run, e.g. BENCH_ARGS="--share 1".
BENCH_ARGS ?=
bench: build
	./bench/build-helpers
	./bench/run $(BENCH_ARGS)

# The Debian package of the Release build: build/release/sorvane_VERSION_ARCH.deb.
package: build
	cd $(BUILD_DIR)/release && cpack -G DEB

# What an installation holds: desktop file, metainfo, manual pages, the package.
check-install: build
	./scripts/check-install $(BUILD_DIR)/release

clean:
	rm -rf $(BUILD_DIR)

# Front door: `make run` and `make test` set up a fresh Debian or Ubuntu
# machine (missing packages), build and run. Build trees live in build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps build run test test-asan test-tsan check-format format bench clean

all: build

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)/release -j $(JOBS)

run: build
	./$(BUILD_DIR)/release/src/sorvane

# SANITIZE=1 runs the tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# SANITIZE=thread the threaded tests (search run, engine) under ThreadSanitizer.
ifeq ($(SANITIZE),1)
test: test-asan
else ifeq ($(SANITIZE),thread)
test: test-tsan
else
test: deps
	cmake -S . -B $(BUILD_DIR)/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR)/test -j $(JOBS)
	cd $(BUILD_DIR)/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
endif

test-asan: deps
	cmake -S . -B $(BUILD_DIR)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSORVANE_BUILD_TESTS=ON -DSORVANE_SANITIZE=address
	cmake --build $(BUILD_DIR)/asan -j $(JOBS)
	cd $(BUILD_DIR)/asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Only the programs labelled "tsan" (the search-run and engine tests) run under ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(BUILD_DIR)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSORVANE_BUILD_TESTS=ON -DSORVANE_SANITIZE=thread
	cmake --build $(BUILD_DIR)/tsan -j $(JOBS) --target search_run_tests engine_tests
	cd $(BUILD_DIR)/tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L tsan -j $(JOBS)

check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

bench: build
	./bench/run

clean:
	rm -rf $(BUILD_DIR)

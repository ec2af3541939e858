# Front door: `make run` and `make test` set up a fresh Debian or Ubuntu
# machine (missing packages), build and run. Build trees live in build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# The Makefile's builds stop on any compiler warning; other builds may not.
CMAKE_FLAGS := $(CMAKE_GEN) -DSORVANE_WERROR=ON

.PHONY: all deps build run test test-release test-asan test-tsan check-threads check-format format tidy bench package check-install clean

all: build

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR)/release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)/release -j $(JOBS)

run: build
	./$(BUILD_DIR)/release/src/sorvane

# The test builds: $(call test_tree,FOLDER,OPTIONS) configures the build tree
# $(BUILD_DIR)/FOLDER with the tests and the given cmake options;
# $(call build_and_test,FOLDER,OPTIONS,ENVIRONMENT,TARGETS,CTEST OPTIONS)
# configures it, builds it (only TARGETS when given) and runs ctest there
# with ENVIRONMENT. Each test's own environment (offscreen, time zone,
# locale) is set in tests/CMakeLists.txt.
test_tree = cmake -S . -B $(BUILD_DIR)/$(1) $(CMAKE_FLAGS) -DSORVANE_BUILD_TESTS=ON $(2)
define build_and_test
	$(call test_tree,$(1),$(2))
	cmake --build $(BUILD_DIR)/$(1) -j $(JOBS)$(if $(4), --target $(4))
	cd $(BUILD_DIR)/$(1) && $(if $(3),$(3) )ctest --output-on-failure -j $(JOBS)$(if $(5), $(5))
endef
TEST_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo

# SANITIZE=1 runs the tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# SANITIZE=thread the search-run tests under ThreadSanitizer.
ifeq ($(SANITIZE),1)
test: test-asan
else ifeq ($(SANITIZE),thread)
test: test-tsan
else
test: deps
	$(call build_and_test,test,$(TEST_OPTIONS))
endif

# The tests built as users and packagers build the programs (Release, -O3):
# a warning or a fault that shows only at that level cannot pass unseen.
test-release: deps
	$(call build_and_test,release-test,-DCMAKE_BUILD_TYPE=Release)

test-asan: deps
	$(call build_and_test,asan,-DCMAKE_BUILD_TYPE=Debug -DSORVANE_SANITIZE=address,ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1)

# Only the programs labelled "tsan" (the search-run, engine and document tests) run under
# ThreadSanitizer.
test-tsan: deps
	$(call build_and_test,tsan,-DCMAKE_BUILD_TYPE=Debug -DSORVANE_SANITIZE=thread,TSAN_OPTIONS=halt_on_error=1,search_run_tests engine_tests extract_tests,-L tsan)

# Clang's thread-safety analysis over the engine library alone (no tests,
# no window): the members GUARDED_BY a mutex are touched only with it held.
# Debian's clang-14, which install-deps adds.
check-threads:
	@./scripts/install-deps clang-14
	cmake -S . -B $(BUILD_DIR)/threads $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
		-DSORVANE_BUILD_GUI=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
		-DCMAKE_CXX_FLAGS="-Wthread-safety -Wthread-safety-beta"
	cmake --build $(BUILD_DIR)/threads -j $(JOBS) --target sorvane_engine

check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy with the checks of .clang-tidy over every source file in src/,
# through the compile commands of the test build; any warning fails. Those
# commands are GCC's: a GCC-only warning option there is no fault of ours.
tidy:
	@./scripts/install-deps clang-tidy
	$(call test_tree,test,$(TEST_OPTIONS)) >/dev/null
	run-clang-tidy -p $(BUILD_DIR)/test -j $(JOBS) -quiet \
		-extra-arg=-Wno-unknown-warning-option '$(CURDIR)/src/.*\.cpp$$'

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

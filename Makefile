# Entry points on a fresh Debian machine:
#   make demo   installs what is missing, builds, converts samples/ into a PDF
#   make test   installs what is missing, builds with sanitizers, runs every test
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/asan

FUZZ_DIR := build/fuzz
CLANG_DIR := build/clang
# Seconds each fuzz target runs in the smoke run of `make test`.
FUZZ_SECONDS ?= 5

.PHONY: all deps build build-test build-clang demo test bench format clean fuzz fuzz-smoke

all: build

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALINE_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The test and fuzz builds fail on any compiler warning.
build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALINE_SANITIZE=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# Every target (programs, tests, benchmarks) built once more with clang, warnings
# as errors: clang warns where gcc does not (a shadowed enumerator, for one), and
# CI runs this so that no such warning lands.
build-clang: deps
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(CLANG_DIR) -j $(JOBS)

demo: build
	@tools/demo $(RELEASE_DIR)/bin

test: build-test
	rm -rf build/test-pdfs && mkdir -p build/test-pdfs
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-smoke

# The libFuzzer targets, built apart with clang; `make fuzz-smoke` runs each one
# briefly from its seeds (FUZZ_SECONDS=600 for a long run).
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DTESSALINE_FUZZ=ON -DTESSALINE_TESTS=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets

fuzz-smoke: fuzz
	@tools/fuzz-run $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS)

bench: build
	@bench/run $(RELEASE_DIR)/bin

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

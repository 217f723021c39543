# Entry points on a fresh Debian machine:
#   make demo   installs what is missing, builds, converts samples/ into a PDF
#   make test   installs what is missing, builds with sanitizers, runs every test
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/asan

.PHONY: all deps build build-test demo test bench format clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALINE_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALINE_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

demo: build
	@tools/demo $(RELEASE_DIR)/bin

test: build-test
	rm -rf build/test-pdfs && mkdir -p build/test-pdfs
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	@bench/run $(RELEASE_DIR)/bin

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

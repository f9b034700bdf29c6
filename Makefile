# One-command entry points over CMake.
#   make play   build the Release engine and start it (board shown, no chatter)
#   make test   install what is missing, build and run the whole test suite
#               (unit tests, games against Fairy-Max, hostile input, fuzzing)
#   make install [PREFIX=/usr/local]   binary, books, manual page, xboard registration
#   make deb    build/tamsin_<version>_<arch>.deb
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps deps-build release play install deb test test-release test-sanitize fuzz-short fuzz clean

deps:
	@bash scripts/setup-deps.sh test

deps-build:
	@bash scripts/setup-deps.sh build

release: deps-build
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTAMSIN_BUILD_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

play: release
	@./build/release/tamsin --board

install: release
	cmake --install build/release --prefix $(PREFIX)

deb: release
	@bash scripts/setup-deps.sh deb
	@bash scripts/make-deb.sh build/release build

test-release: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAMSIN_SANITIZE=ON -DTAMSIN_DEBUG_CHECKS=ON >/dev/null
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of tests/fuzz, 30 seconds each (FUZZ_SECONDS=600 make fuzz by hand).
FUZZ_SECONDS ?= 600
fuzz-short: deps
	bash scripts/fuzz.sh 30

fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

test: test-release test-sanitize fuzz-short

clean:
	rm -rf build

# One-command entry points over CMake.
#   make play   build the plain Release engine and start it (board shown, no chatter)
#   make release  the plain Release build in build/release
#   make pgo    Release with link-time and profile-guided optimisation
#               (profile from the benchmark and a short self-play) in
#               build/pgo; NATIVE=1 tunes it for this processor. Measured
#               no faster than plain Release on this code (README), so play
#               uses the plain build.
#   make test   install what is missing, build and run the whole test suite
#               (unit tests, games against Fairy-Max, hostile input, the
#               threaded tests under ThreadSanitizer, fuzzing)
#   make install [PREFIX=/usr/local]   binary, books, manual page, xboard registration
#   make deb    build/tamsin_<version>_<arch>.deb
#   make windows      cross-build build/windows/tamsin.exe (one file, no DLLs)
#   make windows-zip  build/tamsin-windows.zip: tamsin.exe, books, README, GUI notes
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps deps-build release pgo play install deb test test-release test-sanitize test-tsan fuzz-short fuzz windows windows-zip clean

deps:
	@bash scripts/setup-deps.sh test

deps-build:
	@bash scripts/setup-deps.sh build

release: deps-build
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTAMSIN_BUILD_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

PGO_BUILD := build/pgo
PGO_PROFILE := $(CURDIR)/build/pgo-profile
PGO_CMAKE = cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DTAMSIN_BUILD_TESTS=OFF \
	-DTAMSIN_LTO=ON -DTAMSIN_PGO_DIR=$(PGO_PROFILE) -DTAMSIN_NATIVE=$(if $(NATIVE),ON,OFF)
PGO_SOURCES := $(shell find src tools -name '*.cpp' -o -name '*.h') CMakeLists.txt

# Both passes build in the same directory, so the profile's object names match.
$(PGO_BUILD)/stamp: $(PGO_SOURCES) | deps-build
	rm -rf $(PGO_PROFILE)
	$(PGO_CMAKE) -DTAMSIN_PGO=generate >/dev/null
	cmake --build $(PGO_BUILD) -j $(JOBS) --target tamsin bench
	$(PGO_BUILD)/bench >/dev/null
	python3 tests/e2e/selfplay.py $(PGO_BUILD)/tamsin --level "level 0 0:04 0" --base 4 --inc 0.1 \
		--max-moves 60 --ponder hard >/dev/null
	$(PGO_CMAKE) -DTAMSIN_PGO=use >/dev/null
	cmake --build $(PGO_BUILD) -j $(JOBS) --target tamsin bench
	touch $@

pgo: $(PGO_BUILD)/stamp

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

# The tests that run several threads (ctest label "threads": two search
# workers at once, the UCI session's input thread), built and run under
# ThreadSanitizer.
test-tsan: deps
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSIN_TSAN=ON >/dev/null
	cmake --build build/tsan -j $(JOBS) --target tamsin_thread_tests tamsin
	cd build/tsan && ctest --output-on-failure -j $(JOBS) -L threads

# The libFuzzer targets of tests/fuzz, 30 seconds each (FUZZ_SECONDS=600 make fuzz by hand).
FUZZ_SECONDS ?= 600
fuzz-short: deps
	bash scripts/fuzz.sh 30

fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# Every stage runs, and the last line is the verdict naming each one.
TEST_STAGES := test-release test-sanitize test-tsan fuzz-short
test: deps
	@MAKE="$(MAKE)" bash scripts/test-stages.sh $(TEST_STAGES)

windows:
	@bash scripts/setup-deps.sh windows
	cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	      -DTAMSIN_BUILD_TESTS=OFF >/dev/null
	cmake --build build/windows -j $(JOBS)

windows-zip: windows
	bash scripts/windows-zip.sh build/windows/tamsin.exe build/tamsin-windows.zip

clean:
	rm -rf build

# Drosvane 3D - the two commands of the README, and a few more.
#   make play   install what is missing, build, build the data set, start the game
#   make test   install what is missing, build and run every test (plain and sanitized)
#   make test-tsan  the sound tests under ThreadSanitizer
#   make autopilot  the autopilot on every floor at every difficulty, as a table

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
TSAN_TESTS := sound_thread_test sound_player_test sound_mixer_test sound_digi_test
FUZZ_BUILD ?= build-fuzz
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 6

.PHONY: all deps build asan data play test test-plain test-asan test-tsan bench fuzz fuzz-build fuzz-corpus clean autopilot

all: build

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDROS_SANITIZE=ON -DDROS_BENCH=OFF

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

data: build
	@if [ -x $(BUILD)/mkdata ]; then $(BUILD)/mkdata --out $(BUILD)/data; else mkdir -p $(BUILD)/data; fi

# Every effect, song and recording of the data set as WAV files in build/listen-wav/
# (build/listen is the program itself).
listen: build
	$(BUILD)/listen --out $(BUILD)/listen-wav

play: data
	@# A window unless ARGS says otherwise; any option of the game may be given.
	cd $(BUILD)/data && ../dros4sdl $(or $(ARGS),--windowed)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-plain test-asan

# The sound tests only: the audio thread meets the main thread there.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROS_TSAN=ON -DDROS_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do echo "== $$t"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  $(TSAN_BUILD)/tests/$$t --gtest_brief=1 || exit 1; done

# Every floor at every difficulty (and the first floor's secret exit), at most
# 8 runs at a time; FLOORS="1 2" limits the table to some floors.
AUTOPILOT_JOBS ?= 8
autopilot: data
	@tools/autopilot/autopilot-table $(BUILD)/autopilot $(BUILD)/data $(AUTOPILOT_JOBS) "$(or $(FLOORS),1 2 3 4 5 6 7 8 9 10)"

# Each program ends with its goals' lines; they are gathered again at the end.
bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b | tee $$b.out; done
	@echo "== goals (each ratio from one run of its program)"; grep -hoE '(goal|figure): .*' $(BUILD)/bench/*_bench.out

# The fuzz targets with libFuzzer and the sanitizers (clang), run FUZZ_SECONDS each,
# FUZZ_JOBS at a time; FUZZ_TARGETS="demo wav" runs some of them.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DDROS_FUZZ=ON \
	  -DDROS_SANITIZE=ON -DDROS_TESTS=OFF -DDROS_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) $(FUZZ_BUILD)/fuzz/run-fuzzers

# What the fuzz runs found, minimized into the kept corpora fuzz/corpus/<target>/.
fuzz-corpus: fuzz-build
	FUZZ_MERGE=1 FUZZ_JOBS=$(FUZZ_JOBS) $(FUZZ_BUILD)/fuzz/run-fuzzers

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# ---- install, uninstall, package ------------------------------------------------------
# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the games layout under PREFIX
# (launcher in games/, program in lib/games/drosvane3d/, data in share/games/drosvane3d/).
# make uninstall removes what the last make install put down (its manifest, kept apart from
# cmake's own, which the tests' and the package's installs rewrite).
# make package: build/drosvane3d_<version>_<arch>.deb, for apt install ./build/drosvane3d_*.deb
PREFIX ?= /usr/local
.PHONY: install uninstall package

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

uninstall:
	cmake -DMANIFEST=$(BUILD)/installed-files.txt -P dist/uninstall.cmake

package: build
	cd $(BUILD) && cpack -G DEB

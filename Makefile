# The two commands of the README: `make run` and `make test`. Both install the
# Debian packages that are missing, configure with CMake + Ninja and build.
BUILD      ?= build
BUILD_ASAN ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS       ?= $(shell nproc)

.PHONY: all deps build run test test-deps test-plain test-asan cluster-test clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

test: test-plain test-asan

# The results page is checked in a real browser, installed for the tests only.
test-deps:
	@tools/install-deps.sh --test

test-plain: build test-deps
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps test-deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_FLAGS) -DTELMARIS_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The README's Slurm recipe, run as written on a private one-node Slurm
# cluster that the script starts and stops (as root; it installs slurm-wlm and
# munge with tools/install-deps.sh --cluster).
cluster-test: build
	tools/cluster-test.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)

# `make fuzz SECONDS=n`: builds the start-data fuzzer with clang in its own
# folder and runs it on a scratch copy of fuzz/corpus, so that the committed
# corpus only changes by hand. Failing inputs land in $(BUILD_FUZZ)/crashes.
BUILD_FUZZ ?= build-fuzz
SECONDS    ?= 60

fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DTELMARIS_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_startdata
	mkdir -p $(BUILD_FUZZ)/corpus $(BUILD_FUZZ)/crashes
	cp fuzz/corpus/* $(BUILD_FUZZ)/corpus/
	$(BUILD_FUZZ)/fuzz/fuzz_startdata -max_total_time=$(SECONDS) -print_final_stats=1 \
	    -dict=fuzz/startdata.dict -artifact_prefix=$(BUILD_FUZZ)/crashes/ $(BUILD_FUZZ)/corpus

# `make fuzz-game SECONDS=n`: the same for the game set-up parser of
# `telmaris game`, on a scratch copy of fuzz/corpus-game.
fuzz-game: deps
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DTELMARIS_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_gamesetup
	mkdir -p $(BUILD_FUZZ)/corpus-game $(BUILD_FUZZ)/crashes-game
	cp fuzz/corpus-game/* $(BUILD_FUZZ)/corpus-game/
	$(BUILD_FUZZ)/fuzz/fuzz_gamesetup -max_total_time=$(SECONDS) -print_final_stats=1 \
	    -dict=fuzz/gamesetup.dict -artifact_prefix=$(BUILD_FUZZ)/crashes-game/ \
	    $(BUILD_FUZZ)/corpus-game

# `make package`: the two Debian packages, the window's and the command's,
# built with CPack and checked by lintian (installed for this target only),
# which must report no error and no warning.
LINTIAN_FLAGS = --fail-on error,warning

package: build
	@tools/install-deps.sh --package
	cd $(BUILD) && cpack -G DEB
	lintian $(LINTIAN_FLAGS) "$$(ls -t $(BUILD)/telmaris-prijsvraag_*.deb | head -n 1)" \
	    "$$(ls -t $(BUILD)/telmaris_*.deb | head -n 1)"

.PHONY: fuzz fuzz-game package

.PHONY: screens
# Paints real states and a contact sheet of the pictures into $(BUILD)/screens/.
screens: build
	cmake --build $(BUILD) --target screens
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/screens $(BUILD)/screens

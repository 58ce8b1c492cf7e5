# Vantrel: the Windows program (cross-compiled, tested under Wine) and the
# native build (tests, sanitizers, fuzzers, benchmarks, vantrel-pack).
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

NATIVE   := build/native
SANITIZE := build/native-sanitize
TSAN     := build/native-tsan
WINDOWS  := build/windows
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 5
PREFIX   ?= /usr/local
DESTDIR  ?=

CONFIGURE = cmake -G Ninja -S . -Wno-dev

# Whatever runs Windows programs runs them without address-space
# randomisation, where the system allows that. Debian's Wine 8 has no
# preloader to reserve its fixed addresses, and its loader (at 0x7d000000)
# gets a heap anywhere in the gigabyte above it: about one start in a
# thousand the heap lies where the shared user data must go (0x7ffe0000),
# and that start fails at once, quietly, with status 1.
WINE_LAYOUT := $(shell setarch -R true 2>/dev/null && echo setarch -R)

.PHONY: all deps build build-native build-pack build-windows test test-native \
        test-sanitize test-tsan test-windows test-parity test-run test-dist test-fuzz fuzz campaigns run bench \
        screenshots install dist build-dist deb clean

all: build

deps:
	scripts/install-deps.sh all

# The packages and sources come first, then the two builds side by side:
# the Windows build compiles the sources that deps fetches.
build: deps
	$(MAKE) --no-print-directory build-native build-windows

build-native:
	$(CONFIGURE) -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON >/dev/null
	cmake --build $(NATIVE)

# vantrel-pack alone, for `make run` and `make install`: only its own packages,
# and a fresh build tree is configured without the tests (one that
# `make build` configured keeps them).
build-pack:
	scripts/install-deps.sh pack
	$(CONFIGURE) -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $$([ -f $(NATIVE)/CMakeCache.txt ] || echo -DVANTREL_TESTS=OFF) >/dev/null
	cmake --build $(NATIVE) --target vantrel-pack

build-windows:
	$(CONFIGURE) -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null
	cmake --build $(WINDOWS)
	scripts/check-windows-exes.sh $(WINDOWS)

# The stages of `make test`, in order, each timed; then what was skipped and why.
TEST_STAGES := test-native test-sanitize test-tsan test-windows test-parity test-run test-dist test-fuzz
REPORTS := $(CURDIR)/build/test-reports

test: build
	@for stage in $(TEST_STAGES); do \
	  start=$$(date +%s); \
	  $(MAKE) --no-print-directory $$stage || exit 1; \
	  echo "== $$stage: $$(( $$(date +%s) - start )) s"; \
	done
	@scripts/report-skips.py $(REPORTS)/native.xml $(REPORTS)/sanitize.xml \
	  $(foreach t,$(TSAN_TESTS),$(REPORTS)/tsan-$(notdir $(t)).xml) $(REPORTS)/windows.xml
	@echo "All tests passed."

# A tree that `make run` configured has no tests: that fails rather than passes.
test-native:
	@mkdir -p $(REPORTS)
	ctest --test-dir $(NATIVE) --output-on-failure --no-tests=error -j "$$(nproc)" \
	  --output-junit $(REPORTS)/native.xml

# Leak checking is on by default; any sanitizer report fails its test.
test-sanitize:
	@mkdir -p $(REPORTS)
	$(CONFIGURE) -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE) --output-on-failure --no-tests=error -j "$$(nproc)" \
	    --output-junit $(REPORTS)/sanitize.xml

# The test programs of the worker pool and of what runs conversions on it,
# under ThreadSanitizer: any data race fails the run.
TSAN_TESTS := tests/base/base_worker_pool_test tests/pack/vantrel_convert_tests \
              tests/app/vantrel_app_tests tests/cli/vantrel_cli_tests
test-tsan:
	$(CONFIGURE) -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON >/dev/null
	cmake --build $(TSAN) --target $(notdir $(TSAN_TESTS))
	for test in $(TSAN_TESTS); do \
	  TSAN_OPTIONS=halt_on_error=1 $(TSAN)/$$test --gtest_brief=1 \
	    --gtest_output=xml:$(REPORTS)/tsan-$$(basename $$test).xml; \
	done

test-windows:
	@mkdir -p $(REPORTS)
	$(WINE_LAYOUT) scripts/run-windows-tests.sh $(WINDOWS) --output-junit $(REPORTS)/windows.xml

test-parity:
	$(WINE_LAYOUT) scripts/parity.sh $(NATIVE) $(WINDOWS)

# `make run` in a fresh copy of the sources asks for vantrel-pack's packages
# alone and builds nothing else.
test-run:
	scripts/test-make-run.sh
	scripts/test-make-order.sh

# The zip unpacked in a fresh Wine prefix: both programs run from it.
test-dist:
	$(WINE_LAYOUT) tests/dist/dist_test.sh $(WINDOWS)

# The fuzzers over their stored corpora, then a few seconds each, side by side.
test-fuzz:
	scripts/fuzz.sh regression $(FUZZ_TEST_SECONDS)

# Runs that hunt for what a single pass may miss (scripts/campaigns.sh).
CAMPAIGN_ROUNDS ?= 20
campaigns: build
	scripts/campaigns.sh $(CAMPAIGN_ROUNDS)

fuzz: deps
	scripts/fuzz.sh campaign $(FUZZ_SECONDS)

run: build-pack
	scripts/run-sample.sh $(NATIVE)

bench: deps
	$(WINE_LAYOUT) scripts/bench.sh

screenshots: deps
	$(MAKE) --no-print-directory build-windows
	$(WINE_LAYOUT) scripts/screenshots.sh $(WINDOWS)

# vantrel-pack, stripped as the package's is, its manual page and its bash
# completion, as a Unix tool is installed: the install rules' component
# "tool" (cmake/shipping.cmake).
install: build-pack
	DESTDIR="$(DESTDIR)" cmake --install $(NATIVE) --component tool --prefix "$(PREFIX)" --strip

# dist/vantrel-<version>-windows-x64.zip: what a Windows user unzips and runs.
# Only its packages and sources, and only what it holds is built; a fresh
# build tree is configured without the tests (one that `make build`
# configured keeps them).
dist: build-dist
	scripts/make-dist.sh $(WINDOWS) dist

build-dist:
	scripts/install-deps.sh windows
	$(CONFIGURE) -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  $$([ -f $(WINDOWS)/CMakeCache.txt ] || echo -DVANTREL_TESTS=OFF) >/dev/null
	cmake --build $(WINDOWS) --target windows-dist
	scripts/check-windows-exes.sh $(WINDOWS)

# dist/vantrel-pack_<version>_amd64.deb: vantrel-pack as Debian packages it
# (debian/), checked by lintian.
deb:
	scripts/install-deps.sh deb
	scripts/make-deb.sh dist

clean:
	rm -rf build out dist

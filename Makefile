# Vantrel: the Windows program (cross-compiled, tested under Wine) and the
# native build (tests, sanitizers, fuzzers, benchmarks, vantrel-pack).
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

NATIVE   := build/native
SANITIZE := build/native-sanitize
TSAN     := build/native-tsan
WINDOWS  := build/windows
FUZZ_SECONDS ?= 60
PREFIX   ?= /usr/local
DESTDIR  ?=

CONFIGURE = cmake -G Ninja -S . -Wno-dev

.PHONY: all deps build build-native build-windows test test-native test-sanitize \
        test-tsan test-windows test-parity test-dist fuzz run bench screenshots install dist clean

all: build

deps:
	scripts/install-deps.sh

build: deps build-native build-windows

build-native:
	$(CONFIGURE) -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(NATIVE)

build-windows:
	$(CONFIGURE) -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null
	cmake --build $(WINDOWS)
	scripts/check-windows-exes.sh $(WINDOWS)

test: build test-native test-sanitize test-tsan test-windows test-parity test-dist
	scripts/fuzz.sh $(FUZZ_SECONDS)
	@echo "All tests passed."

test-native:
	ctest --test-dir $(NATIVE) --output-on-failure -j "$$(nproc)"

# Leak checking is on by default; any sanitizer report fails its test.
test-sanitize:
	$(CONFIGURE) -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE) --output-on-failure -j "$$(nproc)"

# The test programs that run conversions (and so the worker threads), under
# ThreadSanitizer: any data race fails the run.
TSAN_TESTS := tests/convert/vantrel_convert_tests tests/app/vantrel_app_tests \
              tests/tools/vantrel_tools_tests
test-tsan:
	$(CONFIGURE) -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON >/dev/null
	cmake --build $(TSAN) --target $(notdir $(TSAN_TESTS))
	for test in $(TSAN_TESTS); do \
	  TSAN_OPTIONS=halt_on_error=1 $(TSAN)/$$test --gtest_brief=1; \
	done

test-windows:
	scripts/run-windows-tests.sh $(WINDOWS)

test-parity:
	scripts/parity.sh $(NATIVE) $(WINDOWS)

# The zip unpacked in a fresh Wine prefix: both programs run from it.
test-dist:
	tests/dist/dist_test.sh $(WINDOWS)

fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

run: deps build-native
	scripts/run-sample.sh $(NATIVE)

bench: deps
	scripts/bench.sh

screenshots: deps build-windows
	scripts/screenshots.sh $(WINDOWS)

# vantrel-pack and its manual page, as a Unix tool is installed.
install: build-native
	install -d "$(DESTDIR)$(PREFIX)/bin" "$(DESTDIR)$(PREFIX)/share/man/man1"
	install -m 755 $(NATIVE)/vantrel-pack "$(DESTDIR)$(PREFIX)/bin/vantrel-pack"
	install -m 644 tools/vantrel-pack.1 "$(DESTDIR)$(PREFIX)/share/man/man1/vantrel-pack.1"

# dist/vantrel-<version>-windows-x64.zip: what a Windows user unzips and runs.
dist: build-windows
	scripts/make-dist.sh $(WINDOWS) dist

clean:
	rm -rf build out dist

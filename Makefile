# One-command entry points. Every target installs what is missing first.
BUILD_DIR ?= build
WINDOWS_BUILD_DIR ?= build-windows
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
DESTDIR ?=
# No "Entering directory" lines from the makes CMake runs.
MAKEFLAGS += --no-print-directory
# What the installed programs need built: the programs, the shipped database, the manual pages.
INSTALL_TARGETS = miravel miravel-cli area_db man_pages package_changelog

.PHONY: setup configure build test clean demo run screenshot bench bench-network bench-time-left bench-compare fuzz sanitize install \
	package windows windows-package windows-screenshot screenshots

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The Wine tests install the Windows installer too: it is made when the Windows build is there.
test: build windows
	@if [ -f $(WINDOWS_BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) --target windows_package >/dev/null; fi
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The library, miravel.exe (the window) and miravel-cli.exe cross-built for Windows (MinGW-w64,
# statically linked), with the library's and the window's tests; the Wine prefix that runs them is made once, beside them. Skipped when the
# cross compiler or Wine is missing.
windows: setup
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
	  cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release >/dev/null && \
	  cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) && \
	  bash scripts/wine_prefix.sh $(WINDOWS_BUILD_DIR)/wineprefix; \
	else \
	  echo "windows: no MinGW-w64 compiler or Wine; the Windows build is skipped" >&2; \
	fi

# The Windows delivery in $(WINDOWS_BUILD_DIR)/package: the portable folder as
# miravel-VERSION-windows-x64.zip and the installer miravel-VERSION-setup.exe (NSIS).
windows-package: windows
	@cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS) --target windows_package
	@ls -l $(WINDOWS_BUILD_DIR)/package/*.zip $(WINDOWS_BUILD_DIR)/package/*.exe

# The Windows window after start-up, under Wine, as docs/screenshot-windows.png.
windows-screenshot: windows
	@mkdir -p docs
	@bash scripts/windows_screenshot.sh $(WINDOWS_BUILD_DIR) docs/screenshot-windows.png
	@echo "docs/screenshot-windows.png"

# Each fuzz harness (clang, libFuzzer, ASan + UBSan) for FUZZ_SECONDS seconds, in build-fuzz.
FUZZ_SECONDS ?= 180
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run_fuzz.sh

# Every test under ASan + UBSan (build-asan), the threaded tests under TSan (build-tsan).
sanitize: setup
	@JOBS=$(JOBS) bash scripts/sanitize.sh

# The demo needs only the command line, the sample server and the area database.
demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target miravel-cli sample-site area_db
	@bash scripts/demo.sh

# The installed layout under PREFIX (default /usr/local), staged under DESTDIR when given.
install: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package for /usr, written to $(BUILD_DIR)/package: builds only what it installs (no
# tests or benchmarks; installing builds nothing more), JOBS at a time, and says what it does.
package: configure
	@echo "package: building $(INSTALL_TARGETS) ($(JOBS) jobs at a time)"
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	@echo "package: writing the Debian package"
	@cd $(BUILD_DIR) && cpack -G DEB -B "$(abspath $(BUILD_DIR))/package" >/dev/null
	@ls "$(BUILD_DIR)"/package/*.deb

bench: build
	@/usr/bin/python3 bench/run_bench.py

# Only the network part of the benchmark (jobs over HTTPS through a simulated link); it replaces
# that section of bench/RESULTS.md.
bench-network: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target miravel-cli sample-site area_db
	@/usr/bin/python3 bench/network_bench.py

# Only the time-left part of the benchmark (whole jobs on a pseudo-terminal against the sample
# site); it replaces that section of bench/RESULTS.md.
bench-time-left: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target miravel-cli sample-site area_db
	@/usr/bin/python3 bench/time_left_bench.py

# Only the comparison of two 200,000-office runs, against a pandas script; it replaces that
# section of bench/RESULTS.md.
bench-compare: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target miravel-cli sample-site area_db
	@/usr/bin/python3 bench/compare_bench.py

run: build
	@$(BUILD_DIR)/bin/miravel

# The window as it stands after start-up, saved by the program itself (a real X server when
# xvfb-run is there, Qt's offscreen platform otherwise).
screenshot: build
	@mkdir -p docs
	@if command -v xvfb-run >/dev/null 2>&1; then \
	  xvfb-run -a -s "-screen 0 1024x768x24" $(BUILD_DIR)/bin/miravel --screenshot docs/screenshot.png; \
	else \
	  QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/miravel --screenshot docs/screenshot.png; \
	fi
	@echo "docs/screenshot.png"

# Both windows photographed in the states a user meets during a job (start-up, time left, the
# site gone mid-job, the resume question), each face driven by its keys against the sample
# server, as docs/window-STATE.png and docs/window-STATE-windows.png. Not part of `make test`:
# it takes about two minutes a face. The Windows face is skipped without a Windows build.
screenshots: build windows
	@mkdir -p docs
	@bash scripts/window_screenshots.sh linux $(BUILD_DIR) docs
	@if [ -f $(WINDOWS_BUILD_DIR)/bin/miravel.exe ]; then \
	  SAMPLE_SITE=$(BUILD_DIR)/bin/sample-site \
	    bash scripts/window_screenshots.sh windows $(WINDOWS_BUILD_DIR) docs; fi

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR) build-fuzz build-asan build-tsan

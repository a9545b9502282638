# The two commands of the README: `make run` and `make test`. Both install
# whatever Debian packages are missing first, then drive CMake. `make install`
# and `make deb` put the program on a system.

BUILD    ?= build
JOBS     ?= $(shell nproc)
DEMO     := samples/DEMO.PLT
PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libgtest-dev \
            libgmock-dev libbenchmark-dev xvfb xdotool x11-utils \
            x11-apps imagemagick dpkg-dev fakeroot desktop-file-utils \
            mandoc man-db libxml2-utils shared-mime-info libglib2.0-bin \
            libcairo2-dev librsvg2-bin poppler-utils gerbv \
            emscripten nodejs npm chromium
SAN_PACKAGES := clang libclang-rt-14-dev
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PREFIX   ?= /usr/local
DESTDIR  ?=

.PHONY: all build deps deps-san run test test-san test-tsan install deb fuzz fuzz-build fuzz-minimize bench clean \
        web web-test-deps web-bench

all: build

# A package counts as there when it is installed or an installed package
# provides it (a node.js build that brings its own npm).
deps:
	@provided=$$(dpkg-query -W -f='$${Status}|$${Provides}\n' 2>/dev/null | \
	  sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed 's/ *(.*//; s/^ *//'); \
	missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || \
	    printf '%s\n' "$$provided" | grep -qx "$$p" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

deps-san:
	@missing=""; for p in $(SAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

# The build folder may be anywhere, spaces in its path included: it is
# always quoted, and configured when it has no cache yet.
build: deps
	@test -f "$(BUILD)/CMakeCache.txt" || cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build "$(BUILD)" -j $(JOBS)

# Opens the demo plot in a window; without a display it renders it to a PNG.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  "$(BUILD)/pltview" $(DEMO); \
	else \
	  "$(BUILD)/pltview" --headless --screenshot "$(BUILD)/demo.png" $(DEMO); \
	  echo "No display found: the demo plot was drawn to $(BUILD)/demo.png"; \
	fi

# The page test (WebPage.*) needs the page built and its node packages.
test: build web web-test-deps
	cd "$(BUILD)" && ctest --output-on-failure -j $(JOBS)

# The viewer as a static web page in $(WEB_BUILD)/site. Emscripten's tools
# need Debian's node modules also when the node on the PATH is another one.
WEB_BUILD ?= build-web
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web: deps
	@test -f "$(WEB_BUILD)/CMakeCache.txt" || \
	  emcmake cmake -S . -B "$(WEB_BUILD)" -DCMAKE_BUILD_TYPE=Release
	cmake --build "$(WEB_BUILD)" -j $(JOBS)
	@echo "The page is in $(WEB_BUILD)/site: serve it with"
	@echo "  cd $(WEB_BUILD)/site && python3 -m http.server 8000"
	@echo "and open http://localhost:8000/"

# The page test drives chromium with puppeteer-core (never a browser of its own).
web-test-deps: web/test/node_modules/.package-lock.json
web/test/node_modules/.package-lock.json: web/test/package.json web/test/package-lock.json | deps
	cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

# Load time, redraw of the million-record board and idle CPU of the page.
web-bench: build web web-test-deps
	node web/test/page_bench.mjs "$(WEB_BUILD)/site" "$(BUILD)/pltview" "$(BUILD)/web_bench"

# The program, its man page, desktop entry, MIME type and icons under
# $(DESTDIR)$(PREFIX). Installed straight onto this system (no DESTDIR), the
# desktop's MIME and application caches there are brought up to date, and the
# icon theme is marked changed, so file managers offer pltview for plots.
install: build
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"
	@if [ -z "$(DESTDIR)" ]; then \
	  if command -v update-mime-database >/dev/null; then update-mime-database "$(PREFIX)/share/mime"; fi; \
	  if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$(PREFIX)/share/applications"; fi; \
	  touch "$(PREFIX)/share/icons/hicolor"; \
	  if [ -f "$(PREFIX)/share/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then \
	    gtk-update-icon-cache -q -t "$(PREFIX)/share/icons/hicolor"; \
	  fi; \
	fi

# The Debian package build/pltview_<version>_<arch>.deb, made by CPack.
deb: build
	cd "$(BUILD)" && cpack -G DEB
	@ls "$(BUILD)/pltview_"*.deb

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-san: deps deps-san
	CXX=clang++ cmake -S . -B "$(BUILD)-san" -DCMAKE_BUILD_TYPE=Debug -DPLTVIEW_SANITIZE=ON -DPLTVIEW_BENCH=OFF
	cmake --build "$(BUILD)-san" -j $(JOBS)
	cd "$(BUILD)-san" && ctest --output-on-failure -j $(JOBS)

# The suite under ThreadSanitizer: the threads that draw a picture in bands
# (the screen and PNG exports). The bounds test is left out: its memory cap
# cannot hold with the sanitizer's shadow memory.
test-tsan: deps deps-san
	CXX=clang++ cmake -S . -B "$(BUILD)-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLTVIEW_SANITIZE_THREADS=ON -DPLTVIEW_BENCH=OFF
	cmake --build "$(BUILD)-tsan" -j $(JOBS)
	cd "$(BUILD)-tsan" && TSAN_OPTIONS="halt_on_error=1:suppressions='$(CURDIR)/tests/tsan.supp'" \
	  ctest --output-on-failure -j $(JOBS) -E '^BoundsTest\.'

# The fuzz targets (fuzz/CMakeLists.txt): every saved input of each is
# replayed under the sanitizers, then each fuzzes for its number of seconds
# with a per-input time limit (FUZZ_JOBS > 1 fuzzes in that many processes):
#   plot     the whole program on a plot file and a few view commands
#   records  the reader, the record handlers and the listing alone
#   script   the whole program on small plots and random --keys scripts
# A crash, a hang, a sanitizer report or a broken check of the target fails;
# the input is left in $(BUILD)-fuzz/ as <target>-crash-*, -timeout-* or -oom-*.
FUZZ_SECONDS         ?= 180
FUZZ_RECORDS_SECONDS ?= 90
FUZZ_SCRIPT_SECONDS  ?= 90
FUZZ_JOBS    ?= 1
FUZZ_MAX_LEN ?= 1024
FUZZ_SCRIPT_MAX_LEN ?= 256
# The targets' own watchdog ends an input after 10 s; libFuzzer's limit is
# the backstop.
FUZZ_FLAGS   = -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$(BUILD)-fuzz/$(1)-" \
               -print_final_stats=1 \
               $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS),-reload=0)
FUZZ_TARGETS := plot_fuzz plot_replay records_fuzz records_replay script_fuzz script_replay
fuzz: fuzz-build
	"$(BUILD)-fuzz/fuzz/plot_replay" fuzz/corpus fuzz/seeds
	"$(BUILD)-fuzz/fuzz/records_replay" fuzz/corpus-records fuzz/corpus fuzz/seeds
	"$(BUILD)-fuzz/fuzz/script_replay" fuzz/corpus-script fuzz/seeds-script
	"$(BUILD)-fuzz/fuzz/script_replay" --random 182 14 96
	mkdir -p "$(BUILD)-fuzz/corpus" "$(BUILD)-fuzz/corpus-records" "$(BUILD)-fuzz/corpus-script"
	"$(BUILD)-fuzz/fuzz/plot_fuzz" -max_total_time=$(FUZZ_SECONDS) $(call FUZZ_FLAGS,plot) \
	  -max_len=$(FUZZ_MAX_LEN) -dict=fuzz/plot.dict \
	  "$(BUILD)-fuzz/corpus" fuzz/corpus fuzz/seeds
	"$(BUILD)-fuzz/fuzz/records_fuzz" -max_total_time=$(FUZZ_RECORDS_SECONDS) $(call FUZZ_FLAGS,records) \
	  -max_len=$(FUZZ_MAX_LEN) -dict=fuzz/plot.dict \
	  "$(BUILD)-fuzz/corpus-records" fuzz/corpus-records fuzz/corpus fuzz/seeds
	"$(BUILD)-fuzz/fuzz/script_fuzz" -max_total_time=$(FUZZ_SCRIPT_SECONDS) $(call FUZZ_FLAGS,script) \
	  -max_len=$(FUZZ_SCRIPT_MAX_LEN) -len_control=0 \
	  "$(BUILD)-fuzz/corpus-script" fuzz/corpus-script fuzz/seeds-script

fuzz-build: deps deps-san
	CXX=clang++ cmake -S . -B "$(BUILD)-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLTVIEW_FUZZ=ON -DPLTVIEW_BENCH=OFF
	cmake --build "$(BUILD)-fuzz" -j $(JOBS) --target $(FUZZ_TARGETS)

# Shrinks a failing input into the regression corpus of its target:
#   make fuzz-minimize INPUT=build-fuzz/plot-crash-... NAME=short-description
#   make fuzz-minimize TARGET=records INPUT=... NAME=...  (records, script)
TARGET ?= plot
FUZZ_CORPUS = fuzz/corpus$(if $(filter-out plot,$(TARGET)),-$(TARGET))
fuzz-minimize: fuzz-build
	@test -n "$(INPUT)" -a -n "$(NAME)" || { echo "usage: make fuzz-minimize [TARGET=plot|records|script] INPUT=file NAME=name"; exit 2; }
	"$(BUILD)-fuzz/fuzz/$(TARGET)_fuzz" -minimize_crash=1 -runs=20000 -timeout=20 \
	  -exact_artifact_path=$(FUZZ_CORPUS)/$(NAME) $(INPUT) || true
	@test -s $(FUZZ_CORPUS)/$(NAME) || cp $(INPUT) $(FUZZ_CORPUS)/$(NAME)
	"$(BUILD)-fuzz/fuzz/$(TARGET)_replay" -v $(FUZZ_CORPUS)/$(NAME) || true

bench: build
	"$(BUILD)/pltview_bench"

clean:
	rm -rf "$(BUILD)" "$(BUILD)-san" "$(BUILD)-tsan" "$(BUILD)-fuzz" "$(WEB_BUILD)"

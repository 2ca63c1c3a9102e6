# make run   - set up, build Release, start the game
# make test  - set up, build, run every test
# make bench - set up, build Release, run the benchmarks
# make test-sanitize - set up, build with AddressSanitizer and
#              UndefinedBehaviorSanitizer, run the tests and a few headless races
# make screenshots - set up, build Release, write the picture gallery to $(BUILD)/screenshots
# make web   - the browser build in $(BUILD)/web (Debian's emscripten, offline)
# make web-serve - serve $(BUILD)/web on 127.0.0.1 and print the address
# make test-web  - the browser build's tests in headless Chromium
BUILD ?= build
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: deps build release run test test-sanitize bench screenshots clean format web web-serve test-web

deps:
	@bash scripts/install-deps.sh

$(BUILD)/release/Makefile: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release

release: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/release -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNC_BUILD_BENCH=OFF >/dev/null
	cmake --build $(BUILD)/test -j $(JOBS)

run: release
	./$(BUILD)/release/nitro-circuit $(RUN_ARGS)

test: build
	cd $(BUILD)/test && ctest --output-on-failure -j $(JOBS) --timeout 600

# Its own build folder; the sanitizer settings also cover the test discovery
# that runs while building.
test-sanitize: deps
	cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNC_SANITIZE=ON -DNC_BUILD_BENCH=OFF >/dev/null
	bash -c ". scripts/sanitize/env.sh && cmake --build $(BUILD)/sanitize -j $(JOBS)"
	JOBS=$(JOBS) bash scripts/sanitize/run.sh $(BUILD)/sanitize

bench: release
	$(BUILD)/release/nc_bench --benchmark_filter=-WindowedRace
	bash scripts/race-bench.sh $(BUILD)/release
	bash scripts/career-bench.sh $(BUILD)/release
	bash scripts/web/bench.sh $(BUILD)/web $(BUILD)/release/nitro-circuit

screenshots: release
	bash scripts/screenshots.sh $(BUILD)/release $(BUILD)/screenshots

web:
	JOBS=$(JOBS) bash scripts/web/build.sh $(BUILD)/web

web-serve:
	@test -f $(BUILD)/web/index.html || { echo "no browser build: run make web first"; exit 1; }
	node web/tools/serve.js $(BUILD)/web $${PORT:-8080}

test-web: web
	bash scripts/web/test.sh $(BUILD)/web

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)

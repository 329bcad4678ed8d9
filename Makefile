# The two commands of the README: `make run` and `make test`; CI also runs
# `make test-sanitize`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

# moc/uic run again on every build (they only redo changed files): a source
# added to a folder then finds its ui_*.h in an existing build folder too.
# They run as a step of their own first: ninja judges what is out of date
# when it starts, so a ui_*.h rewritten during the same run would only be
# compiled in by the next build.
build: configure
	rm -f $(BUILD)/*_autogen/timestamp
	cmake --build $(BUILD) -j $(JOBS) --target autogen
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/corvane

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UBSan in a second
# folder: a use after free, an overflow or undefined behaviour fails the test.
# Leak checking is off: Qt, fontconfig and the platform plugins keep memory
# to the end of the process on purpose.
ASAN_BUILD ?= build-asan
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
	  -DCMAKE_C_FLAGS="$(SANITIZE)" -DCMAKE_CXX_FLAGS="$(SANITIZE)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE)" \
	  -DCORVANE_BENCH=OFF -DCORVANE_TEST_DEBUG_INFO=ON

test-sanitize: deps $(ASAN_BUILD)/build.ninja
	rm -f $(ASAN_BUILD)/*_autogen/timestamp
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target autogen
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Removes what the build made and nothing else: `make run` keeps the shop
# (dbOffice.db, filename.ini, jxcplcolumn/, the templates) in $(BUILD)/bin,
# the program folder, and no target may take it away.
clean:
	@for d in $(BUILD) $(ASAN_BUILD); do \
	  if [ -f "$$d/build.ninja" ]; then ninja -C "$$d" -t clean >/dev/null && echo "cleaned $$d"; fi; \
	  if [ -e "$$d/bin/dbOffice.db" ] || [ -e "$$d/bin/filename.ini" ]; then \
	    echo "kept the shop's data in $$d/bin (back it up by copying that folder while the program is closed)"; \
	  fi; \
	done

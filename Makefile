# Front door: make run | make test | make bench | make format | make fuzz | make package
BUILD ?= build
JOBS ?= $(shell nproc)
DATA_DIR ?= $(or $(VELMORA_DATA_DIR),$(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Tarrow/Velmora)

.PHONY: deps configure build run test bench format fuzz package clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Lays out the data folder when it is missing, then starts the application.
run: build
	@if [ ! -f "$(DATA_DIR)/Settings/Velmora.ini" ]; then \
	  $(BUILD)/bin/velmora-cli --data-dir "$(DATA_DIR)" install-data >/dev/null; \
	  echo "Data folder laid out in $(DATA_DIR)"; fi
	VELMORA_DATA_DIR="$(DATA_DIR)" $(BUILD)/bin/velmora

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@bench/run.sh $(BUILD)

# A Debian package of the installed tree, made by CPack: $(BUILD)/velmora_VERSION_ARCH.deb.
package: build
	@cmake --build $(BUILD) --target package -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON \
	  -DVELMORA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_ini_file fuzz_catalogue fuzz_update_page \
	  fuzz_jpeg_quality fuzz_jpeg_edit fuzz_photo_read fuzz_layer_file fuzz_map_messages \
	  make_fuzz_seeds
	@for t in fuzz_jpeg_edit fuzz_photo_read; do \
	  QT_QPA_PLATFORM=offscreen build-fuzz/bin/make_fuzz_seeds build-fuzz/corpus-$$t; done
	@for t in fuzz_ini_file fuzz_catalogue fuzz_update_page fuzz_jpeg_quality fuzz_jpeg_edit \
	  fuzz_photo_read fuzz_layer_file fuzz_map_messages; do \
	  echo "== $$t"; QT_QPA_PLATFORM=offscreen build-fuzz/bin/$$t \
	    -max_total_time=$${FUZZ_SECONDS:-60} -rss_limit_mb=4096 -timeout=5 \
	    build-fuzz/corpus-$$t $$(ls -d tests/fuzz/seeds/$$t 2>/dev/null) 2>&1 | tail -n 3; done

clean:
	rm -rf $(BUILD) build-fuzz

#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, -fsanitize=fuzzer,address) and runs
# each for a while, starting from the seeds in fuzz/corpus/<target>/.
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#
# Targets: xlsx xls csv package values ini address (all when none is named). New inputs
# go to build-fuzz/corpus/<target>/, a crash to build-fuzz/crashes/<target>/; the script
# ends with status 1 when any target found one. clang is not needed for the tests: when
# it is missing, this script installs Debian's package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls csv package values ini address)

if ! command -v clang++ >/dev/null; then
  echo "Installing clang for the fuzz targets"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq clang
fi

build=$top/build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DSLIPCRAFT_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

# Qt's own caches live as long as the program: only a crash, a hang or a blow-up counts.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export QT_QPA_PLATFORM=offscreen
found=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  echo "== $target: $seconds s"
  if ! "$build/fuzz/fuzz_$target" "$corpus" "$top/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 2>"$build/$target.log"; then
    found+=("$target")
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added|ERROR|SUMMARY' "$build/$target.log" || true
done
if [ ${#found[@]} -gt 0 ]; then
  echo "Found: ${found[*]} (see build-fuzz/crashes/ and build-fuzz/<target>.log)"
  exit 1
fi
echo "Nothing found."

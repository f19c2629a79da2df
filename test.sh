#!/usr/bin/env bash
# Installs what is missing, then builds and tests TELVA:
#   format check, default preset (build, tests, benchmark smoke run),
#   asan preset (libraries and their tests under ASan+UBSan), fuzz preset (every fuzz target
#   for a short time). Exits non-zero when any stage fails; every stage runs regardless.
# TELVA_QUICK=1 skips the asan and fuzz stages. TELVA_FUZZ_SECONDS sets the time per fuzz
# target (default 15).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"
root=$PWD
jobs=$(nproc)
fuzzSeconds=${TELVA_FUZZ_SECONDS:-15}
quick=${TELVA_QUICK:-0}

# Qt windows are tested without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

Section() {
  printf '\n==================== %s ====================\n' "$*"
}

failed=()
# Runs one stage in a subshell with errexit on, records its failure and goes on.
Stage() {
  local name=$1
  shift
  Section "$name"
  local start=$SECONDS rc=0
  set +e
  (
    set -euo pipefail
    "$@"
  )
  rc=$?
  set -e
  if [[ $rc -ne 0 ]]; then
    echo "!!! FAILED: $name (exit $rc)"
    failed+=("$name")
  else
    echo "--- ok: $name ($((SECONDS - start)) s)"
  fi
}

# Tracked C++ sources (NUL-separated); files deleted in the work tree are left out.
SourceFiles() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    local f
    while IFS= read -r -d '' f; do
      if [[ -f $f ]]; then
        printf '%s\0' "$f"
      fi
    done < <(git -C "$root" ls-files -z -- '*.cpp' '*.h')
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0
  fi
}

FormatCheck() {
  clang-format --version
  local files=()
  mapfile -d '' -t files < <(SourceFiles)
  if [[ ${#files[@]} -eq 0 ]]; then
    echo "No source files to check."
    return 0
  fi
  echo "Checking ${#files[@]} files."
  local f unformatted=()
  for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
      unformatted+=("$f")
    fi
  done
  if [[ ${#unformatted[@]} -eq 0 ]]; then
    return 0
  fi
  # A short diff per file shows what is wrong without flooding the log.
  for f in "${unformatted[@]}"; do
    echo "--- not formatted: $f"
    clang-format "$f" | diff -u "$f" - | sed -n '3,14p' || true
  done
  echo "${#unformatted[@]} file(s) not formatted; run scripts/format.sh to fix them."
  return 1
}

ConfigureAndBuild() {
  local preset=$1
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
}

RunTests() {
  local preset=$1
  ctest --preset "$preset" -j "$jobs" --timeout 600 --no-tests=error
}

DefaultStage() {
  ConfigureAndBuild default
  RunTests default
}

BenchStage() {
  local bench=build/default/bench/telva_bench
  if [[ ! -x $bench ]]; then
    echo "No benchmark binary ($bench); nothing to run."
    return 0
  fi
  # Only proves the benchmarks run; timings are not judged.
  "$bench" --benchmark_min_time=0.01
  local drawBench=build/default/bench/telva_draw_bench
  if [[ -x $drawBench ]]; then
    "$drawBench" --benchmark_min_time=0.01
  fi
  local piezoBench=build/default/bench/telva_piezo_bench
  if [[ -x $piezoBench ]]; then
    "$piezoBench" --benchmark_min_time=0.01
  fi
  local printBench=build/default/bench/telva_print_bench
  if [[ -x $printBench ]]; then
    "$printBench" --benchmark_min_time=0.01
  fi
}

AsanStage() {
  ConfigureAndBuild asan
  RunTests asan
}

FuzzStage() {
  "$root/scripts/fuzz.sh" "$fuzzSeconds"
}

Section "Dependencies"
bash scripts/install-deps.sh

Stage "Format check (clang-format)" FormatCheck
Stage "Build and test: default preset" DefaultStage
Stage "Benchmarks (smoke run)" BenchStage
if [[ $quick == 1 ]]; then
  Section "TELVA_QUICK=1: asan and fuzz stages skipped"
else
  Stage "Build and test: asan preset (AddressSanitizer + UBSan)" AsanStage
  Stage "Fuzzing: fuzz preset" FuzzStage
fi

Section "Summary"
if [[ ${#failed[@]} -ne 0 ]]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "All stages passed."

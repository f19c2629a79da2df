#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target (build/fuzz/fuzz/telva_fuzz_*) over
# its corpus for the given number of seconds each (default 60), on all cores: libFuzzer's fork
# mode runs that many fuzzing processes at once over one shared corpus. Seeds kept in the
# repository (fuzz/corpus/<target>/) are read, never written; new inputs go to
# build/fuzz/corpus/<target>/ and failing ones to build/fuzz/artifacts/<target>/. Each
# target's output is kept in build/fuzz/logs/<target>.log. Exits non-zero when any target
# finds a failing input.
#   scripts/fuzz.sh [seconds] [target-name-filter]
# TELVA_FUZZ_JOBS=N runs N processes per target instead of one per core.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
filter=${2:-}
jobs=${TELVA_FUZZ_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

dir=build/fuzz/fuzz
mapfile -t targets < <(find "$dir" -maxdepth 1 -type f -name 'telva_fuzz_*' -perm -u+x | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "Brak celów fuzzingu w $dir."
  exit 0
fi

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [[ -n $filter && $name != *"$filter"* ]]; then
    continue
  fi
  corpus=build/fuzz/corpus/$name
  artifacts=build/fuzz/artifacts/$name
  log=build/fuzz/logs/$name.log
  mkdir -p "$corpus" "$artifacts" build/fuzz/logs
  seeds=()
  if [[ -d fuzz/corpus/$name ]]; then
    seeds=("fuzz/corpus/$name")
  fi
  echo "--- $name (${seconds} s, $jobs processes)"
  # Fork mode writes its progress as "#<runs>: cov: ... exec/s: ... oom/timeout/crash: ..."
  # lines; the last one sums up the run.
  if "$target" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" </dev/null >"$log" 2>&1; then
    grep -E '^#[0-9]+: cov' "$log" | tail -n 1 || true
  else
    echo "!!! $name found a failing input; see $artifacts/ and $log"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
  echo "Failing fuzz targets: ${failed[*]}"
  exit 1
fi

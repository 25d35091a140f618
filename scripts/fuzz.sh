#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz (or the ones named) for a while each, default 60 s,
# under the address and undefined-behaviour sanitizers, built with clang into build-fuzz/.
#
#   scripts/fuzz.sh [seconds] [target ...]      e.g. scripts/fuzz.sh 60 gateway_answer
#
# A target starts from its corpus (tests/fuzz/corpus/<target>/) and keeps what it finds in
# build-fuzz/fuzz-work/<target>/; a crashing input lands in build-fuzz/fuzz-artifacts/.
# Put each crasher, once fixed, into the target's corpus: ctest fuzz_replay_<target>
# replays it in every build. OMBREL_JOBS limits the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
scripts/setup.sh

dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSANITIZE=address -DOMBREL_FUZZ=ON >/dev/null
cmake --build "$dir" -j"${OMBREL_JOBS:-$(nproc)}" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name#fuzz_}")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
failed=()
for target in "${targets[@]}"; do
  work="$dir/fuzz-work/$target"
  artifacts="$dir/fuzz-artifacts"
  mkdir -p "$work" "$artifacts"
  echo "== $target: $seconds s"
  if ! "$dir/tests/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work" "tests/fuzz/corpus/$target" \
      > "$dir/fuzz-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$dir/fuzz-$target.log"
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$dir/fuzz-$target.log" | tr '\n' ' '
    echo
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $dir/fuzz-artifacts/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran $seconds s each without a finding"

#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS over WORKDIR/corpus, first seeding it with the files the
# SEED patterns match (copied now, so the corpus always starts from the current scenes). A crash,
# hang, leak or sanitizer report fails the run; its input is left in WORKDIR/artifacts.
#
#   run_fuzzer.sh FUZZER SECONDS WORKDIR DICT MAX_LEN SEED_PATTERN...
set -euo pipefail

fuzzer=$1 seconds=$2 work=$3 dict=$4 max_len=$5
shift 5
corpus="$work/corpus"
artifacts="$work/artifacts"
mkdir -p "$corpus" "$artifacts"

shopt -s nullglob
seeds=0
for pattern in "$@"; do
  for file in $pattern; do
    cp -f "$file" "$corpus/seed-$(basename "$file")"
    seeds=$((seeds + 1))
  done
done
echo "$(basename "$fuzzer"): $seeds seed files, corpus $corpus, $seconds s"

# One input may take at most this long before it counts as a hang.
per_input_timeout=10
rss_limit_mb=2048
log="$work/last-run.log"
status=0
"$fuzzer" "$corpus" -max_total_time="$seconds" -timeout="$per_input_timeout" -rss_limit_mb="$rss_limit_mb" \
  -max_len="$max_len" -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1 || status=$?

# The progress lines are many; the summary and any report are what a reader needs.
grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|ERROR|SUMMARY|Test unit written|==[0-9]+==" "$log" || true
if [ "$status" -ne 0 ]; then
  echo "$(basename "$fuzzer") failed (status $status); full log: $log"
  tail -n 60 "$log"
  echo "keep the input above under tests/fixtures/fuzz-regressions/ once fixed"
fi
exit "$status"

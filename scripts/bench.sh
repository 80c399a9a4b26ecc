#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all, then prints one table of the figures
# against their targets. The window and start-up benchmarks run under Xvfb (a screen large
# enough for a 2560x1440 window). Extra arguments go to every benchmark program, e.g.
# --benchmark_filter=Level.
#
#   BUILD_DIR   build folder (default: build)
#   BUILD_JOBS  parallel compile jobs (default: 4; the machine is shared)
#   BENCH_CPUS  run every benchmark on these CPUs only, e.g. 0,1 for a two-core machine's
#               figures (taskset's list; default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
scripts/setup.sh "$build_dir"
programs=(frame_bench play_bench render_bench window_bench startup_bench prove_bench)
cmake --build "$build_dir" -j "${BUILD_JOBS:-4}" --target smileshot "${programs[@]}"

summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT
export SMILE_BENCH_SUMMARY="$summary"
xvfb=(xvfb-run -a -s "-screen 0 2560x1440x24")
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")
for program in "${programs[@]}"; do
  echo "=== $program"
  # A program that fails (a crash, a failed check) fails its own row; the others still run.
  status=0
  case "$program" in
    window_bench | startup_bench) "${xvfb[@]}" "${pin[@]}" "$build_dir/$program" "$@" || status=$? ;;
    frame_bench)
      # Each case in a process of its own, so no case's figures depend on what ran before it
      # (extra arguments run the program once, as given).
      if [ "$#" -eq 0 ]; then
        for label in $("$build_dir/$program" --list-cases); do
          "${pin[@]}" "$build_dir/$program" --case="$label" || status=$?
        done
      else
        "${pin[@]}" "$build_dir/$program" "$@" || status=$?
      fi
      ;;
    *) "${pin[@]}" "$build_dir/$program" "$@" || status=$? ;;
  esac
  [ "$status" -eq 0 ] || echo "| $program | - | - | - | - | - | FAILED: exited with status $status |" >> "$summary"
done

cores="$(nproc)"
[ -n "${BENCH_CPUS:-}" ] && cores="$("${pin[@]}" nproc) of $(nproc)"
echo
echo "Smile Shot benchmarks ($cores cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "| figure | ours (median) | spread (min..max) | raw Box2D | ratio | target | |"
echo "|---|---|---|---|---|---|---|"
cat "$summary"

#!/usr/bin/env bash
# Builds the reader and the benchmarks optimised, then prints every figure
# as one Markdown table (the details go to standard error with -v). Figures
# 7 to 10 and 14 are the web page's, in chromium (tools/build_page.sh builds it into
# build-web/); they run only when asked for, beside a browser PC emulator when
# VORNE_PEER_EMULATOR names the dist/ folder of npm's "emulators" package.
# Usage: bench/run.sh [-v] [-b BUILD_DIR] [FIGURE...]; bench/run.sh -h tells more.
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
usage() {
  cat <<'USAGE'
usage: bench/run.sh [-v] [-b BUILD_DIR] [FIGURE...]

Builds the reader and the benchmarks optimised into build-bench/ (-b for
another directory, VORNE_JOBS compile jobs at a time, all cores by default),
cmake's and the compiler's output into BUILD_DIR/build.log, then prints every
figure as one Markdown table, each with its goal; bench/RESULTS.md records a
run and tells how each figure is taken.

  -v        also print what the figures come from, on standard error
  FIGURE    only these: 1 rereading, 2 key to frame, 3 bytes to the terminal,
            4 wake-ups at rest, 5 start-up, 6 memory, 11 bytes for one key
            beside less, 12 key to frame over a slow serial link, 13 readers
            served over SSH (these nine by default); 7 to 10 and 14 are the
            web page's, in chromium: its weight, first frame, key to painted
            frame, CPU at rest and a slow link's first paint, first frame and
            key (tools/build_page.sh builds the page first, and npm's packages
            of tests/web/ come if missing);
            VORNE_PEER_EMULATOR, the dist/ folder of npm's "emulators"
            package, puts a browser PC emulator beside them

Figures 1 to 6 take about 5 1/2 minutes (figure 2 two of them), and their
first build half a minute more with 4 jobs; figures 7 to 10 and 14 take about a
minute, and the page's first build about a minute more.

The goals are set on the machine of bench/RESULTS.md (15 cores, quiet), and a
figure that misses its goal is "NOT MET". On a smaller or busier machine some
miss without a fault in the reader: on two cores figure 2 (key to frame,
against less) is not met, as the reader, less and the harness that times them
share the cores; figure 8 (the page's first frame) misses by a few
milliseconds on that machine too.
USAGE
}

build="build-bench"
verbose=0
if [[ "${1:-}" == --help ]]; then
  usage
  exit 0
fi
while getopts "hvb:" option; do
  case "${option}" in
    h)
      usage
      exit 0
      ;;
    v) verbose=1 ;;
    b) build="${OPTARG}" ;;
    *)
      usage >&2
      exit 2
      ;;
  esac
done
shift $((OPTIND - 1))
in_process=()
end_to_end=()
web_page=()
for figure in "${@:-1 2 3 4 5 6 11 12 13}"; do
  for number in ${figure}; do
    if [[ "${number}" == 1 ]]; then
      in_process+=(1)
    elif (((number >= 7 && number <= 10) || number == 14)); then
      web_page+=("${number}")
    else
      end_to_end+=("${number}")
    fi
  done
done

if ((${#in_process[@]} + ${#end_to_end[@]})); then
  mkdir -p "${build}"
  build_log="${build}/build.log"
  if ! {
    cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release -DVORNE_BENCH=ON &&
      cmake --build "${build}" -j"${VORNE_JOBS:-$(nproc)}" --target vorne vorne_reread_bench \
        vorne_pty_bench
  } >"${build_log}" 2>&1; then
    tail -n 20 "${build_log}" >&2
    echo "bench: the build failed; its whole output is in ${build_log}" >&2
    exit 1
  fi
fi

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
details="${work}/details.log"
show_details() { if ((verbose)) || (($1 != 0)); then cat "${details}" >&2; fi; }
table="${work}/table.md"

echo "| # | figure | measured | goal | result | |"
echo "|---|---|---|---|---|---|"
status=0
if ((${#in_process[@]})); then
  "${build}/bench/vorne_reread_bench" --issue "${work}/issue" --sample issue --benchmark_color=false \
    2>"${details}" | tee -a "${table}" || status=$?
  show_details "${status}"
fi
if ((status == 0 && ${#end_to_end[@]})); then
  "${build}/bench/vorne_pty_bench" --vorne "${build}/vorne" --issue "${work}/issue" \
    --sample issue "${end_to_end[@]}" 2>"${details}" | tee -a "${table}" || status=$?
  show_details "${status}"
fi
if ((status == 0 && ${#web_page[@]})); then
  tools/build_page.sh >"${details}" 2>&1 || status=$?
  if [[ ! -d tests/web/node_modules ]]; then
    (cd tests/web && npm ci --no-audit --no-fund) >>"${details}" 2>&1 || status=$?
  fi
  if ((status == 0)); then
    options=()
    if ((verbose)); then options+=(-v); fi
    if [[ -n "${VORNE_PEER_EMULATOR:-}" ]]; then options+=(--peer "${VORNE_PEER_EMULATOR}"); fi
    node bench/web_page.mjs "${options[@]}" "${web_page[@]}" 2>>"${details}" |
      tee -a "${table}" || status=$?
  fi
  show_details "${status}"
fi
if grep -q "NOT MET" "${table}" 2>/dev/null; then
  echo "bench: NOT MET against goals set on the machine of bench/RESULTS.md (15 cores);" \
    "a smaller or busier one misses some without a fault in the reader, such as figure 2" \
    "on two cores (bench/run.sh -h tells more)" >&2
fi
exit "${status}"

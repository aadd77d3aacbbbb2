#!/usr/bin/env bash
# Builds the reader and the benchmarks optimised, then prints every figure
# as one Markdown table (the details go to standard error with -v). Figures
# 7 to 10 are the web page's, in chromium (tools/build_page.sh builds it into
# build-web/); they run only when asked for, beside a browser PC emulator when
# VORNE_PEER_EMULATOR names the dist/ folder of npm's "emulators" package.
# Usage: bench/run.sh [-v] [-b BUILD_DIR] [FIGURE...]
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
build=build-bench
verbose=0
while getopts "vb:" option; do
  case "${option}" in
    v) verbose=1 ;;
    b) build="${OPTARG}" ;;
    *) exit 2 ;;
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
    elif ((number >= 7 && number <= 10)); then
      web_page+=("${number}")
    else
      end_to_end+=("${number}")
    fi
  done
done

if ((${#in_process[@]} + ${#end_to_end[@]})); then
  cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release -DVORNE_BENCH=ON >/dev/null
  cmake --build "${build}" -j"${VORNE_JOBS:-$(nproc)}" --target vorne vorne_reread_bench \
    vorne_pty_bench >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
details="${work}/details.log"
show_details() { if ((verbose)) || (($1 != 0)); then cat "${details}" >&2; fi; }

echo "| # | figure | measured | goal | result | |"
echo "|---|---|---|---|---|---|"
status=0
if ((${#in_process[@]})); then
  "${build}/bench/vorne_reread_bench" --issue "${work}/issue" --sample issue --benchmark_color=false 2>"${details}" ||
    status=$?
  show_details "${status}"
fi
if ((status == 0 && ${#end_to_end[@]})); then
  "${build}/bench/vorne_pty_bench" --vorne "${build}/vorne" --issue "${work}/issue" \
    --sample issue "${end_to_end[@]}" 2>"${details}" || status=$?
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
    node bench/web_page.mjs "${options[@]}" "${web_page[@]}" 2>>"${details}" || status=$?
  fi
  show_details "${status}"
fi
exit "${status}"

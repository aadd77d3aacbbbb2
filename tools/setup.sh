#!/usr/bin/env bash
# Installs the build and test dependencies that are missing, then builds into build/.
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

readonly PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
  clang clang-14 libclang-rt-14-dev python3 less
  console-data zlib1g-dev libtomlplusplus-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "${package}" 2>/dev/null || true)"
  if [[ "${status}" != "install ok installed" ]]; then
    missing+=("${package}")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if ((EUID != 0)); then
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
fi

# Word splitting of VORNE_CMAKE_ARGS is intended: it may carry several options.
# shellcheck disable=SC2086
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VORNE_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"

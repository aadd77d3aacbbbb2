#!/usr/bin/env bash
# Makes the Debian package from a build directory and unpacks it into a
# scratch root, and installs the build into a prefix beside it, for the tests
# of the installed programs.
# Usage: build_package.sh CMAKE CPACK BUILD_DIR OUT_DIR
set -euo pipefail

readonly cmake="$1" cpack="$2" build_dir="$3" out_dir="$4"

rm -rf "${out_dir}"
mkdir -p "${out_dir}"
"${cpack}" --config "${build_dir}/CPackConfig.cmake" -G DEB -B "${out_dir}"
packages=("${out_dir}"/*.deb)
if ((${#packages[@]} != 1)); then
  echo "build_package: expected one package, found: ${packages[*]}" >&2
  exit 1
fi
ln -s "$(basename "${packages[0]}")" "${out_dir}/vorne.deb"
dpkg-deb --extract "${packages[0]}" "${out_dir}/root"
"${cmake}" --install "${build_dir}" --prefix "${out_dir}/prefix"

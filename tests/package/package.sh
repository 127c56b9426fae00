# SPDX-License-Identifier: MIT
# What the package tests share (sourced by bash): the Debian package of a build tree.

# make_package BUILD_DIR OUT_DIR: makes the package with cpack into OUT_DIR and sets deb to its
# path; ends the test when cpack fails or makes anything but one .deb.
make_package() {
  local build=$1 out=$2
  cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out.log" 2>&1 ||
    { cat "$out.log" >&2; echo "$(basename "$0"): cpack failed" >&2; exit 1; }
  local debs=("$out"/*.deb)
  [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] ||
    { echo "$(basename "$0"): cpack made no one .deb" >&2; exit 1; }
  deb=${debs[0]}
}

# SPDX-License-Identifier: MIT
# RELEASE_DATE: the date of this version's entry in CHANGELOG.md ("## 1.0.0 (2026-12-22)"), which
# every manual page carries too; empty when CHANGELOG.md has no such entry (the manual pages'
# test then fails).
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_heading
     REGEX "^## ${version_pattern} \\([0-9]+-[0-9]+-[0-9]+\\)$")
string(REGEX REPLACE ".*\\((.*)\\)$" "\\1" RELEASE_DATE "${release_heading}")

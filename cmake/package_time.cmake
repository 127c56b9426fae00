# SPDX-License-Identifier: MIT
# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the time of the package's members and of every file
# in it, which is SOURCE_DATE_EPOCH. When that is not set, it is the time of the commit that the
# source tree has checked out, or, in a tree without one, midnight (UTC) of the date of the
# version's CHANGELOG section: two builds of the same commit make the same package, byte for byte.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  if(EXISTS "${CPACK_PICTUREDISC_SOURCE_DIR}/.git")
    execute_process(COMMAND git -C "${CPACK_PICTUREDISC_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$" AND CPACK_PICTUREDISC_RELEASE_DATE)
    execute_process(COMMAND date -u -d "${CPACK_PICTUREDISC_RELEASE_DATE}" +%s
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()

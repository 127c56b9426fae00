# SPDX-License-Identifier: MIT
# The hardening that a distribution's build flags give, for every program of the system: position
# independent executables, the strong stack protector, fortified C library calls (where the
# compiler optimises), stack clash protection, control flow protection, and read-only
# relocations bound at the start. A packager's own flags come from the environment at the first
# configure (CMake takes CXXFLAGS and LDFLAGS; CPPFLAGS, where build flags put
# -D_FORTIFY_SOURCE, is added before project()), and a feature that they name is left to them.

# add_hardening(TARGET): TARGET, an interface library, gives the hardening to all that link it
# (the static libraries of the system too, which are built as position independent code for the
# programs that they go into).
function(add_hardening target)
  set(compile "${CMAKE_CXX_FLAGS}")
  set(link "${CMAKE_EXE_LINKER_FLAGS}")
  if(NOT compile MATCHES "-f(no-)?(pie|PIE|pic|PIC)")
    target_compile_options(${target} INTERFACE -fPIE)
    target_link_options(${target} INTERFACE -pie)
  endif()
  if(NOT compile MATCHES "_FORTIFY_SOURCE")
    # Fortified calls need the optimiser: a Debug build (-O0) would only warn.
    target_compile_options(${target} INTERFACE
                           "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  if(NOT compile MATCHES "-f(no-)?stack-protector")
    target_compile_options(${target} INTERFACE -fstack-protector-strong)
  endif()
  if(NOT compile MATCHES "-f(no-)?stack-clash-protection")
    target_compile_options(${target} INTERFACE -fstack-clash-protection)
  endif()
  if(NOT compile MATCHES "-fcf-protection")
    target_compile_options(${target} INTERFACE -fcf-protection)
  endif()
  if(NOT link MATCHES "relro")
    target_link_options(${target} INTERFACE LINKER:-z,relro)
  endif()
  if(NOT link MATCHES "(^|[ ,])(now|lazy)([ ,]|$)")
    target_link_options(${target} INTERFACE LINKER:-z,now)
  endif()
endfunction()

# SPDX-License-Identifier: MIT
# add_program(NAME STEPS source... [TESTS source...] [LINKS library...])
#
# One program of the system, in the shape they all share: its steps as the library NAME_steps
# (the in-process tests and the fuzz targets link it), the program NAME made of main.cpp beside
# them, its install rule, and, when tests are built, NAME_steps_test of the TESTS sources, which
# run the steps in-process. LINKS are the layers the steps use: program (the console programs'
# entry, which brings the console and the runtime) unless told otherwise.
include(GoogleTest)

function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "STEPS;TESTS;LINKS")
  if(NOT arg_LINKS)
    set(arg_LINKS program)
  endif()
  add_library(${name}_steps STATIC ${arg_STEPS})
  target_include_directories(${name}_steps PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_steps PUBLIC ${arg_LINKS})

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_steps)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

  if(BUILD_TESTING AND arg_TESTS)
    add_executable(${name}_steps_test ${arg_TESTS})
    target_link_libraries(${name}_steps_test PRIVATE ${name}_steps test_support_gtest
                                                     GTest::gtest_main)
    gtest_discover_tests(${name}_steps_test)
  endif()
endfunction()

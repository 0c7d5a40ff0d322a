# lesson_program(NAME SOURCES ... [TESTS ...] [LIBS ...] [TEST_LIBS ...])
# Builds NAME_lib from the program's sources (all but main.cpp), the program NAME from
# main.cpp, and NAME_tests from the test sources, registered with CTest.
function(lesson_program name)
  cmake_parse_arguments(P "" "" "SOURCES;TESTS;LIBS;TEST_LIBS" ${ARGN})
  add_library(${name}_lib STATIC ${P_SOURCES})
  target_include_directories(${name}_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_lib PUBLIC lesson_common ${P_LIBS})
  set_target_properties(${name}_lib PROPERTIES AUTOMOC ON)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
  # The executable bears the program's name with a capital, as the application title
  # comes from it ("Gridcheck").
  string(SUBSTRING ${name} 0 1 first)
  string(SUBSTRING ${name} 1 -1 rest)
  string(TOUPPER ${first} first)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${first}${rest})
  if(P_TESTS)
    add_executable(${name}_tests ${P_TESTS})
    target_link_libraries(${name}_tests PRIVATE ${name}_lib lesson_testing ${P_TEST_LIBS})
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# lesson_unit_tests(NAME LIBS ...): one test program from the *.cpp files in tests/.
function(lesson_unit_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} lesson_testing)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

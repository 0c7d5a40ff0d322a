# Precompiled headers. The Qt, GoogleTest and standard headers that nearly every file includes
# are compiled once per build tree, by two small targets, and every library, program and test
# program on Qt Widgets reuses them; sources still include what they use. Only with GCC:
# clang refuses a header precompiled under other macro definitions (the Qt modules a target
# links), which GCC accepts when the header does not use them.

function(lesson_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    lesson_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

option(LESSON_PCH "Precompile the common headers (GCC only)" ON)

function(lesson_precompiled_headers)
  if(NOT LESSON_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/lesson_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers' owner.\n")
  add_library(lesson_pch STATIC ${source})
  target_link_libraries(lesson_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(lesson_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/LessonPch.h)
  add_library(lesson_test_pch STATIC ${source})
  target_include_directories(lesson_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch)
  target_link_libraries(lesson_test_pch PRIVATE Qt6::Widgets GTest::gtest)
  target_precompile_headers(lesson_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/LessonTestPch.h)

  # Only targets on Qt Widgets: elsewhere the header would not be found.
  set(widgets lesson_ui lesson_data lesson_common lesson_metafile lessondesk_lib)
  foreach(program IN LISTS LESSON_PROGRAMS)
    list(APPEND widgets ${program} ${program}_lib)
  endforeach()
  lesson_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(target MATCHES "_tests$" OR target MATCHES "^lesson(_data)?_testing$")
      target_precompile_headers(${target} REUSE_FROM lesson_test_pch)
    elseif(target IN_LIST widgets)
      target_precompile_headers(${target} REUSE_FROM lesson_pch)
    endif()
  endforeach()
endfunction()

# The test programs' own code (and the fuzz targets') is compiled at -O1 with line tables
# only: what they test keeps the build's flags, and the test code's speed and full debug data
# serve nobody, while they nearly double its compile time.
function(lesson_test_code_flags)
  lesson_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$"
       AND target MATCHES "_tests$|^lesson(_data)?_testing$|^lesson_test_pch$|^(lesson_)?fuzz_")
      target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
    endif()
  endforeach()
endfunction()

# Helpers of packaging/CMakeLists.txt. Each takes the variables lesson_share and stage from
# there and adds the files it stages in the build tree to the caller's list "staged".

# Copies a file into the build tree's share folder at build time.
function(lesson_stage source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
    DEPENDS ${source}
    COMMENT "Staging ${target}")
  set(staged ${staged} ${target} PARENT_SCOPE)
endfunction()

# The sample files a program finds in its working folder, as its samples.txt names them:
# a file of samples/, or a database the build makes from samples/NAME.sql.
function(lesson_program_samples program)
  set(list ${PROJECT_SOURCE_DIR}/${program}/samples.txt)
  if(NOT EXISTS ${list})
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} names)
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    if(name STREQUAL "")
      continue()
    endif()
    get_filename_component(base ${name} NAME_WE)
    if(EXISTS ${PROJECT_SOURCE_DIR}/samples/${name})
      set(source ${PROJECT_SOURCE_DIR}/samples/${name})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/samples/${base}.sql)
      set(source ${PROJECT_BINARY_DIR}/samples/${name})
    else()
      message(FATAL_ERROR "${program}/samples.txt names ${name}, which is neither in samples/ nor made there")
    endif()
    install(FILES ${source} DESTINATION ${lesson_share}/samples/${program}
      PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
    lesson_stage(${source} ${stage}/samples/${program}/${name})
  endforeach()
  set(staged ${staged} PARENT_SCOPE)
endfunction()

# The program's desktop entry, its icon and the gallery's picture of its window.
function(lesson_desktop_entry program kind summary topics)
  # The program's title: its executable's name.
  get_target_property(title ${program} OUTPUT_NAME)
  set(id org.lessondesk.${title})
  # A tool may be shown under a name of its own ("Query Lab").
  get_target_property(shown ${program} LESSON_SHOWN_NAME)
  if(shown)
    set(title ${shown})
  endif()
  string(REPLACE ", " ";" keywords "${topics}")
  set(keywords "${keywords};${kind};")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/program.desktop.in
    ${PROJECT_BINARY_DIR}/packaging/applications/${id}.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/applications/${id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${program}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${id}.svg)
  set(picture ${PROJECT_SOURCE_DIR}/packaging/pictures/${program}.png)
  if(EXISTS ${picture})
    install(FILES ${picture} DESTINATION ${lesson_share}/pictures)
    lesson_stage(${picture} ${stage}/pictures/${program}.png)
  endif()
  set(staged ${staged} PARENT_SCOPE)
endfunction()

# tz_library(NAME SOURCES files... DEPENDS libraries...)
#
# One folder of the core, one static library. Its sources are listed, and it
# links only the libraries it names, all of them lower than itself. Every
# library records its folder and the folders it may include from; the test
# include_layers (tests/CMakeLists.txt) fails when a file includes a header
# of a folder its library does not link, so an include that runs back up
# breaks the build's tests, not just the reader's picture.
#
# Headers are included by their folder ("dbf/DbfTable.h"), from the project root.
function(tz_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS;EXTERNAL")
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_EXTERNAL})
  set(allowed ${folder})
  foreach(dep ${ARG_DEPENDS})
    get_target_property(dep_folders ${dep} TZ_FOLDERS)
    list(APPEND allowed ${dep_folders})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_target_properties(${name} PROPERTIES TZ_FOLDERS "${allowed}")
  string(REPLACE ";" "," allowed_text "${allowed}")
  set_property(GLOBAL APPEND PROPERTY TZ_LAYERS "${folder}:${allowed_text}")
endfunction()

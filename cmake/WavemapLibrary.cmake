# One static library per folder: its wavemap:: alias, the repository root as the one include
# root (headers are included as "folder/File.h"), and the project's options linked privately.
#   wavemap_add_library(name SOURCES ... [PUBLIC ...] [PRIVATE ...] [AUTOMOC] [AUTORCC])
function(wavemap_add_library name)
  cmake_parse_arguments(ARG "AUTOMOC;AUTORCC" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(wavemap::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} wavemap::options)
  set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_AUTOMOC} AUTORCC ${ARG_AUTORCC})
endfunction()

cmake_minimum_required(VERSION 3.25)
# Holds every project include to the layer table below: a folder may include its own headers and
# those of the folders listed for it, nothing else. Run with -DSOURCE_DIR=<repository root>.
#
# A folder not in the table is an error too, so a new folder must say where it stands.
set(allowed_platform "")
set(allowed_protocol "")
set(allowed_frameproxy protocol)
set(allowed_reflector/core protocol)
set(allowed_reflector/net reflector/core frameproxy protocol platform)
set(allowed_reflector/resources "")
set(allowed_reflector/window reflector/net reflector/core reflector/resources frameproxy protocol)
set(allowed_reflector/service reflector/net reflector/core frameproxy protocol platform)
set(allowed_reflector/app reflector/service reflector/net reflector/core protocol platform)
set(allowed_reflector/windowapp reflector/service reflector/window reflector/net reflector/core
    reflector/resources frameproxy protocol platform)
set(allowed_survey/measure/core protocol survey/linkfacts)
set(allowed_survey/linkfacts protocol)
set(allowed_survey/measure/link survey/linkfacts platform)
set(allowed_survey/measure survey/measure/core survey/measure/link survey/linkfacts frameproxy protocol
    platform)
set(allowed_survey/document platform survey/linkfacts)
set(allowed_survey/settings "")
set(allowed_survey/resources "")
set(allowed_survey/mesh/smooth survey/document)
set(allowed_survey/mesh survey/mesh/smooth survey/document)
set(allowed_survey/render survey/mesh survey/document survey/linkfacts)
set(below_mapview survey/render survey/mesh survey/document survey/settings survey/measure
    survey/measure/core survey/linkfacts survey/resources frameproxy protocol)
set(allowed_survey/accesspoint/core "")
set(allowed_survey/accesspoint survey/accesspoint/core ${below_mapview})
set(allowed_survey/mapview/core "")
set(allowed_survey/mapview survey/mapview/core survey/accesspoint survey/accesspoint/core ${below_mapview})
set(allowed_survey/shell survey/mapview survey/mapview/core survey/accesspoint survey/accesspoint/core ${below_mapview}
    platform)
set(allowed_survey/app survey/shell ${allowed_survey/shell})
set(allowed_tools/survey-tool survey/render survey/mesh survey/document survey/settings
    survey/linkfacts protocol platform)
set(allowed_tools/wavemap-probe survey/measure survey/measure/core survey/linkfacts frameproxy
    protocol platform)
set(allowed_tools/wavemap-frameproxy protocol platform)
set(allowed_tools/demo-data survey/document survey/linkfacts)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Pass -DSOURCE_DIR=<repository root>")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/protocol/*.h ${SOURCE_DIR}/protocol/*.cpp
  ${SOURCE_DIR}/frameproxy/*.h ${SOURCE_DIR}/frameproxy/*.cpp
  ${SOURCE_DIR}/reflector/*.h ${SOURCE_DIR}/reflector/*.cpp
  ${SOURCE_DIR}/survey/*.h ${SOURCE_DIR}/survey/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)

set(violations "")
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  if(NOT DEFINED allowed_${folder})
    list(APPEND violations "${source}: folder ${folder} has no place in the layer table")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
    get_filename_component(target ${header} DIRECTORY)
    if(target STREQUAL "" OR target STREQUAL folder)
      continue()
    endif()
    if(NOT target IN_LIST allowed_${folder})
      list(APPEND violations "${source}: ${folder} may not include ${header}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "${checked} files checked, every include follows the layers")

# cmake -DROOT=<source folder> [-DCORE_SOURCES=<file>] -P IncludeDirections.cmake
# Fails when a source file under ROOT includes a header its folder may not see. Dependencies go one
# way: core <- workbench <- features <- app.
#
# A header is core-level when it lives in core/ or is listed in CORE_SOURCES (vellumo_core's sources,
# one path relative to ROOT a line): such headers need no widgets, and every folder may include
# them. Every other header of a feature folder is that feature's own, which only its folder and the
# app see: features find each other through the host. A file of vellumo_core includes core-level
# headers only.

cmake_minimum_required(VERSION 3.21)

set(features project tags publish editors library help)
# The folders whose other headers a folder may include, besides core-level ones.
set(may_see_core "")
set(may_see_workbench workbench)
foreach(feature IN LISTS features)
  set(may_see_${feature} workbench ${feature})
endforeach()
set(may_see_app workbench ${features} app)
set(folders core workbench ${features} app)

set(core_level "")
if(CORE_SOURCES)
  file(STRINGS "${CORE_SOURCES}" core_level)
endif()

list(JOIN folders "|" alternatives)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources in ${ROOT}")
endif()
set(found "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT folder IN_LIST folders)
    continue()
  endif()
  list(FIND core_level "${source}" listed)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    # A header named without its folder is one of the including file's folder.
    if(NOT header MATCHES "^(${alternatives})/")
      set(header "${folder}/${header}")
    endif()
    string(REGEX MATCH "^[^/]+" header_folder "${header}")
    if(header_folder STREQUAL "core" OR header IN_LIST core_level)
      continue()
    endif()
    if(folder STREQUAL "core" OR NOT listed EQUAL -1)
      string(APPEND found "\n  ${source} (core-level): ${line}")
    elseif(NOT header_folder IN_LIST may_see_${folder})
      string(APPEND found "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "headers included against the direction of the folders:${found}")
endif()

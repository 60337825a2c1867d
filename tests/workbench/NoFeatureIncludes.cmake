# cmake -DFOLDER=<folder> -P NoFeatureIncludes.cmake
# Fails when a source file of FOLDER includes a header of a feature folder: the workbench hosts
# the features without knowing them.
set(feature_folders project tags publish editors library help app)
list(JOIN feature_folders "|" alternatives)
file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${alternatives})/")
  foreach(line IN LISTS lines)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "feature headers included:${found}")
endif()

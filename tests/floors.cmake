# The lower floors of the application library need nothing above them: every quoted include of a
# file in one of the folders below names a header of a folder that floor may use. Run by ctest as
# layout.floors with -DAPP_DIR=<src/app>; it prints each include that breaks the rule.
#
#   core/        infrastructure of our own (buildconfig.h is generated from core/buildconfig.h.in)
#   model/       records, on the core
#   webservice/  the backend client, on the records
#   utils/       settings store, constants, shared routines, on the web service and the platform
#                services; the download records' store (downloads/downloadrecords.h) is the one
#                header it takes from the downloads
cmake_minimum_required(VERSION 3.25)

set(floor_core core buildconfig.h)
set(floor_model ${floor_core} model)
set(floor_webservice ${floor_model} webservice)
set(floor_utils ${floor_webservice} platform utils downloads/downloadrecords.h)

set(broken)
foreach(floor IN ITEMS core model webservice utils)
  file(GLOB_RECURSE files "${APP_DIR}/${floor}/*.h" "${APP_DIR}/${floor}/*.cpp" "${APP_DIR}/${floor}/*.h.in")
  if(NOT files)
    message(FATAL_ERROR "no sources under ${APP_DIR}/${floor}")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      # A header is allowed by its exact path or by its first folder.
      string(REGEX REPLACE "/.*$" "" room "${header}")
      if(NOT header IN_LIST floor_${floor} AND NOT (header MATCHES "/" AND room IN_LIST floor_${floor}))
        file(RELATIVE_PATH where "${APP_DIR}" "${file}")
        list(APPEND broken "${where} includes \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "A lower floor includes a room above it:\n  ${text}")
endif()

# Fails when a folder of the program includes a header from a layer it must
# not know: the screen toolkit stands alone, dialogs stand on the screen
# only, and the fakes for tests carry no test framework.
#
#   cmake -DROOT=<source dir> -P check_includes.cmake

cmake_minimum_required(VERSION 3.22)

# folder:the folders (under src/ or the root) its quoted includes may name,
# or single headers by their path (the key vocabulary is shared by all)
set(LAYERS
  "src/screen:screen,platform/key_codes.h"
  "src/dialog:dialog,screen,platform/key_codes.h"
)
# folder:what it may never include, as regular expressions
set(FORBIDDEN
  "fakes:<gtest/,<gmock/"
)

set(failures "")
foreach(layer ${LAYERS})
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]*" top "${header}")
      if(NOT header MATCHES "/")
        set(top "")  # a header beside the file itself
      endif()
      if(top AND NOT top IN_LIST allowed AND NOT header IN_LIST allowed)
        file(RELATIVE_PATH name ${ROOT} ${file})
        string(APPEND failures "  ${name} includes \"${header}\"\n")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(rule ${FORBIDDEN})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 patterns)
  string(REPLACE "," ";" patterns "${patterns}")
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      foreach(pattern ${patterns})
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH name ${ROOT} ${file})
          string(APPEND failures "  ${name}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes across layers:\n${failures}")
endif()

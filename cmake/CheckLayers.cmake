# Checks the direction of every #include "..." between the program's libraries.
#
#   cmake -DSOURCE_DIR=<src> -DLAYER_LIST=<file> "-DLAYERS=a;b;c" -P CheckLayers.cmake
#
# LAYER_LIST holds one line per library, "name=file,file,...", with the files relative to
# SOURCE_DIR (others, such as generated files, are not checked). LAYERS lists the libraries from
# the bottom up: a file may include headers of its own library and of those before it, never
# of one after it. The UI kit sees only the shared base of the core (text/ and io/), no
# subsystem. A header of SOURCE_DIR that no library lists is an error too.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${LAYER_LIST}" lines)
set(index 0)
foreach(line IN LISTS lines)
  string(FIND "${line}" "=" at)
  string(SUBSTRING "${line}" 0 ${at} layer)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${line}" ${from} -1 files)
  string(REPLACE "," ";" files "${files}")
  set(files_${layer} "${files}")
  foreach(file IN LISTS files)
    if(file MATCHES "\\.h$")
      set(owner_${file} ${layer})
    endif()
  endforeach()
endforeach()

set(rank 0)
foreach(layer IN LISTS LAYERS)
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")
foreach(layer IN LISTS LAYERS)
  foreach(file IN LISTS files_${layer})
    if(IS_ABSOLUTE "${file}" OR NOT EXISTS "${SOURCE_DIR}/${file}")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${include}")
      if(NOT DEFINED owner_${header})
        if(EXISTS "${SOURCE_DIR}/${header}")
          list(APPEND faults "${file}: ${header} belongs to no library")
        endif()
        continue()
      endif()
      set(target ${owner_${header}})
      if(rank_${target} GREATER rank_${layer})
        list(APPEND faults "${file} (${layer}) includes ${header} (${target}): the arrow goes the wrong way")
      elseif(layer STREQUAL "vexal_uikit" AND target STREQUAL "vexal_core"
             AND NOT header MATCHES "^(text|io)/")
        list(APPEND faults "${file} (${layer}) includes ${header}: the UI kit sees no subsystem")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the direction of the libraries (see src/LAYERS.md):\n  ${text}")
endif()

# Fails on each include in Source/Platform/UI that runs from a folder up to a folder above
# it in Source/Platform/UI/Layers.cmake, listing each, and on a folder missing from the order.
# cmake -DSOURCE_DIR=<source tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.20)
set(ui "${SOURCE_DIR}/Source/Platform/UI")
include("${ui}/Layers.cmake")

# Upward includes not yet taken out, as "File -> Folder/Header". The list only shrinks:
# an entry that no longer occurs fails the check too.
set(allowed
  # The application's actions that bring the colour and font panels forward.
  "Application/Application.cpp -> Colors/ColorPanel.h"
  "Application/Application.cpp -> Panels/FontPanel.h"
  "Application/Application.cpp -> Text/TextView.h"
  # A window's Return and Escape click its default and cancel buttons.
  "Windows/Window+Events.cpp -> Controls/Button.h"
)

list(LENGTH VG_UI_LAYERS level)
foreach(line IN LISTS VG_UI_LAYERS)
  math(EXPR level "${level} - 1")
  string(REGEX REPLACE "[ \t]+" ";" folders "${line}")
  foreach(folder IN LISTS folders)
    set(level_${folder} ${level})
  endforeach()
endforeach()

set(problems "")
set(seen "")
file(GLOB_RECURSE files RELATIVE "${ui}" "${ui}/*.h" "${ui}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  if(file MATCHES "^([^/]+)/")
    set(from "${CMAKE_MATCH_1}")
  else()
    set(from "")  # a file at the layer's root, below every folder
    set(level_ -1)
  endif()
  if(NOT DEFINED level_${from})
    list(APPEND problems "${from}: a folder missing from the order in Layers.cmake")
    continue()
  endif()
  file(STRINGS "${ui}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"Platform/UI/[^/\"]+/")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"Platform/UI/([^\"]+)\".*$" "\\1" header "${include}")
    string(REGEX MATCH "^[^/]+" to "${header}")
    if(NOT DEFINED level_${to})
      list(APPEND problems "${to}: a folder missing from the order in Layers.cmake")
    elseif(level_${to} GREATER level_${from})
      set(arrow "${file} -> ${header}")
      list(APPEND seen "${arrow}")
      if(NOT arrow IN_LIST allowed)
        list(APPEND problems "${arrow}: includes a folder above its own")
      endif()
    endif()
  endforeach()
endforeach()
foreach(arrow IN LISTS allowed)
  if(NOT arrow IN_LIST seen)
    list(APPEND problems "${arrow}: no longer upward, take it off the list in CheckLayers.cmake")
  endif()
endforeach()

list(REMOVE_DUPLICATES problems)
list(LENGTH problems count)
if(count GREATER 0)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${count} problems with the interface layer's order:\n  ${text}")
endif()
list(LENGTH allowed remaining)
message(STATUS "The interface layer keeps its order (${remaining} upward includes still listed).")

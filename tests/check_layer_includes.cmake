# Fails when a file of the show includes a folder it does not stand on: every include runs down
# the layers, never up or sideways. From the top: the shell; the screen content and the sound
# (audio host and replayer controls over the wave streamer); the platform layer's services and the
# embedded data; at the bottom the sound core (replayer/, paula/), which stands on nothing but the
# C++ standard library, so that it builds and runs on every target and under the fuzzer.
#
# Each row: a folder, then the folders its files may include (itself always).
cmake_minimum_required(VERSION 3.25)

set(layers
  "paula"
  "replayer paula"
  "platform"
  "stream paula platform"
  "audio replayer paula stream platform"
  "assets"
  "screen assets platform"
  "shell audio replayer paula stream screen assets platform"
)

set(bad "")
foreach(row IN LISTS layers)
  string(REPLACE " " ";" allowed "${row}")
  list(GET allowed 0 folder)
  file(GLOB sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  if(NOT sources)
    list(APPEND bad "${folder}/: no sources, or the table is out of date")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_0-9]+)/[a-z_0-9]+\\.h\"")
        if(CMAKE_MATCH_1 IN_LIST allowed)
          continue()
        endif()
      # Standard C++ headers (angle brackets, no extension), and the compiler's vector intrinsics.
      elseif(line MATCHES "#[ \t]*include[ \t]*<[a-z_]+>" OR line MATCHES "#[ \t]*include[ \t]*<[a-z]+intrin\\.h>")
        continue()
      endif()
      list(APPEND bad "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()

# Nothing else of the show may sit beside these folders unchecked.
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(folder IN LISTS folders)
  file(GLOB direct "${ROOT}/${folder}/*.cpp")
  if(NOT direct OR folder MATCHES "^(tools|tests|build.*)$")
    continue()
  endif()
  set(listed FALSE)
  foreach(row IN LISTS layers)
    if(row MATCHES "^${folder}( |$)")
      set(listed TRUE)
    endif()
  endforeach()
  if(NOT listed)
    list(APPEND bad "${folder}/: a folder of the show with no row in the table of layers")
  endif()
endforeach()

if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "includes that do not run down the layers:\n${text}")
endif()
message(STATUS "every include of the show runs down its layers")

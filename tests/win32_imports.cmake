# Checks what the Windows executable asks of the system when it is loaded: a window program (no
# console), only the system's DLLs, DirectSoundCreate from DSOUND.dll by ordinal 1, and the
# application manifest that keeps the system from scaling or shimming it.
# Usage: cmake -DOBJDUMP=... -DEXE=morvex.exe -P win32_imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${EXE}: objdump cannot read it")
endif()

if(NOT dump MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${EXE}: not a window program (it would open a console)")
endif()

set(allowed KERNEL32.dll USER32.dll GDI32.dll WINMM.dll ddraw.dll DSOUND.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
set(found)
foreach(line ${names})
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOUPPER "${dll}" dll_upper)
  set(known FALSE)
  foreach(system ${allowed})
    string(TOUPPER "${system}" system_upper)
    if(dll_upper STREQUAL system_upper)
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "${EXE}: imports ${dll}, which is not one of the system's (${allowed})")
  endif()
  list(APPEND found ${dll})
endforeach()
message(STATUS "${EXE} imports: ${found}")

# The DSOUND.dll block of the import table: one import, by ordinal 1 (the high bit set), no name.
string(TOUPPER "${dump}" upper)
string(FIND "${upper}" "DLL NAME: DSOUND.DLL" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${EXE}: imports nothing from DSOUND.dll")
endif()
string(SUBSTRING "${upper}" ${at} -1 rest)
string(FIND "${rest}" "\n\n" end)
string(SUBSTRING "${rest}" 0 ${end} dsound)
string(REGEX MATCHALL "\t[0-9a-f]+\t +[0-9]+  [^\n]*" entries "${dsound}")
list(LENGTH entries count)
if(NOT count EQUAL 1 OR NOT entries MATCHES "^\t80000001\t +1  <NONE>$")
  message(FATAL_ERROR "${EXE}: DSOUND.dll is not imported by ordinal 1 alone: ${dsound}")
endif()

# The manifest: resource 1 of type 24 (the manifest the loader reads), and in its text what the
# show asks for. The resource section holds the text as it is, so its strings can be read.
if(NOT dump MATCHES "Entry: ID: 0x0*18,[^\n]*\n[^\n]*Name Table[^\n]*\n[^\n]*Entry: ID: 0x0*1,")
  message(FATAL_ERROR "${EXE}: no application manifest (resource 1 of type 24)")
endif()
file(STRINGS ${EXE} manifest REGEX "<")
string(JOIN "" manifest ${manifest})
set(wanted
    "<requestedExecutionLevel level=\"asInvoker\""
    ">true/pm</dpiAware>"  # aware of each monitor's DPI from 8.1 on
    ">PerMonitorV2, PerMonitor</dpiAwareness>"  # and of its changes from 10 on
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}"  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # 10 and 11
)
foreach(item ${wanted})
  string(FIND "${manifest}" "${item}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${EXE}: the manifest lacks ${item}")
  endif()
endforeach()
message(STATUS "${EXE} has its manifest: asInvoker, per-monitor DPI-aware (v2), Vista to 11")

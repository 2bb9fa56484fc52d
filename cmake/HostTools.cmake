# The cross build's data are made by the project's own tools, which must run on the build machine.
# MORVEX_HOST_TOOLS names the folder of a native build that has them (build/default, say); left
# empty, a native build of the tools is made first, in host-tools/ of this build folder.
set(MORVEX_HOST_TOOLS "" CACHE PATH "Native build folder whose tools/ holds embed, rixbuild, pagebuild, dm2compile, iconbuild")

set(host_tools embed rixbuild pagebuild dm2compile iconbuild)

if(MORVEX_HOST_TOOLS)
  set(host_tools_dir ${MORVEX_HOST_TOOLS}/tools)
else()
  include(ExternalProject)
  set(host_build ${CMAKE_BINARY_DIR}/host-tools)
  set(host_tools_dir ${host_build}/tools)
  set(targets)
  set(byproducts)
  foreach(tool ${host_tools})
    list(APPEND targets --target ${tool})
    list(APPEND byproducts ${host_tools_dir}/${tool})
  endforeach()
  # The native build runs with the build machine's own compiler: no toolchain file is passed on.
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMORVEX_BUILD_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${targets}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${byproducts}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
endif()

# The tools by their usual target names, so the data's build rules are the same in every build.
foreach(tool ${host_tools})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${host_tools_dir}/${tool})
  if(TARGET host_tools)
    add_dependencies(${tool} host_tools)
  endif()
endforeach()

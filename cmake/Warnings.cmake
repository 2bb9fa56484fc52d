# Warnings for everything built here; errors when MORVEX_WERROR is on (CI).
if(MSVC)
  add_compile_options(/W4)
else()
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
endif()
if(MORVEX_WERROR)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

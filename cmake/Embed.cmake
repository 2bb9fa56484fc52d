# morvex_embed(TARGET INPUT SYMBOL HEADER [PAD N]): adds to TARGET a source defining the bytes of
# the built file INPUT as `const uint8_t SYMBOL[]`, declared in HEADER.
function(morvex_embed target input symbol header)
  cmake_parse_arguments(E "" "PAD" "" ${ARGN})
  if(NOT E_PAD)
    set(E_PAD 0)
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND embed ${input} --symbol ${symbol} --header ${header} --pad ${E_PAD} -o ${source}
    DEPENDS embed ${input}
    COMMENT "Embedding ${symbol}")
  target_sources(${target} PRIVATE ${source})
endfunction()

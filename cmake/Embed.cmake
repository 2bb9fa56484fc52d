# morvex_embed(TARGET INPUT SYMBOL HEADER [PAD N] [MADE_BY MAKER]): adds to TARGET a source defining
# the bytes of the built file INPUT as `const uint8_t SYMBOL[]`, declared in HEADER. MAKER names the
# custom target that owns INPUT's rule, when another target than the embedding also wants INPUT:
# the embedding then waits for it instead of running the same rule beside it.
function(morvex_embed target input symbol header)
  cmake_parse_arguments(E "" "PAD;MADE_BY" "" ${ARGN})
  if(NOT E_PAD)
    set(E_PAD 0)
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND embed ${input} --symbol ${symbol} --header ${header} --pad ${E_PAD} -o ${source}
    DEPENDS embed ${input}
    COMMENT "Embedding ${symbol}")
  # The target may live in another directory, where the rule above is not seen: a custom target
  # builds the source first, and the target's directory is told that the source is generated.
  add_custom_target(${symbol}_source DEPENDS ${source})
  if(E_MADE_BY)
    add_dependencies(${symbol}_source ${E_MADE_BY})
  endif()
  add_dependencies(${target} ${symbol}_source)
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
  target_sources(${target} PRIVATE ${source})
endfunction()

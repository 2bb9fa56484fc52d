# MORVEX_SANITIZE applies the named sanitizers to every target, compile and link alike.
if(MORVEX_SANITIZE)
  add_compile_options(-fsanitize=${MORVEX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${MORVEX_SANITIZE})
endif()

# MORVEX_SANITIZE=address,undefined (or thread) instruments every target of the build.
set(MORVEX_SANITIZE "" CACHE STRING "Comma-separated sanitizers, e.g. address,undefined or thread")
if(MORVEX_SANITIZE)
    add_compile_options(-fsanitize=${MORVEX_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${MORVEX_SANITIZE})
endif()

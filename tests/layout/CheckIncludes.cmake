# Fails when a file includes a header it must not see: Quandrel's code, the shared pieces and
# the shared widgets
# include no Morvex processor header (morvex/engine/*.h) and nothing of the Morvex window
# (morvex/editor/*.h); the effects include no processor header either.
# Run as: cmake -DSOURCE_DIR=<repository> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.22)


function(collect_headers out dir)
    file(GLOB headers "${dir}/*.h" "${dir}/*.ipp" "${dir}/*.inc")
    set(names "")
    foreach(h ${headers})
        get_filename_component(n "${h}" NAME)
        list(APPEND names "${n}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

collect_headers(processor_headers "${SOURCE_DIR}/morvex/engine")
collect_headers(window_headers "${SOURCE_DIR}/morvex/editor")

set(failures "")
function(check_folder folder forbidden)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
                             "${SOURCE_DIR}/${folder}/*.ipp" "${SOURCE_DIR}/${folder}/*.inc")
    foreach(f ${files})
        file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
            get_filename_component(included_name "${included}" NAME)
            if(included_name IN_LIST forbidden)
                file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
                list(APPEND failures "${rel} includes ${included}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(not_for_quandrel ${processor_headers} ${window_headers})
check_folder(quandrel "${not_for_quandrel}")
check_folder(morvex/engine/shared "${not_for_quandrel}")
check_folder(morvex/editor/shared "${not_for_quandrel}")
check_folder(morvex/engine/effects "${processor_headers}")

if(failures)
    string(REPLACE ";" "\n  " text "${failures}")
    message(FATAL_ERROR "Forbidden includes:\n  ${text}")
endif()
message(STATUS "Quandrel, the shared pieces and the effects include no Morvex processor header")

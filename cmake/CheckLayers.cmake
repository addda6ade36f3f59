# Refuses an include that runs up a layer: every file of a layer may include
# its own layer's headers and those of the layers it stands on, nothing else.
#   cmake -DSOURCE_DIR=<top> -P CheckLayers.cmake
# The layers, each with what it may include besides itself:
set(allowed_core "")
set(allowed_exercise core)
set(allowed_register core exercise)
set(allowed_platform core exercise)
set(allowed_windows core exercise platform)
set(allowed_app core exercise register platform windows)
set(allowed_teacher core exercise register)
set(allowed_cli core exercise register teacher)
set(allowed_console core exercise register platform teacher)
set(layers core exercise register platform windows app teacher cli console)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()

set(faults "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" target "${line}")
            if(target STREQUAL layer)
                continue()
            endif()
            list(FIND allowed_${layer} ${target} found)
            if(found EQUAL -1)
                string(STRIP "${line}" line)
                list(APPEND faults "${file}: ${line} (${layer} may include: ${layer} ${allowed_${layer}})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that run up a layer:\n  ${text}")
endif()

# Refuses a reference that runs up a layer: every file of a layer may include
# its own layer's headers and those of the layers it stands on, nothing else.
# Includes are read in both forms ("core/a.h", <core/a.h>), and so are the
# paths of resource files (.qrc) and of designs (.ui: resource files, custom
# widgets' headers).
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
set(allowed_console core exercise register platform windows teacher)
set(layers core exercise register platform windows app teacher cli console)
# Our own folders besides the layers: an angle-bracket include of anything
# else is a library's.
set(own_folders ${layers} tests bench tools)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()

set(faults "")

# A reference from `file` of `layer` to the folder `target`, written as `line`.
function(check_reference layer file target line)
    if(target STREQUAL layer OR target STREQUAL "")
        return()
    endif()
    list(FIND allowed_${layer} ${target} found)
    if(found EQUAL -1)
        string(STRIP "${line}" line)
        set(faults ${faults} "${file}: ${line} (${layer} may include: ${layer} ${allowed_${layer}})" PARENT_SCOPE)
    endif()
endfunction()

# The top folder of a path written relative to `dir` (a folder of the tree);
# empty when it leaves the tree or names no folder.
function(top_folder dir path out)
    get_filename_component(absolute "${SOURCE_DIR}/${dir}/${path}" ABSOLUTE)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${absolute}")
    if(relative MATCHES "^([^/.][^/]*)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(relative MATCHES "^\\.\\.")
        set(${out} "outside the tree" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# A path written in `file` relative to its folder: checked when it reaches one
# of our folders or leaves the tree.
function(check_path layer file path line)
    get_filename_component(dir ${file} DIRECTORY)
    top_folder(${dir} "${path}" target)
    list(FIND own_folders "${target}" own)
    if(NOT own EQUAL -1 OR target STREQUAL "outside the tree")
        check_reference(${layer} ${file} "${target}" "${line}")
        set(faults ${faults} PARENT_SCOPE)
    endif()
endfunction()

foreach(layer IN LISTS layers)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+/")
        foreach(line IN LISTS includes)
            if(line MATCHES "^[^\"<]*\"([^\"/]+)/")
                check_reference(${layer} ${file} ${CMAKE_MATCH_1} "${line}")
            elseif(line MATCHES "^[^\"<]*<([^>/]+)/")
                list(FIND own_folders ${CMAKE_MATCH_1} own)
                if(NOT own EQUAL -1)
                    check_reference(${layer} ${file} ${CMAKE_MATCH_1} "${line}")
                endif()
            endif()
        endforeach()
    endforeach()

    # Resource files name their files relative to their own folder.
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.qrc)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "<file[^>]*>[^<]+</file>")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^.*<file[^>]*>([^<]+)</file>.*$" "\\1" path "${line}")
            check_path(${layer} ${file} "${path}" "${line}")
        endforeach()
    endforeach()

    # Designs name resource files relative to their folder, and headers as includes.
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.ui)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "(location|resource)=\"[^\"]+\"|<header>")
        foreach(line IN LISTS lines)
            if(line MATCHES "<header>([^<]+)</header>")
                set(path "${CMAKE_MATCH_1}")
                if(path MATCHES "^([^/]+)/")
                    check_reference(${layer} ${file} ${CMAKE_MATCH_1} "${line}")
                endif()
            elseif(line MATCHES "(location|resource)=\"([^\"]+)\"")
                check_path(${layer} ${file} "${CMAKE_MATCH_2}" "${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that run up a layer:\n  ${text}")
endif()

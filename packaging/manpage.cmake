# The parts of a manual page that --help leaves out, as a help2man include
# file: the environment variables the program reads, and for registro each
# verb's own help (registro VERBO --help), run from the built program.
#   cmake -DPROGRAM=<file> -DVARIABLES=<names> [-DVERBS=ON] -DOUTPUT=<file> -P manpage.cmake
set(REGISTRO_MOUNT_ROOT_text "La cartella in cui sono montate le condivisioni: //HOST/CONDIVISIONE/RESTO si legge in $REGISTRO_MOUNT_ROOT/HOST/CONDIVISIONE/RESTO e F:/RESTO in $REGISTRO_MOUNT_ROOT/f/RESTO. Se manca, /mnt.")
set(QT_QPA_PLATFORM_text "La piattaforma delle finestre di Qt: xcb (X11, quella di norma), wayland, offscreen (nessuno schermo).")
set(QT_LOGGING_RULES_text "Quali righe scrive il diario sullo standard error: \"vuva.*.debug=true\" aggiunge ogni registro aperto, \"vuva.*=false\" le toglie, \"vuva.*=true\" le mostra anche a registro, che di norma le tace.")
set(PGPASSFILE_text "Il file delle password di PostgreSQL (modo 0600), se non è ~/.pgpass: la password del server viene da lì, mai dall'URI.")

# Text as troff takes it: backslashes escaped, and every line begun with
# \& so that none is taken for a request.
function(troff text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" "\n\\&" text "${text}")
    set(${out} "\\&${text}\n" PARENT_SCOPE)
endfunction()

set(page "")
if(VERBS)
    execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} --help: ${status}")
    endif()
    string(REGEX MATCHALL "\n  [a-z][a-z-]* " verbs "${usage}")
    string(APPEND page "[VERBI]\n")
    foreach(verb IN LISTS verbs)
        string(STRIP "${verb}" verb)
        execute_process(COMMAND ${PROGRAM} ${verb} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${PROGRAM} ${verb} --help: ${status}")
        endif()
        troff("${help}" help)
        string(APPEND page ".SS ${verb}\n.nf\n${help}.fi\n")
    endforeach()
endif()
string(APPEND page "[AMBIENTE]\n")
foreach(variable IN LISTS VARIABLES)
    troff("${${variable}_text}" text)
    string(APPEND page ".TP\n.B ${variable}\n${text}")
endforeach()
file(WRITE ${OUTPUT} "${page}")

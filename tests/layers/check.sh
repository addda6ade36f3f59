#!/bin/sh
# The layer check on small trees: each include that runs up a layer is
# refused by name, each that runs down or stays in its layer is let through.
#   check.sh CHECKLAYERS.cmake
set -u
script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

# verdict NAME FILE INCLUDE pass|refuse
verdict() {
    rm -rf "$tree"/*
    mkdir -p "$tree/$(dirname "$2")"
    printf '#include "%s"\n' "$3" >"$tree/$2"
    if out=$(cmake -DSOURCE_DIR="$tree" -P "$script" 2>&1); then got=pass; else got=refuse; fi
    if [ "$got" != "$4" ]; then
        echo "FAIL $1: $2 including $3: $got, expected $4"; echo "$out"; failed=1
    elif [ "$got" = refuse ] && ! echo "$out" | grep -q "$2: #include \"$3\""; then
        echo "FAIL $1: the refusal does not name $2 and $3"; echo "$out"; failed=1
    else
        echo "ok   $1"
    fi
}

verdict "own layer"              core/a.cpp           core/b.h                    pass
verdict "register on core"       register/a.cpp       core/failure.h              pass
verdict "app on every layer"     app/a.cpp            windows/login/frmabout.h    pass
verdict "cli on teacher"         cli/main.cpp         teacher/csv.h               pass
verdict "a design header"        windows/panel/a.h    ui_frmpenalita.h            pass
verdict "core on register"       core/a.h             register/registro.h         refuse
verdict "windows on app"         windows/panel/a.cpp  app/module1.h               refuse
verdict "teacher on windows"     teacher/a.cpp        windows/questions/b.h       refuse
verdict "cli on platform"        cli/main.cpp         platform/form.h             refuse
verdict "register on platform"   register/a.cpp       platform/program.h          refuse
verdict "a layer on the tests"   core/a.cpp           tests/support/gui.h         refuse
exit $failed

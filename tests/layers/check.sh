#!/bin/sh
# The layer check on small trees: each include that runs up a layer is
# refused by name, each that runs down or stays in its layer is let through.
#   check.sh CHECKLAYERS.cmake
set -u
script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

# written NAME FILE LINE pass|refuse: FILE holds LINE alone
written() {
    rm -rf "$tree"/*
    mkdir -p "$tree/$(dirname "$2")"
    printf '%s\n' "$3" >"$tree/$2"
    if out=$(cmake -DSOURCE_DIR="$tree" -P "$script" 2>&1); then got=pass; else got=refuse; fi
    if [ "$got" != "$4" ]; then
        echo "FAIL $1: $2 with $3: $got, expected $4"; echo "$out"; failed=1
    elif [ "$got" = refuse ] && ! echo "$out" | grep -qF "$2: $3"; then
        echo "FAIL $1: the refusal does not name $2 and $3"; echo "$out"; failed=1
    else
        echo "ok   $1"
    fi
}

# verdict NAME FILE INCLUDE pass|refuse: FILE includes INCLUDE in quotes
verdict() {
    written "$1" "$2" "#include \"$3\"" "$4"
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
verdict "exercise on core"       exercise/a.cpp       core/answers.h              pass
verdict "teacher on exercise"    teacher/a.cpp        exercise/model.h            pass
verdict "exercise on windows"    exercise/a.h         windows/designstyle.h       refuse
written "angle brackets down"    windows/a.cpp        "#include <platform/form.h>"         pass
written "angle brackets up"      core/a.cpp           "#include <platform/form.h>"         refuse
written "a library's folder"     core/a.cpp           "#include <QtCore/QString>"          pass
written "resource of its own"    teacher/a.qrc        "<file>data/a.csv</file>"            pass
written "resource of the assets" exercise/a.qrc       "<file>../assets/a.png</file>"       pass
written "resource up a layer"    teacher/a.qrc        "<file>../windows/questions/a.ui</file>" refuse
written "resource off the tree"  core/a.qrc           "<file>../../etc/passwd</file>"      refuse
written "design's widget header" exercise/b/a.ui      "<header>windows/questions/a.h</header>" refuse
written "design's own header"    windows/a.ui         "<header>windows/questions/a.h</header>" pass
written "design's resource file" exercise/b/a.ui      '<include location="../../windows/a.qrc"/>' refuse
exit $failed

#!/usr/bin/python3
"""Prints the accessible tree of one program, as a screen reader sees it
through AT-SPI: a JSON list of every object, its role, name, description,
text and states, and for a table its column headers and the cells of
each row as its Table interface gives them. Waits for a top-level window whose name matches a regular
expression first. Exits 2 when the accessibility bus cannot be reached, 3
when the program or the window does not show up in time.

a11ytree.py PID [WINDOW-REGEX] [TIMEOUT-SECONDS] [focus]

With "focus", prints only the objects that have the keyboard focus, without
reading the cells of tables and lists (a view with the focus is one itself).
"""
import json
import re
import sys
import time

try:
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.childCount
except Exception as e:  # no bus, no registry, no pyatspi
    print(f"accessibility bus not reachable: {e}", file=sys.stderr)
    sys.exit(2)

pid = int(sys.argv[1])
wanted = re.compile(sys.argv[2]) if len(sys.argv) > 2 else None
deadline = time.time() + (float(sys.argv[3]) if len(sys.argv) > 3 else 20)
focus_only = len(sys.argv) > 4 and sys.argv[4] == "focus"
VIEWS = {"table", "tree table", "list", "tree"}


def program():
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def showing_window(app):
    for window in app:
        try:
            if window.getState().contains(pyatspi.STATE_SHOWING) and wanted.search(window.name):
                return True
        except Exception:
            pass
    return False


def table(o):
    t = o.queryTable()
    columns = [t.getColumnDescription(c) or "" for c in range(t.nColumns)]
    rows = []
    for r in range(t.nRows):
        cells = [t.getAccessibleAt(r, c) for c in range(t.nColumns)]
        rows.append([(cell.name or "") if cell is not None else "" for cell in cells])
    return columns, rows


def node(o, path, depth):
    states = o.getState()
    text = ""
    try:
        t = o.queryText()
        text = t.getText(0, -1)
    except Exception:
        pass
    n = {
        "path": path,
        "depth": depth,
        "role": o.getRoleName(),
        "name": o.name or "",
        "description": o.description or "",
        "text": text or "",
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
        "focused": states.contains(pyatspi.STATE_FOCUSED),
    }
    if n["role"] == "table" and not focus_only:
        try:
            n["columns"], n["rows"] = table(o)
        except NotImplementedError:
            pass
    return n


def walk(o, path, depth, out):
    try:
        n = node(o, path, depth)
        if not focus_only or n["focused"] or depth == 0:
            out.append(n)
        if focus_only and n["role"] in VIEWS:
            return
        for i, child in enumerate(o):
            if child is not None:
                walk(child, f"{path}/{i}", depth + 1, out)
    except Exception as e:  # an object gone meanwhile
        out.append({"path": path, "depth": depth, "error": str(e)})


while True:
    app = program()
    if app is not None and (wanted is None or showing_window(app)):
        break
    if time.time() > deadline:
        print("program or window not on the accessibility bus", file=sys.stderr)
        for window in app or []:
            try:
                showing = window.getState().contains(pyatspi.STATE_SHOWING)
                print(f"seen: {window.name!r} showing={showing}", file=sys.stderr)
            except Exception as e:
                print(f"seen: {e}", file=sys.stderr)
        sys.exit(3)
    time.sleep(0.2)

time.sleep(0.3)  # the window's controls announced
nodes = []
for i, window in enumerate(app):
    walk(window, str(i), 0, nodes)
json.dump(nodes, sys.stdout, ensure_ascii=False)

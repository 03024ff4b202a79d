#!/usr/bin/python3
# Prints, as JSON, the windows a process shows other than its main one, each with
# the names of its buttons and the texts of its labels, as the accessibility bus (what a
# screen reader uses) sees them:
#   [{"role": "dialog", "name": "…", "buttons": ["…", …], "texts": ["…", …]}, …]
#   atspi-windows.py PID MAIN_WINDOW_TITLE
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# By role, not by role name: newer AT-SPI names a push button "button".
BUTTON_ROLES = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON}


def named(node, roles, out, depth=0):
    if depth > 60:
        return
    try:
        if node.get_role() in roles and node.get_name():
            out.append(node.get_name())
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    for i in range(count):
        child = node.get_child_at_index(i)
        if child is not None:
            named(child, roles, out, depth + 1)


def main():
    pid, main_title = int(sys.argv[1]), sys.argv[2]
    desktop = Atspi.get_desktop(0)
    windows = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() == main_title:
                continue
            found, texts = [], []
            named(window, BUTTON_ROLES, found)
            named(window, {Atspi.Role.LABEL}, texts)
            windows.append({"role": window.get_role_name(), "name": window.get_name(),
                            "buttons": found, "texts": texts})
    print(json.dumps(windows, ensure_ascii=False))


main()

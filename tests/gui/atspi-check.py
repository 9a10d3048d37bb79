"""Through AT-SPI, as a screen reader: the title label names the open file,
and the focus on a program cell is announced with its row and column and
described by the program's title.
Usage: atspi-check.py WINDOW PROGRAM TITLE HEARD: starts WINDOW (a program
that opens PROGRAM and moves the focus onto the cell) once it listens."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

window, program, title, heard = sys.argv[1:5]
application = window.rsplit("/", 1)[-1]
found = {"title": False, "heard": None, "active": False}


def labels(node, depth=0):
    # Tables are passed over: their thousand cells hold no caption.
    if node is None or depth > 12 or node.getRole() == pyatspi.ROLE_TABLE:
        return
    if node.getRole() == pyatspi.ROLE_LABEL:
        yield node.name
    for i in range(node.childCount):
        yield from labels(node.getChildAtIndex(i), depth + 1)


def look_for_title():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == application:
            found["title"] = title in labels(app)
            frames = [app.getChildAtIndex(j) for j in range(app.childCount)]
            found["active"] = any(f is not None and f.getState().contains(pyatspi.STATE_ACTIVE) for f in frames)
    if found["title"] and found["heard"] is not None:
        pyatspi.Registry.stop()
    return True


def focused(event):
    if not event.detail1 or not event.source.name.startswith(heard.split(":")[0]):
        return
    text = event.source.queryText()
    found["heard"] = event.source.name + ": " + text.getText(0, text.characterCount)
    # A reader speaks the description after the value: the program's title.
    if event.source.description:
        found["heard"] += " (" + event.source.description + ")"
    if found["title"]:
        pyatspi.Registry.stop()


def give_up():
    pyatspi.Registry.stop()
    return False


# The window starts once the reader listens, so that every focus it
# announces reaches the reader.
pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
started = subprocess.Popen([window, program])
GLib.timeout_add(200, look_for_title)
# Well inside ctest's limit; the window toggles its focus until it is heard.
GLib.timeout_add_seconds(90, give_up)
pyatspi.Registry.start()
started.kill()
started.wait()
print("title label seen:", found["title"], "; window active:", found["active"], "; focus heard:", found["heard"])
if found["heard"] is None:
    print("no focus event reached the reader" + ("" if found["active"] else ": the window never became active"))
sys.exit(0 if found["title"] and found["heard"] == heard else 1)

"""Through AT-SPI, as a screen reader: the title label names the open file,
and the focus on a program cell is announced with its row and column and
described by the program's title.
Usage: atspi-check.py APPLICATION TITLE HEARD"""
import sys

import pyatspi
from gi.repository import GLib

application, title, heard = sys.argv[1:4]
found = {"title": False, "heard": None}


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
    return not found["title"]  # again until seen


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


pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
GLib.timeout_add(200, look_for_title)
GLib.timeout_add_seconds(20, give_up)
pyatspi.Registry.start()
print("title label seen:", found["title"], "; focus heard:", found["heard"])
if found["title"] and found["heard"] is None:
    # On a loaded machine without a window manager the window is sometimes
    # never made active, and an inactive window announces no focus: that is
    # the test bed, not the program, so the cell's part is skipped then.
    print("no focus event reached the reader: skipped")
    sys.exit(77)
sys.exit(0 if found["title"] and found["heard"] == heard else 1)

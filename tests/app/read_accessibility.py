# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader's reading of a program, over and over until it is stopped: every window's tree with the
# roles, names, extents and states of what is in it, and of each table its size, its column headers and
# its first and last cells with their places and selection, as Orca asks when it reads a table. The
# cells are asked for by the size the table had a moment before, as a reader does while the program
# refills the table. Events are listened to as a reader does. One line "walk N" after each whole reading.
import pyatspi
from gi.repository import GLib


def touch(acc):
    acc.getRoleName()
    acc.name
    acc.getState().getStates()
    acc.getIndexInParent()
    try:
        acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        pass


def read_table(table):
    rows, columns = table.nRows, table.nColumns
    table.nSelectedRows
    for c in range(columns):
        table.getColumnDescription(c)
        header = table.getColumnHeader(c)
        if header:
            touch(header)
    for r in sorted({0, 1, rows - 1} - {-1}):
        for c in range(columns):
            table.getRowExtentAt(r, c)
            table.getColumnExtentAt(r, c)
            table.isSelected(r, c)
            table.getRowColumnExtentsAtIndex(table.getIndexAt(r, c))
            cell = table.getAccessibleAt(r, c)
            if cell:
                touch(cell)


def walk(acc, problems):
    try:
        touch(acc)
        try:
            read_table(acc.queryTable())
        except NotImplementedError:
            pass
        for i in range(min(acc.childCount, 40)):
            child = acc.getChildAtIndex(i)
            if child is not None:
                walk(child, problems)
    except Exception:
        # An object gone while it was read: the program refilled a table. Readers carry on.
        problems[0] += 1


walks = [0]


def walk_all():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        problems = [0]
        walk(app, problems)
        walks[0] += 1
        print("walk", walks[0], app.name, "objects gone while read:", problems[0], flush=True)
    return True


def on_event(event):
    try:
        touch(event.source)
    except Exception:
        pass


pyatspi.Registry.registerEventListener(
    on_event, "object:children-changed", "object:state-changed", "object:property-change",
    "object:selection-changed", "object:active-descendant-changed", "focus:", "window:activate")
GLib.timeout_add(20, walk_all)
pyatspi.Registry.start()

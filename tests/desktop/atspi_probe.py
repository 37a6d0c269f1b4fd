#!/usr/bin/python3
"""What a screen reader sees of a running program, through AT-SPI (pyatspi).

Usage: atspi_probe.py PID tree WINDOW     the window's tree: role, name, value, states, actions
       atspi_probe.py PID trees           every window's tree, one after the other
       atspi_probe.py PID parents         each element whose parent does not hold it where
                                          it says it is (none in a sound tree)
       atspi_probe.py PID text NAME ROLE  the text (else the value) of the element
       atspi_probe.py PID press NAME ROLE the element's action names, then its first action done

Exits 1 while the program, the window or the element is not (yet) there.
"""
import sys

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def walk_pairs(node):
    """Each element under node with its parent and its index there, as walked down."""
    for index, child in enumerate(node):
        if child is not None:
            yield node, index, child
            yield from walk_pairs(child)


def value_of(node):
    """The text a reader reads as the value: the Text interface, else the Value's number."""
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        value = node.queryValue()
        return "%g (%g..%g)" % (value.currentValue, value.minimumValue, value.maximumValue)
    except NotImplementedError:
        return None


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node):
    states = node.getState()
    flags = [name for name, state in (("pressed", pyatspi.STATE_PRESSED),
                                      ("checked", pyatspi.STATE_CHECKED),
                                      ("focused", pyatspi.STATE_FOCUSED))
             if states.contains(state)]
    if not states.contains(pyatspi.STATE_ENABLED):
        flags.append("disabled")
    if not states.contains(pyatspi.STATE_VISIBLE):
        flags.append("hidden")
    line = "[%s] %r" % (node.getRoleName(), node.name)
    value = value_of(node)
    if value:
        line += " = %r" % value
    if flags:
        line += " {%s}" % ",".join(flags)
    actions = action_names(node)
    if actions:
        line += " actions: %s" % ",".join(actions)
    return line


def find(app, name, role):
    """The first element of that name and role a reader can land on (not hidden)."""
    for node, _ in walk(app):
        if (node.name == name and node.getRoleName() == role
                and node.getState().contains(pyatspi.STATE_VISIBLE)):
            return node
    return None


def main(argv):
    pid, command = int(argv[1]), argv[2]
    app = find_app(pid)
    if app is None:
        print("no accessible application with pid %d" % pid, file=sys.stderr)
        return 1
    if command == "tree":
        window = next((w for w in app if w is not None and w.name == argv[3]), None)
        if window is None:
            print("no window %r" % argv[3], file=sys.stderr)
            return 1
        for node, depth in walk(window):
            print("  " * depth + describe(node))
        return 0
    if command == "trees":
        for window in app:
            if window is not None:
                for node, depth in walk(window):
                    print("  " * depth + describe(node))
        return 0
    if command == "parents":
        # Going down and back up must meet: a reader that moves to a parent
        # (to say where the focus is) lands where the walk came from.
        for parent, index, node in walk_pairs(app):
            if node.parent != parent or node.getIndexInParent() != index:
                print("%s: %d under %s, says %d under %s" % (
                    describe(node), index, describe(parent), node.getIndexInParent(),
                    describe(node.parent) if node.parent is not None else None))
        return 0
    node = find(app, argv[3], argv[4])
    if node is None:
        print("no %s named %r" % (argv[4], argv[3]), file=sys.stderr)
        return 1
    if command == "text":
        print(value_of(node) or "")
        return 0
    if command == "press":
        names = action_names(node)
        print(",".join(names))
        if not names:
            return 1
        return 0 if node.queryAction().doAction(0) else 1
    print("unknown command %r" % command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks the layers of the source tree, as docs/architecture.md states them.

- engine/ includes nothing of app/ (the build refuses it too: engine libraries see only engine/);
- each engine library's ENGINE list in engine/CMakeLists.txt names exactly the engine libraries its files
  include;
- app/'s subsystems (its folders) include each other without cycles.

Prints what is wrong and exits with 1; prints nothing and exits with 0 when the layers hold.
Usage: scripts/check-layers.py [source root]
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine|app)/([A-Za-z0-9_]+)/', re.MULTILINE)
LIBRARY = re.compile(r"showcase_engine_library\(\s*(\w+)([^)]*)\)", re.DOTALL)


def sources(folder):
    return [p for p in folder.rglob("*") if p.suffix in (".h", ".cpp")]


def includes(folder, area):
    """The folders of `area` that the files below `folder` include, with one file that does."""
    found = {}
    for path in sources(folder):
        for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if kind == area:
                found.setdefault(name, path)
    return found


def declared_engine_libraries(cmake):
    libraries = {}
    for name, rest in LIBRARY.findall(cmake.read_text(encoding="utf-8")):
        words = rest.split()
        engine = []
        if "ENGINE" in words:
            for word in words[words.index("ENGINE") + 1:]:
                if word in ("SYSTEM", "INCLUDES"):
                    break
                engine.append(word)
        libraries[name] = set(engine)
    return libraries


def check_engine(root):
    problems = []
    engine = root / "engine"
    for path in sources(engine):
        text = path.read_text(encoding="utf-8", errors="replace")
        if re.search(r'^\s*#\s*include\s+"app/', text, re.MULTILINE):
            problems.append(f"{path.relative_to(root)} includes app/: the engine knows nothing of the app")
    declared = declared_engine_libraries(engine / "CMakeLists.txt")
    for name, listed in sorted(declared.items()):
        used = includes(engine / name, "engine")
        used.pop(name, None)
        for missing in sorted(set(used) - listed):
            problems.append(f"engine/{name} includes engine/{missing} ({used[missing].relative_to(root)}) but "
                            f"its line in engine/CMakeLists.txt does not name {missing}")
        for unused in sorted(listed - set(used)):
            problems.append(f"engine/{name}'s line in engine/CMakeLists.txt names {unused}, which it does not "
                            f"include")
    return problems


def find_cycle(graph):
    """One cycle of the graph as a list of nodes (first == last), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def check_app(root):
    app = root / "app"
    graph = {}
    witness = {}
    for folder in sorted(p for p in app.iterdir() if p.is_dir()):
        used = includes(folder, "app")
        used.pop(folder.name, None)
        graph[folder.name] = set(used)
        for name, path in used.items():
            witness[(folder.name, name)] = path
    problems = []
    # Report every cycle: remove one edge of each found cycle and look again.
    while True:
        cycle = find_cycle(graph)
        if not cycle:
            break
        steps = [f"{a} -> {b} ({witness[(a, b)].relative_to(root)})" for a, b in zip(cycle, cycle[1:])]
        problems.append("app subsystems include each other in a cycle: " + "; ".join(steps) +
                        ". Move what both sides need to app/shared (docs/architecture.md)")
        graph[cycle[0]].discard(cycle[1])
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems = check_engine(root) + check_app(root)
    for problem in problems:
        print("check-layers: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

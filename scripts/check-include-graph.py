#!/usr/bin/env python3
"""Checks the include lines of the source tree against its CMake target graph.

Usage: check-include-graph.py GRAPH_JSON

GRAPH_JSON is what cmake/VorunTargetGraph.cmake writes. The check fails when
  - the link graph of the project's targets has a cycle;
  - a source or header includes a header of a target that the including target does not
    depend on, directly or through its dependencies;
  - a folder holds more than one library and its README.md does not name each of them;
  - a header-only header lies in a folder of several libraries and that README.md does not say
    which one it belongs to;
  - the LAYERS file at the root does not list each folder that holds a library exactly once, or
    lists a folder that holds none;
  - a library compiles a source outside its folder;
  - a library links one whose folder lies in a higher band than its own, or a file of a library
    includes a header of a folder in a higher band than the file's, and no seam allows the pair;
    a link or include from outside the shell's folder (Classes/) into it is named as such: the
    engine asks interfaces of its own bands, which the shell fills at start-up;
  - a library of the bands links or includes test code, compiles a source named for tests, or
    LAYERS names a seam nothing uses;
  - a module under Modules/ lacks the shape Modules/README.md gives it: a source of the module that
    adds to the module registry lies directly in the module's folder as a *Module.cpp file
    (Modules/<Name>/<Name>Module.cpp); the module's self-registering bindings library lies in
    Modules/<Name>/Bindings/; no binding unit of a module lies in an Export/<Name>/ folder outside
    Modules/. A registration file that Modules/README.md lists under "Not yet in shape" passes; a
    listed file that is in shape, or no registration file, is an error.

LAYERS names the bands from the lowest up ('#' starts a comment): a line "band NAME: text" starts
a band, and the folders on the lines after it belong to it; inside a band the order is free, the
cycle check keeps its libraries apart. The line "outside NAME: text" starts the test, fuzz and
benchmark folders, which are in no band and may use anything. "seam LOWER -> UPPER: reason" lets
the folder LOWER use the higher folder UPPER. A file lies in the deepest listed folder that holds
it. Executables (tests, tools, the player) and libraries that link the test support are in no band:
their links and includes are checked against the target graph only.

Who owns a header, first rule that applies:
  1. the target that lists it, else the targets that compile its same-stem .cpp or .c;
  2. the target its folder's README.md names in "`Name.h` belongs to `Target`";
  3. for a header named *Test*, beside test sources: those tests, and any test may include it;
  4. the target that README.md names in "Header-only headers belong to `Target`";
  5. the single library of its folder (compiling sources there, else declared by the folder's
     CMakeLists.txt); in a folder with other targets only, all of them; in a folder without
     targets, the owner by this rule of the nearest parent folder.
A test is an executable that links the shared test support. An object library whose objects
another target hands to executables (INTERFACE_SOURCES with $<TARGET_OBJECTS>) counts as part of
that target. Includes in <...> are external and not checked.
"""
import json
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TARGET_OBJECTS = re.compile(r"\$<TARGET_OBJECTS:([^>]+)>")
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:([^>]+)>$")
TEST_SUPPORT = "VorunTestSupport"
COMPILED = (".cpp", ".cc", ".c")
HEADERS = (".h", ".hpp", ".inl")
LIBRARIES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY")
README_ALL = re.compile(r"[Hh]eader-only headers\s+belong\s+to\s+`(\w+)`")
README_ONE = re.compile(r"`([\w./]+\.h)`\s+belongs\s+to\s+`(\w+)`")
# A class or struct with its body, a namespace, and a member function's definition (at the start of
# a line, so calls and declarations inside bodies do not count).
CLASS_DECLARATION = re.compile(
    r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:alignas\([^)]*\)\s*)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
NAMESPACE_DECLARATION = re.compile(r"^\s*namespace\s+(\w+)\s*\{", re.M)
MEMBER_DEFINITION = re.compile(
    r"^(?!\s)(?:[\w:<>,*&~\s]*?[\s*&])?(\w+)::(~?\w+)\s*\([^;{]*?\)\s*(?:const\s*)?(?:noexcept\s*)?"
    r"(?:->[^{;]*)?(?::[^;]*?)?\{", re.M)
SPLIT = re.compile(r"^(\w+::~?\w+)\s*:\s*(\S.*)$")
# A free function's declaration in a header and its definition in a source, at the start of a line
# (members are indented inside their class); the name is the group. Qualified names are the
# member rule's.
FUNCTION_HEAD = r"^(?!\s)(?!using\b|typedef\b|return\b|#|friend\b|static\b|else\b)(?:template\s*<[^;{]*?>\s*)?" \
    r"(?:[\w:<>,*&]+[ \t*&]+)+(\w+)\s*\((?:[^;{}()]|\([^;{}()]*\))*\)\s*(?:noexcept\s*)?(?:->[^;{]*)?"
FUNCTION_DECLARATION = re.compile(FUNCTION_HEAD + ";", re.M)
FUNCTION_DEFINITION = re.compile(FUNCTION_HEAD + r"\{", re.M)
# An anonymous namespace, whose functions are the file's own.
ANONYMOUS_NAMESPACE = re.compile(r"^namespace\s*\{.*?^\} // namespace\s*$", re.M | re.S)
# A folder of test, fuzz or benchmark code: one of its path's folders says so.
TEST_FOLDER = re.compile(r"(^|/)(Fuzz|Benchmarks?|[^/]*Test[^/]*)(/|$)")
# The application shell: the top of the engine's bands, which nothing below it reaches but by a seam.
SHELL = "Classes"
# A file named for tests: "Test" as a word of its CamelCase name (not "Testing" or "Tester").
TEST_NAMED = re.compile(r"Test(?![a-z])")
# The header a module's registration includes to add its class table and callbacks.
MODULE_REGISTRY = "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
MODULES = "Modules"
# Modules/README.md's list of registration files not yet at the module's path.
PENDING_SECTION = re.compile(r"^## Not yet in shape\n(.*?)(?=^## |\Z)", re.M | re.S)
PENDING_ENTRY = re.compile(r"`(Modules/[^`]+\.cpp)`")


class Graph:
    """The project's targets, their sources relative to the root, and their link edges."""

    def __init__(self, data):
        self.root = os.path.realpath(data["sourceRoot"])
        raw = data["targets"]
        self.types = {name: t["type"] for name, t in raw.items()}
        self.source_dirs = {name: t["sourceDir"] for name, t in raw.items()}
        self.edges = {name: self._links(t, raw) for name, t in raw.items()}
        self.host = {}
        for name, t in raw.items():
            for source in t["interfaceSources"]:
                for objects in TARGET_OBJECTS.findall(source):
                    if objects in raw:
                        self.host[objects] = name
        self.sources = {name: self._sources(t) for name, t in raw.items()}

    @staticmethod
    def _links(target, raw):
        items = target.get("links", []) if target["type"] != "INTERFACE_LIBRARY" else target["interfaceLinks"]
        links = []
        for item in items:
            match = LINK_ONLY.match(item)
            item = match.group(1) if match else item
            if item in raw and item not in links:
                links.append(item)
        return links

    def _sources(self, target):
        files = []
        for source in target.get("sources", []):
            if "$<" in source:
                continue
            path = os.path.realpath(os.path.join(target["sourceDir"], source))
            if path.startswith(self.root + os.sep):
                files.append(os.path.relpath(path, self.root))
        return files

    def folder(self, name):
        path = os.path.realpath(self.source_dirs[name])
        return os.path.relpath(path, self.root) if path.startswith(self.root + os.sep) else "\0outside"

    def is_test(self, name):
        """Test code: the executables that link the shared test support, and the object libraries
        that link it to bring several test executables the same test sources."""
        return self.types[name] in ("EXECUTABLE", "OBJECT_LIBRARY") and TEST_SUPPORT in self.edges[name]

    def unit(self, name):
        """The target whose consumers receive NAME's objects: itself, or the host of an object library."""
        return self.host.get(name, name)

    def reachable(self, name):
        """Every target NAME may include from: itself, its host, and what either links, transitively."""
        seen = set()
        stack = [name, self.unit(name)]
        while stack:
            current = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            stack.extend(self.edges[current])
        return seen

    def cycles(self):
        """Per strongly connected set of targets: one cycle through it (closing on itself) and its members."""
        index, low, on_stack, stack, found = {}, {}, set(), [], []
        counter = [0]

        def visit(node):
            index[node] = low[node] = counter[0]
            counter[0] += 1
            stack.append(node)
            on_stack.add(node)
            for succ in self.edges[node]:
                if succ not in index:
                    visit(succ)
                    low[node] = min(low[node], low[succ])
                elif succ in on_stack:
                    low[node] = min(low[node], index[succ])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                if len(component) > 1 or node in self.edges[node]:
                    found.append((self._cycle_through(min(component), component), sorted(component)))

        for node in sorted(self.edges):
            if node not in index:
                visit(node)
        return found

    def _cycle_through(self, start, component):
        # Shortest path back to start inside the component, so the message is short.
        previous = {start: None}
        queue = [start]
        for node in queue:
            for succ in self.edges[node]:
                if succ == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if succ in component and succ not in previous:
                    previous[succ] = node
                    queue.append(succ)
        return [start, start]


class Ownership:
    """Which targets each header of the tree belongs to."""

    def __init__(self, graph):
        self.graph = graph
        self.listed = defaultdict(set)
        self.by_stem = defaultdict(set)
        self.compiled_in = defaultdict(set)
        self.declared_in = defaultdict(set)
        for name, files in graph.sources.items():
            unit = graph.unit(name)
            self.declared_in[graph.folder(name)].add(unit)
            for path in files:
                stem, ext = os.path.splitext(path)
                if ext in HEADERS:
                    self.listed[path].add(unit)
                elif ext in COMPILED:
                    self.by_stem[stem].add(unit)
                    self.compiled_in[os.path.dirname(path)].add(unit)
        self.readmes = {}

    def libraries(self, folder):
        """The libraries a folder holds: those compiling sources there, else those its CMakeLists.txt
        declares. Test code is none of them."""
        for targets in (self.compiled_in[folder], self.declared_in[folder]):
            libraries = sorted(t for t in targets if self.graph.types[t] in LIBRARIES and not self.graph.is_test(t))
            if libraries:
                return libraries
        return []

    def tests(self, folder):
        return {t for t in self.compiled_in[folder] if self.graph.is_test(t)}

    def is_test_support(self, header):
        """A header-only header named for tests, beside test sources: any test may include it."""
        folder, name = os.path.split(header)
        stem = os.path.splitext(header)[0]
        return "Test" in name and header not in self.listed and stem not in self.by_stem and bool(self.tests(folder))

    def readme(self, folder):
        if folder not in self.readmes:
            path = os.path.join(self.graph.root, folder, "README.md")
            self.readmes[folder] = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        return self.readmes[folder]

    def check_folders(self):
        errors = []
        for folder in sorted(set(self.compiled_in) | set(self.declared_in)):
            libraries = self.libraries(folder)
            if len(libraries) < 2:
                continue
            missing = [t for t in libraries if f"`{t}`" not in self.readme(folder)]
            if missing:
                errors.append(
                    f"{folder}/ holds the libraries {', '.join(libraries)}: its README.md must name "
                    f"{', '.join(missing)} and say why they share the folder"
                )
        return errors

    def owners(self, header):
        if header in self.listed:
            return self.listed[header]
        stem = os.path.splitext(header)[0]
        if stem in self.by_stem:
            return self.by_stem[stem]
        folder, name = os.path.split(header)
        text = self.readme(folder)
        for match in README_ONE.finditer(text):
            if match.group(1) == name:
                return {match.group(2)} & set(self.graph.types)
        if self.is_test_support(header):
            return self.tests(folder)
        match = README_ALL.search(text)
        if match:
            return {match.group(1)} & set(self.graph.types)
        while True:
            libraries = self.libraries(folder)
            if len(libraries) == 1:
                return set(libraries)
            if libraries:
                return set()
            if self.compiled_in[folder]:
                return set(self.compiled_in[folder])
            if not folder:
                return set()
            folder = os.path.dirname(folder)


class Layers:
    """The bands of LAYERS, lowest first, the folders outside them and the named seams."""

    def __init__(self, root):
        self.path = os.path.join(root, "LAYERS")
        self.bands = []
        self.rank = {}
        self.outside = set()
        self.seams = {}
        self.splits = {}
        self.problems = []
        if not os.path.exists(self.path):
            self.problems.append("LAYERS: the file is missing; it must list the bands of folders from the lowest up")
            return
        group = None
        for line in open(self.path, encoding="utf-8"):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            keyword, _, rest = line.partition(" ")
            if keyword in ("band", "outside"):
                name = rest.split(":", 1)[0].strip()
                group = "outside" if keyword == "outside" else len(self.bands)
                if keyword == "band":
                    self.bands.append(name)
            elif keyword == "seam":
                pair, _, reason = rest.partition(":")
                lower, _, upper = (part.strip().rstrip("/") for part in pair.partition("->"))
                if not lower or not upper or not reason.strip():
                    self.problems.append(f"LAYERS: '{line}' must read 'seam LOWER -> UPPER: reason'")
                else:
                    self.seams[(lower, upper)] = reason.strip()
            elif keyword == "split":
                match = SPLIT.match(rest)
                if not match:
                    self.problems.append(f"LAYERS: '{line}' must read 'split Class::Method: reason'")
                else:
                    self.splits[match.group(1)] = match.group(2)
            elif group is None:
                self.problems.append(f"LAYERS: {line.rstrip('/')}/ comes before the first band")
            else:
                self.add(line.rstrip("/"), group)

    def add(self, folder, group):
        if folder in self.rank or folder in self.outside:
            self.problems.append(f"LAYERS: {folder}/ is listed twice")
        elif group == "outside":
            if not TEST_FOLDER.search(folder):
                self.problems.append(f"LAYERS: {folder}/ is outside the bands but is no test, fuzz or benchmark folder")
            self.outside.add(folder)
        else:
            self.rank[folder] = group

    @property
    def folders(self):
        return list(self.rank) + sorted(self.outside)

    def folder_of(self, path):
        """The deepest listed folder that holds PATH, or None."""
        folder = os.path.dirname(path)
        while folder:
            if folder in self.rank or folder in self.outside:
                return folder
            folder = os.path.dirname(folder)
        return None

    def upward(self, lower, upper, used):
        """Whether LOWER using UPPER runs up the bands without a seam; a seam it passes is USED."""
        if self.rank[upper] <= self.rank[lower]:
            return False
        if (lower, upper) in self.seams:
            used.add((lower, upper))
            return False
        return True

    def band_of(self, folder):
        return self.bands[self.rank[folder]]

    @staticmethod
    def into_shell(lower, upper):
        """Whether LOWER, a folder outside the shell, uses UPPER, one of the shell's."""
        top = lambda folder: folder.split("/", 1)[0]
        return top(upper) == SHELL and top(lower) != SHELL

    def unused_seams(self, used):
        return [f"LAYERS: the seam {a} -> {b} is not used; remove it" for a, b in self.seams if (a, b) not in used]


def test_code(graph, layers):
    """The libraries outside the bands: those of the outside folders and those that link the test support."""
    return {
        name
        for name in graph.types
        if name == TEST_SUPPORT
        or graph.is_test(name)
        or TEST_SUPPORT in graph.edges[name]
        or graph.folder(graph.unit(name)) in layers.outside
    }


def check_layers(graph, ownership, layers, used):
    errors = list(layers.problems)
    libraries = sorted({graph.unit(n) for n, t in graph.types.items() if t in LIBRARIES})
    tests = test_code(graph, layers)
    held = defaultdict(list)
    for name in libraries:
        held[graph.folder(name)].append(name)
    for folder in sorted(held):
        if folder not in layers.rank and folder not in layers.outside and not folder.startswith("\0"):
            errors.append(f"LAYERS: {folder}/ holds {', '.join(held[folder])} but is not listed")
    for folder in layers.folders:
        if folder not in held:
            errors.append(f"LAYERS: {folder}/ is listed but holds no library")
    for name in libraries:
        home = graph.folder(name)
        for member in [n for n in graph.types if graph.unit(n) == name]:
            for path in graph.sources[member]:
                if os.path.splitext(path)[1] in COMPILED and not path.startswith(home + os.sep):
                    errors.append(f"{name} compiles {path}, outside its folder {home}/")
        if name in tests or home not in layers.rank:
            continue
        for member in [n for n in graph.types if graph.unit(n) == name]:
            for path in graph.sources[member]:
                if os.path.splitext(path)[1] in COMPILED + HEADERS and TEST_NAMED.search(os.path.basename(path)):
                    errors.append(f"{name} of {home}/ lists {path}, named for tests; test code goes to a test-support library")
        for link in sorted({graph.unit(l) for l in graph.edges[name]} - {name}):
            there = graph.folder(link)
            if link in tests:
                errors.append(f"{name} of {home}/ links {link}, test code outside the bands")
            elif link in libraries and there in layers.rank and layers.upward(home, there, used):
                if layers.into_shell(home, there):
                    errors.append(
                        f"{name} of {home}/ links {link} of the shell's {there}/; the engine asks an "
                        f"interface of its own band, which the shell fills at start-up"
                    )
                    continue
                errors.append(
                    f"{name} of {home}/ links {link} of {there}/, a higher band in LAYERS "
                    f"({layers.band_of(there)} above {layers.band_of(home)})"
                )
    return errors


def check_layer_includes(graph, ownership, layers, used):
    """Each include of a library's file stays in its folder's band or below."""
    errors = set()
    cache = {}
    tests = test_code(graph, layers)
    compilers = defaultdict(set)
    for name, files in graph.sources.items():
        for path in files:
            compilers[path].add(graph.unit(name))
    seen = set()
    work = [path for files in graph.sources.values() for path in files if os.path.splitext(path)[1] in COMPILED]
    while work:
        path = work.pop()
        if path in seen:
            continue
        seen.add(path)
        owners = compilers[path] if os.path.splitext(path)[1] in COMPILED else ownership.owners(path)
        in_layer = any(graph.types[t] != "EXECUTABLE" and t not in tests for t in owners)
        here = layers.folder_of(path)
        for _, header in includes_of(graph.root, path, cache):
            if header is None or os.path.splitext(header)[1] not in HEADERS:
                continue
            work.append(header)
            there = layers.folder_of(header)
            if not in_layer or here not in layers.rank or there is None:
                continue
            if there in layers.outside:
                errors.add(f"{path}: includes {header} of {there}/, test code outside the bands")
            elif layers.upward(here, there, used) and layers.into_shell(here, there):
                errors.add(
                    f"{path}: includes {header} of the shell's {there}/; the engine asks an interface "
                    f"of its own band, which the shell fills at start-up"
                )
            elif layers.upward(here, there, used):
                errors.add(
                    f"{path}: includes {header} of {there}/, a higher band than {here}/ in LAYERS "
                    f"({layers.band_of(there)} above {layers.band_of(here)})"
                )
    return errors


def check_definitions(graph, ownership, layers):
    """A member function is defined in the library whose headers declare its class (or namespace):
    a definition "Class::Method(...) {" at the start of a line in another library's source is an
    error, unless LAYERS lists it as a split. So is a free function: a definition of a name that
    only other libraries' headers declare (outside an anonymous namespace, not static)."""
    tests = test_code(graph, layers)
    cache = {}
    declared, functions = defaultdict(set), defaultdict(set)
    headers, work = set(), [p for files in graph.sources.values() for p in files if os.path.splitext(p)[1] in COMPILED]
    while work:
        for _, header in includes_of(graph.root, work.pop(), cache):
            if header is not None and os.path.splitext(header)[1] in HEADERS and header not in headers:
                headers.add(header)
                work.append(header)
    for header in sorted(headers):
        owners = {graph.unit(t) for t in ownership.owners(header)}
        owners = {t for t in owners if graph.types[t] in LIBRARIES and t not in tests}
        text = source_text(graph.root, header)
        for name in CLASS_DECLARATION.findall(text) + NAMESPACE_DECLARATION.findall(text):
            declared[name] |= owners
        for name in FUNCTION_DECLARATION.findall(text):
            functions[name] |= owners
    errors, used = [], set()
    for name, files in sorted(graph.sources.items()):
        unit = graph.unit(name)
        if name in tests or unit in tests or graph.types[unit] not in LIBRARIES:
            continue
        for path in files:
            if os.path.splitext(path)[1] not in COMPILED:
                continue
            text = source_text(graph.root, path)
            for function in FUNCTION_DEFINITION.findall(ANONYMOUS_NAMESPACE.sub("", text)):
                owners = functions.get(function, set())
                if owners and unit not in owners:
                    errors.append(
                        f"{path}: {unit} defines {function}(), which {' and '.join(sorted(owners))} "
                        f"declare{'s' if len(owners) == 1 else ''}; define it there"
                    )
            for cls, method in MEMBER_DEFINITION.findall(text):
                owners = declared.get(cls, set())
                if not owners or unit in owners:
                    continue
                member = f"{cls}::{method}"
                if member in layers.splits:
                    used.add(member)
                    continue
                errors.append(
                    f"{path}: {unit} defines {member}, which {' and '.join(sorted(owners))} "
                    f"declare{'s' if len(owners) == 1 else ''}; define it there, or list it as a split in LAYERS"
                )
    errors += [f"LAYERS: the split {m} is not found; remove it" for m in layers.splits if m not in used]
    return errors


def check_module_shape(graph, layers):
    """Each module under Modules/ registers from Modules/<Name>/, keeps its self-registering bindings
    in Modules/<Name>/Bindings/, and has no binding unit in an Export/<Name>/ folder elsewhere."""
    tests = test_code(graph, layers)
    module_of = lambda path: path.split("/")[1] if path.startswith(MODULES + "/") and path.count("/") > 1 else None
    modules = {module_of(graph.folder(n) + "/") for n in graph.types} - {None}
    errors, cache = set(), {}
    readme = source_text(graph.root, f"{MODULES}/README.md")
    section = PENDING_SECTION.search(readme)
    pending = {path: False for path in PENDING_ENTRY.findall(section.group(1))} if section else {}
    for name, files in graph.sources.items():
        unit = graph.unit(name)
        if name in tests or unit in tests or graph.types[unit] not in LIBRARIES:
            continue
        for path in files:
            if os.path.splitext(path)[1] not in COMPILED:
                continue
            module, folder = module_of(path), os.path.dirname(path)
            parts = folder.split("/")
            if module is None and len(parts) >= 2 and parts[-2] == "Export" and parts[-1] in modules:
                errors.add(f"{path}: a binding unit of the {parts[-1]} module outside it; the module's "
                           f"bindings go in {MODULES}/{parts[-1]}/Bindings/ (module shape, {MODULES}/README.md)")
            stem = os.path.splitext(path)[0]
            registers = any(header == MODULE_REGISTRY
                            for unit_file in (path, stem + ".h") for _, header in includes_of(graph.root, unit_file, cache))
            in_place = folder == f"{MODULES}/{module}" and path.endswith("Module.cpp")
            if module and registers and not in_place and path in pending:
                pending[path] = True
            elif module and registers and not in_place:
                errors.add(f"{path}: the {module} module's registration lies in {folder}/; it goes in "
                           f"{MODULES}/{module}/{module}Module.cpp (module shape, {MODULES}/README.md)")
    errors.update(f"{MODULES}/README.md: {path} is listed as not yet in shape, but it is no registration file "
                  f"outside its module's path; remove it from the list" for path, found in pending.items() if not found)
    for objects, host in graph.host.items():
        folder = graph.folder(host)
        module = module_of(folder + "/")
        if module and host not in tests and graph.types[host] == "INTERFACE_LIBRARY" and folder != f"{MODULES}/{module}/Bindings":
            errors.add(f"{host} of {folder}/: the {module} module's bindings go in {MODULES}/{module}/Bindings/ "
                       f"(module shape, {MODULES}/README.md)")
    return errors


def source_text(root, path):
    try:
        return open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
    except OSError:
        return ""


def resolve(root, includer, spelled):
    for base in (os.path.dirname(includer), ""):
        candidate = os.path.normpath(os.path.join(base, spelled))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def includes_of(root, path, cache):
    if path not in cache:
        try:
            text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        except OSError:
            text = ""
        cache[path] = [(spelled, resolve(root, path, spelled)) for spelled in INCLUDE.findall(text)]
    return cache[path]


def check(graph):
    errors = [
        f"target cycle: {' -> '.join(cycle)} (depending on each other: {', '.join(members)})"
        for cycle, members in graph.cycles()
    ]
    ownership = Ownership(graph)
    errors.extend(ownership.check_folders())
    layers = Layers(graph.root)
    used = set()
    errors.extend(check_layers(graph, ownership, layers, used))
    errors.extend(sorted(check_includes(graph, ownership) | check_layer_includes(graph, ownership, layers, used)))
    errors.extend(sorted(check_module_shape(graph, layers)))
    return errors + layers.unused_seams(used) + check_definitions(graph, ownership, layers)


def check_includes(graph, ownership):
    """Checks each compiled source against its target and each header it reaches against the
    header's owners; an include passes when one of the includers reaches one of the owners."""
    errors = set()
    cache = {}
    work = [
        (path, (name,))
        for name, files in sorted(graph.sources.items())
        for path in files
        if os.path.splitext(path)[1] in COMPILED
    ]
    queued = set()
    while work:
        path, includers = work.pop()
        reachable = set().union(*(graph.reachable(t) for t in includers))
        for _, header in includes_of(graph.root, path, cache):
            if header is None or os.path.splitext(header)[1] not in HEADERS:
                continue
            owners = ownership.owners(header)
            if not owners:
                folder = os.path.dirname(header)
                errors.add(
                    f"{header} is header-only in {folder}/, which holds "
                    f"{', '.join(ownership.libraries(folder))}: its README.md must say which one it belongs to"
                )
                continue
            if header not in queued:
                queued.add(header)
                work.append((header, tuple(sorted(owners))))
            if owners & reachable:
                continue
            if ownership.is_test_support(header) and any(graph.is_test(t) for t in includers):
                continue
            units = sorted({graph.unit(t) for t in includers})
            who = units[0] + " does" if len(units) == 1 else "none of " + ", ".join(units) + " does"
            errors.add(f"{path}: includes {header} of target {' or '.join(sorted(owners))}, but {who} not depend on it")
    return errors


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        graph = Graph(json.load(f))
    errors = check(graph)
    for error in errors:
        print(error)
    if errors:
        print(f"include graph: {len(errors)} problem(s)")
        return 1
    print(f"include graph: {len(graph.sources)} targets, no problem")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

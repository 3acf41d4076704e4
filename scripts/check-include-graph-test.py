#!/usr/bin/env python3
"""Runs scripts/check-include-graph.py on small trees it writes, and checks its verdict and messages."""
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-include-graph.py")
_spec = importlib.util.spec_from_file_location(
    "readme_layout", os.path.join(os.path.dirname(CHECKER), "readme-layout.py"))
readme_layout = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(readme_layout)


def library(folder, *sources, links=(), objects_of=None, kind="STATIC_LIBRARY"):
    return {"type": kind, "folder": folder, "sources": list(sources), "links": list(links), "objects": objects_of}


def tests(folder, *sources, links=()):
    return library(folder, *sources, links=["VorunTestSupport", *links], kind="EXECUTABLE")


# Every tree has the shared test support, as the project's has.
SUPPORT = {"VorunTestSupport": library("Runtime/TestSupport", "TestMain.cpp")}


def LAYERS(*bands, seams=(), outside=()):
    """A LAYERS file of BANDS, lowest first (a band is a folder or a tuple of folders), with the test
    support's folder and OUTSIDE outside the bands, and SEAMS as (lower, upper, reason)."""
    text = ""
    for index, band in enumerate(bands):
        text += f"band b{index}: the band {index}\n" + "".join(f"{f}\n" for f in ((band,) if isinstance(band, str) else band))
    text += "outside tests: test code\n" + "".join(f"{f}\n" for f in ("Runtime/TestSupport", *outside))
    return text + "".join(f"seam {lower} -> {upper}: {reason}\n" for lower, upper, reason in seams)

# name: (files with their include lines, targets, expected exit status, lines the output must hold)
CASES = {
    "a deliberately bad include names the file, the header and the two targets": (
        {"a/A.cpp": ["b/B.h"], "b/B.cpp": [], "LAYERS": LAYERS("b", "a")},
        {"A": library("a", "A.cpp"), "B": library("b", "B.cpp")},
        1,
        ["a/A.cpp: includes b/B.h of target B, but A does not depend on it"],
    ),
    "a deliberate cycle names its targets": (
        {"a/A.cpp": [], "b/B.cpp": [], "c/C.cpp": [], "LAYERS": LAYERS("c", "b", "a")},
        {"A": library("a", "A.cpp", links=["B"]), "B": library("b", "B.cpp", links=["C"]),
         "C": library("c", "C.cpp", links=["A"])},
        1,
        ["target cycle: A -> B -> C -> A (depending on each other: A, B, C)",
         "C of c/ links A of a/, a higher band in LAYERS (b2 above b0)"],
    ),
    "a header includes a header of a target its owner does not reach": (
        {"a/A.cpp": ["a/A.h"], "a/A.h": ["b/B.h"], "b/B.cpp": [], "LAYERS": LAYERS("b", "a")},
        {"A": library("a", "A.cpp"), "B": library("b", "B.cpp")},
        1,
        ["a/A.h: includes b/B.h of target B, but A does not depend on it"],
    ),
    "a library includes a test-support header": (
        {"a/A.cpp": ["a/ATestHelpers.h"], "a/ATests.cpp": ["a/ATestHelpers.h"], "a/ATestHelpers.h": [],
         "LAYERS": LAYERS("a")},
        {"A": library("a", "A.cpp"), "ATests": tests("a", "ATests.cpp", links=["A"])},
        1,
        ["a/A.cpp: includes a/ATestHelpers.h of target ATests, but A does not depend on it"],
    ),
    "a folder of two libraries without a README naming them": (
        {"a/A.cpp": [], "a/A2.cpp": [], "LAYERS": LAYERS("a")},
        {"A": library("a", "A.cpp"), "A2": library("a", "A2.cpp")},
        1,
        ["a/ holds the libraries A, A2: its README.md must name A, A2 and say why they share the folder"],
    ),
    "a header-only header in a folder of two libraries that the README does not assign": (
        {"a/A.cpp": ["a/Types.h"], "a/A2.cpp": [], "a/Types.h": [], "a/README.md": "`A` and `A2`.",
         "LAYERS": LAYERS("a")},
        {"A": library("a", "A.cpp"), "A2": library("a", "A2.cpp")},
        1,
        ["a/Types.h is header-only in a/, which holds A, A2: its README.md must say which one it belongs to"],
    ),
    "a clean tree passes": (
        {
            # Transitive dependency, same-stem header, header-only header of a one-library folder.
            "a/A.cpp": ["a/A.h", "c/C.h", "c/CTypes.h"],
            "a/A.h": ["b/B.h"],
            "b/B.cpp": ["b/B.h", "c/C.h"],
            "c/C.cpp": [],
            # A sub-folder without a library of its own belongs to its parent's.
            "a/t/T.cpp": ["a/t/T.h", "a/t/TTypes.h"],
            "a/t/TTypes.h": [],
            # An object library whose objects another library hands to executables.
            "a/AObjects.cpp": ["a/A.h"],
            "a/AObjects.h": ["b/B.h"],
            # A README assigns header-only headers in a folder of two libraries, one by one too.
            "d/D.cpp": ["d/Shared.h"],
            "d/D2.cpp": ["d/Low.h"],
            "d/Shared.h": ["d/Low.h"],
            "d/README.md": "`D` and `D2`. Header-only headers belong to\n`D`. `Low.h` belongs\nto `D2`.",
            # Tests include their library, their own helpers and other folders' test helpers.
            "a/ATests.cpp": ["a/A.h", "a/AObjects.h", "b/BTestHelpers.h", "Runtime/TestSupport/TestMain.h"],
            # Tests are no layer: a test beside a low library includes a higher one.
            "b/BTests.cpp": ["b/BTestHelpers.h", "a/A.h"],
            "b/BTestHelpers.h": ["b/B.h"],
            # Test sources several test executables share, compiled once, use test helpers too.
            "b/BSharedTestClasses.cpp": ["b/BTestHelpers.h"],
            "Runtime/TestSupport/TestMain.cpp": [],
            # External headers are not checked; a folder without libraries owns its headers itself.
            "tool/Main.cpp": ["tool/Options.h", "<vector>"],
            "tool/Options.h": [],
            # Inside a band the order is free: b links c of its own band, listed after it.
            "LAYERS": "# lowest first\n" + LAYERS(("b", "c"), "d", "a/"),
        },
        {
            "A": library("a", "A.cpp", "t/T.cpp", links=["B"]),
            "B": library("b", "B.cpp", links=["C"]),
            "C": library("c", "C.cpp"),
            "AObjects": library("a", "AObjects.cpp", links=["B"], objects_of="A", kind="OBJECT_LIBRARY"),
            "D": library("d", "D.cpp", links=["D2"]),
            "D2": library("d", "D2.cpp"),
            "ATests": tests("a", "ATests.cpp", links=["A"]),
            "BTests": tests("b", "BTests.cpp", links=["B", "A", "BSharedTestClasses"]),
            "BSharedTestClasses": library("b", "BSharedTestClasses.cpp", links=["VorunTestSupport", "B"],
                                          kind="OBJECT_LIBRARY"),
            "tool": library("tool", "Main.cpp", links=["A"], kind="EXECUTABLE"),
        },
        0,
        ["include graph: 11 targets, no problem"],
    ),
    "an include and a link to a higher layer, and a source outside its library's folder": (
        {"a/A.cpp": ["b/B.h"], "b/B.cpp": [], "x/Helper.cpp": [], "LAYERS": LAYERS("a", "b", "h")},
        {"A": library("a", "A.cpp", links=["B"]), "B": library("b", "B.cpp"),
         "Helper": library("h", "../x/Helper.cpp")},
        1,
        [
            "A of a/ links B of b/, a higher band in LAYERS (b1 above b0)",
            "a/A.cpp: includes b/B.h of b/, a higher band than a/ in LAYERS (b1 above b0)",
            "Helper compiles x/Helper.cpp, outside its folder h/",
        ],
    ),
    "LAYERS lists a folder twice, one without a library, one before any band, and misses one": (
        {"a/A.cpp": [], "b/B.cpp": [], "LAYERS": "early\n" + LAYERS("b", "b", "gone")},
        {"A": library("a", "A.cpp"), "B": library("b", "B.cpp")},
        1,
        [
            "LAYERS: early/ comes before the first band",
            "LAYERS: b/ is listed twice",
            "LAYERS: a/ holds A but is not listed",
            "LAYERS: gone/ is listed but holds no library",
        ],
    ),
    "a seam lets its pair run upward, in links and includes; test code may use any band": (
        {"a/A.cpp": ["b/B.h"], "b/B.cpp": [], "t/Test/T.cpp": ["a/A.h", "b/B.h"],
         "LAYERS": LAYERS("a", "b", seams=[("a", "b", "a reason")], outside=["t/Test"])},
        {"A": library("a", "A.cpp", links=["B"]), "B": library("b", "B.cpp"),
         "T": library("t/Test", "T.cpp", links=["B", "A"])},
        0,
        ["include graph: 4 targets, no problem"],
    ),
    "a seam nothing uses, a seam without reason, a shipping folder outside, and a library using test code": (
        {"a/A.cpp": ["t/Test/T.h"], "b/B.cpp": [], "t/Test/T.cpp": [], "c/C.cpp": [],
         "LAYERS": LAYERS("a", "b", seams=[("b", "a", "no longer needed")], outside=["t/Test", "c"])
         + "seam a -> b\n"},
        {"A": library("a", "A.cpp", links=["T"]), "B": library("b", "B.cpp"), "T": library("t/Test", "T.cpp"),
         "C": library("c", "C.cpp")},
        1,
        [
            "LAYERS: 'seam a -> b' must read 'seam LOWER -> UPPER: reason'",
            "LAYERS: c/ is outside the bands but is no test, fuzz or benchmark folder",
            "A of a/ links T, test code outside the bands",
            "a/A.cpp: includes t/Test/T.h of t/Test/, test code outside the bands",
            "LAYERS: the seam b -> a is not used; remove it",
        ],
    ),
    "a library of the bands lists a source or header named for tests, but not one testing or testers": (
        {"a/A.cpp": [], "a/HitTesting.cpp": [], "a/ConnectionTester.cpp": [], "a/DataTestWriter.cpp": [],
         "a/RigTest.c": [], "a/PoseTestHelpers.h": "#pragma once\n", "LAYERS": LAYERS("a")},
        {"A": library("a", "A.cpp", "HitTesting.cpp", "ConnectionTester.cpp", "DataTestWriter.cpp", "RigTest.c",
                      "PoseTestHelpers.h")},
        1,
        [
            "A of a/ lists a/DataTestWriter.cpp, named for tests; test code goes to a test-support library",
            "A of a/ lists a/PoseTestHelpers.h, named for tests; test code goes to a test-support library",
            "A of a/ lists a/RigTest.c, named for tests; test code goes to a test-support library",
        ],
    ),
    "a member function defined in another library than its class's is an error unless listed as a split": (
        {
            "a/A.h": "#pragma once\nclass Widget\n{\n  public:\n    void Draw();\n    void Measure();\n};\nnamespace Table\n{\nvoid Add();\n}\n",
            "a/A.cpp": ["a/A.h"],
            # Calls and declarations inside bodies are no definitions; a namespace of the same name
            # declared here makes Table:: its own.
            "b/B.h": "#pragma once\nnamespace Table\n{\nvoid Add();\n}\n",
            "b/B.cpp": '#include "a/A.h"\n#include "b/B.h"\nvoid Widget::Draw() {}\nvoid Widget::Measure()\n{\n'
                       '    Widget::Measure();\n}\nvoid Table::Add() {}\n',
            "b/BTests.cpp": '#include "a/A.h"\nvoid Widget::Draw() {}\n',
            "LAYERS": LAYERS("a", "b") + "split Widget::Measure: measuring needs b\nsplit Widget::Gone: gone\nsplit Widget\n",
        },
        {"A": library("a", "A.cpp"), "B": library("b", "B.cpp", links=["A"]),
         "BTests": tests("b", "BTests.cpp", links=["B"])},
        1,
        [
            "LAYERS: 'split Widget' must read 'split Class::Method: reason'",
            "b/B.cpp: B defines Widget::Draw, which A declares; define it there, or list it as a split in LAYERS",
            "LAYERS: the split Widget::Gone is not found; remove it",
        ],
    ),
    "a free function defined in another library than the one whose header declares it is an error": (
        {
            "a/A.h": "#pragma once\n#include <cstdint>\nvoid Fill(int32_t count, const char* (*name)(int));\n"
                     "int Count();\nvoid Shared();\nvoid Local();\n",
            "a/A.cpp": ["a/A.h"],
            "b/B.h": "#pragma once\nvoid Shared();\n",
            # Its own declaration, a file-local function, a static one and one in a test are the
            # defining file's business.
            "b/B.cpp": '#include "a/A.h"\n#include "b/B.h"\nvoid Fill(int32_t count, const char* (*name)(int))\n{\n'
                       '    Fill(count, name);\n}\nvoid Shared()\n{\n}\nnamespace\n{\nvoid Local()\n{\n}\n} // namespace\n'
                       'static int Count()\n{\n    return 0;\n}\n',
            "b/BTests.cpp": '#include "a/A.h"\nint Count()\n{\n    return 1;\n}\n',
            "LAYERS": LAYERS("a", "b"),
        },
        {"A": library("a", "A.cpp"), "B": library("b", "B.cpp", links=["A"]),
         "BTests": tests("b", "BTests.cpp", links=["B"])},
        1,
        ["b/B.cpp: B defines Fill(), which A declares; define it there"],
    ),
    "the engine reaching into the shell is named, a seam still allows it, and the shell may use itself": (
        {"Runtime/A/A.cpp": ["Classes/Services/S.h"], "Runtime/B/B.cpp": ["Classes/Services/S.h"],
         "Classes/Services/S.cpp": [], "Classes/C.cpp": ["Classes/Services/S.h"],
         "LAYERS": LAYERS(("Runtime/A", "Runtime/B"), ("Classes/Services", "Classes"),
                          seams=[("Runtime/B", "Classes/Services", "not yet an interface")])},
        {"A": library("Runtime/A", "A.cpp", links=["S"]), "B": library("Runtime/B", "B.cpp", links=["S"]),
         "S": library("Classes/Services", "S.cpp"), "C": library("Classes", "C.cpp", links=["S"])},
        1,
        [
            "A of Runtime/A/ links S of the shell's Classes/Services/; the engine asks an interface of its own "
            "band, which the shell fills at start-up",
            "Runtime/A/A.cpp: includes Classes/Services/S.h of the shell's Classes/Services/; the engine asks an "
            "interface of its own band, which the shell fills at start-up",
        ],
    ),
    "a module out of shape: its registration, its bindings and a binding unit elsewhere": (
        {
            "Runtime/Misc/ModuleRegistry/ModuleRegistry.cpp": [],
            # Registers from a sub-folder; its bindings library sits in the sub-folder too.
            "Modules/Foo/Deep/FooModule.cpp": ["Runtime/Misc/ModuleRegistry/ModuleRegistry.h"],
            "Modules/Foo/Deep/Bindings/FooBindings.cpp": [],
            "Runtime/Export/Foo/FooCallBindings.cpp": [],
            # In shape, through its header; but listed as not yet in shape.
            "Modules/Bar/BarModule.cpp": ["Modules/Bar/BarModule.h"],
            "Modules/Bar/BarModule.h": ["Runtime/Misc/ModuleRegistry/ModuleRegistry.h"],
            "Modules/Bar/Bindings/BarBindings.cpp": [],
            # Out of shape but listed, and a particle-style *Module.cpp that does not register.
            "Modules/Baz/Old/BazModule.cpp": ["Runtime/Misc/ModuleRegistry/ModuleRegistry.h"],
            "Modules/Baz/Blocks/EmissionModule.cpp": [],
            "Modules/README.md": "## Not yet in shape\n\n- `Modules/Baz/Old/BazModule.cpp`: why\n"
                                 "- `Modules/Bar/BarModule.cpp`: moved\n\n## After\n\n`Modules/Foo/Deep/FooModule.cpp`\n",
            "LAYERS": LAYERS("Runtime/Misc/ModuleRegistry",
                             ("Modules/Foo/Deep", "Modules/Foo/Deep/Bindings", "Modules/Bar", "Modules/Bar/Bindings",
                              "Modules/Baz/Old", "Modules/Baz/Blocks", "Runtime/Export")),
        },
        {
            "Registry": library("Runtime/Misc/ModuleRegistry", "ModuleRegistry.cpp"),
            "Foo": library("Modules/Foo/Deep", "FooModule.cpp", links=["Registry"]),
            "FooBindings": library("Modules/Foo/Deep/Bindings", links=["Foo"], kind="INTERFACE_LIBRARY"),
            "FooBindingsObjects": library("Modules/Foo/Deep/Bindings", "FooBindings.cpp", links=["Foo"],
                                          objects_of="FooBindings", kind="OBJECT_LIBRARY"),
            "Export": library("Runtime/Export", "Foo/FooCallBindings.cpp", links=["Foo"]),
            "Bar": library("Modules/Bar", "BarModule.cpp", links=["Registry"]),
            "BarBindings": library("Modules/Bar/Bindings", links=["Bar"], kind="INTERFACE_LIBRARY"),
            "BarBindingsObjects": library("Modules/Bar/Bindings", "BarBindings.cpp", links=["Bar"],
                                          objects_of="BarBindings", kind="OBJECT_LIBRARY"),
            "Baz": library("Modules/Baz/Old", "BazModule.cpp", links=["Registry"]),
            "Blocks": library("Modules/Baz/Blocks", "EmissionModule.cpp"),
        },
        1,
        [
            "Modules/Foo/Deep/FooModule.cpp: the Foo module's registration lies in Modules/Foo/Deep/; it goes in "
            "Modules/Foo/FooModule.cpp (module shape, Modules/README.md)",
            "FooBindings of Modules/Foo/Deep/Bindings/: the Foo module's bindings go in Modules/Foo/Bindings/ "
            "(module shape, Modules/README.md)",
            "Runtime/Export/Foo/FooCallBindings.cpp: a binding unit of the Foo module outside it; the module's "
            "bindings go in Modules/Foo/Bindings/ (module shape, Modules/README.md)",
            "Modules/README.md: Modules/Bar/BarModule.cpp is listed as not yet in shape, but it is no registration "
            "file outside its module's path; remove it from the list",
        ],
    ),
    "a tree without LAYERS": (
        {"a/A.cpp": []},
        {"A": library("a", "A.cpp")},
        1,
        [
            "LAYERS: the file is missing; it must list the bands of folders from the lowest up",
            "LAYERS: Runtime/TestSupport/ holds VorunTestSupport but is not listed",
            "LAYERS: a/ holds A but is not listed",
        ],
    ),
}


def write_tree(root, files, targets):
    # Headers that are included but not listed exist, empty.
    included = {c for content in files.values() if isinstance(content, list) for c in content if c[0] != "<"}
    files = {**{path: [] for path in included}, **files}
    for path, content in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        if isinstance(content, list):
            content = "".join(f"#include {c}\n" if c.startswith("<") else f'#include "{c}"\n' for c in content)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(content)
    graph = {"sourceRoot": root, "targets": {}}
    for name, t in {**SUPPORT, **targets}.items():
        graph["targets"][name] = {
            "type": t["type"],
            "sourceDir": os.path.join(root, t["folder"]),
            "sources": t["sources"],
            "links": t["links"] + ["GTest::gtest"],
            "interfaceLinks": [f"$<LINK_ONLY:{link}>" for link in t["links"]],
            "interfaceSources": [],
        }
    for name, t in targets.items():
        if t["objects"]:
            graph["targets"][t["objects"]]["interfaceSources"].append(
                f"$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:{name}>>"
            )
    path = os.path.join(root, "graph.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(graph, f)
    return path


class CheckIncludeGraphTest(unittest.TestCase):
    def test_cases(self):
        for name, (files, targets, status, lines) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                graph = write_tree(os.path.realpath(root), files, targets)
                run = subprocess.run([sys.executable, CHECKER, graph], capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                output = run.stdout.splitlines()
                for line in lines:
                    self.assertIn(line, output)
                if status:
                    self.assertEqual(len(output), len(lines) + 1, run.stdout)


class ReadmeLayoutTest(unittest.TestCase):
    README = (
        "# T\n\n<!-- LAYERS begin -->\n"
        "- `b` — the upper one, whose text runs\n  over two lines\n"
        "- `gone` — no longer listed\n"
        "- `a` — the lower one\n"
        "<!-- LAYERS end -->\nAfter.\n"
    )

    LAYERS = (
        "# comment\nband low things: the lower band\na\n\nband high things: the upper band\nb\nnew\n"
        "outside tests: test code\nt/Test\nseam a -> b: a reason\nsplit Widget::Draw: drawn above\n"
    )

    def test_map_follows_the_bands_and_keeps_each_text(self):
        head, body, tail = readme_layout.split_readme(self.README)
        known = readme_layout.descriptions(body)
        self.assertEqual(known["b"], "the upper one, whose text runs over two lines")
        groups, seams = readme_layout.parse_layers(self.LAYERS)
        self.assertEqual(
            readme_layout.render(groups, seams, known),
            [
                "### 1. Low things", "", "The lower band.", "", "- `a` — the lower one", "",
                "### 2. High things", "", "The upper band.", "",
                "- `b` — the upper one, whose text runs over two lines", "- `new`", "",
                "### Outside the bands: tests", "", "Test code.", "", "- `t/Test`", "",
                "### Seams", "", "The links that still run up the bands, each allowed by name in LAYERS:", "",
                "- `a` → `b`: a reason",
            ],
        )
        self.assertEqual((head, tail), ("# T\n\n", "\nAfter.\n"))

    def test_a_seam_entry_ends_the_folder_text_before_it(self):
        known = readme_layout.descriptions(["- `a` — text", "", "- `a` → `b`: reason", "  more of the reason"])
        self.assertEqual(known, {"a": "text"})

    def test_markers_are_required(self):
        for text in ("no list", "<!-- LAYERS end -->\n<!-- LAYERS begin -->\n"):
            with self.subTest(text), self.assertRaises(ValueError):
                readme_layout.split_readme(text)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The 28-group constants generator on a small fixture of five sets (H, C, O,
U, B-10 with computed values where the program has reference rows): the
reference rows replace the file's, rows without a file map to -1, and each
broken set is refused with its set and group named. With the reference data at
hand, regenerating reproduces the committed source."""
import contextlib
import io
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(HERE, "fixtures", "neutron-28g")
sys.path.insert(0, os.path.join(ROOT, "tools"))

import gen_neutron_groups as gen  # noqa: E402


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(data, out):
    """Runs the generator; returns its status, standard output and error."""
    o, e = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(o), contextlib.redirect_stderr(e):
        status = gen.main(["--data", data, "--out", out])
    return status, o.getvalue(), e.getvalue()


def block(text, row):
    """The generated initialiser of the set of one row."""
    m = re.search(r"\n    \{%d,  //.*?\n     \}\},\n" % row, text, re.S)
    return m.group(0) if m else ""


class Generator(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="gen28_")
        self.out = os.path.join(self.tmp, "out.cpp")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_fixture_replacements_and_missing_rows(self):
        status, out, err = run(FIXTURE, self.out)
        self.assertEqual(status, 0, err)
        text = read(self.out)
        self.assertEqual([int(r) for r in re.findall(r"\n    \{(\d+),  //", text)], [1, 6, 8, 92, 106])
        h, c, o, u, b = (block(text, r) for r in (1, 6, 8, 92, 106))
        # The reference rows, not the file's computed ones.
        self.assertIn("{0.0f, 0.0f, 0.0f, 0.0f, 0.678f, 0.66f},  // -1", h)
        self.assertIn("{0.0f, 0.0f, 0.206f, 0.0f, 25.053f, 0.667f},  // 26", h)
        self.assertIn("{0.0f, 0.0f, 0.328f, 0.31f, 0.982f, 0.583f},  // -1", o)
        self.assertIn("{0.0f, 0.0f, 0.0f, 0.0f, 3.76f, 0.0421f},  // 26", o)
        self.assertIn("{1.1768f, 4.4637f, 0.0027f, 1.7935f, 2.807f, 0.8588f},  // -1", u)
        self.assertIn("{0.0f, 0.0f, 2.71f, 0.0f, 8.0f, 0.0028f},  // 26", u)
        self.assertIn("{0.0f, 0.0f, 3836.0f, 0.0f, 2.1f, 0.067f},  // 26", b)
        self.assertIn("{0.0f, 0.0f, 0.197f, 0.031f, 0.045f, 0.071f, 0.05f, 0.03f, 0.01f, 0.003f, 0.001f, "
                      "0.0f, 0.438f},  // -1", c)
        self.assertNotIn("20.4341f", h)
        # Only the reference groups change: the file's next rows stand.
        self.assertIn("{0.0f, 0.0f, 3.03977e-05f, 1.78073e-05f, 0.789206f, 0.661995f},  // 0", h)
        # Missing rows of the list are named (and get -1 in the program).
        listed = re.search(r"rows with data but no set file \(iren -1\): (.*)", out).group(1)
        self.assertEqual(len(listed.split(", ")), 56 - 5)
        self.assertIn("25 Mn", listed)
        self.assertIn("107 Pu-240", listed)
        self.assertIn("// Rows with data in the program but no set file (iren -1): 2 He,", text)
        self.assertIn("t.fill(-1);", text)
        # Reports that do not stop the generation.
        self.assertRegex(out, r"set 1, H\), group -1: the reference row changes the \(n,2n\) share")
        self.assertRegex(out, r"set 106, B10\): S-CAP / \(alpha1 \+ excited branch\) differs")

    def broken(self, fn, edit, newname=None):
        """A copy of the fixture with one file edited: edit(main, suv) changes the
        rows (dicts group -> list of texts) in place, or returns new file text."""
        data = os.path.join(self.tmp, "data")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(FIXTURE, data)
        path = os.path.join(data, fn)
        lines = read(path).splitlines()
        head = [l for l in lines if l.startswith("#")]
        rows = [l.split() for l in lines if l and not l.startswith("#")]
        main = [r for r in rows if len(r) == 7]
        suv = [r for r in rows if len(r) == 14]
        edit(main, suv)
        text = "\n".join(head + [" ".join(r) for r in main + suv]) + "\n"
        if newname:
            os.remove(path)
            path = os.path.join(data, newname)
        write(path, text)
        return data

    def test_each_broken_set_is_refused_with_set_and_group(self):
        def row(table, g):
            return next(r for r in table if int(r[0]) == g)

        def put(table, g, k, v):
            row(table, g)[k] = v

        cases = [
            # (what, file, edit, the set, the group, the reason)
            ("a main row missing", "set-008-O.txt", lambda m, s: m.pop(), "set 8", "group 26", "missing"),
            ("main rows out of order", "set-008-O.txt",
             lambda m, s: m.__setitem__(slice(4, 6), [m[5], m[4]]), "set 8", "group 3:", "out of order"),
            ("a transfer row missing", "set-006-C.txt", lambda m, s: s.pop(3), "set 6", "group 2:", "out of order"),
            ("a value not finite", "set-006-C.txt", lambda m, s: put(m, 5, 5, "nan"), "set 6", "group 5:",
             "S-EL is nan"),
            ("a negative cross section", "set-006-C.txt", lambda m, s: put(m, 7, 3, "-0.1"), "set 6", "group 7:",
             "S-CAP = -0.1 is negative"),
            ("a negative transfer", "set-006-C.txt", lambda m, s: put(s, 1, 2, "-0.01"), "set 6", "group 1:",
             "w2 = -0.01 is negative"),
            ("S-IN in group 13", "set-008-O.txt", lambda m, s: put(m, 13, 4, "0.01"), "set 8", "group 13:",
             "without a transfer table"),
            ("SUMMA off the sum", "set-008-O.txt", lambda m, s: put(s, 0, 13, "0.4"), "set 8", "group 0:",
             "SUMMA = 0.4 but w1..w12 add up to"),
            ("S-IN without a transfer row", "set-008-O.txt",
             lambda m, s: row(s, 2).__setitem__(slice(1, 14), ["0"] * 13), "set 8", "group 2:",
             "without a transfer row"),
            ("fission without NU", "set-092-U.txt", lambda m, s: put(m, 3, 2, "0"), "set 92", "group 3:",
             "NU = 0 where S-FIS"),
            ("|COS-EL| of 1", "set-008-O.txt", lambda m, s: put(m, 9, 6, "-1"), "set 8", "group 9:",
             "|COS-EL| = 1 is not below 1"),
            ("(n,2n) share without a deep transfer", "set-008-O.txt",
             lambda m, s: (put(m, 4, 4, "0.001"), row(s, 4).__setitem__(
                 slice(1, 14), ["0.002"] + ["0"] * 11 + ["0.002"])), "set 8", "group 4:",
             "without a transfer below half the group's lower bound"),
            ("a fission spectrum below 0", "set-092-U.txt", lambda m, s: put(m, 0, 2, "50"), "set 92", "group 0:",
             "fission spectrum at NU = 50 has a negative fraction"),
        ]
        for what, fn, edit, setname, group, reason in cases:
            with self.subTest(what):
                data = self.broken(fn, edit)
                if os.path.exists(self.out):
                    os.remove(self.out)
                status, out, err = run(data, self.out)
                self.assertEqual(status, 1, what)
                self.assertIn(setname + ",", err)
                self.assertIn(group, err)
                self.assertIn(reason, err)
                self.assertFalse(os.path.exists(self.out), "nothing is written")

    def test_a_file_for_a_row_without_data_is_refused(self):
        data = self.broken("set-008-O.txt", lambda m, s: None, newname="set-010-Ne.txt")
        status, out, err = run(data, self.out)
        self.assertEqual(status, 1)
        self.assertIn("set-010-Ne.txt: row 10 (Ne) is not a row with data", err)

    def test_an_excess_by_rounding_only_is_no_n2n_share(self):
        # S-IN 0.978901 and SUMMA 0.978902 with transfers into the next group
        # only: no second neutron could be drawn below the incident energy, and
        # the difference is the files' rounding.
        def edit(m, s):
            m[6][4] = "0.978901"
            s[6][1:14] = ["0.5", "0.478902"] + ["0"] * 10 + ["0.978902"]
        status, out, err = run(self.broken("set-008-O.txt", edit), self.out)
        self.assertEqual(status, 0, err)
        self.assertIn("group 5: SUMMA 0.978902 above S-IN 0.978901 by rounding only", out)
        self.assertIn("{0.5f, 0.478902f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.978901f},  // 5",
                      block(read(self.out), 8))

    def test_regenerating_reproduces_the_committed_source(self):
        if not os.path.isdir(gen.DEFAULT_DATA):
            self.skipTest("reference data not at hand: " + gen.DEFAULT_DATA)
        status, out, err = run(gen.DEFAULT_DATA, self.out)
        self.assertEqual(status, 0, err)
        committed = read(gen.DEFAULT_OUT)
        self.assertTrue(read(self.out) == committed, "src/loent28/neutron_groups_data.cpp is stale")
        self.assertIn("25 Mn, 73 Ta, 74 W, 75 Re, 90 Th, 94 Pu", out)


if __name__ == "__main__":
    unittest.main()

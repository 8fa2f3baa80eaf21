#!/usr/bin/env python3
"""Generates the compiled-in 28-group neutron constants.

Reads the data sets of the low-energy neutron transport, one file per set named
set-RRR-NAME.txt after its element-table row RRR (default: the neutron-28g folder
of the reference data beside the repository), and writes
src/loent28/neutron_groups_data.cpp: the map `iren` from element-table rows to
data sets, and per set the main group constants (S-FIS NU S-CAP S-IN S-EL COS-EL,
groups -1..26; S-TOT stays 0 until set-up) and the inelastic transfer table
(w1..w12 SUMMA, groups -1..12).

The program's reference rows (hydrogen, oxygen and uranium in groups -1 and 26,
boron-10 in group 26, the carbon transfer row of group -1) replace the file's
rows where that set's file exists; no set is made from them alone. A file for a
row that is not a row with data is an error, so such a row keeps no data.

After the replacement every set is checked; a failed check stops the generation
(exit status 1) with the file, the set and the group named:
  28 main rows and 14 transfer rows, in group order; finite values, cross
  sections >= 0; no S-IN in groups 13-26; SUMMA equal to w1 + ... + w12 within
  0.5 % (or 1e-4 b); S-IN > 0 only with a positive transfer row; NU > 0 where
  S-FIS > 0; |COS-EL| < 1; where SUMMA exceeds S-IN (an (n,2n) share), a
  transfer into a group whose lower bound is below half the group's lower bound
  (so that two neutrons below the incident energy can always be drawn); the
  fission spectrum interpolated at every NU >= 0.
Noted without failing: a SUMMA below S-IN, a replaced row that changes the
set's (n,2n) share, and boron-10 S-CAP against the two branches of its capture.

Run from anywhere: python3 tools/gen_neutron_groups.py [--data DIR] [--out FILE]
"""
import argparse
import hashlib
import math
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DATA = os.path.join(ROOT, "..", "..", "shared", "data", "neutron-28g")
DEFAULT_OUT = os.path.join(ROOT, "src", "loent28", "neutron_groups_data.cpp")

# Element-table rows that have a data set in the program.
DATA_ROWS = (list(range(1, 10)) + list(range(11, 21)) + list(range(22, 34)) +
             [41, 42, 47, 48, 50, 63, 64, 68, 73, 74, 75, 79, 80, 82, 83, 90, 92, 94] +
             list(range(101, 108)))
NROWS = 110

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
           "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
           "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
           "Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm").split()
SYMBOLS += ["D", "T", "U-235", "He-3", "Li-6", "B-10", "Pu-240", "row 108", "row 109", "row 110"]

MAIN_GROUPS = list(range(-1, 27))
SUV_GROUPS = list(range(-1, 13))
QUANT = ["S-FIS", "NU", "S-CAP", "S-IN", "S-EL", "COS-EL"]

# Group boundaries (MeV) from the top; group g is (EGR[g+2], EGR[g+1]].
EGR = [14.5, 14, 10.5, 6.5, 4, 2.5, 1.4, 0.8, 0.4, 0.2, 0.1, 0.0465, 0.0215, 0.01, 0.00465,
       0.00215, 0.001, 4.65e-4, 2.15e-4, 1e-4, 4.65e-5, 2.15e-5, 1e-5, 4.65e-6, 2.15e-6, 1e-6,
       4.65e-7, 2.15e-7, 0]

# The program's fission spectra (groups -1..13 by the mean neutron numbers VNU)
# and boron-10 branches, as compiled into src/loent28/groups.h.
VNU = [2.2, 2.416, 2.6, 2.8, 2.862, 3.0, 3.2, 3.4, 3.6, 3.746]
FISSION = [
    [0] * 10,
    [0.0006, 0.0006, 0.0007, 0.0008, 0.0008, 0.0009, 0.001, 0.0011, 0.0012, 0.0013],
    [0.0146, 0.0157, 0.0166, 0.0176, 0.018, 0.0187, 0.0198, 0.0209, 0.022, 0.0229],
    [0.0845, 0.0873, 0.0897, 0.0923, 0.0931, 0.0949, 0.0974, 0.0999, 0.1024, 0.1042],
    [0.1803, 0.1824, 0.1841, 0.1858, 0.1864, 0.1875, 0.1892, 0.1907, 0.1922, 0.1933],
    [0.2703, 0.2699, 0.2693, 0.2688, 0.2686, 0.2681, 0.2677, 0.2669, 0.2661, 0.2656],
    [0.205, 0.203, 0.2014, 0.1996, 0.1991, 0.1979, 0.1961, 0.1945, 0.1928, 0.1915],
    [0.1434, 0.1415, 0.1399, 0.1382, 0.1376, 0.1365, 0.1348, 0.1332, 0.1317, 0.1305],
    [0.0625, 0.0615, 0.0607, 0.0599, 0.0596, 0.059, 0.0582, 0.0574, 0.0567, 0.0561],
    [0.0245, 0.0241, 0.0238, 0.0234, 0.0233, 0.0231, 0.0227, 0.0224, 0.0221, 0.0219],
    [0.0096, 0.0095, 0.0093, 0.0092, 0.0092, 0.0091, 0.0089, 0.0088, 0.0087, 0.0086],
    [0.0032, 0.0031, 0.0031, 0.003, 0.003, 0.003, 0.0029, 0.0029, 0.0028, 0.0028],
    [0.001, 0.001, 0.001, 0.001, 0.0009, 0.0009, 0.0009, 0.0009, 0.0009, 0.0009],
    [0.0003] * 10,
    [0.0001] * 10,
]
ALPHA1 = [0.0373, 0.0408, 0.0694, 0.1266, 0.1783, 0.2556, 0.103, 0.1302, 0.1229, 0.1285, 0.161,
          0.222, 0.317, 0.46, 0.673, 0.991, 1.47, 2.16, 3.18, 4.66, 6.84, 10, 14.7, 21.6, 31.8,
          46.6, 68.4, 240.5]
ALPHA2 = [0.023, 0.0178, 0.0265, 0.0831, 0.0935, 0.1288, 0.1133, 0.479, 0.9766, 1.5366, 2.183,
          3.135, 4.577, 6.733, 9.953, 14.71, 21.7, 32.3, 47.5, 69.7, 102, 150, 220, 323.6, 475.2,
          696.8, 1023.5, 3596]
B10_ROW = 106

# The program's reference rows: (row, group) -> S-FIS NU S-CAP S-IN S-EL COS-EL,
# and (row, group) -> w1..w12 SUMMA.
REF_MAIN = {
    (1, -1): [0, 0, 0, 0, 0.678, 0.66],
    (1, 26): [0, 0, 0.206, 0, 25.053, 0.667],
    (8, -1): [0, 0, 0.328, 0.31, 0.982, 0.583],
    (8, 26): [0, 0, 0, 0, 3.76, 0.0421],
    (92, -1): [1.1768, 4.4637, 0.0027, 1.7935, 2.807, 0.8588],
    (92, 26): [0, 0, 2.71, 0, 8, 0.0028],
    (106, 26): [0, 0, 3836, 0, 2.1, 0.067],
}
REF_SUV = {
    (6, -1): [0, 0, 0.197, 0.031, 0.045, 0.071, 0.05, 0.03, 0.01, 0.003, 0.001, 0, 0.438],
}

# Relative difference of two values that the set files' six significant digits
# cannot tell apart.
ROUNDING = 1e-5

FILE_RE = re.compile(r"^set-(\d{3})-([A-Za-z0-9]+)\.txt$")


class SetError(Exception):
    pass


def f32(v):
    """The single-precision value the program holds."""
    return struct.unpack("f", struct.pack("f", v))[0]


def ftext(v):
    """Shortest C++ literal that reads back to the same single-precision value."""
    if v == 0:
        return "0.0f"
    for digits in range(1, 18):
        t = float("%.*g" % (digits, v))
        if f32(t) == v:
            break
    s = repr(t)
    if "e" not in s and "." not in s:
        s += ".0"
    return s + "f"


class DataSet:
    def __init__(self, path, row, name):
        self.path = path
        self.file = os.path.basename(path)
        self.row = row
        self.name = name
        self.main = {}   # group -> 6 values
        self.suv = {}    # group -> 13 values
        self.header = []  # comment lines
        self.replaced = []
        self.rounded = []  # groups whose SUMMA was set to S-IN

    def where(self, group=None):
        w = "%s (set %d, %s)" % (self.file, self.row, self.name)
        return w if group is None else "%s, group %d" % (w, group)


def read_set(path, row, name):
    s = DataSet(path, row, name)
    main_rows, suv_rows = [], []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            text = line.strip()
            if not text:
                continue
            if text.startswith("#"):
                s.header.append(text)
                continue
            cols = text.split()
            try:
                group = int(cols[0])
                vals = [float(c) for c in cols[1:]]
            except ValueError:
                raise SetError("%s, line %d: not a row of numbers: %r" % (s.where(), n, text))
            if len(cols) == 7:
                main_rows.append((group, vals))
            elif len(cols) == 14:
                suv_rows.append((group, vals))
            else:
                raise SetError("%s, line %d: %d columns (7 or 14 expected)" % (s.where(), n, len(cols)))
    for rows, groups, table, what in ((main_rows, MAIN_GROUPS, s.main, "main"),
                                      (suv_rows, SUV_GROUPS, s.suv, "transfer")):
        for i, g in enumerate(groups):
            if i >= len(rows):
                raise SetError("%s: %d %s rows (%d expected); the row of group %d is missing"
                               % (s.where(), len(rows), what, len(groups), g))
            if rows[i][0] != g:
                raise SetError("%s: %s row %d holds group %d (out of order)"
                               % (s.where(g), what, i + 1, rows[i][0]))
            table[g] = [f32(v) for v in rows[i][1]]
        if len(rows) > len(groups):
            raise SetError("%s: %d %s rows (%d expected)" % (s.where(), len(rows), what, len(groups)))
    return s


def excess(s, g):
    """The (n,2n) share of group g: SUMMA - S-IN."""
    return s.suv[g][12] - s.main[g][3] if g in s.suv else 0.0


def replace_rows(s, notes):
    for (row, g), vals in sorted(REF_MAIN.items()):
        if row != s.row:
            continue
        before = excess(s, g)
        s.main[g] = [f32(v) for v in vals]
        s.replaced.append("main row of group %d" % g)
        if g in s.suv and excess(s, g) != before:
            notes.append("%s: the reference row changes the (n,2n) share from %.6g b to %.6g b"
                         % (s.where(g), before, excess(s, g)))
    for (row, g), vals in sorted(REF_SUV.items()):
        if row != s.row:
            continue
        before = excess(s, g)
        s.suv[g] = [f32(v) for v in vals]
        s.replaced.append("transfer row of group %d" % g)
        if excess(s, g) != before:
            notes.append("%s: the reference transfer row changes the (n,2n) share from %.6g b to %.6g b"
                         % (s.where(g), before, excess(s, g)))


def drop_rounding_excess(s, notes):
    """A SUMMA above S-IN by no more than the rounding of two six-digit values is no (n,2n)
    share: it takes the value of S-IN, so that no second neutron is ever drawn for it."""
    for g in SUV_GROUPS:
        sin = s.main[g][3]
        if sin < s.suv[g][12] <= sin * (1 + ROUNDING):
            s.rounded.append(g)
            notes.append("%s: SUMMA %.7g above S-IN %.7g by rounding only; SUMMA := S-IN"
                         % (s.where(g), s.suv[g][12], sin))
            s.suv[g][12] = sin


def fission_spectrum(nu):
    """The 15 fractions of groups -1..13 interpolated linearly at nu."""
    if nu <= VNU[0]:
        j = 1
    elif nu >= VNU[-1]:
        j = len(VNU) - 1
    else:
        j = next(i for i, v in enumerate(VNU) if v >= nu)
    t = (nu - VNU[j - 1]) / (VNU[j] - VNU[j - 1])
    return [row[j - 1] + (row[j] - row[j - 1]) * t for row in FISSION]


def check_set(s, notes):
    for g in MAIN_GROUPS:
        fis, nu, cap, sin, sel, cos = s.main[g]
        vals = s.main[g]
        for k, v in enumerate(vals):
            if not math.isfinite(v):
                raise SetError("%s: %s is %r" % (s.where(g), QUANT[k], v))
        for k in (0, 2, 3, 4):
            if vals[k] < 0:
                raise SetError("%s: %s = %.6g is negative" % (s.where(g), QUANT[k], vals[k]))
        if g > 12 and sin != 0:
            raise SetError("%s: S-IN = %.6g in a group without a transfer table (groups 13-26)"
                           % (s.where(g), sin))
        if fis > 0 and not nu > 0:
            raise SetError("%s: NU = %.6g where S-FIS = %.6g" % (s.where(g), nu, fis))
        if not abs(cos) < 1:
            raise SetError("%s: |COS-EL| = %.6g is not below 1" % (s.where(g), abs(cos)))
        if nu > 0:
            low = min(fission_spectrum(nu))
            if low < 0:
                raise SetError("%s: the fission spectrum at NU = %.6g has a negative fraction (%.6g)"
                               % (s.where(g), nu, low))
    for g in SUV_GROUPS:
        row = s.suv[g]
        for k, v in enumerate(row):
            label = "SUMMA" if k == 12 else "w%d" % (k + 1)
            if not math.isfinite(v):
                raise SetError("%s: transfer %s is %r" % (s.where(g), label, v))
            if v < 0:
                raise SetError("%s: transfer %s = %.6g is negative" % (s.where(g), label, v))
        total = sum(row[:12])
        summa = row[12]
        sin = s.main[g][3]
        if abs(summa - total) > max(0.005 * summa, 1e-4):
            raise SetError("%s: SUMMA = %.6g but w1..w12 add up to %.6g" % (s.where(g), summa, total))
        if sin > 0 and not total > 0:
            raise SetError("%s: S-IN = %.6g without a transfer row" % (s.where(g), sin))
        if summa < sin:
            notes.append("%s: SUMMA %.6g below S-IN %.6g (no (n,2n))" % (s.where(g), summa, sin))
        if summa > sin:
            half = 0.5 * EGR[g + 2]
            if not any(row[k - 1] > 0 and EGR[g + k + 1] < half for k in range(1, 13)):
                raise SetError("%s: (n,2n) share %.6g b without a transfer below half the group's lower "
                               "bound (%.6g MeV), so two neutrons below the incident energy cannot be drawn"
                               % (s.where(g), summa - sin, half))
    if s.row == B10_ROW:
        far = []
        for i, g in enumerate(MAIN_GROUPS):
            branches = ALPHA1[i] + ALPHA2[i]
            ratio = s.main[g][2] / branches
            if abs(ratio - 1) > 0.005:
                far.append("%d: %.4g" % (g, ratio))
        notes.append("%s: S-CAP / (alpha1 + excited branch) %s" % (
            s.where(), "within 0.5 % of 1 in every group" if not far else
            "differs from 1 by more than 0.5 % in groups " + ", ".join(far)))


def read_sets(data):
    sets = []
    for fn in sorted(os.listdir(data)):
        if not fn.startswith("set-"):
            continue
        m = FILE_RE.match(fn)
        if not m:
            raise SetError("%s: not a set file name (set-RRR-NAME.txt)" % fn)
        row = int(m.group(1))
        if row not in DATA_ROWS:
            raise SetError("%s: row %d (%s) is not a row with data" % (
                fn, row, SYMBOLS[row - 1] if 1 <= row <= NROWS else "?"))
        sets.append(read_set(os.path.join(data, fn), row, m.group(2)))
    return sets


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def wrap_comment(text, first="// ", rest="//   ", width=100):
    out, line = [], first
    for word in text.split():
        if len(line) + len(word) + 1 > width and line.strip() not in ("//", ""):
            out.append(line.rstrip())
            line = rest
        line += word.replace("\0", " ") + " "
    out.append(line.rstrip())
    return out


def provenance(sets, missing):
    lines = [
        "// Generated by tools/gen_neutron_groups.py; do not edit.",
        "// 28-group neutron constants of the low-energy neutron transport, from the data sets",
        "// neutron-28g/set-RRR-NAME.txt of the reference data (RRR the element-table row), made",
        "// from public evaluated nuclear data files (ENDF-6). Each set file names its source files",
        "// (repository, commit, path, SHA-256); its processing:",
    ]
    blocks = []
    for s in sets:
        block, on = [], False
        for h in s.header:
            if h.startswith("# processing:"):
                on = True
            elif not h.startswith("#   "):
                on = False
            if on:
                block.append(h[1:].strip())
        if block and " ".join(block) not in blocks:
            blocks.append(" ".join(block))
    for b in blocks:
        lines += wrap_comment(b, "//   ", "//   ")
    lines.append("// The program's reference rows replace the files' rows: H, O and U groups -1 and 26,")
    lines.append("// B-10 group 26, the C transfer row of group -1.")
    rounded = ["%s group %s" % (s.name, ", ".join(str(g) for g in s.rounded)) for s in sets if s.rounded]
    if rounded:
        lines += wrap_comment("A SUMMA above S-IN by no more than the rounding of the files' six digits "
                              "(1e-5 of S-IN) takes the value of S-IN (no (n,2n) share): " +
                              "; ".join(rounded) + ".")
    lines.append("// Sets (row, name, isotopes with atom fraction and library, the set file's SHA-256):")
    for s in sets:
        comp, libs, subst = "", {}, False
        for h in s.header:
            if h.startswith("# composition (atom fractions):"):
                comp = h.split(":", 1)[1].strip()
            m = re.match(r"# ([A-Za-z]+-\d+m?): ([^;]+);", h)
            if m:
                libs[m.group(1)] = m.group(2).strip()
            if h.startswith("# substituted"):
                subst = True
        parts = comp.replace(",", " ").split()
        isos = []
        for i in range(0, len(parts) - 1, 2):
            isos.append("%s %s (%s)" % (parts[i], parts[i + 1], libs.get(parts[i], "?")))
        text = "%d %s: %s%s; %s" % (s.row, s.name, ", ".join(isos),
                                    "; substituted (see the set file)" if subst else "",
                                    "sha256 " + sha256(s.path))
        lines += wrap_comment(text, "//   ", "//       ")
    lines += wrap_comment("Rows with data in the program but no set file (iren -1): " +
                          (", ".join("%d\0%s" % (r, SYMBOLS[r - 1]) for r in missing) or "none") + ".")
    return lines


def generate(sets, missing):
    lines = provenance(sets, missing)
    lines += [
        '#include "loent28/groups.h"',
        "",
        "namespace kv {",
        "",
        "namespace {",
        "",
        "struct Set {",
        "  int row;",
        "  float main[28][6];  // groups -1..26: S-FIS NU S-CAP S-IN S-EL COS-EL",
        "  float suv[14][13];  // groups -1..12: w1..w12 SUMMA",
        "};",
        "",
        "constexpr Set kSets[] = {",
    ]
    for s in sets:
        lines.append("    {%d,  // %s" % (s.row, s.name))
        lines.append("     {")
        for g in MAIN_GROUPS:
            lines.append("         {%s},  // %d" % (", ".join(ftext(v) for v in s.main[g]), g))
        lines.append("     },")
        lines.append("     {")
        for g in SUV_GROUPS:
            lines.append("         {%s},  // %d" % (", ".join(ftext(v) for v in s.suv[g]), g))
        lines.append("     }},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "IrenTable make_iren() {",
        "  IrenTable t;",
        "  t.fill(-1);",
        "  for (const Set& s : kSets) t(s.row) = s.row;",
        "  return t;",
        "}",
        "",
        "SglnTable make_sgln() {",
        "  SglnTable t;",
        "  for (const Set& s : kSets)",
        "    for (int g = -1; g <= 26; ++g)",
        "      for (int k = 1; k <= 6; ++k) t(g, k, s.row) = s.main[g + 1][k - 1];",
        "  return t;",
        "}",
        "",
        "SuvTable make_suv() {",
        "  SuvTable t;",
        "  for (const Set& s : kSets)",
        "    for (int g = -1; g <= 12; ++g)",
        "      for (int k = 1; k <= 13; ++k) t(k, g, s.row) = s.suv[g + 1][k - 1];",
        "  return t;",
        "}",
        "",
        "}  // namespace kv",
        "",
    ]
    return "\n".join(lines)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Generates the compiled-in 28-group neutron constants.")
    ap.add_argument("--data", default=DEFAULT_DATA, help="folder of the set files")
    ap.add_argument("--out", default=DEFAULT_OUT, help="the C++ source to write")
    args = ap.parse_args(argv)
    notes = []
    try:
        sets = read_sets(args.data)
        for s in sets:
            replace_rows(s, notes)
            drop_rounding_excess(s, notes)
            check_set(s, notes)
    except (SetError, OSError) as e:
        print("gen_neutron_groups: %s" % e, file=sys.stderr)
        return 1
    present = {s.row for s in sets}
    missing = [r for r in DATA_ROWS if r not in present]
    for n in notes:
        print("note: " + n)
    print("rows with data but no set file (iren -1): " +
          (", ".join("%d %s" % (r, SYMBOLS[r - 1]) for r in missing) or "none"))
    text = generate(sets, missing)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s (%d sets)" % (os.path.relpath(args.out, ROOT) if args.out.startswith(ROOT)
                                  else args.out, len(sets)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Generates the compiled-in tables of the intranuclear cascade.

Writes
  src/nexum08/cascade/coefdata.cpp  angular coefficients ankj, sets 14-29
                                    (pion-production products and the sets
                                    of pairs with a photon or lepton code),
                                    and the momentum distributions of pion
                                    production, bnkj with its end momenta ckj
  src/nexum08/cascade/xsdata.cpp    the cascade's own columns of its
                                    elementary cross sections (10, 20-37) and
                                    energy grids 4 and 5

Sources:
  cascade/angular-momentum-coefficients.txt (see its README): the published
    Barashenkov evaluation of elementary final-state distributions
    (1968-1972), tabulated to 4-5 significant figures; sets 14 and 19 carry
    the program's own reference digits, against which the file's rounded
    values are checked; sets 16, 17, 20, 21 copy 14, 15, 18, 19 and 22-29
    hold a near-isotropic placeholder (stand-ins of the file). Momentum
    distributions 1 and 5 and all eight end momenta likewise carry the
    program's own reference digits.
  cascade/README.md: the stand-in for pion absorption on a nucleon pair
    (column 10), a Lorentzian through the three known facts.
Run: python3 tools/gen_cascade.py [--data DIR]
"""
import argparse
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COEF_FILE = os.path.join("cascade", "angular-momentum-coefficients.txt")

# The program's own reference digits, (set, n) -> coefficients of T^0..T^3;
# they replace the file's rounded values.
ANKJ_REFERENCE = {
    (14, 0): ("0.085591", "0.054284", "-0.051111", "0.0074514"),
    (14, 1): ("5.039", "-9.2324", "4.6003", "-0.62529"),
    (14, 2): ("-13.782", "36.397", "-20.534", "2.9159"),
    (14, 3): ("14.661", "-42.962", "27.731", "-4.1101"),
    (19, 0): ("0.037596", "0.23827", "-0.1541", "0.025037"),
    (19, 1): ("1.4331", "1.8253", "-1.5201", "0.30588"),
    (19, 2): ("-3.135", "1.7648", "-1.5692", "0.3252"),
    (19, 3): ("6.4864", "-16.735", "17.185", "-3.5277"),
}

# The same for the momentum distributions, (j, n) -> coefficients of T^0..T^3,
# and for their end momenta, j -> coefficients of 1, T, T^2.
BNKJ_REFERENCE = {
    (1, 0): ("0.50278", "0.93482", "-0.096685", "-0.025041"),
    (1, 1): ("3.1442", "-10.59", "4.7335", "-0.62478"),
    (1, 2): ("-7.8172", "29.227", "-14.298", "2.0282"),
    (1, 3): ("8.1667", "-34.55", "17.685", "-2.5895"),
    (5, 0): ("0.63054", "2.1801", "-1.2886", "0.20915"),
    (5, 1): ("-3.7333", "1.5163", "-2.457", "0.52279"),
    (5, 2): ("13.464", "-16.38", "15.129", "-2.8687"),
    (5, 3): ("-18.594", "27.944", "-23.295", "4.2688"),
}
CKJ_REFERENCE = {
    1: ("0.14509", "0.4652", "-0.033005"),
    2: ("0.15376", "0.27436", "-0.014604"),
    3: ("0.62959", "0.17866", "-0.0026216"),
    4: ("0.8381", "0.0086137", "0.0032946"),
    5: ("0.092852", "0.53886", "-0.054493"),
    6: ("0.13032", "0.40709", "-0.028782"),
    7: ("0.14909", "0.38502", "-0.012775"),
    8: ("0.18024", "0.33022", "-0.0094491"),
}

# Energy grids of the cascade's own columns: 4 kinetic energy (GeV), 5 the
# laboratory momentum (GeV/c) of the strange columns.
GRID4 = ("0.05 0.06 0.07 0.08 0.1 0.11 0.13 0.15 0.17 0.2 0.25 0.3 0.35 0.4 0.45 0.5 0.55 "
         "0.6 0.65 0.7 0.75 0.8 0.85 0.9 1 2 3 5 10 30").split()
GRID5 = ("0.0185 0.02 0.0224 0.025 0.0282 0.0316 0.0355 0.04 0.05 0.056 0.063 0.071 0.08 0.09 "
         "0.1 0.126 0.157 0.2 0.25 0.316 0.4 0.5 0.63 0.8 1 1.26 1.57 2 2.5 30").split()
# Grid 2, on which column 10 lies.
GRID2 = [0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.075, 0.1, 0.15, 0.175, 0.2, 0.225, 0.25, 0.35, 0.45,
         0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 1, 1.2, 1.3, 1.4, 1.6, 3, 4, 10, 20]
# The stand-in values of column 10 as the README lists them (mb).
ABSORPTION_README = [20.000, 21.568, 23.282, 25.147, 27.163, 29.323, 35.203, 41.088, 46.500,
                     43.521, 37.664, 30.892, 24.631, 9.863, 4.575, 3.279, 1.808, 1.060, 0.640,
                     0.499, 0.388, 0.228, 0.050, 0, 0, 0, 0, 0, 0, 0]
# Column 33 (strangeness -1, channel 2, total) at its first point (mb); every
# other value of columns 20-37 is 0.
COLUMN33_POINT1 = "450"


def data_dir():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "..", "shared", "data"),
                    help="folder of the reference data")
    return ap.parse_args().data


def read_coefficients(path):
    """(table, j, n) -> (four value texts, origin); ckj lines keep n = None."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            w = line.split()
            if w[0] == "ckj":
                rows[("ckj", int(w[1]), None)] = (tuple(w[3:6]), w[7])
            else:
                rows[(w[0], int(w[1]), int(w[2]))] = (tuple(w[3:7]), w[7])
    return rows


def check_reference(rows):
    """The file's rounded values agree with the reference digits within half a
    unit of the file's last digit."""
    problems = []
    refs = [(("ankj", j, n), ref) for (j, n), ref in ANKJ_REFERENCE.items()]
    refs += [(("bnkj", j, n), ref) for (j, n), ref in BNKJ_REFERENCE.items()]
    refs += [(("ckj", j, None), ref) for j, ref in CKJ_REFERENCE.items()]
    for key, ref in refs:
        vals, _ = rows[key]
        for v, r in zip(vals, ref):
            digits = len(v.split(".")[1]) if "." in v else 0
            if abs(float(v) - float(r)) > 0.5 * 10 ** -digits + 1e-12:
                problems.append(f"{key[0]} {key[1]} {key[2]}: {v} against {r}")
    return problems


def ankj_sets(rows):
    """Sets 14-29: set -> four rows (n = 0..3) of four value texts."""
    sets = {}
    for j in range(14, 30):
        sets[j] = []
        for n in range(4):
            vals, origin = rows[("ankj", j, n)]
            sets[j].append((ANKJ_REFERENCE.get((j, n), vals), origin))
    for j in range(14, 30):
        origin = sets[j][0][1]
        if origin.startswith("stand-in:copy-of-ankj-"):
            src = int(origin.rsplit("-", 1)[1])
            sets[j] = [(sets[src][n][0], origin) for n in range(4)]
    return sets


def momentum_sets(rows):
    """bnkj: j -> four rows (n = 0..3) of four value texts; ckj: j -> three."""
    bnkj = {j: [BNKJ_REFERENCE.get((j, n), rows[("bnkj", j, n)][0]) for n in range(4)]
            for j in range(1, 9)}
    ckj = {j: CKJ_REFERENCE[j] for j in range(1, 9)}
    return bnkj, ckj


def absorption_column():
    """Column 10: Lorentzian at 0.15 GeV through 20 mb at 0 and 46.5 mb at its
    peak, tapered linearly to 0 at 1.3 GeV; rounded to 0.001 mb."""
    q = (20 / 46.5) * (1 - 0.15 / 1.3)
    w2 = 0.0225 * q / (1 - q)
    out = []
    for t in GRID2:
        s = 0.0
        if t < 1.3:
            s = 46.5 * (1 - t / 1.3) / (1 - 0.15 / 1.3) * w2 / ((t - 0.15) ** 2 + w2)
        out.append(round(s, 3))
    return out


def flit(v):
    """A single-precision literal of a value text."""
    if "." not in v and "e" not in v.lower():
        v += ".0"
    return v + "f"


def dlit(x):
    return repr(float(x))


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.relpath(path, ROOT))


def gen_coefdata(sets, bnkj, ckj, path):
    lines = [
        "// Generated by tools/gen_cascade.py; do not edit.",
        "// Angular coefficients of the cascade, sets 14-29, single-precision values.",
        "// Source: cascade/angular-momentum-coefficients.txt of the reference data",
        "// (the published Barashenkov evaluation of elementary final-state",
        "// distributions, 1968-1972, tabulated to 4-5 significant figures; source files",
        "// in its header); sets 14 and 19 with the program's own reference digits.",
        "// Stand-ins: sets 16, 17, 20 and 21 (products of multiple pion production)",
        "// copy sets 14, 15, 18 and 19; sets 22-29, which no final state selects, hold",
        "// a near-isotropic placeholder.",
        "// Momentum distributions of pion production bnkj (1-8) and their end momenta",
        "// ckj, single-precision values, from the same file; distributions 1 and 5 and",
        "// all of ckj with the program's own reference digits.",
        '#include "nexum08/cascade/coefdata.h"',
        "",
        "#include <algorithm>",
        "#include <iterator>",
        "",
        "namespace kv {",
        "",
        "namespace {",
        "// Per set one line per power of T (0 to 3), the powers of x across.",
        "constexpr float kAnkjPi[4 * 4 * 16] = {",
    ]
    for j in range(14, 30):
        origin = sets[j][0][1]
        if origin.startswith("stand-in:copy-of-ankj-"):
            note = ": stand-in, copy of set " + origin.rsplit("-", 1)[1]
        elif origin.startswith("placeholder"):
            note = ": placeholder, near-isotropic"
        else:
            note = ""
        lines.append(f"    // set {j}{note}")
        # memory order t(n+1, k+1, j): n fastest, so emit by k then n
        for k in range(4):
            lines.append("    " + ", ".join(flit(sets[j][n][0][k]) for n in range(4)) + ",")
    lines += [
        "};",
        "",
        "// Per distribution one line per power of T (0 to 3), the powers of x across.",
        "constexpr float kBnkj[4 * 4 * 8] = {",
    ]
    for j in range(1, 9):
        lines.append(f"    // distribution {j}")
        for k in range(4):
            lines.append("    " + ", ".join(flit(bnkj[j][n][k]) for n in range(4)) + ",")
    lines += [
        "};",
        "",
        "// Per distribution the coefficients of 1, T, T^2.",
        "constexpr float kCkj[3 * 8] = {",
    ]
    for j in range(1, 9):
        lines.append("    " + ", ".join(flit(v) for v in ckj[j]) + ",")
    lines += [
        "};",
        "}  // namespace",
        "",
        'const Array<"bnkj", double, Dim<1, 4>, Dim<1, 4>, Dim<1, 8>> bnkj = [] {',
        '  Array<"bnkj", double, Dim<1, 4>, Dim<1, 4>, Dim<1, 8>> t;',
        "  std::copy(std::begin(kBnkj), std::end(kBnkj), t.begin());",
        "  return t;",
        "}();",
        "",
        'const Array<"ckj", double, Dim<1, 3>, Dim<1, 8>> ckj = [] {',
        '  Array<"ckj", double, Dim<1, 3>, Dim<1, 8>> t;',
        "  std::copy(std::begin(kCkj), std::end(kCkj), t.begin());",
        "  return t;",
        "}();",
        "",
        'const Array<"ankj", double, Dim<1, 4>, Dim<1, 4>, Dim<14, 29>> ankjpi = [] {',
        '  Array<"ankj", double, Dim<1, 4>, Dim<1, 4>, Dim<14, 29>> t;',
        "  std::copy(std::begin(kAnkjPi), std::end(kAnkjPi), t.begin());",
        "  return t;",
        "}();",
        "",
        "}  // namespace kv",
    ]
    write(path, lines)


def gen_xsdata(col10, path):
    lines = [
        "// Generated by tools/gen_cascade.py; do not edit.",
        "// The cascade's own columns of its elementary cross sections (mb) and their",
        "// energy grids 4 and 5. Column 10, pion absorption on a nucleon pair, is a",
        "// stand-in (cascade/README.md of the reference data): a Lorentzian in the pion",
        "// kinetic energy at 0.15 GeV through 20 mb at 0 and 46.5 mb at its peak,",
        "// tapered linearly to 0 at 1.3 GeV, rounded to 0.001 mb. Columns 20-37 are read",
        "// by no running path (no colliding pair selects 20-26; 27-37 serve only",
        "// unreached strange branches and the inert collision stage): zeros, except",
        "// 450 mb at the first point of column 33.",
        '#include "nexum08/cascade/xsdata.h"',
        "",
        "namespace kv {",
        "",
        "const XsOwn xsown = [] {",
        "  XsOwn t;",
    ]
    for name, vals in (("col10", col10), ("grid4", GRID4), ("grid5", GRID5)):
        lines.append(f"  constexpr double {name}[30] = {{")
        for i in range(0, 30, 10):
            lines.append("      " + ", ".join(dlit(v) for v in vals[i:i + 10]) + ",")
        lines.append("  };")
    lines += [
        "  for (int i = 1; i <= 30; ++i) {",
        "    t.absorb(i) = col10[i - 1];",
        "    t.grid(i, 4) = grid4[i - 1];",
        "    t.grid(i, 5) = grid5[i - 1];",
        "  }",
        f"  t.rare(1, 33) = {dlit(COLUMN33_POINT1)};",
        "  return t;",
        "}();",
        "",
        "}  // namespace kv",
    ]
    write(path, lines)


def main():
    data = data_dir()
    rows = read_coefficients(os.path.join(data, COEF_FILE))
    problems = check_reference(rows)
    col10 = absorption_column()
    if col10 != ABSORPTION_README:
        problems.append(f"column 10 {col10} differs from the README's values")
    for key in [("ankj", j, n) for j in range(14, 30) for n in range(4)] + \
               [("bnkj", j, n) for j in range(1, 9) for n in range(4)] + \
               [("ckj", j, None) for j in range(1, 9)]:
        if key not in rows:
            problems.append(f"missing {key}")
    if problems:
        sys.exit("gen_cascade: checks failed:\n  " + "\n  ".join(problems))
    bnkj, ckj = momentum_sets(rows)
    gen_coefdata(ankj_sets(rows), bnkj, ckj, os.path.join(ROOT, "src", "nexum08", "cascade", "coefdata.cpp"))
    gen_xsdata(col10, os.path.join(ROOT, "src", "nexum08", "cascade", "xsdata.cpp"))


if __name__ == "__main__":
    main()

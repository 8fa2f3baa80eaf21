#!/usr/bin/env python3
"""Generates the compiled-in element, ICRU material and isotope tables.

Reads the reference data (default: ../shared/data beside the repository) and
writes
  src/microdhi/eltab_data.cpp    element table, rows 1-110
  src/microdhi/icrutab_data.cpp  ICRU materials 1-278 and 906
  src/control/isotope_data.cpp   isotope table of 3353 rows
Run from anywhere: python3 tools/gen_tables.py [--data DIR]
"""
import argparse
import math
import os
import sys
from decimal import Decimal, ROUND_HALF_UP

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Rows whose values are fixed by design (Z, A, density, ival, ivalgas,
# ivalcon, radiation length); every column is used as it stands.
FIXED_ROWS = {
    1: (1, "1.00797", "0.0808", "19.2", "19.2", "19.2", "63.047"),
    6: (6, "12.01115", "2.26", "78", "70", "81", "42.6983"),
    7: (7, "14.0067", "1.14", "82", "82", "82", "37.9879"),
    8: (8, "15.9994", "1.568", "95", "97", "106", "34.2381"),
    13: (13, "26.9815", "2.702", "166", "166", "187.6", "24.0111"),
    26: (26, "55.847", "7.86", "286", "286", "323.2", "13.8389"),
    82: (82, "207.19", "11.34", "823", "823", "930", "6.3688"),
    92: (92, "238.03", "18.9", "890", "890", "1005.7", "5.999"),
}
UNIT_DENSITY_ROWS = {10, 61, 85, 87, 89, 97, 98, 99, 100}
# I in a condensed medium where it is not 1.13 times the gas value.
IVALCON_FIXED = {1: "19.2", 6: "81", 7: "82", 8: "106", 9: "112", 17: "180"}
# I for phase 0 where it differs from the gas value.
IVAL_FIXED = {6: "78", 8: "95"}
# Isotope rows: (row, symbol, Z, A).
ISOTOPE_ROWS = [(101, " D", 1, 2), (102, " T", 1, 3), (103, " U", 92, 235), (104, "He", 2, 3),
                (105, "Li", 3, 6), (106, " B", 5, 10), (107, "Pu", 94, 240)]
GAS_IDS = [1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86, 101, 104, 108, 124, 134, 152, 155, 161, 162,
           163, 164, 165, 197, 207, 238, 263, 264, 277]
NEUTRON_MASS_U = "1.008664916"


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                yield line.split()


def fnum(x):
    """Shortest text of a float that reads back to the same single-precision value."""
    v = float(x)
    for digits in range(1, 18):
        t = float("%.*g" % (digits, v))
        if float32(t) == float32(v):
            break
    return repr(t) + "f"


def float32(v):
    import struct
    return struct.unpack("f", struct.pack("f", v))[0]


# Radiation length by the complete-screening formula with the Coulomb
# correction; Z 1-4 take the tabulated radiation logarithms.
ALPHA = 1 / 137.035999084
RE_CM = 2.8179403262e-13
NA = 6.02214076e23
LRAD_LIGHT = {1: (5.31, 6.144), 2: (4.79, 5.621), 3: (4.74, 5.805), 4: (4.71, 5.924)}


def radiation_length(z, a):
    if z in LRAD_LIGHT:
        lrad, lrad1 = LRAD_LIGHT[z]
    else:
        lrad = math.log(184.15 * z ** (-1 / 3))
        lrad1 = math.log(1194 * z ** (-2 / 3))
    a2 = (ALPHA * z) ** 2
    # The Coulomb correction series taken to its a^4 term; this reproduces the
    # reference rows within 3e-5 (the longer series is 2e-4 off for uranium).
    fz = a2 * (1 / (1 + a2) + 0.20206 - 0.0369 * a2)
    k = 4 * ALPHA * RE_CM ** 2 * NA
    return a / (k * (z * z * (lrad - fz) + z * lrad1))


def strip_unc(text):
    """'1.00782503223(9)' or '7.0527(11#)' -> '1.00782503223'."""
    text = text.strip()
    if "(" in text:
        text = text[:text.index("(")]
    return text.replace("#", "")


def read_isotopes(path):
    rows, cur = [], {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip():
                if cur:
                    rows.append(cur)
                cur = {}
                continue
            key, _, val = line.partition("=")
            cur[key.strip()] = val.strip()
    if cur:
        rows.append(cur)
    out = []
    for r in rows:
        z, a = int(r["Atomic Number"]), int(r["Mass Number"])
        mass = strip_unc(r["Relative Atomic Mass"])
        ab = strip_unc(r.get("Isotopic Composition", "")) or "0"
        out.append((z, a, mass, ab, r["Atomic Symbol"]))
    out.sort(key=lambda t: (t[0], t[1]))
    return out


def check(cond, what):
    if not cond:
        sys.exit("gen_tables: check failed: " + what)


def gen_isotopes(isos, out_path):
    check(len(isos) == 3352, "3352 isotopes")
    prev = None
    for z, a, *_ in isos:
        if prev and prev[0] == z:
            check(a == prev[1] + 1, "no gap at Z=%d A=%d" % (z, a))
        prev = (z, a)
    table = [(0, 1, NEUTRON_MASS_U, "1", "n")] + isos
    first, count, main = [0] * 120, [0] * 120, [0] * 120
    count[0] = 1
    for i, (z, a, mass, ab, sym) in enumerate(table):
        if z == 0:
            continue
        if count[z] == 0:
            first[z] = i
            main[z] = i
        count[z] += 1
        if float(ab) > float(table[main[z]][3]):
            main[z] = i
    lines = [
        "// Generated by tools/gen_tables.py; do not edit.",
        "// Source: NIST Atomic Weights and Isotopic Compositions with Relative Atomic",
        "// Masses (J. S. Coursey et al., NIST Physical Measurement Laboratory), all",
        "// isotopes (nist-isotopes.txt): relative atomic masses and representative",
        "// isotopic compositions, uncertainties dropped. Row 0 is the neutron.",
        '#include "control/particles.h"',
        "",
        "namespace kv {",
        "",
        "const kv_isotope kv_isotope_table[kNIsotopes] = {",
    ]
    for z, a, mass, ab, sym in table:
        lines.append('    {%s, %s, %d, %d, "%s"},' % (mass, ab, z, a, sym))
    lines.append("};")
    lines.append("")
    for name, arr in (("kv_isotope_first", first), ("kv_isotope_count", count),
                      ("kv_isotope_main", main)):
        lines.append("const unsigned short %s[kNIsoZ] = {" % name)
        for i in range(0, 120, 12):
            lines.append("    " + ", ".join(str(v) for v in arr[i:i + 12]) + ",")
        lines.append("};")
    lines += ["", "}  // namespace kv", ""]
    write(out_path, lines)


def gen_eltab(elements, isos, out_path):
    by_z = {int(r[0]): r for r in elements}
    check(sorted(by_z) == list(range(1, 101)), "elements 1-100")
    iso_mass = {(z, a): m for z, a, m, _, _ in isos}
    rows = {}
    for z in range(1, 101):
        r = by_z[z]
        sym = r[1].rjust(2)
        if z in FIXED_ROWS:
            _, a, rho, ival, ivg, ivc, x0 = FIXED_ROWS[z]
            rows[z] = (str(z), a, sym, rho, ival, ivg, ivc, x0)
            calc = radiation_length(z, float(a))
            check(abs(calc / float(x0) - 1) < 1e-4,
                  "radiation length of Z=%d: %.5f against %s" % (z, calc, x0))
            continue
        a = r[2]
        rho = "1.0" if z in UNIT_DENSITY_ROWS else r[4]
        ivg = r[6]
        ival = IVAL_FIXED.get(z, ivg)
        ivc = IVALCON_FIXED.get(z, str((Decimal(ivg) * Decimal("1.13")).quantize(
            Decimal("0.1"), rounding=ROUND_HALF_UP)))
        x0 = "6.0" if z >= 93 else "%.6g" % radiation_length(z, float(a))
        rows[z] = (str(z), a, sym, rho, ival, ivg, ivc, x0)
    for k, sym, z, a in ISOTOPE_ROWS:
        e = rows[z]
        rows[k] = (str(z), iso_mass[(z, a)], sym, e[3], e[4], e[5],
                   "19.2" if z == 1 else e[6], e[7])
    for k in (108, 109, 110):
        rows[k] = ("1", "1", "ZZ", "1", "10", "10", "10", "5")
    lines = [
        "// Generated by tools/gen_tables.py; do not edit.",
        "// Sources: atomic masses from NIST Atomic Weights and Isotopic Compositions",
        "// (elements.txt, nist-isotopes.txt; Z 95-100 the longest-lived isotope's mass",
        "// number); densities and mean excitation energies of the NIST ESTAR/PSTAR",
        "// element data (ICRU Report 37) (elements.txt); radiation lengths by the",
        "// complete-screening formula with the Coulomb correction (Tsai, Rev. Mod. Phys.",
        "// 46 (1974) 815) from Z and the atomic mass. Rows 1, 6, 7, 8, 13, 26, 82 and 92",
        "// carry the program's own reference values.",
        '#include "microdhi/eltab.h"',
        "",
        "namespace kv {",
        "",
        "namespace {",
        "struct Row {",
        "  float z, a;",
        "  const char* symb;",
        "  float rho, ival, ivalgas, ivalcon, radlen;",
        "};",
        "// Z, A, symbol, density, I (phase 0), I (gas), I (condensed), radiation length.",
        "constexpr Row kRows[kNElTab] = {",
    ]
    for k in range(1, 111):
        z, a, sym, rho, ival, ivg, ivc, x0 = rows[k]
        lines.append('    {%s, %s, "%s", %s, %s, %s, %s, %s},  // %d' % (
            fnum(z), fnum(a), sym, fnum(rho), fnum(ival), fnum(ivg), fnum(ivc), fnum(x0), k))
    lines += [
        "};",
        "}  // namespace",
        "",
        "ElTab make_eltab() {",
        "  ElTab t;",
        "  for (int k = 1; k <= kNElTab; ++k) {",
        "    const Row& r = kRows[k - 1];",
        "    t.znuc(k) = r.z;",
        "    t.atwei(k) = r.a;",
        "    t.symb(k) = r.symb;",
        "    t.rhoel(k) = r.rho;",
        "    t.ival(k) = r.ival;",
        "    t.ivalgas(k) = r.ivalgas;",
        "    t.ivalcon(k) = r.ivalcon;",
        "    t.radlen(k) = r.radlen;",
        "  }",
        "  return t;",
        "}",
        "",
        "}  // namespace kv",
        "",
    ]
    write(out_path, lines)


def gen_icrutab(elem_dens, materials, out_path):
    dens = {int(r[0]): r[2] for r in elem_dens}
    check(sorted(dens) == list(range(1, 99)), "element densities 1-98")
    mats = {}
    for r in materials:
        mid, rho, nel = int(r[0]), r[3], int(r[7])
        pairs = [(int(r[8 + 2 * i]), r[9 + 2 * i]) for i in range(nel)]
        check(len(r) == 8 + 2 * nel, "material %d has %d pairs" % (mid, nel))
        check(abs(sum(float(w) for _, w in pairs) - 1) < 0.01, "fractions of %d add up" % mid)
        mats[mid] = (r[1], rho, pairs)
    check(sorted(mats) == list(range(99, 279)), "materials 99-278")
    frac, nucl, offset, nels = [], [], [], []
    for mid in range(99, 279):
        offset.append(len(frac) + 1)
        nels.append(len(mats[mid][2]))
        for z, w in mats[mid][2]:
            nucl.append(z)
            frac.append(w)
    check(len(frac) == 633, "633 entries")
    lines = [
        "// Generated by tools/gen_tables.py; do not edit.",
        "// Sources: NIST ESTAR/PSTAR material compositions and densities (ICRU Reports",
        "// 37 and 49): icru-materials.txt (compounds 99-278, elemental mass fractions)",
        "// and icru-element-densities.txt (the elements 1-98).",
        '#include "microdhi/icrutab.h"',
        "",
        "namespace kv {",
        "",
        "namespace {",
        "constexpr float kFrac[633] = {",
    ]
    lines += wrap([fnum(w) for w in frac], 8)
    lines += ["};", "constexpr short kNucl[633] = {"]
    lines += wrap([str(z) for z in nucl], 16)
    lines += ["};", "constexpr short kOffset[180] = {"]
    lines += wrap([str(o) for o in offset], 12)
    lines += ["};", "constexpr short kNel[180] = {"]
    lines += wrap([str(n) for n in nels], 20)
    lines += ["};", "// Densities of materials 1-278, g/cm^3.", "constexpr float kRho[278] = {"]
    lines += wrap([fnum(dens[i]) for i in range(1, 99)] + [fnum(mats[i][1]) for i in range(99, 279)], 6)
    lines += ["};", "constexpr short kGas[29] = {"]
    lines += wrap([str(g) for g in GAS_IDS], 15)
    lines += [
        "};",
        "}  // namespace",
        "",
        "IcruTab make_icrutab() {",
        "  IcruTab t;",
        "  for (int i = 1; i <= 633; ++i) {",
        "    t.icru_frac(i) = kFrac[i - 1];",
        "    t.icru_nucl(i) = kNucl[i - 1];",
        "  }",
        "  for (int k = 1; k <= 180; ++k) {",
        "    t.icru_offset(k) = kOffset[k - 1];",
        "    t.icru_nel(k) = kNel[k - 1];",
        "  }",
        "  for (int id = 1; id <= 278; ++id) t.icru_rrrho(id) = kRho[id - 1];",
        "  for (int i = 1; i <= 29; ++i) t.gas(i) = kGas[i - 1];",
        "  return t;",
        "}",
        "",
        "}  // namespace kv",
        "",
    ]
    write(out_path, lines)


def wrap(items, n):
    return ["    " + ", ".join(items[i:i + n]) + "," for i in range(0, len(items), n)]


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print("wrote", os.path.relpath(path, ROOT))


def data_dir():
    """The --data folder of the command line (the reference data beside the repository)."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "..", "shared", "data"),
                    help="folder of the reference data")
    return ap.parse_args().data


def main():
    d = data_dir()
    isos = read_isotopes(os.path.join(d, "nist-isotopes.txt"))
    gen_isotopes(isos, os.path.join(ROOT, "src", "control", "isotope_data.cpp"))
    gen_eltab(list(data_lines(os.path.join(d, "elements.txt"))), isos,
              os.path.join(ROOT, "src", "microdhi", "eltab_data.cpp"))
    gen_icrutab(list(data_lines(os.path.join(d, "icru-element-densities.txt"))),
                list(data_lines(os.path.join(d, "icru-materials.txt"))),
                os.path.join(ROOT, "src", "microdhi", "icrutab_data.cpp"))


if __name__ == "__main__":
    main()

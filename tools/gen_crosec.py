#!/usr/bin/env python3
"""Generates the compiled-in hadron-nucleus cross-section table.

Writes src/microdhi/crosec_data.cpp: for the ten hadron slots (n, p, pi-,
pi+, anti-n, anti-p, K-, K+, K0, anti-K0) and the twenty target records
(H, D, He, Li, Be, C, N, O, Na, Al, Si, Ca, Fe, Cu, Mo, Cd, Sn, W, Pb, U;
D and Li stay empty) the kinetic energies (MeV), total and inelastic cross
sections (mb).

Sources:
  nucleons and pions on nuclei: the evaluated tables in
    hadron-nucleus-xs/{neutron,proton,piminus,piplus}.txt (Barashenkov);
    Si for pions scaled from Al by (A_Si/A_Al)^(2/3);
  nucleons on hydrogen: closed fits of the pp and np total and elastic
    cross sections (with the high-energy form of the COMPETE fits);
  pions, kaons and antinucleons on hydrogen: the program's own hadron-hadron
    cross sections (the tables and fits of its string model in
    tools/hadron_xs.py: pi p channels, the antiproton-proton channels with
    their Regge fits, the kaon-nucleon fits);
  antinucleons on nuclei: Uzhinsky, Apostolakis, Galoyan et al., Phys. Lett. B
    705 (2011) 235;
  kaons on nuclei: the Glauber-Gribov form of V. M. Grichine, Eur. Phys. J. C 62
    (2009) 399, with the kaon-nucleon totals above.
Run: python3 tools/gen_crosec.py [--data DIR]
"""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Target records: element-table row, Z, atomic mass (the element table's).
RECORDS = [  # record: (row, symbol, Z)
    (1, "H", 1), (101, "D", 1), (2, "He", 2), (3, "Li", 3), (4, "Be", 4), (6, "C", 6),
    (7, "N", 7), (8, "O", 8), (11, "Na", 11), (13, "Al", 13), (14, "Si", 14), (20, "Ca", 20),
    (26, "Fe", 26), (29, "Cu", 29), (42, "Mo", 42), (48, "Cd", 48), (50, "Sn", 50),
    (74, "W", 74), (82, "Pb", 82), (92, "U", 92),
]
EMPTY_RECORDS = (2, 4)
M_N = 0.93827231  # GeV, nucleon mass of the antinucleon fits
M_P = 0.938272
M_NEUT = 0.939565
M_PI = 0.13957
M_K = 0.493677

# Energy grids (MeV) of the records built from formulas.
MESON_GRID = [20, 40, 60, 80, 100, 120, 130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260,
              280, 300, 350, 400, 450, 500, 550, 600, 700, 800, 900, 1000, 2000, 3000, 5000,
              10000, 20000, 50000, 100000, 500000, 1000000]
ANTI_GRID = [10, 14, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300,
             350, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000, 3000, 5000, 7000, 10000,
             20000, 30000, 50000, 70000, 100000, 200000, 300000, 500000, 700000, 1000000]


def tables_module():
    """The element-table generator (atomic masses, shared helpers)."""
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import gen_tables
    return gen_tables


# ---------------------------------------------------------------- hadron-hadron
# The pi p, antiproton-proton and kaon-nucleon values on hydrogen come from the
# string model's own tables and fits (tools/hadron_xs.py, compiled into the
# program by tools/gen_hhxs.py).
sys.path.insert(0, os.path.join(ROOT, "tools"))
from hadron_xs import crint, lagrange3, scrik  # noqa: E402


# ---------------------------------------------------------------- nucleons on H
def nn_on_h(t_mev, np_pair):
    """Total and elastic pp (np_pair False) or np cross section (mb)."""
    m1 = M_NEUT if np_pair else M_P
    m2 = M_P
    t = t_mev / 1000
    p = math.sqrt(t * (t + 2 * m1))
    L = math.log(p)
    el_high = 6 + 20 / ((L - 0.182) ** 2 + 1)
    if p > 10:
        e1 = t + m1
        s = m1 * m1 + m2 * m2 + 2 * m2 * e1
        sm = (m1 + m2 + 2.1206) ** 2
        P, R1, R2 = (34.71, 12.52, -6.66) if np_pair else (34.41, 13.07, -7.394)
        tot = 0.272 * math.log(s / sm) ** 2 + P + R1 * (sm / s) ** 0.4473 + R2 * (sm / s) ** 0.5486
        return tot, el_high
    if not np_pair:
        if p < 0.73:
            v = 23 + 50 * math.log(0.73 / p) ** 3.5
            return v, v
        if p < 1.05:
            x = math.log(p / 0.73)
            return 23 + 40 * x * x, 23 + 20 * x * x
        return 39 + 75 * (p - 1.2) / (p ** 3 + 0.15), el_high
    if p < 0.02:
        v = 4100 + 30 * math.log(1.3 / p) ** 3.6
        return v, v
    if p < 0.8:
        v = 33 + 30 * math.log(p / 1.3) ** 4
        return v, v
    if p < 1.4:
        return 33 + 30 * math.log(p / 0.95) ** 2, 6 + 52 / (math.log(0.511 / p) ** 2 + 1.6)
    return 33.3 + 20.8 * (p * p - 1.35) / (p ** 2.5 + 0.95), el_high


# ---------------------------------------------------------------- antinucleons
def pbar_n(p):
    """Antinucleon-nucleon total cross section (mb) at lab momentum p (GeV/c)."""
    e = math.sqrt(M_N ** 2 + p * p)
    s = 2 * M_N ** 2 + 2 * M_N * e
    b = 11.92 + 0.3036 * math.log(math.sqrt(s) / 20.74) ** 2
    sinf = 36.04 + 0.304 * math.log(s / 33.0625) ** 2
    r0 = math.sqrt(0.40874044 * sinf - b)
    return sinf * (1 + 13.55 * (1 - 4.47 / math.sqrt(s) + 12.38 / s - 12.43 / s ** 1.5) /
                   (math.sqrt(s - 4 * M_N ** 2) * r0 ** 3))


def pbar_nucleus(p, a):
    sig = pbar_n(p) / 10  # fm^2
    if abs(a - 4) < 0.5:
        rt, ri = 2.376, 2.209
    else:
        rt = 1.34 * a ** 0.23 + 1.35 * a ** (-1 / 3)
        ri = 1.31 * a ** 0.22 + 0.90 * a ** (-1 / 3)
    st = 2 * math.pi * rt * rt
    si = math.pi * ri * ri
    return 10 * st * math.log(1 + a * sig / st), 10 * si * math.log(1 + a * sig / si)


# ---------------------------------------------------------------- kaons
# Kaon-nucleon classes of the kaon fits: (on proton, on neutron).
KAON_CLASSES = {7: (2, 4), 8: (1, 3), 9: (3, 1), 10: (4, 2)}  # K-, K+, K0, anti-K0


def kaon_nucleus(t_gev, slot, z, a):
    cp, cn = KAON_CLASSES[slot]
    sig = (z * scrik(t_gev, cp)[0] + (a - z) * scrik(t_gev, cn)[0]) / 10  # fm^2
    r = 1.3 * a ** (1 / 3)
    s = 2 * math.pi * r * r
    x = sig / s
    return 10 * s * math.log(1 + x), 10 * (s / 2.2) * math.log(1 + 2.2 * x)


# ---------------------------------------------------------------- tables
def read_table(path):
    recs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            z, _, e, tot, inel = line.split()
            recs.setdefault(int(z), []).append((float(e), float(tot), float(inel)))
    return recs


# On hydrogen the inelastic cross section is total minus elastic; where the
# elastic fit touches or passes the total (np near 0.8 GeV/c, pi+ p at the
# resonance peak, the K-bar0 p elastic fit at high energy) it is 0.
def build(data_dir):
    gt = tables_module()
    elements = {int(r[0]): r for r in gt.data_lines(os.path.join(data_dir, "elements.txt"))}

    def mass(z):
        return float(gt.FIXED_ROWS[z][1]) if z in gt.FIXED_ROWS else float(elements[z][2])

    tabs = {name: read_table(os.path.join(data_dir, "hadron-nucleus-xs", name + ".txt"))
            for name in ("neutron", "proton", "piminus", "piplus")}
    si_scale = (mass(14) / mass(13)) ** (2 / 3)
    for name in ("piminus", "piplus"):
        tabs[name][14] = [(e, t * si_scale, i * si_scale) for e, t, i in tabs[name][13]]
    table = {}  # (slot, record) -> list of (E, tot, inel)
    for slot in range(1, 11):
        for rec, (row, sym, z) in enumerate(RECORDS, start=1):
            if rec in EMPTY_RECORDS:
                table[slot, rec] = []
                continue
            a = mass(z)
            pts = []
            if slot in (1, 2):
                if z == 1:
                    grid = [0.0] + [e for e, _, _ in tabs["proton"][2]]
                    for e in grid:
                        tot, el = nn_on_h(max(e, grid[1]), slot == 1)
                        pts.append((e, tot, max(tot - el, 0.0)))
                else:
                    pts = list(tabs["neutron" if slot == 1 else "proton"][z])
                    if z == 2:
                        pts.insert(0, (0.0, pts[0][1], pts[0][2]))
            elif slot in (3, 4):
                if z == 1:
                    tch, ech = (3, 4) if slot == 3 else (1, 2)
                    for e in MESON_GRID:
                        tot, el = crint(e / 1000, tch, "meson"), crint(e / 1000, ech, "meson")
                        pts.append((e, tot, max(tot - el, 0.0)))
                else:
                    pts = list(tabs["piminus" if slot == 3 else "piplus"][z])
            elif slot in (5, 6):
                for e in ANTI_GRID:
                    t = e / 1000
                    if z == 1:
                        tot, el = crint(t, 20, "antibaryon"), crint(t, 21, "antibaryon")
                        pts.append((e, tot, max(tot - el, 0.0)))
                    else:
                        p = math.sqrt(t * (t + 2 * M_N))
                        pts.append((e,) + pbar_nucleus(p, a))
            else:
                cp, _ = KAON_CLASSES[slot]
                for e in MESON_GRID:
                    t = e / 1000
                    if z == 1:
                        tot, el = scrik(t, cp)
                        pts.append((e, tot, max(tot - el, 0.0)))
                    else:
                        pts.append((e,) + kaon_nucleus(t, slot, z, a))
            table[slot, rec] = pts
    return table, mass



def check_table(table, mass):
    gt = tables_module()

    def at(slot, rec, e):
        pts = table[slot, rec]
        es = [p[0] for p in pts]
        for i in range(1, len(es) - 1):
            if e <= es[i]:
                break
        i = max(1, min(i, len(es) - 2))
        return tuple(lagrange3(e, es[i - 1:i + 2], [p[k] for p in pts[i - 1:i + 2]]) for k in (1, 2))

    problems = []
    for (slot, rec), pts in table.items():
        if rec in EMPTY_RECORDS:
            continue
        n = len(pts)
        lim = {1: (41, 48), 2: (41, 48), 3: (31, 46), 4: (31, 46), 5: (42, 42), 6: (42, 42)}.get(slot, (31, 46))
        if not lim[0] <= n <= lim[1]:
            problems.append("slot %d record %d: %d points" % (slot, rec, n))
        for e, tot, inel in pts:
            if inel > tot + 1e-9 or inel < 0:
                problems.append("slot %d record %d at %g: inel %g tot %g" % (slot, rec, e, inel, tot))
        es = [p[0] for p in pts]
        if es != sorted(es) or es[-1] != 1e6:
            problems.append("slot %d record %d: grid" % (slot, rec))
    for e in range(100, 201, 5):
        ic = at(2, 6, e)[1]
        io = at(2, 8, e)[1]
        if not 205 <= ic <= 222:
            problems.append("p+C inelastic at %d MeV: %.1f" % (e, ic))
        if not 276 <= io <= 293:
            problems.append("p+O inelastic at %d MeV: %.1f" % (e, io))
    p = 1.0
    tot, inel = pbar_nucleus(p, mass(6))
    if abs(tot - 707) > 7 or abs(inel - 446) > 5:
        problems.append("pbar+C at 1 GeV/c: %.1f %.1f" % (tot, inel))
    tot, inel = kaon_nucleus(1.0, 8, 6, mass(6))
    print("K+ + C at 1 GeV: total %.1f, inelastic %.1f mb" % (tot, inel))
    print("pbar + C at 1 GeV/c: total %.1f, inelastic %.1f mb" % pbar_nucleus(1.0, mass(6)))
    return problems


def fmt(v):
    s = "%.6g" % v
    if "e" not in s and "." not in s:
        s += ".0"
    return s + "f"


def write(table, path):
    lines = [
        "// Generated by tools/gen_crosec.py; do not edit.",
        "// Hadron-nucleus total and inelastic cross sections (mb) against kinetic",
        "// energy (MeV). Sources: V. S. Barashenkov's evaluated nucleon-nucleus and",
        "// pion-nucleus cross sections (JINR P2-89-770; \"Cross Sections of Interactions",
        "// of Particles and Nuclei with Nuclei\", JINR 1993) for n, p, pi-, pi+ on He-U",
        "// (Si for pions scaled from Al by A^(2/3)); pp and np fits with the COMPETE",
        "// high-energy form on hydrogen; the program's own hadron-hadron cross sections",
        "// for pions, kaons and antinucleons on hydrogen; antinucleons on nuclei after",
        "// Uzhinsky, Apostolakis, Galoyan et al., Phys. Lett. B 705 (2011) 235; kaons",
        "// on nuclei by the Glauber-Gribov form of V. M. Grichine, Eur. Phys. J. C 62",
        "// (2009) 399.",
        '#include "microdhi/crosec.h"',
        "",
        "namespace kv {",
        "",
        "namespace {",
        "struct Rec {",
        "  int slot, record, n;",
        "  const float* e;",
        "  const float* tot;",
        "  const float* inel;",
        "};",
        "",
    ]
    names = []
    for (slot, rec), pts in sorted(table.items()):
        if not pts:
            continue
        tag = "s%d_r%d" % (slot, rec)
        names.append((slot, rec, len(pts), tag))
        for col, suffix in ((0, "e"), (1, "t"), (2, "i")):
            vals = [fmt(p[col]) for p in pts]
            lines.append("constexpr float %s_%s[] = {" % (tag, suffix))
            lines += ["    " + ", ".join(vals[i:i + 8]) + "," for i in range(0, len(vals), 8)]
            lines.append("};")
    lines.append("constexpr Rec kRecs[] = {")
    for slot, rec, n, tag in names:
        lines.append("    {%d, %d, %d, %s_e, %s_t, %s_i}," % (slot, rec, n, tag, tag, tag))
    lines += [
        "};",
        "}  // namespace",
        "",
        "void fill_crosec(Arr<\"crosec\", float, 51, 3, 20, 10>& t) {",
        "  t.fill(0.0f);",
        "  for (const Rec& r : kRecs) {",
        "    for (int i = 1; i <= r.n; ++i) {",
        "      t(i, 1, r.record, r.slot) = r.e[i - 1];",
        "      t(i, 2, r.record, r.slot) = r.tot[i - 1];",
        "      t(i, 3, r.record, r.slot) = r.inel[i - 1];",
        "    }",
        "    t(51, 1, r.record, r.slot) = static_cast<float>(r.n);",
        "  }",
        "}",
        "",
        "}  // namespace kv",
        "",
    ]
    tables_module().write(path, lines)


def main():
    gt = tables_module()
    data = gt.data_dir()
    table, mass = build(data)
    problems = check_table(table, mass)
    if problems:
        sys.exit("gen_crosec: checks failed:\n  " + "\n  ".join(problems))
    write(table, os.path.join(ROOT, "src", "microdhi", "crosec_data.cpp"))


if __name__ == "__main__":
    main()

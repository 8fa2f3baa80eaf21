#!/usr/bin/env python3
"""Bounded mutation run of the program over the example working directories.

Each run copies one example (or test fixture), changes its input files at
random (lines deleted, doubled, swapped or cut short; numbers replaced by
edge values such as 0, -1, 1e39, nan or 2^31; characters flipped; cards
added to beam.dat, with the files they name), and runs the program on the
copy with a time limit. A run is a finding when it

  - does not end within the limit (a hang),
  - ends on a signal (a crash),
  - ends with a status outside the README's exit-status table,
  - prints a sanitizer report (with a sanitizer build),
  - or ends with 70, an internal error (listed apart: it may be an input
    error reported as an internal one).

Findings are kept under --out with the mutation log of each, so that any of
them can be run again as `PROGRAM -n N DIR`. The run is reproducible for a
given --seed.

    tools/mutate_inputs.py --program build-debug/kalvento --runs 3000 \\
        --timeout 30 --jobs 6 --out /tmp/mutations
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATUSES = {0, 1, 65, 69, 70, 74, 78}  # the README's exit-status table

SOURCES = [
    "examples/water-proton",
    "examples/carbon-water",
    "examples/ct-water-bone",
    "tests/fixtures/modulator-1d",
    "tests/fixtures/modulator-2d",
]

# Files a run's input may consist of; detect.dat is mutated less often (its
# reader has a stream of its own).
WEIGHTS = {"beam.dat": 5, "geo.dat": 4, "mat.dat": 4, "detect.dat": 1, "ct.hed": 1,
           "ridge.dat": 2, "pins.dat": 2, "p.txt": 2, "beamlets.txt": 2}

EDGE_NUMBERS = [
    "0", "-0", "1", "-1", "2", "-2", "0.0", "1e-300", "-1e-300", "1e-40", "1e-50",
    "1e30", "-1e30", "3.4e38", "1e39", "-1e39", "1e308", "-1e308", "1e309", "1e400",
    "nan", "NaN", "inf", "-inf", "2147483647", "2147483648", "-2147483649",
    "4294967296", "9223372036854775807", "11111111111111111111",
    "99999999999999999999999999", "1e99999999999999999999", "0x10", "010", "1.5",
    "-1.5", "1000", "1001", "999999", "1e-20", "-999", "41", "40", "200", "201",
    "5000", "5001", ".", "-", "+", "e5", "1e", "1d5", "1.0D+03", "3*2", "2*",
]
WORDS = ["", " ", "/", ",", ",,", "OR", "END", "MEDIUM", "xyz", "*", "<", "\t", "'", '"']

BEAM_CARDS = {
    "APCORR": 1, "BEAMDIR": 2, "BEAMDIV": 3, "BEAMPOS": 3, "BEAMSIGMA": 2, "BMODMC": 1,
    "BMODTRANS": 1, "DELTAE": 1, "DEMIN": 1, "EMTRANS": 1, "EXTSPEC": 1, "HIPROJ": 2,
    "JPART0": 1, "MAKELN": 1, "MSCAT": 1, "NEUTRFAST": 1, "NEUTRLCUT": 1, "NEUTRSLOW": 1,
    "NSTAT": 1, "NUCRE": 1, "RNDSEED": 1, "STRAGG": 1, "TMAX0": 2,
}
NUMBER = re.compile(r"[-+]?(\d+\.?\d*|\.\d+)([eEdD][-+]?\d+)?")


def number(rng):
    if rng.random() < 0.6:
        return rng.choice(EDGE_NUMBERS)
    return rng.choice(["%d" % rng.randint(-5, 30), "%.3g" % rng.uniform(-500, 500),
                       "%g" % (10.0 ** rng.uniform(-45, 45))])


def same_width(text, width):
    """text right-aligned in width columns (cut when longer): keeps fixed columns."""
    return text[-width:].rjust(width)


def mutate_text(rng, text, log):
    lines = text.split("\n")
    op = rng.choice(["number", "number", "number", "number", "field", "field", "delete", "double",
                     "swap", "cut", "char", "insert", "word"])
    i = rng.randrange(len(lines)) if lines else 0
    if op in ("number", "field"):
        spots = [(k, m) for k, l in enumerate(lines) for m in NUMBER.finditer(l)]
        if not spots:
            op = "char"
        else:
            k, m = rng.choice(spots)
            new = number(rng)
            if op == "field":
                new = same_width(new, m.end() - m.start())
            lines[k] = lines[k][:m.start()] + new + lines[k][m.end():]
            log.append("line %d: number %r -> %r" % (k + 1, m.group(0), new))
            return "\n".join(lines)
    if op == "delete" and lines:
        log.append("line %d deleted: %r" % (i + 1, lines[i]))
        del lines[i]
    elif op == "double" and lines:
        log.append("line %d doubled" % (i + 1))
        lines.insert(i, lines[i])
    elif op == "swap" and len(lines) > 1:
        j = rng.randrange(len(lines))
        lines[i], lines[j] = lines[j], lines[i]
        log.append("lines %d and %d swapped" % (i + 1, j + 1))
    elif op == "cut":
        n = rng.randrange(len(text) + 1)
        log.append("cut after %d characters" % n)
        return text[:n]
    elif op == "char" and text:
        n = rng.randrange(len(text))
        c = rng.choice("0123456789-+.eE ,/*ax\t\n'")
        log.append("character %d %r -> %r" % (n, text[n], c))
        return text[:n] + c + text[n + 1:]
    elif op == "insert":
        n = rng.randrange(len(text) + 1)
        s = rng.choice([number(rng), rng.choice(WORDS), "x" * rng.choice([1, 80, 5000])])
        log.append("inserted %r at %d" % (s[:40], n))
        return text[:n] + s + text[n:]
    elif op == "word" and lines:
        words = lines[i].split(" ")
        k = rng.randrange(len(words))
        w = rng.choice(WORDS)
        log.append("line %d: word %r -> %r" % (i + 1, words[k], w))
        words[k] = w
        lines[i] = " ".join(words)
    return "\n".join(lines)


def beam_card(rng):
    name = rng.choice(list(BEAM_CARDS))
    n = BEAM_CARDS[name]
    n = max(0, n + rng.choice([0, 0, 0, -1, 1]))
    return name + "".join(" " + number(rng) for _ in range(n))


def add_cards(rng, d, files, log):
    """Cards added to beam.dat, with the files they name."""
    extra = []
    for _ in range(rng.randint(1, 3)):
        kind = rng.random()
        if kind < 0.5:
            extra.append(beam_card(rng))
        elif kind < 0.65:
            lines = ["* parameters"] + ["%s %s" % (rng.choice(["1", "5", "23", "24", "25", "30", "39", "40",
                                                                  number(rng)]), number(rng))
                                        for _ in range(rng.randint(1, 4))]
            files["p.txt"] = "\n".join(lines) + "\n"
            extra.append("USEPARLEV p.txt")
        elif kind < 0.8:
            rows = []
            for _ in range(rng.randint(1, 4)):
                vals = ["%.3f" % rng.uniform(0.05, 0.2), "0", "0", "0.5", "%d" % rng.randint(1, 100)]
                if rng.random() < 0.5:
                    vals[rng.randrange(len(vals))] = number(rng)
                if rng.random() < 0.3:
                    vals.insert(1, number(rng))
                rows.append(" ".join(vals))
            files["beamlets.txt"] = "\n".join(rows) + "\n"
            extra.append("USECBEAM beamlets.txt")
        else:
            zone = rng.choice(["1", "2", "3", "9", "0", "-1", number(rng)])
            mapfile = next((f for f in ("ridge.dat", "pins.dat") if os.path.exists(os.path.join(d, f))), None)
            if mapfile is None:
                files["ridge.dat"] = "0\n0.25 0\n0.5 1\n1.0 0.5\n"
                mapfile = "ridge.dat"
            extra.append("USEBMOD %s %s" % (zone, mapfile))
    log.append("beam.dat cards added: %s" % extra)
    files["beam.dat"] = files.get("beam.dat", "") + "\n".join(extra) + "\n"


def prepare(rng, work):
    src = rng.choice([s for s in SOURCES if os.path.isdir(os.path.join(ROOT, s))])
    d = tempfile.mkdtemp(prefix="run_", dir=work)
    for f in os.listdir(os.path.join(ROOT, src)):
        shutil.copy(os.path.join(ROOT, src, f), d)
    log = ["source: " + src]
    files = {}
    for f in os.listdir(d):
        if f in WEIGHTS:
            with open(os.path.join(d, f), "r", errors="replace") as fh:
                files[f] = fh.read()
    if rng.random() < 0.3:
        add_cards(rng, d, files, log)
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        names = list(files)
        name = rng.choices(names, weights=[WEIGHTS[n] for n in names])[0]
        step = []
        files[name] = mutate_text(rng, files[name], step)
        log.append("%s: %s" % (name, "; ".join(step)))
    for f, text in files.items():
        with open(os.path.join(d, f), "w") as fh:
            fh.write(text)
    with open(os.path.join(d, "MUTATIONS.txt"), "w") as fh:
        fh.write("\n".join(log) + "\n")
    return d, log


def run_one(program, d, nstat, timeout):
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "exitcode=99:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:exitcode=98:print_stacktrace=1")
    t0 = time.time()
    with open(os.path.join(d, "stdout.txt"), "wb") as out, open(os.path.join(d, "stderr.txt"), "wb") as err:
        p = subprocess.Popen([program, "-n", str(nstat), d], stdout=out, stderr=err, env=env,
                             start_new_session=True)
        try:
            status = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            status = "timeout"
    return status, time.time() - t0


def classify(d, status):
    with open(os.path.join(d, "stderr.txt"), "rb") as fh:
        err = fh.read().decode(errors="replace")
    if status == "timeout":
        return "hang"
    if "runtime error:" in err or "Sanitizer" in err:
        return "sanitizer"
    if status < 0:
        return "crash (signal %d)" % -status
    if status not in STATUSES:
        return "status %d outside the table" % status
    if status == 70:
        return "internal error (70)"
    return None


def last_message(d):
    for name in ("stdout.txt", "stderr.txt"):
        with open(os.path.join(d, name), "rb") as fh:
            for line in fh.read().decode(errors="replace").splitlines():
                if line.startswith("*** Error"):
                    return line[:200]
    return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build-debug", "kalvento"))
    ap.add_argument("--runs", type=int, default=1000)
    ap.add_argument("--timeout", type=float, default=30.0, help="seconds per run")
    ap.add_argument("--nstat", type=int, default=5, help="primaries per run")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "kv-mutations"))
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="work_", dir=args.out)
    rng = random.Random(args.seed)
    # Every mutation is drawn up front from the one generator, so that the
    # run does not depend on the order in which the jobs finish.
    plans = [random.Random(rng.getrandbits(64)) for _ in range(args.runs)]

    def one(k):
        d, log = prepare(plans[k], work)
        status, secs = run_one(program, d, args.nstat, args.timeout)
        finding = classify(d, status)
        message = last_message(d)
        if finding:
            keep = os.path.join(args.out, "finding_%05d" % k)
            shutil.rmtree(keep, ignore_errors=True)
            shutil.move(d, keep)
        else:
            shutil.rmtree(d, ignore_errors=True)
        return k, status, secs, finding, log, message

    counts, findings, messages, slowest = {}, [], {}, 0.0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as ex:
        for k, status, secs, finding, log, message in ex.map(one, range(args.runs)):
            counts[status] = counts.get(status, 0) + 1
            slowest = max(slowest, secs)
            if message:
                key = re.sub(r"/\S*/", "", re.sub(r"-?\d[\d.eE+-]*", "#", message))[:90]
                messages[key] = messages.get(key, 0) + 1
            if finding:
                findings.append((k, finding, log))
                print("finding_%05d: %s  [%s]" % (k, finding, " | ".join(log)), flush=True)
    shutil.rmtree(work, ignore_errors=True)
    print("\n%d runs, slowest %.1f s (limit %.0f s)" % (args.runs, slowest, args.timeout))
    for s in sorted(counts, key=str):
        print("  status %-8s %6d" % (s, counts[s]))
    print("most frequent refusals:")
    for key, n in sorted(messages.items(), key=lambda kv: -kv[1])[:25]:
        print("  %5d  %s" % (n, key))
    print("%d findings%s" % (len(findings), (" under " + args.out) if findings else ""))
    return 1 if any(f[1] != "internal error (70)" for f in findings) else 0


if __name__ == "__main__":
    sys.exit(main())

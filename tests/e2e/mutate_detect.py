#!/usr/bin/env python3
"""Mutation run over the example detect.dat files.

Each run copies an example working directory, replaces its detect.dat by a
mutated copy (a number turned into an edge value, a word into another key,
lines dropped, doubled or swapped, bytes of garbage, a cut-off file, ...),
runs the program on it with a time limit and checks the outcome: an exit
status from the README's table (0, 1, 65, 69, 70, 74, 78), no signal, no
time-out, no sanitizer report, and no file written outside the working
directory. Runs are bounded and reproducible: per example, each of a list of
edge lines inserted at the end of each section, then COUNT random mutants
drawn with SEED.

Memory: a mutated geometry may ask for pages the machine can hold but the
test machine should not give; each run is limited to --memory MB of address
space (with a sanitizer build, of allocation size instead), so that such a
run ends with 69 instead of taking the machine's memory.

Not part of `make test` (a full run takes minutes). Usage:

    tests/e2e/mutate_detect.py [--program build/kalvento] [--count 150]
        [--timeout 120] [--seed 1] [--jobs 6] [--memory 3000] [--keep DIR]
"""
import argparse
import concurrent.futures
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
STATUSES = {0, 1, 65, 69, 70, 74, 78}

NUMBERS = ['0', '-0', '1', '-1', '0.5', '1e-30', '1e-320', '1e308', '-1e308', '1e999', 'inf', '-inf',
           'nan', '2147483646', '2147483647', '4294967295', '4294967296', '9.3e18', '1e20', '0x10',
           '012', '08', '1e', '.', '-', '3abc', 'abc', '', '+5', '2,5', '1e-9', '99999']
WORDS = ['geometry', 'output', 'filter', 'quantity', 'filename', 'fileformat', 'format', 'geo',
         'diff1', 'diff2', 'diff1type', 'diff2type', 'variance', 'medium', 'rescale', 'offset',
         'primaries', 'name', 'x', 'y', 'z', 'r', 'zone', 'volume', 'point', 'vector',
         'orientation', 'mesh', 'cyl', 'voxel', 'dddspc', 'all', 'plane', 'none', 'sphsurf',
         'cylsurf', 'sphere', 'dose', 'dlet', 'tlet', 'fluence', 'crossflu', 'letflu', 'spc',
         'petcount', 'trace', 'material', 'nzone', 'rho', 'nkerma', 'neqvdose', 'angle', 'e',
         'enuc', 'let', 'log', 'bogus', 'nprim', 'id', 'a', '<', '<=', '>', '>=', '==', '=', '!=',
         '=<', '<>', '!', '#', '*', '[', ']', ':', 'water', 'bone', 'text', 'bdz', 'csv']
NAMES = ['../up.bdo', '/tmp/kalvento-mutant.bdo', 'sub/x.bdo', '..', '.', 'x', 'x.', '.bdo',
         'geo.dat', 'detect.dat', 'kalvento.log', 'trace.csv', 'a.txt', 'a.bdz', 'same.bdo',
         'temp_AAAAAA', 'x' * 300 + '.bdo']
LINES = ['Geometry mesh', 'Geometry zone', 'Geometry voxel', 'Geometry cyl', 'Output',
         'Filter', 'quantity trace', 'quantity dose', 'zone [1 : 2147483647]', 'zone [0 : 3]',
         'zone 012', 'volume -5', 'volume 0', 'z 0 30 2147483647', 'x -inf inf 1',
         'z 0 1e-30 10', 'x -1e308 1e308 1', 'z 0 1e-20 5', 'z 0 30 2000000000',
         'x 0 1 100000', 'y -1e300 1e300 3', 'r -5 5 5', 'diff1 0 100 5 log', 'diff1 1e-14 1e308 10 log',
         'diff1type bogus', 'e =< 5', 'z != 6', 'medium 999', 'primaries 0', 'rescale abc',
         'filename same.bdo', 'variance', 'name ' + 'n' * 5000]


def tokens(line):
    return [(m.start(), m.end()) for m in re.finditer(r'\S+', line)]


def mutate(text, rnd):
    """One to three mutations of the text."""
    lines = text.split('\n')
    for _ in range(rnd.randint(1, 3)):
        kind = rnd.randrange(11)
        i = rnd.randrange(len(lines)) if lines else 0
        if kind == 0 and lines:  # a number becomes an edge value
            nums = [t for t in tokens(lines[i]) if re.match(r'^[-+.\d]', lines[i][t[0]:t[1]])]
            if nums:
                a, b = rnd.choice(nums)
                lines[i] = lines[i][:a] + rnd.choice(NUMBERS) + lines[i][b:]
        elif kind == 1 and lines:  # a word becomes another word
            ts = tokens(lines[i])
            if ts:
                a, b = rnd.choice(ts)
                lines[i] = lines[i][:a] + rnd.choice(WORDS) + lines[i][b:]
        elif kind == 2 and lines:
            del lines[i]
        elif kind == 3 and lines:
            lines.insert(i, lines[i])
        elif kind == 4 and len(lines) > 1:
            j = rnd.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif kind == 5:
            lines.insert(i, ' ' + rnd.choice(LINES))
        elif kind == 6:  # a file name line
            lines.insert(i, ' filename ' + rnd.choice(NAMES))
        elif kind == 7 and lines:  # a value dropped or doubled
            ts = tokens(lines[i])
            if len(ts) > 1:
                lines[i] = lines[i][:ts[1][0]] if rnd.random() < 0.5 else lines[i] + ' ' + lines[i][ts[1][0]:]
        elif kind == 8:  # bytes of garbage
            junk = bytes(rnd.randrange(256) for _ in range(rnd.randint(1, 64)))
            lines.insert(i, junk.decode('latin-1'))
        elif kind == 9:  # the file cut off
            s = '\n'.join(lines)
            lines = s[:rnd.randrange(len(s) + 1)].split('\n')
        elif kind == 10 and lines:  # case changed
            lines[i] = lines[i].upper() if rnd.random() < 0.5 else lines[i].lower()
    return '\n'.join(lines)


def systematic(text):
    """Each line of LINES inserted at the end of each section of the text."""
    lines = text.rstrip('\n').split('\n')
    heads = [i for i, l in enumerate(lines) if re.match(r'(?i)\s*(geometry|output|filter)\b', l)]
    ends = [h for h in heads[1:]] + [len(lines)]
    return ['\n'.join(lines[:i] + [' ' + extra] + lines[i:]) + '\n' for i in ends for extra in LINES]


def limit_memory(mb, sanitized):
    def apply():
        if not sanitized:
            resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20))
    return apply


def run_one(args, example, n, text):
    work = tempfile.mkdtemp(prefix='kvmut_')
    wd = os.path.join(work, 'wd')
    shutil.copytree(os.path.join(ROOT, 'examples', example), wd)
    with open(os.path.join(wd, 'detect.dat'), 'w', encoding='latin-1') as f:
        f.write(text)
    before = set(os.listdir(work))
    env = dict(os.environ)
    if args.sanitized:
        env['ASAN_OPTIONS'] = 'allocator_may_return_null=1:max_allocation_size_mb=%d' % args.memory
        env['UBSAN_OPTIONS'] = 'print_stacktrace=1'
    verdict, status = None, None
    try:
        p = subprocess.run([args.program, '-s', '-n', '2', wd + '/'], cwd=work, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=args.timeout,
                           preexec_fn=limit_memory(args.memory, args.sanitized))
        status = p.returncode
        err = p.stderr.decode('latin-1')
        if status < 0:
            verdict = 'signal %d' % -status
        elif status not in STATUSES:
            verdict = 'status %d' % status
        elif ('AddressSanitizer' in err and not re.search(r'out-of-memory|allocation-size-too-big', err)) \
                or 'runtime error' in err or 'LeakSanitizer' in err:
            # (the sanitizer's allocator ends a run whose allocation fails
            # itself: the 69 of the plain build)
            verdict = 'sanitizer report'
        elif set(os.listdir(work)) != before:
            verdict = 'wrote outside the working directory'
        elif os.path.exists('/tmp/kalvento-mutant.bdo'):
            verdict = 'wrote an absolute path'
    except subprocess.TimeoutExpired:
        verdict = 'time-out after %d s' % args.timeout
    if verdict and args.keep:
        dest = os.path.join(args.keep, '%s-%04d' % (example, n))
        shutil.rmtree(dest, ignore_errors=True)
        shutil.copytree(wd, dest)
    shutil.rmtree(work, ignore_errors=True)
    return example, n, status, verdict


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--program', default=os.path.join(ROOT, 'build', 'kalvento'))
    ap.add_argument('--count', type=int, default=150, help='mutants per example')
    ap.add_argument('--timeout', type=int, default=120, help='seconds per run')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--jobs', type=int, default=6)
    ap.add_argument('--memory', type=int, default=3000, help='MB per run')
    ap.add_argument('--sanitized', action='store_true', help='the program is a sanitizer build')
    ap.add_argument('--keep', help='copy the working directories of failed runs here')
    ap.add_argument('--random-only', action='store_true',
                    help='leave out the systematic mutants (each edge line ending each section)')
    ap.add_argument('--examples', nargs='*', default=sorted(os.listdir(os.path.join(ROOT, 'examples'))))
    args = ap.parse_args()
    args.program = os.path.abspath(args.program)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    rnd = random.Random(args.seed)
    jobs = []
    for ex in args.examples:
        with open(os.path.join(ROOT, 'examples', ex, 'detect.dat'), encoding='latin-1') as f:
            base = f.read()
        mutants = ([] if args.random_only else systematic(base)) + [mutate(base, rnd) for _ in range(args.count)]
        jobs += [(ex, n, m) for n, m in enumerate(mutants)]
    counts, failures = {}, []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for ex, n, status, verdict in pool.map(lambda j: run_one(args, *j), jobs):
            counts[status] = counts.get(status, 0) + 1
            if verdict:
                failures.append((ex, n, verdict))
                print('FAIL %s #%d: %s' % (ex, n, verdict), flush=True)
    print('runs: %d; exit statuses: %s' % (len(jobs), ', '.join(
        '%s: %d' % (k, v) for k, v in sorted(counts.items(), key=lambda kv: str(kv[0])))))
    print('failures: %d' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

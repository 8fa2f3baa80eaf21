"""Reference Vavilov quantiles on the fit and check grids (cached)."""
import math
import os
import numpy as np
from multiprocessing import Pool
import vavdist
from fitlib import KBANDS


def cheb_nodes(lo, hi, n):
    x = np.cos(np.pi * np.arange(n - 1, -1, -1) / (n - 1))
    return 0.5 * (lo + hi) + 0.5 * (hi - lo) * x


def u_samples(n=36):
    """Deviates of the four bands, evenly spaced in each band's t variable."""
    low = np.exp(-np.linspace(-math.log(0.05), -math.log(1e-6), n))
    mid = np.linspace(0.05, 0.6, n)
    upp = np.linspace(0.6, 0.9, n)
    tail = 1.0 - 0.01 / np.geomspace(0.1, 1000.0, n)
    return np.unique(np.concatenate([low, mid, upp, tail, [0.05, 0.6, 0.9]]))


def _one(args):
    kappa, beta, u = args
    V = vavdist.Vavilov(kappa, beta * beta)
    lam = V.quantile(u)
    return lam, V.pdf(lam), V.residual


def quantile_table(pairs, u, procs=8):
    with Pool(procs) as pool:
        res = pool.map(_one, [(k, b, u) for k, b in pairs], chunksize=1)
    lam = np.array([r[0] for r in res])
    pdf = np.array([r[1] for r in res])
    worst = max(r[2] for r in res)
    return lam, pdf, worst


def fit_grid():
    """(kappa, beta) nodes: 11 per kappa band, 9 in beta over [0, 1]."""
    ks = np.unique(np.concatenate([cheb_nodes(*KBANDS[b], 11) for b in KBANDS]))
    bs = cheb_nodes(0.0, 1.0, 9)
    bs[0] = 0.02  # beta = 0 is not a moving particle; keep the end node near it
    return ks, bs


def load(path, procs=8):
    if os.path.exists(path):
        d = np.load(path)
        return {k: d[k] for k in d.files}
    u = u_samples()
    ks, bs = fit_grid()
    pairs = [(k, b) for k in ks for b in bs]
    lam, pdf, worst = quantile_table(pairs, u, procs)
    # check grid: kappa between the nodes and the agreed test points
    kc = []
    for b in ("0111", "1130", "3010", "1035", "3510"):
        lo, hi = KBANDS[b]
        kc += list(np.geomspace(lo, hi, 6)[1:-1])
    kc = np.unique(np.concatenate([kc, [0.02, 0.1, 0.5, 2.0, 8.0]]))
    bc = np.array([0.1, 0.35, 0.6, 0.85, math.sqrt(0.1), math.sqrt(0.5), math.sqrt(0.9)])
    uc = np.unique(np.concatenate([u_samples(23)[1:-1], [1e-6, 0.99999]]))
    cpairs = [(k, b) for k in kc for b in bc]
    clam, cpdf, cworst = quantile_table(cpairs, uc, procs)
    d = dict(u=u, ks=ks, bs=bs, lam=lam.reshape(len(ks), len(bs), -1),
             pdf=pdf.reshape(len(ks), len(bs), -1), worst=worst,
             uc=uc, kc=kc, bc=bc, clam=clam.reshape(len(kc), len(bc), -1),
             cpdf=cpdf.reshape(len(kc), len(bc), -1), cworst=cworst)
    np.savez(path, **d)
    return d

"""Least-squares fits of the family's rational functions to reference quantiles."""
import numpy as np
from scipy.optimize import least_squares
from fitlib import bands, basis, xmap, tvar, evaluate


def member_data(name, d, which=""):
    (ulo, uhi), (klo, khi), n = bands(name)
    u = d["u" + ("c" if which else "")]
    ks = d["kc" if which else "ks"]
    bs = d["bc" if which else "bs"]
    lam = d["clam" if which else "lam"]
    pdf = d["cpdf" if which else "pdf"]
    ki = np.where((ks >= klo - 1e-12) & (ks <= khi + 1e-12))[0]
    ui = np.where((u >= ulo - 1e-15) & (u <= uhi + 1e-15))[0]
    K, B, U = np.meshgrid(ks[ki], bs, u[ui], indexing="ij")
    L = lam[np.ix_(ki, np.arange(len(bs)), ui)]
    P = pdf[np.ix_(ki, np.arange(len(bs)), ui)]
    return K.ravel(), B.ravel(), U.ravel(), L.ravel(), P.ravel()


def weights(u, pdf):
    """Error of the tail probability, relative to it."""
    return pdf / np.minimum(u, 1.0 - u)


def guard_points(name, n=25):
    """A dense grid of the member's domain on which the denominator must stay
    positive (no pole between the data points)."""
    (ulo, uhi), (klo, khi), _ = bands(name)
    k = np.linspace(klo, khi, n)
    b = np.linspace(0.0, 1.0, 11)
    if name.startswith("v05"):
        u = np.exp(-np.linspace(-np.log(ulo), -np.log(uhi), 4 * n))
    elif name.startswith("v9"):
        u = 1.0 - 0.01 / np.geomspace(0.01 / (1 - ulo), 0.01 / (1 - uhi), 4 * n)
    else:
        u = np.linspace(ulo, uhi, 4 * n)
    K, B, U = np.meshgrid(k, b, u, indexing="ij")
    return K.ravel(), B.ravel(), U.ravel()


def design(name, K, B, U):
    (_, _), kb, n = bands(name)
    phi = np.array(basis(xmap(kb, K), 2.0 * B - 1.0)).T  # (m, 13)
    t = tvar(name.split("_")[0], U)
    return phi, t, n


def fit_member(name, d, iters=12, guard=0.0, ridge=0.0, edge=1.0):
    """Least squares of the weighted error: a linearised start (iterated on
    the denominator), then Levenberg-Marquardt on the error itself."""
    K, B, U, L, P = member_data(name, d)
    phi, t, n = design(name, K, B, U)
    w = weights(U, P)
    # the band's edges weigh more, so that neighbouring members meet there
    (ulo, uhi), _, _ = bands(name)
    w = np.where(np.isclose(U, ulo, rtol=1e-12) | np.isclose(U, uhi, rtol=1e-12), edge * w, w)
    q = np.ones(len(L))
    cols_a = [phi * (t ** k)[:, None] for k in range(n + 1)]
    cols_b = [phi * (t ** k)[:, None] for k in range(1, n + 1)]
    for _ in range(iters):
        M = np.hstack(cols_a + [-L[:, None] * c for c in cols_b]) * (w / q)[:, None]
        sc = np.sqrt((M * M).sum(axis=0)) + 1e-300
        Ms, rhs = M / sc, L * w / q
        if ridge > 0:
            Ms = np.vstack([Ms, ridge * np.eye(Ms.shape[1])])
            rhs = np.concatenate([rhs, np.zeros(Ms.shape[1])])
        p, *_ = np.linalg.lstsq(Ms, rhs, rcond=None)
        coef = (p / sc).reshape(2 * n + 1, 13)
        _, q = evaluate(name, coef, K, B, U)

    GK, GB, GU = guard_points(name)

    def resid(p):
        c = p.reshape(2 * n + 1, 13)
        val, _ = evaluate(name, c, K, B, U)
        r = (val - L) * w
        if guard > 0:
            # keep the denominator away from zero between the data points
            _, den = evaluate(name, c, GK, GB, GU)
            r = np.concatenate([r, guard * np.minimum(den - 0.5, 0.0)])
        return r

    res = least_squares(resid, coef.ravel(), method="lm", x_scale="jac", max_nfev=20000)
    return res.x.reshape(2 * n + 1, 13)


def errors(name, coef, d, which="c", dtype=np.float32):
    """Errors of one member on a reference set, in its own arithmetic."""
    K, B, U, L, P = member_data(name, d, which)
    c = coef.astype(dtype) if dtype == np.float32 else coef
    val, den = evaluate(name, c, K, B, U, dtype)
    val = val.astype(np.float64)
    dl = val - L
    rel = np.abs(dl) * weights(U, P)
    sd = np.sqrt((1.0 - 0.5 * B * B) / K)
    return dict(maxrel=float(rel.max()), maxabs=float(np.abs(dl).max()),
                maxprob=float((np.abs(dl) * P).max()),
                maxsd=float((np.abs(dl) / np.minimum(sd, 1.0)).max()),
                minden=float(np.min(den)))

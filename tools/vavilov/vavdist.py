"""Numerical Vavilov and Landau distributions in double precision.

The Vavilov variable lambda is normalised so that the energy-loss deviation
from the mean is xi*(lambda + 1 + beta^2 - C + ln kappa), C Euler's constant;
it tends to the Landau variable as kappa -> 0.  Its Laplace transform is
exp(kappa*(1 + beta^2*C)) * exp(psi(s)) with
    psi(s) = s ln kappa + (s + beta^2 kappa) (Ein(s/kappa) - C) - kappa exp(-s/kappa),
Ein(z) = int_0^1 (1 - exp(-z t))/t dt.  On the imaginary axis s = i kappa y,
Ein(i y) = Cin(y) + i Si(y), which gives the inversion (Gil-Pelaez)
    F(lambda) = 1/2 + (1/pi) int_0^inf exp(kappa g1(y)) sin(y l1 + kappa g2(y)) / y dy
    g1 = beta^2 Cin(y) + 1 - cos y - y Si(y)
    g2 = y (Cin(y) - C) + sin y + beta^2 Si(y),   l1 = kappa (lambda + ln kappa)
and the density f = (kappa/pi) int_0^inf exp(kappa g1) cos(y l1 + kappa g2) dy.
The Landau distribution (kappa -> 0) is computed independently from
    F(lambda) = 1/2 + (1/pi) int_0^inf exp(-pi y/2) sin(y ln y + lambda y) / y dy.
"""
import math
import numpy as np
from scipy.special import sici

EULER = 0.57721566490153286061
_GLX, _GLW = np.polynomial.legendre.leggauss(16)


def _cin(y):
    """Cin(y) = int_0^y (1 - cos t)/t dt, accurate also for small y."""
    y = np.asarray(y, dtype=float)
    out = np.empty_like(y)
    small = y < 0.5
    ys = y[small]
    # series: sum_{k>=1} (-1)^(k+1) y^(2k) / (2k (2k)!)
    term = np.ones_like(ys)
    acc = np.zeros_like(ys)
    for k in range(1, 12):
        term = term * ys * ys / ((2 * k - 1) * (2 * k))
        acc += (-1) ** (k + 1) * term / (2 * k)
    out[small] = acc
    yl = y[~small]
    out[~small] = EULER + np.log(yl) - sici(yl)[1]
    return out


def _nodes(ymax, h):
    n = max(1, int(math.ceil(ymax / h)))
    h = ymax / n
    left = np.arange(n) * h
    y = (left[:, None] + 0.5 * h * (_GLX[None, :] + 1.0)).ravel()
    w = np.tile(0.5 * h * _GLW, n)
    return y, w


class Vavilov:
    """CDF, density and quantiles of one Vavilov distribution (kappa, beta^2)."""

    def __init__(self, kappa, beta2, tail=36.0):
        self.kappa = float(kappa)
        self.beta2 = float(beta2)
        k = self.kappa
        self.mean = EULER - 1.0 - self.beta2 - math.log(k)
        self.var = (1.0 - 0.5 * self.beta2) / k
        # envelope exp(kappa g1) ~ y^(kappa beta^2) exp(-kappa pi y / 2)
        ymax = 2.0 * tail / (k * math.pi) + 10.0
        self.ymax = ymax
        self._h0 = 0.4
        self._cache = {}

    def _tables(self, rate):
        h = min(self._h0, 0.8 / max(rate, 1e-9))
        key = round(math.log(h), 1)
        if key not in self._cache:
            y, w = _nodes(self.ymax, math.exp(key))
            si, _ = sici(y)
            cin = _cin(y)
            k, b2 = self.kappa, self.beta2
            g1 = b2 * cin + 1.0 - np.cos(y) - y * si
            g2 = y * (cin - EULER) + np.sin(y) + b2 * si
            env = np.exp(k * g1)
            keep = env > 1e-300
            self._cache[key] = (y[keep], w[keep], env[keep], k * g2[keep])
        return self._cache[key]

    def _rate(self, lam):
        k = self.kappa
        l1 = np.abs(k * (np.asarray(lam) + math.log(k)))
        return float(np.max(l1)) + k * (math.log(self.ymax) + 3.0)

    def _integrate(self, lam, kind):
        lam = np.atleast_1d(np.asarray(lam, dtype=float))
        y, w, env, ph = self._tables(self._rate(lam))
        k = self.kappa
        out = np.empty_like(lam)
        for i0 in range(0, lam.size, 32):
            l1 = k * (lam[i0:i0 + 32] + math.log(k))
            arg = y[None, :] * l1[:, None] + ph[None, :]
            if kind == "cdf":
                out[i0:i0 + 32] = 0.5 + (np.sin(arg) @ (w * env / y)) / math.pi
            else:
                out[i0:i0 + 32] = k * (np.cos(arg) @ (w * env)) / math.pi
        return out

    def cdf(self, lam):
        return self._integrate(lam, "cdf")

    def pdf(self, lam):
        return self._integrate(lam, "pdf")

    def quantile(self, u):
        """lambda with F(lambda) = u, by a bracketing grid and Newton steps."""
        u = np.atleast_1d(np.asarray(u, dtype=float))
        sd = math.sqrt(self.var)
        lo = min(-4.0, self.mean - 9.0 * sd)
        while self.cdf([lo])[0] > 0.5 * float(u.min()):
            lo -= 1.0
        hi = max(self.mean + 9.0 * sd, 10.0)
        while 1.0 - self.cdf([hi])[0] > 0.5 * (1.0 - float(u.max())):
            hi = hi * 1.5 + 5.0
        grid = np.linspace(lo, hi, 1200)
        fg = np.maximum.accumulate(self.cdf(grid))
        lam = np.interp(u, fg, grid)
        for _ in range(8):
            f = self.cdf(lam)
            d = self.pdf(lam)
            step = (f - u) / np.maximum(d, 1e-300)
            lam = np.clip(lam - step, lo, hi)
            if np.max(np.abs(step)) < 1e-11 * (1.0 + np.max(np.abs(lam))):
                break
        self.residual = float(np.max(np.abs(self.cdf(lam) - u) / np.minimum(u, 1 - u)))
        return lam


def _landau_nodes():
    """Panels graded towards y = 0, where the integrand has a ln y term."""
    edges = np.concatenate([[0.0], np.geomspace(1e-14, 0.05, 60), np.arange(0.1, 60.0001, 0.05)])
    h = np.diff(edges)
    y = (edges[:-1, None] + 0.5 * h[:, None] * (_GLX[None, :] + 1.0)).ravel()
    w = (0.5 * h[:, None] * _GLW[None, :]).ravel()
    return y, w


def landau_cdf(lam):
    lam = np.atleast_1d(np.asarray(lam, dtype=float))
    y, w = _landau_nodes()
    env = np.exp(-0.5 * math.pi * y) / y
    arg = y[None, :] * (np.log(y)[None, :] + lam[:, None])
    return 0.5 + (np.sin(arg) @ (w * env)) / math.pi


def landau_pdf(lam):
    lam = np.atleast_1d(np.asarray(lam, dtype=float))
    y, w = _landau_nodes()
    env = np.exp(-0.5 * math.pi * y)
    arg = y[None, :] * (np.log(y)[None, :] + lam[:, None])
    return (np.cos(arg) @ (w * env)) / math.pi


def landau_quantile(u):
    u = np.atleast_1d(np.asarray(u, dtype=float))
    grid = np.concatenate([np.linspace(-6, 50, 3000), np.geomspace(50, 2e6, 3000)[1:]])
    fg = np.maximum.accumulate(landau_cdf(grid))
    lam = np.interp(u, fg, grid)
    for _ in range(8):
        lam = lam - (landau_cdf(lam) - u) / landau_pdf(lam)
    return lam

"""Members of the Vavilov quantile family: bands, basis, rational fits."""
import numpy as np

# deviate bands: name prefix -> (u lower, u upper)
UBANDS = {"v05": (1e-6, 0.05), "v0560": (0.05, 0.6), "v6090": (0.6, 0.9),
          "v9099": (0.9, 0.99999), "v90995": (0.9, 0.99999)}
KBANDS = {"0111": (0.01, 0.11), "1130": (0.11, 0.30), "3010": (0.30, 1.0),
          "1035": (1.0, 3.5), "3510": (3.5, 10.0), "0104": (0.01, 0.04),
          "0411": (0.04, 0.11)}
DEG4 = {"v05_1035", "v05_3510", "v90995_0411", "v90995_1130"}
MEMBERS = ([f"v05_{k}" for k in ("0111", "1130", "3010", "1035", "3510")]
           + [f"v0560_{k}" for k in ("0111", "1130", "3010", "1035", "3510")]
           + [f"v6090_{k}" for k in ("0111", "1130", "3010", "1035", "3510")]
           + ["v9099_0104", "v90995_0411"]
           + [f"v90995_{k}" for k in ("1130", "3010", "1035", "3510")])


def bands(name):
    ub, kb = name.split("_")
    return UBANDS[ub], KBANDS[kb], (4 if name in DEG4 else 3)


def tvar(ub, u, dtype=np.float64):
    u = np.asarray(u, dtype=dtype)
    one = dtype(1.0)
    if ub == "v05":
        return -np.log(np.maximum(u, dtype(1e-6)))
    if ub == "v0560":
        return u
    if ub == "v6090":
        return one - u
    return dtype(0.01) / (one - u)


def basis(x, y, dtype=np.float64):
    """The 13 basis functions, in the stated order (float arithmetic of dtype)."""
    x = np.asarray(x, dtype=dtype)
    y = np.asarray(y, dtype=dtype)
    one, two = dtype(1.0), dtype(2.0)
    t2x = two * x * x - one
    t3x = two * x * t2x - x
    t2y = two * y * y - one
    t3y = two * y * t2y - y
    return [np.ones_like(x), x, t2x, t3x, y, t2y, t3y, x * y, t2x * y, t3x * y,
            x * t2y, x * t3y, t2x * t2y]


def xmap(kb, kappa, dtype=np.float64):
    lo, hi = dtype(kb[0]), dtype(kb[1])
    kappa = np.asarray(kappa, dtype=dtype)
    return (dtype(2.0) * kappa - (lo + hi)) / (hi - lo)


def evaluate(name, coef, kappa, beta, u, dtype=np.float64):
    """lambda of one member; with dtype float32 it follows the C++ arithmetic."""
    ub, kb, n = bands(name)
    ubn = name.split("_")[0]
    c = np.asarray(coef, dtype=dtype)
    x = xmap(kb, kappa, dtype)
    y = dtype(2.0) * np.asarray(beta, dtype=dtype) - dtype(1.0)
    phi = basis(x, y, dtype)
    co = []
    for row in c:
        s = row[0] * phi[0]
        for j in range(1, 13):
            s = s + row[j] * phi[j]
        co.append(s)
    t = tvar(ubn, u, dtype)
    a, b = co[:n + 1], co[n + 1:]
    num = a[n]
    for k in range(n - 1, -1, -1):
        num = num * t + a[k]
    den = b[n - 1]
    for k in range(n - 2, -1, -1):
        den = den * t + b[k]
    den = den * t + dtype(1.0)
    return num / den, den

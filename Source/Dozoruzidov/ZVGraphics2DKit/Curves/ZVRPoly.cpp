// The Jenkins-Traub three-stage method for real polynomials (RPOLY). Its work
// arrays and scalars live in one shared state, guarded by a process-wide lock held
// for the whole call and reset at its start, so that a call depends on its input only.
#include <cmath>
#include <mutex>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurveSolvers.h"

namespace vg {

namespace {

constexpr int MaxCoefficients = 50;

struct RPolyState {
  double p[MaxCoefficients] = {}, qp[MaxCoefficients] = {}, k[MaxCoefficients] = {}, qk[MaxCoefficients] = {},
         svk[MaxCoefficients] = {}, pt[MaxCoefficients] = {}, temp[MaxCoefficients] = {};
  double sr = 0, si = 0, u = 0, v = 0, a = 0, b = 0, c = 0, d = 0, a1 = 0, a3 = 0, a7 = 0, e = 0, f = 0, g = 0, h = 0;
  double szr = 0, szi = 0, lzr = 0, lzi = 0;
  double eta = 0, are = 0, mre = 0;
  int n = 0, nn = 0;
};

RPolyState gState;

std::mutex& rpolyLock() {
  static std::mutex lock;
  return lock;
}

// Divides p (nn coefficients) by the quadratic 1, u, v: quotient q, remainder a, b.
void quadsd(int nn, double u, double v, const double* p, double* q, double* a, double* b) {
  *b = p[0];
  q[0] = *b;
  *a = p[1] - (*b) * u;
  q[1] = *a;
  for (int i = 2; i < nn; ++i) {
    double c = p[i] - (*a) * u - (*b) * v;
    q[i] = c;
    *b = *a;
    *a = c;
  }
}

// The scalar quantities of the next K polynomial and the new quadratic; answers the step type.
int calcsc(RPolyState& s) {
  quadsd(s.n, s.u, s.v, s.k, s.qk, &s.c, &s.d);
  if (std::fabs(s.c) <= std::fabs(s.k[s.n - 1] * 100.0 * s.eta) &&
      std::fabs(s.d) <= std::fabs(s.k[s.n - 2] * 100.0 * s.eta)) {
    return 3;  // the quadratic is almost a factor of K
  }
  if (std::fabs(s.d) < std::fabs(s.c)) {
    s.e = s.a / s.c;
    s.f = s.d / s.c;
    s.g = s.u * s.e;
    s.h = s.v * s.b;
    s.a3 = s.a * s.e + (s.h / s.c + s.g) * s.b;
    s.a1 = s.b - s.a * (s.d / s.c);
    s.a7 = s.a + s.g * s.d + s.h * s.f;
    return 1;
  }
  s.e = s.a / s.d;
  s.f = s.c / s.d;
  s.g = s.u * s.b;
  s.h = s.v * s.b;
  s.a3 = (s.a + s.g) * s.e + s.h * (s.b / s.d);
  s.a1 = s.b * s.f - s.a;
  s.a7 = (s.f + s.u) * s.a + s.h;
  return 2;
}

void nextk(RPolyState& s, int type) {
  int n = s.n;
  if (type == 3) {
    s.k[0] = 0;
    s.k[1] = 0;
    for (int i = 2; i < n; ++i) s.k[i] = s.qk[i - 2];
    return;
  }
  double temp = type == 1 ? s.b : s.a;
  if (std::fabs(s.a1) <= std::fabs(temp) * s.eta * 10.0) {
    s.k[0] = 0;
    s.k[1] = -s.a7 * s.qp[0];
    for (int i = 2; i < n; ++i) s.k[i] = s.a3 * s.qk[i - 2] - s.a7 * s.qp[i - 1];
    return;
  }
  s.a7 /= s.a1;
  s.a3 /= s.a1;
  s.k[0] = s.qp[0];
  s.k[1] = s.qp[1] - s.a7 * s.qp[0];
  for (int i = 2; i < n; ++i) s.k[i] = s.a3 * s.qk[i - 2] - s.a7 * s.qp[i - 1] + s.qp[i];
}

void newest(RPolyState& s, int type, double* uu, double* vv) {
  if (type == 3) {
    *uu = 0;
    *vv = 0;
    return;
  }
  double a4, a5;
  if (type == 2) {
    a4 = (s.a + s.g) * s.f + s.h;
    a5 = (s.f + s.u) * s.c + s.v * s.d;
  } else {
    a4 = s.a + s.u * s.b + s.h * s.f;
    a5 = s.c + (s.u + s.v * s.f) * s.d;
  }
  int n = s.n;
  double b1 = -s.k[n - 1] / s.p[n];
  double b2 = -(s.k[n - 2] + b1 * s.p[n - 1]) / s.p[n];
  double c1 = s.v * b2 * s.a1;
  double c2 = b1 * s.a7;
  double c3 = b1 * b1 * s.a3;
  double c4 = c1 - c2 - c3;
  double temp = a5 + b1 * a4 - c4;
  if (temp == 0) {
    *uu = 0;
    *vv = 0;
    return;
  }
  *uu = s.u - (s.u * (c3 + c2) + s.v * (b1 * s.a1 + b2 * s.a7)) / temp;
  *vv = s.v * (1.0 + c4 / temp);
}

// Variable-shift iteration for a quadratic factor; answers the zeros found (0 or 2).
int quadit(RPolyState& s, double uu, double vv) {
  int tried = 0, j = 0;
  double omp = 0, relstp = 0;
  s.u = uu;
  s.v = vv;
  for (;;) {
    quad(1.0, s.u, s.v, &s.szr, &s.szi, &s.lzr, &s.lzi);
    // Real zeros of quite different moduli: not a quadratic factor.
    if (std::fabs(std::fabs(s.szr) - std::fabs(s.lzr)) > 0.01 * std::fabs(s.lzr)) return 0;
    quadsd(s.nn, s.u, s.v, s.p, s.qp, &s.a, &s.b);
    double mp = std::fabs(s.a - s.szr * s.b) + std::fabs(s.szi * s.b);
    // A rigorous bound on the rounding error of evaluating p.
    double zm = std::sqrt(std::fabs(s.v));
    double ee = 2.0 * std::fabs(s.qp[0]);
    double t = -s.szr * s.b;
    for (int i = 1; i < s.n; ++i) ee = ee * zm + std::fabs(s.qp[i]);
    ee = ee * zm + std::fabs(s.a + t);
    ee *= (5.0 * s.mre + 4.0 * s.are);
    ee = ee - (5.0 * s.mre + 2.0 * s.are) * (std::fabs(s.a + t) + std::fabs(s.b)) * zm + 2.0 * s.are * std::fabs(t);
    if (mp <= 20.0 * ee) return 2;
    ++j;
    if (j > 20) return 0;
    if (j >= 2 && !(relstp > 0.01 || mp < omp || tried)) {
      // A cluster stalls the convergence: five fixed-shift steps near it.
      if (relstp < s.eta) relstp = s.eta;
      relstp = std::sqrt(relstp);
      s.u = s.u - s.u * relstp;
      s.v = s.v + s.v * relstp;
      quadsd(s.nn, s.u, s.v, s.p, s.qp, &s.a, &s.b);
      for (int i = 0; i < 5; ++i) nextk(s, calcsc(s));
      tried = 1;
      j = 0;
    }
    omp = mp;
    nextk(s, calcsc(s));
    double ui = 0, vi = 0;
    newest(s, calcsc(s), &ui, &vi);
    if (vi == 0) return 0;
    relstp = std::fabs((vi - s.v) / vi);
    s.u = ui;
    s.v = vi;
  }
}

// Variable-shift iteration for a real zero; answers the zeros found (0 or 1) and sets
// *cluster when a cluster of zeros near the real axis calls for the quadratic iteration.
int realit(RPolyState& s, double* sss, bool* cluster) {
  double t = 0, omp = 0;
  double x = *sss;
  *cluster = false;
  int j = 0;
  for (;;) {
    double pv = s.p[0];
    s.qp[0] = pv;
    for (int i = 1; i < s.nn; ++i) {
      pv = pv * x + s.p[i];
      s.qp[i] = pv;
    }
    double mp = std::fabs(pv);
    double ms = std::fabs(x);
    double ee = (s.mre / (s.are + s.mre)) * std::fabs(s.qp[0]);
    for (int i = 1; i < s.nn; ++i) ee = ee * ms + std::fabs(s.qp[i]);
    if (mp <= 20.0 * ((s.are + s.mre) * ee - s.mre * mp)) {
      s.szr = x;
      s.szi = 0;
      return 1;
    }
    ++j;
    if (j > 10) return 0;
    if (j >= 2 && !(std::fabs(t) > 0.001 * std::fabs(x - t) || mp < omp)) {
      *cluster = true;
      *sss = x;
      return 0;
    }
    omp = mp;
    double kv = s.k[0];
    s.qk[0] = kv;
    for (int i = 1; i < s.n; ++i) {
      kv = kv * x + s.k[i];
      s.qk[i] = kv;
    }
    if (std::fabs(kv) <= std::fabs(s.k[s.n - 1]) * 10.0 * s.eta) {
      s.k[0] = 0;
      for (int i = 1; i < s.n; ++i) s.k[i] = s.qk[i - 1];
    } else {
      t = -pv / kv;
      s.k[0] = s.qp[0];
      for (int i = 1; i < s.n; ++i) s.k[i] = t * s.qk[i - 1] + s.qp[i];
    }
    kv = s.k[0];
    for (int i = 1; i < s.n; ++i) kv = kv * x + s.k[i];
    t = 0;
    if (std::fabs(kv) > std::fabs(s.k[s.n - 1]) * 10.0 * s.eta) t = -pv / kv;
    x += t;
  }
}

// Fixed-shift stage: l2 steps, moving on to a variable-shift iteration when the
// estimates converge; answers the zeros found (0, 1 or 2).
int fxshfr(RPolyState& s, int l2) {
  double betav = 0.25, betas = 0.25;
  double oss = s.sr, ovv = s.v, otv = 0, ots = 0;
  quadsd(s.nn, s.u, s.v, s.p, s.qp, &s.a, &s.b);
  int type = calcsc(s);
  for (int j = 0; j < l2; ++j) {
    nextk(s, type);
    type = calcsc(s);
    double ui = 0, vi = 0;
    newest(s, type, &ui, &vi);
    double vv = vi;
    double ss = 0;
    if (s.k[s.n - 1] != 0) ss = -s.p[s.n] / s.k[s.n - 1];
    double tv = 1, ts = 1;
    if (j != 0 && type != 3) {
      if (vv != 0) tv = std::fabs((vv - ovv) / vv);
      if (ss != 0) ts = std::fabs((ss - oss) / ss);
      double tvv = tv < otv ? tv * otv : 1;
      double tss = ts < ots ? ts * ots : 1;
      bool vpass = tvv < betav, spass = tss < betas;
      if (spass || vpass) {
        double svu = s.u, svv = s.v;
        for (int i = 0; i < s.n; ++i) s.svk[i] = s.k[i];
        double x = ss;
        bool vtry = false, stry = false;
        // 0: quadratic iteration, 1: linear iteration, 2: restore and go on.
        int next = ((spass && !vpass) || tss < tvv) ? 1 : 0;
        for (;;) {
          if (next == 0) {
            int nz = quadit(s, ui, vi);
            if (nz > 0) return nz;
            vtry = true;
            betav *= 0.25;
            if (stry || !spass) {
              next = 2;
            } else {
              for (int i = 0; i < s.n; ++i) s.k[i] = s.svk[i];
              next = 1;
            }
          } else if (next == 1) {
            bool cluster = false;
            int nz = realit(s, &x, &cluster);
            if (nz > 0) return nz;
            stry = true;
            betas *= 0.25;
            if (cluster) {
              // An almost double real zero: try the quadratic iteration.
              ui = -(x + x);
              vi = x * x;
              next = 0;
            } else {
              next = 2;
            }
          } else {
            s.u = svu;
            s.v = svv;
            for (int i = 0; i < s.n; ++i) s.k[i] = s.svk[i];
            if (vpass && !vtry) {
              next = 0;
              continue;
            }
            quadsd(s.nn, s.u, s.v, s.p, s.qp, &s.a, &s.b);
            type = calcsc(s);
            break;
          }
        }
      }
    }
    ovv = vv;
    oss = ss;
    otv = tv;
    ots = ts;
  }
  return 0;
}

// The coefficients start with a non-zero leading one; roots at the origin are listed first.
int solve(RPolyState& s, const double* op, int degree, double* zeror, double* zeroi) {
  const double base = 2, infin = 3.4e38, smalno = 1.2e-38;
  s.eta = 2.22e-16;
  s.are = s.eta;
  s.mre = s.eta;
  const double lo = smalno / s.eta;
  // The shift starts at 45 degrees and turns by 94 degrees after each failed shift.
  double xx = 0.70710678, yy = -xx;
  const double rot = 94.0 * 0.017453293;
  const double cosr = std::cos(rot), sinr = std::sin(rot);

  s.n = degree;
  s.nn = s.n + 1;
  while (s.n > 0 && op[s.nn - 1] == 0) {
    int j = degree - s.n;
    zeror[j] = 0;
    zeroi[j] = 0;
    --s.nn;
    --s.n;
  }
  if (s.n < 1) return degree;
  if (s.n >= MaxCoefficients) return -1;
  for (int i = 0; i < s.nn; ++i) s.p[i] = op[i];

  for (;;) {
    if (s.n == 1) {
      zeror[degree - 1] = -s.p[1] / s.p[0];
      zeroi[degree - 1] = 0;
      return degree;
    }
    if (s.n == 2) {
      quad(s.p[0], s.p[1], s.p[2], &zeror[degree - 2], &zeroi[degree - 2], &zeror[degree - 1], &zeroi[degree - 1]);
      return degree;
    }
    // Scale when there are very large or very small coefficients.
    double max = 0, min = infin;
    for (int i = 0; i < s.nn; ++i) {
      double x = std::fabs(s.p[i]);
      if (x > max) max = x;
      if (x != 0 && x < min) min = x;
    }
    double sc = lo / min;
    bool scale = sc > 1 ? !(infin / sc < max) : max >= 10;
    if (scale) {
      if (sc == 0) sc = smalno;
      int l = int(std::log(sc) / std::log(base) + 0.5);
      double factor = std::pow(base, l);
      if (factor != 1) {
        for (int i = 0; i < s.nn; ++i) s.p[i] *= factor;
      }
    }
    // A lower bound on the moduli of the zeros.
    int n = s.n;
    for (int i = 0; i < s.nn; ++i) s.pt[i] = std::fabs(s.p[i]);
    s.pt[n] = -s.pt[n];
    double x = std::exp((std::log(-s.pt[n]) - std::log(s.pt[0])) / double(n));
    if (s.pt[n - 1] != 0) {
      double xm = -s.pt[n] / s.pt[n - 1];
      if (xm < x) x = xm;
    }
    for (;;) {
      double xm = x * 0.1;
      double ff = s.pt[0];
      for (int i = 1; i < s.nn; ++i) ff = ff * xm + s.pt[i];
      if (ff <= 0 || !(xm > 0)) break;
      x = xm;
    }
    double dx = x;
    for (int iteration = 0; std::fabs(dx / x) > 0.005 && iteration < 100; ++iteration) {
      double ff = s.pt[0], df = ff;
      for (int i = 1; i < n; ++i) {
        ff = ff * x + s.pt[i];
        df = df * x + ff;
      }
      ff = ff * x + s.pt[n];
      dx = ff / df;
      x -= dx;
    }
    double bnd = x;

    // The derivative as the first K polynomial, then five steps without a shift.
    int nm1 = n - 1;
    for (int i = 1; i < n; ++i) s.k[i] = double(n - i) * s.p[i] / double(n);
    s.k[0] = s.p[0];
    double aa = s.p[n], bb = s.p[n - 1];
    bool zerok = s.k[n - 1] == 0;
    for (int jj = 0; jj < 5; ++jj) {
      double cc = s.k[n - 1];
      if (!zerok) {
        double t = -aa / cc;
        for (int i = 0; i < nm1; ++i) {
          int j = n - i - 1;
          s.k[j] = t * s.k[j - 1] + s.p[j];
        }
        s.k[0] = s.p[0];
        zerok = std::fabs(s.k[n - 1]) <= std::fabs(bb) * s.eta * 10.0;
      } else {
        for (int i = 0; i < nm1; ++i) {
          int j = n - i - 1;
          s.k[j] = s.k[j - 1];
        }
        s.k[0] = 0;
        zerok = s.k[n - 1] == 0;
      }
    }
    for (int i = 0; i < n; ++i) s.temp[i] = s.k[i];

    bool found = false;
    for (int cnt = 0; cnt < 20 && !found; ++cnt) {
      double xxx = cosr * xx - sinr * yy;
      yy = sinr * xx + cosr * yy;
      xx = xxx;
      s.sr = bnd * xx;
      s.si = bnd * yy;
      s.u = -2.0 * s.sr;
      s.v = bnd;
      int nz = fxshfr(s, 20 * (cnt + 1));
      if (nz != 0) {
        // Deflate and store the zero or zeros found.
        int j = degree - s.n;
        zeror[j] = s.szr;
        zeroi[j] = s.szi;
        s.nn -= nz;
        s.n = s.nn - 1;
        for (int i = 0; i < s.nn; ++i) s.p[i] = s.qp[i];
        if (nz != 1) {
          zeror[j + 1] = s.lzr;
          zeroi[j + 1] = s.lzi;
        }
        found = true;
      } else {
        for (int i = 0; i < n; ++i) s.k[i] = s.temp[i];
      }
    }
    if (!found) return degree - s.n;
  }
}

}  // namespace

void quad(double a, double b1, double c, double* sr, double* si, double* lr, double* li) {
  if (a == 0) {
    *sr = b1 != 0 ? -c / b1 : 0;
    *lr = 0;
    *si = 0;
    *li = 0;
    return;
  }
  if (c == 0) {
    *sr = 0;
    *lr = -b1 / a;
    *si = 0;
    *li = 0;
    return;
  }
  // The discriminant, computed without overflow.
  double b = b1 / 2.0, d, e;
  if (std::fabs(b) < std::fabs(c)) {
    e = c < 0 ? -a : a;
    e = b * (b / std::fabs(c)) - e;
    d = std::sqrt(std::fabs(e)) * std::sqrt(std::fabs(c));
  } else {
    e = 1.0 - (a / b) * (c / b);
    d = std::sqrt(std::fabs(e)) * std::fabs(b);
  }
  if (e < 0) {
    *sr = -b / a;
    *lr = *sr;
    *si = std::fabs(d / a);
    *li = -(*si);
    return;
  }
  if (b >= 0) d = -d;
  *lr = (-b + d) / a;
  *sr = *lr != 0 ? (c / *lr) / a : 0;
  *si = 0;
  *li = 0;
}

int rpoly(const double* coefficients, int degree, double* realParts, double* imaginaryParts) {
  if (!coefficients || degree < 0 || !realParts || !imaginaryParts) return -1;
  // Leading zeros lower the degree.
  while (degree >= 0 && coefficients[0] == 0) {
    ++coefficients;
    --degree;
  }
  if (degree < 0) return -1;
  if (degree == 0) return 0;
  std::lock_guard<std::mutex> guard(rpolyLock());
  gState = RPolyState{};
  return solve(gState, coefficients, degree, realParts, imaginaryParts);
}

}  // namespace vg

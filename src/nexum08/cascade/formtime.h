// Formation times of collision products, and the formation and time
// histograms of the cascade, which nothing reads: their fills do nothing.
#pragma once

namespace kv {

// Formation time tau (fm/c) of the product in memory slot k of a collision
// with np products above the m entries: 0 for a two-body final state, an
// absorption, eta or strangeness production and an elastic string-model
// collision; otherwise gamma hbar c / mu with mu the baryon or meson
// formation scale (the baryon one also for slot m + 2). Takes one unused
// draw on that branch.
void tmatur(const int& np, const int& k, const int& m, double& tau);
// The fixed formation factor.
double fxtmat();
// Clears w(1..3) and gives the proper-time factor f of memory entry k.
void kinemr(const int& k, double* w, double& f);

void htforl(const int& k, const double& tau);
void htforp(const int& k, const double& x, const double& f);
void dhist3(const double& x, const double& xmin, const double& xmax, const double& dx, double* rx,
            const int& n, const int& m, const double& w, const int& j);
void tevolv(const double& e, const double& t, const int& kf);
// The histogram fill of the in-nucleus collision stage.
void dhist4(const double& x, const double& xmin, const double& xmax, const double& dx, double* rx,
            const int& na, const int& nb, const int& nc, const double& w, const int& ia,
            const int& ib);

}  // namespace kv

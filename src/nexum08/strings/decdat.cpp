#include "nexum08/strings/decdat.h"

namespace kv {

namespace {

struct Row {
  int parent;
  float cbr;
  int p[5];
};

// The modes of the hadrons of u, d and s quarks, the only flavours the
// fragmentation of this system makes: rows 1-32 and 151-170.
constexpr Row kMesons[] = {
    {110, 0.9885f, {10, 10}},          {110, 1.0f, {10, 12, -12}},
    {220, 0.38f, {10, 10}},            {220, 0.71f, {110, 110, 110}},
    {220, 0.946f, {120, -120, 110}},   {220, 0.995f, {120, -120, 10}},
    {220, 1.0f, {10, 12, -12}},        {330, 0.441f, {220, 120, -120}},
    {330, 0.661f, {220, 110, 110}},    {330, 0.959f, {111, 10}},
    {330, 0.98f, {221, 10}},           {330, 1.0f, {10, 10}},
    {121, 1.0f, {120, 110}},           {111, 0.99989f, {120, -120}},
    {111, 0.99993f, {12, -12}},        {111, 1.0f, {14, -14}},
    {221, 0.899f, {120, -120, 110}},   {221, 0.912f, {120, -120}},
    {221, 0.99992f, {110, 10}},        {221, 1.0f, {12, -12}},
    {331, 0.486f, {130, -130}},        {331, 0.837f, {20, -20}},
    {331, 0.984f, {120, -120, 110}},   {331, 0.99944f, {220, 10}},
    {331, 0.99975f, {12, -12}},        {331, 1.0f, {14, -14}},
    {230, 0.5f, {20}},                 {230, 1.0f, {-20}},
    {131, 0.6667f, {230, 120}},        {131, 1.0f, {130, 110}},
    {231, 0.6667f, {130, -120}},       {231, 1.0f, {230, 110}},
};
constexpr Row kBaryons[] = {
    {1230, 1.0f, {2130, 10}},   {1111, 1.0f, {1120, 120}},    {1121, 0.6667f, {1120, 110}},
    {1121, 1.0f, {1220, 120}},  {1221, 0.6667f, {1220, 110}}, {1221, 1.0f, {1120, -120}},
    {2221, 1.0f, {1220, -120}}, {1131, 0.88f, {2130, 120}},   {1131, 0.94f, {1130, 110}},
    {1131, 1.0f, {1230, 120}},  {1231, 0.88f, {2130, 110}},   {1231, 0.94f, {1130, -120}},
    {1231, 1.0f, {2230, 120}},  {2231, 0.88f, {2130, -120}},  {2231, 0.94f, {1230, -120}},
    {2231, 1.0f, {2230, 110}},  {1331, 0.6667f, {2330, 120}}, {1331, 1.0f, {1330, 110}},
    {2331, 0.6667f, {1330, -120}}, {2331, 1.0f, {2330, 110}},
};

// The heavy-flavour parents and the tau, with their number of rows. No hadron
// with a c or b quark reaches the string model, so these rows keep only
// their place (ratio 1, no products, so that the row numbers are those of
// the full table) and setdky leaves such a parent stable.
struct Held {
  int parent, rows;
};
constexpr Held kCharmBottom[] = {
    {240, 20}, {140, 26}, {340, 28}, {241, 3}, {141, 2}, {341, 1}, {150, 5}, {250, 6},
    {350, 6},  {160, 5},  {260, 5},  {360, 5}, {151, 1}, {251, 1}, {351, 1}, {161, 1},
    {261, 1},  {361, 1}};
constexpr Held kTauAndHeavyBaryons[] = {
    {16, 7},    {2140, 39}, {1140, 1},  {1240, 1},  {2240, 1},  {1340, 28}, {3140, 28},
    {2340, 27}, {3240, 39}, {3340, 28}, {1141, 1},  {1241, 1},  {2241, 1},  {1341, 2},
    {2341, 2},  {3341, 1},  {1150, 5},  {1250, 5},  {2250, 5},  {2150, 5},  {1350, 5},
    {2350, 5},  {3350, 5},  {1160, 5},  {1260, 5},  {2260, 5},  {2160, 5},  {1360, 5},
    {2360, 5},  {3360, 5},  {1151, 1},  {1251, 1},  {2251, 1},  {1351, 1},  {2351, 1},
    {3351, 1},  {1161, 1},  {1261, 1},  {2261, 1},  {1361, 1},  {2361, 1},  {3361, 1}};

}  // namespace

DecDat make_decdat() {
  DecDat d;
  int n = 0;
  auto put = [&d, &n](const Row& r) {
    ++n;
    d.parent(n) = r.parent;
    d.cbr(n) = static_cast<double>(r.cbr);
    for (int k = 0; k < 5; ++k) d.mode(k + 1, n) = r.p[k];
  };
  auto hold = [&put](const Held& h) {
    for (int k = 0; k < h.rows; ++k) put({h.parent, 1.0f, {}});
  };
  for (const Row& r : kMesons) put(r);
  for (const Held& h : kCharmBottom) hold(h);
  for (const Row& r : kBaryons) put(r);
  for (const Held& h : kTauAndHeavyBaryons) hold(h);
  return d;  // row n + 1 = 460 and the rest stay 0: parent 0 ends the data
}

}  // namespace kv

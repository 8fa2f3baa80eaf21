/*
 * Writes an estimator's pages as a plain-text table and appends step records to a comma-separated
 * trace file. The table opens with lines marked # that give version, time, axes and page units.
 * Two layouts follow from there: one row per spatial bin with the pages side by side or, as soon
 * as one page has differential bins, one row per page and differential bin. Both take their
 * numbers from the same value lookup and list the bins with z running fastest, although x runs
 * fastest in memory. Tracing works apart from the table and keeps one flag between calls.
 */
#include "scoring/score_txt.h"

#include <ctime>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "control/cmdline.h"
#include "scoring/score_api.h"

namespace kv {

namespace {

// Shared by the whole process, not kept per estimator: the column line goes to the trace file of
// the first step recorded after the start or a reset.
bool trace_header = true;

// Midpoint of bin i along axis k: bounds 0 and 10 with 5 bins give 0 + 2.5 * 10 / 5 = 5 for bin 2.
// nbins[k] must not be 0; the loops that lead here run over existing bins only.
double centre(const Geo& g, int k, std::uint32_t i) {
  return g.lower[k] + (i + 0.5) * (g.upper[k] - g.lower[k]) / g.nbins[k];
}

}  // namespace

std::string score_local_time() {
  char buf[80];
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's tm, whereas localtime would hand back a buffer shared with
  // other calls.
  localtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &tm);
  return buf;
}

void kv_model_trace_reset() { trace_header = true; }

int _save_txt(std::FILE* fp, const Est& e, std::uint64_t nprim) {
  const Geo& g = *e.geo;
  const std::uint32_t nx = g.nbins[0], ny = g.nbins[1], nz = g.nbins[2];
  // Widened before multiplying: 2000 bins on each of three axes make 8e9, which would wrap in 32
  // bits. An axis with 0 bins makes E 0, and then no data rows are written.
  const std::uint64_t E = static_cast<std::uint64_t>(nx) * ny * nz;
  // A zone geometry has more elements than grid bins: one block per zone.
  const std::uint64_t blocks = E ? (g.elements + E - 1) / E : 0;
  kv_fout(fp, "# KALVENTO version %s   Build: %s\n", kv_version_text, kv_build_date().c_str());
  kv_fout(fp, "# Calculated %s\n", score_local_time().c_str());
  kv_fout(fp, "# Columns are:\n");
  kv_fout(fp, "#");
  const char* axes[3] = {" X [%s]\n", " Y [%s]\n", " Z [%s]\n"};
  for (int k = 0; k < 3; ++k)
    if (g.nbins[k] > 1) kv_fout(fp, axes[k], unit_string(g.unit[k]).c_str());
  for (std::size_t p = 0; p < e.pages.size(); ++p) {
    const Pag& pg = *e.pages[p];
    kv_fout(fp, "# Page(%lu) is of type: >%i< [%s]\n", static_cast<unsigned long>(p),
                 static_cast<int>(pg.quantity), units_slash(pg.unit, pg.unit1, pg.unit2).c_str());
  }
  kv_fout(fp, "#\n");
  kv_fout(fp, "#");
  const char* names[3] = {" X", " Y", " Z"};
  for (int k = 0; k < 3; ++k)
    if (g.nbins[k] > 1) kv_fout(fp, "%s", names[k]);
  bool diff = false;
  for (const auto& p : e.pages) diff = diff || p->nbins1 > 1 || p->nbins2 > 1;

  auto value = [&](const Pag& pg, std::uint64_t i, bool per_primary) {
    // An index past the end of the page's data counts as a sum of 0, so a short or empty array
    // still yields a row.
    const double sum = i < pg.data.size() ? pg.data[i] : 0;
    // A normalised page prints a ratio of two sums, whatever per_primary says: sum 6, rescale 2, n
    // 3 and offset 0 give 4. A zero or absent n leaves just the offset instead of dividing by 0.
    if (pg.normalised) {
      const double n = i < pg.data2.size() ? pg.data2[i] : 0;
      return n == 0 ? pg.offset : pg.offset + sum * pg.rescale / n;
    }
    if (!per_primary) return pg.offset + sum * pg.rescale;
    if (nprim == 0) return pg.offset;
    // With sum 50, rescale 1, offset 0, nprim 1000 and e.primaries 1e6 this gives 50 / 1000 * 1e6
    // = 50000.
    return pg.offset + sum * pg.rescale / static_cast<double>(nprim) * e.primaries;
  };
  // Axes with a single bin get no coordinate, which matches the axis names left out of the header
  // lines.
  auto centres = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    if (nx != 1) kv_fout(fp, " %e", centre(g, 0, x));
    if (ny != 1) kv_fout(fp, " %e", centre(g, 1, y));
    if (nz != 1) kv_fout(fp, " %e", centre(g, 2, z));
  };

  if (!diff) {
    for (std::size_t p = 0; p < e.pages.size(); ++p)
      kv_fout(fp, " Page(%lu)", static_cast<unsigned long>(p));
    kv_fout(fp, "\n");
    for (std::uint64_t b = 0; b < blocks; ++b)
      for (std::uint32_t x = 0; x < nx; ++x)
        for (std::uint32_t y = 0; y < ny; ++y)
          for (std::uint32_t z = 0; z < nz; ++z) {
            // With 2 x 3 x 4 bins E is 24, and bin (1, 2, 3) of block 1 lies at 24 + 1 + 2*2 + 6*3
            // = 47.
            const std::uint64_t s = b * E + x + static_cast<std::uint64_t>(nx) * y +
                                    static_cast<std::uint64_t>(nx) * ny * z;
            centres(x, y, z);
            for (const auto& p : e.pages) kv_fout(fp, " %e", value(*p, s, true));
            kv_fout(fp, "\n");
          }
    return 1;
  }
  kv_fout(fp, " Page()");
  kv_fout(fp, " Diff1(bin#)");
  kv_fout(fp, " Diff2(bin#)");
  kv_fout(fp, " Data\n");
  for (std::uint64_t b = 0; b < blocks; ++b)
    for (std::uint32_t x = 0; x < nx; ++x)
      for (std::uint32_t y = 0; y < ny; ++y)
        for (std::uint32_t z = 0; z < nz; ++z) {
          const std::uint64_t s = b * E + x + static_cast<std::uint64_t>(nx) * y +
                                  static_cast<std::uint64_t>(nx) * ny * z;
          for (std::size_t p = 0; p < e.pages.size(); ++p) {
            const Pag& pg = *e.pages[p];
            for (std::int64_t i = 0; i < pg.nbins1; ++i)
              for (std::int64_t n = 0; n < pg.nbins2; ++n) {
                centres(x, y, z);
                if (e.pages.size() > 1) kv_fout(fp, " %lu", static_cast<unsigned long>(p));
                if (pg.nbins1 > 1) kv_fout(fp, " %lu", static_cast<unsigned long>(i));
                if (pg.nbins2 > 1) kv_fout(fp, " %lu", static_cast<unsigned long>(n));
                // Each differential bin owns a run of g.elements values, with the first dimension
                // running fastest: nbins1 = 4, i = 1, n = 2 and 24 elements give (2*4 + 1)*24 + s
                // = 216 + s.
                const std::uint64_t idx =
                    static_cast<std::uint64_t>(n * pg.nbins1 + i) * g.elements + s;
                kv_fout(fp, " %e\n", value(pg, idx, false));
              }
          }
        }
  return 1;
}

void kv_model_trace(Est& e, const ScrStep& s, const ScrParticle& p) {
  if (trace_header) {
    // An unopened file ends the run only while the header is still due; after that, a step without
    // an open file is skipped.
    if (!e.fp_trace) kv_printf_err(70, "kv_model_trace(): est->fp_trace not open.");
    kv_fout(e.fp_trace,
                 "#PRIM, X0, Y0, Z0, X1, Y1, Z1, PART_ID, Z, A, Ekin [MeV], delta_E [MeV]\n");
    trace_header = false;
  }
  if (!e.fp_trace) return;
  kv_fout(e.fp_trace, "%i, %e, %e, %e, %e, %e, %e, %i, %i, %i, %e, %e\n", p.nprim, s.x0, s.y0,
               s.z0, s.x1, s.y1, s.z1, p.id, p.Z, p.A, s.E0, s.E0 - s.E1);
}

}  // namespace kv

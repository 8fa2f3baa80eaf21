// The legacy detectors saved as binary estimator files (legacy variant): one
// file per detector, with the run and beam records, the detector's keyword
// and one page of its words and bins. Slots are counted from 1.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kv {

// Saves every legacy detector (_save_all_dets); returns 1.
int savebdo();
// Computes and saves the map of the GEOMAP detector in the slot.
void savegeomap2(const int& slot);

int _save_all_dets();
// One file: the header, the page count and the page, from the values given
// or else from the detector's own bins.
void _save_det(int slot, const double* values);
void _save_header(std::FILE* fp, int slot);
void _save_page(std::FILE* fp, int slot, int page, const double* values);
// Values of a page: nx*ny*nz of a GEOMAP map, else the detector's bins.
std::int64_t _page_len(int slot);
// The first bin of a detector in the store; null beyond the slots in use or
// without a store.
double* _page_data(int slot);
// Printouts for debugging, not called by the program.
void _print_det(int slot);
void _dump_dets();

}  // namespace kv

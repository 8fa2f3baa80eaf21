// Reading what a run leaves behind: the rows of a text estimator file, and
// proton ranges from the program's own tables, computed in this process.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The numeric rows of a text estimator file (header and legend skipped).
std::vector<std::vector<double>> text_rows(const std::string& text);

// Copies every file of directory src into dir (overwriting).
void copy_into(const std::string& dir, const std::string& src);

// Range tables of the media of a mat.dat: read and built in this process
// as the program builds them at set-up.
void load_media(const std::string& matdat_path);
// Proton range (cm, at the medium's own density) and its inverse.
double proton_range(double t, int medium);
double proton_energy(double range, int medium);

}  // namespace e2e

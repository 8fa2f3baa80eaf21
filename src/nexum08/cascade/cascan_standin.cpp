// Stand-in for the cascade until it is built: no attempt is made, no particle
// leaves and both residues are empty, so a nucleus target gives no products.
#include "nexum08/cascade/cascan.h"

#include "nexum08/cascmem.h"

namespace kv {

void cascan(int& nfail, const double& rcore, const double& dbmax, int& nmem, int& iret, int& ierr) {
  (void)rcore;
  (void)dbmax;
  resnuc = Resnuc{};
  nfail = 0;
  nmem = 0;
  iret = 0;
  ierr = 0;
}

}  // namespace kv

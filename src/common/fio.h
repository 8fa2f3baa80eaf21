// The formatted text layer of card readers and printouts: formats with
// descriptors and free format for output (fmt_write.h) and input
// (fmt_read.h), and sequential text files read and written by records
// (textfile.h). Every card reader and every Fortran-style printout of the
// program goes through it; the printf-style writer is printf_writer.h.
#pragma once

#include "common/fmt_read.h"
#include "common/fmt_write.h"
#include "common/textfile.h"

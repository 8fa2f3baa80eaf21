#!/usr/bin/env python3
"""Writes the synthetic CT cube of examples/ct-water-bone: a header (ct.hed)
and a cube of 16-bit Hounsfield values (ct.ctx, x fastest, least significant
byte first).

The cube is 20 x 20 x 100 voxels of 4 mm x 4 mm x 2 mm (8 cm x 8 cm x 20 cm).
Along z, counted from the cube's near face: water (0 HU) for 5 cm, bone
(1000 HU) for 1 cm, an air gap (-1000 HU) of 1 cm, then water to the end.

Usage: tools/gen_ct_cube.py [OUTDIR]   (default examples/ct-water-bone)
"""
import os
import struct
import sys

NX, NY, NZ = 20, 20, 100
PIXEL_MM, SLICE_MM = 4.0, 2.0
# (first slice, last slice, HU), slices counted from 0.
LAYERS = [(0, 24, 0), (25, 29, 1000), (30, 34, -1000), (35, 99, 0)]


def hu_of_slice(k):
    for first, last, hu in LAYERS:
        if first <= k <= last:
            return hu
    raise ValueError(k)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("examples", "ct-water-bone")
    os.makedirs(out, exist_ok=True)
    header = [
        "created_by tools/gen_ct_cube.py",
        "modality CT",
        "version 1",
        "primary_view transversal",
        "data_type integer",
        "num_bytes 2",
        "byte_order little",
        "patient_name water_bone_air",
        "slice_dimension %d" % NX,
        "slice_number %d" % NZ,
        "pixel_size %.1f" % PIXEL_MM,
        "slice_distance %.1f" % SLICE_MM,
        "xoffset 0",
        "yoffset 0",
        "zoffset 0",
        "dimx %d" % NX,
        "dimy %d" % NY,
        "dimz %d" % NZ,
    ]
    with open(os.path.join(out, "ct.hed"), "w") as f:
        f.write("\n".join(header) + "\n")
    with open(os.path.join(out, "ct.ctx"), "wb") as f:
        for k in range(NZ):
            f.write(struct.pack("<%dh" % (NX * NY), *([hu_of_slice(k)] * (NX * NY))))


if __name__ == "__main__":
    main()

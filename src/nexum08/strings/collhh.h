// One hadron-hadron collision: the entry of the string model. The pair is
// ordered, turned so that the collision axis is the z axis of its rest frame,
// realised by the low-energy diagrams (a baryon and no antibaryon, sqrt(s) at
// most ecmsw) or by the high-energy ones, tried again when a diagram fails,
// and its products come back in hhlist with plider and iordp.
#pragma once

#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/cylinders.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/lechoice.h"
#include "nexum08/strings/lediagrams.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/twobody.h"
#include "nexum08/strings/uncylinder.h"

namespace kv {

// Hadrons 1 and 2 by code, mass and momentum (GeV, GeV/c, any frame) with the
// pair's total, annihilation and elastic cross sections (mb). The products
// stay in the pair's rest frame when icmout is 1, else they come back in the
// frame of the input momenta. When the tries run out, or a lookup of the
// low-energy tables meets a border case, the list is empty and ierrev is 1:
// the event is to be abandoned.
void collhh(const int& id1, const double& am1, const double& px1, const double& py1,
            const double& pz1, const int& id2, const double& am2, const double& px2,
            const double& py2, const double& pz2, const double& sigtot, const double& sigan,
            const double& sigel);

// Set once the reaction table of the current collision has been printed
// (with lprnt); the reaction choices clear and set it.
inline int prtflg = 0;

// The diagrams collhh calls: the routines of the diagram files, unless a test
// puts doubles in their place.
struct HhDiagrams {
  decltype(&kv::typre) typre = &kv::typre;
  decltype(&kv::elasle) elasle = &kv::elasle;
  decltype(&kv::binale) binale = &kv::binale;
  decltype(&kv::flavo) flavo = &kv::flavo;
  decltype(&kv::kspin) kspin = &kv::kspin;
  decltype(&kv::difsca) difsca = &kv::difsca;
  decltype(&kv::diftle) diftle = &kv::diftle;
  decltype(&kv::planle) planle = &kv::planle;
  decltype(&kv::uncyle) uncyle = &kv::uncyle;
  decltype(&kv::cylle) cylle = &kv::cylle;
  decltype(&kv::sigin) sigin = &kv::sigin;
  decltype(&kv::reactl) reactl = &kv::reactl;
  decltype(&kv::diftri) diftri = &kv::diftri;
  decltype(&kv::binar) binar = &kv::binar;
  decltype(&kv::regtri) regtri = &kv::regtri;
  decltype(&kv::planar) planar = &kv::planar;
  decltype(&kv::uncyli) uncyli = &kv::uncyli;
  decltype(&kv::elast) elast = &kv::elast;
  decltype(&kv::annih) annih = &kv::annih;
  decltype(&kv::difsma) difsma = &kv::difsma;
  decltype(&kv::chains) chains = &kv::chains;
  decltype(&kv::cylin) cylin = &kv::cylin;
  decltype(&kv::doubdi) doubdi = &kv::doubdi;
};
inline HhDiagrams hhdiagrams;

}  // namespace kv

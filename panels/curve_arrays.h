// The per-curve arrays a chart owner hands to its GRAPH2D_CLASS panel -
// point counts N, X and Y pointers Xwyn / Ywyn, colours iColor, patterns
// iStyl, styles iCentr and legend texts cTekst (iTexts of them) - allocated
// and released the same traced way for every owner that names its members
// so. The owner lets its chart go of the arrays before releasing them.
#pragma once

#include "foundation/memfun.h"

// Releases every array with its trace and nulls it; no curves, no texts.
template <class Owner>
void release_curve_arrays(Owner& o) {
  delete_tab(o.N, "N");
  delete_tab(o.iColor, "iColor");
  delete_tab(o.iStyl, "iStyl");
  delete_tab(o.iCentr, "iCentr");
  delete_tab(o.Xwyn, "Xwyn");
  delete_tab(o.Ywyn, "Ywyn");
  if (o.cTekst) {
    for (int i = 0; i < o.iTexts; ++i) delete_tab(o.cTekst[i], "cTekst[i]");
  }
  delete_tab(o.cTekst, "cTekst");
  o.iTexts = 0;
  o.iCurves = 0;
}

// n zero-filled curves (negative counts as 0) with empty legend texts of
// legend_size bytes, over arrays already released.
template <class Owner>
void alloc_curve_arrays(Owner& o, int n, int legend_size) {
  if (n < 0) n = 0;
  o.N = new int[n]();
  o.iColor = new int[n]();
  o.iStyl = new int[n]();
  o.iCentr = new int[n]();
  o.Xwyn = new double*[n]();
  o.Ywyn = new double*[n]();
  o.cTekst = new char*[n];
  for (int i = 0; i < n; ++i) o.cTekst[i] = new char[legend_size]();
  o.iTexts = n;
  o.iCurves = n;
}

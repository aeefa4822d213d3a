#pragma once
// Resizing a picture by averaging: every pixel of the result is the mean of the source pixels
// it covers, each weighted by the share of it that lies under the result pixel (an area or box
// filter). Shrinking this way keeps fine texture as its mean colour instead of picking every
// n-th pixel, which turns fine patterns into coarse false ones.

class cDIBSection;

// Makes `ziel` a breite x hoehe picture holding `quelle` resized by area averaging. The means
// are exact (whole-number weights, rounded to the nearest value, halves up). False, with `ziel`
// unchanged, for an empty source, a size of 0 or less, or a size beyond the picture limit.
bool flaechenResample(const cDIBSection &quelle, cDIBSection &ziel, int breite, int hoehe);

#pragma once
// The picture that stands in for a GIF file: 256 x 256 pixels, grey and finely textured, with
// the word GIF lettered three times across its upper part. Drawn here, not read from a file.

#include "picture/dib_section.h"

inline constexpr int kGifPlatzhalterSeite = 256;

// The placeholder (made once, then shared).
const cDIBSection &gifPlatzhalter();

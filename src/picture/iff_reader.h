#pragma once
// The program's own reader for IFF pictures (ILBM, as paint programs of the Amiga wrote them,
// and its chunky variant PBM): the BMHD header, the CMAP colour table (it may hold fewer
// colours than the planes can address; the missing ones are black, and without a table the
// colours are grey levels), the CAMG display mode (extra half-brite and hold-and-modify with 6
// or 8 planes are decoded, any other mode shows the plain colours) and the BODY, raw or
// ByteRun1 coded. Interleaved pictures of 1 to 8 planes and of 24 or 32 planes (true colour;
// the fourth byte is not shown) are read; chunky ones of 8 bits. A mask plane is skipped.
//
// Every chunk length is checked against the FORM chunk and the file, and the BODY is known
// to be long enough for the picture before any picture memory is taken; a run that leaves its
// row or data that end early refuse the file. A file that lies gives no picture and a reason,
// never a read past its end.

#include <QByteArray>
#include <QString>

class cDIBSection;
namespace refusal {
struct Refusal;
}

// Decodes a whole IFF file into out (24 bits). False, out unchanged and the reason in fehler
// ("[IFF] ..."), when the file cannot give a whole picture.
bool decodeIff(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler);

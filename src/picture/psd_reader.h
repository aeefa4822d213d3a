#pragma once
// The program's own reader for Photoshop pictures (PSD, and PSB for large documents): the
// merged picture the file keeps after its layers, in bitmap, greyscale, duotone (shown as its
// grey), indexed (with the colour table of the colour mode data), RGB and CMYK colours (the
// inks turned simply into RGB), at 1, 8 or 16 bits a sample (the high byte of 16), raw or
// run-length coded (PackBits rows behind a table of their lengths).
//
// The colour mode data, image resources and layer and mask sections are skipped by their
// lengths; alpha and further channels are not shown. Lab and multichannel colours, 32-bit
// floating-point samples and ZIP-coded data are refused with a reason. Every length and count
// is checked against the file's real size, and the pixel data are known to be there before
// any picture memory is taken: a file that lies or ends early gives no picture and a reason,
// never a read past its end.

#include <QByteArray>
#include <QString>

class cDIBSection;
namespace refusal {
struct Refusal;
}

// Decodes a whole PSD or PSB file into out (24 bits). False, out unchanged and the reason in
// fehler ("[PSD] ..."), when the file cannot give a whole picture.
bool decodePsd(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler);

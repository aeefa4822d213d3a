#pragma once
// A new album: the album defaults and a new album made from the standard template.

// The album defaults: both templates with the program folder's standard pictures and no
// elements, the name "Album" without a file, fonts, link and menu colours, index, JPEG and insert
// settings. Fields it does not name keep their values; pages, slots and windows are not touched.
void LadeStandards();

// Replaces the album by a new one made from the standard template "Album.vor" of the program
// folder (or the defaults when it cannot be read), with one page "Seite1". Unsaved work is
// saved, discarded or the whole action cancelled first, as the user answers.
void AlbumNeu();

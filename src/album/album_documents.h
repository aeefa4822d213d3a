#pragma once
// The life cycle of the album document: a new album from the standard template, opening an
// album and its pages, saving the pages and the album, moving pages in the page list.
// Questions, dialogs and windows go through AlbumUi (album_ui.h) and Meldung. Each step has its
// own header; this one brings them all.

#include "album/album_new.h"
#include "album/album_open.h"
#include "album/album_save.h"
#include "album/document_helpers.h"
#include "album/page_open.h"

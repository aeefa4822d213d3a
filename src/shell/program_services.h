#pragma once
// The services that the windows lend to the code below them, installed once at start-up: the
// message box, the hint window, the beep of the picture effects, the page HTML writer behind the
// album's save and the album's repair of moved picture paths.

void installiereProgrammdienste();

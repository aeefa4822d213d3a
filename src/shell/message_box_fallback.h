#pragma once
// Shows the program's messages in a standard box until the program's own box is installed.
void installiereStandardMeldungen();

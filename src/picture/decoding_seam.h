#pragma once
// Where the codecs and readers meet the decoding helpers, without knowing them: whether this
// process hands its decodes to helper processes, and the mark a codec leaves where it starts on a
// file's bytes. The forwarding of a decode to a helper lies above the codecs
// (decoding_forward.cpp); a helper calls the codecs' own entries, which decode where they run.

namespace decodinghelper {

// Whether decodes go to helper processes in this process (set once at start by
// startDecodingHelpersOrServe, decoding_helper.h).
bool usesHelpers();

// Called where a codec or reader starts on a file's bytes: in a process whose decodes go to
// helpers, a decode here is a path that was missed (or a test's own use of a codec). It is
// logged, with where it was called from when the environment variable MIRVOMIRVO_DECODING_CHECKED
// is set (the tests set it).
void codecRunsHere(const char *codec);

// For tests: decodes run in this process while one of these lives (a test that puts a fault into
// the decoding code itself, which a helper would not see).
class DecodingHereForTests
{
public:
    DecodingHereForTests();
    ~DecodingHereForTests();
    DecodingHereForTests(const DecodingHereForTests &) = delete;
    DecodingHereForTests &operator=(const DecodingHereForTests &) = delete;

private:
    bool m_before;
};

namespace seam {
// For startDecodingHelpersOrServe: from now on, decodes go to helpers.
void handDecodesToHelpers();
} // namespace seam

} // namespace decodinghelper

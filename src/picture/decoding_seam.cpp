/*
 * Holds one process-wide atomic flag for whether decodes go to helpers. codecRunsHere stays silent
 * while it is false, and the test guard clears it for as long as it lives.
 */
#include "picture/decoding_seam.h"

#include <QtGlobal>

#include <atomic>
#include <execinfo.h>

namespace decodinghelper {

namespace {
std::atomic<bool> g_usesHelpers{false};
} // namespace

bool usesHelpers()
{
    return g_usesHelpers.load();
}

void codecRunsHere(const char *codec)
{
    if (!usesHelpers())
        return;
    qWarning("mirvomirvo: %s decodes in the program itself, not in a decoding helper", codec);
    // For finding the path: where it was called from.
    if (qEnvironmentVariableIsSet("MIRVOMIRVO_DECODING_CHECKED")) {
        void *frames[24];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, 24), 2);
    }
}

// Clears the flag and keeps its old value, so nested guards restore it when destroyed in reverse
// order.
DecodingHereForTests::DecodingHereForTests() : m_before(g_usesHelpers.exchange(false)) {}

DecodingHereForTests::~DecodingHereForTests()
{
    g_usesHelpers = m_before;
}

namespace seam {
void handDecodesToHelpers()
{
    g_usesHelpers = true;
}
} // namespace seam

} // namespace decodinghelper

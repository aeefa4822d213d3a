#pragma once
// Generated HTML pages opened in headless Chromium (Debian's package chromium, installed by
// scripts/install-deps.sh), for tests that need a real browser to read a page.

#include <QByteArray>
#include <QString>

#include <optional>

namespace testenv {

// The browser's program, or "" when it is not installed (a test then skips, saying why, or
// fails under CI=true: see MM_GTEST_NEEDS_PROGRAMS).
QString chromium();

// Opens the local file htmlFile as a file:// URL in headless Chromium with a fresh profile,
// gives its scripts virtualMs of virtual time after loading, and returns the DOM as the browser
// serialises it (UTF-8). std::nullopt with the reason in *fehler when the browser is missing,
// fails or hangs.
std::optional<QByteArray> chromiumDom(const QString &htmlFile, QString *fehler = nullptr, int virtualMs = 3000);

} // namespace testenv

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

// Opens the local file htmlFile as a file:// URL in headless Chromium and returns the DOM as the
// browser serialises it (UTF-8) once the page has loaded (its load event handlers have run) and
// the script expression bereit, when given, holds in it: the page's own sign that what a test
// reads has happened (an attribute a probe sets when a picture has come, say). Every page gets a
// browser context of its own (no cache, storage or window of an earlier page); the browser is
// started at the first page of the test program and serves all its pages. std::nullopt with the
// reason in *fehler when the browser is missing, fails or hangs, or when the page is not ready
// within a minute (the reason then holds the DOM as it stands).
std::optional<QByteArray> chromiumDom(const QString &htmlFile, QString *fehler = nullptr, const QString &bereit = {});

} // namespace testenv

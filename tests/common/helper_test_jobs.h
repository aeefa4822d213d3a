#pragma once
// The test jobs of the decoding helpers (decodinghelper::TestJob): what code of a file's choosing
// could do in a helper, done on request. Only test programs serve them: their main installs them
// before it starts the helpers, so the helpers of the program itself hold none of them.

namespace helpertestjobs {

// Makes this program's helpers serve test jobs (before startDecodingHelpersOrServe).
void install();

} // namespace helpertestjobs

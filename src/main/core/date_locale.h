// The process locale: Polish dates and toolkit texts where the system has them, C for
// the rest.
#pragma once

namespace kestavo {

// Where the system has pl_PL.UTF-8: LC_TIME and LC_MESSAGES from it (the date picker's
// month and day names, the toolkit's own dialog texts) and LC_CTYPE C.UTF-8, so those
// texts convert to UTF-8; numbers and collation stay in the C locale. Only this process
// changes: nothing is put into the environment, so the programs it starts (a browser,
// the web engine's helpers) keep the user's locale. Gettext's LANGUAGE, where the user
// set it, still picks the language of the texts. Where pl_PL.UTF-8 (or C.UTF-8) is
// missing, nothing changes. Returns whether the Polish locale applies.
// Call it on the main thread before any other thread starts.
bool usePolishLocale();

}  // namespace kestavo

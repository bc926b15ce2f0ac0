#pragma once

namespace webview {

// Empties the HTTP cache of the in-app web views (their shared default profile). Does nothing in
// a process whose web engine was never set up (no web view can have filled a cache there).
void clearHttpCache();

}  // namespace webview

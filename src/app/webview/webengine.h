#pragma once

class QQmlEngine;

// The in-app web views' engine. It is not linked into the program: the engine and its libraries
// load with the first page that shows a web view, not with every start.
namespace webview {

// Sets the process up for web views: call before the application object exists. The views draw
// through OpenGL and share their frames with the window's context.
void prepareBeforeApplication();

// Empties the HTTP cache of the in-app web views (their shared default profile), through `engine`;
// true when the profile was told. Does nothing in a process that was not set up for web views (no
// web view can have filled a cache there) or without an engine.
bool clearHttpCache(QQmlEngine *engine);

}  // namespace webview
